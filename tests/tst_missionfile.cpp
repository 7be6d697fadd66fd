/*
 * Checks reading and writing of mission files against real files in a fresh temporary folder,
 * covering decoding, exact bytes, refused rows and operating system errors. Failed saves are
 * judged by two things together: the error reported, and the old file left intact with no extra
 * file beside it. Cases that need other privileges or a changed environment run this same
 * executable again through runChild; main sends that process to childMain, which reports back on
 * standard error. The remaining cases run in-process under the Qt Test runner.
 */
#include "format/CodePage.h"
#include "format/Record.h"
#include "missionlist/MissionList.h"
#include "platform/FileIO.h"
#include "platform/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "TestFiles.h"

#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qle;

using testfiles::readBytes;
using testfiles::record;
using testfiles::writeBytes;

namespace {

// Runs this test program again without the capabilities that let root ignore permissions, in a
// child mode that saves or opens one file, and returns the error it reports ("" on success).
QString runChild(const QString &mode, const QString &path, bool dropRootOverride,
                 const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
    // The bounding set limits what root gains when a program is executed, so removing the three
    // capabilities there makes file modes apply to the child even under user ID 0. Without this,
    // root would pass the permission cases. For an ordinary user nothing needs dropping and the
    // program starts directly.
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    QStringList args;
    QString program = QCoreApplication::applicationFilePath();
    if (dropRootOverride && geteuid() == 0) {
        // This marker travels in place of an error text; withoutRootOverride compares against the
        // same literal to skip, so the two must stay equal.
        if (setpriv.isEmpty())
            return QStringLiteral("<no setpriv>");
        // The bare "--" ends setpriv's own options, so the "--child" added below reaches this
        // program instead of setpriv.
        args << QStringLiteral("--bounding-set=-dac_override,-dac_read_search,-fowner")
             << QStringLiteral("--") << program;
        program = setpriv;
    }
    args << QStringLiteral("--child") << mode << path;
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished();
    // Only standard error counts as the result; the exit code is not looked at. Anything else the
    // child prints there would therefore be taken for an error.
    return QString::fromUtf8(p.readAllStandardError()).trimmed();
}

// Shared by the in-process tests and by childMain. Its name differs from the "old" rows already on
// disk, so a byte comparison tells whether a save took effect.
const MissionList kOneRow{MissionRow(u"new", u"new.tga", u"1")};

} // namespace

class TestMissionFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void recordCount_data();
    void recordCount();
    void decodesRows();
    void roundTripIsByteExact();
    void saveNormalises();
    void saveEmptyListWritesEmptyFile();
    void saveRefusesRow_data();
    void saveRefusesRow();
    void saveOsFailure_data();
    void saveOsFailure();
    void withoutRootOverride_data();
    void withoutRootOverride();
    void readErrorPartWay();
    void saveOnFullDisk();
    void saveHitsFileSizeLimit();
    void saveFollowsSymlinkAndKeepsMode();
    void openFailure_data();
    void openFailure();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Compares the whole listing of the temporary folder, so expected must be in name order. A
    // failed comparison returns from this helper only, not from the test that called it, which is
    // why it is called last.
    void expectNoStrayFiles(const QStringList &expected);
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestMissionFile::init() {
    // Qt Test calls init before each test function and again for each data row, so no row sees
    // another's files. Assigning the new folder destroys the previous QTemporaryDir, which removes
    // its contents.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestMissionFile::expectNoStrayFiles(const QStringList &expected) {
    // Hidden entries are included so that a leftover temporary file with a leading dot is noticed
    // too.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             expected);
}

void TestMissionFile::recordCount_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("rows");
    QTest::newRow("empty file") << 0 << 0;
    QTest::newRow("67 bytes") << 67 << 0;
    QTest::newRow("one record") << 68 << 1;
    // A record takes 68 bytes: two 32-byte text fields and a 4-byte number. 146 = 2 * 68 + 10, so
    // the last 10 bytes form no row and raise no error.
    QTest::newRow("two records and 10 bytes") << 146 << 2;
}

void TestMissionFile::recordCount() {
    QFETCH(int, size);
    QFETCH(int, rows);
    writeBytes(path("load.def"), QByteArray(size, 'a'));
    QCOMPARE(readMissionFile(path("load.def")).size(), rows);
}

void TestMissionFile::decodesRows() {
    // The three records cover a name filling its 32 bytes with no terminator, windows-1250 bytes
    // (A3 F3 64 9F is "Łódź"), and a number with the top bit set, which must come out as
    // 2147483648 and not as a negative value.
    writeBytes(path("load.def"), record("m01", "m01.tga", 1) +
                                     record(QByteArray(32, 'N'), "\xA3\xF3\x64\x9F", 0x80000000u) +
                                     record("", "", 0));
    const MissionList rows = readMissionFile(path("load.def"));
    const MissionList expected{
        MissionRow(u"m01", u"m01.tga", u"1"),
        MissionRow(QString(32, u'N'), QString::fromUtf8("Łódź"), u"2147483648"),
        MissionRow(u"", u"", u"0")};
    QCOMPARE(rows, expected);
}

