// loaddef run as a user runs it: arguments, standard input and output, files, exit status.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

#include "TestFiles.h"

using namespace Qt::StringLiterals;
using testfiles::readBytes;
using testfiles::record;
using testfiles::writeBytes;

namespace {

// Runs the loaddef program as a child process and compares its exit status, both output streams
// and the files it writes with exact expected text or bytes. Some tests start it with an argument
// list, others through /bin/sh, and both helpers gather the outcome in a Result. Most tests are a
// pair of slots: the one ending in _data fills a table, and its partner runs once for each row,
// after init() has made a new empty folder. Several tests share the same sample files of 68-byte
// records, so changing a sample changes the output expected in each of them. Tests that need
// LibreOffice or git are skipped when the program is not found.
struct Result {
    // Stays -1 unless the program ended normally. The tests expect 0, 1 or 2, so a crash or a hang
    // cannot pass for a real exit status.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Waits for a started program; a crash or a hang gives exit code -1.
Result finished(QProcess &p) {
    // Returned as it stands on failure, with both outputs empty, so what a crashed program printed
    // is not kept.
    Result r;
    // waitForFinished() returns false on a timeout and when the program could not start; a crashed
    // program does finish, which is why exitStatus() is asked as well. It also returns false for a
    // process already known to have ended, so a caller must not wait on p before passing it here.
    // The limit is two minutes, in milliseconds.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    // While it waited, QProcess kept moving both pipes into its own buffers, so a program that
    // prints more than a pipe holds does not block, and the whole output is here to read.
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The environment of a user whose locale says only `settings` ("LANG=pl_PL.UTF-8").
QProcessEnvironment localeEnvironment(const QStringList &settings) {
    // A copy of this test's own environment, so PATH and the like stay, but also the LC_ALL that
    // init() has put there.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Each of these can choose the language, and some outrank others. If LC_ALL=C.UTF-8 from
    // init() were left in, a row that sets only LANG=pl_PL.UTF-8 would still run in English.
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        env.remove(QString::fromLatin1(name));
    // Splits at the first "=" only: "LC_ALL=C.UTF-8" gives the name LC_ALL and the value C.UTF-8,
    // and a value with a "=" of its own would stay whole. An empty list leaves the locale unset.
    for (const QString &setting : settings)
        env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    return env;
}

// loaddef, by default in English (see init()).
Result loaddef(const QStringList &args, const QByteArray &input = {},
               const QStringList &locale = {"LC_ALL=C.UTF-8"}) {
    // No working directory is set, so loaddef runs in the test's current one. A test that passes
    // relative names such as "F" has to call QDir::setCurrent() first.
    QProcess p;
    p.setProcessEnvironment(localeEnvironment(locale));
    p.start(QStringLiteral(LOADDEF_PATH), args);
    // The bytes are only queued here and are sent while finished() waits, so an input of several
    // megabytes does not block at this line.
    p.write(input);
    // Ends standard input once the queued bytes are sent. Without it, "import -" would wait for
    // more text until the time limit.
    p.closeWriteChannel();
    return finished(p);
}

// A shell line, for what QProcess cannot set up: file names that are not UTF-8, closed
// descriptors, redirections. $LOADDEF is the program; the folder is the test's.
Result shell(const QString &dir, const QString &script) {
    // Keeps the locale that init() has set, unlike loaddef(), which builds its own. The exit code
    // is the shell's: that of the last command, or of an explicit "exit".
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Passed in a variable so that scripts can write "$LOADDEF" in quotes; a build path with
    // spaces then needs no escaping inside the script.
    env.insert("LOADDEF", LOADDEF_PATH);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir);
    p.start("/bin/sh", {"-c", script});
    // Gives the script an empty standard input, so a command that reads it sees the end at once.
    p.closeWriteChannel();
    return finished(p);
}

// Rows a spreadsheet or a shell makes awkward: separators, quotes, line breaks, control bytes,
// a text that fills its field with no terminator, the extremes of the text ID.
QByteArray awkwardFile() {
    // Five records, whose order and bytes are spelled out in the outputs expected of export, show
    // and show --plain. The "check, clean" row also needs this file to give no finding, so it must
    // hold no formula, no text a spreadsheet would change and no byte after a terminator. The IDs
    // 4294967295 and 2147483648 would come out negative if they were printed as signed numbers.
    return record("m01", "m01.tga", 1) + record("Zam\xEAk, \"stary\"", "a,b.tga", 4294967295u) +
           record(QByteArray(32, 'A'), "line\r\nbreak\x81", 0) +
           record("tab\there\x01", "back\\slash", 2147483648u) + record("", "", 7);
}

// Missions a spreadsheet makes awkward: Polish letters, a name that fills its 32 bytes, a quote,
// a comma and a semicolon in one cell, the largest text ID.
QByteArray spreadsheetFile() {
    // The literal is cut before the "d" because a hex escape takes every hex digit that follows:
    // "\xF3d" would be read as one number too large for a byte. The same cut appears wherever a,
    // b, c, d, e or f follows such an escape.
    return record("\xA3\xF3"
                  "d\x9F; \"stary\", nowy",
                  "lodz.tga", 4294967295u) +
           record("Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1 \x97 misja nr 001", "m2.tga", 7) +
           record("m01", "m01.tga", 1);
}

// The same missions as a spreadsheet saves them: `separator` between cells, CRLF after each row.
QString spreadsheetText(QChar separator) {
    // The first name is already quoted, with its inner quotes doubled, because it holds both a
    // comma and a semicolon. No other cell contains a comma, a semicolon or a tab, so the same
    // rows are right for any of the three separators.
    const QStringList rows[] = {
        {"name", "filename", "textid"},
        {QString::fromUtf8("\"Łódź; \"\"stary\"\", nowy\""), "lodz.tga", "4294967295"},
        {QString::fromUtf8("Zażółć gęślą jaźń — misja nr 001"), "m2.tga", "7"},
        {"m01", "m01.tga", "1"}};
    // The last row gets its CRLF too; texts without a final line end are tried in rows of their
    // own.
    QString text;
    for (const QStringList &row : rows)
        text += row.join(separator) + QStringLiteral("\r\n");
    return text;
}

// Puts the byte order mark first, FF FE for Utf16LE or FE FF for Utf16BE. Rows that use this pass
// no --encoding, so the mark is how import can tell the two byte orders apart.
QByteArray utf16(const QString &text, QStringConverter::Encoding encoding) {
    return QStringEncoder(encoding, QStringEncoder::Flag::WriteBom).encode(text);
}

} // namespace

// QtTest calls the private slots itself, in the order they are declared here. Column names in a
// _data slot must match the names its partner fetches with QFETCH, and so must their types.
class TestLoaddef : public QObject {
    Q_OBJECT
private slots:
    // Not a test: QtTest runs a slot of this name before each test function and again before each
    // of its data rows.
    void init();
    void exportFormats_data();
    void exportFormats();
    void roundTrip_data();
    void roundTrip();
    void importAccepts_data();
    void importAccepts();
    void importSpreadsheetKinds_data();
    void importSpreadsheetKinds();
    void importEncodings_data();
    void importEncodings();
    void exportSays_data();
    void exportSays();
    void spreadsheetRoundTrips_data();
    void spreadsheetRoundTrips();
    void spreadsheetChangesNamed_data();
    void spreadsheetChangesNamed();
    void calcSavesCodePage_data();
    void calcSavesCodePage();
    void importReadsFifo();
    void importRefuses_data();
    void importRefuses();
    void fileNames_data();
    void fileNames();
    void exportFormatByName_data();
    void exportFormatByName();
    void standardStreams_data();
    void standardStreams();
    void gitDiffShowsRecords_data();
    void gitDiffShowsRecords();
    void showAndCheck_data();
    void showAndCheck();
    void usageErrors_data();
    void usageErrors();
    void ioErrors();
    void helpAndVersion();
    void followsLocale_data();
    void followsLocale();

private:
    // Names a file in the folder of the current row without creating it. It needs m_dir, so it
    // cannot be used in a _data slot, which runs before init().
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Its checks return from this function only, not from the test that called it, so callers make
    // it their last step.
    void importText(const QStringList &options, const QByteArray &text, int exitCode,
                    const QByteArray &records, const QString &err);
    // `file` goes in as the file to open and comes out as the last one saved. A failed check
    // leaves only this function, so callers must ask QTest::currentTestFailed() before they use
    // the result.
    void calcSaves(QString &file, const QString &readAs, const QStringList &saves);
    // Replaced for each row. Destroying a QTemporaryDir removes the folder with everything in it,
    // so no row sees the files of the one before.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// QtTest does not run the test body when a check in here fails, so the tests can take m_dir for
// granted.
void TestLoaddef::init() {
    // Every loaddef started here speaks English, the language of the texts compared, unless a
    // test gives it a locale of its own.
    qputenv("LC_ALL", "C.UTF-8");
    // LANGUAGE can choose a translation over the other settings, as the followsLocale rows show.
    // These two calls matter for shell() and for tests that start a QProcess of their own, since
    // those inherit this environment.
    qunsetenv("LANGUAGE");
    // The new folder exists before the old one is removed. The current directory may still be the
    // removed folder afterwards, which is why each test that uses relative names sets it again.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Three renderings of awkwardFile(), row for row the same five records. The options say only what
// to write; exportFormats() adds the file and the output.
void TestLoaddef::exportFormats_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("expected");

    // A cell is quoted for a comma, a quote or a line break, but not for a tab or the control byte
    // 01, which go out as they are. Byte 81, which windows-1250 leaves without a character,
    // becomes U+0081 in UTF-8, so import can turn it back into the same byte.
    QTest::newRow("csv") << QStringList{"--format", "csv"}
                         << QByteArray(
                                "name,filename,textid\n"
                                "m01,m01.tga,1\n"
                                "\"Zamęk, \"\"stary\"\"\",\"a,b.tga\",4294967295\n"
                                "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA,\"line\r\nbreak\u0081\",0\n"
                                "tab\there\x01,back\\slash,2147483648\n"
                                ",,7\n");
    // What Excel opens by a double-click in any locale; a cell is quoted for a tab, a quote or a
    // line break, not for a comma.
    QTest::newRow("csv for Excel")
        << QStringList{"--excel"}
        << utf16(
               QString::fromUtf8("name\tfilename\ttextid\r\n"
                                 "m01\tm01.tga\t1\r\n"
                                 "\"Zamęk, \"\"stary\"\"\"\ta,b.tga\t4294967295\r\n"
                                 "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\t\"line\r\nbreak\u0081\"\t0\r\n"
                                 "\"tab\there\x01\"\tback\\slash\t2147483648\r\n"
                                 "\t\t7\r\n"),
               QStringConverter::Utf16LE);
    // JSON requires escapes for the characters below U+0020, so tab, CR, LF and 01 are escaped,
    // while U+0081 stands as it is. Text IDs are bare numbers, also those above 2147483647.
    QTest::newRow("json")
        << QStringList{"--format", "json"}
        << QByteArray("[\n"
                      "  {\"name\": \"m01\", \"filename\": \"m01.tga\", \"textid\": 1},\n"
                      "  {\"name\": \"Zamęk, \\\"stary\\\"\", \"filename\": \"a,b.tga\", "
                      "\"textid\": 4294967295},\n"
                      "  {\"name\": \"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\", \"filename\": "
                      "\"line\\r\\nbreak\u0081\", \"textid\": 0},\n"
                      "  {\"name\": \"tab\\there\\u0001\", \"filename\": \"back\\\\slash\", "
                      "\"textid\": 2147483648},\n"
                      "  {\"name\": \"\", \"filename\": \"\", \"textid\": 7}\n"
                      "]\n");
}

// Export must give the same bytes on standard output and in a file, so each row runs it twice.
void TestLoaddef::exportFormats() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, expected);

    writeBytes(path("load.def"), awkwardFile());
    // With no -o the text goes to standard output. An empty error stream is checked first, because
    // any note here would mean the sample holds something export leaves out or a spreadsheet
    // changes.
    const Result toStdout = loaddef(QStringList{"export", path("load.def")} + options);
    QCOMPARE(toStdout.err, QByteArray());
    QCOMPARE(toStdout.exitCode, 0);
    QCOMPARE(toStdout.out, expected);

    // The name "out" has no extension, so the format comes from the row's options alone. Standard
    // output must stay empty, or a script that uses -o would get unexpected text.
    const Result toFile =
        loaddef(QStringList{"export", path("load.def"), "-o", path("out")} + options);
    QCOMPARE(toFile.exitCode, 0);
    QCOMPARE(toFile.out, QByteArray());
    QCOMPARE(readBytes(path("out")), expected);
}

// Each row must survive export and import byte for byte, in CSV and in JSON.
void TestLoaddef::roundTrip_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("codepage");
    QTest::addColumn<QByteArray>("file");

    // Every byte 01-FF in a text field, eight records of 32.
    QByteArray everyByte;
    // Starts at 1 because a zero byte ends a text. The starts are 1, 33, 65 and so on up to 225,
    // where b + 32 would be 257; the limit of 256 keeps the last record to the 31 bytes E1 to FF.
    for (int b = 1; b < 256; b += 32) {
        QByteArray text;
        for (int c = b; c < std::min(b + 32, 256); ++c)
            text.append(char(c));
        // The name can fill all 32 bytes, while the file name is cut to 31 and keeps a terminator,
        // so both kinds of field are tried. The product spreads the text IDs from 16777619 to
        // 3774964275; from b = 129 on they lie above 2147483647.
        everyByte += record(text, text.left(31), quint32(b) * 16777619u);
    }
    // One record for each of the 253 remaining bytes, with the byte as both name and text ID. The
    // two left out have to be, since export refuses a byte without a character (see ioErrors).
    QByteArray greek; // windows-1253 leaves D2 and FF without a character
    for (int b = 1; b < 256; ++b)
        if (b != 0xD2 && b != 0xFF)
            greek += record(QByteArray(1, char(b)), "", quint32(b));

    // Four rows for each format. The empty file checks that zero records still make a text that
    // import accepts, a lone header or an empty array, and that it becomes an empty file again.
    for (const char *format : {"csv", "json"}) {
        QTest::addRow("%s, awkward rows", format) << format << "windows-1250" << awkwardFile();
        QTest::addRow("%s, every byte", format) << format << "windows-1250" << everyByte;
        QTest::addRow("%s, empty file", format) << format << "windows-1250" << QByteArray();
        QTest::addRow("%s, windows-1253", format) << format << "windows-1253" << greek;
    }
}

