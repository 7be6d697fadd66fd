/*
 * Checks the smallest units of the record format in both directions: 32-byte text fields in a
 * single-byte code page and 4-byte ids, along with the rules for what a user may type into them.
 * Qt Test runs a function once per row of the table built by the function of the same name ending
 * in _data, so a new case is usually a new row. Output buffers start out filled with 0x55, so that
 * a byte the encoder leaves unwritten fails the comparison. The built-in code page is also held
 * against the system's own, which ties the expected bytes to something outside this code.
 */
#include "format/CodePage.h"
#include "format/EntryRules.h"
#include "format/Record.h"
#include "platform/SysUtils.h"

#include <QTest>

using namespace qle;

namespace {

// Pads to the full field width. The fill goes into the added bytes alone, so field("ab") is 'a',
// 'b' and 30 zeros, and a text longer than the field would be cut.
QByteArray field(QByteArray text, char fill = '\0') {
    text.resize(kTextFieldSize, fill);
    return text;
}

} // namespace

class TestRecord : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds this slot by its name and calls it once before the first test, so the code
    // page check comes ahead of the conversions.
    void initTestCase() { CodePage::verifyAvailable(); }
    void decodeText_data();
    void decodeText();
    void encodeText_data();
    void encodeText();
    void everyByteRoundTrips();
    void editorTableMatchesSystem();
    void codePageByName_data();
    void codePageByName();
    void textid_data();
    void textid();
    void entryRules_data();
    void entryRules();
};

void TestRecord::decodeText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // Bytes 0 and 1 are "ab", 2 to 4 are zero and 5 to 7 are "xyz". The decoder has to stop at
    // byte 2; trimming zeros from the end would keep the "xyz".
    QByteArray junkAfterZero = field("ab");
    junkAfterZero.replace(5, 3, "xyz");
    // A zero followed by 31 'q' bytes: the first zero ends the text even at index 0.
    QByteArray firstZero = field("", 'q');
    firstZero[0] = '\0';

    QTest::newRow("short") << field("m01") << "m01";
    QTest::newRow("empty") << field("") << "";
    QTest::newRow("first byte zero, rest junk") << firstZero << "";
    QTest::newRow("bytes after the zero ignored") << junkAfterZero << "ab";
    // A full field has no room for a terminator, so the size of the field has to end the text.
    QTest::newRow("32 bytes, no terminator") << QByteArray(32, 'A') << QString(32, u'A');
    QTest::newRow("Polish letters")
        << field("\xA5\xB9\x8C\x9C\xA3\xB3") << QString::fromUtf8("ĄąŚśŁł");
    // windows-1250 has no character for 0x81. It decodes to U+0081, the character of the same
    // number, so the byte can be written back unchanged.
    QTest::newRow("undefined byte 0x81") << field("\x81") << QString(QChar(0x81));
}

void TestRecord::decodeText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // The decoder gets a bare pointer and no length, so a row must supply a whole field of bytes.
    QCOMPARE(decodeTextField(bytes.constData()), text);
}