void TestMissionFile::roundTripIsByteExact() {
    QByteArray file = testfiles::everyByteRecords();
    // Adds the upper limits: a field of 32 FF bytes and the largest 32-bit number, 4294967295.
    file += record("", QByteArray(32, '\xFF'), 0xFFFFFFFFu);
    file += record("zero", "", 0);
    writeBytes(path("load.def"), file);

    writeMissionFile(path("load.def"), readMissionFile(path("load.def")));
    // Compared as hex so that a mismatch prints readable bytes.
    QCOMPARE(readBytes(path("load.def")).toHex(), file.toHex());
    expectNoStrayFiles({"load.def"});
}

void TestMissionFile::saveNormalises() {
    QByteArray dirty = record("ab", "c", 5);
    // Byte 10 lies in the first text field, past the terminator that follows "ab" at offset 2.
    // Reading stops at that terminator, so the stray 'x' is lost and saving pads with zeros again.
    // The incomplete "tail" record disappears in the same way.
    dirty[10] = 'x';
    writeBytes(path("load.def"), dirty + "tail");
    writeMissionFile(path("load.def"), readMissionFile(path("load.def")));
    QCOMPARE(readBytes(path("load.def")).toHex(), record("ab", "c", 5).toHex());
}

void TestMissionFile::saveEmptyListWritesEmptyFile() {
    writeBytes(path("load.def"), record("old", "old", 1));
    // Saving no rows must still replace the old 68 bytes, leaving a file of length zero.
    writeMissionFile(path("load.def"), {});
    QCOMPARE(readBytes(path("load.def")), QByteArray());
}

void TestMissionFile::saveRefusesRow_data() {
    QTest::addColumn<MissionRow>("bad");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty text ID")
        << MissionRow(u"a", u"b", u"") << "'''' is not a valid integer value";
    // 4294967296 is 2^32, one more than the 4-byte field can hold.
    QTest::newRow("text ID above 32 bits")
        << MissionRow(u"a", u"b", u"4294967296") << "''4294967296'' is not a valid integer value";
    QTest::newRow("letters in text ID")
        << MissionRow(u"a", u"b", u"12ab") << "''12ab'' is not a valid integer value";
    QTest::newRow("character outside the code page")
        << MissionRow(QString::fromUtf8("Misja 日"), u"b", u"1")
        << QString::fromUtf8("Row 2, Internal mission name: the character \"日\" cannot be stored "
                             "in the windows-1250 code page");
    // 33 characters are one too many for the field. A name of exactly 32 is accepted, as
    // decodesRows and roundTripIsByteExact show for reading and writing.
    QTest::newRow("file name too long")
        << MissionRow(u"a", QString(33, u'f'), u"1")
        << QStringLiteral("Row 2, File name (TGA): \"%1\" does not fit in 32 bytes")
               .arg(QString(33, u'f'));
}

void TestMissionFile::saveRefusesRow() {
    QFETCH(MissionRow, bad);
    QFETCH(QString, message);
    const QByteArray old = record("old", "old.tga", 9);
    writeBytes(path("load.def"), old);
    // The bad row sits between two good ones, which gives the "Row 2" in the messages (rows count
    // from 1) and shows that a valid first row is not written before the refusal.
    const MissionList rows{MissionRow(u"ok", u"ok", u"1"), bad, MissionRow(u"ok", u"ok", u"3")};
    try {
        writeMissionFile(path("load.def"), rows);
        QFAIL("the save went through");
    } catch (const EConvertError &e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(readBytes(path("load.def")), old);
    expectNoStrayFiles({"load.def"});
}

void TestMissionFile::saveOsFailure_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("code");
    QTest::newRow("missing folder") << "nowhere/load.def" << ENOENT;
    QTest::newRow("target is a folder") << "folder" << EISDIR;
    QTest::newRow("parent is a file") << "file/load.def" << ENOTDIR;
    // 256 characters is one above the usual limit of 255 bytes for a single file name.
    QTest::newRow("name too long") << QString(256, u'n') << ENAMETOOLONG;
}

