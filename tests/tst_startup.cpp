// How the editor starts: its command line, and a file handed to it at start or dropped on it.
#include "Application.h"
#include "CommandLine.h"
#include "EditorWindows.h"
#include "MissionModel.h"

#include "platform/FileIO.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "DropEvents.h"
#include "TestFiles.h"

#include <memory>

using qle::MissionRow;
using testfiles::record;
using testfiles::writeBytes;

// Makes the enum a metatype for the "action" column and its QFETCH; it must stand outside the
// unnamed namespace below.
Q_DECLARE_METATYPE(EditorArguments::Action)

namespace {

// Presses OK on the message box that the next command shows, keeping its text.
void answerNextMessage(QString *text) {
    // A message box blocks its caller in an event loop of its own, so the answer has to be queued
    // before the command runs; the timer then fires inside that loop. If no box appears, the timer
    // fires at some later turn of the event loop.
    QTimer::singleShot(0, qApp, [text] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // With no box open, return before touching `text`, since the caller's string may be gone
        // by then.
        if (!box)
            return;
        *text = box->text();
        // Closes the box, which lets the command waiting on it return to the test.
        box->accept();
    });
}

} // namespace

// QTest runs init and cleanup around every data row, so each case gets its own folder and its own
// windows, and nothing opened in one case carries over to the next.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void arguments_data();
    void arguments();
    void pictureFolders_data();
    void pictureFolders();
    void program_data();
    void program();
    void fileAtStart_data();
    void fileAtStart();
    void droppedFile_data();
    void droppedFile();

private:
    // Valid only between init and cleanup, while m_dir exists.
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EditorWindows> m_w;
};

void TestStartup::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    keepNoSettings();
    // The dialogs a test can answer, wherever the platform has its own.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    qle::ignoreFileSizeSignal();
}

void TestStartup::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_w = std::make_unique<EditorWindows>();
    m_w->frmMain.show();
    // Drops and message boxes need a window that is really on screen, so a case doesn't begin
    // until the main window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&m_w->frmMain));
}

void TestStartup::cleanup() {
    // The windows go before the folder, so no window outlives the files it has open.
    m_w.reset();
    m_dir.reset();
}

void TestStartup::arguments_data() {
    // The lists hold only what follows the program's name. `file` stays empty whenever the action
    // isn't Run.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<EditorArguments::Action>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("problem");
    // clang-format off
    QTest::newRow("nothing") << QStringList{} << EditorArguments::Run << "" << "";
    QTest::newRow("one file") << QStringList{"a/load.def"} << EditorArguments::Run << "a/load.def" << "";
    QTest::newRow("a lone dash is a name") << QStringList{"-"} << EditorArguments::Run << "-" << "";
    QTest::newRow("after --, a dash starts a name") << QStringList{"--", "-x.def"} << EditorArguments::Run << "-x.def" << "";
    QTest::newRow("--help") << QStringList{"--help"} << EditorArguments::Help << "" << "";
    // Help wins even when a file was named first, and the file is then dropped from the result.
    QTest::newRow("-h with a file") << QStringList{"load.def", "-h"} << EditorArguments::Help << "" << "";
    QTest::newRow("--version") << QStringList{"--version"} << EditorArguments::Version << "" << "";
    QTest::newRow("--help after -- is a name") << QStringList{"--", "--help"} << EditorArguments::Run << "--help" << "";
    QTest::newRow("two files") << QStringList{"a.def", "b.def"} << EditorArguments::Usage << "" << "one file at a time, not 2";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << EditorArguments::Usage << "" << "unknown option '--bogus'";
    // Place markers such as %1 in what the user typed must reach the message unchanged; filling a
    // message with chained arg() calls could replace them.
    QTest::newRow("percent kept") << QStringList{"-%1%2"} << EditorArguments::Usage << "" << "unknown option '-%1%2'";
    // An empty argument is an error, unlike no argument at all, which starts the editor without a
    // file.
    QTest::newRow("empty name") << QStringList{""} << EditorArguments::Usage << "" << "the file name is empty";
    // clang-format on
}

void TestStartup::arguments() {
    QFETCH(QStringList, arguments);
    QFETCH(EditorArguments::Action, action);
    QFETCH(QString, file);
    QFETCH(QString, problem);
    const EditorArguments parsed = parseEditorArguments(arguments);
    QCOMPARE(parsed.action, action);
    QCOMPARE(parsed.file, file);
    QCOMPARE(parsed.problem, problem);
}

