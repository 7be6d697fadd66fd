// Any bytes as a TGA picture: the reader never reads out of bounds nor allocates past its limits,
// and what it gives is a whole picture or a reason, never both.
#include "FuzzTargets.h"

#include "pictures/Picture.h"

#include <cstdlib>

using namespace qle;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const Picture picture = decodeTga(bytes);
    if (!picture.ok()) {
        if (!picture.rgba.isEmpty() || picture.width != 0 || picture.height != 0)
            std::abort();
        return 0;
    }
    if (picture.width < 1 || picture.height < 1 || picture.width > kMaxPictureSide ||
        picture.height > kMaxPictureSide ||
        qint64(picture.width) * picture.height > kMaxPicturePixels ||
        picture.rgba.size() != qsizetype(picture.width) * picture.height * 4)
        std::abort();
    // The header and the data were enough: the same bytes give the same pixels.
    if (decodeTga(bytes).rgba != picture.rgba)
        std::abort();
    return 0;
}