// export | import gives back the same bytes, through a real pipe as a shell sets it up.
void TestLoaddef::roundTrip() {
    // The two processes are joined directly, so the test itself never holds the text that passes
    // between them.
    QFETCH(QString, format);
    QFETCH(QString, codepage);
    QFETCH(QByteArray, file);

    writeBytes(path("in.def"), file);
    QProcess exporter, importer;
    // Has to be set before the exporter starts, as a running process keeps the output it was
    // started with.
    exporter.setStandardOutputProcess(&importer);
    exporter.start(LOADDEF_PATH,
                   {"export", path("in.def"), "--format", format, "--codepage", codepage});
    // Standard input has no name to take a format from, so --format is needed here. The code page
    // must be the exporter's, or the same characters would be stored as other bytes.
    importer.start(LOADDEF_PATH, {"import", "-", "--format", format, "--codepage", codepage, "-o",
                                  path("out.def")});
    // The exporter is waited for first, since the importer cannot see the end of its input until
    // the exporter has closed the pipe.
    QVERIFY(exporter.waitForFinished());
    QVERIFY(importer.waitForFinished());
    // A one-letter "=" or "@" is a formula to a spreadsheet, which the export says; nothing else
    // is said.
    QByteArray notes;
    // Splitting at the line ends leaves an empty piece after the last one, which is skipped. What
    // is left after the filter must be nothing, so any other note fails the row.
    for (const QByteArray &line : exporter.readAllStandardError().split('\n'))
        if (!line.isEmpty() && !line.contains(" is a formula that a spreadsheet runs"))
            notes += line + '\n';
    QCOMPARE(notes, QByteArray());
    QCOMPARE(importer.readAllStandardError(), QByteArray());
    // Exit codes are compared after the error streams, so a failure shows the program's own words
    // rather than a bare number.
    QCOMPARE(exporter.exitCode(), 0);
    QCOMPARE(importer.exitCode(), 0);
    // Compared as hex digits, which keeps a failure readable when the bytes are not text.
    QCOMPARE(readBytes(path("out.def")).toHex(), file.toHex());
}

// Unusual inputs that import takes without a word. The name column decides the format by its
// extension, since no --format is passed.
void TestLoaddef::importAccepts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("records");

    // The record that most rows come down to, however their text is written.
    const QByteArray one = record("a", "b.tga", 1);
    QTest::newRow("CRLF, no final line end")
        << "in.csv" << QByteArray("name,filename,textid\r\na,b.tga,1") << one;
    // The extension is in capitals here and still means CSV. The mark is not part of the first
    // header cell, and blank lines make no records.
    QTest::newRow("byte order mark, blank lines")
        << "in.CSV" << QByteArray("\xEF\xBB\xBFname,filename,textid\n\na,b.tga,1\n\n") << one;
    // Quotes around a cell that does not need them change nothing, in the header or in the text
    // ID.
    QTest::newRow("quoted header and fields")
        << "in.csv" << QByteArray("\"name\",\"filename\",\"textid\"\n\"a\",\"b.tga\",\"1\"\n")
        << one;
    // "$1" is hexadecimal 1, and -1 is stored as the unsigned 4294967295, the same four bytes FF.
    QTest::newRow("text ID by the editor's rules")
        << "in.csv" << QByteArray("name,filename,textid\na,b.tga,$1\na,b.tga,-1\n")
        << one + record("a", "b.tga", 0xFFFFFFFF);
    // The limit counts stored bytes, not those of the input: 32 letters take 64 bytes in UTF-8 but
    // 32 in windows-1250, where each is B9, and so they just fit.
    QTest::newRow("32 letters of two UTF-8 bytes each")
        << "in.csv"
        << "name,filename,textid\n" + QString(32, u'ą').toUtf8() + ",b.tga,1\n"
        << record(QByteArray(32, '\xB9'), "b.tga", 1);
    // No records is a valid table, and the file written is empty.
    QTest::newRow("header only") << "in.csv" << QByteArray("name,filename,textid\n")
                                 << QByteArray();
    // As Excel saves a sheet one of whose columns beyond the table was ever touched.
    QTest::newRow("a separator after every row, Excel's")
        << "in.csv" << QByteArray("name;filename;textid;\r\na;b.tga;1;\r\n;;;\r\n") << one;
    // The header has two empty cells beyond the table. A row may have as many or fewer: the second
    // row has only one and is read all the same.
    QTest::newRow("two separators after every row")
        << "in.csv" << QByteArray("name,filename,textid,,\na,b.tga,1,,\na,b.tga,1,\n") << one + one;
    QTest::newRow("JSON, any order, string text ID, escapes")
        << "in.json"
        << QByteArray("[ {\"textid\": \"0x1\", \"filename\": \"b.tga\", \"name\": \"\\u0061\"},\n"
                      "{\"name\":\"\\u0105\\/\",\"filename\":\"b.tga\",\"textid\":-0} ]")
        << one + record("\xB9/", "b.tga", 0);
    // Escapes are undone before a long text ID is cut, as its plain form is.
    QTest::newRow("JSON, long text ID with an escape")
        << "in.json"
        << "[{\"name\": \"a\", \"filename\": \"b.tga\", \"textid\": \"\\u0030" +
               QByteArray(300, '0') + "1\"}]"
        << one;
    // Blanks around the brackets are allowed, and an empty array gives an empty file, as a lone
    // CSV header does.
    QTest::newRow("JSON, empty array") << "in.json" << QByteArray(" [ ]\n") << QByteArray();
    // Zeros in front do not count towards the size of a number: these 1001 digits are still 1.
    QTest::newRow("text ID after a thousand zeros")
        << "in.csv"
        << "name,filename,textid\na,b.tga," + QByteArray(1000, '0') + "1\n"
        << one;
    // Blanks in front of a text ID are skipped however many there are, so a limit on its length
    // must not count them.
    QTest::newRow("text ID after a thousand blanks")
        << "in.csv"
        << "name,filename,textid\na,b.tga," + QByteArray(1000, ' ') + "1\n"
        << one;
}

// Accepted means exit status 0, the expected records and nothing on standard error, so a harmless
// but unexpected note fails too.
void TestLoaddef::importAccepts() {
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, records);

    // Written under the row's own name, because the extension chooses between the CSV and the JSON
    // reader.
    writeBytes(path(name), text);
    const Result r = loaddef({"import", path(name), "-o", path("out.def")});
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(readBytes(path("out.def")).toHex(), records.toHex());
}

// Rows differ in encoding, separator and line ends. Most carry the missions of spreadsheetFile(),
// so the same three records have to come out of quite different bytes.
void TestLoaddef::importSpreadsheetKinds_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QString>("err");

    const QByteArray missions = spreadsheetFile();
    // Names the file as plain in.csv, which works because importText() makes the test's folder the
    // current one.
    const QString fallback = "loaddef: in.csv: not UTF-8, read in the windows-1250 code page\n";
    const QByteArray one = record("a", "b.tga", 1);
    // clang-format off
    // Byte for byte as Excel saves each of its text kinds.
    QTest::newRow("Excel, CSV UTF-8, commas") << QStringList{}
        << "\xEF\xBB\xBF" + spreadsheetText(u',').toUtf8() << missions << QString();
    // The separator is taken from the header line. The first name holds a semicolon as well, so
    // its quotes are what keeps it in one cell.
    QTest::newRow("Excel, CSV UTF-8, semicolons") << QStringList{}
        << "\xEF\xBB\xBF" + spreadsheetText(u';').toUtf8() << missions << QString();
    // These bytes are not valid UTF-8 (A3 cannot begin a character), so import reads them in the
    // code page and says so. This and the --codepage row are the ones here that expect a note.
    QTest::newRow("Excel, CSV on a Polish Windows") << QStringList{}
        << QByteArray("name;filename;textid\r\n"
                      "\"\xA3\xF3" "d\x9F; \"\"stary\"\", nowy\";lodz.tga;4294967295\r\n"
                      "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1 \x97 misja nr 001;m2.tga;7\r\n"
                      "m01;m01.tga;1\r\n")
        << missions << fallback;
    // Tabs between cells and UTF-16 under a .csv name: the contents decide how it is read, not the
    // extension.
    QTest::newRow("Excel, Unicode Text") << QStringList{}
        << utf16(spreadsheetText(u'\t'), QStringConverter::Utf16LE) << missions << QString();
    // What other programs write.
    QTest::newRow("UTF-16 BE") << QStringList{}
        << utf16(spreadsheetText(u'\t'), QStringConverter::Utf16BE) << missions << QString();
    // Valid UTF-8 with Polish letters is recognised without a mark and read without a note.
    QTest::newRow("UTF-8 without a mark, semicolons") << QStringList{}
        << spreadsheetText(u';').toUtf8() << missions << QString();
    // Header cells are compared without regard to case or to the spaces around them.
    QTest::newRow("header in any case, spaces around") << QStringList{}
        << QByteArray(" Name ;FileName; TEXTID\na;b.tga;1\n") << one << QString();
    // A lone CR ends a line as CRLF and LF do, and tabs are recognised from the header like the
    // other separators.
    QTest::newRow("tabs, CR line ends, no last line end") << QStringList{}
        << QByteArray("name\tfilename\ttextid\ra\tb.tga\t1") << one << QString();
    // Once the header has settled on semicolons, a comma is ordinary text and needs no quotes.
    QTest::newRow("a comma inside a semicolon's cell") << QStringList{}
        << QByteArray("name;filename;textid\na,b;b.tga;1\n") << record("a,b", "b.tga", 1) << QString();
    // A row whose cells are all empty is skipped, also when one of them is a quoted empty cell, so
    // it neither makes a record nor fails on its empty text ID.
    QTest::newRow("rows of empty cells") << QStringList{}
        << QByteArray("name;filename;textid\r\n;;\r\na;b.tga;1\r\n;;\r\n\"\";;\r\n") << one << QString();
    // Inside quotes a line break and a tab belong to the text, and CRLF is kept as its two bytes;
    // a doubled quote becomes one.
    QTest::newRow("quoted line breaks, tabs") << QStringList{}
        << QByteArray("name\tfilename\ttextid\r\n\"a\r\nb\"\t\"c\"\"\td\"\t1\r\n")
        << record("a\r\nb", "c\"\td", 1) << QString();
    // The page given serves twice: C6 is read as a windows-1251 letter and stored as C6 again. The
    // note names the page that was really used.
    QTest::newRow("--codepage for the text") << QStringList{"--codepage", "windows-1251"}
        << QByteArray("name,filename,textid\n\xC6,b.tga,1\n") << record("\xC6", "b.tga", 1)
        << QStringLiteral("loaddef: in.csv: not UTF-8, read in the windows-1251 code page\n");
    // The same kind of text as the fallback rows, but no note appears, since the user has said how
    // to read it.
    QTest::newRow("--encoding, code page") << QStringList{"--encoding", "windows-1250"}
        << QByteArray("name,filename,textid\n\xB9,b.tga,1\n") << record("\xB9", "b.tga", 1) << QString();
    // Reading and storing use different tables here: B1 is "ą" in ISO-8859-2, and "ą" is B9 in
    // windows-1250.
    QTest::newRow("--encoding, ISO-8859-2 into windows-1250") << QStringList{"--encoding", "ISO-8859-2"}
        << QByteArray("name,filename,textid\n\xB1,b.tga,1\n") << record("\xB9", "b.tga", 1) << QString();
    // Without a mark the byte order has to be given by the option.
    QTest::newRow("--encoding, UTF-16LE without a mark") << QStringList{"--encoding", "utf-16le"}
        << QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(u"name,filename,textid\na,b.tga,1")) << one << QString();
    // A mark is skipped also when the encoding is named, or the first header cell would not be
    // "name".
    QTest::newRow("--encoding, UTF-8 with a mark") << QStringList{"--encoding", "UTF-8"}
        << QByteArray("\xEF\xBB\xBFname,filename,textid\na,b.tga,1") << one << QString();
    // The file is still called in.csv, so --format json is needed to override its extension.
    // UTF-16 is recognised for JSON as it is for CSV.
    QTest::newRow("JSON in UTF-16") << QStringList{"--format", "json"}
        << utf16(u"[{\"name\": \"\u0105\", \"filename\": \"b.tga\", \"textid\": 1}]"_s, QStringConverter::Utf16LE)
        << record("\xB9", "b.tga", 1) << QString();
    // clang-format on
}

// Import reads the text every spreadsheet saves, with no option to choose.
void TestLoaddef::importSpreadsheetKinds() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, records);
    QFETCH(QString, err);
    // Each row must succeed, so the expected exit code is fixed at 0, and importText() does the
    // comparing.
    importText(options, text, 0, records, err);
}

