// The file layer's promises on Windows, staged with what Windows has: attributes, share modes,
// paths past MAX_PATH and names outside the ANSI code page.
#include "format/CodePage.h"
#include "missionlist/MissionList.h"
#include "platform/SysUtils.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "TestFiles.h"

#include <windows.h>

#include <optional>

using namespace qle;

using testfiles::readBytes;
using testfiles::record;
using testfiles::writeBytes;

namespace {

const MissionList kOneRow{MissionRow(u"new", u"new.tga", u"1")};

std::wstring wide(const QString &path) {
    return (QStringLiteral("\\\\?\\") + QDir::toNativeSeparators(path)).toStdWString();
}

DWORD attributes(const QString &path) {
    return GetFileAttributesW(wide(path).c_str());
}

// Holds a file open as another program would, with the given sharing.
class HeldOpen {
public:
    HeldOpen(const QString &path, DWORD access, DWORD share)
        : m_handle(CreateFileW(wide(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    HeldOpen(const HeldOpen &) = delete;
    HeldOpen &operator=(const HeldOpen &) = delete;
    ~HeldOpen() {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

enum class Stage { Nothing, ReadOnly, HeldWithoutSharing, HeldForWriting };

} // namespace

Q_DECLARE_METATYPE(Stage)

class TestWindows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void saveRefused_data();
    void saveRefused();
    void openRefused_data();
    void openRefused();
    void saveAndOpenIn_data();
    void saveAndOpenIn();
    void saveKeepsAttributes();
    void saveWritesThrough_data();
    void saveWritesThrough();
    void saveInPlaceWhereFolderRefuses();
    void codePageByNumberOrName_data();
    void codePageByNumberOrName();
    void loaddefRoundTrip();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void expectNoStrayFiles(const QString &folder, const QStringList &expected);
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWindows::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestWindows::expectNoStrayFiles(const QString &folder, const QStringList &expected) {
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                    QDir::NoDotAndDotDot),
             expected);
}

void TestWindows::saveRefused_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<int>("code");

    // clang-format off
    QTest::newRow("read-only attribute")        << "load.def"         << Stage::ReadOnly           << int(ERROR_ACCESS_DENIED);
    QTest::newRow("held open without sharing")  << "load.def"         << Stage::HeldWithoutSharing << int(ERROR_SHARING_VIOLATION);
    QTest::newRow("missing folder")             << "nowhere/load.def" << Stage::Nothing            << int(ERROR_PATH_NOT_FOUND);
    QTest::newRow("target is a folder")         << "folder"           << Stage::Nothing            << int(ERROR_ACCESS_DENIED);
    QTest::newRow("parent is a file")           << "file/load.def"    << Stage::Nothing            << int(ERROR_PATH_NOT_FOUND);
    // clang-format on
}

// A refused save names the reason in the system's words and leaves the file and its folder as
// they were: no temporary file stays behind.
void TestWindows::saveRefused() {
    QFETCH(QString, target);
    QFETCH(Stage, stage);
    QFETCH(int, code);
    QVERIFY(QDir(m_dir->path()).mkdir("folder"));
    writeBytes(path("file"), "keep");
    const QByteArray old = record("old", "old.tga", 9);
    writeBytes(path("load.def"), old);
    if (stage == Stage::ReadOnly)
        QVERIFY(SetFileAttributesW(wide(path("load.def")).c_str(), FILE_ATTRIBUTE_READONLY));
    std::optional<HeldOpen> held;
    if (stage == Stage::HeldWithoutSharing) {
        held.emplace(path("load.def"), GENERIC_READ | GENERIC_WRITE, 0);
        QVERIFY(held->isOpen());
    }
    try {
        writeMissionFile(path(target), kOneRow);
        QFAIL("the save went through");
    } catch (const EOSError &e) {
        QCOMPARE(e.errorCode(), code);
        if (!e.message().endsWith(QStringLiteral(" is a folder.")))
            QCOMPARE(e.message(), osErrorMessage(code));
    }
    SetFileAttributesW(wide(path("load.def")).c_str(), FILE_ATTRIBUTE_NORMAL);
    QCOMPARE(readBytes(path("file")), QByteArray("keep"));
    expectNoStrayFiles(m_dir->path(), {"file", "folder", "load.def"});
}

void TestWindows::openRefused_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<int>("code");

