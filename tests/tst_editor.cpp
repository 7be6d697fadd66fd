/*
 * Runs the whole editor offscreen or on a desktop: it clicks, types, drags and answers dialogs,
 * then checks the list, the files, the captions and the painted pixels. Each test starts with new
 * windows and an empty temporary folder from init(), and cleanup() takes them away. Modal windows
 * block the call that opens them, so a test first leaves an answer with whenModal or a helper
 * built on it, and only then triggers the command. An answer that found no window by the end of
 * the test makes cleanup() fail.
 */
#include "EditorWindows.h"
#include "ErrorDisplay.h"
#include "Fonts.h"
#include "MissionModel.h"
#include "MissionView.h"

#include "format/Record.h"
#include "missionlist/MissionList.h"
#include "platform/FileIO.h"
#include "platform/SysUtils.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStatusBar>
#include <QSysInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include "TestFiles.h"
#include <QTimer>
#include <QUndoStack>
#include <QUrl>

#include <algorithm>
#include <functional>

using qle::MissionList;
using qle::MissionRow;

using testfiles::readBytes;
using testfiles::record;
using testfiles::writeBytes;

namespace {

// Parent of the answerers' timers. A timer still running when its test ends waited for a window
// that never came: the test fails and the timer goes, so it cannot answer a later test's window.
QObject *answerers() {
    // Created at the first call and kept until the program ends, so the timers' parent outlives
    // the windows and folder of a single test and cleanup() can still look through its children.
    static QObject parent;
    return &parent;
}

// Answers the next modal window of type T once it is shown, the way a user would.
template <typename T> void whenModal(std::function<void(T *)> answer) {
    // Returns at once; the answer comes later, from the event loop that the modal window itself
    // runs. So this has to be called before the action that opens the window. Whatever the answer
    // captures by reference must live until then, which holds when the caller is blocked in that
    // action.
    auto *timer = new QTimer(answerers());
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, answer] {
        // The newest visible window of that type: a question a dialog asks while it is itself
        // modal is not always the active modal widget.
        T *found = nullptr;
        // The loop goes on after a match, so of several visible windows of the type the last in
        // the list is taken.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *candidate = qobject_cast<T *>(w); candidate && candidate->isVisible())
                found = candidate;
        if (found) {
            // A stopped timer is what cleanup() counts as answered. It is deleted later and not
            // here, because this code runs inside the timer's own signal. Making the found window
            // the context of the queued call below drops the call if the window is destroyed
            // first.
            timer->stop();
            timer->deleteLater();
            // Answer from a fresh event, so that a question the answer raises in turn finds the
            // other answerers' timers free to run.
            QMetaObject::invokeMethod(
                found, [found, answer] { answer(found); }, Qt::QueuedConnection);
        }
    });
    timer->start();
}

// Sets up the answer to the next file dialog, for opening as well as for Save As. The dialog has
// to be opened after this call. If the file exists, Save As also asks whether to replace it, and
// that question needs its own answer.
void chooseFile(const QString &path) {
    whenModal<QFileDialog>([path](QFileDialog *d) {
        // Typed into the file name box, as a user would.
        auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        // Setting the text at once brings up no completion list; the tests of that list type key
        // by key for this reason.
        name->setText(path);
        // QFileDialog declares accept() protected, while it is public in QDialog. The call is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog *>(d)->accept();
    });
}

void cancelFileDialog() {
    whenModal<QFileDialog>([](QFileDialog *d) { d->reject(); });
}

// Records the text of the next message box and presses OK.
void readMessage(QString *text) {
    // The text is written when the box appears, not when this function returns, so the string
    // pointed to must still exist then. A string left empty means that no box came.
    whenModal<QMessageBox>([text](QMessageBox *box) {
        *text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
}

// Types text character by character, as a keyboard with those letters would.
void typeText(QWidget *widget, const QString &text) {
    // The events carry the text and no key code, which is enough for a line edit and also works
    // for letters outside Latin-1. The loop goes by UTF-16 units, so an emoji would arrive as two
    // halves; the tests paste those instead.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Five records, "m1" to "m5", with the text IDs 1 to 5. A record takes 68 bytes, so mid(68) is the
// file without its first row and mid(2 * 68) the file without its first two.
QByteArray fiveRecords() {
    QByteArray bytes;
    for (int i = 1; i <= 5; ++i)
        bytes +=
            record("m" + QByteArray::number(i), "m" + QByteArray::number(i) + ".tga", quint32(i));
    return bytes;
}

// Rows "m<i>", "m<i>.tga", "<i>", so that a row tells where it came from.
QList<MissionRow> numberedRows(int count) {
    // Counts from 0, unlike fiveRecords(), so here the text ID of a row equals its original index.
    QList<MissionRow> list;
    for (int i = 0; i < count; ++i)
        list.append(MissionRow(QStringLiteral("m%1").arg(i), QStringLiteral("m%1.tga").arg(i),
                               QString::number(i)));
    return list;
}

// Reduces the rows to their text IDs, which makes an expected order short to write: after rows 1
// to 5 of ten are deleted, the result is {0, 6, 7, 8, 9}. A text that is no number counts as 0.
QList<int> rowNumbers(const QList<MissionRow> &list) {
    QList<int> numbers;
    for (const MissionRow &row : list)
        numbers.append(row.textid().toInt());
    return numbers;
}

using CaptionGetter = std::function<QString(EditorWindows &)>;

// The getter reads the caption from the windows it is given and not from stored ones, because each
// test has its own windows. Both texts are UTF-8 and go through QString::fromUtf8 before they are
// compared.
struct CaptionCase {
    CaptionGetter get;
    const char *english;
    const char *polish;
};

// What the user reads, in each language, for every caption the Language menu switches.
const std::vector<CaptionCase> &captionCases() {
    // Built once and shared by the tests. A caption added to the Language menu's work is checked
    // in both languages as soon as it has an entry here.
    static const std::vector<CaptionCase> cases{
        {[](EditorWindows &w) { return w.frmMain.Plik1->title(); }, "&File", "&Plik"},
        {[](EditorWindows &w) { return w.frmMain.Language1->title(); }, "&Language", "&Język"},
        {[](EditorWindows &w) { return w.frmMain.Pomoc1->title(); }, "&Help", "&Pomoc"},
        {[](EditorWindows &w) { return w.frmMain.Otwrz1->text(); }, "Open load.def",
         "Otwórz load.def"},
        {[](EditorWindows &w) { return w.frmMain.Zakocz1->text(); }, "Finish", "Zakończ"},
        {[](EditorWindows &w) { return w.frmMain.Oprogramie1->text(); }, "About", "O programie"},
        {[](EditorWindows &w) { return w.frmMain.btnAdd->text(); }, "Add", "Dodaj"},
        {[](EditorWindows &w) { return w.frmMain.btnMod->text(); }, "Modify", "Modyfikuj"},
        {[](EditorWindows &w) { return w.frmMain.btnDelete->text(); }, "Delete", "Usuń"},
        {[](EditorWindows &w) {
             // The column captions belong to the model, so they are asked for there and not from a
             // widget.
             return w.frmMain.missions->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
         },
         "Internal mission name", "Wewnętrzna nazwa misji"},
        {[](EditorWindows &w) {
             return w.frmMain.missions->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString();
         },
         "File name (TGA)", "Nazwa pliku (TGA)"},
        {[](EditorWindows &w) { return w.frmDo.lblName->text(); }, "Mission name:", "Nazwa misji:"},
        {[](EditorWindows &w) { return w.frmDo.lblFilename->text(); },
         "File name:", "Nazwa pliku:"},
        {[](EditorWindows &w) { return w.frmDo.btnCancel->text(); }, "Cancel", "Anuluj"},
        {[](EditorWindows &w) { return w.frmMain.btnSave->text(); }, "Save", "Zapisz"},
        {[](EditorWindows &w) { return w.frmMain.btnSaveas->text(); }, "Save As...",
         "Zapisz jako..."},
    };
    return cases;
}

} // namespace

// The fixture and all its tests. Qt Test calls the private slots by itself and pairs each test
// with the slot of the same name ending in _data; the private members below are shared helpers and
// the state that init() renews.
class TestEditor : public QObject {
    Q_OBJECT
private slots:
    // Qt Test knows these three by name: initTestCase() runs once before the tests, init() and
    // cleanup() around each test and around each row of its data.
    void initTestCase();
    void init();
    void cleanup();

    void startsInEnglishWithNothingOpen();
    void languageSwitch_data();
    void languageSwitch();
    void openCancelKeepsEverything();
    void secondOpenReplacesListAndPath();
    void failedOpenKeepsEverything();
    void saveAsThenSaveWritesOpenedFile();
    void saveAsEmptyListWritesEmptyFile();
    void failedSaveShowsMessageAndKeepsFile();
    void saveStoppedAtRowShowsIt_data();
    void saveStoppedAtRowShowsIt();
    void deleteRemovesSelectedRowsInOrder();
    void deleteCountsEachRowOnce();
    void deleteKeepsCurrentRowAndScroll_data();
    void deleteKeepsCurrentRowAndScroll();
    void selectionDrivesModifyAndDelete();
    void addAppendsAndCancelChangesNothing();
    void modifyEditsFirstSelectedRow();
    void closingOtherwiseKeepsFields();
    void dialogErrorsReachErrorDisplay_data();
    void dialogErrorsReachErrorDisplay();
    void fieldLimits_data();
    void fieldLimits();
    void enterPressesAdd();
    void addShowsNewRow();
    void keysAndDoubleClick_data();
    void keysAndDoubleClick();
    void unsavedChangesQuestion_data();
    void unsavedChangesQuestion();
    void openAsksBeforeReplacingChanges_data();
    void openAsksBeforeReplacingChanges();
    void moveRules_data();
    void moveRules();
    void foreignDropsPassThrough();
    void typeToFindSearchesNames();
    void cellsPaintAsQtPaintsThem_data();
    void cellsPaintAsQtPaintsThem();
    void undoRedoRoundTrips_data();
    void undoRedoRoundTrips();
    void aboutText();
    void errorDisplayAppendsPeriod_data();
    void errorDisplayAppendsPeriod();
    void textsFit_data();
    void textsFit();

    // What a new user meets: the file dialogs, the status bar, refused input, Qt's own texts.
    void longPathKeepsWindowSize();
    void chosenFileLeavesNoCompletionList();
    void clickOnOpenWhileCompletionListShows();
    void openTakesTypedNames_data();
    void openTakesTypedNames();
    void saveAsStartsInOpenedFolder();
    void refusedCharacterIsNamed_data();
    void refusedCharacterIsNamed();
    void qtDialogsFollowLanguage_data();
    void qtDialogsFollowLanguage();

private:
    // Only builds the path inside the test's folder; nothing is created or checked.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // A path as the status bar shows it: with the system's separators.
    QString shown(const QString &name) const { return QDir::toNativeSeparators(path(name)); }
    void open(const QString &file);
    void selectRows(std::initializer_list<int> rows);
    QList<MissionRow> rows() const { return m_w->frmMain.missions->rows(); }
    // The button is passed as a pointer to a member, so that a test can name it before it has a
    // dialog at hand.
    void runDialog(const std::function<void(TfrmDo &)> &fill, QPushButton *TfrmDo::*button);

    // The folder is declared before the windows, so that even without cleanup() the windows would
    // be destroyed first.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EditorWindows> m_w;
};

void TestEditor::initTestCase() {
    qle::ignoreFileSizeSignal();
    // Done before the first window is built, since the sizes and texts checked later depend on the
    // font. textsFit() registers the fonts again after taking them away.
    registerInterfaceFonts();
    // A command must never let an exception reach Qt's event loop, which would print this.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("[Ee]xception")));
}

void TestEditor::init() {
    // The folder comes first and is new for each data row, so a file that one row writes is never
    // found by the next.
    m_dir = std::make_unique<QTemporaryDir>();
    m_w = std::make_unique<EditorWindows>();
    m_w->frmMain.show();
    // Clicks are sent to positions in the list, which are settled only once the window is shown
    // and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&m_w->frmMain));
    // Window shortcuts need the active window.
    m_w->frmMain.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_w->frmMain));
}