// "bytes" counts for rows that encode and "message" for rows that are refused; the other one is
// left empty.
void TestRecord::encodeText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    // Held as int, which a test column takes without a metatype declaration.
    const auto ok = int(EncodeResult::Ok);
    const auto unencodable = int(EncodeResult::Unencodable);
    const QString notIn = QStringLiteral("cannot be stored in the windows-1250 code page");
    // clang-format off
    QTest::newRow("empty is 32 zeros") << "" << ok << QByteArray(32, '\0') << QString();
    QTest::newRow("zero-filled") << "abc" << ok << field("abc") << QString();
    // The longest text that fits: all 32 bytes are characters and no zero follows.
    QTest::newRow("32 characters fill the field") << QString(32, u'z') << ok << QByteArray(32, 'z') << QString();
    QTest::newRow("Polish letters") << QString::fromUtf8("żółć") << ok << field("\xBF\xF3\xB3\xE6") << QString();
    QTest::newRow("33 characters") << QString(33, u'z') << int(EncodeResult::TooLong) << QByteArray()
        << "\"" + QString(33, u'z') + "\" does not fit in 32 bytes";
    // The text is put in the message once, as it stands: a "%" in it is not a placeholder.
    QTest::newRow("33 characters with a percent sign") << "%1" + QString(31, u'z') << int(EncodeResult::TooLong) << QByteArray()
        << "\"%1" + QString(31, u'z') + "\" does not fit in 32 bytes";
    // U+20AC lies far above 0xFF, so the byte has to come from the table and not from the
    // character's number.
    QTest::newRow("euro sign is 0x80") << QString::fromUtf8("€") << ok << field("\x80") << QString();
    // The "a" can be stored, so the message must name the second character.
    QTest::newRow("CJK") << QString::fromUtf8("a日") << unencodable << QByteArray()
        << QString::fromUtf8("the character \"日\" ") + notIn;
    // A converter with best-fit mapping would quietly store a plain "a"; here the text is refused,
    // not altered.
    QTest::newRow("a with grave, no best fit") << QString::fromUtf8("à") << unencodable << QByteArray()
        << QString::fromUtf8("the character \"à\" ") + notIn;
    // The emoji is two UTF-16 units, and the message must quote the pair, not half of it.
    QTest::newRow("emoji") << QString::fromUtf8("😀") << unencodable << QByteArray()
        << QString::fromUtf8("the character \"😀\" ") + notIn;
    // The length of 3 is passed because a zero would otherwise end the literal. Stored as it is,
    // this text would read back as "a", since a zero byte ends a field.
    QTest::newRow("zero character") << QString::fromUtf16(u"a\0b", 3) << unencodable << QByteArray()
        << "a zero character " + notIn;
    // clang-format on
}

void TestRecord::encodeText() {
    QFETCH(QString, text);
    QFETCH(int, result);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    QByteArray out(kTextFieldSize, '\x55');
    QCOMPARE(int(encodeTextField(text, out.data())), result);
    // After a refusal the buffer is not compared, so this test sets no rule for what it then
    // holds.
    if (result == int(EncodeResult::Ok))
        QCOMPARE(out, bytes);
    else
        QCOMPARE(encodeErrorText(EncodeResult(result), text), message);
    // An index of 0 or more must go with Unencodable alone: 33 storable characters are too long,
    // yet firstUnstorable has to return a negative number for them.
    QCOMPARE(firstUnstorable(text) >= 0, result == int(EncodeResult::Unencodable));
}

void TestRecord::everyByteRoundTrips() {
    // Starts at 1 because a zero byte is the terminator and decodes to an empty text.
    for (int b = 1; b < 256; ++b) {
        const QByteArray in = field(QByteArray(1, char(b)));
        const QString text = decodeTextField(in.constData());
        QCOMPARE(text.size(), 1);
        QByteArray out(kTextFieldSize, '\x55');
        QVERIFY2(encodeTextField(text, out.data()) == EncodeResult::Ok,
                 qPrintable(QString::number(b, 16)));
        // Compares the whole field, so the 31 bytes after the character must be zero as well.
        QCOMPARE(out.toHex(), in.toHex());
    }
}

// The editor's built-in table must agree with the system's own windows-1250 (ICU on Linux, code
// page 1250 of the Windows API on Windows) on every byte and on every character it refuses.
void TestRecord::editorTableMatchesSystem() {
    const CodePage &builtIn = CodePage::editor();
    const CodePage system = CodePage::load(QStringLiteral("windows-1250"));
    // Differences are collected, so one run lists them all instead of stopping at the first.
    QStringList differences;
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, char(b));
        // Both questions are asked because a byte without a character still decodes to something:
        // two pages could give the same text and disagree on whether the byte is defined.
        if (builtIn.isDefined(static_cast<unsigned char>(b)) !=
                system.isDefined(static_cast<unsigned char>(b)) ||
            builtIn.decode(byte) != system.decode(byte))
            differences.append(QStringLiteral("byte %1").arg(b, 2, 16, QChar(u'0')));
    }
    // The counter is wider than 16 bits so that it can reach 0x10000 and end the loop; a char16_t
    // would wrap from 0xFFFF to 0.
    for (char32_t c = 0; c < 0x10000; ++c)
        if (builtIn.byteFor(char16_t(c)) != system.byteFor(char16_t(c)))
            differences.append(QStringLiteral("U+%1").arg(uint(c), 4, 16, QChar(u'0')));
    QCOMPARE(differences, QStringList());
    // The loops prove agreement only. This pins the result itself for bytes without a character.
    QCOMPARE(builtIn.decode("\x81\x83\x88\x90\x98"),
             QStringView(u"\u0081\u0083\u0088\u0090\u0098").toString());
}

