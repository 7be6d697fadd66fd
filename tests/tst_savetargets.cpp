// Where a save really goes and what it leaves behind, for loaddef's -o and the editor's save
// alike: descriptors and devices, symbolic links, long names, folders that refuse a new file, and
// signals that end the process half way.
#include "missionlist/MissionList.h"
#include "platform/FileIO.h"
#include "platform/SysUtils.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "TestFiles.h"

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <tuple>
#include <unistd.h>

using namespace qle;

using testfiles::readBytes;
using testfiles::record;
using testfiles::writeBytes;

namespace {

// The bytes a successful save is compared with. The CSV rows below and the row built in childMain
// describe this same record, so the three have to change together.
const QByteArray kNewRecord = record("new", "new.tga", 1);

// A count of 0 gives the header alone, which is how a test asks for an empty list.
QByteArray csvOfNewRows(int count) {
    QByteArray text = "name,filename,textid\n";
    for (int i = 0; i < count; ++i)
        text += "new,new.tga,1\n";
    return text;
}

// The two programs that save: loaddef importing CSV, and the editor's save run by this test
// program in a child mode. Both write `count` copies of kNewRecord.
enum class Saver { Loaddef, Editor };

// The program comes first and its arguments after it. Loaddef ignores `count` and takes its rows
// from the CSV, while the editor ignores `csv`, so a caller that wants several rows must write a
// CSV of the same length.
QStringList saveCommand(Saver saver, const QString &csv, const QString &target, int count = 1) {
    if (saver == Saver::Loaddef)
        return {QStringLiteral(LOADDEF_PATH), QStringLiteral("import"), csv, QStringLiteral("-o"),
                target};
    // This program starts itself again. "--child" has to be the first argument, where main looks
    // for it; the three after it reach childMain.
    return {QCoreApplication::applicationFilePath(), QStringLiteral("--child"),
            QStringLiteral("save"), target, QString::number(count)};
}

// The defaults stand for a run that timed out or was ended by a signal, and -1 is not an exit code
// a test expects.
struct Outcome {
    int exitCode = -1;
    QString err;
};

// The command as root would run it without the capabilities that let it ignore permissions
// (tests run as root here); empty when that cannot be done.
QStringList withoutOverride(const QStringList &command) {
    // An ordinary user is already bound by file permissions, so the command can run as it is.
    if (geteuid() != 0)
        return command;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        return {};
    // A program started by root regains its capabilities from the bounding set, so what is dropped
    // here stays dropped in the saver. It remains user 0 but has to obey file modes, and without
    // fowner also the rule of sticky folders. The "--" ends setpriv's own options.
    return QStringList{setpriv,
                       QStringLiteral("--bounding-set=-dac_override,-dac_read_search,-fowner"),
                       QStringLiteral("--")} +
           command;
}

// Runs a command without root's override, with an optional limit on the size of the files it
// writes.
Outcome runWithoutOverride(QStringList command, qint64 fileSizeLimit = 0) {
    command = withoutOverride(command);
    // The callers compare `err` with this marker and skip the row instead of failing it.
    if (command.isEmpty())
        return {-1, QStringLiteral("<no setpriv>")};
    QProcess p;
    // The modifier runs in the child between fork and exec, so the limit binds the saver and not
    // this test program.
    p.setChildProcessModifier([fileSizeLimit] {
        if (fileSizeLimit > 0) {
            // The hard limit is set along with the soft one, so the saver cannot raise it. A write
            // past the limit sends SIGXFSZ, which ends a process by default; a process that
            // ignores it sees the write fail with EFBIG.
            const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
    });
    // start takes the list by reference, so the program's name is already gone from it when the
    // call begins, whichever argument is evaluated first.
    p.start(command.takeFirst(), command);
    if (!p.waitForFinished() || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// What the saver reports for an error whose message is `message`: loaddef names the path in
// front of a message that does not, on one line.
QString reported(Saver saver, const QString &path, const QString &message) {
    // The child mode prints the message as it stands, with no prefix and no line end.
    if (saver == Saver::Editor)
        return message;
    // For path "a.def" and message "x\r\ny" the result is "loaddef: a.def: x y" and a line feed; a
    // message that already holds the path does not get it twice.
    QString line = message.contains(path) ? message : path + QStringLiteral(": ") + message;
    return QStringLiteral("loaddef: ") + line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")) +
           u'\n';
}

const char *saverName(Saver saver) {
    return saver == Saver::Loaddef ? "loaddef" : "editor";
}

} // namespace

// The tests share one shape: prepare a folder, run a saver as a process of its own, then compare
// what it printed and left on disk. A row runs for both savers, so the folder is rebuilt inside
// the loop to keep the second from seeing the first one's result.
class TestSaveTargets : public QObject {
    Q_OBJECT
private slots:
    void init();
    void writesThrough_data();
    void writesThrough();
    void followsLinks_data();
    void followsLinks();
    void longNames_data();
    void longNames();
    void refusingFolder_data();
    void refusingFolder();
    void keepsExtendedAttributes_data();
    void keepsExtendedAttributes();
    void signalDuringSave_data();
    void signalDuringSave();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Held by pointer so that init can swap in a new folder; the old one is deleted with its
    // contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before every row, so rows share no files.
void TestSaveTargets::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // One row is the default; tests that need another number of rows write this file again.
    writeBytes(path("in.csv"), csvOfNewRows(1));
}

// A shell script per row, in which `save OUT` saves one record to OUT; `file` is read afterwards.
void TestSaveTargets::writesThrough_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("expected");

    // The old line must still be there, so the saver has to write through the descriptor the shell
    // opened, without replacing or emptying the file behind it.
    const QByteArray appended = "old\n" + kNewRecord;
    // clang-format off
    QTest::newRow("/dev/stdout appending to a log")
        << "printf 'old\\n' > log; save /dev/stdout >> log" << "log" << appended;
    QTest::newRow("/dev/stderr appending to a log")
        << "printf 'old\\n' > log; save /dev/stderr 2>> log" << "log" << appended;
    QTest::newRow("/dev/fd/3 appending to a log")
        << "printf 'old\\n' > log; save /dev/fd/3 3>> log" << "log" << appended;
    QTest::newRow("/proc/self/fd/3 appending to a log")
        << "printf 'old\\n' > log; save /proc/self/fd/3 3>> log" << "log" << appended;
    // The closing test gives the script its exit code, so the row fails if the save put a regular
    // file in place of the link.
    QTest::newRow("a link to /dev/stdout")
        << "ln -s /dev/stdout out; printf 'old\\n' > log; save out >> log; test -L out"
        << "log" << appended;
    // The exit code here is that of cat, so a failed save shows in the contents of the log and on
    // stderr.
    QTest::newRow("/dev/stdout into a pipe")
        << "save /dev/stdout | cat > log" << "log" << kNewRecord;
    // Opening a FIFO for writing waits for a reader, so cat is started first in the background.
    // "wait" lets it finish the log before the test reads it, and the last command checks that the
    // FIFO is still a FIFO.
    QTest::newRow("a named FIFO")
        << "mkfifo fifo; cat fifo > log & save fifo; wait; test -p fifo" << "log" << kNewRecord;
    // Nothing can be read back from the device, so the word in the log proves that the save
    // reported success.
    QTest::newRow("/dev/null")
        << "save /dev/null && printf done > log" << "log" << QByteArray("done");
    // clang-format on
}

void TestSaveTargets::writesThrough() {
    QFETCH(QString, script);
    QFETCH(QString, file);
    QFETCH(QByteArray, expected);

    for (const Saver saver : {Saver::Loaddef, Saver::Editor}) {
        QDir work(path("work"));
        // Without a new folder the second saver would append to the log of the first.
        QVERIFY(work.removeRecursively() && QDir(m_dir->path()).mkdir("work"));
        // The target is the argument of the shell function, left in double quotes for the shell to
        // expand.
        QStringList command = saveCommand(saver, path("in.csv"), QStringLiteral("\"$1\""));
        // The other words get single quotes, so a space in a path does not split it. For the
        // editor the function's body ends in '--child' 'save' "$1" '1'.
        for (QString &word : command)
            if (!word.startsWith(u'"'))
                word = u'\'' + word + u'\'';
        QProcess sh;
        sh.setWorkingDirectory(work.path());
        // Both values go into one arg call, so a "%" in the command is not taken for a placeholder
        // when the script is put in.
        sh.start("sh",
                 {"-c", QStringLiteral("save() { %1; }\n%2").arg(command.join(u' '), script)});
        QVERIFY(sh.waitForFinished());
        QVERIFY2(sh.exitStatus() == QProcess::NormalExit, saverName(saver));
        // In the /dev/stderr row the script sends this stream to the log, so it has to be empty
        // there as well.
        QCOMPARE(QString::fromUtf8(sh.readAllStandardError()), QString());
        QCOMPARE(sh.exitCode(), 0);
        QCOMPARE(readBytes(work.filePath(file)), expected);
    }
}

namespace {

// Builds a small tree from entries "folder/", "file=contents" and "link->target", with the folders
// above each; "@" in a link's target stands for the tree's own absolute path.
void buildTree(const QString &root, const QStringList &entries) {
    QDir(root).removeRecursively();
    for (const QString &entry : entries) {
        // For "sub/b->../real.def" the arrow is at 5: the name is "sub/b" and the target starts at
        // 7. An entry for a folder has neither mark, and left(-1) returns the whole of it.
        const qsizetype arrow = entry.indexOf(QStringLiteral("->"));
        const qsizetype eq = entry.indexOf(u'=');
        const QString name = root + u'/' + entry.left(arrow > 0 ? arrow : eq);
        // A failed QVERIFY returns from this helper alone, which is why the caller asks
        // currentTestFailed afterwards. Missing parents become real folders, so a link that serves
        // as a parent must be listed before the entries under it.
        QVERIFY(QDir().mkpath(QFileInfo(name).path()));
        if (arrow > 0)
            QVERIFY(QFile::link(entry.mid(arrow + 2).replace(u'@', root), name));
        else if (eq > 0)
            writeBytes(name, entry.mid(eq + 1).toUtf8());
        else
            QVERIFY(QDir().mkpath(name));
    }
}

// Every entry under root, links not followed, as "folder/", "file = hex" and "link -> target".
QStringList listTree(const QString &root) {
    QStringList lines;
    // Without QDir::System, links that lead nowhere would be left out. Hidden entries are listed
    // so that a forgotten temporary file shows up.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString name = QDir(root).relativeFilePath(info.filePath());
        // Asked before isDir, which follows links and would report a link to a folder as a folder.
        if (info.isSymLink())
            lines << name + QStringLiteral(" -> ") + QFile::symLinkTarget(info.filePath());
        else if (info.isDir())
            lines << name + u'/';
        else
            lines << name + QStringLiteral(" = ") +
                         QString::fromLatin1(readBytes(info.filePath()).toHex());
    }
    // The iterator promises no order, and the lists are compared line by line.
    lines.sort();
    return lines;
}

} // namespace

void TestSaveTargets::followsLinks_data() {
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("target");
    // Where the record must end up, relative to the tree; empty when the save has to fail and
    // leave the tree as it was.
    QTest::addColumn<QString>("real");
    QTest::addColumn<int>("error");

    // clang-format off
    QTest::newRow("relative link in a linked folder")
        << QStringList{"mnt/Game/data/", "mnt/Game/mods/load.def=old", "data->mnt/Game/data",
                       "mnt/Game/data/load.def->../mods/load.def"}
        << "data/load.def" << "mnt/Game/mods/load.def" << 0;
    // data/new.def really lies in mnt/data, so "../mods" means mnt/mods. Worked out from the typed
    // path it would be "mods" beside "data", which does not exist.
    QTest::newRow("relative link in a linked folder to a new file")
        << QStringList{"mnt/data/", "mnt/mods/", "data->mnt/data", "mnt/data/new.def->../mods/new.def"}
        << "data/new.def" << "mnt/mods/new.def" << 0;
    // The second link is read from its own folder: "../real.def" in "sub" is real.def at the top.
    QTest::newRow("chain through another folder")
        << QStringList{"sub/", "real.def=old", "a->sub/b", "sub/b->../real.def"}
        << "a" << "real.def" << 0;
    QTest::newRow("absolute link into a linked folder")
        << QStringList{"real/", "real/x.def=old", "data->real", "lnk->@/data/x.def"}
        << "lnk" << "real/x.def" << 0;
    // The system follows "game" before it applies "..", which leads to deep/inside. Shortening the
    // path as text would save to x.def at the top.
    QTest::newRow("dot-dot after a linked folder")
        << QStringList{"deep/inside/game/", "deep/inside/x.def=old", "game->deep/inside/game"}
        << "game/../x.def" << "deep/inside/x.def" << 0;
    // The missing file is created where the link points, and the link stays.
    QTest::newRow("dangling link")
        << QStringList{"made/", "new.def->made/new.def"}
        << "new.def" << "made/new.def" << 0;
    QTest::newRow("link loop")
        << QStringList{"a->b", "b->a"} << "a" << QString() << ELOOP;
    // clang-format on
}

void TestSaveTargets::followsLinks() {
    QFETCH(QStringList, tree);
    QFETCH(QString, target);
    QFETCH(QString, real);
    QFETCH(int, error);

    const QString root = path("tree");
    for (const Saver saver : {Saver::Loaddef, Saver::Editor}) {
        buildTree(root, tree);
        if (QTest::currentTestFailed())
            return;
        // Taken before the save, so links, folders and other files must come out unchanged, and an
        // extra file fails the comparison.
        QStringList expected = listTree(root);
        if (!real.isEmpty()) {
            // The space after the name keeps a longer name with the same beginning from being
            // removed too. A new file has no line to remove and gains one below.
            expected.removeIf([&](const QString &line) { return line.startsWith(real + u' '); });
            expected << real + QStringLiteral(" = ") + QString::fromLatin1(kNewRecord.toHex());
            expected.sort();
        }

        QStringList command = saveCommand(saver, path("in.csv"), target);
        QProcess p;
        // The target is a relative path, so the saver has to start in the root of the tree.
        p.setWorkingDirectory(root);
        p.start(command.takeFirst(), command);
        QVERIFY(p.waitForFinished());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        if (error == 0) {
            QCOMPARE(err, QString());
            QCOMPARE(p.exitCode(), 0);
        } else {
            QVERIFY2(err.contains(QStringLiteral("Code: %1.").arg(error)), qPrintable(err));
        }
        QVERIFY2(listTree(root) == expected,
                 qPrintable(saverName(saver) + QStringLiteral(":\n") + listTree(root).join(u'\n')));
    }
}

// A temporary name is the target's name and 8 bytes more, which must not take a legal name past
// the file system's 255 bytes.
void TestSaveTargets::longNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    // 247 and 8 make 255, the longest name that leaves room for the added bytes; 248 is the first
    // that does not.
    QTest::newRow("247 bytes") << QString(247, u'n') << 0;
    QTest::newRow("248 bytes") << QString(248, u'n') << 0;
    QTest::newRow("255 bytes") << QString(255, u'n') << 0;
    // 127 characters of two bytes are 254 bytes. The limit counts bytes, so a count of characters
    // would find plenty of room.
    QTest::newRow("254 bytes of two-byte characters") << QString(127, u'ł') << 0;
    // Here the target's own name is too long, so the save must fail and leave nothing behind.
    QTest::newRow("256 bytes") << QString(256, u'n') << ENAMETOOLONG;
}