void TestEditor::cleanup() {
    // The windows go before the folder, so that nothing of the editor is left when its files are
    // deleted.
    m_w.reset();
    m_dir.reset();
    const QList<QTimer *> waiting = answerers()->findChildren<QTimer *>();
    // Counted before the timers are deleted and compared after it: a failing QCOMPARE returns at
    // once, and the timers must be gone by then. Timers that have answered are stopped, so they do
    // not count.
    const auto unanswered = std::count_if(waiting.cbegin(), waiting.cend(),
                                          [](const QTimer *t) { return t->isActive(); });
    qDeleteAll(waiting);
    QCOMPARE(unanswered, 0);
}

// Opens a file through the menu command and the file dialog, and returns when the command is
// finished. With unsaved changes the command asks first, so a test in that state needs another
// answer ready and does not use this helper.
void TestEditor::open(const QString &file) {
    chooseFile(file);
    m_w->frmMain.Otwrz1->trigger();
    // The closed file dialog leaves no window active offscreen; a person's window manager would
    // give the main window back its focus.
    m_w->frmMain.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_w->frmMain));
}

// Selects rows with real mouse clicks, so the buttons follow as they do for a user. The first
// click replaces the selection and the later ones toggle with Ctrl: {3, 1} selects both and makes
// row 1 current, while naming a row twice would deselect it. The rows must be in view, as the
// clicks go to their place in the viewport.
void TestEditor::selectRows(std::initializer_list<int> rowList) {
    QTableView *view = m_w->frmMain.lvMain;
    bool first = true;
    for (int r : rowList) {
        const QRect rect = view->visualRect(view->model()->index(r, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton,
                          first ? Qt::NoModifier : Qt::ControlModifier, rect.center());
        first = false;
    }
}

void TestEditor::runDialog(const std::function<void(TfrmDo &)> &fill,
                           QPushButton *TfrmDo::*button) {
    // The lambda runs after this function has returned, so it holds copies of the other arguments
    // and a reference only to the dialog, which lives as long as the windows.
    TfrmDo &dlg = m_w->frmDo;
    whenModal<TfrmDo>([&dlg, fill, button](TfrmDo *) {
        // The fields are filled before the button is pressed, because the button ends the dialog.
        // What a test wants to read from the open dialog must be read in here too.
        fill(dlg);
        (dlg.*button)->click();
    });
}

void TestEditor::startsInEnglishWithNothingOpen() {
    TfrmMain &f = m_w->frmMain;
    QVERIFY(f.English1->isChecked());
    QVERIFY(!f.Polski1->isChecked());
    for (const CaptionCase &c : captionCases())
        QCOMPARE(c.get(*m_w), QString::fromUtf8(c.english));
    QCOMPARE(f.missions->rowCount(), 0);
    QVERIFY(f.defFile.isEmpty());
    QCOMPARE(f.sbText->text(), QString());
    QVERIFY(f.btnAdd->isEnabled() && f.btnSaveas->isEnabled());
    // Modify and Delete need a selection and Save needs an opened file. Add and Save As need
    // neither.
    QVERIFY(!f.btnMod->isEnabled() && !f.btnDelete->isEnabled() && !f.btnSave->isEnabled());
    // The height is 314 - 19 = 295. The list below lies 8 pixels from the left and, as 8 + 412 =
    // 420, also 8 pixels from the right side of the 428.
    QCOMPARE(f.centralWidget()->size(), QSize(428, 314 - 19));
    QCOMPARE(f.lvMain->geometry(), QRect(8, 8, 412, 249));
    QCOMPARE(f.lvMain->horizontalHeader()->sectionSize(2), 85);
}

// "Back to English" goes to Polish first and then returns, so it catches a caption that changes
// one way only.
void TestEditor::languageSwitch_data() {
    QTest::addColumn<bool>("polish");
    QTest::newRow("Polski") << true;
    QTest::newRow("back to English") << false;
}

void TestEditor::languageSwitch() {
    QFETCH(bool, polish);
    TfrmMain &f = m_w->frmMain;
    writeBytes(path("load.def"), fiveRecords());
    open(path("load.def"));
    // The selection, the rows and the status text are set up before the switch, because a change
    // of language must leave all of them alone.
    selectRows({1, 3});
    const auto rowsBefore = rows();
    const QString status = f.sbText->text();

    f.Polski1->trigger();
    if (!polish)
        f.English1->trigger();
    QCOMPARE(f.Polski1->isChecked(), polish);
    QCOMPARE(f.English1->isChecked(), !polish);
    for (const CaptionCase &c : captionCases())
        QCOMPARE(c.get(*m_w), QString::fromUtf8(polish ? c.polish : c.english));
    QCOMPARE(rows(), rowsBefore);
    QCOMPARE(f.lvMain->selectionModel()->selectedRows().size(), 2);
    QCOMPARE(f.defFile, path("load.def"));
    QCOMPARE(f.sbText->text(), status);

    // The dialog's default button follows the language and the mode.
    QString addCaption, modifyCaption;
    // The caption is read while the dialog is open and once for each mode, because Add and Modify
    // share this one button.
    runDialog([&](TfrmDo &d) { addCaption = d.btnDo->text(); }, &TfrmDo::btnCancel);
    f.btnAdd->click();
    runDialog([&](TfrmDo &d) { modifyCaption = d.btnDo->text(); }, &TfrmDo::btnCancel);
    f.btnMod->click();
    QCOMPARE(addCaption, polish ? QStringLiteral("Dodaj") : QStringLiteral("Add"));
    QCOMPARE(modifyCaption, polish ? QStringLiteral("Modyfikuj") : QStringLiteral("Modify"));
}

void TestEditor::openCancelKeepsEverything() {
    writeBytes(path("load.def"), fiveRecords());
    open(path("load.def"));
    // Cancelling the file dialog must have no effect at all: the rows, the path and the status
    // text stay those of the file opened before.
    cancelFileDialog();
    m_w->frmMain.Otwrz1->trigger();
    QCOMPARE(rows().size(), 5);
    QCOMPARE(m_w->frmMain.defFile, path("load.def"));
    QCOMPARE(m_w->frmMain.sbText->text(), shown("load.def"));
}

void TestEditor::secondOpenReplacesListAndPath() {
    QVERIFY(QDir(m_dir->path()).mkdir("b"));
    writeBytes(path("load.def"), fiveRecords());
    writeBytes(path("b/load.def"), record("other", "other.tga", 9));
    open(path("load.def"));
    open(path("b/load.def"));
    QCOMPARE(rows(), QList<MissionRow>{MissionRow(u"other", u"other.tga", u"9")});
    QCOMPARE(m_w->frmMain.defFile, path("b/load.def"));
    QCOMPARE(m_w->frmMain.sbText->text(), shown("b/load.def"));
    // Save must go to the file opened last. Both files are read again, so a save that still used
    // the first path would show in either of them.
    m_w->frmMain.btnSave->click();
    QCOMPARE(readBytes(path("b/load.def")), record("other", "other.tga", 9));
    QCOMPARE(readBytes(path("load.def")), fiveRecords());
}

void TestEditor::failedOpenKeepsEverything() {
    writeBytes(path("load.def"), fiveRecords());
    open(path("load.def"));
    selectRows({2});
    QVERIFY(QDir(m_dir->path()).mkdir("big"));
    writeBytes(path("big/load.def"), "");
    // The file is made first, as resize() works on an existing one. It then gets 68 bytes more
    // than the limit by setting its length alone, without writing that much data.
    QVERIFY(QFile::resize(path("big/load.def"), qle::kMaxFileSize + 68));

    QString message;
    // Two windows come one after the other, the file dialog and the message. Each has its own
    // answerer, so both can be set up before the command starts.
    readMessage(&message);
    open(path("big/load.def"));
    QVERIFY2(message.contains("at most"), qPrintable(message));
    QCOMPARE(rows().size(), 5);
    QCOMPARE(m_w->frmMain.defFile, path("load.def"));
    QCOMPARE(m_w->frmMain.sbText->text(), shown("load.def"));
    // Modify is still enabled, so the failed open has also kept the selection of row 2 and not
    // just the rows.
    QVERIFY(m_w->frmMain.btnSave->isEnabled() && m_w->frmMain.btnMod->isEnabled());
}

void TestEditor::saveAsThenSaveWritesOpenedFile() {
    TfrmMain &f = m_w->frmMain;
    writeBytes(path("load.def"), fiveRecords());
    // Nothing has been opened yet. Save As writes the empty list but does not make copy.def the
    // opened file, so Save stays disabled afterwards.
    chooseFile(path("copy.def"));
    f.btnSaveas->click();
    QVERIFY(!f.btnSave->isEnabled());
    QCOMPARE(readBytes(path("copy.def")), QByteArray());

    open(path("load.def"));
    selectRows({0});
    f.btnDelete->click();
    chooseFile(path("copy.def"));
    // The first Save As has created copy.def, so this one asks whether to replace it, and the
    // question must have an answer before the click.
    whenModal<QMessageBox>(
        [](QMessageBox *overwrite) { overwrite->button(QMessageBox::Yes)->click(); });
    f.btnSaveas->click();
    // One row is gone, so the copy holds m2 to m5. The path and the status bar still name
    // load.def.
    QCOMPARE(readBytes(path("copy.def")), fiveRecords().mid(68));
    QCOMPARE(f.defFile, path("load.def"));
    QCOMPARE(f.sbText->text(), shown("load.def"));

    selectRows({0});
    f.btnDelete->click();
    f.btnSave->click();
    // After the second deletion Save writes m3 to m5 to load.def, while the copy keeps its four
    // records. This shows that the two commands write to different files.
    QCOMPARE(readBytes(path("load.def")), fiveRecords().mid(2 * 68));
    QCOMPARE(readBytes(path("copy.def")), fiveRecords().mid(68));
}

void TestEditor::saveAsEmptyListWritesEmptyFile() {
    // An empty list is no error: it gives a file of zero bytes.
    chooseFile(path("empty.def"));
    m_w->frmMain.btnSaveas->click();
    QCOMPARE(readBytes(path("empty.def")), QByteArray());
}

void TestEditor::failedSaveShowsMessageAndKeepsFile() {
    writeBytes(path("load.def"), fiveRecords());
    open(path("load.def"));
    // Only the name is filled in. The empty text ID may enter the list, but it cannot be turned
    // into a number when the file is written.
    runDialog([](TfrmDo &d) { d.edtName->setText("new"); }, &TfrmDo::btnDo);
    m_w->frmMain.btnAdd->click();
    QCOMPARE(rows().size(), 6);

    QString message;
    readMessage(&message);
    m_w->frmMain.btnSave->click();
    QCOMPARE(message, QStringLiteral("'''' is not a valid integer value."));
    // The five good rows must not have been written either: a save that fails leaves the file with
    // its old bytes, and the list keeps the new row.
    QCOMPARE(readBytes(path("load.def")), fiveRecords());
    QCOMPARE(rows().size(), 6);
}

// Three reasons why a row cannot be written: an empty number, a character outside the code page,
// and 33 characters where 32 fit. One of them goes through Save As, so both commands are covered.
void TestEditor::saveStoppedAtRowShowsIt_data() {
    QTest::addColumn<MissionRow>("bad");
    QTest::addColumn<bool>("saveAs");
    QTest::newRow("text ID not a number") << MissionRow(u"m", u"m.tga", u"") << false;
    QTest::newRow("character the code page lacks")
        << MissionRow(QString::fromUtf8("m日"), u"m.tga", u"1") << true;
    QTest::newRow("text too long") << MissionRow(QString(33, u'm'), u"m.tga", u"1") << false;
}

// The save's message stays as it is; afterwards the row that stopped it is selected and in view.
void TestEditor::saveStoppedAtRowShowsIt() {
    QFETCH(MissionRow, bad);
    QFETCH(bool, saveAs);
    TfrmMain &f = m_w->frmMain;
    writeBytes(path("load.def"), fiveRecords());
    open(path("load.def"));
    // Row 700 of 1000 lies far below the visible part, so it can only come into view if the editor
    // scrolls to it. The rows go straight into the model, past the limits of the dialog's fields.
    MissionList list = numberedRows(1000);
    list[700] = bad;
    f.missions->setRows(list);
    selectRows({2});
    QString expected;
    // The expected text comes from encoding the same list directly, so the test need not repeat
    // the wording of each message. It passes through errorDisplayText() because the message box
    // does the same.
    try {
        qle::encodeMissions(list);
    } catch (const qle::Exception &e) {
        expected = errorDisplayText(e.message());
    }

    QString message;
    readMessage(&message);
    if (saveAs) {
        chooseFile(path("copy.def"));
        f.btnSaveas->click();
    } else {
        f.btnSave->click();
    }
    QCOMPARE(message, expected);
    // Row 2 was selected before the save; the row at fault replaces it and is not added to it.
    QCOMPARE(f.lvMain->selectedRowSet(), QList<int>{700});
    QCOMPARE(f.lvMain->currentIndex().row(), 700);
    const QRect shown = f.lvMain->visualRect(f.missions->index(700, 0));
    QVERIFY(f.lvMain->viewport()->rect().contains(shown));
    QVERIFY(f.btnMod->isEnabled() && f.btnDelete->isEnabled());
    QCOMPARE(readBytes(path("load.def")), fiveRecords());
}

void TestEditor::deleteRemovesSelectedRowsInOrder() {
    writeBytes(path("load.def"), fiveRecords());
    open(path("load.def"));
    selectRows({0, 2, 3});
    m_w->frmMain.btnDelete->click();
    // Rows 0, 2 and 3 go at once. Deleted one by one from the top without adjusting the indexes,
    // they would take the wrong rows; what must remain is m2 and m5 in their order.
    QCOMPARE(rows(), (QList<MissionRow>{MissionRow(u"m2", u"m2.tga", u"2"),
                                        MissionRow(u"m5", u"m5.tga", u"5")}));
    QVERIFY(!m_w->frmMain.btnMod->isEnabled());
    QVERIFY(!m_w->frmMain.btnDelete->isEnabled());
}

void TestEditor::deleteCountsEachRowOnce() {
    TfrmMain &f = m_w->frmMain;
    f.missions->setRows(numberedRows(10));
    // Two ranges that share rows 2 and 3.
    QItemSelection selection;
    // The ranges cover rows 1 to 3 and 2 to 5, together five different rows. Counted range by
    // range they would be seven, and two rows too many would go.
    selection.append(QItemSelectionRange(f.missions->index(1, 0), f.missions->index(3, 2)));
    selection.append(QItemSelectionRange(f.missions->index(2, 0), f.missions->index(5, 2)));
    f.lvMain->selectionModel()->select(selection, QItemSelectionModel::Select);
    f.btnDelete->click();
    QCOMPARE(rowNumbers(rows()), (QList<int>{0, 6, 7, 8, 9}));
}

void TestEditor::deleteKeepsCurrentRowAndScroll_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("currentAfter");
    // Every `step`-th row of the first 80 is deleted; the current row is not selected.
    QTest::newRow("few runs, current below them") << 20 << 150 << 146;
    // Every second row below 80 makes 40 deleted rows, all above the current one, so 150 becomes
    // 150 - 40 = 110. With a step of 20 only rows 0, 20, 40 and 60 go, and 150 becomes 146.
    QTest::newRow("many runs, current below them") << 2 << 150 << 110;
    // Of the rows above 41, the even ones from 0 to 40 are deleted. That is 21 rows, and 41 - 21 =
    // 20.
    QTest::newRow("many runs, current among them") << 2 << 41 << 20;
    // The current row is itself deleted, so the nearest remaining row above takes over: row 39,
    // which has 20 deleted rows above it and so ends at 19.
    QTest::newRow("many runs, current deleted") << 2 << 40 << 19;
    // No row is left above a deleted first row, so the current row is the new row 0.
    QTest::newRow("many runs, first row deleted and current") << 2 << 0 << 0;
}

