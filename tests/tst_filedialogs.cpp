// The Open and Save As dialogs: the platform's own in the shipped program, made only when first
// needed, and nothing of them kept between runs.
#include "Application.h"
#include "EditorWindows.h"
#include "MissionModel.h"

#include "platform/FileIO.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "TestFiles.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <iterator>
#include <memory>

using testfiles::readBytes;
using testfiles::record;
using testfiles::writeBytes;

namespace {

// Answers the next file dialog that shows with `path`.
void chooseFile(const QString &path) {
    auto *poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->deleteLater();
        poll->stop();
        // Chosen rather than typed: a typed name does not drop the file the dialog offers in its
        // list (load.def, once it has listed the folder) unless the name box has the focus.
        dialog->selectFile(path);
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
const QString kQtRegistryKey = QStringLiteral("Software\\QtProject");

// Every key below `path` (itself first) and every value with its type and bytes; nothing when
// there is no such key.
void listRegistry(const QString &path, QStringList &found) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t *>(path.utf16()), 0,
                      KEY_READ, &key) != ERROR_SUCCESS)
        return;
    found.append(path);
    wchar_t name[256];
    BYTE data[4096];
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = std::size(name);
        DWORD type = 0;
        DWORD size = sizeof data;
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS)
            break;
        found.append(path + u'=' + QString::fromWCharArray(name, int(nameLength)) + u' ' +
                     QString::number(type) + u' ' +
                     QString::fromLatin1(
                         QByteArray(reinterpret_cast<const char *>(data), int(size)).toHex()));
    }
    QStringList subkeys;
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = std::size(name);
        if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        subkeys.append(QString::fromWCharArray(name, int(nameLength)));
    }
    RegCloseKey(key);
    for (const QString &subkey : subkeys)
        listRegistry(path + u'\\' + subkey, found);
}

QStringList qtRegistryContents() {
    QStringList found;
    listRegistry(kQtRegistryKey, found);
    return found;
}

void removeQtRegistryKey() {
    const auto *path = reinterpret_cast<const wchar_t *>(kQtRegistryKey.utf16());
    RegDeleteTreeW(HKEY_CURRENT_USER, path);
    RegDeleteKeyW(HKEY_CURRENT_USER, path);
}

// What another Qt program's file dialog left: a last folder of its own.
void storeOtherProgramsSettings() {
    HKEY key = nullptr;
    QVERIFY(RegCreateKeyExW(HKEY_CURRENT_USER,
                            L"Software\\QtProject\\OrganizationDefaults\\FileDialog", 0, nullptr, 0,
                            KEY_WRITE, nullptr, &key, nullptr) == ERROR_SUCCESS);
    const wchar_t folder[] = L"file:///C:/other";
    const LONG result = RegSetValueExW(key, L"lastVisited", 0, REG_SZ,
                                       reinterpret_cast<const BYTE *>(folder), sizeof folder);
    RegCloseKey(key);
    QCOMPARE(result, ERROR_SUCCESS);
}
#endif

} // namespace

class TestFileDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void shippedProgramUsesPlatformDialogs();
    void dialogsAreMadeWhenFirstNeeded();
    void dialogsLeaveNoSettings_data();
    void dialogsLeaveNoSettings();
    void detailColumnsShowWholeTexts_data();
    void detailColumnsShowWholeTexts();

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
    removeQtRegistryKey();
    QCOMPARE(qtRegistryContents(), QStringList());
#endif
}

void TestFileDialogs::cleanupTestCase() {
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
}