// Many windows-1250 letter pairs are also valid UTF-8, so the bytes alone may not say which
// encoding was meant. The rows fall into three groups: one reading is chosen, with or without a
// note; the text mixes both encodings and is refused; or both readings stay possible and the user
// must say.
void TestLoaddef::importEncodings_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QString>("err");

    const QString fallback = "loaddef: in.csv: not UTF-8, read in the windows-1250 code page\n";
    // CRLF and semicolons are how a spreadsheet under Polish settings saves; the other header
    // stands for loaddef's own plain export.
    const QByteArray semicolons = "name;filename;textid\r\n";
    const QByteArray commas = "name,filename,textid\n";
    // clang-format off
    // As Calc and Excel save them on a Polish Windows: Windows-1250, semicolons, CRLF, each word
    // the first text beyond ASCII, and each with a pair of bytes that is valid UTF-8. Where all of
    // the text is valid UTF-8, its UTF-8 reading is what the note names, not "not UTF-8".
    const auto readAs = [](const QString &utf8) {
        return u"loaddef: in.csv: read in the windows-1250 code page: in UTF-8, line 2 would be \"%1\"\n"_s.arg(utf8);
    };
    // In the first word D3 A3 is "ÓŁ" in windows-1250 and the one letter U+04E3 in UTF-8, so the
    // note quotes that reading. In the second, CA 8C would pass as a pair, but C6 before the
    // semicolon has no second byte, so the text is not UTF-8 and the plain fallback note is due.
    const std::pair<const char *, QString> words[] = {
        {"P\xD3\xA3NOC", readAs(u"PӣNOC"_s)}, {"CZ\xCA\x8C\xC6", fallback},
        {"KSI\xCA\xAFYC", readAs(u"KSIʯYC"_s)}, {"V\xDD\x8AKA", readAs(u"V݊KA"_s)},
        {"\xDA\x8E" "ASN\xDD", fallback}};
    // The word's bytes go into the row name as hex, 50d3a34e4f43 for the first, because they are
    // not readable as UTF-8 text.
    for (const auto &[word, note] : words)
        QTest::addRow("Windows-1250: %s", QString::fromLatin1(word).toLatin1().toHex().constData()) << QStringList{}
            << semicolons + word + ";a.tga;1\r\n" << 0 << record(word, "a.tga", 1) << note;
    // Plain export opened and saved again with one cell typed in a Polish Excel.
    const QString twoEncodings = "give --encoding with the text's encoding to read it all in one\n";
    QTest::newRow("mixed: a stray Windows-1250 byte before UTF-8 letters") << QStringList{}
        << commas + "a\xB3,b,1\n\xC5\x82\xC3\xB3" "d\xC5\xBA,b,2\n" << 2 << QByteArray()
        << u"loaddef: in.csv:2: not valid UTF-8, though line 3 is UTF-8 (\"łódź\"); "_s + twoEncodings;
    // The code page's undefined bytes read as C1 controls, which export writes in UTF-8: they
    // come back, and a C1 control the code page cannot store is refused at it.
    QTest::newRow("UTF-8: the code page's undefined bytes") << QStringList{}
        << commas + "\xC2\x83i\xC3\xB3" "d\xC5\xBAz,\xC2\x98,1\n" << 0
        << record("\x83i\xF3" "d\x9Fz", "\x98", 1) << QString();
    // U+0085 came from a UTF-8 text, but byte 85 in windows-1250 is the character "…", so there is
    // no byte to store the control as. U+0083 and U+0098 in the row above do have one.
    QTest::newRow("UTF-8: a C1 control the code page lacks") << QStringList{}
        << commas + "\xC2\x85x,b,1\n" << 2 << QByteArray()
        << u"loaddef: in.csv:2: name: the character \"\\x85\" cannot be stored in the windows-1250 code page\n"_s;
    // A load.def's own garbled name, as export writes it: neither reading looks typed, so it is
    // refused rather than guessed, and comes back when the encoding is given.
    const QByteArray garbled = "Zam\xC3\x84\xE2\x84\xA2k\xC4\x8F";
    // The user sees both readings and both options in the message, enough to choose without
    // opening the file in another program.
    QTest::newRow("UTF-8: a garbled name, found") << QStringList{}
        << commas + garbled + ",b,1\n" << 2 << QByteArray()
        << u"loaddef: in.csv:2: \"ZamĂ„â„˘kÄŹ\" in the windows-1250 code page, or \"ZamÄ™kď\" in UTF-8, and nothing else in the text says which; give --encoding windows-1250 or --encoding UTF-8\n"_s;
    // Read as UTF-8 the characters are Ä, ™ and ď, stored as C4, 99 and EF. C4 99 would itself be
    // UTF-8 for "ę", which is how the name was garbled to begin with.
    QTest::newRow("UTF-8: a garbled name, given") << QStringList{"--encoding", "UTF-8"}
        << commas + garbled + ",b,1\n" << 0 << record("Zam\xC4\x99k\xEF", "b", 1) << QString();
    // With the encoding named, a stray byte is no conflict: B3 is simply "ł", and no note is
    // given.
    QTest::newRow("mixed, read as the user says") << QStringList{"--encoding", "windows-1250"}
        << commas + "a\xB3,b,1\n" << 0 << record("a\xB3", "b", 1) << QString();
    // A Windows-1250 line beside a UTF-8 line whose letter the code page lacks.
    QTest::newRow("mixed: Windows-1250 Łódź, UTF-8 Señor") << QStringList{}
        << commas + "\xA3\xF3" "d\x9F,b,1\nSe\xC3\xB1or,b,2\n" << 2 << QByteArray()
        << u"loaddef: in.csv:2: not valid UTF-8, though line 3 is UTF-8 (\"Señor\"); "_s + twoEncodings;
    QTest::newRow("mixed, all of it valid UTF-8: Windows-1250 PÓŁNOC, UTF-8 Señor") << QStringList{}
        << commas + "P\xD3\xA3NOC,b,1\nSe\xC3\xB1or,b,2\n" << 2 << QByteArray()
        << u"loaddef: in.csv:2: \"PÓŁNOC\" reads as the windows-1250 code page (in UTF-8 \"PӣNOC\"), but line 3 is UTF-8 (\"Señor\"); "_s + twoEncodings;
    // UTF-8 whose letters the code page lacks is UTF-8, refused at the letter, never read in the
    // code page (as "Đ¶ŃĐş", "SeĂ±or", "Č›ară").
    QTest::newRow("UTF-8 with no letter of the code page") << QStringList{}
        << commas + "a,\xE6\x97\xA5.tga,1\n" << 2 << QByteArray()
        << u"loaddef: in.csv:2: filename: the character \"日\" cannot be stored in the windows-1250 code page\n"_s;
    QTest::newRow("UTF-8 Russian") << QStringList{}
        << commas + "a,b,1\n\xD0\xB6\xD1\x83\xD0\xBA,b,2\n" << 2 << QByteArray()
        << u"loaddef: in.csv:3: name: the character \"ж\" cannot be stored in the windows-1250 code page\n"_s;
    // The bytes C3 B1 would also be two windows-1250 characters, so reading them that way would
    // store a wrong name without any error.
    QTest::newRow("UTF-8 Spanish") << QStringList{}
        << commas + "Se\xC3\xB1or,b,1\n" << 2 << QByteArray()
        << u"loaddef: in.csv:2: name: the character \"ñ\" cannot be stored in the windows-1250 code page\n"_s;
    // C8 9B is "ț" with a comma below. windows-1250 has only the letter with a cedilla, and import
    // does not swap one for the other.
    QTest::newRow("UTF-8 Romanian, comma below") << QStringList{}
        << commas + "a,\xC8\x9B" "ar.tga,1\n" << 2 << QByteArray()
        << u"loaddef: in.csv:2: filename: the character \"ț\" cannot be stored in the windows-1250 code page\n"_s;
    // The same text as the undeclared one above and the same message: naming the encoding changes
    // how bytes are read, not what the code page can store.
    QTest::newRow("UTF-8 forced") << QStringList{"--encoding", "UTF-8"}
        << commas + "a,\xE6\x97\xA5.tga,1\n" << 2 << QByteArray()
        << u"loaddef: in.csv:2: filename: the character \"日\" cannot be stored in the windows-1250 code page\n"_s;
    // Slovak PÄŤ in Windows-1250 is C4 8D, UTF-8 for "č": the rest of the text decides, or the
    // user does.
    QTest::newRow("PÄŤ alone: both readings, refused") << QStringList{}
        << semicolons + "P\xC4\x8D;a.tga;1\r\n" << 2 << QByteArray()
        << u"loaddef: in.csv:2: \"PÄŤ\" in the windows-1250 code page, or \"Pč\" in UTF-8, and nothing else in the text says which; give --encoding windows-1250 or --encoding UTF-8\n"_s;
    // C5 8E is "ĹŽ" in the code page and "Ŏ" in UTF-8. That "Ŏ" could not be stored does not
    // settle the matter; the message mentions it and leaves the choice to the user.
    QTest::newRow("PREDĹŽENIE alone: both readings, one with a letter the code page lacks") << QStringList{}
        << semicolons + "PRED\xC5\x8E" "ENIE;a.tga;1\r\n" << 2 << QByteArray()
        << u"loaddef: in.csv:2: \"PREDĹŽENIE\" in the windows-1250 code page, or \"PREDŎENIE\" in UTF-8, whose \"Ŏ\" the code page cannot store, and nothing else in the text says which; give --encoding windows-1250 or --encoding UTF-8\n"_s;
    // This row and the next import the very same bytes. Here C4 and 8D are two letters and are
    // stored unchanged.
    QTest::newRow("PÄŤ, --encoding windows-1250") << QStringList{"--encoding", "windows-1250"}
        << semicolons + "P\xC4\x8D;a.tga;1\r\n" << 0 << record("P\xC4\x8D", "a.tga", 1) << QString();
    // Here C4 8D is the single letter "č", which windows-1250 stores as E8.
    QTest::newRow("Pč, --encoding UTF-8") << QStringList{"--encoding", "UTF-8"}
        << semicolons + "P\xC4\x8D;a.tga;1\r\n" << 0 << record("P\xE8", "a.tga", 1) << QString();
    QTest::newRow("PÄŤ beside Windows-1250 Łódź") << QStringList{}
        << semicolons + "P\xC4\x8D;a.tga;1\r\n\xA3\xF3" "d\x9F;b.tga;2\r\n" << 0
        << record("P\xC4\x8D", "a.tga", 1) + record("\xA3\xF3" "d\x9F", "b.tga", 2) << fallback;
    QTest::newRow("PÄŤ beside Windows-1250 KSIĘŻYC, valid UTF-8") << QStringList{}
        << semicolons + "P\xC4\x8D;a.tga;1\r\nKSI\xCA\xAFYC;b.tga;2\r\n" << 0
        << record("P\xC4\x8D", "a.tga", 1) + record("KSI\xCA\xAFYC", "b.tga", 2)
        << u"loaddef: in.csv: read in the windows-1250 code page: in UTF-8, line 3 would be \"KSIʯYC\"\n"_s;
    QTest::newRow("Pč beside UTF-8 łódź") << QStringList{}
        << commas + "P\xC4\x8D,a.tga,1\n\xC5\x82\xC3\xB3" "d\xC5\xBA,b.tga,2\n" << 0
        << record("P\xE8", "a.tga", 1) + record("\xB3\xF3" "d\x9F", "b.tga", 2) << QString();
    // In UTF-8 the word would be "PčKA", a small letter among capitals, while the code page gives
    // capitals throughout. One word is enough here to decide, unlike the shorter one alone.
    QTest::newRow("PÄŤKA: only the code page reads it as typed") << QStringList{}
        << semicolons + "P\xC4\x8DKA;a.tga;1\r\n" << 0 << record("P\xC4\x8DKA", "a.tga", 1)
        << u"loaddef: in.csv: read in the windows-1250 code page: in UTF-8, line 2 would be \"PčKA\"\n"_s;
    // E1 would begin a three-byte UTF-8 character, but D2 cannot continue it; in windows-1253 D2
    // has no character. With both readings closed, the message gives the line and the byte.
    QTest::newRow("neither UTF-8 nor the code page") << QStringList{"--codepage", "windows-1253"}
        << commas + "a,b,1\n\xE1\xD2,b,1\n" << 2 << QByteArray()
        << "loaddef: in.csv:3: neither UTF-8 nor the windows-1253 code page: byte 0xd2 has no character in the windows-1253 code page\n";
    // clang-format on
}

// The encoding is found from the whole text, never from its first letters alone.
void TestLoaddef::importEncodings() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, text);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, records);
    QFETCH(QString, err);
    // Rows expect success and refusal alike; importText() uses the exit code to decide whether to
    // compare the records or to check that no file was written.
    importText(options, text, exitCode, records, err);
}

// Imports the text as in.csv: what loaddef says, its status, and the records written, or that
// nothing was written when it failed.
void TestLoaddef::importText(const QStringList &options, const QByteArray &text, int exitCode,
                             const QByteArray &records, const QString &err) {
    // Written as in.csv whatever the encoding or format, so rows with other formats pass --format.
    writeBytes(path("in.csv"), text);
    // Lets the command use bare names, so the expected messages say "in.csv" instead of a path
    // that changes from run to run.
    QDir::setCurrent(m_dir->path());
    const Result r = loaddef(QStringList{"import", "in.csv", "-o", "out.def"} + options);
    // Compared as text so that a difference shows letters, and before the exit code, so that a
    // failed row shows the reason loaddef gave.
    QCOMPARE(QString::fromUtf8(r.err), err);
    QCOMPARE(r.exitCode, exitCode);
    // The folder is new for this row and nothing else writes out.def, so its absence proves that a
    // refused import did not even create it.
    if (exitCode == 0)
        QCOMPARE(readBytes(path("out.def")).toHex(), records.toHex());
    else
        QVERIFY(!QFile::exists(path("out.def")));
}

// The file imported is called F, the name each expected message begins with. All rows export
// successfully; they differ in what is said on the way.
void TestLoaddef::exportSays_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("err");

    // The name "ab" ends at byte 2, so the four bytes from 5 to 8 lie after its terminator, where
    // export does not read.
    QByteArray stray = record("ab", "c.tga", 1);
    stray.replace(5, 4, "zzzz");
    // Copied before the next change, so strayFile has leftover bytes in its name only. `stray`
    // goes on to get one at byte 40, in the file name field that begins at 32, and so counts for
    // two texts.
    QByteArray strayFile = stray;
    stray.replace(40, 1, "y");
    // Put in front of the others so that the first finding is in record 2, which shows that
    // records are counted from 1.
    const QByteArray clean = record("a", "b.tga", 1);
    const QString formula = u"=cmd|'/C calc'!A0"_s;
    // clang-format off
    QTest::newRow("bytes after a text, once with the count")
        << QStringList{} << clean + strayFile + stray + stray
        << "loaddef: F: record 2, name: 4 bytes after the end of the text are not exported (5 texts have such bytes)\n";
    // A single such text is reported without the count in brackets. JSON drops these bytes as CSV
    // does, so it says the same.
    QTest::newRow("one text with bytes after it, JSON")
        << QStringList{"--format", "json"} << clean + strayFile
        << "loaddef: F: record 2, name: 4 bytes after the end of the text are not exported\n";
    // Zeroing three of the four bytes leaves one at byte 8, and "p" is a lone byte after the
    // record, so both messages have to use their singular form.
    QTest::newRow("one byte after a text, one of a part record")
        << QStringList{} << QByteArray(strayFile).replace(5, 3, QByteArray(3, '\0')) + "p"
        << "loaddef: F: record 1, name: 1 byte after the end of the text is not exported\n"
           "loaddef: F: 1 byte at the end is not a whole record and is not exported\n";
    // 67 bytes is the longest a part record can be, one short of the 68 of a whole one.
    QTest::newRow("a part record, Excel's CSV")
        << QStringList{"--excel"} << clean + QByteArray(67, 'p')
        << "loaddef: F: 67 bytes at the end are not a whole record and are not exported\n";
    // Formulas come first though record 1 has a finding of another kind, and only they are called
    // warnings. Record 3 is named twice, once for each field. "-5" and "12" come back from a
    // spreadsheet as they were and "-" alone is no formula, so records 7 and 8 give only "1.50".
    QTest::newRow("formulas first, as warnings, then numbers and dates")
        << QStringList{} << record("007", "a.tga", 1) + record("m", "=1+1", 2) + record("+48", "3e5", 3)
                            + record(formula.toLatin1(), "b", 4) + record("1-2", "3/4", 5) + clean
                            + record("-5", "1.50", 6) + record("12", "-", 7)
        << "loaddef: F: warning: record 2, filename: \"=1+1\" is a formula that a spreadsheet runs when it opens the CSV\n"
           "loaddef: F: warning: record 4, name: \"" + formula + "\" is a formula that a spreadsheet runs when it opens the CSV\n"
           "loaddef: F: record 1, name: \"007\" changes in a spreadsheet that opens the CSV with general columns; open them as text\n"
           "loaddef: F: record 3, name: \"+48\" changes in a spreadsheet that opens the CSV with general columns; open them as text\n"
           "loaddef: F: record 3, filename: \"3e5\" changes in a spreadsheet that opens the CSV with general columns; open them as text\n"
           "loaddef: F: record 5, name: \"1-2\" changes in a spreadsheet that opens the CSV with general columns; open them as text\n"
           "loaddef: F: record 5, filename: \"3/4\" changes in a spreadsheet that opens the CSV with general columns; open them as text\n"
           "loaddef: F: record 7, filename: \"1.50\" changes in a spreadsheet that opens the CSV with general columns; open them as text\n";
    // A name that a spreadsheet changes does not hide the formula beside it.
    QTest::newRow("both texts of a record")
        << QStringList{} << record("007", formula.toLatin1(), 1)
        << "loaddef: F: warning: record 1, filename: \"" + formula + "\" is a formula that a spreadsheet runs when it opens the CSV\n"
           "loaddef: F: record 1, name: \"007\" changes in a spreadsheet that opens the CSV with general columns; open them as text\n";
    // The same texts in CSV would give two messages; in JSON they give none.
    QTest::newRow("JSON is not opened by a spreadsheet")
        << QStringList{"--format", "json"} << record("007", "=1+1", 1) << QString();
    // clang-format on
}