void TestMissionFile::saveOsFailure() {
    QFETCH(QString, target);
    QFETCH(int, code);
    QVERIFY(QDir(m_dir->path()).mkdir("folder"));
    writeBytes(path("file"), "keep");
    try {
        writeMissionFile(path(target), kOneRow);
        QFAIL("the save went through");
    } catch (const EOSError &e) {
        QCOMPARE(e.errorCode(), code);
        // Only the first line of the message is fixed here; the system's own text after the line
        // break is not compared.
        QVERIFY2(e.message().startsWith(QStringLiteral("System Error.  Code: %1.\r\n").arg(code)),
                 qPrintable(e.message()));
    }
    QCOMPARE(readBytes(path("file")), QByteArray("keep"));
    expectNoStrayFiles({"file", "folder"});
}

void TestMissionFile::withoutRootOverride_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("targetMode");
    QTest::addColumn<int>("folderMode");
    // The folder holding this file is writable, so replacing the file by a rename would be
    // permitted. The save is still expected to fail with EACCES, so the mode of the target itself
    // has to be respected.
    QTest::newRow("save over a read-only file") << "save"
                                                << "load.def" << 0444 << 0755;
    // A writable file there is written in place (tst_savetargets).
    QTest::newRow("save over a read-only file in a read-only folder")
        << "save"
        << "sub/load.def" << 0444 << 0555;
    QTest::newRow("open an unreadable file") << "open"
                                             << "load.def" << 0000 << 0755;
}

void TestMissionFile::withoutRootOverride() {
    QFETCH(QString, mode);
    QFETCH(QString, target);
    QFETCH(int, targetMode);
    QFETCH(int, folderMode);
    QVERIFY(QDir(m_dir->path()).mkdir("sub"));
    const QByteArray old = record("old", "old.tga", 9);
    writeBytes(path(target), old);
    QCOMPARE(chmod(QFile::encodeName(path(target)).constData(), mode_t(targetMode)), 0);
    QCOMPARE(chmod(QFile::encodeName(path("sub")).constData(), mode_t(folderMode)), 0);
    const QString error = runChild(mode, path(target), true);
    // Both modes are restored before any check, because a failing check or the skip returns at
    // once. The file must be readable again for readBytes, and the folder writable for the
    // temporary folder to be removed.
    chmod(QFile::encodeName(path("sub")).constData(), 0755);
    chmod(QFile::encodeName(path(target)).constData(), 0644);
    if (error == "<no setpriv>")
        QSKIP("running as root without setpriv to drop the override");
    QCOMPARE(error, osErrorMessage(EACCES));
    QCOMPARE(readBytes(path(target)), old);
    QCOMPARE(QDir(path("sub")).entryList(QDir::Files | QDir::Hidden),
             target.startsWith("sub/") ? QStringList{"load.def"} : QStringList{});
}

void TestMissionFile::readErrorPartWay() {
    QByteArray file;
    for (int i = 0; i < 10000; ++i)
        file += record("m", "m.tga", quint32(i));
    writeBytes(path("load.def"), file);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_PRELOAD", FAILREAD_LIBRARY);
    env.insert("FAILREAD_PATH", QFileInfo(path("load.def")).canonicalFilePath());
    // 68 * 5000 + 10 = 340010, which is 10 bytes into record 5001 of 10000. The read must report
    // EIO rather than return the rows obtained so far.
    env.insert("FAILREAD_AFTER", QString::number(68 * 5000 + 10));
    // AddressSanitizer stops a program at start-up if another library is loaded ahead of its
    // runtime, as LD_PRELOAD does here; this option turns that check off. Options already set are
    // kept in front.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    QCOMPARE(runChild("open", path("load.def"), false, env), osErrorMessage(EIO));
    // The same file opens without error when nothing is preloaded, so the EIO above comes from the
    // preloaded library and not from the data.
    QCOMPARE(runChild("open", path("load.def"), false), QString());
}

void TestMissionFile::saveOnFullDisk() {
    QVERIFY(QDir(m_dir->path()).mkdir("small"));
    QProcess mount;
    mount.start("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", path("small")});
    if (!mount.waitForFinished() || mount.exitCode() != 0)
        QSKIP("no small tmpfs can be mounted here");
    // Runs on whichever way the function is left, including a failed comparison. The mount has to
    // be gone before the temporary folder is deleted, since a mount point cannot be removed.
    auto unmount = qScopeGuard([&] { QProcess::execute("umount", {path("small")}); });
    const QByteArray old = record("old", "old.tga", 9);
    writeBytes(path("small/load.def"), old);
    MissionList rows;
    // 2000 rows need 136000 bytes, about twice the 65536 the file system holds, so space runs out
    // during the save.
    for (int i = 0; i < 2000; ++i)
        rows.append(MissionRow(u"mission", u"mission.tga", u"1"));
    // Stays 0 if nothing is thrown, so a save that wrongly succeeds fails the comparison with
    // ENOSPC.
    int code = 0;
    try {
        writeMissionFile(path("small/load.def"), rows);
    } catch (const EOSError &e) {
        code = e.errorCode();
    }
    QCOMPARE(code, ENOSPC);
    QCOMPARE(readBytes(path("small/load.def")), old);
    QCOMPARE(QDir(path("small")).entryList(QDir::Files | QDir::Hidden), QStringList{"load.def"});
}