void TestFileDialogs::shippedProgramUsesPlatformDialogs() {
    // Nothing at start asks for Qt's widget dialog...
    QVERIFY(!QApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
    EditorWindows w;
    for (QFileDialog *dialog : {w.frmMain.dlgOpen.get(), w.frmMain.dlgSave.get()}) {
        QVERIFY(!dialog->testOption(QFileDialog::DontUseNativeDialog));
        // ...and the dialog class is one Qt may replace with the platform's.
        QCOMPARE(dialog->metaObject(), &QFileDialog::staticMetaObject);
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("load.def (load.def)")});
    }
    QCOMPARE(w.frmMain.dlgOpen->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(w.frmMain.dlgSave->acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(!w.frmMain.dlgSave->testOption(QFileDialog::DontConfirmOverwrite));
}

// Qt's file dialog looks up its icons in the desktop's icon theme as it is made, which takes longer
// than making the whole main window: a start that made the dialogs showed its window three times
// later than a bare one.
void TestFileDialogs::dialogsAreMadeWhenFirstNeeded() {
    const auto fileDialogs = [] {
        qsizetype count = 0;
        for (QWidget *widget : QApplication::allWidgets())
            count += qobject_cast<QFileDialog *>(widget) != nullptr;
        return count;
    };
    EditorWindows w;
    w.frmMain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.frmMain));
    QCOMPARE(fileDialogs(), 0);
    // Asked for, each is made once.
    QCOMPARE(w.frmMain.dlgOpen->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(w.frmMain.dlgOpen->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(fileDialogs(), 1);
    QCOMPARE(w.frmMain.dlgSave->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(fileDialogs(), 2);
}

void TestFileDialogs::dialogsLeaveNoSettings_data() {
    QTest::addColumn<bool>("otherProgramsSettings");
    QTest::newRow("nothing stored before") << false;
#ifdef Q_OS_WIN
    // Other Qt programs share the key: what they stored stays as it is.
    QTest::newRow("another Qt program's settings") << true;
#endif
}

void TestFileDialogs::dialogsLeaveNoSettings() {
#ifdef Q_OS_WIN
    QFETCH(bool, otherProgramsSettings);
    removeQtRegistryKey();
    const auto removeAfter = qScopeGuard(removeQtRegistryKey);
    if (otherProgramsSettings)
        storeOtherProgramsSettings();
    const QStringList registryBefore = qtRegistryContents();
#endif
    // Qt's own dialog, which keeps the most (history, folder, column widths), and which a test
    // can answer.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    const QString opened = m_files->filePath(QStringLiteral("load.def"));
    const QString saved = m_files->filePath(QStringLiteral("copy.def"));
    writeBytes(opened, record("m01", "m01.tga", 1) + record("m02", "m02.tga", 2));
    // Saved anew by each row, without the question about replacing it.
    QFile::remove(saved);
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
    QCOMPARE(qtRegistryContents(), registryBefore);
#endif
}

void TestFileDialogs::detailColumnsShowWholeTexts_data() {
    QTest::addColumn<bool>("polish");
    QTest::newRow("English") << false;
    QTest::newRow("Polish") << true;
}

// Qt's dialog shows a file's size, kind and date, and a folder's kind and date, whole in its list's
// details, in the interface's language ("132,81 KiB", "Nieznany typ", "18.12.2026 04:29").
void TestFileDialogs::detailColumnsShowWholeTexts() {
    QFETCH(bool, polish);
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    // 2000 records: 132.81 KiB.
    QByteArray records;
    for (int i = 0; i < 2000; ++i)
        records += record("m" + QByteArray::number(i), "m.tga", quint32(i));
    writeBytes(folder.filePath(QStringLiteral("load.def")), records);

    EditorWindows w;
    w.frmMain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.frmMain));
    // As the window starts in English, the language is chosen from its menu, as a user does.
    const auto english = qScopeGuard([&w] { w.frmMain.English1->trigger(); });
    (polish ? w.frmMain.Polski1 : w.frmMain.English1)->trigger();
    w.frmMain.dlgOpen->setDirectory(folder.path());
    QStringList cut;
    int seen = 0;
    auto *poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, qApp, [&, poll] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->deleteLater();
        poll->stop();
        const auto close = qScopeGuard([dialog] { dialog->reject(); });
        auto *details = dialog->findChild<QTreeView *>();
        auto *files = dialog->findChild<QFileSystemModel *>();
        QVERIFY(details && files);
        const auto cell = [&](const QString &name, int column) {
            QModelIndex index = files->index(folder.filePath(name), column);
            if (dialog->proxyModel())
                index = dialog->proxyModel()->mapFromSource(index);
            return index;
        };
        // Qt reads the folder in the background.
        QTRY_VERIFY(!cell(QStringLiteral("load.def"), 1).data().toString().isEmpty() &&
                    !cell(QStringLiteral("sub"), 2).data().toString().isEmpty());
        QStyleOptionViewItem option;
        option.initFrom(details->viewport());
        const auto cutTexts = [&] {
            QStringList found;
            seen = 0;
            for (const char *name : {"load.def", "sub"}) {
                for (int column = 1; column < details->header()->count(); ++column) {
                    const QModelIndex index = cell(QString::fromLatin1(name), column);
                    if (index.data().toString().isEmpty())
                        continue;
                    ++seen;
                    // The width the list's own delegate needs to draw the text without cutting
                    // it.
                    if (details->itemDelegateForIndex(index)->sizeHint(option, index).width() >
                        details->columnWidth(column))
                        found.append(index.data().toString());
                }
            }
            return found;
        };
        // On Windows the shell names the kinds after the list shows.
        QTRY_VERIFY2((cut = cutTexts()).isEmpty(),
                     qPrintable(QStringLiteral("cut: ") + cut.join(QStringLiteral(", "))));
    });
    poll->start();
    w.frmMain.Otwrz1->trigger();
    // The file's size, kind and date, the folder's kind and date.
    QCOMPARE(seen, 5);
    QVERIFY(cut.isEmpty());
}

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
