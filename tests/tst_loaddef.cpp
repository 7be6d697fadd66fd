// loaddef run as a user runs it: arguments, standard input and output, files, exit status.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "TestFiles.h"

using testfiles::readBytes;
using testfiles::record;
using testfiles::writeBytes;

namespace {

struct Result {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Result loaddef(const QStringList &args, const QByteArray &input = {}) {
    QProcess p;
    p.start(QStringLiteral(LOADDEF_PATH), args);
    p.write(input);
    p.closeWriteChannel();
    Result r;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Rows a spreadsheet or a shell makes awkward: separators, quotes, line breaks, control bytes,
// a text that fills its field with no terminator, the extremes of the text ID.
QByteArray awkwardFile() {
    return record("m01", "m01.tga", 1) + record("Zam\xEAk, \"stary\"", "a,b.tga", 4294967295u) +
           record(QByteArray(32, 'A'), "line\r\nbreak\x81", 0) +
           record("tab\there\x01", "back\\slash", 2147483648u) + record("", "", 7);
}

} // namespace

class TestLoaddef : public QObject {
    Q_OBJECT
private slots:
    void init();
    void exportFormats_data();
    void exportFormats();
    void roundTrip_data();
    void roundTrip();
    void importAccepts_data();
    void importAccepts();
    void importReadsFifo();
    void importRefuses_data();
    void importRefuses();
    void showAndCheck_data();
    void showAndCheck();
    void usageErrors_data();
    void usageErrors();
    void ioErrors();
    void helpAndVersion();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLoaddef::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestLoaddef::exportFormats_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("csv") << "csv"
                         << QByteArray(
                                "name,filename,textid\n"
                                "m01,m01.tga,1\n"
                                "\"Zamęk, \"\"stary\"\"\",\"a,b.tga\",4294967295\n"
                                "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA,\"line\r\nbreak\u0081\",0\n"
                                "tab\there\x01,back\\slash,2147483648\n"
                                ",,7\n");
    QTest::newRow("json")
        << "json"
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

void TestLoaddef::exportFormats() {
    QFETCH(QString, format);
    QFETCH(QByteArray, expected);

    writeBytes(path("load.def"), awkwardFile());
    const Result toStdout = loaddef({"export", path("load.def"), "--format", format});
    QCOMPARE(toStdout.err, QByteArray());
    QCOMPARE(toStdout.exitCode, 0);
    QCOMPARE(toStdout.out, expected);

    const Result toFile =
        loaddef({"export", path("load.def"), "--format", format, "-o", path("out")});
    QCOMPARE(toFile.exitCode, 0);
    QCOMPARE(toFile.out, QByteArray());
    QCOMPARE(readBytes(path("out")), expected);
}

void TestLoaddef::roundTrip_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("codepage");
    QTest::addColumn<QByteArray>("file");

    // Every byte 01-FF in a text field, eight records of 32.
    QByteArray everyByte;
    for (int b = 1; b < 256; b += 32) {
        QByteArray text;
        for (int c = b; c < std::min(b + 32, 256); ++c)
            text.append(char(c));
        everyByte += record(text, text.left(31), quint32(b) * 16777619u);
    }
    QByteArray greek; // windows-1253 leaves D2 and FF without a character
    for (int b = 1; b < 256; ++b)
        if (b != 0xD2 && b != 0xFF)
            greek += record(QByteArray(1, char(b)), "", quint32(b));

    for (const char *format : {"csv", "json"}) {
        QTest::addRow("%s, awkward rows", format) << format << "windows-1250" << awkwardFile();
        QTest::addRow("%s, every byte", format) << format << "windows-1250" << everyByte;
        QTest::addRow("%s, empty file", format) << format << "windows-1250" << QByteArray();
        QTest::addRow("%s, windows-1253", format) << format << "windows-1253" << greek;
        QTest::addRow("%s, EBCDIC", format) << format << "IBM037" << everyByte;
    }
}

// export | import gives back the same bytes, through a real pipe as a shell sets it up.
void TestLoaddef::roundTrip() {
    QFETCH(QString, format);
    QFETCH(QString, codepage);
    QFETCH(QByteArray, file);

    writeBytes(path("in.def"), file);
    QProcess exporter, importer;
    exporter.setStandardOutputProcess(&importer);
    exporter.start(LOADDEF_PATH,
                   {"export", path("in.def"), "--format", format, "--codepage", codepage});
    importer.start(LOADDEF_PATH, {"import", "-", "--format", format, "--codepage", codepage, "-o",
                                  path("out.def")});
    QVERIFY(exporter.waitForFinished());
    QVERIFY(importer.waitForFinished());
    QCOMPARE(exporter.readAllStandardError(), QByteArray());
    QCOMPARE(importer.readAllStandardError(), QByteArray());
    QCOMPARE(exporter.exitCode(), 0);
    QCOMPARE(importer.exitCode(), 0);
    QCOMPARE(readBytes(path("out.def")).toHex(), file.toHex());
}

void TestLoaddef::importAccepts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("records");