// What an export leaves out, or a spreadsheet would change, is said; the export goes on.
void TestLoaddef::exportSays() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, file);
    QFETCH(QString, err);

    // The output is called "out", with no extension, so the format is CSV unless the row's options
    // say otherwise.
    writeBytes(path("F"), file);
    QDir::setCurrent(m_dir->path());
    const Result r = loaddef(QStringList{"export", "F", "-o", "out"} + options);
    QCOMPARE(QString::fromUtf8(r.err), err);
    // Whatever is reported, the status stays 0; the notes do not make an export fail.
    QCOMPARE(r.exitCode, 0);
    QVERIFY(QFile::exists(path("out")));
}

// Each row says how loaddef writes, how Calc reads that, and the formats Calc then saves in, one
// after another.
void TestLoaddef::spreadsheetRoundTrips_data() {
    QTest::addColumn<QStringList>("exportOptions");
    QTest::addColumn<QString>("readAs");
    QTest::addColumn<QStringList>("saves");

    // Calc's CSV options: separator, quote, character set (76 UTF-8, 65535 UTF-16, 33
    // Windows-1250), first line, then for reading the columns' kinds: names as text, as a user
    // sets them so that a name such as "007" is not taken for a number.
    const QString utf8Commas = "CSV:44,34,76,1,1/2/2/2/3/1";
    // Separator 9 is the tab and the character set is UTF-16, to match what --excel writes. The
    // last part pairs each column with a kind, so columns 1 and 2 are read as text and the text ID
    // as a general cell.
    const QString utf16Tabs = "CSV:9,34,65535,1,1/2/2/2/3/1";
    // calcSaves() takes the part before the first colon as the extension of the saved file, so
    // each save format has to begin with it.
    const QString csv = "csv:Text - txt - csv (StarCalc):";
    // clang-format off
    QTest::newRow("export, Calc saves semicolons in Windows-1250")
        << QStringList{} << utf8Commas << QStringList{csv + "59,34,33,1"};
    // Calc 7.4 writes UTF-8 without a byte order mark, and UTF-16 with one.
    QTest::newRow("--excel, Calc saves UTF-8")
        << QStringList{"--excel"} << utf16Tabs << QStringList{csv + "44,34,76,1"};
    // Calc reads and saves the same kind of text here, so neither the separator nor the encoding
    // changes on the way.
    QTest::newRow("--excel, Calc saves UTF-16 with a mark")
        << QStringList{"--excel"} << utf16Tabs << QStringList{csv + "9,34,65535,1"};
    // Two saves: the second opens the .xlsx made by the first, so the names also pass through a
    // workbook, which stores cell types as well as texts.
    QTest::newRow("export, Calc saves .xlsx, then CSV from it")
        << QStringList{} << utf8Commas << QStringList{"xlsx", csv + "59,34,33,1"};
    // clang-format on
}

// The missions go to a real spreadsheet program and back, and come back as the same bytes.
void TestLoaddef::spreadsheetRoundTrips() {
    QFETCH(QStringList, exportOptions);
    QFETCH(QString, readAs);
    QFETCH(QStringList, saves);

    // Looked up on PATH and skipped when absent, before anything is written.
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed; scripts/setup.sh installs it");
    // "007" is the hard one: Calc would take it for the number 7 if the readAs options did not
    // mark its column as text.
    const QByteArray missions = spreadsheetFile() + record("007", "m3.tga", 0);
    writeBytes(path("in.def"), missions);
    QString file = path("missions.csv");
    const Result exported =
        loaddef(QStringList{"export", path("in.def"), "-o", file} + exportOptions);
    // The exact message is expected, so the Polish names, the quotes and the full 32-byte name
    // must cause no note of their own.
    QCOMPARE(exported.err, "loaddef: " + QFile::encodeName(path("in.def")) +
                               ": record 4, name: \"007\" changes in a spreadsheet that opens the "
                               "CSV with general columns; open them as text\n");
    QCOMPARE(exported.exitCode, 0);

    // Replaces `file` with the last one Calc saved, which the import below then reads.
    calcSaves(file, readAs, saves);
    // A failed check inside calcSaves() returns only from there. Without this the test would go on
    // with a file that may not exist and report a second, misleading failure.
    if (QTest::currentTestFailed())
        return;
    const Result imported = loaddef({"import", file, "-o", path("out.def")});
    // Only the status is checked, not the messages: a save in windows-1250 brings the code page
    // note, and a save in UTF-8 or UTF-16 does not.
    QCOMPARE(imported.exitCode, 0);
    QCOMPARE(readBytes(path("out.def")).toHex(), missions.toHex());
}

// Calc opens `file` with the `readAs` filter and saves it with each of `saves` in turn; `file`
// becomes the last one saved. Its profile and everything else it writes stay in the test's folder.
void TestLoaddef::calcSaves(QString &file, const QString &readAs, const QStringList &saves) {
    // Looked up again rather than passed in; the callers have already skipped the test if it is
    // not installed.
    const QString soffice = QStandardPaths::findExecutable("soffice");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_dir->path());
    // A profile of its own keeps the user's settings out of the result, and keeps an already
    // running LibreOffice from taking over the call. The option wants a URL, so the path is
    // encoded in full.
    const QString profile = "-env:UserInstallation=" +
                            QUrl::fromLocalFile(path("calc-profile")).toString(QUrl::FullyEncoded);
    // Each step opens what the one before saved, so the order of `saves` matters.
    for (qsizetype step = 0; step < saves.size(); ++step) {
        // A folder for each step, since the saved file keeps its base name: missions.csv saved as
        // CSV again would otherwise land on the file being read.
        const QString outDir = path("step" + QString::number(step));
        // The input filter is added for the first step only. A later step opens a file Calc wrote
        // itself, such as the .xlsx, for which the CSV options would be wrong.
        QStringList args{"--headless", "--norestore", profile};
        if (step == 0)
            args << "--infilter=" + readAs;
        args << "--convert-to" << saves[step] << "--outdir" << outDir << file;
        QProcess calc;
        calc.setProcessEnvironment(env);
        calc.start(soffice, args);
        // Starting an office program with a new profile can take long, so the limit is two minutes
        // instead of the 30 seconds Qt waits by default.
        QVERIFY2(calc.waitForFinished(120000), "soffice did not finish");
        // "csv:Text - txt - csv (StarCalc):59,34,33,1" gives "csv", and "xlsx", which has no
        // colon, gives itself.
        const QString ext = saves[step].section(u':', 0, 0);
        // Works out the name soffice chose: missions.csv becomes step0/missions.xlsx, and that
        // becomes step1/missions.csv.
        file = outDir + "/" + QFileInfo(file).completeBaseName() + "." + ext;
        // The file is what counts, not soffice's exit status; its error output is shown if the
        // file is not there.
        QVERIFY2(QFile::exists(file), calc.readAllStandardError().constData());
    }
}

// Records whose letters are doubtful as UTF-8, alone and beside ones that settle the question.
// They repeat cases from importEncodings, but here Calc itself writes the bytes.
void TestLoaddef::calcSavesCodePage_data() {
    QTest::addColumn<QByteArray>("missions");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");

    // Slovak PÄŤ is C4 8D in Windows-1250, which is UTF-8 for "č"; KSIĘŻYC's ĘŻ is UTF-8 too.
    const QByteArray pat = record("P\xC4\x8D", "pat.tga", 5);
    // As a text on its own this is not valid UTF-8, so beside any other record it decides for the
    // code page.
    const QByteArray lodz = record("\xA3\xF3"
                                   "d\x9F",
                                   "lodz.tga", 1);
    // Valid UTF-8, yet a word only in the code page, so it too decides, and the note then quotes
    // it.
    const QByteArray ksiezyc = record("KSI\xCA\xAFYC", "k.tga", 2);
    // clang-format off
    QTest::newRow("PÄŤ beside Łódź") << pat + lodz << 0
        << "loaddef: in.csv: not UTF-8, read in the windows-1250 code page\n";
    QTest::newRow("PÄŤ beside KSIĘŻYC, all of it valid UTF-8") << pat + ksiezyc << 0
        << u"loaddef: in.csv: read in the windows-1250 code page: in UTF-8, line 3 would be \"KSIʯYC\"\n"_s;
    // The second name ends in the doubtful pair, as the short one does. The last record makes the
    // text invalid as UTF-8, so the short fallback note is expected, not the one that quotes a
    // word.
    QTest::newRow("PÄŤKA, DEVÄŤ and Łódź") << record("P\xC4\x8DKA", "a.tga", 1) + record("DEV\xC4\x8D", "b.tga", 9) + lodz << 0
        << "loaddef: in.csv: not UTF-8, read in the windows-1250 code page\n";
    // In UTF-8 the first name would hold a letter the code page cannot store. Beside a record that
    // is not UTF-8 this reading never comes up.
    QTest::newRow("PREDĹŽENIE beside Łódź") << record("PRED\xC5\x8E" "ENIE", "p.tga", 3) + lodz << 0
        << "loaddef: in.csv: not UTF-8, read in the windows-1250 code page\n";
    // With no second record to help, the result is a refusal, and importText() checks that no file
    // was written.
    QTest::newRow("PÄŤ alone: both readings") << pat << 2
        << u"loaddef: in.csv:2: \"PÄŤ\" in the windows-1250 code page, or \"Pč\" in UTF-8, and nothing else in the text says which; give --encoding windows-1250 or --encoding UTF-8\n"_s;
    // clang-format on
}

// Calc's CSV of a Polish Windows (semicolons, Windows-1250) with Slovak letters is read as it
// was saved, or refused for what really makes it undecidable.
void TestLoaddef::calcSavesCodePage() {
    QFETCH(QByteArray, missions);
    QFETCH(int, exitCode);
    QFETCH(QString, err);

    // Checked here because calcSaves() does not skip by itself; without soffice it would fail
    // instead.
    if (QStandardPaths::findExecutable("soffice").isEmpty())
        QSKIP("LibreOffice (soffice) is not installed; scripts/setup.sh installs it");
    writeBytes(path("in.def"), missions);
    QString file = path("missions.csv");
    // Export writes UTF-8, so the text is clear at this point; the doubt arises only when Calc
    // saves it in windows-1250.
    QCOMPARE(loaddef({"export", path("in.def"), "-o", file}).exitCode, 0);
    // Read as UTF-8 with commas, saved with separator 59, the semicolon, in character set 33,
    // windows-1250.
    calcSaves(file, "CSV:44,34,76,1,1/2/2/2/3/1", {"csv:Text - txt - csv (StarCalc):59,34,33,1"});
    if (QTest::currentTestFailed())
        return;
    // Copies Calc's bytes to in.csv first, so the messages name that file and not one in a step
    // folder.
    importText({}, readBytes(file), exitCode, missions, err);
}

namespace {

// Texts a spreadsheet may take for something else, of every kind we know of and beside each the
// near ones it keeps, all in Windows-1250 and up to 32 bytes.
const QStringList &sheetTexts() {
    // Built once and returned by reference. A text added here must have its letters in
    // windows-1250 and be short enough for a field; spreadsheetChangesNamed() checks both before
    // it uses the list.
    static const QStringList texts{
        // numbers, with leading zeros, signs, spaces, brackets, trailing signs, many digits
        u"007"_s, u" 007"_s, u"007 "_s, u"5"_s, u"-12"_s, u"0"_s, u"-0"_s, u"+0"_s, u"+48"_s,
        u"(5)"_s, u"( 5 )"_s, u"5-"_s, u"5 -"_s, u"- 5"_s, u"5,-"_s, u"--5"_s, u"00"_s,
        u"12345678901234567"_s, u"123456789012345"_s, u"1234567890123456"_s,
        u"0.1234567890123456789"_s,
        // decimal marks and grouping
        u"1.50"_s, u"1,50"_s, u"1.5"_s, u"1,5"_s, u"0.5"_s, u".5"_s, u"5."_s, u"-.5"_s, u"12.30"_s,
        u"12,30"_s, u"1.25"_s, u"1,000"_s, u"1.000"_s, u"1 000"_s, u"100\u00A0000"_s, u"1.000,5"_s,
        u"1,000.5"_s, u"1 000,5"_s, u"1'000"_s,
        // exponents
        u"3e5"_s, u"3E+05"_s, u"1e-3"_s, u"3 e5"_s, u"1,5e3"_s, u"0e0"_s, u"1e400"_s, u"1e5x"_s,
        u"e5"_s, u"1e"_s, u"0x10"_s, u"$1F"_s,
        // percent and currency
        u"50%"_s, u"5 %"_s, u"0,5%"_s, u"%50"_s, u"$5"_s, u"5$"_s, u"5 zł"_s, u"5zł"_s, u"zł 5"_s,
        u"5 €"_s, u"€5"_s, u"5 Kč"_s, u"5 Ft"_s, u"5 PLN"_s, u"5 EUR"_s,
        // dates, times, fractions
        u"1-2"_s, u"3/4"_s, u"1/2"_s, u"1/13"_s, u"13/13"_s, u"1/2/3"_s, u"1-2-3"_s, u"1.2.3"_s,
        u"1.2."_s, u"1.1"_s, u"31.12."_s, u"2020-01-01"_s, u"2020-1-1"_s, u"1.2.2020"_s,
        u"2020.01.01."_s, u"12/31/2020"_s, u"12:30"_s, u"1:2"_s, u"1:2:3"_s, u"10:"_s, u":10"_s,
        u"25:00"_s, u"1:2.5"_s, u"12:30:45.5"_s, u"12:30 PM"_s, u"5 PM"_s, u"12:30 odp."_s,
        u"0 1/2"_s, u"1 1/2"_s,
        // month names
        u"jan 1"_s, u"1 jan"_s, u"Jan 2020"_s, u"jan-1"_s, u"1jan"_s, u"1 stycznia"_s,
        u"1 styczeń"_s, u"styczeń"_s, u"1. Januar"_s, u"1. ledna"_s, u"leden 1"_s, u"január 1"_s,
        u"1 május"_s,
        // truth values
        u"true"_s, u"FALSE"_s, u"prawda"_s, u"Fałsz"_s, u"wahr"_s, u"falsch"_s, u"pravda"_s,
        u"nepravda"_s, u"igaz"_s, u"hamis"_s, u"yes"_s, u"T"_s,
        // formulas, and what only looks like one
        u"=1+1"_s, u"=cmd|' /C calc'!A0"_s, u" =1+1"_s, u"@SUM(A1)"_s, u"+A1"_s, u"-abc"_s, u"-"_s,
        u"="_s,
        // names as missions have them
        u"m01"_s, u"m01_intro"_s, u"load_m01.tga"_s, u"007.tga"_s, u"1-2.tga"_s, u"E1"_s, u"R5"_s,
        u"1st"_s, u"1h"_s, u"II"_s, u"abc"_s, u" abc"_s, u"abc "_s, u"'abc"_s, u"'007"_s, u"#N/A"_s,
        u"Inf"_s, u"Łódź 2"_s, u"Misja 5"_s, u"5 5"_s, u""_s, u" "_s};
    return texts;
}

// The texts a report names, as "record N, field".
QSet<QString> namedFields(const QByteArray &report) {
    // Finds the place in each message, for instance "record 12, name: ", whatever is said after
    // it. This way one function reads both export's notes and check's findings, whose beginnings
    // differ.
    static const QRegularExpression where(u"record (\\d+), (name|filename): "_s);
    // A set, so a field that is reported twice counts once.
    QSet<QString> named;
    for (auto m = where.globalMatch(QString::fromUtf8(report)); m.hasNext();) {
        const QRegularExpressionMatch found = m.next();
        // Stored as "12 name", the form in which spreadsheetChangesNamed() looks it up.
        named.insert(found.captured(1) + u' ' + found.captured(2));
    }
    return named;
}

} // namespace