void TestEditor::deleteKeepsCurrentRowAndScroll() {
    QFETCH(int, step);
    QFETCH(int, current);
    QFETCH(int, currentAfter);
    TfrmMain &f = m_w->frmMain;
    f.missions->setRows(numberedRows(200));
    QItemSelection selection;
    for (int r = 0; r < 80; r += step)
        selection.select(f.missions->index(r, 0), f.missions->index(r, 2));
    f.lvMain->selectionModel()->select(selection, QItemSelectionModel::Select);
    // NoUpdate moves the current cell without touching the selection, so the current row can be
    // one that is not deleted. Column 1 is used so that a fall back to column 0 would be noticed.
    f.lvMain->selectionModel()->setCurrentIndex(f.missions->index(current, 1),
                                                QItemSelectionModel::NoUpdate);
    f.lvMain->verticalScrollBar()->setValue(50);
    // Correct because both steps divide 80: 80 / 20 = 4 rows leave 196, and 80 / 2 = 40 rows leave
    // 160.
    const int left = 200 - 80 / step;

    f.btnDelete->click();
    QCOMPARE(f.missions->rowCount(), left);
    QCOMPARE(f.lvMain->currentIndex().row(), currentAfter);
    QCOMPARE(f.lvMain->currentIndex().column(), 1);
    QCOMPARE(f.lvMain->verticalScrollBar()->value(), 50);
    QVERIFY(!f.lvMain->selectionModel()->hasSelection());
    QVERIFY(!f.btnMod->isEnabled() && !f.btnDelete->isEnabled());
}