    // clang-format off
    QTest::newRow("held open for writing") << "load.def"    << Stage::HeldForWriting << int(ERROR_SHARING_VIOLATION);
    QTest::newRow("missing")               << "missing.def" << Stage::Nothing        << int(ERROR_FILE_NOT_FOUND);
    QTest::newRow("folder")                << "folder"      << Stage::Nothing        << int(ERROR_ACCESS_DENIED);
    QTest::newRow("device")                << "NUL"         << Stage::Nothing        << int(ERROR_INVALID_PARAMETER);
    QTest::newRow("over the size cap")     << "huge.def"    << Stage::Nothing        << int(ERROR_FILE_TOO_LARGE);
    // clang-format on
}

void TestWindows::openRefused() {
    QFETCH(QString, target);
    QFETCH(Stage, stage);
    QFETCH(int, code);
    QVERIFY(QDir(m_dir->path()).mkdir("folder"));
    writeBytes(path("load.def"), record("old", "old.tga", 9));
    writeBytes(path("huge.def"), "");
    QVERIFY(QFile::resize(path("huge.def"), kMaxFileSize + 1));
    std::optional<HeldOpen> held;
    if (stage == Stage::HeldForWriting) {
        held.emplace(path("load.def"), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        QVERIFY(held->isOpen());
    }
    const QString file = target == u"NUL" ? target : path(target);
    try {
        readMissionFile(file);
        QFAIL("the file opened");
    } catch (const EOSError &e) {
        QCOMPARE(e.errorCode(), code);
    }
}

void TestWindows::saveAndOpenIn_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("minimumLength");

    QTest::newRow("Polish folder name")
        << QString::fromUtf8("Zażółć gęślą jaźń/Łódź") << QString::fromUtf8("misje ąę.def") << 0;
    QString deep;
    for (int i = 0; i < 6; ++i)
        deep += QString(50, QChar(u'a' + i)) + u'/';
    QTest::newRow("path over 260 characters") << deep << QStringLiteral("load.def") << MAX_PATH;
}

// Every byte of a record comes back from a save and an open wherever the file lies.
void TestWindows::saveAndOpenIn() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(int, minimumLength);
    QVERIFY(QDir(m_dir->path()).mkpath(folder));
    const QString file = QDir(path(folder)).filePath(name);
    QVERIFY(file.size() > minimumLength);

    const QByteArray bytes = testfiles::everyByteRecords();
    writeBytes(file, bytes);
    const MissionList rows = readMissionFile(file);
    writeMissionFile(file, {});
    QCOMPARE(readBytes(file), QByteArray());
    writeMissionFile(file, rows);
    QCOMPARE(readBytes(file).toHex(), bytes.toHex());
    expectNoStrayFiles(path(folder), {name});
}

// ReplaceFileW keeps what Explorer shows of the file: hidden stays hidden.
void TestWindows::saveKeepsAttributes() {
    writeBytes(path("load.def"), record("old", "old", 1));
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    QVERIFY(SetFileAttributesW(wide(path("load.def")).c_str(), kept));
    if ((attributes(path("load.def")) & kept) != kept)
        QSKIP("this file system does not keep the hidden attribute");
    writeMissionFile(path("load.def"), kOneRow);
    QCOMPARE(readBytes(path("load.def")), record("new", "new.tga", 1));
    QCOMPARE(attributes(path("load.def")) & kept, kept);
    expectNoStrayFiles(m_dir->path(), {"load.def"});
}

void TestWindows::saveWritesThrough_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("NUL") << QStringLiteral("NUL");
    QTest::newRow("NUL in a folder") << QStringLiteral("folder/nul");
    QTest::newRow("named pipe")
        << QStringLiteral("\\\\.\\pipe\\qle-save-%1").arg(GetCurrentProcessId());
}