// The same texts are tried in five languages, since what passes for a date, a decimal mark or a
// truth value depends on the language.
void TestLoaddef::spreadsheetChangesNamed_data() {
    QTest::addColumn<int>("language");

    // Calc's numbers for them, which its CSV filter takes after the column kinds.
    QTest::newRow("en-US") << 1033;
    QTest::newRow("pl-PL") << 1045;
    QTest::newRow("de-DE") << 1031;
    QTest::newRow("cs-CZ") << 1029;
    QTest::newRow("hu-HU") << 1038;
}

// Each text goes through a real spreadsheet, opened with general columns in a language and saved
// again; every name or file name that comes back changed was named by export and by check.
void TestLoaddef::spreadsheetChangesNamed() {
    QFETCH(int, language);

    // soffice is started directly here instead of through calcSaves(), because the input filter
    // differs and there is only one save.
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed; scripts/setup.sh installs it");
    // Each text is a name and, in another record, a file name.
    const QStringList &texts = sheetTexts();
    // The list is used from both ends: text i is the name of one record and the file name of the
    // record as far from the other end.
    const qsizetype count = texts.size();
    QStringEncoder encoder("windows-1250");
    QByteArray missions;
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray name = encoder.encode(texts[i]);
        const QByteArray filename = encoder.encode(texts[count - 1 - i]);
        QVERIFY2(!encoder.hasError() && name.size() <= 32, qPrintable(texts[i]));
        missions += record(name, filename, quint32(i));
    }
    writeBytes(path("in.def"), missions);
    const QString csv = path("missions.csv");
    // Plain CSV in UTF-8. The notes on standard error are kept, to be compared with what Calc
    // really changes.
    const Result exported = loaddef({"export", path("in.def"), "-o", csv});
    QCOMPARE(exported.exitCode, 0);
    // check looks at the same file and must name the same risks, but prints them on standard
    // output, as they are its result.
    const Result checked = loaddef({"check", path("in.def")});

    // HOME and the profile below lie in the test's folder, so the user's own Calc settings,
    // language included, have no part in the result.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_dir->path());
    const QString profile = "-env:UserInstallation=" +
                            QUrl::fromLocalFile(path("calc-profile")).toString(QUrl::FullyEncoded);
    QProcess calc;
    calc.setProcessEnvironment(env);
    // The place for column kinds stays empty, so every column is general and Calc is free to
    // convert. The language number comes right after it and decides how the cells are read.
    calc.start(soffice,
               {"--headless", "--norestore", profile,
                "--infilter=CSV:44,34,76,1,," + QString::number(language), "--convert-to",
                "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir", path("saved"), csv});
    QVERIFY2(calc.waitForFinished(120000), "soffice did not finish");
    // The output folder is a separate one, since the saved file has the same name as the one
    // opened.
    const QString saved = path("saved/missions.csv");
    QVERIFY2(QFile::exists(saved), calc.readAllStandardError().constData());
    // Import turns the saved text back into records, so that before and after can be compared
    // field by field.
    const Result imported = loaddef({"import", saved, "-o", path("back.def")});
    QVERIFY2(imported.exitCode == 0, imported.err.constData());
    const QByteArray back = readBytes(path("back.def"));
    // An equal size means that no row was lost or added; otherwise the offsets used below would
    // compare different records.
    QCOMPARE(back.size(), missions.size());

    // Export's notes are on standard error and check's findings on standard output, hence the two
    // different streams.
    const QSet<QString> byExport = namedFields(exported.err);
    const QSet<QString> byCheck = namedFields(checked.out);
    QStringList unnamed;
    // Counted apart from the failures, to prove at the end that Calc changed something at all.
    int changed = 0;
    // Looks at two fields in each record, the name at offset 0 and the file name at 32, and leaves
    // the text ID alone.
    for (qsizetype i = 0; i < count; ++i)
        for (const auto &[offset, field] : {std::pair{0, "name"}, std::pair{32, "filename"}}) {
            // For the third record's file name, i = 2 and offset = 32 give 2 * 68 + 32 = 168.
            const qsizetype at = i * 68 + offset;
            // Whole fields are compared, padding included, so a space lost at either end counts as
            // a change as well.
            const QByteArray before = missions.mid(at, 32), after = back.mid(at, 32);
            if (before == after)
                continue;
            ++changed;
            // Reports count records from 1, so i = 0 gives "1 name".
            const QString where = QString::number(i + 1) + u' ' + QLatin1StringView(field);
            // Both commands must have named the field; being named by one of them is not enough.
            if (!byExport.contains(where) || !byCheck.contains(where))
                unnamed += u"\"%1\" came back as \"%2\""_s.arg(
                    QStringDecoder("windows-1250").decode(before.first(before.indexOf('\0'))),
                    QStringDecoder("windows-1250").decode(after.first(after.indexOf('\0'))));
        }
    // The second number can be larger than the first: export does not know the language a
    // spreadsheet will use, so it may name texts that this one leaves alone.
    qInfo("%d of %lld names and file names changed, %lld named", changed, 2 * count,
          byExport.size());
    // Only one direction is checked. A change that was not named fails the test, while a named
    // text that came back unchanged does not.
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u"; "_s)));
    // If Calc had ignored the filter options and kept every cell as text, the loop would find
    // nothing wrong; this makes such a run fail.
    QVERIFY(changed > 0);
    // check exits with 1 when it has findings, and this list is sure to give some.
    QCOMPARE(checked.exitCode, 1);
}

// As `loaddef import <(command) ...` gives it: a FIFO, whose size is unknown until it ends.
void TestLoaddef::importReadsFifo() {
    const QString fifo = path("fifo");
    // The FIFO has to exist before loaddef is started, or the program would report a file that is
    // not there.
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QProcess p;
    // The name "fifo" has no extension, so the format must be given.
    p.start(LOADDEF_PATH, {"import", fifo, "--format", "csv", "-o", path("out.def")});
    QFile writer(fifo);
    // Opening a FIFO for writing waits until someone opens it for reading, so loaddef has to be
    // started before this line.
    QVERIFY(writer.open(QIODevice::WriteOnly));
    writer.write("name,filename,textid\na,b.tga,1\n");
    // Sends what QFile still holds and closes the only writing end. This is how loaddef learns
    // that the text is complete; without it both sides would wait.
    writer.close();
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.readAllStandardError(), QByteArray());
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(readBytes(path("out.def")), record("a", "b.tga", 1));
}

void TestLoaddef::importRefuses_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");

    const QByteArray header = "name,filename,textid\n";
    // One character more than the 32 a field holds.
    const QString long33(33, u'x');
    const QString mixed = u"not valid UTF-8, though line 2 is UTF-8 (\"ą\"); give --encoding with "
                          "the text's encoding to read it all in one"_s;
    // clang-format off
    QTest::newRow("csv, empty")            << "csv" << QByteArray()
        << "<stdin>:1: the first line must be the header name,filename,textid";
    QTest::newRow("csv, wrong header")     << "csv" << QByteArray("name,file,textid\n")
        << "<stdin>:1: the first line must be the header name,filename,textid";
    QTest::newRow("csv, two fields")       << "csv" << header + "a,1\n"
        << "<stdin>:2: expected 3 fields (name,filename,textid), found 2";
    QTest::newRow("csv, four fields")      << "csv" << header + "a,b,1\n\"x\ny\",b,1,\n"
        << "<stdin>:3: expected 3 fields (name,filename,textid), found 4";
    QTest::newRow("csv, text too long")    << "csv" << header + "a,b,1\n" + long33.toUtf8() + ",b,1\n"
        << "<stdin>:3: name: \"" + long33 + "\" does not fit in 32 bytes";
    // 33 letters are 66 bytes of UTF-8 and 33 in the code page. The message quotes the letters as
    // typed.
    QTest::newRow("csv, 33 Polish letters") << "csv" << header + "a," + QString(33, u'ą').toUtf8() + ",1\n"
        << "<stdin>:2: filename: \"" + QString(33, u'ą') + "\" does not fit in 32 bytes";
    // A letter of the code page says the text is UTF-8; without one it would be read in the code
    // page (see importEncodings).
    QTest::newRow("csv, not in code page") << "csv" << header + "\xC4\x85,\xE6\x97\xA5.tga,1\n"
        << QString::fromUtf8("<stdin>:2: filename: the character \"日\" cannot be stored in the windows-1250 code page");
    // The emoji takes two UTF-16 units in a QString, and the message must show it as one
    // character, not as two halves.
    QTest::newRow("csv, emoji")            << "csv" << header + "\xF0\x9F\x98\x80\xC4\x85,b,1\n"
        << QString::fromUtf8("<stdin>:2: name: the character \"😀\" cannot be stored in the windows-1250 code page");
    QTest::newRow("csv, bad text ID")      << "csv" << header + "a,b,12x\n"
        << "<stdin>:2: textid: ''12x'' is not a valid integer value";
    QTest::newRow("csv, empty text ID")    << "csv" << header + "a,b,\n"
        << "<stdin>:2: textid: '''' is not a valid integer value";
    // 4294967296 is one more than an unsigned 32-bit number can hold, and it must not wrap round
    // to 0.
    QTest::newRow("csv, text ID too big")  << "csv" << header + "a,b,4294967296\n"
        << "<stdin>:2: textid: 4294967296 is above 4294967295";
    // Negative IDs go down to -2147483648, the smallest signed 32-bit number. The blank in front
    // is not part of the number, nor of the message.
    QTest::newRow("csv, text ID too small") << "csv" << header + "a,b, -2147483649\n"
        << "<stdin>:2: textid: -2147483649 is below -2147483648";
    // The limit is given in the notation the user wrote, here hexadecimal.
    QTest::newRow("csv, hex text ID too big") << "csv" << header + "a,b,0x100000000\n"
        << "<stdin>:2: textid: 0x100000000 is above 0xFFFFFFFF";
    QTest::newRow("json, text ID too big") << "json" << QByteArray("[{\"name\": \"a\", \"filename\": \"b\", \"textid\": 4294967296}]")
        << "<stdin>:1: element 1, textid: 4294967296 is above 4294967295";
    // A row may have as many empty cells beyond the table as the header has. The header has one
    // and the row two, so this row is refused although the extra cells hold nothing.
    QTest::newRow("csv, more cells than the header's") << "csv" << QByteArray("name;filename;textid;\na;b;1;;\n")
        << "<stdin>:2: expected 3 fields (name,filename,textid), found 5";
    // The number of cells is allowed by the header, but the fourth has text, which would be lost
    // if it were ignored.
    QTest::newRow("csv, a fourth cell with text") << "csv" << QByteArray("name;filename;textid;\na;b;1;x\n")
        << "<stdin>:2: expected 3 fields (name,filename,textid), found 4";
    QTest::newRow("csv, stray quote")      << "csv" << header + "a\"b,c,1\n"
        << "<stdin>:2: a quote inside a field that does not start with one";
    // The open quote swallows everything to the end of the text, so the message gives the line
    // where the field began.
    QTest::newRow("csv, unclosed quote")   << "csv" << header + "a,\"b,1\n"
        << "<stdin>:2: a quoted field has no closing quote";
    // A text that says it is UTF-8, by a mark or by a character before, is not read in the code
    // page.
    QTest::newRow("csv, not UTF-8 after a mark") << "csv" << "\xEF\xBB\xBF" + header + "a,b,1\n\xE9t\xE9,b,1\n"
        << "<stdin>:3: not valid UTF-8";
    QTest::newRow("csv, not UTF-8 after UTF-8") << "csv" << header + "\xC4\x85,b,1\n\xE9t\xE9,b,1\n"
        << "<stdin>:3: " + mixed;
    // D800 is the first half of a pair and the letter "a" after it is not a second half.
    QTest::newRow("csv, UTF-16 lone surrogate") << "csv" << utf16(QString::fromUtf8(header) + QChar(0xD800) + QStringLiteral("a,b,1"), QStringConverter::Utf16LE)
        << "<stdin>:2: not valid UTF-16";
    QTest::newRow("csv, UTF-16 odd byte") << "csv" << utf16(QString::fromUtf8(header + "a,b,1\n"), QStringConverter::Utf16BE) + "x"
        << "<stdin>:3: not valid UTF-16";
    // One separator must serve the whole header; with either of them this line does not split into
    // the three names.
    QTest::newRow("csv, mixed separators in the header") << "csv" << QByteArray("name;filename,textid\n")
        << "<stdin>:1: the first line must be the header name,filename,textid";
    // The commas are ordinary text under a semicolon header, so the whole row is one field.
    QTest::newRow("csv, comma rows under a semicolon header") << "csv" << QByteArray("name;filename;textid\na,b,1\n")
        << "<stdin>:2: expected 3 fields (name,filename,textid), found 1";
    QTest::newRow("json, not an array")    << "json" << QByteArray("{}")
        << "<stdin>:1: the text must be a JSON array";
    QTest::newRow("json, not an object")   << "json" << QByteArray("[\n 1]")
        << "<stdin>:2: element 1: expected an object";
    // The missing field is named, so the user need not compare the element with the header's three
    // names.
    QTest::newRow("json, field missing")   << "json" << QByteArray("[{\"name\": \"a\", \"textid\": 1}]")
        << "<stdin>:1: element 1: \"filename\" is missing";
    QTest::newRow("json, unknown field")   << "json" << QByteArray("[{\"name\": \"a\", \"file\": \"b\"}]")
        << "<stdin>:1: element 1: unknown field \"file\"";
    // The second "name" is refused instead of replacing the first, which would hide a mistake in
    // the text.
    QTest::newRow("json, field twice")     << "json" << QByteArray("[{\"name\": \"a\", \"name\": \"b\"}]")
        << "<stdin>:1: element 1: \"name\" appears twice";
    QTest::newRow("json, number as name")  << "json" << QByteArray("[{\"name\": 5}]")
        << "<stdin>:1: element 1, name: expected a string";
    QTest::newRow("json, null text ID")    << "json" << QByteArray("[{\"textid\": null}]")
        << "<stdin>:1: element 1, textid: expected a number";
    // The fraction gets the same wording as a bad text ID in CSV, and is not rounded.
    QTest::newRow("json, fraction")        << "json" << QByteArray("[{\"name\": \"a\", \"filename\": \"b\", \"textid\": 1.5}]")
        << "<stdin>:1: element 1, textid: ''1.5'' is not a valid integer value";
    // A zero byte would end the text in the record, and "a" alone would come back, so it is
    // refused before it is stored.
    QTest::newRow("json, zero character")  << "json" << QByteArray("[\n\n{\"name\": \"a\\u0000b\", \"filename\": \"b\", \"textid\": 1}]")
        << "<stdin>:3: element 1, name: a zero character cannot be stored in the windows-1250 code page";
    QTest::newRow("json, second element")  << "json" << QByteArray("[{\"name\": \"a\", \"filename\": \"b\", \"textid\": 1},\n{\"name\": \"" + long33.toUtf8() + "\", \"filename\": \"b\", \"textid\": 1}]")
        << "<stdin>:2: element 2, name: \"" + long33 + "\" does not fit in 32 bytes";
    QTest::newRow("json, raw line break")  << "json" << QByteArray("[{\"name\": \"a\nb\"}]")
        << "<stdin>:1: element 1, name: a control character in a string must be escaped";
    // "G" is not a hex digit, so the escape breaks off after two.
    QTest::newRow("json, bad escape")      << "json" << QByteArray("[{\"name\": \"\\u12G4\"}]")
        << "<stdin>:1: element 1, name: a \\u escape needs four hex digits";
    QTest::newRow("json, cut short")       << "json" << QByteArray("[{\"name\": \"a\", \"filename\": \"b\", \"textid\": 1}")
        << "<stdin>:1: expected \",\" or \"]\" after an element, but the text ends";
    // After a comma another element has to follow, so the closing bracket is reported as a bad
    // element 2.
    QTest::newRow("json, trailing comma")  << "json" << QByteArray("[{\"name\": \"a\", \"filename\": \"b\", \"textid\": 1},]")
        << "<stdin>:1: element 2: expected an object";
    // A second array is not ignored, since its records would be lost without a word.
    QTest::newRow("json, text after")      << "json" << QByteArray("[] []")
        << "<stdin>:1: text after the end of the array";
    QTest::newRow("json, leading zero")    << "json" << QByteArray("[{\"textid\": 01}]")
        << "<stdin>:1: element 1, textid: a number starts with 0";
    QTest::newRow("json, no colon")        << "json" << QByteArray("[{\"name\" \"a\"}]")
        << "<stdin>:1: element 1: expected \":\" after a field name";
    QTest::newRow("json, no closing brace") << "json" << QByteArray("[{\"name\": \"a\" \"filename\"")
        << "<stdin>:1: element 1: expected \",\" or \"}\" in an object";

    // Only the text's very first byte order mark is skipped; anywhere else U+FEFF is a
    // character, which windows-1250 cannot store.
    const QByteArray bom = "\xEF\xBB\xBF";
    const QString noBom = "the character \"\\uFEFF\" cannot be stored in the windows-1250 code page";
    // Without the mark the name is exactly 32 bytes and would fit, so a reader that dropped the
    // mark would wrongly accept this row.
    QTest::newRow("csv, BOM before a full name") << "csv" << header + bom + QByteArray(32, 'a') + ",b,1\n"
        << "<stdin>:2: name: " + noBom;
    QTest::newRow("csv, BOM before a text ID") << "csv" << header + "a,b," + bom + "42\n"
        << "<stdin>:2: textid: ''\\uFEFF42'' is not a valid integer value";
    // One "a", one quote and 30 more letters make 32 bytes without the mark. It stands right after
    // an undone quote, where the rest of the field is read anew.
    QTest::newRow("csv, BOM after a doubled quote") << "csv" << header + "\"a\"\"" + bom + QByteArray(30, 'x') + "\",b,1\n"
        << "<stdin>:2: name: " + noBom;
    // The mark comes straight after an escape, the JSON counterpart of the row above.
    QTest::newRow("json, BOM after an escape") << "json" << "[{\"name\": \"\\u0041" + bom + "b\", \"filename\": \"b\", \"textid\": 1}]"
        << "<stdin>:1: element 1, name: " + noBom;
    // The first mark is skipped and the second becomes part of the first header cell, which then
    // no longer reads "name".
    QTest::newRow("csv, two BOMs") << "csv" << bom + bom + header
        << "<stdin>:1: the first line must be the header name,filename,textid";

    // A message quotes at most 40 characters of a field, escapes what a terminal would act on,
    // and takes a "%" in it as it stands.
    QTest::newRow("csv, 100000 characters") << "csv" << header + QByteArray(100000, 'x') + ",b,1\n"
        << "<stdin>:2: name: \"" + QString(40, u'x') + "…\" does not fit in 32 bytes";
    // The escape character and "[2J" with 30 letters make 34 bytes, too long for a field. The
    // message must spell the escape out, since printing it would clear the user's terminal.
    QTest::newRow("csv, escape character") << "csv" << header + "\x1B[2J" + QByteArray(30, 'x') + ",b,1\n"
        << "<stdin>:2: name: \"\\x1B[2J" + QString(30, u'x') + "\" does not fit in 32 bytes";
    // QString::arg() would take "%2" in a text for a placeholder, so a message put together
    // carelessly would come out garbled here.
    QTest::newRow("csv, percent in a text") << "csv" << header + "ab%2" + QByteArray(30, 'x') + ",b,1\n"
        << "<stdin>:2: name: \"ab%2" + QString(30, u'x') + "\" does not fit in 32 bytes";
    // 100000 digits are found too large without being turned into a number first, and the message
    // shows 40 of them.
    QTest::newRow("csv, long text ID") << "csv" << header + "a,b," + QByteArray(100000, '7') + "\n"
        << "<stdin>:2: textid: " + QString(40, u'7') + "… is above 4294967295";
    // The escape is well formed JSON, so the reader lets it through, and it is refused only when
    // the name is to be stored.
    QTest::newRow("json, lone surrogate") << "json" << QByteArray("[{\"name\": \"\\ud800\", \"filename\": \"b\", \"textid\": 1}]")
        << "<stdin>:1: element 1, name: the character \"\\uD800\" cannot be stored in the windows-1250 code page";
    // The limit of 40 characters holds for field names as well as for values.
    QTest::newRow("json, long unknown field") << "json" << "[{\"" + QByteArray(1000, 'k') + "\": 1}]"
        << "<stdin>:1: element 1: unknown field \"" + QString(40, u'k') + "…\"";

    QTest::newRow("csv, no-break space in a message") << "csv" << header + "a\xC2\xA0" + QByteArray(31, 'x') + ",b,1\n"
        << "<stdin>:2: name: \"a\\u00A0" + QString(31, u'x') + "\" does not fit in 32 bytes";
    // Line numbers count CRLF, CR and LF alike, in both formats.
    QTest::newRow("csv, CR line ends, not UTF-8") << "csv" << QByteArray("\xEF\xBB\xBFname,filename,textid\ra,b,1\r\xE9,b,1\r")
        << "<stdin>:3: not valid UTF-8";
    QTest::newRow("csv, not UTF-8 in a quoted field") << "csv" << "\xEF\xBB\xBF" + header + "\"a\r\n\r\r\xE9\",b,1\n"
        << "<stdin>:5: not valid UTF-8";
    QTest::newRow("json, CR line ends")    << "json" << QByteArray("[\r\r{\"name\": 5}]")
        << "<stdin>:3: element 1, name: expected a string";
    QTest::newRow("json, CRLF line ends")  << "json" << QByteArray("[\r\n{\"name\": 5}]")
        << "<stdin>:2: element 1, name: expected a string";
    QTest::newRow("csv, field after a line break in a quoted one") << "csv" << header + "\"a\r\nb\",\"c\rd\",x\n"
        << "<stdin>:4: textid: ''x'' is not a valid integer value";
    QTest::newRow("json, field on its own line") << "json" << QByteArray("[{\"name\": \"a\",\n\"filename\":\n\"" + QByteArray(33, 'f') + "\", \"textid\": 1}]")
        << "<stdin>:3: element 1, filename: \"" + QString(33, u'f') + "\" does not fit in 32 bytes";
    QTest::newRow("csv, after 3 MiB of blank lines") << "csv" << header + QByteArray(3 << 20, '\n') + "a,b,x\n"
        << "<stdin>:3145730: textid: ''x'' is not a valid integer value";
    // FF occurs nowhere in UTF-8, so it must be reported although the text ends right after it.
    QTest::newRow("csv, impossible byte last") << "csv" << "\xEF\xBB\xBF" + header + "a,b\xFF"
        << "<stdin>:2: not valid UTF-8";
    // E0 may begin a character, but 80 is not allowed after it. The pair is wrong in itself and
    // not just cut short by the end of the text.
    QTest::newRow("csv, impossible pair last") << "csv" << "\xEF\xBB\xBF" + header + "a,b\xE0\x80"
        << "<stdin>:2: not valid UTF-8";
    // clang-format on
}

