// Any bytes as a load.def: decoding never fails, the rows encode, the encoding is the bytes made
// normal (whole records, zeros after each text), and decoding that gives the same rows again.
#include "FuzzTargets.h"

#include "format/Record.h"
#include "missionlist/MissionList.h"

#include <cstdlib>
#include <cstring>

using namespace qle;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const MissionList rows = decodeMissions(bytes);
    if (rows.size() != qsizetype(size) / kRecordSize)
        std::abort();

    QByteArray normal(bytes.first(rows.size() * kRecordSize).toByteArray());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (const FieldLayout field : {kNameField, kFilenameField}) {
            char *text = normal.data() + r * kRecordSize + field.offset;
            const void *zero = std::memchr(text, 0, size_t(field.size));
            if (zero) {
                const auto at = static_cast<const char *>(zero) - text;
                std::memset(text + at, 0, size_t(field.size - at));
            }
        }
    }

    const QByteArray encoded = encodeMissions(rows); // throws, and so aborts, if a row is refused
    if (encoded != normal)
        std::abort();
    if (decodeMissions(encoded) != rows)
        std::abort();
    // The rows built from their own texts are the same rows.
    for (const MissionRow &row : rows)
        if (MissionRow(row.name(), row.filename(), row.textid()) != row)
            std::abort();
    return 0;
}