void TestEditor::selectionDrivesModifyAndDelete() {
    TfrmMain &f = m_w->frmMain;
    writeBytes(path("load.def"), fiveRecords());
    open(path("load.def"));
    selectRows({1, 3});
    QVERIFY(f.btnMod->isEnabled() && f.btnDelete->isEnabled());
    // Ctrl+click on one of two selected rows: the other stays selected, yet both buttons follow
    // the last notification, which was a deselection.
    const QRect rect = f.lvMain->visualRect(f.missions->index(3, 0));
    QTest::mouseClick(f.lvMain->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
    QCOMPARE(f.lvMain->selectionModel()->selectedRows().size(), 1);
    QVERIFY(!f.btnMod->isEnabled() && !f.btnDelete->isEnabled());
    // A plain click selects again and enables both buttons, whatever the deselection before it
    // did.
    selectRows({4});
    QVERIFY(f.btnMod->isEnabled() && f.btnDelete->isEnabled());
    // Opening replaces the rows and with them the selection, so both buttons go off even though
    // the same file is read again.
    open(path("load.def"));
    QVERIFY(!f.btnMod->isEnabled() && !f.btnDelete->isEnabled());
}

void TestEditor::addAppendsAndCancelChangesNothing() {
    TfrmMain &f = m_w->frmMain;
    runDialog(
        [](TfrmDo &d) {
            // The name has letters outside Latin-1, which QTest::keyClicks cannot send; the two
            // other fields hold plain ASCII.
            typeText(d.edtName, QString::fromUtf8("Łódź"));
            QTest::keyClicks(d.edtFilename, "lodz.tga");
            QTest::keyClicks(d.edtTextid, "0000000012");
        },
        &TfrmDo::btnDo);
    f.btnAdd->click();
    QCOMPARE(f.frmDo->Tag, -1);
    runDialog([](TfrmDo &d) { QTest::keyClicks(d.edtName, "dropped"); }, &TfrmDo::btnCancel);
    f.btnAdd->click();
    QCOMPARE(rows(),
             QList<MissionRow>{MissionRow(QString::fromUtf8("Łódź"), u"lodz.tga", u"0000000012")});
    // Cancel has emptied the field, so the text "dropped" does not appear at the next Add.
    QVERIFY(f.frmDo->edtName->text().isEmpty());

    chooseFile(path("out.def"));
    f.btnSaveas->click();
    // The bytes are the Windows-1250 codes of the four letters, and the ten typed digits have
    // become the number 12.
    QCOMPARE(readBytes(path("out.def")), record("\xA3\xF3\x64\x9F", "lodz.tga", 12));
}

void TestEditor::modifyEditsFirstSelectedRow() {
    TfrmMain &f = m_w->frmMain;
    writeBytes(path("load.def"), fiveRecords());
    open(path("load.def"));
    selectRows({3, 1});
    QString shownName;
    runDialog(
        [&](TfrmDo &d) {
            shownName = d.edtName->text();
            d.edtName->setText("changed");
        },
        &TfrmDo::btnDo);
    f.btnMod->click();
    // The dialog opened with the values of row 1, the upper of the two selected rows, although row
    // 3 was clicked first.
    QCOMPARE(shownName, QStringLiteral("m2"));
    QCOMPARE(f.frmDo->Tag, 1);
    auto expected = fiveRecords();
    QList<MissionRow> want = qle::decodeMissions(expected);
    // The expected list is the decoded file with one row replaced, so the test also notices a
    // change to any other row.
    want[1] = MissionRow(u"changed", u"m2.tga", u"2");
    QCOMPARE(rows(), want);

    // Cancel leaves the row alone and empties the fields for the next Add.
    runDialog([](TfrmDo &d) { d.edtName->setText("ignored"); }, &TfrmDo::btnCancel);
    f.btnMod->click();
    QCOMPARE(rows(), want);
    QVERIFY(f.frmDo->edtName->text().isEmpty() && f.frmDo->edtTextid->text().isEmpty());
}

void TestEditor::closingOtherwiseKeepsFields() {
    TfrmDo &d = m_w->frmDo;
    whenModal<TfrmDo>([&d](TfrmDo *) {
        d.edtName->setText("kept");
        // Escape must not end the dialog, which is why it is still visible here; close() then ends
        // it without a new row.
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(d.isVisible());
        d.close();
    });
    m_w->frmMain.btnAdd->click();
    QCOMPARE(rows().size(), 0);
    QCOMPARE(d.edtName->text(), QStringLiteral("kept"));
}

void TestEditor::dialogErrorsReachErrorDisplay_data() {
    QTest::addColumn<bool>("modify");
    QTest::newRow("Add") << false;
    QTest::newRow("Modify") << true;
}

// A failure inside the dialog's command is shown like any other, not thrown into Qt's event loop.
void TestEditor::dialogErrorsReachErrorDisplay() {
    QFETCH(bool, modify);
    TfrmMain &f = m_w->frmMain;
    f.missions->setRows(numberedRows(3));
    const auto fail = [] { throw std::runtime_error("The list refused the row"); };
    // Both signals are connected for both data rows. Add inserts a row and Modify changes one, so
    // the failure comes from the signal of the command under test.
    connect(f.missions, &QAbstractItemModel::rowsInserted, this, fail);
    connect(f.missions, &QAbstractItemModel::dataChanged, this, fail);
    if (modify)
        selectRows({1});
    QString message;
    runDialog(
        [&message](TfrmDo &d) {
            d.edtName->setText("x");
            // Set up at the last moment before the dialog's button is pressed, since the message
            // box appears while that press is being handled.
            readMessage(&message);
        },
        &TfrmDo::btnDo);
    (modify ? f.btnMod : f.btnAdd)->click();
    QCOMPARE(message, QStringLiteral("The list refused the row."));
    QVERIFY(!f.frmDo->isVisible());
}

// The field is given by object name. Typing comes first and the paste second, and an empty text
// means that this step does nothing.
void TestEditor::fieldLimits_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("result");

    const QString a40(40, u'a');
    QTest::newRow("name stops at 32") << "edtName" << a40 << "" << QString(32, u'a');
    QTest::newRow("file name stops at 32") << "edtFilename" << a40 << "" << QString(32, u'a');
    // Twelve digits are typed and ten stay. Those past the limit are dropped at the end and do not
    // push out earlier ones.
    QTest::newRow("text ID stops at 10") << "edtTextid"
                                         << "123456789012"
                                         << ""
                                         << "1234567890";
    QTest::newRow("text ID refuses letters and minus") << "edtTextid"
                                                       << "1a-2"
                                                       << ""
                                                       << "12";
    QTest::newRow("text ID refuses a pasted letter") << "edtTextid"
                                                     << ""
                                                     << "12a"
                                                     << "";
    QTest::newRow("name refuses CJK") << "edtName" << QString::fromUtf8("a日b") << ""
                                      << "ab";
    QTest::newRow("name keeps Polish")
        << "edtName" << QString::fromUtf8("żółw") << "" << QString::fromUtf8("żółw");
    QTest::newRow("file name refuses pasted emoji") << "edtFilename"
                                                    << "" << QString::fromUtf8("x😀") << "";
    // Blanks around pasted digits are removed and the digits kept, unlike a letter among them,
    // which refuses the paste.
    QTest::newRow("text ID keeps pasted digits between spaces") << "edtTextid"
                                                                << ""
                                                                << " 123 "
                                                                << "123";
    QTest::newRow("text ID keeps pasted digits before a line break") << "edtTextid"
                                                                     << ""
                                                                     << "\t0000000012\r\n"
                                                                     << "0000000012";
}

void TestEditor::fieldLimits() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, result);
    // The dialog stays hidden in this test. The key events go straight to the field, so it needs
    // neither the focus nor a visible window.
    auto *edit = m_w->frmDo.findChild<QLineEdit *>(field);
    QVERIFY(edit);
    typeText(edit, typed);
    if (!pasted.isEmpty()) {
        QApplication::clipboard()->setText(pasted);
        edit->paste();
    }
    QCOMPARE(edit->text(), result);
}

void TestEditor::enterPressesAdd() {
    bool shown = false;
    runDialog([&](TfrmDo &) { shown = true; }, &TfrmDo::btnCancel);
    // The focus is put in the list, so the dialog can open only if Return pressed there leads to
    // Add.
    m_w->frmMain.lvMain->setFocus();
    QTest::keyClick(m_w->frmMain.lvMain, Qt::Key_Return);
    QVERIFY(shown);
}

// Answers the unsaved-changes question with `answer`, noting its text, then runs `then` to set up
// the answers to whatever comes next.
void answerQuestion(QMessageBox::StandardButton answer, QString *text,
                    std::function<void()> then = {}) {
    // The text, title and buttons are read while the box is open. Then `then` runs, before the
    // click, because that click may open the next window at once and its answer must already be
    // waiting.
    whenModal<QMessageBox>([answer, text, then](QMessageBox *box) {
        *text = box->text();
        QCOMPARE(box->windowTitle(), QStringLiteral("Quorvix Load Editor"));
        QCOMPARE(box->standardButtons(),
                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        if (then)
            then();
        box->button(answer)->click();
    });
}

void TestEditor::unsavedChangesQuestion_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("closeBox");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("saveAs");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("question");
    // 0 means that no question is expected. The test then sets up no answer, and the expected
    // question is the empty text.
    const int none = 0;
    const int save = QMessageBox::Save;
    const int discard = QMessageBox::Discard;
    const int cancel = QMessageBox::Cancel;
    const QString ask = QStringLiteral("Save changes to missions.def?");
    // A list that was never opened from a file is called load.def in the question, although the
    // test saves it under another name.
    const QString askNew = QStringLiteral("Save changes to load.def?");
    // clang-format off
    QTest::newRow("nothing changed")        << ""         << true  << false << none    << "" << true  << false << "";
    QTest::newRow("Add, cancel")            << "add"      << true  << false << cancel  << "" << false << false << ask;
    QTest::newRow("Add, close box, cancel") << "add"      << true  << true  << cancel  << "" << false << false << ask;
    QTest::newRow("Add, discard")           << "add"      << true  << true  << discard << "" << true  << false << ask;
    QTest::newRow("Delete, save")           << "delete"   << true  << false << save    << "" << true  << true  << ask;
    QTest::newRow("Modify, close box, save")<< "modify"   << true  << true  << save    << "" << true  << true  << ask;
    // When the save that was asked for fails, the window must stay open, or the changes would be
    // lost after all.
    QTest::newRow("save fails")             << "add bad"  << true  << false << save    << "" << false << false << ask;
    QTest::newRow("no file, Save As")       << "add"      << false << false << save    << "choose" << true << true << askNew;
    QTest::newRow("no file, Save As cancelled") << "add"  << false << false << save    << "cancel" << false << false << askNew;
    // Save As counts as saving, so no question comes. The opened file itself is not written, hence
    // false in the column "written".
    QTest::newRow("saved by Save As")       << "add saved"<< true  << false << none    << "" << true  << false << "";
    QTest::newRow("in Polish")              << "add pl"   << true  << false << cancel  << "" << false << false
                                            << QString::fromUtf8("Zapisać zmiany w missions.def?");
    // clang-format on
}

// Finish and the window's close box ask before unsaved changes are lost.
void TestEditor::unsavedChangesQuestion() {
    QFETCH(QString, edit);
    QFETCH(bool, opened);
    QFETCH(bool, closeBox);
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, closes);
    QFETCH(bool, written);
    QFETCH(QString, question);
    TfrmMain &f = m_w->frmMain;
    const QString file = path(opened ? "missions.def" : "new.def");
    if (opened) {
        writeBytes(file, fiveRecords());
        open(file);
    }
    // Covers the four edits whose names begin with "add"; what sets them apart follows later. An
    // empty text ID is accepted into the list and fails only when it is saved, which is how "add
    // bad" gets its failing save.
    if (edit.startsWith("add")) {
        const bool bad = edit == "add bad";
        runDialog(
            [bad](TfrmDo &d) {
                d.edtName->setText("new");
                d.edtTextid->setText(bad ? "" : "6");
            },
            &TfrmDo::btnDo);
        f.btnAdd->click();
    } else if (edit == "delete") {
        selectRows({0});
        f.btnDelete->click();
    } else if (edit == "modify") {
        selectRows({1});
        runDialog([](TfrmDo &d) { d.edtName->setText("changed"); }, &TfrmDo::btnDo);
        f.btnMod->click();
    }
    if (edit == "add saved") {
        chooseFile(path("copy.def"));
        f.btnSaveas->click();
    }
    if (edit == "add pl")
        f.Polski1->trigger();
    // Taken after the edit. Neither the question nor a save, cancelled or failed, may change the
    // list from here on.
    const MissionList before = rows();

    QString asked;
    QString error;
    if (answer != 0)
        answerQuestion(QMessageBox::StandardButton(answer), &asked, [&] {
            // Saving a list without a file leads on to the Save As dialog. The answer to that is
            // set up only in the rows where it comes, because cleanup() reports one that was left
            // over.
            if (saveAs == "choose")
                chooseFile(file);
            else if (saveAs == "cancel")
                cancelFileDialog();
            if (edit == "add bad")
                readMessage(&error);
        });
    // The close box and Finish take different ways into the editor and must end in the same
    // question.
    if (closeBox)
        f.close();
    else
        f.Zakocz1->trigger();
    // Stays empty when no question was asked, which is what the rows without an answer expect.
    QCOMPARE(asked, question);
    QCOMPARE(f.isVisible(), !closes);
    QCOMPARE(rows(), before);
    if (edit == "add bad")
        QCOMPARE(error, QStringLiteral("'''' is not a valid integer value."));
    // A written file must match the list. Otherwise an opened file must still have its old bytes,
    // and one that was never saved must not exist.
    if (written)
        QCOMPARE(qle::decodeMissions(readBytes(file)), before);
    else if (opened)
        QCOMPARE(readBytes(file), fiveRecords());
    else
        QVERIFY(!QFile::exists(file));
}