// A refused input writes nothing: an existing output keeps its bytes.
void TestLoaddef::importRefuses() {
    QFETCH(QString, format);
    QFETCH(QByteArray, text);
    QFETCH(QString, message);

    // The output exists already, with a record no row produces, so that any change to it would
    // show.
    const QByteArray before = record("keep", "me", 9);
    writeBytes(path("out.def"), before);
    // The text comes through standard input, which is why the messages begin with <stdin>.
    const Result r = loaddef({"import", "-", "--format", format, "-o", path("out.def")}, text);
    QCOMPARE(QByteArray(r.err), "loaddef: " + message + "\n");
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(readBytes(path("out.def")), before);
    // Hidden files are listed too, so a temporary file left behind beside the output would be
    // found.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.def"});
}

// Each row is a small shell script, run in a folder that holds F, a file of one record, and J, the
// same with one byte after it.
void TestLoaddef::fileNames_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QString>("err");

    // What show prints for F. The columns are only as wide as their headings, since the texts are
    // shorter.
    const QByteArray table = "#  Name  File name  Text ID\n1  a     b                1\n";
    // The wording the program puts around error number 2 and the system's own text; the file name
    // goes in front.
    const QString missing = ": System Error.  Code: 2. No such file or directory\n";
    // clang-format off
    // A name is the bytes it was given, also when they are not UTF-8.
    QTest::newRow("name not UTF-8") << "cp F \"$(printf 'caf\\351.def')\" && \"$LOADDEF\" show \"$(printf 'caf\\351.def')\""
        << 0 << table << "";
    // printf makes the byte FF inside the shell, so it never passes through a QString, which could
    // not carry it.
    QTest::newRow("-o not UTF-8") << "\"$LOADDEF\" export F -o \"$(printf 'out\\377.csv')\" && cat \"$(printf 'out\\377.csv')\""
        << 0 << QByteArray("name,filename,textid\na,b,1\n") << "";
    // cmp prints nothing when the files are equal, hence the empty output expected; a difference
    // would change both the output and the status.
    QTest::newRow("import -o not UTF-8") << "\"$LOADDEF\" export F | \"$LOADDEF\" import - --format csv -o \"$(printf '\\351.def')\" && cmp F \"$(printf '\\351.def')\""
        << 0 << QByteArray() << "";
    // Messages name the file as it is, its odd bytes escaped.
    QTest::newRow("message, not UTF-8") << "\"$LOADDEF\" show \"$(printf 'x\\351.def')\""
        << 2 << QByteArray() << "loaddef: x\\xE9.def" + missing;
    // The name holds a real escape character. The message spells it out as \x1B so that the
    // terminal does not act on it.
    QTest::newRow("message, escape character") << "\"$LOADDEF\" show \"$(printf 'e\\033[2J')\""
        << 2 << QByteArray() << "loaddef: e\\x1B[2J" + missing;
    // "%1" is a placeholder to QString::arg(), so this shows that the name survives being put into
    // a message.
    QTest::newRow("message, percent") << "printf 'name,filename,textid\\na,b,x\\n' > in%1.csv && \"$LOADDEF\" import in%1.csv -o out.def"
        << 2 << QByteArray() << "loaddef: in%1.csv:2: textid: ''x'' is not a valid integer value\n";
    // truncate makes a file of that length without writing its contents, so the row takes hardly
    // any disk space. The size is one byte above 1 GiB.
    QTest::newRow("message, percent, too large") << "truncate -s 1073741825 big%1.def && \"$LOADDEF\" show big%1.def"
        << 2 << QByteArray() << "loaddef: big%1.def is 1073741825 bytes long; files of at most 1073741824 bytes are read.\n";
    // The whole text is read into memory, up to a limit far beyond any export of the largest
    // load.def; a larger one is refused before it is read.
    QTest::newRow("import, text too large") << "truncate -s 8589934593 big.csv && \"$LOADDEF\" import big.csv -o out.def; s=$?; rm big.csv; ls; exit $s"
        << 2 << QByteArray("F\nJ\n") << "loaddef: big.csv is longer than 8589934592 bytes, the most import reads\n";
    // A line break in a name is escaped to keep each finding on one line. The status is 1, for
    // findings, not 2, for an error.
    QTest::newRow("check, line break") << "cp J \"$(printf 'a\\nb.def')\" && \"$LOADDEF\" check \"$(printf 'a\\nb.def')\""
        << 1 << QByteArray("a\\x0Ab.def: 1 byte after the last whole record (offset 68); a save drops it\n") << "";
    // A reader that stops early ends the export quietly, as it ends cat.
    QTest::newRow("reader stops early") << "head -c 68000000 /dev/zero > B && { \"$LOADDEF\" export B; echo \"status $?\" >&2; } | head -1"
        << 0 << QByteArray("name,filename,textid\n") << "status 0\n";
    // The output is never the file being read, by any name.
    QTest::newRow("export over its input") << "cp F G && \"$LOADDEF\" export F -o ./F; s=$?; cmp F G && exit $s"
        << 2 << QByteArray() << "loaddef: ./F: the output is the input file; nothing was written\n";
    // A hard link is another name for the same file, so comparing paths would not catch it. The
    // script keeps loaddef's status in s because cmp sets its own, and passes it on only if F is
    // unchanged.
    QTest::newRow("export over a hard link") << "cp F G && ln F H && \"$LOADDEF\" export F -o H; s=$?; cmp F G && exit $s"
        << 2 << QByteArray() << "loaddef: H: the output is the input file; nothing was written\n";
    // Here the input is the link and the output the real file. The cat shows that in.csv still has
    // its contents after the refusal.
    QTest::newRow("import over a symbolic link") << "printf 'name,filename,textid\\n' > in.csv && ln -s in.csv L.csv && \"$LOADDEF\" import L.csv -o in.csv; s=$?; cat in.csv; exit $s"
        << 2 << QByteArray("name,filename,textid\n") << "loaddef: in.csv: the output is the input file; nothing was written\n";
    // The name is always there, also when the system's text happens to hold it.
    QTest::newRow("name in the system's text, e") << "\"$LOADDEF\" show e" << 2 << QByteArray() << "loaddef: e" + missing;
    // The error number 2 contains the name, so a test for "does the message mention the file"
    // could be misled; the name must be put in front all the same.
    QTest::newRow("name in the system's text, 2") << "\"$LOADDEF\" show 2" << 2 << QByteArray() << "loaddef: 2" + missing;
    QTest::newRow("name in the system's text, System") << "\"$LOADDEF\" show System" << 2 << QByteArray() << "loaddef: System" + missing;
    // clang-format on
}

void TestLoaddef::fileNames() {
    QFETCH(QString, script);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QString, err);

    writeBytes(path("F"), record("a", "b", 1));
    // The extra byte gives check something to report, and ls output in the rows counts on both
    // files being there.
    writeBytes(path("J"), record("a", "b", 1) + "j");
    // The scripts use relative names, which shell() resolves in the test's folder.
    const Result r = shell(m_dir->path(), script);
    QCOMPARE(QString::fromUtf8(r.err), err);
    QCOMPARE(r.out, out);
    QCOMPARE(r.exitCode, exitCode);
}

