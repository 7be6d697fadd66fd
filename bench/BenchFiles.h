#pragma once

// Generated load.def files for the benchmarks.

#include "format/Record.h"
#include "missionlist/MissionList.h"

#include <QByteArray>

#include <cstring>

namespace benchfiles {

// Mission lists as real ones look: one record in eight has Polish letters. With `csvQuotes`, one
// in sixteen also has a comma and quotes, which CSV must quote.
inline QByteArray makeMissionFile(int records, bool csvQuotes = false) {
    using namespace qle;
    QByteArray bytes(qsizetype(records) * kRecordSize, '\0');
    for (int i = 0; i < records; ++i) {
        char *r = bytes.data() + qsizetype(i) * kRecordSize;
        const QByteArray name =
            (i % 8 == 0 ? QByteArray("Misja \xA3\xF3\x64\x9F ") : QByteArray("mission_")) +
            (csvQuotes && i % 16 == 1 ? QByteArray("\"a\", b ") : QByteArray()) +
            QByteArray::number(i);
        const QByteArray file = "loading_screen_" + QByteArray::number(i) + ".tga";
        std::memcpy(r + kNameField.offset, name.constData(), size_t(name.size()));
        std::memcpy(r + kFilenameField.offset, file.constData(), size_t(file.size()));
        encodeTextid(quint32(i) * 7u, r + kTextidField.offset);
    }
    return bytes;
}

// Rows as the editor holds them, "mission_<i>", "load_<i>.tga", "<i>".
inline qle::MissionList numberedRows(int count) {
    qle::MissionList rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.append(qle::MissionRow(QStringLiteral("mission_%1").arg(i),
                                    QStringLiteral("load_%1.tga").arg(i), QString::number(i)));
    return rows;
}

} // namespace benchfiles