// The column "answer" is 0 where no question is expected, and "replaced" tells whether the second
// file ends up in the list.
void TestEditor::openAsksBeforeReplacingChanges_data() {
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("nothing changed") << false << 0 << true;
    QTest::newRow("cancel keeps the list") << true << int(QMessageBox::Cancel) << false;
    QTest::newRow("discard") << true << int(QMessageBox::Discard) << true;
    QTest::newRow("save") << true << int(QMessageBox::Save) << true;
}

void TestEditor::openAsksBeforeReplacingChanges() {
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    TfrmMain &f = m_w->frmMain;
    QVERIFY(QDir(m_dir->path()).mkdir("b"));
    writeBytes(path("load.def"), fiveRecords());
    writeBytes(path("b/load.def"), record("other", "other.tga", 9));
    open(path("load.def"));
    if (changed) {
        selectRows({0});
        f.btnDelete->click();
    }
    // Holds m2 to m5 when the first row was deleted. This is what Cancel has to leave in place.
    const MissionList before = rows();

    QString asked;
    if (answer != 0)
        answerQuestion(QMessageBox::StandardButton(answer), &asked, [&] {
            // After Cancel no file dialog follows, so none is answered; an answerer set up here
            // would be left over and fail the test in cleanup().
            if (replaced)
                chooseFile(path("b/load.def"));
        });
    else
        chooseFile(path("b/load.def"));
    f.Otwrz1->trigger();
    QCOMPARE(asked, answer ? QStringLiteral("Save changes to load.def?") : QString());
    QCOMPARE(f.defFile, path(replaced ? "b/load.def" : "load.def"));
    QCOMPARE(rows(),
             replaced ? QList<MissionRow>{MissionRow(u"other", u"other.tga", u"9")} : before);
    // With Save, the changed list is written to the first file before the second replaces it, so
    // load.def is one record shorter. In the other cases it is untouched.
    QCOMPARE(readBytes(path("load.def")),
             answer == QMessageBox::Save ? fiveRecords().mid(68) : fiveRecords());

    // A file just opened has nothing unsaved.
    if (replaced)
        QVERIFY(f.close());
}

void TestEditor::addShowsNewRow() {
    TfrmMain &f = m_w->frmMain;
    // The list is long enough for the new row, at index 1000, to lie far out of view unless the
    // editor scrolls to it.
    f.missions->setRows(numberedRows(1000));
    selectRows({1});
    runDialog([](TfrmDo &d) { d.edtName->setText("new"); }, &TfrmDo::btnDo);
    f.btnAdd->click();
    QCOMPARE(f.missions->rowCount(), 1001);
    const QRect shown = f.lvMain->visualRect(f.missions->index(1000, 0));
    QVERIFY(f.lvMain->viewport()->rect().contains(shown));
    // Scrolling to the new row must not select it; the row selected before stays the only one.
    QCOMPARE(f.lvMain->selectedRowSet(), QList<int>{1});
}

void TestEditor::keysAndDoubleClick_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<int>>("rowsLeft");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("saved");
    // "selected" holds row indexes counted from 0 and "rowsLeft" holds text IDs counted from 1.
    // Deleting the rows {1, 3} therefore removes the IDs 2 and 4 and leaves {1, 3, 5}.
    const QList<int> all{1, 2, 3, 4, 5};
    // clang-format off
    QTest::newRow("Delete key")                   << "Delete" << true  << QList<int>{1, 3} << QList<int>{1, 3, 5} << false << false;
    QTest::newRow("Delete key, nothing selected") << "Delete" << true  << QList<int>{}     << all                 << false << false;
    QTest::newRow("double-click modifies")        << "double" << true  << QList<int>{2}    << all                 << true  << false;
    QTest::newRow("Ctrl+S saves")                 << "Ctrl+S" << true  << QList<int>{0}    << QList<int>{2, 3, 4, 5} << false << true;
    // Without an opened file Ctrl+S does nothing; in particular it opens no Save As dialog, which
    // would block the test.
    QTest::newRow("Ctrl+S before any Open")       << "Ctrl+S" << false << QList<int>{}     << QList<int>{}        << false << false;
    // clang-format on
}

void TestEditor::keysAndDoubleClick() {
    QFETCH(QString, input);
    QFETCH(bool, opened);
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, rowsLeft);
    QFETCH(bool, modified);
    QFETCH(bool, saved);
    TfrmMain &f = m_w->frmMain;
    writeBytes(path("load.def"), fiveRecords());
    if (opened)
        open(path("load.def"));
    if (input == "Ctrl+S") {
        // Something to save: the first row goes.
        selectRows({0});
        if (opened)
            f.btnDelete->click();
    }
    // The rows are selected through the model here. For Ctrl+S the selection above has already
    // been used up by the deletion.
    if (!selected.isEmpty() && input != "Ctrl+S") {
        QItemSelection selection;
        for (int r : selected)
            selection.select(f.missions->index(r, 0), f.missions->index(r, 2));
        f.lvMain->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    bool dialogShown = false;
    if (input == "double") {
        runDialog(
            [&dialogShown](TfrmDo &d) {
                dialogShown = true;
                d.edtName->setText("changed");
            },
            &TfrmDo::btnDo);
        // The click lands in the second column, so a double-click is shown to work outside the
        // name cell as well.
        const QRect rect = f.lvMain->visualRect(f.missions->index(selected.front(), 1));
        // A double-click is a click, then the double-click event.
        QTest::mouseClick(f.lvMain->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTest::mouseDClick(f.lvMain->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    } else if (input == "Delete") {
        // The Delete key is sent to the list with the focus there, the place from which a user
        // presses it.
        f.lvMain->setFocus();
        QTest::keyClick(f.lvMain, Qt::Key_Delete);
    } else {
        // Ctrl+S is pressed with the focus on a button, so it must work in the whole window and
        // not just in the list.
        f.btnAdd->setFocus();
        QTest::keyClick(f.btnAdd, Qt::Key_S, Qt::ControlModifier);
    }
    QCOMPARE(rowNumbers(rows()), rowsLeft);
    QCOMPARE(dialogShown, modified);
    if (modified)
        QCOMPARE(rows()[selected.front()].name(), QStringLiteral("changed"));
    // Only Ctrl+S writes. After the other inputs, and even after Delete has changed the list, the
    // file has its old bytes.
    if (opened)
        QCOMPARE(readBytes(path("load.def")), saved ? fiveRecords().mid(68) : fiveRecords());
}

// "dropBefore" is an index into the list as it was before the move, from 0 to 6, where 6 means
// after the last row. The Alt keys do not use it. "order" gives the original row numbers in their
// new order.
void TestEditor::moveRules_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("dropBefore");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<QList<int>>("selectedAfter");
    using L = QList<int>;
    const L same{0, 1, 2, 3, 4, 5};
    // clang-format off
    QTest::newRow("one row up")            << "Alt+Up"   << L{2}       << 0 << L{0, 2, 1, 3, 4, 5} << L{1};
    QTest::newRow("one row down")          << "Alt+Down" << L{2}       << 0 << L{0, 1, 3, 2, 4, 5} << L{3};
    // Each run of rows moves up by one on its own: row 1 goes before row 0, and rows 3 and 4 go
    // together before row 2. They end at 0, 2 and 3.
    QTest::newRow("scattered up")          << "Alt+Up"   << L{1, 3, 4} << 0 << L{1, 0, 3, 4, 2, 5} << L{0, 2, 3};
    QTest::newRow("scattered down")        << "Alt+Down" << L{0, 2}    << 0 << L{1, 0, 3, 2, 4, 5} << L{1, 3};
    // If one selected row is at the edge, none of them moves: row 3 has room above it but stays,
    // so the distances within the selection are kept.
    QTest::newRow("top edge stops")        << "Alt+Up"   << L{0, 3}    << 0 << same                << L{0, 3};
    QTest::newRow("bottom edge stops")     << "Alt+Down" << L{2, 5}    << 0 << same                << L{2, 5};
    // Rows 3 and 4 go before row 1 and become rows 1 and 2; the old rows 1 and 2 slide down behind
    // them.
    QTest::newRow("drop before")           << "drop"     << L{3, 4}    << 1 << L{0, 3, 4, 1, 2, 5} << L{1, 2};
    QTest::newRow("drop after, at the end")<< "drop"     << L{1}       << 6 << L{0, 2, 3, 4, 5, 1} << L{5};
    QTest::newRow("drop below the rows")   << "drop low" << L{0, 1}    << 6 << L{2, 3, 4, 5, 0, 1} << L{4, 5};
    // Rows dropped together become one block. Before row 3 stand rows 1 and 2, since row 0 is
    // itself being moved, so the block begins at 3 - 1 = 2 and fills 2 and 3.
    QTest::newRow("scattered gather")      << "drop"     << L{0, 5}    << 3 << L{1, 2, 0, 5, 3, 4} << L{2, 3};
    // A block dropped inside itself or at its own end stays where it is, and such a drop must not
    // leave a step to undo.
    QTest::newRow("drop inside the block") << "drop"     << L{1, 2, 3} << 2 << same                << L{1, 2, 3};
    QTest::newRow("drop just after block") << "drop"     << L{1, 2, 3} << 4 << same                << L{1, 2, 3};
    QTest::newRow("dragged outside")       << "leave"    << L{1}       << 4 << same                << L{1};
    // clang-format on
}

void TestEditor::moveRules() {
    QFETCH(QString, input);
    QFETCH(QList<int>, selected);
    QFETCH(int, dropBefore);
    QFETCH(QList<int>, order);
    QFETCH(QList<int>, selectedAfter);
    TfrmMain &f = m_w->frmMain;
    MissionView *view = f.lvMain;
    f.missions->setRows(numberedRows(6));
    QItemSelection selection;
    for (int r : selected)
        selection.select(f.missions->index(r, 0), f.missions->index(r, 2));
    view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    view->setFocus();

    if (input.startsWith("Alt")) {
        QTest::keyClick(view, input == "Alt+Up" ? Qt::Key_Up : Qt::Key_Down, Qt::AltModifier);
    } else {
        // Where a person would let go: just inside the top of the row the rows go before, the
        // lower half of the last row for the end, or the empty space below the rows.
        QPoint at;
        // The point is three row heights below the top of the last row, so two heights below its
        // bottom, in the empty part of the list.
        if (input == "drop low")
            at = QPoint(20, view->rowViewportPosition(5) + 3 * view->rowHeight(5));
        else if (dropBefore < 6)
            at = QPoint(20, view->rowViewportPosition(dropBefore) + 1);
        else
            at = QPoint(20, view->rowViewportPosition(5) + view->rowHeight(5) - 2);
        // The drag is played by sending its events to the viewport one by one, without a running
        // QDrag. The same data object serves all of them, as in one real drag.
        RowDragData rowsData(view);
        QDragEnterEvent enter(at, Qt::MoveAction, &rowsData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(at, Qt::MoveAction, &rowsData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QVERIFY(move.isAccepted());
        QCOMPARE(move.dropAction(), Qt::MoveAction);
        // The list marks the place of the drop during the move already, and it must be the same
        // place the drop will use.
        QCOMPARE(view->dropIndicatorRow(), dropBefore);
        if (input == "leave") {
            QDragLeaveEvent leave;
            QApplication::sendEvent(view->viewport(), &leave);
        } else {
            QDropEvent drop(at, Qt::MoveAction, &rowsData, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &drop);
            QVERIFY(drop.isAccepted());
            QCOMPARE(drop.dropAction(), Qt::MoveAction);
        }
        // Both ways to end a drag, dropping and leaving, must take the mark away; -1 stands for
        // none.
        QCOMPARE(view->dropIndicatorRow(), -1);
    }
    QCOMPARE(rowNumbers(rows()), order);
    QCOMPARE(view->selectedRowSet(), selectedAfter);
    // After a real move the current row is one of the moved rows, so pressing the key again goes
    // on from there.
    if (order != QList<int>({0, 1, 2, 3, 4, 5}))
        QVERIFY(view->selectedRowSet().contains(view->currentIndex().row()));
    // A move is a change: undone, the list is as it was.
    QCOMPARE(f.undoStack->isClean(), order == QList<int>({0, 1, 2, 3, 4, 5}));
    // The moved rows selected again as one range a run, as a click and a shift-click leave them:
    // undo and redo take the selection along without spreading a range over rows that part.
    QItemSelection runs;
    // Gathers neighbouring rows into one range each: {0, 2, 3} gives the ranges 0 to 0 and 2 to 3.
    // The inner loop stops at the first gap, and the next range begins there.
    for (qsizetype i = 0; i < selectedAfter.size();) {
        qsizetype end = i + 1;
        while (end < selectedAfter.size() && selectedAfter[end] == selectedAfter[end - 1] + 1)
            ++end;
        runs.select(f.missions->index(selectedAfter[i], 0),
                    f.missions->index(selectedAfter[end - 1], 2));
        i = end;
    }
    view->selectionModel()->select(runs, QItemSelectionModel::ClearAndSelect);
    // Where nothing was moved the undo stack is empty and undo does nothing, so the check of the
    // order below holds for those rows as well.
    f.undoStack->undo();
    QCOMPARE(rowNumbers(rows()), (QList<int>{0, 1, 2, 3, 4, 5}));
    if (order != QList<int>({0, 1, 2, 3, 4, 5})) {
        // Undo brings back the selection from before the move, and redo the one after it, so the
        // same rows stay selected wherever they go.
        QCOMPARE(view->selectedRowSet(), selected);
        f.undoStack->redo();
        QCOMPARE(rowNumbers(rows()), order);
        QCOMPARE(view->selectedRowSet(), selectedAfter);
        QVERIFY(selectedAfter.contains(view->currentIndex().row()));
    }
}

// Files dragged from a file manager are not the list's: they go on to the window behind it.
void TestEditor::foreignDropsPassThrough() {
    TfrmMain &f = m_w->frmMain;
    f.missions->setRows(numberedRows(6));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(path("load.def"))});
    QList<QEvent::Type> reached;
    // Watches the main window. It returns false, so the events it notes go on as if it were not
    // there. As a local object it is destroyed before the window, and Qt then removes the filter
    // by itself.
    struct Recorder : QObject {
        QList<QEvent::Type> *seen;
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::DragEnter)
                seen->append(event->type());
            return false;
        }
    } recorder;
    recorder.seen = &reached;
    f.installEventFilter(&recorder);
    const QPoint at(20, f.lvMain->rowViewportPosition(2) + 1);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton,
                          Qt::NoModifier);
    // Sent to the list's viewport. Qt offers an ignored drag to the parent widgets in turn, which
    // is how it can reach the window at all.
    QApplication::sendEvent(f.lvMain->viewport(), &enter);
    // Ignored by the list, the drag goes on to the window, which then receives the drop.
    QCOMPARE(reached, QList<QEvent::Type>{QEvent::DragEnter});
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(f.lvMain->viewport(), &move);
    // The window has taken the drag: the list shows no place to drop it and moves nothing.
    QCOMPARE(f.lvMain->dropIndicatorRow(), -1);
    QCOMPARE(rowNumbers(rows()), (QList<int>{0, 1, 2, 3, 4, 5}));
}