// A target that is no file on disk (NUL, a pipe) takes the bytes as they are: there is nothing to
// replace and no folder for a temporary file.
void TestWindows::saveWritesThrough() {
    QFETCH(QString, target);
    QVERIFY(QDir(m_dir->path()).mkdir("folder"));
    const bool pipe = target.startsWith(QStringLiteral("\\\\.\\pipe\\"));
    HANDLE server = INVALID_HANDLE_VALUE;
    if (pipe) {
        server = CreateNamedPipeW(target.toStdWString().c_str(), PIPE_ACCESS_INBOUND,
                                  PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 1 << 16, 0, nullptr);
        QVERIFY(server != INVALID_HANDLE_VALUE);
    }
    const auto closeServer = qScopeGuard([server] {
        if (server != INVALID_HANDLE_VALUE)
            CloseHandle(server);
    });
    const QString file = pipe ? target : path(target);
    try {
        writeMissionFile(file, kOneRow);
    } catch (const EOSError &e) {
        QFAIL(qPrintable(e.message()));
    }
    if (pipe) {
        QByteArray got(100, '\0');
        DWORD n = 0;
        QVERIFY(ReadFile(server, got.data(), DWORD(got.size()), &n, nullptr));
        got.resize(n);
        QCOMPARE(got.toHex(), record("new", "new.tga", 1).toHex());
    }
    expectNoStrayFiles(m_dir->path(), {"folder"});
    expectNoStrayFiles(path("folder"), {});
}

// A folder that refuses new files, with a load.def in it that may be written: the file is
// rewritten in place. Windows denies this with an access list; Wine, run as root here, only with
// the folder made immutable from outside, which CTest's fixture does and names in
// LOADEDIT_LOCKED_FOLDER.
void TestWindows::saveInPlaceWhereFolderRefuses() {
    const QString folder = qEnvironmentVariable("LOADEDIT_LOCKED_FOLDER");
    if (folder.isEmpty())
        QSKIP("needs a folder that refuses new files (LOADEDIT_LOCKED_FOLDER, set by CTest)");
    const QString file = QDir(folder).filePath("load.def");
    writeBytes(file, record("old", "old.tga", 9));
    QVERIFY(!QFile(QDir(folder).filePath("probe")).open(QIODevice::WriteOnly));
    try {
        writeMissionFile(file, kOneRow);
    } catch (const EOSError &e) {
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(readBytes(file).toHex(), record("new", "new.tga", 1).toHex());
    expectNoStrayFiles(folder, {"load.def"});
}

void TestWindows::codePageByNumberOrName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("character");

    // clang-format off
    QTest::newRow("number")           << "1252"       << 0x80 << QString::fromUtf8("€");
    QTest::newRow("OEM by number")    << "852"        << 0xA5 << QString::fromUtf8("ą");
    QTest::newRow("ISO name")         << "iso-8859-2" << 0xB1 << QString::fromUtf8("ą");
    QTest::newRow("KOI8-U by number") << "21866"      << 0xA6 << QString::fromUtf8("і");
    QTest::newRow("cp name")          << "CP1251"     << 0xE0 << QString::fromUtf8("а");
    // clang-format on
}

// Windows names its code pages by number; loaddef --codepage takes the numbers and the names Qt
// gives the same pages.
void TestWindows::codePageByNumberOrName() {
    QFETCH(QString, name);
    QFETCH(int, code);
    QFETCH(QString, character);
    const CodePage page = CodePage::load(name);
    QCOMPARE(page.decode(QByteArray(1, char(code))), character);
    QCOMPARE(page.byteFor(character[0].unicode()), code);
}

// loaddef.exe converts a file to CSV and back to the same bytes, texts in Windows-1250.
void TestWindows::loaddefRoundTrip() {
    const QString loaddef = QDir(QCoreApplication::applicationDirPath()).filePath("loaddef.exe");
    const QByteArray bytes = testfiles::everyByteRecords();
    const QString folder = QString::fromUtf8("ścieżka");
    QVERIFY(QDir(m_dir->path()).mkdir(folder));
    const QString in = path(folder + "/load.def");
    writeBytes(in, bytes);
    for (const QStringList &arguments :
         {QStringList{"export", in, "-o", path(folder + "/load.csv")},
          QStringList{"import", path(folder + "/load.csv"), "-o", path(folder + "/back.def")}}) {
        QProcess p;
        p.start(loaddef, arguments);
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    }
    QCOMPARE(readBytes(path(folder + "/back.def")).toHex(), bytes.toHex());
}

QTEST_GUILESS_MAIN(TestWindows)
#include "tst_windows.moc"