void TestSaveTargets::longNames() {
    QFETCH(QString, name);
    QFETCH(int, error);

    const QDir out(path("out"));
    for (const Saver saver : {Saver::Loaddef, Saver::Editor}) {
        // The copy is needed because `out` is const and removeRecursively is not. mkpath(".") then
        // makes the folder itself again.
        QVERIFY(QDir(out).removeRecursively() && out.mkpath("."));
        QStringList command = saveCommand(saver, path("in.csv"), out.filePath(name));
        QProcess p;
        p.start(command.takeFirst(), command);
        QVERIFY(p.waitForFinished());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        const QStringList left =
            out.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (error == 0) {
            QCOMPARE(err, QString());
            QCOMPARE(left, QStringList{name});
            QCOMPARE(readBytes(out.filePath(name)), kNewRecord);
        } else {
            QVERIFY2(err.contains(QStringLiteral("Code: %1.").arg(error)), qPrintable(err));
            QCOMPARE(left, QStringList());
        }
    }
}

// A file the user may write, in a folder that refuses a new file beside it or the rename over it,
// is rewritten in place once every row is encoded; its old bytes come back if that fails.
void TestSaveTargets::refusingFolder_data() {
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("fileMode");   // -1: no file
    QTest::addColumn<bool>("othersOwn"); // the folder and the file belong to another user
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("fileSizeLimit");
    QTest::addColumn<QString>("message"); // %1 stands for the path; empty for success

    const QString putBack = "%1 was not saved: its folder does not allow a temporary file, and "
                            "writing it in place failed (File too large). Its old contents were "
                            "put back.";
    // clang-format off
    QTest::newRow("folder without write permission")  << 0555 << 0644 << false << 1 << 0 << "";
    // In a sticky folder anybody may create a file, but replacing one takes its owner or the
    // folder's. A temporary file can therefore be made, and the rename over the target is what
    // fails.
    QTest::newRow("sticky folder, another user's file") << 01777 << 0666 << true << 1 << 0 << "";
    // No rows, so the two old records must be cut off and the file end up empty.
    QTest::newRow("shorter contents")                 << 0555 << 0644 << false << 0 << 0 << "";
    // The new records pass the limit of 4096 bytes while the two old ones stay below it, so the
    // write fails and putting them back can succeed.
    QTest::newRow("write fails part way")             << 0555 << 0644 << false << 200 << 4096 << putBack;
    // Mode 0200 allows writing but not reading. With no copy of the old bytes to fall back on, the
    // save must refuse before it changes the file.
    QTest::newRow("file that cannot be read")         << 0555 << 0200 << false << 1 << 0
        << "%1 was not saved: its folder does not allow a temporary file, and the file cannot be "
           "read to keep its old contents while it is rewritten.";
    QTest::newRow("file that cannot be written")      << 0555 << 0444 << false << 1 << 0
        << osErrorMessage(EACCES);
    // There is no file to rewrite in place, so the folder's refusal is final.
    QTest::newRow("new file")                         << 0555 << -1 << false << 1 << 0
        << osErrorMessage(EACCES);
    // clang-format on
}