// The list paints its own cells for speed; what it paints must be what QTableView paints.
void TestEditor::cellsPaintAsQtPaintsThem_data() {
    // Each state is a name that the test matches, in part by its beginning, to decide what to set
    // up. A new state needs both an entry here and its branch there.
    QTest::addColumn<QString>("state");
    for (const char *state :
         {"scattered rows, current, focus", "hovered in the system's style", "one cell", "scrolled",
          "hovered", "hovered by a mouse move", "hover left", "scrolled under a resting mouse",
          "right to left", "disabled", "drop indicator", "empty"})
        QTest::newRow(state) << QString::fromLatin1(state);
}

void TestEditor::cellsPaintAsQtPaintsThem() {
    QFETCH(QString, state);
    TfrmMain &f = m_w->frmMain;
    MissionView *view = f.lvMain;
    QWidget *viewport = view->viewport();
    // Hovered cells show only in some styles; a style sheet shows them in all.
    if (state != "hovered in the system's style")
        view->setStyleSheet(QStringLiteral("QTableView::item:hover { background: #ff8000; }"));
    // Sixty rows are more than the list shows, so the states that scroll have somewhere to go.
    f.missions->setRows(state == "empty" ? MissionList() : numberedRows(60));
    view->setFocus();
    // A point three pixels below the top of a row, in viewport coordinates. It is worked out at
    // each call, since scrolling moves the rows.
    const auto rowPoint = [&](int row) { return QPoint(30, view->rowViewportPosition(row) + 3); };
    if (state.startsWith("scattered") || state.startsWith("hovered in") || state == "hovered" ||
        state == "disabled" || state == "right to left") {
        view->selectRowSet({1, 3, 4, 9}, 3);
    } else if (state == "one cell") {
        // Selects one cell and not its row, so the painting has to go by cells and may not assume
        // that whole rows are selected.
        view->selectionModel()->select(f.missions->index(2, 1), QItemSelectionModel::Select);
    } else if (state == "scrolled") {
        // The first column is made wider than it was, so that the horizontal scroll bar has a
        // range; otherwise setting it to 50 would do nothing.
        view->horizontalHeader()->resizeSection(0, 300);
        view->selectRowSet({30, 31, 33}, 31);
        view->verticalScrollBar()->setValue(25);
        view->horizontalScrollBar()->setValue(50);
    } else if (state == "drop indicator") {
        view->selectRowSet({1}, 1);
        RowDragData rowsData(view);
        // Only the enter event is sent and neither a drop nor a leave follows, so the mark is
        // still showing when the pictures are taken.
        QDragEnterEvent enter(rowPoint(4), Qt::MoveAction, &rowsData, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
    }
    // Puts the mouse over row 3 for all hover states. Those that move, leave or scroll begin from
    // here, and the change has to replace this hovered row.
    if (state.startsWith("hover") || state.startsWith("scrolled under")) {
        QHoverEvent hover(QEvent::HoverEnter, rowPoint(3), view->mapToGlobal(rowPoint(3)),
                          QPointF(-1, -1));
        QApplication::sendEvent(viewport, &hover);
    }
    if (state == "hovered by a mouse move") {
        // Without hover events, as in a style that draws hovered cells but asks for none.
        viewport->setAttribute(Qt::WA_Hover, false);
        // Moves from row 3 to row 6. A painting that still took its row from the hover event would
        // show row 3.
        QMouseEvent move(QEvent::MouseMove, rowPoint(6), view->mapToGlobal(rowPoint(6)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    } else if (state == "hover left") {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(viewport, &leave);
    } else if (state == "scrolled under a resting mouse") {
        // The rows move under the mouse, and so does the hovered row.
        QCursor::setPos(viewport->mapToGlobal(rowPoint(3)));
        view->verticalScrollBar()->setValue(5);
    }
    if (state == "right to left")
        view->setLayoutDirection(Qt::RightToLeft);
    if (state == "disabled")
        view->setEnabled(false);

    // Both pictures are taken of the same widget in the same state, first painted by Qt and then
    // by the list itself. Nothing may change between them but this switch.
    view->setOwnCellPainting(false);
    const QImage qts = viewport->grab().toImage();
    view->setOwnCellPainting(true);
    const QImage ours = viewport->grab().toImage();
    // Compared on its own first, so that a difference in size is reported as such and not as
    // differing pixels.
    QCOMPARE(ours.size(), qts.size());
    QVERIFY(ours == qts);
    // Selected rows show as such, not as a painting that leaves them out on both sides.
    if (state.startsWith("scattered"))
        QVERIFY(ours.pixel(rowPoint(1) + QPoint(0, 2)) != ours.pixel(rowPoint(2) + QPoint(0, 2)));
}

// Typing the start of a mission name jumps to it, whichever cell of a row was clicked last.
void TestEditor::typeToFindSearchesNames() {
    TfrmMain &f = m_w->frmMain;
    // Two names begin with "b". The first letter alone leads to "beta" and only both together to
    // "bravo", so the letters must be taken as one search text.
    f.missions->setRows({MissionRow(u"alpha", u"a.tga", u"1"), MissionRow(u"beta", u"b.tga", u"2"),
                         MissionRow(u"bravo", u"br.tga", u"3"),
                         MissionRow(u"charlie", u"c.tga", u"4")});
    // The click goes to the text ID of the first row. Qt's own search looks in the current column,
    // where no text begins with "br", so it would find nothing there.
    const QRect textid = f.lvMain->visualRect(f.missions->index(0, 2));
    QTest::mouseClick(f.lvMain->viewport(), Qt::LeftButton, Qt::NoModifier, textid.center());
    QCOMPARE(f.lvMain->currentIndex().column(), 2);
    QTest::keyClicks(f.lvMain, "br");
    QCOMPARE(f.lvMain->currentIndex().row(), 2);
    QCOMPARE(f.lvMain->selectedRowSet(), QList<int>{2});
    QVERIFY(f.btnMod->isEnabled());
}

void TestEditor::undoRedoRoundTrips_data() {
    QTest::addColumn<QString>("edit");
    // How often the edit is made, and also how many undo steps must take it back: one edit, one
    // step.
    QTest::addColumn<int>("times");
    QTest::newRow("Add") << "add" << 1;
    QTest::newRow("three Adds") << "add" << 3;
    QTest::newRow("Modify") << "modify" << 1;
    QTest::newRow("Delete a few rows") << "delete few" << 1;
    QTest::newRow("Delete many runs") << "delete many" << 1;
    QTest::newRow("Delete every row") << "delete all" << 1;
    QTest::newRow("Delete twice") << "delete few" << 2;
    QTest::newRow("move scattered rows down") << "move" << 3;
    QTest::newRow("drag rows to the top") << "drag" << 1;
}

// Undo gives back the bytes from before the edits, redo the bytes after them; undoing back to
// what was saved leaves nothing unsaved.
void TestEditor::undoRedoRoundTrips() {
    QFETCH(QString, edit);
    QFETCH(int, times);
    TfrmMain &f = m_w->frmMain;
    // A hundred records with different names and numbers, so that a row put back in the wrong
    // place changes the bytes.
    QByteArray original;
    for (int i = 0; i < 100; ++i)
        original += record("m" + QByteArray::number(i), "f" + QByteArray::number(i), quint32(i));
    writeBytes(path("load.def"), original);
    open(path("load.def"));
    // Writes the list to copy.def and returns the bytes, so lists are compared in the form they
    // have on disk. It also marks the present state as saved, which the end of the test relies on.
    const auto saved = [&] {
        chooseFile(path("copy.def"));
        // Only a second save finds the file there and is asked about replacing it. An answer set
        // up at the first save would be left over.
        if (QFile::exists(path("copy.def")))
            whenModal<QMessageBox>(
                [](QMessageBox *overwrite) { overwrite->button(QMessageBox::Yes)->click(); });
        f.btnSaveas->click();
        // Back from the file dialog, as the window manager would do it.
        f.activateWindow();
        static_cast<void>(QTest::qWaitForWindowActive(&f));
        f.lvMain->setFocus();
        return readBytes(path("copy.def"));
    };
    // Sends the keys to the list, which therefore needs the focus; saved() gives it back after its
    // dialog.
    const auto keys = [&](QKeyCombination key, int count) {
        for (int i = 0; i < count; ++i)
            QTest::keyClick(f.lvMain, key.key(), key.keyboardModifiers());
    };

    f.lvMain->setFocus();
    for (int t = 0; t < times; ++t) {
        if (edit == "add") {
            runDialog(
                [t](TfrmDo &d) {
                    d.edtName->setText(QStringLiteral("new%1").arg(t));
                    d.edtTextid->setText(QString::number(t));
                },
                &TfrmDo::btnDo);
            f.btnAdd->click();
        } else if (edit == "modify") {
            selectRows({7});
            runDialog([](TfrmDo &d) { d.edtTextid->setText("4242"); }, &TfrmDo::btnDo);
            f.btnMod->click();
        } else if (edit == "move" || edit == "drag") {
            QItemSelection selection;
            // Takes rows 5, 8, 11 and so on up to 92: thirty rows, no two of them neighbours. None
            // is near the end of the hundred, so each move down has room.
            for (int r = 5; r < 95; r += 3)
                selection.select(f.missions->index(r, 0), f.missions->index(r, 2));
            f.lvMain->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
            if (edit == "move")
                QTest::keyClick(f.lvMain, Qt::Key_Down, Qt::AltModifier);
            else
                f.dropSelectedRows(0);
        } else {
            QItemSelection selection;
            // A step of 2 deletes 50 separate rows and a step of 1 all of them. A step of 30 takes
            // 0, 30, 60 and 90, and the second time, starting at t = 1, the rows 1, 31, 61 and 91.
            const int step = edit == "delete many" ? 2 : edit == "delete all" ? 1 : 30;
            for (int r = t; r < f.missions->rowCount(); r += step)
                selection.select(f.missions->index(r, 0), f.missions->index(r, 2));
            f.lvMain->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
            f.btnDelete->click();
        }
    }
    const QByteArray after = saved();
    // If the edit had changed nothing, the comparisons below would pass without showing anything.
    QVERIFY(after != original);

    // Exactly as many undos as edits. A deletion of 50 separate rows that left 50 steps would not
    // be back at the start here.
    keys(Qt::CTRL | Qt::Key_Z, times);
    QCOMPARE(saved(), original);
    keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z, times);
    QCOMPARE(saved(), after);
    // Redo has two shortcuts; this second round goes through Ctrl+Y where the first used
    // Ctrl+Shift+Z.
    keys(Qt::CTRL | Qt::Key_Z, times);
    keys(Qt::CTRL | Qt::Key_Y, times);
    QCOMPARE(saved(), after);

    // Save As counts as saved; undoing from there leaves changes unsaved, and undoing back to
    // the saved list leaves none.
    keys(Qt::CTRL | Qt::Key_Z, times);
    QString asked;
    answerQuestion(QMessageBox::Cancel, &asked);
    // Cancel keeps the window open, so the test can go on to redo the edits and close it properly.
    f.Zakocz1->trigger();
    QCOMPARE(asked, QStringLiteral("Save changes to load.def?"));
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    keys(Qt::CTRL | Qt::Key_Y, times);
    // No answer is set up for a question here: the list is again as it was last saved, so closing
    // must go through at once.
    QVERIFY(f.close());
}

void TestEditor::aboutText() {
    QString text;
    // The box blocks the command until OK is pressed, so its reader has to be in place before the
    // command is triggered.
    readMessage(&text);
    m_w->frmMain.Oprogramie1->trigger();
    QCOMPARE(text,
             QStringLiteral("Quorvix Load Editor v1.0 by Telgrin\n\r\n\rWWW: ") + kAboutAddress);
}

void TestEditor::errorDisplayAppendsPeriod_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Bad"
                            << "Bad.";
    // The period is added only after a character whose code is above that of the period. The
    // apostrophe is 39 and the period 46, so "x''" stays; the d of "Bad" is 100, so it gets one.
    QTest::newRow("apostrophe is below the period") << "x''"
                                                    << "x''";
    QTest::newRow("already a period") << "Done."
                                      << "Done.";
    // Without a last character there is nothing to look at, and the empty text must stay empty.
    QTest::newRow("empty") << ""
                           << "";
}

void TestEditor::errorDisplayAppendsPeriod() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(errorDisplayText(message), shown);
}

