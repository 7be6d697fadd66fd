/*
 * Checks how text becomes a 32-bit number, how a system error is worded, and how file name bytes
 * pass into a QString and back. The two table-driven checks run once for each row added by the
 * function with the _data suffix, and fetch its columns by name and type. The test object keeps no
 * state, so the checks can run alone or in any order.
 */
#include "platform/Paths.h"
#include "platform/SysUtils.h"

#include <QTest>

#include <cerrno>

using namespace qle;

class TestSysUtils : public QObject {
    Q_OBJECT
private slots:
    void textidConversion_data();
    void textidConversion();
    void osErrorMessage();
    void pathBytes_data();
    void pathBytes();
};

void TestSysUtils::textidConversion_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Unsigned, so negative and large numbers are compared as 32-bit patterns: -1 is expected as
    // 0xFFFFFFFF. Rows with valid false never use it.
    QTest::addColumn<quint32>("bits");

    // clang-format off
    QTest::newRow("zero")               << "0"           << true  << 0u;
    QTest::newRow("seven")              << "7"           << true  << 7u;
    QTest::newRow("leading zeros")      << "0000000012"  << true  << 12u;
    QTest::newRow("int max")            << "2147483647"  << true  << 0x7FFFFFFFu;
    QTest::newRow("above int max")      << "2147483648"  << true  << 0x80000000u;
    QTest::newRow("uint max")           << "4294967295"  << true  << 0xFFFFFFFFu;
    // This is 2^32, which would wrap to 0, so the error is what tells it from a real zero.
    QTest::newRow("above uint max")     << "4294967296"  << false << 0u;
    QTest::newRow("huge")               << "99999999999999999999999" << false << 0u;
    QTest::newRow("negative")           << "-1"          << true  << 0xFFFFFFFFu;
    QTest::newRow("int min")            << "-2147483648" << true  << 0x80000000u;
    QTest::newRow("below int min")      << "-2147483649" << false << 0u;
    QTest::newRow("plus sign")          << "+5"          << true  << 5u;
    // Only spaces in front are skipped; a tab there, or a space after the sign or the digits,
    // makes the text invalid.
    QTest::newRow("leading spaces")     << "   42"       << true  << 42u;
    QTest::newRow("trailing space")     << "42 "         << false << 0u;
    QTest::newRow("space after sign")   << "- 1"         << false << 0u;
    QTest::newRow("leading tab")        << "\t42"        << false << 0u;
    QTest::newRow("empty")              << ""            << false << 0u;
    QTest::newRow("spaces only")        << "   "         << false << 0u;
    QTest::newRow("sign only")          << "-"           << false << 0u;
    QTest::newRow("letter")             << "12a"         << false << 0u;
    QTest::newRow("dollar hex")         << "$1F"         << true  << 0x1Fu;
    QTest::newRow("x hex")              << "xff"         << true  << 0xFFu;
    QTest::newRow("X hex")              << "XfF"         << true  << 0xFFu;
    QTest::newRow("0x hex")             << "0x10"        << true  << 0x10u;
    QTest::newRow("0X hex")             << "0XABCDEF"    << true  << 0xABCDEFu;
    QTest::newRow("hex max")            << "$FFFFFFFF"   << true  << 0xFFFFFFFFu;
    QTest::newRow("hex leading zeros")  << "$000000001"  << true  << 1u;
    // Nine digits like the row before, but the value needs 33 bits: the limit is on the value, not
    // the digit count.
    QTest::newRow("hex too big")        << "$100000000"  << false << 0u;
    QTest::newRow("negated hex")        << "-$1"         << true  << 0xFFFFFFFFu;
    QTest::newRow("hex without digits") << "0x"          << false << 0u;
    QTest::newRow("dollar alone")       << "$"           << false << 0u;
    QTest::newRow("hex letter in dec")  << "1F"          << false << 0u;
    QTest::newRow("bad hex digit")      << "$1G"         << false << 0u;
    // Unicode counts U+FF11 as a digit one; the conversion takes only ASCII digits.
    QTest::newRow("fullwidth digit")    << QString(QChar(0xFF11)) << false << 0u;
    // clang-format on
}

void TestSysUtils::textidConversion() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(quint32, bits);
    if (valid) {
        QCOMPARE(StrToTextid(text), bits);
        return;
    }
    try {
        StrToTextid(text);
        QFAIL("no conversion error");
    } catch (const EConvertError &e) {
        QCOMPARE(e.message(), QStringLiteral("''%1'' is not a valid integer value").arg(text));
    }
}

void TestSysUtils::osErrorMessage() {
    const EOSError e(ENOENT);
    QCOMPARE(e.errorCode(), ENOENT);
    // Code 2 is a missing file on both systems; Windows words it through FormatMessageW, in the
    // user's language, without the full stop the error display adds.
    if (QSysInfo::kernelType() == u"winnt") {
        // The prefix is 25 characters long, so a longer message proves that some system text
        // follows it.
        QVERIFY2(e.message().startsWith(QStringLiteral("System Error.  Code: 2.\r\n")) &&
                     e.message().size() > 25 && !e.message().endsWith(u'.') &&
                     !e.message().endsWith(u'\n'),
                 qPrintable(e.message()));
        return;
    }
    QCOMPARE(e.message(), QStringLiteral("System Error.  Code: 2.\r\nNo such file or directory"));
}

void TestSysUtils::pathBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("path");

    // clang-format off
    QTest::newRow("UTF-8")              << QByteArray("/tmp/Łódź/😀.def") << QString::fromUtf8("/tmp/Łódź/😀.def");
    // A byte that is not part of valid UTF-8 becomes the lone surrogate 0xDC00 plus its value:
    // 0xE9 gives 0xDCE9.
    QTest::newRow("Latin-1 byte")       << QByteArray("caf\xE9.def")      << QString::fromUtf16(u"caf\xDCE9.def");
    QTest::newRow("cut sequence")       << QByteArray("a\xC5")            << QString::fromUtf16(u"a\xDCC5");
    // Decoded loosely, these two bytes would be a slash and come back as the single byte 0x2F.
    QTest::newRow("overlong slash")     << QByteArray("\xC0\xAF")         << QString::fromUtf16(u"\xDCC0\xDCAF");
    // These bytes spell U+DCE9. Taken as that character, they would be encoded back as the single
    // byte 0xE9, so each is escaped by itself.
    QTest::newRow("encoded surrogate")  << QByteArray("\xED\xB3\xA9")     << QString::fromUtf16(u"\xDCED\xDCB3\xDCA9");
    QTest::newRow("every high byte")    << QByteArray("\x80\xFF")         << QString::fromUtf16(u"\xDC80\xDCFF");
    // clang-format on
}

// A file name survives the trip through a QString byte for byte, UTF-8 or not.
void TestSysUtils::pathBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, path);

    QCOMPARE(decodePath(bytes), path);
    // Encoding starts from the expected path, not the decoded one, so two matching mistakes cannot
    // cancel out. Hex keeps unprintable bytes readable in a failure.
    QCOMPARE(encodePath(path).toHex(), bytes.toHex());
}

QTEST_APPLESS_MAIN(TestSysUtils)
#include "tst_sysutils.moc"
