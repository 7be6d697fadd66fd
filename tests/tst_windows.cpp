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

// How loaddef.exe is started: by a double-click, from a console, or by a program reading it.
enum class Start { OwnWindow, FromConsole, Piped };

} // namespace

Q_DECLARE_METATYPE(Stage)
Q_DECLARE_METATYPE(Start)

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
    void loaddefErrorsReachConsole_data();
    void loaddefErrorsReachConsole();
    void loaddefHelpInOwnWindow_data();
    void loaddefHelpInOwnWindow();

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

namespace {

// A console for this test: a new one, or another process's joined. Either way the test's own
// standard handles come back and the console is left when it goes.
class Console {
public:
    explicit Console(DWORD process = 0) {
        for (int i = 0; i < 3; ++i)
            m_standard[i] = GetStdHandle(kStandard[i]);
        FreeConsole();
        if (!(process ? AttachConsole(process) : AllocConsole()))
            return;
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        m_screen =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
        m_input =
            CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        &inherited, OPEN_EXISTING, 0, nullptr);
    }
    Console(const Console &) = delete;
    Console &operator=(const Console &) = delete;
    ~Console() {
        for (const HANDLE handle : {m_screen, m_input})
            if (handle != INVALID_HANDLE_VALUE)
                CloseHandle(handle);
        FreeConsole();
        for (int i = 0; i < 3; ++i)
            SetStdHandle(kStandard[i], m_standard[i]);
    }

    HANDLE screen() const { return m_screen; }
    // A console that keeps a screen to read back and shows a window, as Windows' always do;
    // Wine's without a display has neither.
    bool isReal() const {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        return GetConsoleScreenBufferInfo(m_screen, &info) && GetConsoleWindow();
    }
    // What the console's window shows, not what scrolled out of it, its rows run together as a
    // long line wraps.
    QString text() const {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (!GetConsoleScreenBufferInfo(m_screen, &info))
            return QStringLiteral("<no screen>");
        const SMALL_RECT &shown = info.srWindow;
        std::wstring text(size_t(info.dwSize.X) * size_t(shown.Bottom - shown.Top + 1), L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(m_screen, text.data(), DWORD(text.size()), COORD{0, shown.Top},
                                    &read);
        return QString::fromWCharArray(text.data(), qsizetype(read));
    }
    bool pressKey() const {
        INPUT_RECORD events[2] = {};
        for (INPUT_RECORD &event : events) {
            event.EventType = KEY_EVENT;
            event.Event.KeyEvent.wRepeatCount = 1;
            event.Event.KeyEvent.wVirtualKeyCode = 'A';
            event.Event.KeyEvent.uChar.UnicodeChar = L'a';
        }
        events[0].Event.KeyEvent.bKeyDown = TRUE;
        DWORD written = 0;
        return WriteConsoleInputW(m_input, events, 2, &written) && written == 2;
    }

private:
    static constexpr DWORD kStandard[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    HANDLE m_standard[3] = {};
    HANDLE m_screen = INVALID_HANDLE_VALUE;
    HANDLE m_input = INVALID_HANDLE_VALUE;
};

QString loaddefPath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath("loaddef.exe");
}

} // namespace

void TestWindows::loaddefErrorsReachConsole_data() {
    QTest::addColumn<bool>("console");
    QTest::newRow("redirected") << false;
    QTest::newRow("console") << true;
}

// An error names a file as it is named, in a console as its output would (the console's code page
// cannot show UTF-8 bytes) and as UTF-8 where standard error is redirected.
void TestWindows::loaddefErrorsReachConsole() {
    QFETCH(bool, console);
    const QString name = QString::fromUtf8("brak-żółw.def");
    std::optional<Console> screen;
    if (console) {
        screen.emplace();
        if (!screen->isReal())
            QSKIP("Wine without a display keeps no console screen to read back");
    }
    QProcess p;
    if (console)
        p.setCreateProcessArgumentsModifier([&screen](QProcess::CreateProcessArguments *arguments) {
            arguments->startupInfo->hStdError = screen->screen();
        });
    p.start(loaddefPath(), {"show", path(name)});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);
    const QString shown = console ? screen->text() : QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(shown.contains(name), qPrintable(shown));
}

// Started by a double-click, loaddef shows its help until a key is pressed, all of it in the window
// it was given; started any other way it does what it was asked and ends.
void TestWindows::loaddefHelpInOwnWindow_data() {
    QTest::addColumn<Start>("start");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode"); // -1: shows its help and waits for a key

    // clang-format off
    QTest::newRow("double-click")         << Start::OwnWindow   << QStringList()            << -1;
    QTest::newRow("own window, argument") << Start::OwnWindow   << QStringList{"--version"} << 0;
    QTest::newRow("from a console")       << Start::FromConsole << QStringList()            << 2;
    QTest::newRow("output piped")         << Start::Piped       << QStringList()            << 2;
    // clang-format on
}

void TestWindows::loaddefHelpInOwnWindow() {
    QFETCH(Start, start);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    if (!Console().isReal())
        QSKIP("Wine without a display makes consoles without a window or a screen to read");
    std::optional<Console> shared;
    if (start == Start::FromConsole)
        shared.emplace();

    QProcess p;
    p.setCreateProcessArgumentsModifier([start](QProcess::CreateProcessArguments *a) {
        if (start != Start::FromConsole)
            a->flags = (a->flags & ~DWORD(CREATE_NO_WINDOW)) | CREATE_NEW_CONSOLE;
        if (start != Start::Piped)
            a->startupInfo->dwFlags &= ~DWORD(STARTF_USESTDHANDLES);
    });
    p.start(loaddefPath(), arguments);
    QVERIFY(p.waitForStarted());
    if (exitCode >= 0) {
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), exitCode);
        return;
    }
    const auto stop = qScopeGuard([&p] {
        p.kill();
        p.waitForFinished();
    });
    // Joining its console any sooner would count this test among the console's processes before
    // loaddef counts them.
    QVERIFY2(!p.waitForFinished(5000), "loaddef did not wait");
    QString shown;
    for (int attempt = 0; attempt < 200 && !shown.contains(u"Press any key"); ++attempt) {
        QVERIFY2(!p.waitForFinished(100), "loaddef did not wait");
        shown = Console(DWORD(p.processId())).text();
    }
    for (const char16_t *line :
         {u"Usage: loaddef", u"Reads, checks and converts load.def mission lists.",
          u"Press any key to close this window."})
        QVERIFY2(shown.contains(line), qPrintable(shown));
    QVERIFY(!p.waitForFinished(500));
    QVERIFY(Console(DWORD(p.processId())).pressKey());
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
}
QTEST_GUILESS_MAIN(TestWindows)
#include "tst_windows.moc"