// Both fonts are combined with both languages, because either a wider font or a longer word may be
// what no longer fits.
void TestEditor::textsFit_data() {
    QTest::addColumn<bool>("tahoma");
    QTest::addColumn<bool>("polish");
    QTest::newRow("Tahoma, English") << true << false;
    QTest::newRow("Tahoma, Polish") << true << true;
    QTest::newRow("fallback font, English") << false << false;
    QTest::newRow("fallback font, Polish") << false << true;
}

// The windows have fixed sizes, so a wider font or a longer caption must still fit: no caption
// cut off, no control beyond its window, no label running into its field.
void TestEditor::textsFit() {
    QFETCH(bool, tahoma);
    QFETCH(bool, polish);
    if (!tahoma)
        QFontDatabase::removeAllApplicationFonts();
    // Registers the fonts again however the test ends. A failing check returns early, and later
    // tests would then run without them.
    const auto restore = qScopeGuard([] { registerInterfaceFonts(); });
    // The windows from init() were built before the fonts were removed, so this test builds its
    // own with the fonts as they are now.
    EditorWindows w;
    w.frmMain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.frmMain));
    if (polish)
        w.frmMain.Polski1->trigger();
    w.frmDo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.frmDo));
    // Makes sure that the case is the one its name says. Otherwise the fallback rows could measure
    // Tahoma again and pass for the wrong reason.
    QCOMPARE(QFontInfo(w.frmMain.btnSaveas->font()).family() == u"Tahoma", tahoma);

    for (QWidget *window : {static_cast<QWidget *>(&w.frmMain), static_cast<QWidget *>(&w.frmDo)}) {
        for (QWidget *c : window->findChildren<QWidget *>()) {
            // Hidden widgets are left out, as they cover nothing and may never have been laid out.
            if (!c->isVisible() || !c->parentWidget())
                continue;
            QVERIFY2(c->parentWidget()->rect().contains(c->geometry()),
                     qPrintable(c->objectName()));
        }
        for (QPushButton *b : window->findChildren<QPushButton *>()) {
            // The ampersand marks the shortcut letter and takes no room of its own, so it is
            // removed before the text is measured.
            const QString text = QString(b->text()).remove(u'&');
            // A push button's bevel takes a few pixels on each side.
            QVERIFY2(b->fontMetrics().horizontalAdvance(text) + 8 <= b->width(), qPrintable(text));
        }
        for (QLabel *l : window->findChildren<QLabel *>()) {
            if (!l->isVisible())
                continue;
            QVERIFY2(l->sizeHint().width() <= l->width(), qPrintable(l->text()));
            // A label tied to a field must end to the left of it; touching or overlapping already
            // fails.
            if (l->buddy())
                QVERIFY2(l->geometry().right() < l->buddy()->geometry().left(),
                         qPrintable(l->text()));
        }
    }
    w.frmDo.hide();
}

void TestEditor::longPathKeepsWindowSize() {
    TfrmMain &f = m_w->frmMain;
    const QSize before = f.size();
    // A game folder nested deep enough for a path of over 300 characters.
    QString folder = m_dir->path();
    // Each round adds a folder whose name ends in the length reached so far, so the names differ,
    // and the loop stops at 300 characters or more.
    while (folder.size() < 300)
        folder += QStringLiteral("/Quorvix Mission Pack %1").arg(folder.size());
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/load.def");
    writeBytes(file, fiveRecords());
    open(file);
    QCOMPARE(f.defFile, file);
    // The window would follow a wider status bar once its layout has run.
    QTest::qWait(50);

    QCOMPARE(f.size(), before);
    QCOMPARE(f.centralWidget()->size(), QSize(428, 314 - 19));
    QCOMPARE(f.sbMain->width(), 428);
    // The status bar names the file as the system writes paths (backslashes on Windows).
    const QString native = QDir::toNativeSeparators(file);
    const QString shown = f.sbText->shownText();
    // The status bar shows a shortened path that keeps its beginning and the file name, the parts
    // that say most, and it must fit the width of the label.
    QVERIFY2(shown.size() < native.size(), qPrintable(shown));
    QVERIFY(shown.startsWith(native.left(4)));
    QVERIFY(shown.endsWith(QDir::toNativeSeparators(QStringLiteral("/load.def"))));
    QVERIFY(f.sbText->fontMetrics().horizontalAdvance(shown) <= f.sbText->width());
    // The whole path is still to be had, from the tool tip for the mouse and from the accessible
    // name for a screen reader.
    QCOMPARE(f.sbText->toolTip(), native);
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(f.sbText);
    QVERIFY(reader);
    QCOMPARE(reader->text(QAccessible::Name), native);
}