void TestSaveTargets::refusingFolder() {
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    QFETCH(bool, othersOwn);
    QFETCH(int, rows);
    QFETCH(int, fileSizeLimit);
    QFETCH(QString, message);

    if (othersOwn && geteuid() != 0)
        QSKIP("giving files to another user needs root");
    writeBytes(path("in.csv"), csvOfNewRows(rows));
    const QByteArray folder = QFile::encodeName(path("folder"));
    const QString target = path("folder/load.def");
    const QByteArray file = QFile::encodeName(target);
    // Two records, so a save of one row also has to shorten the file.
    const QByteArray old = record("old", "old.tga", 9) + record("old", "old.tga", 10);
    const QByteArray expected = message.isEmpty() ? kNewRecord.repeated(rows) : old;

    for (const Saver saver : {Saver::Loaddef, Saver::Editor}) {
        QVERIFY(QDir(path("folder")).removeRecursively() && QDir(m_dir->path()).mkdir("folder"));
        struct stat before {};
        if (fileMode >= 0) {
            writeBytes(target, old);
            // Set with chmod because the umask does not touch the mode given here.
            QCOMPARE(::chmod(file.constData(), mode_t(fileMode)), 0);
            // Read before chown, so st_uid is still the owner from before the change; the last
            // check of the loop allows for that.
            QCOMPARE(::stat(file.constData(), &before), 0);
        }
        if (othersOwn) {
            QCOMPARE(::chown(folder.constData(), 65534, 65534), 0);
            QCOMPARE(::chown(file.constData(), 65534, 65534), 0);
        }
        // Done last, since an ordinary user could no longer create the file once the folder
        // refuses it.
        QCOMPARE(::chmod(folder.constData(), mode_t(folderMode)), 0);
        const Outcome r =
            runWithoutOverride(saveCommand(saver, path("in.csv"), target, rows), fileSizeLimit);
        ::chmod(folder.constData(), 0755);
        // Checked once the folder is writable again, because a skip leaves the function and the
        // temporary folder still has to be deleted.
        if (r.err == "<no setpriv>")
            QSKIP("running as root without setpriv to drop the override");

        // replace changes the string it is called on, hence the copy: the second saver needs the
        // "%1" again.
        const QString wanted =
            message.isEmpty() ? QString()
                              : reported(saver, target, QString(message).replace("%1", target));
        QVERIFY2(r.err == wanted,
                 qPrintable(QStringLiteral("%1: %2").arg(saverName(saver), r.err)));
        // A failed save ends loaddef with 2 and the child mode with 1.
        QCOMPARE(r.exitCode, message.isEmpty() ? 0 : saver == Saver::Loaddef ? 2 : 1);
        // No temporary file may remain, whether the save succeeded or not.
        QCOMPARE(
            QDir(path("folder"))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            fileMode >= 0 ? QStringList{"load.def"} : QStringList());
        if (fileMode < 0)
            continue;
        ::chmod(file.constData(), 0644);
        // The mode was opened up just before, as the 0200 row leaves a file that an ordinary user
        // cannot read.
        QCOMPARE(readBytes(target).toHex(), expected.toHex());
        // The same file, not a new one: owner and hard links stay.
        struct stat after {};
        QCOMPARE(::stat(file.constData(), &after), 0);
        // A rename over the target would bring in the number of the temporary file.
        QCOMPARE(after.st_ino, before.st_ino);
        // Rows with another owner run as root, so the earlier id is 0 and the sum is 65534.
        QCOMPARE(after.st_uid, before.st_uid + (othersOwn ? 65534 : 0));
    }
}