// The column `start` holds just enough of the output to tell the formats apart: JSON begins with a
// bracket, CSV with its header.
void TestLoaddef::exportFormatByName_data() {
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("start");

    // clang-format off
    QTest::newRow(".json")             << "x.json" << QStringList{}                    << QByteArray("[\n  {");
    // The extension is compared without regard to case.
    QTest::newRow(".JSON")             << "x.JSON" << QStringList{}                    << QByteArray("[\n  {");
    QTest::newRow(".csv")              << "x.csv"  << QStringList{}                    << QByteArray("name,");
    // An extension that means nothing to loaddef is no error; export falls back to CSV.
    QTest::newRow("other extension")   << "x.txt"  << QStringList{}                    << QByteArray("name,");
    // The option outranks the name, so a .json file can be made to hold CSV.
    QTest::newRow("--format wins")     << "x.json" << QStringList{"--format", "csv"}   << QByteArray("name,");
    // clang-format on
}

// As import does, export takes the format from the name it writes when --format is not given.
void TestLoaddef::exportFormatByName() {
    QFETCH(QString, output);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, start);

    writeBytes(path("F"), record("a", "b", 1));
    const Result r = loaddef(QStringList{"export", path("F"), "-o", path(output)} + options);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.exitCode, 0);
    // The contents are shown if the start is wrong, which tells at once which format was written
    // instead.
    QVERIFY2(readBytes(path(output)).startsWith(start), readBytes(path(output)).constData());
}

// Every row ends in an error with status 2, so only the script and the message vary.
void TestLoaddef::standardStreams_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("err");

    // /dev/full accepts being opened and refuses each write with error 28, as a full disk would.
    const QString full = "loaddef: <stdout>: System Error.  Code: 28. No space left on device\n";
    // clang-format off
    // A closed descriptor is held by /dev/null, so that no file the program opens takes its place.
    QTest::newRow("stdout closed")    << "\"$LOADDEF\" export F >&-"
        << "loaddef: <stdout>: standard output is closed\n";
    // The same check for a command that prints for a reader, since closing the output matters to
    // each command that writes to it.
    QTest::newRow("stdout closed, show") << "\"$LOADDEF\" show F >&-"
        << "loaddef: <stdout>: standard output is closed\n";
    // A closed input is reported as such; read as an empty text it would give the misleading
    // message about a bad header.
    QTest::newRow("stdin closed")     << "\"$LOADDEF\" import - --format csv -o out.def <&-"
        << "loaddef: <stdin>: standard input is closed\n";
    // Every command's output is checked, help and version too.
    QTest::newRow("help, full disk")    << "\"$LOADDEF\" --help >/dev/full"    << full;
    QTest::newRow("version, full disk") << "\"$LOADDEF\" --version >/dev/full" << full;
    QTest::newRow("show, full disk")    << "\"$LOADDEF\" show F >/dev/full"    << full;
    // Uses J, as check prints nothing for the clean F, and with nothing to write the full disk
    // would go unnoticed.
    QTest::newRow("check, full disk")   << "\"$LOADDEF\" check J >/dev/full"   << full;
    // "-o -" sends the records to standard output. The status of a pipeline is that of its last
    // command, here the import.
    QTest::newRow("import to stdout, full disk")
        << "\"$LOADDEF\" export F | \"$LOADDEF\" import - --format csv -o - >/dev/full" << full;
    // clang-format on
}

void TestLoaddef::standardStreams() {
    QFETCH(QString, script);
    QFETCH(QString, err);

    writeBytes(path("F"), record("a", "b", 1));
    writeBytes(path("J"), record("a", "b", 1) + "j");
    const Result r = shell(m_dir->path(), script);
    QCOMPARE(QString::fromUtf8(r.err), err);
    QCOMPARE(r.exitCode, 2);
    // Only the two input files may be left: no out.def from the closed input, and no file opened
    // in place of a closed descriptor.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), (QStringList{"F", "J"}));
}

// Pairs of files that differ in one place, with the lines git should show as removed and added and
// the position it should give for them.
void TestLoaddef::gitDiffShowsRecords_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QList<QByteArray>>("changed");
    QTest::addColumn<QByteArray>("hunk");

    // Twenty records, so that there are unchanged lines on both sides of the sixth, the one that
    // is changed.
    QByteArray rows;
    for (int i = 0; i < 20; ++i)
        rows += record("m" + QByteArray::number(i), "load_" + QByteArray::number(i) + ".tga",
                       quint32(100 + i));
    // A much longer name in one record: the lines of the others stay as they were.
    QByteArray longer = rows;
    // Replaces the whole name field of the record at index 5, bytes 340 to 371, and leaves the
    // length of the file as it was.
    longer.replace(5 * 68, 32, QByteArray(32, 'L'));
    // A byte after a terminator, which the editor never shows, is still a change to the file.
    QByteArray hidden = rows;
    // The name "m5" ends after two bytes, so byte 20 of the record is padding well past the
    // terminator.
    hidden[5 * 68 + 20] = 'h';
    // clang-format off
    QTest::newRow("longer name") << rows << longer
        << QList<QByteArray>{"-m5\tload_5.tga\t105", "+" + QByteArray(32, 'L') + "\tload_5.tga\t105"}
        << QByteArray("@@ -6 +6 @@");
    // Bytes 2 to 19 are zeros, which makes 18 of them before the "h". They are written out so that
    // two files with different bytes never give the same line.
    QTest::newRow("byte after a terminator") << rows << hidden
        << QList<QByteArray>{"-m5\tload_5.tga\t105", "+m5" + QByteArray("\\x00").repeated(18) + "h\tload_5.tga\t105"}
        << QByteArray("@@ -6 +6 @@");
    QTest::newRow("part record") << rows + "ab" << rows + "ac"
        << QList<QByteArray>{"-part record: \\x61\\x62", "+part record: \\x61\\x63"}
        << QByteArray("@@ -21 +21 @@");
    // clang-format on
}

// The recipe in the README: git shows a changed load.def as `loaddef show --plain` lines, and
// a changed record as its own line only.
void TestLoaddef::gitDiffShowsRecords() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QList<QByteArray>, changed);
    QFETCH(QByteArray, hunk);

    // git is looked up first, so that a machine without it skips the test instead of failing.
    const QString git = QStandardPaths::findExecutable("git");
    if (git.isEmpty())
        QSKIP("git is not installed");
    const QString repo = m_dir->path();
    // Runs one git command in the folder and returns its output. Pointing HOME at the folder and
    // turning the system file off keeps the user's git settings out, such as a pager or a diff
    // tool that would change the output.
    auto run = [&](const QStringList &args) {
        QProcess p;
        p.setWorkingDirectory(repo);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("GIT_CONFIG_NOSYSTEM", "1");
        env.insert("HOME", repo);
        p.setProcessEnvironment(env);
        p.start(git, args);
        if (!p.waitForFinished() || p.exitCode() != 0)
            return QByteArray("git failed: " + p.readAllStandardError());
        return p.readAllStandardOutput();
    };
    // The attributes file ties *.def to the diff driver whose textconv the commands below define.
    // Both files are in place before "add", so the first commit holds them.
    writeBytes(path("load.def"), before);
    writeBytes(path(".gitattributes"), "*.def diff=loaddef\n");
    // The order matters: the repository must exist before it is configured, and a commit needs a
    // name and an address. These commands print nothing when they succeed, so an empty result is
    // expected; "git failed:" is the 11 characters that left(11) would show.
    for (const QStringList &args :
         {QStringList{"init", "-q"},
          {"config", "user.name", "T"},
          {"config", "user.email", "t@x"},
          {"config", "diff.loaddef.textconv", QStringLiteral(LOADDEF_PATH) + " show --plain"},
          {"add", "."},
          {"commit", "-q", "-m", "first"}})
        QCOMPARE(run(args).left(11), QByteArray());
    // Overwritten after the commit, so the diff compares the committed file with the one in the
    // folder.
    writeBytes(path("load.def"), after);
    // -U0 leaves out the unchanged lines around a change, so the numbers in the hunk line are
    // those of the changed record itself.
    const QByteArray diff = run({"diff", "-U0"});
    // Keeps the added and removed lines and drops the two header lines, which begin with three
    // signs.
    QList<QByteArray> lines;
    for (const QByteArray &line : diff.split('\n'))
        if ((line.startsWith('-') || line.startsWith('+')) && !line.startsWith("---") &&
            !line.startsWith("+++"))
            lines += line;
    // Exactly the changed record, so a longer name must not shift or repad the lines of the
    // others.
    QCOMPARE(lines, changed);
    QVERIFY2(diff.contains(hunk), diff.constData());
}

// The args column leaves out the file name, which showAndCheck() puts in. Findings of check are
// expected on standard output with status 1, and remarks of show on standard error with status 0.
void TestLoaddef::showAndCheck_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    // The name "ab" ends at byte 2; the two bytes put at 5 and 6 below lie after its terminator.
    QByteArray junk = record("ab", "c.tga", 1);
    // Offset 136 is two whole records of 68 bytes, so the rows that use this have exactly two
    // records before the four bytes of "tail".
    const QByteArray dropped =
        "loaddef: F: 4 bytes after the last whole record (offset 136); a save drops them\n";
    junk.replace(5, 2, "zz");
    // In windows-1253 E1 is the letter alpha and D2 has no character, so one name holds both kinds
    // of byte.
    QByteArray greekGap = record("\xE1\xD2", "", 5);

    // Columns are as wide as their longest cell after escaping, with text IDs aligned to the
    // right. A control byte takes four columns, as in \x0d, while a backslash in the text is left
    // single, since this table is for reading.
    QTest::newRow("show")
        << QStringList{"show"} << awkwardFile() << 0
        << QByteArray("#  Name                              File name                 Text ID\n"
                      "1  m01                               m01.tga                         1\n"
                      "2  Zamęk, \"stary\"                    a,b.tga                4294967295\n"
                      "3  AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA  line\\x0d\\x0abreak\\x81           0\n"
                      "4  tab\\x09here\\x01                   back\\slash             2147483648\n"
                      "5                                                                    7\n")
        << QByteArray();
    // The heading is printed even when there are no records, so an empty file does not look like a
    // failure.
    QTest::newRow("show, empty file")
        << QStringList{"show"} << QByteArray() << 0 << QByteArray("#  Name  File name  Text ID\n")
        << QByteArray();
    // Awkward but valid: separators, quotes, control bytes and a field without a terminator are no
    // findings.
    QTest::newRow("check, clean") << QStringList{"check"} << awkwardFile() << 0 << QByteArray()
                                  << QByteArray();
    // Two findings on two lines, the one inside a record before the one about the end of the file.
    QTest::newRow("check, bytes after a terminator and a part record")
        << QStringList{"check"} << record("ok", "", 1) + junk + "tail" << 1
        << QByteArray("F: record 2, name: 2 non-zero bytes after the text's terminating zero; a "
                      "save clears them\n"
                      "F: 4 bytes after the last whole record (offset 136); a save drops them\n")
        << QByteArray();
    // Zeroing byte 6 leaves the single "z" at byte 5, and "t" is a single byte at the end, so both
    // sentences need their singular form.
    QTest::newRow("check, one byte after a terminator, one after the last record")
        << QStringList{"check"}
        << record("ok", "", 1) + QByteArray(junk).replace(6, 1, QByteArray(1, '\0')) + "t" << 1
        << QByteArray("F: record 2, name: 1 non-zero byte after the text's terminating zero; a "
                      "save clears it\n"
                      "F: 1 byte after the last whole record (offset 136); a save drops it\n")
        << QByteArray();
    // check only reports such a byte and goes on, whereas export refuses the file (see ioErrors).
    QTest::newRow("check, byte without a character")
        << QStringList{"check", "--codepage", "windows-1253"} << greekGap << 1
        << QByteArray("F: record 1, name: byte 0xd2 has no character in the windows-1253 code "
                      "page\n")
        << QByteArray();
    // The \xNN of a control character is its byte in the file, where a code page puts it.
    QTest::newRow("show, IBM866 controls")
        << QStringList{"show", "--codepage", "IBM866"} << record("\x1A\x1C\x7F", "", 1) << 0
        << QByteArray("#  Name          File name  Text ID\n"
                      "1  \\x1a\\x1c\\x7f                   1\n")
        << QByteArray();
    // One record to a line with tabs between the fields and no padding. Here a backslash is
    // doubled, because a single one begins an escape.
    QTest::newRow("show --plain")
        << QStringList{"show", "--plain"} << awkwardFile() << 0
        << QByteArray("m01\tm01.tga\t1\n"
                      "Zamęk, \"stary\"\ta,b.tga\t4294967295\n"
                      "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\tline\\x0d\\x0abreak\\x81\t0\n"
                      "tab\\x09here\\x01\tback\\\\slash\t2147483648\n"
                      "\t\t7\n")
        << QByteArray();
    // Each line reads back to one record only, bytes the editor does not show included.
    QTest::newRow("show --plain, a tab and its escape")
        << QStringList{"show", "--plain"} << record("x\\x09", "", 1) + record("x\t", "", 1) << 0
        << QByteArray("x\\\\x09\t\t1\n"
                      "x\\x09\t\t1\n")
        << QByteArray();
    // Three zeros stand between "ab" and "zz" and are written out with them. The part record gets
    // a line of its own in hex, and the warning about it still goes to standard error, apart from
    // the lines.
    QTest::newRow("show --plain, bytes after a terminator and a part record")
        << QStringList{"show", "--plain"} << record("ok", "", 1) + junk + "tail" << 0
        << QByteArray("ok\t\t1\n"
                      "ab\\x00\\x00\\x00zz\tc.tga\t1\n"
                      "part record: \\x74\\x61\\x69\\x6c\n")
        << dropped;
    // The table shows what a save keeps, and says what it would not.
    QTest::newRow("show, part record")
        << QStringList{"show"} << record("ok", "", 1) + junk + "tail" << 0
        << QByteArray("#  Name  File name  Text ID\n"
                      "1  ok                     1\n"
                      "2  ab    c.tga            1\n")
        << dropped;
    // A no-break space and a soft hyphen show as nothing or a space: escaped, they cannot make
    // two different lines look the same.
    QTest::newRow("show --plain, invisible characters") << QStringList{"show", "--plain"}
                                                        << record("a\xA0"
                                                                  "b",
                                                                  "c\xAD"
                                                                  "d",
                                                                  1) +
                                                               record("a b", "cd", 1)
                                                        << 0
                                                        << QByteArray("a\\xa0b\tc\\xadd\t1\n"
                                                                      "a b\tcd\t1\n")
                                                        << QByteArray();
    // The formula of record 2 comes before the number of record 1, as in export's notes. check
    // leaves out the word "warning", since all it prints are findings.
    QTest::newRow("check, what a spreadsheet changes")
        << QStringList{"check"} << record("007", "a.tga", 1) + record("m", "@SUM(A1)", 2) << 1
        << QByteArray(
               "F: record 2, filename: \"@SUM(A1)\" is a formula that a spreadsheet runs when "
               "it opens the CSV\n"
               "F: record 1, name: \"007\" changes in a spreadsheet that opens the CSV with "
               "general columns; open them as text\n")
        << QByteArray();
    // Without a heading there is nothing to print, so an empty file gives no output at all.
    QTest::newRow("show --plain, empty file")
        << QStringList{"show", "--plain"} << QByteArray() << 0 << QByteArray() << QByteArray();
    // show still prints the table and writes the byte as \xd2, so the user can look at a file that
    // export will not take.
    QTest::newRow("show, byte without a character")
        << QStringList{"show", "--codepage", "windows-1253"} << greekGap << 0
        << QByteArray("#  Name   File name  Text ID\n"
                      "1  α\\xd2                   5\n")
        << QByteArray();
}