    const QByteArray one = record("a", "b.tga", 1);
    QTest::newRow("CRLF, no final line end")
        << "in.csv" << QByteArray("name,filename,textid\r\na,b.tga,1") << one;
    QTest::newRow("byte order mark, blank lines")
        << "in.CSV" << QByteArray("\xEF\xBB\xBFname,filename,textid\n\na,b.tga,1\n\n") << one;
    QTest::newRow("quoted header and fields")
        << "in.csv" << QByteArray("\"name\",\"filename\",\"textid\"\n\"a\",\"b.tga\",\"1\"\n")
        << one;
    QTest::newRow("text ID by the editor's rules")
        << "in.csv" << QByteArray("name,filename,textid\na,b.tga,$1\na,b.tga,-1\n")
        << one + record("a", "b.tga", 0xFFFFFFFF);
    QTest::newRow("32 letters of two UTF-8 bytes each")
        << "in.csv"
        << "name,filename,textid\n" + QString(32, u'ą').toUtf8() + ",b.tga,1\n"
        << record(QByteArray(32, '\xB9'), "b.tga", 1);
    QTest::newRow("header only") << "in.csv" << QByteArray("name,filename,textid\n")
                                 << QByteArray();
    QTest::newRow("JSON, any order, string text ID, escapes")
        << "in.json"
        << QByteArray("[ {\"textid\": \"0x1\", \"filename\": \"b.tga\", \"name\": \"\\u0061\"},\n"
                      "{\"name\":\"\\u0105\\/\",\"filename\":\"b.tga\",\"textid\":-0} ]")
        << one + record("\xB9/", "b.tga", 0);
    QTest::newRow("JSON, empty array") << "in.json" << QByteArray(" [ ]\n") << QByteArray();
}

void TestLoaddef::importAccepts() {
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, records);

    writeBytes(path(name), text);
    const Result r = loaddef({"import", path(name), "-o", path("out.def")});
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(readBytes(path("out.def")).toHex(), records.toHex());
}