void TestMissionFile::saveHitsFileSizeLimit() {
    const QByteArray old = record("old", "old.tga", 9);
    writeBytes(path("load.def"), old);
    MissionList rows;
    for (int i = 0; i < 1000; ++i)
        rows.append(MissionRow(u"mission", u"mission.tga", u"1"));

    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered, since an unprivileged process could not raise a lowered hard
    // limit again. The 1000 rows need 68000 bytes, well over 4096.
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    int code = 0;
    try {
        writeMissionFile(path("load.def"), rows);
    } catch (const EOSError &e) {
        code = e.errorCode();
    }
    // The limit applies to the whole process, so it is lifted before the comparisons, which may
    // return early.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
    QCOMPARE(code, EFBIG);
    QCOMPARE(readBytes(path("load.def")), old);
    expectNoStrayFiles({"load.def"});
}

void TestMissionFile::saveFollowsSymlinkAndKeepsMode() {
    QVERIFY(QDir(m_dir->path()).mkdir("real"));
    writeBytes(path("real/load.def"), record("old", "old", 1));
    // Gives mode 0604, an unusual value that a newly created file would hardly get by default, so
    // finding it afterwards shows that the save carried it over.
    QVERIFY(QFile::setPermissions(path("real/load.def"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    // The relative target is resolved from the folder containing the link, not from the working
    // directory.
    QVERIFY(QFile::link("real/load.def", path("link.def")));

    writeMissionFile(path("link.def"), kOneRow);
    // A rename onto the link's own path would have turned it into a regular file and left
    // real/load.def with its old content.
    QVERIFY(QFileInfo(path("link.def")).isSymLink());
    QCOMPARE(readBytes(path("real/load.def")), record("new", "new.tga", 1));
    struct stat st {};
    QCOMPARE(stat(QFile::encodeName(path("real/load.def")).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, 0604u);
    QCOMPARE(QDir(path("real")).entryList(QDir::Files | QDir::Hidden), QStringList{"load.def"});
}

void TestMissionFile::openFailure_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("code");
    QTest::newRow("missing") << "missing.def" << ENOENT;
    QTest::newRow("folder") << "folder" << EISDIR;
    // An absolute name passes through QDir::filePath unchanged, so this row reaches the real
    // device. It never ends, so reading until end of file would not return.
    QTest::newRow("device") << "/dev/zero" << EINVAL;
    // Opening a fifo for reading normally blocks until a writer appears, and none does here; the
    // open must fail instead of hanging.
    QTest::newRow("fifo") << "fifo" << EINVAL;
    QTest::newRow("over the size cap") << "huge.def" << EFBIG;
}

void TestMissionFile::openFailure() {
    QFETCH(QString, target);
    QFETCH(int, code);
    QVERIFY(QDir(m_dir->path()).mkdir("folder"));
    QCOMPARE(mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    writeBytes(path("huge.def"), "");
    // One byte above the cap. Growing the file by resize usually leaves a hole, so the size costs
    // hardly any disk space.
    QVERIFY(QFile::resize(path("huge.def"), kMaxFileSize + 1));
    // The macro proves that an exception is thrown but does not hand it over, so the read is
    // repeated below to look at its code.
    QVERIFY_THROWS_EXCEPTION(EOSError, readMissionFile(path(target)));
    try {
        readMissionFile(QDir(m_dir->path()).filePath(target));
    } catch (const EOSError &e) {
        QCOMPARE(e.errorCode(), code);
    }
}

// Runs outside the test runner, keeping standard error free of test output. The message is printed
// unchanged because the parent compares it with osErrorMessage. A mode other than "save" opens the
// file.
int childMain(const QString &mode, const QString &path) {
    try {
        if (mode == "save")
            writeMissionFile(path, kOneRow);
        else
            readMissionFile(path);
    } catch (const Exception &e) {
        std::fputs(e.message().toUtf8().constData(), stderr);
        return 1;
    }
    return 0;
}

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // Exceeding the file size limit raises SIGXFSZ, which ends a process by default.
    // saveHitsFileSizeLimit needs the write to return EFBIG instead, so this comes before the
    // tests run.
    ignoreFileSizeSignal();
    // Four arguments are the program name, "--child", the mode and the path, in the order runChild
    // appends them. This is checked before qExec, which would reject the unknown option.
    if (argc == 4 && QByteArray(argv[1]) == "--child")
        return childMain(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestMissionFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_missionfile.moc"