void TestStartup::pictureFolders_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("problem");
    // Folders come back as absolute paths, so "." is expected as the current folder.
    const QString here = QDir::currentPath();
    const QString temp = QDir(QDir::tempPath()).absolutePath();
    // clang-format off
    QTest::newRow("one")          << QStringList{"--pictures", ".", "load.def"} << QStringList{here} << "";
    // Both spellings of the option may be mixed, and the folders keep the order in which they were
    // given.
    QTest::newRow("two, with =")  << QStringList{"--pictures=.", "--pictures", temp} << QStringList{here, temp} << "";
    QTest::newRow("no folder")    << QStringList{"load.def", "--pictures"} << QStringList{} << "--pictures needs a folder";
    // Relies on the working folder having no folder called "nowhere". A refused folder leaves the
    // list empty.
    QTest::newRow("not a folder") << QStringList{"--pictures", "nowhere", "load.def"} << QStringList{} << "--pictures: 'nowhere' is not a folder";
    // clang-format on
}

void TestStartup::pictureFolders() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, folders);
    QFETCH(QString, problem);
    const EditorArguments parsed = parseEditorArguments(arguments);
    QCOMPARE(parsed.pictureFolders, folders);
    QCOMPARE(parsed.problem, problem);
}

void TestStartup::program_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("display");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QString usage = QStringLiteral(
        "Usage: quorvix-load-editor [--help] [--version] [--pictures DIR]... [FILE]\n");
    // clang-format off
    QTest::newRow("--help") << QStringList{"--help"} << true << 0 << editorHelpText() << "";
    // Help and version must be answered before anything needs a display, since this run has none
    // to connect to.
    QTest::newRow("--help without a display") << QStringList{"--help"} << false << 0 << editorHelpText() << "";
    QTest::newRow("--version") << QStringList{"--version"} << false << 0 << "quorvix-load-editor " LOADEDIT_VERSION "\n" << "";
    // Misuse ends with status 2, leaves standard output empty, and puts the problem and then the
    // usage line on standard error.
    QTest::newRow("two files") << QStringList{"a.def", "b.def"} << true << 2 << ""
        << "quorvix-load-editor: one file at a time, not 2\n" + usage;
    QTest::newRow("unknown option") << QStringList{"--bogus"} << true << 2 << ""
        << "quorvix-load-editor: unknown option '--bogus'\n" + usage;
    // clang-format on
}

void TestStartup::program() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both variables are removed in every case, so the child can't reach the screen of whoever
    // runs the tests. The platform name is then either forced to offscreen or removed too, in case
    // the test run itself inherited one.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (display)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    else
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Qt warns on standard error without one.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir->path());
    // The environment takes effect only for a process started afterwards, so it is set before
    // start.
    editor.setProcessEnvironment(env);
    editor.start(QStringLiteral(EDITOR_PATH), arguments);
    // Also false when the program could not be started, not only when it runs longer than 30
    // seconds.
    QVERIFY(editor.waitForFinished(30000));
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(editor.readAllStandardError()), err);
    QCOMPARE(QString::fromUtf8(editor.readAllStandardOutput()), out);
    QCOMPARE(editor.exitCode(), status);
}

void TestStartup::fileAtStart_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("message");
    QTest::newRow("a load.def") << "load.def" << 2 << "";
    // The codes are the system's error numbers: 2 for a missing file and, below, 21 for a folder
    // opened as a file. Number and wording both depend on the platform.
    QTest::newRow("no such file") << "missing.def" << 0
                                  << "System Error.  Code: 2.\r\nNo such file or directory.";
    QTest::newRow("a folder") << "." << 0 << "System Error.  Code: 21.\r\nIs a directory.";
}