namespace {

// Types a path into the Open dialog's name box key by key, as a person does, until the
// completion list shows.
QWidget *typeUntilCompletionShows(QFileDialog *d, const QString &path) {
    // Gives back the completion list, or null if it did not show in time or if the retyping left
    // another text in the box. Callers have to check for null.
    auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    name->setFocus();
    name->clear();
    QTest::keyClicks(name, path);
    QWidget *list = name->completer()->popup();
    // The folder is listed in the background; the list shows once a key finds it there.
    for (int i = 0; i < 200 && !list->isVisible(); ++i) {
        // Takes the last character away and types it again: the text ends up the same, and each
        // key makes the completer look once more. With 200 rounds of at least 10 ms the wait is
        // some two seconds before it gives up.
        QTest::keyClick(name, Qt::Key_Backspace);
        QTest::keyClicks(name, path.right(1));
        QTest::qWait(10);
    }
    return list->isVisible() && name->text() == path ? list : nullptr;
}

} // namespace

void TestEditor::chosenFileLeavesNoCompletionList() {
    TfrmMain &f = m_w->frmMain;
    writeBytes(path("load.def"), fiveRecords());
    // A QPointer turns null when the list is destroyed, so the checks after the dialog cannot
    // touch a list that is gone.
    QPointer<QWidget> list;
    whenModal<QFileDialog>([&](QFileDialog *d) {
        list = typeUntilCompletionShows(d, path("load.def"));
        if (!list) {
            // QFAIL returns from this lambda only. The dialog has to be closed first, or the
            // command that opened it would never return.
            d->reject();
            QFAIL("the completion list never showed");
        }
        // Enter while the list shows goes to the list, which holds the keyboard.
        QTest::keyClick(list, Qt::Key_Return);
    });
    f.Otwrz1->trigger();
    QCOMPARE(f.defFile, path("load.def"));
    QVERIFY(list);
    QVERIFY(!list->isVisible());
    // Nothing may be left as the active popup, since a popup takes the mouse and the keyboard from
    // the main window.
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
}

void TestEditor::clickOnOpenWhileCompletionListShows() {
    TfrmMain &f = m_w->frmMain;
    writeBytes(path("load.def"), fiveRecords());
    whenModal<QFileDialog>([&](QFileDialog *d) {
        QWidget *list = typeUntilCompletionShows(d, path("load.def"));
        // The button is found by its role in the button box and not by its caption, which changes
        // with the language.
        QPushButton *open = d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open);
        // Through the window, where the list that holds the mouse sees the click first.
        const QPoint at = open->mapTo(d, open->rect().center());
        // Press and release go to the dialog's window at the place of the button. A click sent to
        // the button itself would pass the open list by and prove nothing.
        QTest::mousePress(d->windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(d->windowHandle(), Qt::LeftButton, {}, at);
        // The timeout is well below the three seconds after which the dialog is rejected below, so
        // a dialog that stays open is reported here first.
        QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 500);
        QVERIFY(list && !list->isVisible());
    });
    // Without a way out the test would wait for ever on a dialog that stayed open.
    QTimer::singleShot(3000, f.dlgOpen, [&f] { f.dlgOpen->reject(); });
    f.Otwrz1->trigger();
    QCOMPARE(f.defFile, path("load.def"));
}

// "opened" is the file expected in the end, empty if none, and "message" the expected complaint,
// empty if none.
void TestEditor::openTakesTypedNames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("message");
    QTest::newRow("a name the filter hides") << "backup.def"
                                             << "backup.def"
                                             << "";
    QTest::newRow("the default extension added") << "backup"
                                                 << "backup.def"
                                                 << "";
    // Both plain and plain.def exist in this test. The name as typed wins, and the extension is
    // only tried for a name that does not exist.
    QTest::newRow("a name that exists, taken as typed") << "plain"
                                                        << "plain"
                                                        << "";
    QTest::newRow("a device, refused by name") << "/dev/zero"
                                               << ""
                                               << "/dev/zero is not a regular file.";
}

void TestEditor::openTakesTypedNames() {
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    QFETCH(QString, message);
    if (typed.startsWith(QStringLiteral("/dev/")) &&
        QSysInfo::productType() == QStringLiteral("windows"))
        QSKIP("Windows has no /dev; tst_windows refuses its devices (NUL) by name");
    TfrmMain &f = m_w->frmMain;
    // The files hold different records, so the rows in the list tell which of them was opened,
    // even if the path were wrong.
    writeBytes(path("load.def"), fiveRecords());
    writeBytes(path("backup.def"), record("backup", "b.tga", 1));
    writeBytes(path("plain"), record("plain", "p.tga", 2));
    writeBytes(path("plain.def"), record("other", "o.tga", 3));
    // The typed names are relative, so the dialog has to start in the test's folder for them to be
    // found.
    f.dlgOpen->setDirectory(m_dir->path());

    QString shown;
    if (!message.isEmpty())
        readMessage(&shown);
    whenModal<QFileDialog>([typed](QFileDialog *d) {
        auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        name->clear();
        QTest::keyClicks(name, typed);
        QPushButton *open = d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open);
        // A disabled button ignores a click, and the dialog would stay open for ever. Rejecting it
        // first lets the command return, and then the failure is noted.
        if (!open->isEnabled()) {
            d->reject();
            QFAIL("Open is disabled");
        }
        open->click();
    });
    f.Otwrz1->trigger();
    // A refused name leaves the editor without an opened file, as it was at the start.
    QCOMPARE(f.defFile, opened.isEmpty() ? QString() : path(opened));
    QCOMPARE(shown, message);
    if (!opened.isEmpty())
        QCOMPARE(rows(), qle::decodeMissions(readBytes(path(opened))));
}

void TestEditor::saveAsStartsInOpenedFolder() {
    TfrmMain &f = m_w->frmMain;
    for (const char *folder : {"game", "copies", "other"}) {
        QVERIFY(QDir(m_dir->path()).mkdir(folder));
        writeBytes(path(folder + QStringLiteral("/load.def")), fiveRecords());
    }
    QString startsIn;
    // Opens the Save As dialog, notes the folder it starts in and cancels it, so asking changes
    // nothing.
    const auto saveAsStartsIn = [&] {
        whenModal<QFileDialog>([&](QFileDialog *d) {
            startsIn = d->directory().absolutePath();
            d->reject();
        });
        f.btnSaveas->click();
        return startsIn;
    };

    open(path("game/load.def"));
    QCOMPARE(saveAsStartsIn(), path("game"));
    // Once a name has been chosen in Save As, that dialog keeps it.
    chooseFile(path("copies/copy.def"));
    f.btnSaveas->click();
    // Opening from a third folder no longer moves Save As: it stays in "copies", where a name was
    // chosen, and goes neither to "game" nor to "other".
    open(path("other/load.def"));
    QCOMPARE(saveAsStartsIn(), path("copies"));
}

void TestEditor::refusedCharacterIsNamed_data() {
    QTest::addColumn<bool>("polish");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("tip");
    QTest::newRow("typed, English") << false << "edtName" << QString::fromUtf8("aжb") << ""
                                    << QString::fromUtf8("'ж' cannot be stored in a load.def");
    QTest::newRow("pasted, Polish") << true << "edtFilename"
                                    << "" << QString::fromUtf8("x😀")
                                    << QString::fromUtf8("Znaku '😀' nie można zapisać w load.def");
}

void TestEditor::refusedCharacterIsNamed() {
    QFETCH(bool, polish);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, tip);
    if (polish)
        m_w->frmMain.Polski1->trigger();
    // A tip left from an earlier row could be taken for the answer to this one.
    QToolTip::hideText();
    QString shownTip;
    QString kept;
    runDialog(
        [&](TfrmDo &d) {
            auto *edit = d.findChild<QLineEdit *>(field);
            typeText(edit, typed);
            if (!pasted.isEmpty()) {
                QApplication::clipboard()->setText(pasted);
                edit->paste();
            }
            // Read while the dialog is still open, since Cancel empties the fields.
            kept = edit->text();
            shownTip = QToolTip::isVisible() ? QToolTip::text() : QString();
        },
        &TfrmDo::btnCancel);
    m_w->frmMain.btnAdd->click();
    QCOMPARE(shownTip, tip);
    // Takes the refused character out of the tip itself: the one after the first apostrophe. For
    // the emoji this is only the first half of its UTF-16 pair, which is enough to notice that it
    // was kept.
    QVERIFY(!kept.contains(tip.mid(tip.indexOf(u'\'') + 1, 1)));
}

// "openTexts" lists the title of the Open dialog and its two buttons, in the order in which the
// test collects them.
void TestEditor::qtDialogsFollowLanguage_data() {
    QTest::addColumn<bool>("polish");
    QTest::addColumn<QStringList>("openTexts");
    QTest::addColumn<QStringList>("questionButtons");
    QTest::newRow("Polski") << true << QStringList{"Otwórz", "Otwórz", "Anuluj"}
                            << QStringList{"&Tak", "&Nie"};
    QTest::newRow("back to English")
        << false << QStringList{"Open", "Open", "Cancel"} << QStringList{"&Yes", "&No"};
}

void TestEditor::qtDialogsFollowLanguage() {
    QFETCH(bool, polish);
    QFETCH(QStringList, openTexts);
    QFETCH(QStringList, questionButtons);
    TfrmMain &f = m_w->frmMain;
    // Polish is chosen in both rows, so the second one shows that Qt's own texts come back to
    // English and not only the editor's.
    f.Polski1->trigger();
    if (!polish)
        f.English1->trigger();

    QStringList seenOpen;
    whenModal<QFileDialog>([&](QFileDialog *d) {
        auto *buttons = d->findChild<QDialogButtonBox *>();
        // Qt drops the button's mnemonic when it retranslates; the words are what count.
        seenOpen = QStringList{d->windowTitle(),
                               buttons->button(QDialogButtonBox::Open)->text().remove(u'&'),
                               buttons->button(QDialogButtonBox::Cancel)->text().remove(u'&')};
        d->reject();
    });
    f.Otwrz1->trigger();
    QCOMPARE(seenOpen, openTexts);

    // The question before a file is replaced.
    writeBytes(path("load.def"), fiveRecords());
    QStringList seenQuestion;
    // Set up before the file dialog's answer, because the question appears while that answer is
    // still running.
    whenModal<QMessageBox>([&](QMessageBox *box) {
        seenQuestion = QStringList{box->button(QMessageBox::Yes)->text(),
                                   box->button(QMessageBox::No)->text()};
        box->button(QMessageBox::No)->click();
    });
    whenModal<QFileDialog>([&](QFileDialog *d) {
        // The file exists, so accepting it brings up the question about replacing it.
        d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path("load.def"));
        // Returns only once the question is answered. After No the file dialog is still open, so
        // it has to be rejected to end Save As.
        static_cast<QDialog *>(d)->accept();
        d->reject();
    });
    f.btnSaveas->click();
    QCOMPARE(seenQuestion, questionButtons);
}

// Makes the main function with a QApplication. The class is defined in this source file, so the
// code that moc makes for it has to be included after it.
QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
