// `loaddef show` against the obvious way to print its table, over records of every kind: a
// printer that writes bytes straight into its output must say what the plain one says.
#include <QTest>

#include "Inspect.h"
#include "Messages.h"
#include "TestFiles.h"
#include "format/CodePage.h"
#include "format/Record.h"

using namespace qle;
using testfiles::record;

namespace {

// How `show` writes one byte of a text: its character when it has a visible one, else \xNN.
QString shownByte(unsigned char byte, const CodePage &page, ShowForm form) {
    const QString c = page.decode(QByteArray(1, char(byte)));
    const char16_t u = c.front().unicode();
    const bool visible = byte != 0 && page.isDefined(byte) && u >= 0x20 &&
                         (u < 0x7F || u >= 0xA0) && (form == ShowForm::Table || !isInvisible(u));
    if (form == ShowForm::Plain && byte == '\\')
        return QStringLiteral("\\\\");
    return visible ? c : QStringLiteral("\\x%1").arg(byte, 2, 16, QChar(u'0'));
}

QString shown(QByteArrayView bytes, const CodePage &page, ShowForm form) {
    QString out;
    for (const char b : bytes)
        out += shownByte(static_cast<unsigned char>(b), page, form);
    return out;
}

QByteArray fieldBytes(QByteArrayView record, FieldLayout field) {
    return record.sliced(field.offset, field.size).toByteArray();
}

// The text before the terminating zero.
QByteArray textOf(QByteArrayView record, FieldLayout field) {
    const QByteArray bytes = fieldBytes(record, field);
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.first(zero);
}

quint32 textidOf(QByteArrayView record) {
    return decodeTextid(record.data() + kTextidField.offset);
}

QString plainForm(QByteArrayView file, const CodePage &page) {
    QString out;
    const qsizetype count = file.size() / kRecordSize;
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArrayView r = file.sliced(i * kRecordSize, kRecordSize);
        for (const FieldLayout field : {kNameField, kFilenameField}) {
            // The whole field up to its last non-zero byte, so that no byte hides.
            QByteArray bytes = fieldBytes(r, field);
            while (bytes.size() > textOf(r, field).size() && bytes.endsWith('\0'))
                bytes.chop(1);
            out += shown(bytes, page, ShowForm::Plain) + u'\t';
        }
        out += QString::number(textidOf(r)) + u'\n';
    }
    if (file.size() % kRecordSize != 0) {
        out += QStringLiteral("part record: ");
        for (const char b : file.sliced(count * kRecordSize))
            out += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(b), 2, 16, QChar(u'0'));
        out += u'\n';
    }
    return out;
}

QString tableForm(QByteArrayView file, const CodePage &page) {
    const qsizetype count = file.size() / kRecordSize;
    QList<QStringList> rows{{QStringLiteral("#"), QStringLiteral("Name"),
                             QStringLiteral("File name"), QStringLiteral("Text ID")}};
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArrayView r = file.sliced(i * kRecordSize, kRecordSize);
        rows.append({QString::number(i + 1), shown(textOf(r, kNameField), page, ShowForm::Table),
                     shown(textOf(r, kFilenameField), page, ShowForm::Table),
                     QString::number(textidOf(r))});
    }
    // Each character of a single-byte code page takes one place on the screen.
    qsizetype widths[4] = {};
    for (const QStringList &row : rows)
        for (int c = 0; c < 4; ++c)
            widths[c] = std::max(widths[c], row[c].size());
    QString out;
    for (const QStringList &row : rows)
        out += QStringList{row[0].rightJustified(widths[0]), row[1].leftJustified(widths[1]),
                           row[2].leftJustified(widths[2]), row[3].rightJustified(widths[3])}
                   .join(QStringLiteral("  ")) +
               u'\n';
    return out;
}

QByteArray records(int count) {
    QByteArray file;
    for (int i = 0; i < count; ++i)
        file +=
            record("m" + QByteArray::number(i), "p" + QByteArray::number(i) + ".tga", quint32(i));
    return file;
}

} // namespace

class TestShowTable : public QObject {
    Q_OBJECT

private slots:
    void sameAsPlainPrinter_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("page");
        const QString editor = QString::fromLatin1(CodePage::kEditorName);
        QTest::newRow("no records") << QByteArray() << editor;
        QTest::newRow("one record") << record("Intro", "intro.tga", 7) << editor;
        QTest::newRow("empty texts, text ID 0") << record("", "", 0) << editor;
        // Ten rows make the index two digits wide; a text ID of ten digits outgrows its heading.
        QTest::newRow("ten rows, widest text ID")
            << records(9) + record("last", "last.tga", 4294967295u) << editor;
        QTest::newRow("texts filling their fields")
            << record(QByteArray(32, 'W'), QByteArray(32, 'f'), 123456789) << editor;
        // Each control byte takes four places, a field of them 128.
        QByteArray controls;
        for (int b = 1; b <= 32; ++b)
            controls += char(b % 32 ? b : 0x7F);
        QTest::newRow("a field of control bytes")
            << record(controls, "\t\r\n", 1) + record("x", "y", 2) << editor;
        QTest::newRow("every byte, editor's page") << testfiles::everyByteRecords() << editor;
        // Windows-1252 leaves 81, 8D, 8F, 90 and 9D without a character.
        QTest::newRow("every byte, bytes without a character")
            << testfiles::everyByteRecords() << QStringLiteral("windows-1252");
        QTest::newRow("every byte, Cyrillic")
            << testfiles::everyByteRecords() << QStringLiteral("windows-1251");
        QTest::newRow("no-break space, soft hyphen, backslash")
            << record("a\xA0z", "b\xAD\\x41.tga", 3) << editor;
        QTest::newRow("bytes after the terminating zero")
            << record(QByteArray("ab\0c\0\0d", 7), QByteArray("\0\\", 2), 5) << editor;
        QTest::newRow("part record")
            << record("one", "one.tga", 1) + QByteArray("\x01\\\0z", 4) << editor;
        QTest::newRow("part record only") << QByteArray("\xFF", 1) << editor;
    }
    void sameAsPlainPrinter() {
        QFETCH(QByteArray, file);
        QFETCH(QString, page);
        const CodePage codePage = CodePage::load(page);
        QCOMPARE(QString::fromUtf8(showMissions(file, codePage, ShowForm::Table)),
                 tableForm(file, codePage));
        QCOMPARE(QString::fromUtf8(showMissions(file, codePage, ShowForm::Plain)),
                 plainForm(file, codePage));
    }
};

QTEST_GUILESS_MAIN(TestShowTable)
#include "tst_showtable.moc"
