#include "Picture.h"

#include <QFile>

#include <algorithm>
#include <memory>

// Only the TGA reader is compiled in: nothing else is ever handed a picture, and a file that
// another reader would take (a PNG named .tga) is then "not a TGA picture", as the game sees it.
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace qle {

namespace {

static_assert(kMaxPictureSide == STBI_MAX_DIMENSIONS);

constexpr qsizetype kHeaderSize = 18;
// The largest file a picture within the limits can be: every pixel in a packet of its own (one
// byte of packet header and four of colour), a full colour map and the image ID, with room for a
// TGA 2.0 footer and extension area.
constexpr qint64 kMaxPictureFile = kMaxPicturePixels * 5 + 65535 * 4 + 255 + 64 * 1024;

struct TgaHeader {
    int idLength;
    int colorMapType;
    int imageType;
    int colorMapFirst;
    int colorMapLength;
    int colorMapEntryBits;
    int width;
    int height;
    int pixelBits;
    int descriptor;

    explicit TgaHeader(const unsigned char *h)
        : idLength(h[0]), colorMapType(h[1]), imageType(h[2]), colorMapFirst(h[3] | h[4] << 8),
          colorMapLength(h[5] | h[6] << 8), colorMapEntryBits(h[7]), width(h[12] | h[13] << 8),
          height(h[14] | h[15] << 8), pixelBits(h[16]), descriptor(h[17]) {}

    // A header that no TGA writer makes: the file is something else.
    bool looksLikeTga() const {
        const bool knownType = imageType == 1 || imageType == 2 || imageType == 3 ||
                               imageType == 9 || imageType == 10 || imageType == 11;
        return knownType && colorMapType <= 1 && width != 0 && height != 0 &&
               !(colorMapped() && colorMapType == 0);
    }
    bool rle() const { return imageType >= 9; }
    bool colorMapped() const { return imageType == 1 || imageType == 9; }
    bool grey() const { return imageType == 3 || imageType == 11; }
    // Bits 4 and 5 of the descriptor: the first pixel is at the right, at the top.
    bool rightToLeft() const { return descriptor & 0x10; }
    int alphaBits() const { return descriptor & 0x0F; }
    qsizetype colorMapBytes() const {
        return colorMapType == 1 ? qsizetype(colorMapLength) * ((colorMapEntryBits + 7) / 8) : 0;
    }
};

Picture failed(PictureProblem problem, const QString &detail = {}) {
    Picture picture;
    picture.problem = problem;
    picture.detail = detail;
    return picture;
}

// What the header says is a picture nothing can read, or a null string.
QString unsupportedKind(const TgaHeader &h) {
    if (h.colorMapped()) {
        if (h.pixelBits != 8 && h.pixelBits != 16)
            return QStringLiteral("colour map indices of %1 bits").arg(h.pixelBits);
        if (h.colorMapLength == 0)
            return QStringLiteral("an empty colour map");
        const int e = h.colorMapEntryBits;
        if (e != 8 && e != 15 && e != 16 && e != 24 && e != 32)
            return QStringLiteral("colour map entries of %1 bits").arg(e);
        return {};
    }
    const int b = h.pixelBits;
    if (h.grey() ? b != 8 && b != 16 : b != 15 && b != 16 && b != 24 && b != 32)
        return QStringLiteral("%1 pixels of %2 bits")
            .arg(h.grey() ? QStringLiteral("grey") : QStringLiteral("colour"))
            .arg(b);
    return {};
}

// Whether the pixel data from `at` holds every pixel. The decoder reads zeros past the end of
// its input rather than failing, so a cut file is caught here.
bool pixelDataComplete(const TgaHeader &h, QByteArrayView bytes, qsizetype at) {
    const qint64 pixels = qint64(h.width) * h.height;
    const qint64 pixelBytes = (h.pixelBits + 7) / 8;
    if (!h.rle())
        return bytes.size() - at >= pixels * pixelBytes;
    qint64 done = 0;
    while (done < pixels) {
        if (at >= bytes.size())
            return false;
        const auto packet = static_cast<unsigned char>(bytes[at++]);
        const qint64 count = (packet & 0x7F) + 1;
        at += packet & 0x80 ? pixelBytes : count * pixelBytes;
        if (at > bytes.size())
            return false;
        done += count;
    }
    return true;
}

// The file as the decoder reads it right, or a null array when it does already. The decoder
// skips a colour map's first entry number in bytes and then takes index i as entry i, where
// the format means entry i - first, and it refuses a colour map in a true-colour picture, which
// the format says to skip. So the map is moved to start at entry 0 (the entries below the first
// black and transparent, as an index no entry has) or dropped.
QByteArray forDecoder(const TgaHeader &h, QByteArrayView bytes) {
    if (h.colorMapType == 0 || (h.colorMapped() && h.colorMapFirst == 0))
        return {};
    const qsizetype mapAt = kHeaderSize + h.idLength;
    const qsizetype pixelsAt = mapAt + h.colorMapBytes();
    QByteArray out = bytes.first(mapAt).toByteArray();
    if (!h.colorMapped()) {
        out[1] = '\0';
        std::fill(out.begin() + 3, out.begin() + 8, '\0');
    } else {
        // The header holds 16 bits of length: an index of 65535 stays beyond the map.
        const int indices = h.pixelBits == 8 ? 256 : 65535;
        const int length = std::min(h.colorMapFirst + h.colorMapLength, indices);
        const qsizetype entryBytes = (h.colorMapEntryBits + 7) / 8;
        const qsizetype below = qsizetype(std::min(h.colorMapFirst, length)) * entryBytes;
        out[3] = out[4] = '\0';
        out[5] = char(length & 0xFF);
        out[6] = char(length >> 8);
        out += QByteArray(below, '\0');
        out += bytes.sliced(mapAt, qsizetype(length) * entryBytes - below);
    }
    out += bytes.sliced(pixelsAt);
    return out;
}

// TGA 2.0's extension area: what its attributes type says of the fourth byte of 32-bit pixels.
enum class AlphaAttribute { NotSaid, None, Undefined, Retained, Alpha, Premultiplied };

AlphaAttribute alphaAttribute(QByteArrayView bytes) {
    constexpr qsizetype kFooter = 26;
    constexpr qsizetype kExtension = 495;
    static constexpr char kSignature[] = "TRUEVISION-XFILE.";
    if (bytes.size() < kHeaderSize + kFooter ||
        bytes.sliced(bytes.size() - qsizetype(sizeof kSignature)) !=
            QByteArrayView(kSignature, sizeof kSignature))
        return AlphaAttribute::NotSaid;
    const auto *footer =
        reinterpret_cast<const unsigned char *>(bytes.data() + bytes.size() - kFooter);
    const qint64 at =
        qint64(footer[0]) | footer[1] << 8 | footer[2] << 16 | qint64(footer[3]) << 24;
    if (at < kHeaderSize || at + kExtension > bytes.size() - kFooter)
        return AlphaAttribute::NotSaid;
    const auto *extension = reinterpret_cast<const unsigned char *>(bytes.data() + at);
    if ((extension[0] | extension[1] << 8) < kExtension || extension[494] > 4)
        return AlphaAttribute::NotSaid;
    return AlphaAttribute(extension[494] + 1);
}

// Whether the fourth byte of 32-bit pixels is something else than alpha: the header gives it
// no alpha bits, or the extension area says so. Shown as alpha it would make the picture
// invisible, or holes in it.
bool alphaIsNoise(const TgaHeader &h, QByteArrayView bytes) {
    if (h.colorMapped() || h.grey() || h.pixelBits != 32)
        return false;
    switch (alphaAttribute(bytes)) {
    case AlphaAttribute::None:
    case AlphaAttribute::Undefined:
    case AlphaAttribute::Retained:
        return true;
    case AlphaAttribute::Alpha:
    case AlphaAttribute::Premultiplied:
        return false;
    case AlphaAttribute::NotSaid:
        break;
    }
    return h.alphaBits() == 0;
}

} // namespace

Picture decodeTga(QByteArrayView bytes) {
    if (bytes.size() < kHeaderSize)
        return failed(PictureProblem::NotTga);
    const TgaHeader h(reinterpret_cast<const unsigned char *>(bytes.data()));
    if (!h.looksLikeTga())
        return failed(PictureProblem::NotTga);
    if (const QString kind = unsupportedKind(h); !kind.isNull())
        return failed(PictureProblem::Unsupported, kind);
    if (h.width > kMaxPictureSide || h.height > kMaxPictureSide ||
        qint64(h.width) * h.height > kMaxPicturePixels)
        return failed(PictureProblem::TooLarge);

    if (!pixelDataComplete(h, bytes, kHeaderSize + h.idLength + h.colorMapBytes()))
        return failed(PictureProblem::Truncated);

    const QByteArray rebased = forDecoder(h, bytes);
    const QByteArrayView input = rebased.isNull() ? bytes : QByteArrayView(rebased);
    int width = 0;
    int height = 0;
    int channels = 0;
    const std::unique_ptr<stbi_uc, void (*)(void *)> pixels(
        stbi_load_from_memory(reinterpret_cast<const stbi_uc *>(input.data()), int(input.size()),
                              &width, &height, &channels, 4),
        stbi_image_free);
    if (!pixels)
        return failed(PictureProblem::Damaged, QString::fromLatin1(stbi_failure_reason()));

    Picture picture;
    picture.width = width;
    picture.height = height;
    const qsizetype stride = qsizetype(width) * 4;
    picture.rgba = QByteArray(reinterpret_cast<const char *>(pixels.get()), stride * height);
    if (alphaIsNoise(h, bytes))
        for (qsizetype i = 3; i < picture.rgba.size(); i += 4)
            picture.rgba[i] = char(0xFF);
    // The decoder follows the vertical origin only.
    if (h.rightToLeft()) {
        for (int y = 0; y < height; ++y) {
            char *row = picture.rgba.data() + y * stride;
            for (int left = 0, right = width - 1; left < right; ++left, --right)
                std::swap_ranges(row + left * 4, row + left * 4 + 4, row + right * 4);
        }
    }
    return picture;
}

Picture readTgaFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(PictureProblem::Unreadable, file.errorString());
    if (file.size() > kMaxPictureFile)
        return failed(PictureProblem::TooLarge);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failed(PictureProblem::Unreadable, file.errorString());
    return decodeTga(bytes);
}

PictureHeader decodeTgaHeader(QByteArrayView bytes) {
    PictureHeader header;
    if (bytes.size() < kHeaderSize) {
        header.problem = PictureProblem::NotTga;
        return header;
    }
    const TgaHeader h(reinterpret_cast<const unsigned char *>(bytes.data()));
    if (!h.looksLikeTga()) {
        header.problem = PictureProblem::NotTga;
        return header;
    }
    header.width = h.width;
    header.height = h.height;
    header.kind = h.colorMapped() ? PictureHeader::ColourMapped
                  : h.grey()      ? PictureHeader::Grey
                                  : PictureHeader::TrueColour;
    header.bits = h.pixelBits;
    header.rle = h.rle();
    return header;
}

PictureHeader readTgaHeader(const QString &path) {
    QFile file(path);
    PictureHeader header;
    if (!file.open(QIODevice::ReadOnly)) {
        header.problem = PictureProblem::Unreadable;
        header.detail = file.errorString();
        return header;
    }
    const QByteArray bytes = file.read(kHeaderSize);
    if (file.error() != QFileDevice::NoError) {
        header.problem = PictureProblem::Unreadable;
        header.detail = file.errorString();
        return header;
    }
    return decodeTgaHeader(bytes);
}

} // namespace qle