namespace {

// An access list in the kernel's own form: a version, then (tag, permissions, id) entries sorted
// by tag. This one lets user 1000 read and write besides the owner.
QByteArray accessList() {
    QByteArray acl;
    // Appends the lowest byte first: put(1000, 4) adds E8 03 00 00.
    const auto put = [&acl](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            acl += char((value >> (8 * i)) & 0xFF);
    };
    put(2, 4);
    const quint32 none = 0xFFFFFFFF;
    // The second entry is the one for user 1000, and it is the only one with an id. Permission 6
    // is read and write, 4 is read alone. With the version the list takes 4 + 5 * 8 = 44 bytes.
    for (const auto &[tag, perm, id] :
         {std::tuple{0x01u, 6u, none}, std::tuple{0x02u, 6u, 1000u}, std::tuple{0x04u, 4u, none},
          std::tuple{0x10u, 6u, none}, std::tuple{0x20u, 4u, none}}) {
        put(tag, 2);
        put(perm, 2);
        put(id, 4);
    }
    return acl;
}

QByteArray attributeOf(const QString &file, const QByteArray &name) {
    QByteArray value(4096, '\0');
    const ssize_t n = ::getxattr(QFile::encodeName(file).constData(), name.constData(),
                                 value.data(), size_t(value.size()));
    // The buffer is cut to the length the call returned. A missing attribute gives a text of its
    // own, so it cannot pass for an empty value.
    return n < 0 ? QByteArray("<none>") : value.first(n);
}

} // namespace