void TestLoaddef::showAndCheck() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, file);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    writeBytes(path("F"), file);
    QDir::setCurrent(m_dir->path());
    // The name goes in right after the command and before any options, so {"check", "--codepage",
    // "windows-1253"} becomes check F --codepage windows-1253.
    args.insert(1, "F");
    const Result r = loaddef(args);
    QCOMPARE(r.err, err);
    QCOMPARE(r.out, out);
    QCOMPARE(r.exitCode, exitCode);
}

// Mistakes in the command line itself. Each must be found before anything is written, and the
// message leaves out the common "loaddef: " and the pointer to --help, which usageErrors() adds.
void TestLoaddef::usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    // clang-format off
    QTest::newRow("no command")        << QStringList{}                                   << "no command given";
    QTest::newRow("unknown command")   << QStringList{"list", "F"}                        << "unknown command \"list\"";
    QTest::newRow("no file")           << QStringList{"show"}                             << "show needs a file";
    QTest::newRow("two files")         << QStringList{"check", "F", "G"}                  << "check takes one file, not 2";
    // The folder follows the option, so G is the folder that does not exist and F the file to
    // check.
    QTest::newRow("pictures, no such folder") << QStringList{"check", "--pictures", "G", "F"} << "--pictures: G does not exist";
    QTest::newRow("pictures, a file for a folder") << QStringList{"check", "--pictures", "F", "F"} << "--pictures: F is not a folder";
    // This sentence is Qt's own, from its command line parser, which explains its different quotes
    // and the full stop.
    QTest::newRow("unknown option")    << QStringList{"show", "F", "--colour"}            << "Unknown option 'colour'.";
    QTest::newRow("unknown format")    << QStringList{"export", "F", "--format", "xml"}   << "unknown format \"xml\": use csv or json";
    QTest::newRow("format for show")   << QStringList{"show", "F", "--format", "csv"}     << "--format does not apply to show";
    QTest::newRow("output for check")  << QStringList{"check", "F", "-o", "G"}            << "-o does not apply to check";
    QTest::newRow("import, no output") << QStringList{"import", "F.csv"}                  << "import needs -o FILE";
    // With a file name the extension would give the format, while "-" has none. Guessing from the
    // contents is not tried.
    QTest::newRow("import, no format") << QStringList{"import", "-", "-o", "G"}           << "give --format csv or json: the format of standard input is not known from its name";
    QTest::newRow("stdin for show")    << QStringList{"show", "-"}                        << "show reads a file, not standard input";
    // UTF-8 is fine for --encoding but not for --codepage, since a field of the file is read one
    // byte at a time.
    QTest::newRow("multi-byte page")   << QStringList{"show", "F", "--codepage", "UTF-8"} << "\"UTF-8\" is not a code page of one byte per character that Qt can convert";
    QTest::newRow("unknown page")      << QStringList{"show", "F", "--codepage", "cp9999"} << "\"cp9999\" is not a code page of one byte per character that Qt can convert";
    // In EBCDIC a quote, a backslash or a line end is some other byte.
    QTest::newRow("EBCDIC page, IBM037") << QStringList{"show", "F", "--codepage", "IBM037"} << "\"IBM037\" is not a code page with ASCII in bytes 00-7F, as EBCDIC pages are not; give one that is";
    QTest::newRow("EBCDIC page, IBM500") << QStringList{"export", "F", "--codepage", "IBM500"} << "\"IBM500\" is not a code page with ASCII in bytes 00-7F, as EBCDIC pages are not; give one that is";
    QTest::newRow("EBCDIC text, IBM1047") << QStringList{"import", "F.csv", "-o", "G", "--encoding", "IBM1047"} << "\"IBM1047\" is not a code page with ASCII in bytes 00-7F, as EBCDIC pages are not; give one that is";
    // An empty name is refused as a usage error before any attempt to open it.
    QTest::newRow("empty output name") << QStringList{"export", "F", "-o", ""}            << "-o needs a file name";
    // Neither of the two names is preferred, so the user does not find the output in the wrong
    // one.
    QTest::newRow("output twice")      << QStringList{"export", "F", "-o", "G", "-o", "H"} << "-o is given more than once";
    QTest::newRow("format twice")      << QStringList{"export", "F", "--format", "csv", "--format", "json", "-o", "G"} << "--format is given more than once";
    // Qt's parser adds this option along with its standard help option; loaddef treats it as any
    // unknown one.
    QTest::newRow("help-all")          << QStringList{"--help-all"}                       << "Unknown option 'help-all'.";
    QTest::newRow("excel for import")  << QStringList{"import", "F.csv", "-o", "G", "--excel"} << "--excel does not apply to import";
    // --excel already fixes the format, so a second one that contradicts it is an error and
    // neither is dropped in silence.
    QTest::newRow("excel and json")    << QStringList{"export", "F", "--excel", "--format", "json"} << "--excel writes CSV, not json";
    QTest::newRow("encoding for export") << QStringList{"export", "F", "--encoding", "UTF-8"}  << "--encoding does not apply to export";
    // UTF-32 is an encoding Qt knows, but import accepts only those the message lists.
    QTest::newRow("unknown encoding")  << QStringList{"import", "F.csv", "-o", "G", "--encoding", "UTF-32"} << "unknown encoding \"UTF-32\": use UTF-8, UTF-16LE, UTF-16BE or a code page of one byte per character";
    QTest::newRow("plain for check")   << QStringList{"check", "F", "--plain"}            << "--plain does not apply to check";
    // The escape character and "[2J" are 4 characters and 36 letters make it 40, where the quoted
    // text is cut. The command is escaped like any other text from the user.
    QTest::newRow("odd command")       << QStringList{"\x1B[2J" + QString(50, u'c'), "F"}  << "unknown command \"\\x1B[2J" + QString(36, u'c') + "…\"";
    // clang-format on
}

void TestLoaddef::usageErrors() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);

    // F is a valid file, so a row that names it fails for its arguments and not for what is in the
    // file.
    writeBytes(path("F"), record("a", "b", 1));
    QDir::setCurrent(m_dir->path());
    const Result r = loaddef(args);
    QCOMPARE(QString::fromUtf8(r.err), "loaddef: " + message + " (see loaddef --help)\n");
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.exitCode, 2);
    // G, H or any other output must not have been created, so the folder still holds F alone.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"F"});
}

// Errors from the file system, and a byte that cannot be exported. Unlike mistakes in the command
// line they do not point to --help.
void TestLoaddef::ioErrors() {
    writeBytes(path("in.def"), record("a", "b", 1));
    writeBytes(path("in.csv"), "name,filename,textid\na,b,1\n");
    // The second record has the byte without a character, in its file name, so the message must
    // find record 2 and the right field.
    writeBytes(path("greek.def"), record("ok", "", 1) + record("", "\xE1\xD2", 2));
    // Kept in one table inside the test because the messages contain the folder's path, which is
    // not known while a _data slot runs.
    const struct {
        QStringList args;
        QString message;
    } cases[] = {
        {{"show", path("missing.def")},
         path("missing.def") + ": System Error.  Code: 2. No such file or directory"},
        {{"check", m_dir->path()}, m_dir->path() + ": System Error.  Code: 21. Is a directory"},
        {{"export", path("in.def"), "-o", path("no/such/folder/out.csv")},
         path("no/such/folder/out.csv") + ": System Error.  Code: 2. No such file or directory"},
        {{"import", path("in.csv"), "-o", m_dir->path()},
         m_dir->path() + ": System Error.  Code: 21. Is a directory"},
        {{"export", path("in.def"), "-o", "/dev/full"},
         "/dev/full: System Error.  Code: 28. No space left on device"},
        // A byte the code page has no character for would not come back: no stand-in.
        {{"export", path("greek.def"), "--codepage", "windows-1253", "-o", path("greek.csv")},
         path("greek.def") +
             ": record 2, filename: byte 0xd2 has no character in the windows-1253 code page"},
    };
    // These cases share one folder and one test, so the first failure ends the loop.
    for (const auto &c : cases) {
        const Result r = loaddef(c.args);
        QCOMPARE(QString::fromUtf8(r.err), "loaddef: " + c.message + "\n");
        QCOMPARE(r.exitCode, 2);
    }
    // The export that was refused for a byte in record 2 must not leave a file with record 1 in
    // it.
    QVERIFY(!QFile::exists(path("greek.csv")));

    // A full disk behind standard output is an error, not a silent success.
    QProcess p;
    // Has to be set before the start. The file stands in for the shell's redirection, and the
    // program sees it as its standard output.
    p.setStandardOutputFile(QStringLiteral("/dev/full"));
    p.start(LOADDEF_PATH, {"export", path("in.def")});
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.readAllStandardError(),
             QByteArray("loaddef: <stdout>: System Error.  Code: 28. No space left on device\n"));
    QCOMPARE(p.exitCode(), 2);
}

void TestLoaddef::helpAndVersion() {
    const Result help = loaddef({"--help"});
    QCOMPARE(help.exitCode, 0);
    // The first line is compared whole; from the rest only the names of commands and options are
    // looked for, so the wording can change freely.
    QVERIFY(help.out.startsWith("Usage: loaddef [options] command file\n"));
    for (const char *command :
         {"show FILE", "export FILE", "import IN", "check FILE", "--codepage"})
        QVERIFY2(help.out.contains(command), command);

    const Result version = loaddef({"--version"});
    QCOMPARE(version.exitCode, 0);
    // LOADEDIT_VERSION must be a string literal, as the compiler joins it with the text around it.
    QCOMPARE(version.out, QByteArray("loaddef " LOADEDIT_VERSION "\n"));
}

// Each row sets only the variables listed, since localeEnvironment() removes the rest. LC_ALL
// outranks LC_MESSAGES, which outranks LANG, and LANGUAGE outranks them all unless the locale is
// C.
void TestLoaddef::followsLocale_data() {
    QTest::addColumn<QStringList>("locale");
    QTest::addColumn<bool>("polish");
    QTest::newRow("LANG Polish") << QStringList{"LANG=pl_PL.UTF-8"} << true;
    // The language alone is enough, without a country or a character set.
    QTest::newRow("LANG Polish, no country") << QStringList{"LANG=pl"} << true;
    QTest::newRow("LANG C") << QStringList{"LANG=C"} << false;
    QTest::newRow("LANG English") << QStringList{"LANG=en_US.UTF-8"} << false;
    // With none of the four set the locale is C, which means English.
    QTest::newRow("nothing set") << QStringList{} << false;
    QTest::newRow("LC_ALL Polish over LANG English")
        << QStringList{"LANG=en_US.UTF-8", "LC_ALL=pl_PL.UTF-8"} << true;
    QTest::newRow("LC_ALL C over LANG Polish")
        << QStringList{"LANG=pl_PL.UTF-8", "LC_ALL=C"} << false;
    QTest::newRow("LC_MESSAGES Polish over LANG English")
        << QStringList{"LANG=en_US.UTF-8", "LC_MESSAGES=pl_PL.UTF-8"} << true;
    // The weaker variable asks for Polish and must lose, so a program that took the first Polish
    // setting it met would fail here.
    QTest::newRow("LC_ALL English over LC_MESSAGES Polish")
        << QStringList{"LC_MESSAGES=pl_PL.UTF-8", "LC_ALL=en_GB.UTF-8"} << false;
    QTest::newRow("LANGUAGE Polish over LANG English")
        << QStringList{"LANG=en_US.UTF-8", "LANGUAGE=pl"} << true;
    // The one case in which LANGUAGE has no effect: under the C locale it is ignored.
    QTest::newRow("LANGUAGE Polish under C") << QStringList{"LANG=C", "LANGUAGE=pl"} << false;
}

// Help and messages follow the locale; what the commands output does not, to the byte.
void TestLoaddef::followsLocale() {
    QFETCH(QStringList, locale);
    QFETCH(bool, polish);
    const QString file = m_dir->filePath("in.def");
    // Three and five records make 8 * 68 = 544 bytes, the offset expected below. The three bytes
    // after them call for the Polish plural used with 2, 3 and 4, "bajty".
    writeBytes(file, spreadsheetFile() + awkwardFile() + "abc");

    // A command that does not exist gives a short message that is known in both languages, also in
    // its quotation marks.
    const Result wrong = loaddef({"frob", file}, {}, locale);
    QCOMPARE(wrong.exitCode, 2);
    QCOMPARE(QString::fromUtf8(wrong.err),
             polish ? u"loaddef: nieznane polecenie „frob” (zob. loaddef --help)\n"_s
                    : u"loaddef: unknown command \"frob\" (see loaddef --help)\n"_s);

    const Result help = loaddef({"--help"}, {}, locale);
    QCOMPARE(help.exitCode, 0);
    const QString helpText = QString::fromUtf8(help.out);
    // The line breaks around the heading make sure it is a line of its own and not a word within a
    // sentence.
    QVERIFY2(helpText.contains(polish ? u"\nPolecenia:\n"_s : u"\nCommands:\n"_s),
             qPrintable(helpText));
    // The placeholder after an option is translated as well, while the option's own name is not.
    QVERIFY2(helpText.contains(polish ? u"--encoding <NAZWA>"_s : u"--encoding <NAME>"_s),
             qPrintable(helpText));
    // The console window a double-click opens is 80 columns wide.
    for (const QString &line : helpText.split(u'\n'))
        QVERIFY2(line.size() <= 80, qPrintable(line));

    // check's findings are for reading, their counts in the language's forms.
    const Result check = loaddef({"check", file}, {}, locale);
    // The status does not depend on the language, so scripts can rely on it.
    QCOMPARE(check.exitCode, 1);
    QVERIFY2(QString::fromUtf8(check.out).contains(
                 polish ? u"3 bajty po ostatnim całym rekordzie (od pozycji 544); zapis "
                          "je pominie\n"_s
                        : u"3 bytes after the last whole record (offset 544); a save "
                          "drops them\n"_s),
             check.out.constData());

    // What these commands write is data that other programs read, so a translated heading or a
    // local number format would break them. show is held to the same rule, heading included.
    for (const QStringList &args :
         {QStringList{"export", file}, QStringList{"export", file, "--format", "json"},
          QStringList{"export", file, "--excel"}, QStringList{"show", file, "--plain"},
          QStringList{"show", file}}) {
        // Run with the default locale of loaddef(), which is C.UTF-8, as the measure for the other
        // run.
        const Result english = loaddef(args);
        const Result localised = loaddef(args, {}, locale);
        QCOMPARE(localised.exitCode, english.exitCode);
        // Two runs that both fail would agree on an empty output, so there must be something to
        // compare.
        QVERIFY(!english.out.isEmpty());
        // Standard error is left out of the comparison, because notes and warnings do follow the
        // locale.
        QVERIFY2(localised.out == english.out, qPrintable(args.join(u' ')));
    }
}

// Makes a main() with a QCoreApplication, which is enough for QProcess and needs no display. The
// .moc file is included below because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestLoaddef)
#include "tst_loaddef.moc"