void TestRecord::codePageByName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("character");
    QTest::addColumn<QList<int>>("undefined");

    // ICU reads 0xAA of the Greek page as U+00AA; Windows leaves it out.
    const QList<int> greekGaps =
        QSysInfo::kernelType() == u"winnt" ? QList<int>{0xAA, 0xD2, 0xFF} : QList<int>{0xD2, 0xFF};
    // clang-format off
    QTest::newRow("the editor's")  << "windows-1250" << true  << 0xB9 << QString::fromUtf8("ą") << QList<int>{};
    QTest::newRow("alias")         << "cp1251"       << true  << 0xE0 << QString::fromUtf8("а") << QList<int>{};
    QTest::newRow("Greek, gaps")   << "windows-1253" << true  << 0xE1 << QString::fromUtf8("α") << greekGaps;
    QTest::newRow("KOI8-R")        << "KOI8-R"       << true  << 0xC1 << QString::fromUtf8("а") << QList<int>{};
    // "A" is 0xC1 here and 0x41 in ASCII, so a page cannot be assumed to share its lower half with
    // ASCII.
    QTest::newRow("EBCDIC")        << "IBM037"       << true  << 0xC1 << QString("A")             << QList<int>{};
    QTest::newRow("UTF-8")         << "UTF-8"        << false << 0    << QString()                 << QList<int>{};
    QTest::newRow("UTF-16")        << "UTF-16LE"     << false << 0    << QString()                 << QList<int>{};
    QTest::newRow("Shift_JIS")     << "Shift_JIS"    << false << 0    << QString()                 << QList<int>{};
    QTest::newRow("unknown")       << "no-such-page" << false << 0    << QString()                 << QList<int>{};
    QTest::newRow("empty")         << ""             << false << 0    << QString()                 << QList<int>{};
    // clang-format on
}

// Another code page must read and write its bytes as the editor's does, with the bytes it leaves
// without a character known, and a multi-byte encoding must be refused outright.
void TestRecord::codePageByName() {
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QFETCH(int, byte);
    QFETCH(QString, character);
    QFETCH(QList<int>, undefined);

    // A refused name has no sample byte or character to check, so the row ends with the exception.
    if (!accepted) {
        QVERIFY_THROWS_EXCEPTION(EConvertError, CodePage::load(name));
        return;
    }
    const CodePage page = CodePage::load(name);
    QCOMPARE(page.decode(QByteArray(1, char(byte))), character);
    QByteArray out(kTextFieldSize, '\x55');
    QCOMPARE(int(encodeTextField(character, out.data(), page)), int(EncodeResult::Ok));
    // The padding is zero bytes in other pages too: "A" in IBM037 is 0xC1 and 31 zeros.
    QCOMPARE(out, field(QByteArray(1, char(byte))));
    QCOMPARE(page.utf8(static_cast<unsigned char>(byte)), character.toUtf8());

    QList<int> gaps;
    // Gaps are gathered in rising order, so the lists in the table must be sorted the same way.
    for (int b = 1; b < 256; ++b)
        if (!page.isDefined(static_cast<unsigned char>(b)))
            gaps.append(b);
    QCOMPARE(gaps, undefined);
}