// As `loaddef import <(command) ...` gives it: a FIFO, whose size is unknown until it ends.
void TestLoaddef::importReadsFifo() {
    const QString fifo = path("fifo");
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QProcess p;
    p.start(LOADDEF_PATH, {"import", fifo, "--format", "csv", "-o", path("out.def")});
    QFile writer(fifo);
    QVERIFY(writer.open(QIODevice::WriteOnly));
    writer.write("name,filename,textid\na,b.tga,1\n");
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
    const QString long33(33, u'x');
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
    QTest::newRow("csv, 33 Polish letters") << "csv" << header + "a," + QString(33, u'ą').toUtf8() + ",1\n"
        << "<stdin>:2: filename: \"" + QString(33, u'ą') + "\" does not fit in 32 bytes";
    QTest::newRow("csv, not in code page") << "csv" << header + "a,\xE6\x97\xA5.tga,1\n"
        << QString::fromUtf8("<stdin>:2: filename: the character \"日\" cannot be stored in the windows-1250 code page");
    QTest::newRow("csv, emoji")            << "csv" << header + "\xF0\x9F\x98\x80,b,1\n"
        << QString::fromUtf8("<stdin>:2: name: the character \"😀\" cannot be stored in the windows-1250 code page");
    QTest::newRow("csv, bad text ID")      << "csv" << header + "a,b,12x\n"
        << "<stdin>:2: textid: ''12x'' is not a valid integer value";
    QTest::newRow("csv, empty text ID")    << "csv" << header + "a,b,\n"
        << "<stdin>:2: textid: '''' is not a valid integer value";
    QTest::newRow("csv, text ID too big")  << "csv" << header + "a,b,4294967296\n"
        << "<stdin>:2: textid: ''4294967296'' is not a valid integer value";
    QTest::newRow("csv, stray quote")      << "csv" << header + "a\"b,c,1\n"
        << "<stdin>:2: a quote inside a field that does not start with one";
    QTest::newRow("csv, unclosed quote")   << "csv" << header + "a,\"b,1\n"
        << "<stdin>:2: a quoted field has no closing quote";
    QTest::newRow("csv, not UTF-8")        << "csv" << header + "a,b,1\n\xE9t\xE9,b,1\n"
        << "<stdin>:3: not valid UTF-8";
    QTest::newRow("json, not an array")    << "json" << QByteArray("{}")
        << "<stdin>:1: the text must be a JSON array";
    QTest::newRow("json, not an object")   << "json" << QByteArray("[\n 1]")
        << "<stdin>:2: element 1: expected an object";
    QTest::newRow("json, field missing")   << "json" << QByteArray("[{\"name\": \"a\", \"textid\": 1}]")
        << "<stdin>:1: element 1: \"filename\" is missing";
    QTest::newRow("json, unknown field")   << "json" << QByteArray("[{\"name\": \"a\", \"file\": \"b\"}]")
        << "<stdin>:1: element 1: unknown field \"file\"";
    QTest::newRow("json, field twice")     << "json" << QByteArray("[{\"name\": \"a\", \"name\": \"b\"}]")
        << "<stdin>:1: element 1: \"name\" appears twice";
    QTest::newRow("json, number as name")  << "json" << QByteArray("[{\"name\": 5}]")
        << "<stdin>:1: element 1, name: expected a string";
    QTest::newRow("json, null text ID")    << "json" << QByteArray("[{\"textid\": null}]")
        << "<stdin>:1: element 1, textid: expected a number";
    QTest::newRow("json, fraction")        << "json" << QByteArray("[{\"name\": \"a\", \"filename\": \"b\", \"textid\": 1.5}]")
        << "<stdin>:1: element 1, textid: ''1.5'' is not a valid integer value";
    QTest::newRow("json, zero character")  << "json" << QByteArray("[\n\n{\"name\": \"a\\u0000b\", \"filename\": \"b\", \"textid\": 1}]")
        << "<stdin>:3: element 1, name: a zero character cannot be stored in the windows-1250 code page";
    QTest::newRow("json, second element")  << "json" << QByteArray("[{\"name\": \"a\", \"filename\": \"b\", \"textid\": 1},\n{\"name\": \"" + long33.toUtf8() + "\", \"filename\": \"b\", \"textid\": 1}]")
        << "<stdin>:2: element 2, name: \"" + long33 + "\" does not fit in 32 bytes";
    QTest::newRow("json, raw line break")  << "json" << QByteArray("[{\"name\": \"a\nb\"}]")
        << "<stdin>:1: a control character in a string must be escaped";
    QTest::newRow("json, bad escape")      << "json" << QByteArray("[{\"name\": \"\\u12G4\"}]")
        << "<stdin>:1: a \\u escape needs four hex digits";
    QTest::newRow("json, cut short")       << "json" << QByteArray("[{\"name\": \"a\", \"filename\": \"b\", \"textid\": 1}")
        << "<stdin>:1: expected \",\" or \"]\" after an element, but the text ends";
    QTest::newRow("json, trailing comma")  << "json" << QByteArray("[{\"name\": \"a\", \"filename\": \"b\", \"textid\": 1},]")
        << "<stdin>:1: element 2: expected an object";
    QTest::newRow("json, text after")      << "json" << QByteArray("[] []")
        << "<stdin>:1: text after the end of the array";
    QTest::newRow("json, leading zero")    << "json" << QByteArray("[{\"textid\": 01}]")
        << "<stdin>:1: a number starts with 0";
    // clang-format on
}

// A refused input writes nothing: an existing output keeps its bytes.
void TestLoaddef::importRefuses() {
    QFETCH(QString, format);
    QFETCH(QByteArray, text);
    QFETCH(QString, message);

    const QByteArray before = record("keep", "me", 9);
    writeBytes(path("out.def"), before);
    const Result r = loaddef({"import", "-", "--format", format, "-o", path("out.def")}, text);
    QCOMPARE(QByteArray(r.err), "loaddef: " + message + "\n");
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(readBytes(path("out.def")), before);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.def"});
}

