#pragma once

// Small load.def fixtures and file access shared by the tests.

#include "format/Record.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTest>

namespace testfiles {

inline QByteArray record(const QByteArray &name, const QByteArray &filename, quint32 textid) {
    QByteArray r(qle::kRecordSize, '\0');
    r.replace(qle::kNameField.offset, name.size(), name);
    r.replace(qle::kFilenameField.offset, filename.size(), filename);
    qle::encodeTextid(textid, r.data() + qle::kTextidField.offset);
    return r;
}

// Records whose text fields hold every byte 01-FF between them, and text IDs of all four bytes.
inline QByteArray everyByteRecords() {
    QByteArray everyByte;
    for (int b = 1; b < 256; ++b)
        everyByte.append(char(b));
    QByteArray file;
    for (int i = 0; i + 32 <= everyByte.size(); i += 32)
        file += record(everyByte.mid(i, 32), everyByte.mid(i + 16, 16), quint32(i) * 0x01010101u);
    return file;
}

inline QByteArray readBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

inline void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

#ifdef LOADDEF_PATH
// loaddef as the build made it: on Windows beside the tests, where that build puts every program.
inline QString loaddefProgram() {
#ifdef Q_OS_WIN
    return QCoreApplication::applicationDirPath() + QStringLiteral("/loaddef.exe");
#else
    return QStringLiteral(LOADDEF_PATH);
#endif
}
#endif

} // namespace testfiles
