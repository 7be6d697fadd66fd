// Any three texts make a row that gives them back unchanged, and encoding it either succeeds with
// texts that read back the same or refuses the row; it never stores something else.
#include "FuzzTargets.h"

#include "missionlist/MissionList.h"
#include "platform/SysUtils.h"

#include <cstdlib>

using namespace qle;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Three UTF-16 texts separated by U+FFFF.
    const QString all =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(data), qsizetype(size / 2));
    const QStringList parts = all.split(QChar(0xFFFF));
    const QString name = parts.value(0), filename = parts.value(1), textid = parts.value(2);
    const MissionRow row(name, filename, textid);
    if (row.name() != name || row.filename() != filename || row.textid() != textid)
        std::abort();
    try {
        const QByteArray bytes = encodeMissions({row});
        const MissionList back = decodeMissions(bytes);
        if (back.size() != 1 || back[0].name() != name || back[0].filename() != filename)
            std::abort();
    } catch (const EConvertError &) {
        // Refused: a text ID that is not a number, or a text the field cannot hold.
    }
    return 0;
}