void TestLoaddef::showAndCheck_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");

    QByteArray junk = record("ab", "c.tga", 1);
    junk.replace(5, 2, "zz");
    QByteArray greekGap = record("\xE1\xD2", "", 5);

    QTest::newRow("show")
        << QStringList{"show"} << awkwardFile() << 0
        << QByteArray("#  Name                              File name                 Text ID\n"
                      "1  m01                               m01.tga                         1\n"
                      "2  Zamęk, \"stary\"                    a,b.tga                4294967295\n"
                      "3  AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA  line\\x0d\\x0abreak\\x81           0\n"
                      "4  tab\\x09here\\x01                   back\\slash             2147483648\n"
                      "5                                                                    7\n");
    QTest::newRow("show, empty file")
        << QStringList{"show"} << QByteArray() << 0 << QByteArray("#  Name  File name  Text ID\n");
    QTest::newRow("check, clean") << QStringList{"check"} << awkwardFile() << 0 << QByteArray();
    QTest::newRow("check, bytes after a terminator and a part record")
        << QStringList{"check"} << record("ok", "", 1) + junk + "tail" << 1
        << QByteArray("F: record 2, name: 2 non-zero bytes after the text's terminating zero; a "
                      "save clears them\n"
                      "F: 4 bytes after the last whole record (offset 136); a save drops them\n");
    QTest::newRow("check, byte without a character")
        << QStringList{"check", "--codepage", "windows-1253"} << greekGap << 1
        << QByteArray("F: record 1, name: byte 0xd2 has no character in the windows-1253 code "
                      "page\n");
    QTest::newRow("show, byte without a character")
        << QStringList{"show", "--codepage", "windows-1253"} << greekGap << 0
        << QByteArray("#  Name   File name  Text ID\n"
                      "1  α\\xd2                   5\n");
}

void TestLoaddef::showAndCheck() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, file);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);

    writeBytes(path("F"), file);
    QDir::setCurrent(m_dir->path());
    args.insert(1, "F");
    const Result r = loaddef(args);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.out, out);
    QCOMPARE(r.exitCode, exitCode);
}

void TestLoaddef::usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    // clang-format off
    QTest::newRow("no command")        << QStringList{}                                   << "no command given";
    QTest::newRow("unknown command")   << QStringList{"list", "F"}                        << "unknown command \"list\"";
    QTest::newRow("no file")           << QStringList{"show"}                             << "show needs a file";
    QTest::newRow("two files")         << QStringList{"check", "F", "G"}                  << "check takes one file, not 2";
    QTest::newRow("unknown option")    << QStringList{"show", "F", "--colour"}            << "Unknown option 'colour'.";
    QTest::newRow("unknown format")    << QStringList{"export", "F", "--format", "xml"}   << "unknown format \"xml\": use csv or json";
    QTest::newRow("format for show")   << QStringList{"show", "F", "--format", "csv"}     << "--format does not apply to show";
    QTest::newRow("output for check")  << QStringList{"check", "F", "-o", "G"}            << "-o does not apply to check";
    QTest::newRow("import, no output") << QStringList{"import", "F.csv"}                  << "import needs -o FILE";
    QTest::newRow("import, no format") << QStringList{"import", "-", "-o", "G"}           << "give --format csv or json: the format of standard input is not known from its name";
    QTest::newRow("stdin for show")    << QStringList{"show", "-"}                        << "show reads a file, not standard input";
    QTest::newRow("multi-byte page")   << QStringList{"show", "F", "--codepage", "UTF-8"} << "\"UTF-8\" is not a code page of one byte per character that Qt can convert";
    QTest::newRow("unknown page")      << QStringList{"show", "F", "--codepage", "cp9999"} << "\"cp9999\" is not a code page of one byte per character that Qt can convert";
    // clang-format on
}

void TestLoaddef::usageErrors() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);

    writeBytes(path("F"), record("a", "b", 1));
    QDir::setCurrent(m_dir->path());
    const Result r = loaddef(args);
    QCOMPARE(QString::fromUtf8(r.err), "loaddef: " + message + " (see loaddef --help)\n");
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.exitCode, 2);
}

void TestLoaddef::ioErrors() {
    writeBytes(path("in.def"), record("a", "b", 1));
    writeBytes(path("in.csv"), "name,filename,textid\na,b,1\n");
    writeBytes(path("greek.def"), record("ok", "", 1) + record("", "\xE1\xD2", 2));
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
    for (const auto &c : cases) {
        const Result r = loaddef(c.args);
        QCOMPARE(QString::fromUtf8(r.err), "loaddef: " + c.message + "\n");
        QCOMPARE(r.exitCode, 2);
    }
    QVERIFY(!QFile::exists(path("greek.csv")));

    // A full disk behind standard output is an error, not a silent success.
    QProcess p;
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
    QVERIFY(help.out.startsWith("Usage: loaddef [options] command file\n"));
    for (const char *command :
         {"show FILE", "export FILE", "import IN", "check FILE", "--codepage"})
        QVERIFY2(help.out.contains(command), command);

    const Result version = loaddef({"--version"});
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, QByteArray("loaddef " LOADEDIT_VERSION "\n"));
}

QTEST_GUILESS_MAIN(TestLoaddef)
#include "tst_loaddef.moc"