// What a file carries besides its bytes stays with it whichever way it is saved.
void TestSaveTargets::keepsExtendedAttributes_data() {
    // A temporary file renamed over the target is a new file and starts without the old one's
    // attributes, so the saver has to carry them over; the last row covers the file that is
    // rewritten in place.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("inPlace"); // the folder refuses a temporary file

    // clang-format off
    QTest::newRow("user attribute, replaced")     << QByteArray("user.origin") << QByteArray("mods") << false;
    QTest::newRow("access list, replaced")        << QByteArray("system.posix_acl_access") << accessList() << false;
    QTest::newRow("user attribute, in place")     << QByteArray("user.origin") << QByteArray("mods") << true;
    // clang-format on
}

void TestSaveTargets::keepsExtendedAttributes() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, value);
    QFETCH(bool, inPlace);

    const QByteArray folder = QFile::encodeName(path("folder"));
    const QString target = path("folder/load.def");
    for (const Saver saver : {Saver::Loaddef, Saver::Editor}) {
        QVERIFY(QDir(path("folder")).removeRecursively() && QDir(m_dir->path()).mkdir("folder"));
        writeBytes(target, record("old", "old.tga", 9));
        // Not every file system stores these attributes, so a refusal skips the row and gives the
        // system's reason.
        if (::setxattr(QFile::encodeName(target).constData(), name.constData(), value.constData(),
                       size_t(value.size()), 0) != 0)
            QSKIP(qPrintable(QStringLiteral("this file system does not take %1: %2")
                                 .arg(QString::fromLatin1(name), qt_error_string(errno))));
        // The file and its attribute have to be in place before the folder is closed to new
        // entries.
        QCOMPARE(::chmod(folder.constData(), inPlace ? 0555 : 0755), 0);
        const Outcome r = runWithoutOverride(saveCommand(saver, path("in.csv"), target));
        ::chmod(folder.constData(), 0755);
        if (r.err == "<no setpriv>")
            QSKIP("running as root without setpriv to drop the override");
        QVERIFY2(r.exitCode == 0,
                 qPrintable(QStringLiteral("%1: %2").arg(saverName(saver), r.err)));
        QCOMPARE(readBytes(target), kNewRecord);
        QVERIFY2(attributeOf(target, name) == value, saverName(saver));
    }
}