void TestRecord::textid_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("value");

    // The explicit length of 4 keeps the zero bytes, at which a plain literal would end.
    QTest::newRow("one") << QByteArray("\x01\x00\x00\x00", 4) << 1u;
    QTest::newRow("all ones") << QByteArray("\xFF\xFF\xFF\xFF", 4) << 4294967295u;
    QTest::newRow("high bit") << QByteArray("\x00\x00\x00\x80", 4) << 2147483648u;
    QTest::newRow("int max") << QByteArray("\xFF\xFF\xFF\x7F", 4) << 2147483647u;
    // Four different bytes show the order: 4 + 3 * 256 + 2 * 65536 + 1 * 16777216 is 0x01020304.
    QTest::newRow("little-endian") << QByteArray("\x04\x03\x02\x01", 4) << 0x01020304u;
}

void TestRecord::textid() {
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, value);
    QCOMPARE(decodeTextid(bytes.constData()), value);
    QByteArray out(4, '\x55');
    encodeTextid(value, out.data());
    QCOMPARE(out.toHex(), bytes.toHex());
}

// The macro has to stand outside any namespace and ahead of the first column of this type.
Q_DECLARE_METATYPE(qle::EntryFault)

void TestRecord::entryRules_data() {
    // Picks the function under test; "kept" is compared for id rows alone.
    QTest::addColumn<bool>("textid");
    QTest::addColumn<QString>("input");
    QTest::addColumn<EntryFault>("fault");
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("kept");
    using F = EntryFault;
    const QString a32(32, u'a');
    const QString zh = QString::fromUtf8("ж");
    // clang-format off
    QTest::newRow("32 characters")           << false << a32                       << F::None          << ""  << "";
    QTest::newRow("33 characters")           << false << a32 + u'a'                << F::TooLong       << ""  << "";
    QTest::newRow("Polish letters")          << false << QString::fromUtf8("żółw") << F::None          << ""  << "";
    QTest::newRow("a letter the page lacks") << false << "a" + zh + "b"            << F::Unstorable    << zh  << "";
    QTest::newRow("an emoji, whole")         << false << QString::fromUtf8("x😀")  << F::Unstorable    << QString::fromUtf8("😀") << "";
    QTest::newRow("a zero character")        << false << QString(QChar(0))         << F::Unstorable    << QString(QChar(0)) << "";
    // This text breaks both rules, with 33 characters and a letter the page lacks; the letter is
    // what gets reported.
    QTest::newRow("refused before too long") << false << a32 + zh                  << F::Unstorable    << zh  << "";
    QTest::newRow("ten digits")              << true  << "4294967295"              << F::None          << ""  << "4294967295";
    QTest::newRow("spaces and line breaks")  << true  << "\t 12 3\r\n"            << F::None          << ""  << "123";
    QTest::newRow("empty")                   << true  << ""                        << F::None          << ""  << "";
    QTest::newRow("eleven digits")           << true  << "12345678901"             << F::TooManyDigits << ""  << "";
    QTest::newRow("a minus")                 << true  << "-7"                      << F::NotDigit      << "-" << "";
    // The "0" passes, so the fault names "x", the first character that is not a digit.
    QTest::newRow("hex")                     << true  << "0x1F"                    << F::NotDigit      << "x" << "";
    // Unicode counts this character as a digit, so the rule must accept 0 to 9 and not whatever is
    // classed as a digit.
    QTest::newRow("an Arabic-Indic digit")   << true  << QString::fromUtf8("1٢")   << F::NotDigit      << QString::fromUtf8("٢") << "";
    // clang-format on
}

// What the entry dialog and a paste of rows take: the same rules for both, in the core.
void TestRecord::entryRules() {
    QFETCH(bool, textid);
    QFETCH(QString, input);
    QFETCH(EntryFault, fault);
    QFETCH(QString, character);
    QFETCH(QString, kept);
    // A marker that shows whether the check wrote its output: a refused id must leave it alone,
    // while an accepted empty one must replace it with an empty text.
    QString digits = QStringLiteral("unchanged");
    const EntryCheck check = textid ? checkEntryTextid(input, &digits) : checkEntryText(input);
    QCOMPARE(check.fault, fault);
    QCOMPARE(check.character, character);
    if (textid)
        QCOMPARE(digits, fault == EntryFault::None ? kept : QStringLiteral("unchanged"));
}

QTEST_APPLESS_MAIN(TestRecord)
#include "tst_record.moc"