void TestStartup::fileAtStart() {
    QFETCH(QString, name);
    QFETCH(int, rows);
    QFETCH(QString, message);
    // Written in every case, so the failing names fail beside a good file. Two records give the
    // two rows expected when it opens.
    writeBytes(path("load.def"), record("m01", "m01.tga", 1) + record("m02", "m02.tga", 2));
    // A relative name, as typed in a terminal, is taken from the working folder.
    const QString before = QDir::currentPath();
    // The working folder belongs to the whole process. It is restored before the first comparison,
    // because a failed QCOMPARE returns at once and would leave later tests in a deleted folder.
    QDir::setCurrent(m_dir->path());
    QString shown;
    // Must come before the call below, which doesn't return while its message box is open.
    answerNextMessage(&shown);
    openFromCommandLine(m_w->frmMain, name);
    QDir::setCurrent(before);

    TfrmMain &f = m_w->frmMain;
    QCOMPARE(shown, message);
    QCOMPARE(f.missions->rowCount(), rows);
    const bool opened = message.isEmpty();
    // The name was given relative, yet the editor has to keep the full path, or a later change of
    // working folder would point it elsewhere.
    QCOMPARE(f.defFile, opened ? path(name) : QString());
    QCOMPARE(f.btnSave->isEnabled(), opened);
    QCOMPARE(f.sbText->text(), opened ? path(name) : QString());
    QVERIFY(f.English1->isChecked());
}

void TestStartup::droppedFile_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("onList");
    QTest::addColumn<bool>("opens");
    // A name ending in "/" is made a folder; any other local name a file of one record.
    // clang-format off
    QTest::newRow("one load.def") << QStringList{"load.def"} << false << true;
    QTest::newRow("one load.def, on the list") << QStringList{"load.def"} << true << true;
    QTest::newRow("extension in capitals") << QStringList{"LOAD.DEF"} << false << true;
    // Neither the case of the extension nor the part before it matters; only ".def" at the end
    // does.
    QTest::newRow("another name, mixed case") << QStringList{"Backup.Def"} << true << true;
    QTest::newRow("two files") << QStringList{"load.def", "other.def"} << false << false;
    QTest::newRow("a folder") << QStringList{"."} << true << false;
    // The slash is gone from the dropped URL, which ends in "old.def", so the name alone can't
    // give the folder away.
    QTest::newRow("a folder named like a load.def") << QStringList{"old.def/"} << false << false;
    QTest::newRow("a web address") << QStringList{"https://quorvix.example/load.def"} << false << false;
    QTest::newRow("a text file") << QStringList{"README.md"} << false << false;
    QTest::newRow("a text file, on the list") << QStringList{"README.md"} << true << false;
    QTest::newRow("no extension") << QStringList{"load"} << false << false;
    QTest::newRow("def inside the name") << QStringList{"load.def.txt"} << false << false;
    // clang-format on
}

void TestStartup::droppedFile() {
    QFETCH(QStringList, names);
    QFETCH(bool, onList);
    QFETCH(bool, opens);
    QList<QUrl> urls;
    for (const QString &name : names) {
        // A colon marks a web address here, so a local name in the table must not contain one.
        if (name.contains(u':')) {
            urls.append(QUrl(name));
            continue;
        }
        if (name.endsWith(u'/'))
            QVERIFY(QDir(m_dir->path()).mkpath(name));
        else if (name != u".")
            writeBytes(path(name), record("m01", "m01.tga", 1));
        // cleanPath turns "." into the temporary folder itself and strips the slash from
        // "old.def/".
        urls.append(QUrl::fromLocalFile(QDir::cleanPath(path(name))));
    }

    TfrmMain &f = m_w->frmMain;
    // The list's own drops (rows moved within it) must not swallow a file.
    QWidget *target = onList ? f.lvMain->viewport() : static_cast<QWidget *>(&f);
    const dropevents::Dropped dropped =
        dropevents::dropUrls(target, urls, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    // A drop that can't be opened is refused as soon as it enters, not only when it is released.
    QCOMPARE(dropped.entered, opens);
    QCOMPARE(dropped.accepted, opens);
    // The file is opened once the drop has been answered.
    QTRY_COMPARE(f.missions->rowCount(), opens ? 1 : 0);
    // For a refused drop the row count is already 0, so the check above passes at once. The short
    // wait gives a wrongly queued opening time to show before the count is compared again.
    QTest::qWait(20);
    QCOMPARE(f.missions->rowCount(), opens ? 1 : 0);
    QCOMPARE(f.defFile, opens ? path(names.constFirst()) : QString());
}

// Widgets need a full QApplication, so this test can't use the guiless main.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
