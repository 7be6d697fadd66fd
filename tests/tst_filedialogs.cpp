// The Open and Save As dialogs: the platform's own in the shipped program, and nothing of them
// kept between runs.
#include "Application.h"
#include "EditorWindows.h"
#include "MissionModel.h"

#include "platform/FileIO.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "TestFiles.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <memory>

using testfiles::readBytes;
using testfiles::record;
using testfiles::writeBytes;

namespace {

// Answers the next file dialog that shows by typing `path` into its name box.
void chooseFile(const QString &path) {
    auto *poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->deleteLater();
        poll->stop();
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
        static_cast<QDialog *>(dialog)->accept();
    });
    poll->start();
}

// Every file and folder under `folder`, relative to it.
QStringList contents(const QString &folder) {
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(folder).relativeFilePath(it.next()));
    found.sort();
    return found;
}

#ifdef Q_OS_WIN
// Where Qt keeps a Windows program's settings by default, below HKEY_CURRENT_USER.
const wchar_t *const kQtRegistryKey = L"Software\\QtProject";

bool qtRegistryKeyExists() {
    HKEY key = nullptr;
    const LONG result = RegOpenKeyExW(HKEY_CURRENT_USER, kQtRegistryKey, 0, KEY_READ, &key);
    if (result == ERROR_SUCCESS)
        RegCloseKey(key);
    return result != ERROR_FILE_NOT_FOUND;
}
#endif

} // namespace

class TestFileDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void shippedProgramUsesPlatformDialogs();
    void dialogsLeaveNoSettings();

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_files;
};

void TestFileDialogs::initTestCase() {
    qle::ignoreFileSizeSignal();
    // A home of this test's own, so that whatever would be kept between runs shows up here
    // instead of in the real one.
    m_home = std::make_unique<QTemporaryDir>();
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid() && m_files->isValid());
    for (const char *variable :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(variable, m_home->path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    keepNoSettings();
#ifdef Q_OS_WIN
    // Whatever made it (another Qt program, a run from before) would hide what the dialogs do.
    RegDeleteTreeW(HKEY_CURRENT_USER, kQtRegistryKey);
    RegDeleteKeyW(HKEY_CURRENT_USER, kQtRegistryKey);
    QVERIFY(!qtRegistryKeyExists());
#endif
}

void TestFileDialogs::cleanupTestCase() {
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
}

void TestFileDialogs::shippedProgramUsesPlatformDialogs() {
    // Nothing at start asks for Qt's widget dialog...
    QVERIFY(!QApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
    EditorWindows w;
    for (QFileDialog *dialog : {w.frmMain.dlgOpen, w.frmMain.dlgSave}) {
        QVERIFY(!dialog->testOption(QFileDialog::DontUseNativeDialog));
        // ...and the dialog class is one Qt may replace with the platform's.
        QCOMPARE(dialog->metaObject(), &QFileDialog::staticMetaObject);
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("load.def (load.def)")});
    }
    QCOMPARE(w.frmMain.dlgOpen->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(w.frmMain.dlgSave->acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(!w.frmMain.dlgSave->testOption(QFileDialog::DontConfirmOverwrite));
}

void TestFileDialogs::dialogsLeaveNoSettings() {
    // Qt's own dialog, which keeps the most (history, folder, column widths), and which a test
    // can answer.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    const QString opened = m_files->filePath(QStringLiteral("load.def"));
    const QString saved = m_files->filePath(QStringLiteral("copy.def"));
    writeBytes(opened, record("m01", "m01.tga", 1) + record("m02", "m02.tga", 2));
    {
        EditorWindows w;
        w.frmMain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.frmMain));
        chooseFile(opened);
        w.frmMain.Otwrz1->trigger();
        QCOMPARE(w.frmMain.defFile, opened);
        chooseFile(saved);
        w.frmMain.btnSaveas->click();
        QCOMPARE(readBytes(saved), readBytes(opened));
        // The dialogs store what they keep as they are destroyed, with the window.
    }
    QCOMPARE(contents(m_home->path()), QStringList());
    QCOMPARE(contents(m_files->path()),
             (QStringList{QStringLiteral("copy.def"), QStringLiteral("load.def")}));
#ifdef Q_OS_WIN
    QVERIFY2(!qtRegistryKeyExists(), "HKEY_CURRENT_USER\\Software\\QtProject was written");
#endif
}

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