namespace {

// The Hidden flag adds dot files to the listing and does not select them, so the pattern drops the
// other names, "load.def" among them.
QStringList hiddenEntries(const QDir &dir) {
    return dir.entryList(QDir::Files | QDir::Hidden | QDir::System)
        .filter(QRegularExpression("^\\."));
}

} // namespace

// Ctrl-C, a shutdown or a closed terminal in the middle of a save must not leave a temporary file
// as big as the list behind.
void TestSaveTargets::signalDuringSave_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("inPlace"); // the folder refuses a temporary file
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false;
    QTest::newRow("SIGTERM, written in place") << int(SIGTERM) << true;
}

void TestSaveTargets::signalDuringSave() {
    QFETCH(int, signal);
    QFETCH(bool, inPlace);

    // Enough rows for the save to take a while, so it can be stopped before it is done.
    constexpr int kRows = 300000;
    writeBytes(path("in.csv"), csvOfNewRows(kRows));
    const QDir out(path("out"));
    const QString target = out.filePath("load.def");
    const QByteArray old = record("old", "old.tga", 9);
    // The save has begun: its temporary file is there, or the file has begun to grow.
    const auto begun = [&] {
        // An in-place save may have no temporary file to look for, so the target growing past its
        // one old record is the sign.
        return inPlace ? QFileInfo(target).size() > old.size() : !hiddenEntries(out).isEmpty();
    };
    for (const Saver saver : {Saver::Loaddef, Saver::Editor}) {
        bool caught = false;
        // A quick save can finish before it is stopped, so each saver gets up to five tries. The
        // results are checked for a caught one alone.
        for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
            QVERIFY(QDir(out).removeRecursively() && out.mkpath("."));
            writeBytes(target, old);
            QStringList command = saveCommand(saver, path("in.csv"), target, kRows);
            if (inPlace) {
                // The other rows can save through a temporary file, so they run with the rights of
                // the test itself.
                command = withoutOverride(command);
                if (command.isEmpty())
                    QSKIP("running as root without setpriv to drop the override");
                QCOMPARE(::chmod(QFile::encodeName(out.path()).constData(), 0555), 0);
            }
            QProcess p;
            // As a terminal would deliver them, whatever this test was started with.
            p.setChildProcessModifier([] {
                // An ignored signal stays ignored across exec, as SIGHUP does under nohup, and the
                // saver would then live through it.
                for (const int number : {SIGINT, SIGTERM, SIGHUP})
                    ::signal(number, SIG_DFL);
            });
            p.start(command.takeFirst(), command);
            QVERIFY(p.waitForStarted());
            const pid_t pid = pid_t(p.processId());
            // Stopped in the middle of the save, it gets the signal then.
            QElapsedTimer clock;
            clock.start();
            // Waiting 1 ms at a time keeps the process state up to date and the polling short;
            // after 60 seconds the attempt is given up.
            while (p.state() == QProcess::Running && !begun() && clock.elapsed() < 60000)
                p.waitForFinished(1);
            ::kill(pid, SIGSTOP);
            // Asked again after the stop, since the save may have ended between the last look and
            // SIGSTOP. An in-place file that has reached its full size counts as finished, so it
            // is not used.
            caught = p.state() == QProcess::Running && begun() &&
                     (!inPlace || QFileInfo(target).size() < qint64(kRows) * kNewRecord.size());
            // The signal stays pending while the process is stopped and takes effect at SIGCONT.
            // The SIGCONT is sent in either case, or an uncaught saver would stay stopped and the
            // wait below would time out.
            if (caught)
                ::kill(pid, signal);
            ::kill(pid, SIGCONT);
            QVERIFY(p.waitForFinished(60000));
            ::chmod(QFile::encodeName(out.path()).constData(), 0755);
            if (!caught)
                continue;
            // CrashExit is how QProcess reports an end by signal. The saver must therefore clean
            // up and still die of the signal, not exit with a code of its own; exitCode then holds
            // the signal's number.
            QVERIFY2(p.exitStatus() == QProcess::CrashExit, saverName(saver));
            QCOMPARE(p.exitCode(), signal);
            QCOMPARE(hiddenEntries(out), QStringList());
            // Holds for both ways of saving: a target awaiting the rename is still untouched, and
            // one being rewritten must have its old bytes back.
            QCOMPARE(readBytes(target), old);
        }
        if (!caught)
            QSKIP("every save finished before it could be stopped");
    }
}

namespace {

// Does the editor's save in a process of its own, so a test can limit it, redirect it or end it by
// a signal. The arguments are those after "--child", and any failure gives exit code 1.
int childMain(const QStringList &args) {
    try {
        if (args.size() == 3 && args[0] == u"save") {
            writeMissionFile(args[1],
                             MissionList(args[2].toInt(), MissionRow(u"new", u"new.tga", u"1")));
            return 0;
        }
        std::fputs("unknown child mode", stderr);
    } catch (const Exception &e) {
        // Printed with nothing added, since refusingFolder compares the whole of stderr with the
        // message.
        std::fputs(e.message().toUtf8().constData(), stderr);
    }
    return 1;
}

} // namespace

// Written by hand because the same program is both the test and the editor's saver. The two signal
// calls stand before the branch so that they also apply to the child, and "--child" is handled
// before Qt Test can read it as an option of its own.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    ignoreFileSizeSignal();
    protectSavesFromSignals();
    if (argc > 1 && QByteArray(argv[1]) == "--child")
        return childMain(QCoreApplication::arguments().mid(2));
    TestSaveTargets test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savetargets.moc"
