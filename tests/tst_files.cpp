/*
 * Drives the editor's main window through its own actions and buttons, then compares the rows in
 * the list, the path in defFile and the bytes on disk. A modal dialog holds up the call that opens
 * it, so the answer (chooseFile, cancelFileDialog, readMessage, answerQuestion, whenModal) must be
 * queued before the action is triggered. The slots ending in _data fill tables, and the slot of
 * the same name runs once per row. The folder m_dir and the window m_w come from the fixture and
 * must be new for each row, since a second mkdir("b") in the same folder would fail.
 */
#include "EditorFixture.h"

#include "CommandLine.h"
#include "DropEvents.h"
#include "TgaFiles.h"

#include <QStandardPaths>

// Opening and saving through the window: the file dialogs, failures that keep the list and the
// file, the unsaved-changes question, files dropped on the window.

namespace {

// Types a path into the Open dialog's name box key by key, as a person does, until the
// completion list shows.
QWidget *typeUntilCompletionShows(QFileDialog *d, const QString &path) {
    QLineEdit *name = editortest::nameBox(d);
    name->setFocus();
    name->clear();
    QTest::keyClicks(name, path);
    QWidget *list = name->completer()->popup();
    // The folder is listed in the background; the list shows once a key finds it there.
    for (int i = 0; i < 200 && !list->isVisible(); ++i) {
        // Removing and retyping the last character leaves the text as it was but counts as an
        // edit, so the completer looks again. For a path ending in "load.def" the "f" goes and
        // comes back. With 200 rounds of 10 ms the wait is about two seconds before giving up.
        QTest::keyClick(name, Qt::Key_Backspace);
        QTest::keyClicks(name, path.right(1));
        QTest::qWait(10);
    }
    // Null stands for two failures: the list never showed, or the keys left another text in the
    // box than the path. Callers have to check for it before they use the list.
    return list->isVisible() && name->text() == path ? list : nullptr;
}

} // namespace

using namespace editortest;

// Qt Test finds the tests as private slots, so a new test must be declared here as well as
// defined, and its table must carry the same name with _data added.
class TestFiles : public EditorFixture {
    Q_OBJECT
private slots:
    void openCancelKeepsEverything();
    void secondOpenReplacesListAndPath();
    void failedOpenKeepsEverything();
    void saveAsThenSaveWritesOpenedFile();
    void saveAsEmptyListWritesEmptyFile();
    void failedSaveShowsMessageAndKeepsFile();
    void saveStoppedAtRowShowsIt_data();
    void saveStoppedAtRowShowsIt();
    void unsavedChangesQuestion_data();
    void unsavedChangesQuestion();
    void openAsksBeforeReplacingChanges_data();
    void openAsksBeforeReplacingChanges();
    void foreignDropsPassThrough();
    void qtNameBoxFoundOrReported();
    void pictureDroppedOntoRow_data();
    void pictureDroppedOntoRow();
    void chosenFileLeavesNoCompletionList();
    void clickOnOpenWhileCompletionListShows();
    void openTakesTypedNames_data();
    void openTakesTypedNames();
    void saveAsStartsInOpenedFolder();
    void dialogsStartInOpenedFolder_data();
    void dialogsStartInOpenedFolder();
};

void TestFiles::openCancelKeepsEverything() {
    writeBytes(path("load.def"), fiveRecords());
    open(path("load.def"));
    // Queued first because trigger() returns only when the dialog has closed.
    cancelFileDialog();
    m_w->frmMain.Otwrz1->trigger();
    QCOMPARE(rows().size(), 5);
    QCOMPARE(m_w->frmMain.defFile, path("load.def"));
    QCOMPARE(m_w->frmMain.sbText->text(), shown("load.def"));
}

void TestFiles::secondOpenReplacesListAndPath() {
    QVERIFY(QDir(m_dir->path()).mkdir("b"));
    writeBytes(path("load.def"), fiveRecords());
    writeBytes(path("b/load.def"), record("other", "other.tga", 9));
    open(path("load.def"));
    open(path("b/load.def"));
    QCOMPARE(rows(), QList<MissionRow>{MissionRow(u"other", u"other.tga", u"9")});
    QCOMPARE(m_w->frmMain.defFile, path("b/load.def"));
    QCOMPARE(m_w->frmMain.sbText->text(), shown("b/load.def"));
    m_w->frmMain.btnSave->click();
    QCOMPARE(readBytes(path("b/load.def")), record("other", "other.tga", 9));
    // This comparison is the one that tells where Save wrote. The list was not edited, so
    // b/load.def would hold the right bytes even if Save had gone to the old path; load.def would
    // then have lost its five records.
    QCOMPARE(readBytes(path("load.def")), fiveRecords());
}

void TestFiles::failedOpenKeepsEverything() {
    writeBytes(path("load.def"), fiveRecords());
    open(path("load.def"));
    // Selected before the open that fails, so that the last check can see Modify still enabled
    // afterwards.
    selectRows({2});
    QVERIFY(QDir(m_dir->path()).mkdir("big"));
    writeBytes(path("big/load.def"), "");
    // Growing the empty file reaches the size without a buffer that large in memory. The 68 bytes
    // above the limit are the size of one record.
    QVERIFY(QFile::resize(path("big/load.def"), qle::kMaxFileSize + 68));

    QString message;
    readMessage(&message);
    open(path("big/load.def"));
    QVERIFY2(message.contains("at most"), qPrintable(message));
    QCOMPARE(rows().size(), 5);
    QCOMPARE(m_w->frmMain.defFile, path("load.def"));
    QCOMPARE(m_w->frmMain.sbText->text(), shown("load.def"));
    QVERIFY(m_w->frmMain.btnSave->isEnabled() && m_w->frmMain.btnMod->isEnabled());
}

void TestFiles::saveAsThenSaveWritesOpenedFile() {
    TfrmMain &f = m_w->frmMain;
    writeBytes(path("load.def"), fiveRecords());
    chooseFile(path("copy.def"));
    f.btnSaveas->click();
    // Save As writes a copy and does not make it the opened file. With nothing opened, Save
    // therefore has no file to write and stays disabled even after a successful Save As.
    QVERIFY(!f.btnSave->isEnabled());
    QCOMPARE(readBytes(path("copy.def")), QByteArray());

    open(path("load.def"));
    selectRows({0});
    f.btnDelete->click();
    chooseFile(path("copy.def"));
    // copy.def exists since the first Save As, so two dialogs follow one click: the file dialog,
    // then the question about overwriting. Both answers have to be waiting before the click.
    whenModal<QMessageBox>(
        [](QMessageBox *overwrite) { overwrite->button(QMessageBox::Yes)->click(); });
    f.btnSaveas->click();
    // A record takes 68 bytes, so five take 340. Without the first row the copy holds 272 bytes,
    // while defFile still names load.def.
    QCOMPARE(readBytes(path("copy.def")), fiveRecords().mid(68));
    QCOMPARE(f.defFile, path("load.def"));
    QCOMPARE(f.sbText->text(), shown("load.def"));

    selectRows({0});
    f.btnDelete->click();
    f.btnSave->click();
    // The second deletion reaches load.def alone: two records fewer leave 204 bytes there, and the
    // copy keeps its 272. Had Save As switched files, the copy would have shrunk instead.
    QCOMPARE(readBytes(path("load.def")), fiveRecords().mid(2 * 68));
    QCOMPARE(readBytes(path("copy.def")), fiveRecords().mid(68));
}

void TestFiles::saveAsEmptyListWritesEmptyFile() {
    chooseFile(path("empty.def"));
    m_w->frmMain.btnSaveas->click();
    QCOMPARE(readBytes(path("empty.def")), QByteArray());
}

void TestFiles::failedSaveShowsMessageAndKeepsFile() {
    writeBytes(path("load.def"), fiveRecords());
    open(path("load.def"));
    // Only the name is filled in, so the text ID stays empty. The Add dialog takes such a row; it
    // is Save that refuses it, when the text ID has to become a number.
    runDialog([](TfrmDo &d) { d.edtName->setText("new"); }, &TfrmDo::btnDo);
    m_w->frmMain.btnAdd->click();
    QCOMPARE(rows().size(), 6);

    QString message;
    readMessage(&message);
    m_w->frmMain.btnSave->click();
    QCOMPARE(message, QStringLiteral("'''' is not a valid integer value."));
    // The failed save must leave the file byte for byte as it was, not cut short or half written,
    // and the new row must stay in the list so that it can be corrected.
    QCOMPARE(readBytes(path("load.def")), fiveRecords());
    QCOMPARE(rows().size(), 6);
}

// Three ways in which a row cannot be encoded: an empty text ID, a character outside the code
// page, and a name of 33 characters where the field holds 32. One of them goes through Save As, so
// that both ways of saving are covered.
void TestFiles::saveStoppedAtRowShowsIt_data() {
    QTest::addColumn<MissionRow>("bad");
    QTest::addColumn<bool>("saveAs");
    QTest::newRow("text ID not a number") << MissionRow(u"m", u"m.tga", u"") << false;
    QTest::newRow("character the code page lacks")
        << MissionRow(QString::fromUtf8("m日"), u"m.tga", u"1") << true;
    QTest::newRow("text too long") << MissionRow(QString(33, u'm'), u"m.tga", u"1") << false;
}

// The save's message stays as it is; afterwards the row that stopped it is selected and in view.
void TestFiles::saveStoppedAtRowShowsIt() {
    QFETCH(MissionRow, bad);
    QFETCH(bool, saveAs);
    TfrmMain &f = m_w->frmMain;
    writeBytes(path("load.def"), fiveRecords());
    open(path("load.def"));
    // Row 700 of 1000 lies far outside the part in view, and row 2 is selected beforehand. The
    // checks below can pass only if the failed save itself moves the selection and scrolls the
    // list.
    MissionList list = numberedRows(1000);
    list[700] = bad;
    f.missions->setRows(list);
    selectRows({2});
    QString expected;
    // The expected text comes from encoding the same list directly, so the test holds the window
    // to the encoder's own message without repeating its wording here.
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
    QCOMPARE(f.lvMain->selectedRowSet(), QList<int>{700});
    QCOMPARE(f.lvMain->currentIndex().row(), 700);
    const QRect shown = f.lvMain->visualRect(f.missions->index(700, 0));
    // The cell has to lie wholly inside the viewport; a row cut off at the edge does not pass.
    QVERIFY(f.lvMain->viewport()->rect().contains(shown));
    QVERIFY(f.btnMod->isEnabled() && f.btnDelete->isEnabled());
    QCOMPARE(readBytes(path("load.def")), fiveRecords());
}

// An answer of 0 marks the rows in which no question may appear. "written" speaks of the file
// under test, not of copies: in "saved by Save As" the list goes to copy.def, so the opened file
// keeps its five records and the column is false. With no file opened the question names load.def,
// whatever name Save As is given later.
void TestFiles::unsavedChangesQuestion_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("closeBox");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("saveAs");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("question");
    const int none = 0;
    const int save = QMessageBox::Save;
    const int discard = QMessageBox::Discard;
    const int cancel = QMessageBox::Cancel;
    const QString ask = QStringLiteral("Save changes to missions.def?");
    const QString askNew = QStringLiteral("Save changes to load.def?");
    // clang-format off
    QTest::newRow("nothing changed")        << ""         << true  << false << none    << "" << true  << false << "";
    QTest::newRow("Add, cancel")            << "add"      << true  << false << cancel  << "" << false << false << ask;
    QTest::newRow("Add, close box, cancel") << "add"      << true  << true  << cancel  << "" << false << false << ask;
    QTest::newRow("Add, discard")           << "add"      << true  << true  << discard << "" << true  << false << ask;
    QTest::newRow("Delete, save")           << "delete"   << true  << false << save    << "" << true  << true  << ask;
    QTest::newRow("Modify, close box, save")<< "modify"   << true  << true  << save    << "" << true  << true  << ask;
    QTest::newRow("save fails")             << "add bad"  << true  << false << save    << "" << false << false << ask;
    QTest::newRow("no file, Save As")       << "add"      << false << false << save    << "choose" << true << true << askNew;
    QTest::newRow("no file, Save As cancelled") << "add"  << false << false << save    << "cancel" << false << false << askNew;
    QTest::newRow("saved by Save As")       << "add saved"<< true  << false << none    << "" << true  << false << "";
    QTest::newRow("in Polish")              << "add pl"   << true  << false << cancel  << "" << false << false
                                            << QString::fromUtf8("Zapisać zmiany w missions.def?");
    // clang-format on
}

// Finish and the window's close box ask before unsaved changes are lost.
void TestFiles::unsavedChangesQuestion() {
    QFETCH(QString, edit);
    QFETCH(bool, opened);
    QFETCH(bool, closeBox);
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, closes);
    QFETCH(bool, written);
    QFETCH(QString, question);
    TfrmMain &f = m_w->frmMain;
    // Either the file opened at the start or, with none opened, the name that Save As is given. In
    // the second case it must not exist until a save succeeds.
    const QString file = path(opened ? "missions.def" : "new.def");
    if (opened) {
        writeBytes(file, fiveRecords());
        open(file);
    }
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
    // The language changes after the edit, so the question has to be worded in the language in
    // force when it is asked.
    if (edit == "add pl")
        f.Polski1->trigger();
    // Taken after the edit: whichever answer is given, closing must not alter the list itself.
    const MissionList before = rows();

    QString asked;
    QString error;
    // Saving can lead to a further dialog: Save As when no file is opened, or a message when the
    // row cannot be encoded. The callback queues the answers to those, as they come after the
    // question.
    if (answer != 0)
        answerQuestion(QMessageBox::StandardButton(answer), &asked, [&] {
            if (saveAs == "choose")
                chooseFile(file);
            else if (saveAs == "cancel")
                cancelFileDialog();
            if (edit == "add bad")
                readMessage(&error);
        });
    if (closeBox)
        f.close();
    else
        f.Zakocz1->trigger();
    // Where no question is expected, asked stays null, which compares equal to the empty string in
    // the table.
    QCOMPARE(asked, question);
    QCOMPARE(f.isVisible(), !closes);
    QCOMPARE(rows(), before);
    if (edit == "add bad")
        QCOMPARE(error, QStringLiteral("'''' is not a valid integer value."));
    // Three outcomes are told apart: a written file decodes to the list as it stood, an opened
    // file that was not written keeps its original bytes, and a file never saved does not exist.
    if (written)
        QCOMPARE(qle::decodeMissions(readBytes(file)), before);
    else if (opened)
        QCOMPARE(readBytes(file), fiveRecords());
    else
        QVERIFY(!QFile::exists(file));
}

void TestFiles::openAsksBeforeReplacingChanges_data() {
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("nothing changed") << false << 0 << true;
    QTest::newRow("cancel keeps the list") << true << int(QMessageBox::Cancel) << false;
    QTest::newRow("discard") << true << int(QMessageBox::Discard) << true;
    QTest::newRow("save") << true << int(QMessageBox::Save) << true;
}

void TestFiles::openAsksBeforeReplacingChanges() {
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
    const MissionList before = rows();

    QString asked;
    // When the question is cancelled, no file dialog is expected and none is answered. With
    // unsaved changes the choice of file is queued from the question's callback; without them the
    // file dialog comes at once.
    if (answer != 0)
        answerQuestion(QMessageBox::StandardButton(answer), &asked, [&] {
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
    // Only the answer Save touches the first file. Its list lost row 0, so 272 of the 340 bytes
    // remain; after Discard or Cancel the deletion must not be found on disk.
    QCOMPARE(readBytes(path("load.def")),
             answer == QMessageBox::Save ? fiveRecords().mid(68) : fiveRecords());

    // A file just opened has nothing unsaved.
    if (replaced)
        QVERIFY(f.close());
}

// Files dragged from a file manager are not the list's: they go on to the window behind it.
void TestFiles::foreignDropsPassThrough() {
    TfrmMain &f = m_w->frmMain;
    f.missions->setRows(numberedRows(6));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(path("load.def"))});
    QList<QEvent::Type> reached;
    // Watches the window, not the list. QApplication offers a drag that a widget ignores to its
    // parents, so a DragEnter seen here means that the list let it pass. Returning false lets the
    // window still handle the event.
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
    // One pixel below the top of row 2, a place where a drag of the list's own rows could be shown
    // a gap to drop into.
    const QPoint at(20, f.lvMain->rowViewportPosition(2) + 1);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton,
                          Qt::NoModifier);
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

// Typed names rest on the name box of Qt's own dialog, which Qt names only privately: a Qt that
// names it otherwise is reported, with its version, and the dialog still opens what it is given.
void TestFiles::qtNameBoxFoundOrReported() {
    TfrmMain &f = m_w->frmMain;
    // Holds for the whole test. ignoreMessage below uses up one matching warning, so a second one
    // from the repeated nameBox() call would fail the test; that is how "once" is checked.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("name box")));
    QVERIFY(f.dlgOpen->nameBox());

    FileDialog renamed(&f);
    // Every line edit is renamed, the name box among them, to stand in for a Qt that names it
    // differently.
    for (QLineEdit *edit : renamed.findChildren<QLineEdit *>())
        edit->setObjectName(QStringLiteral("renamed"));
    // The version is escaped because its dots would otherwise match any character.
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(QStringLiteral("Qt %1 has no name box named \"\\w+\"")
                               .arg(QRegularExpression::escape(QLatin1String(qVersion())))));
    QVERIFY(!renamed.nameBox());
    // Once, however often it is looked for.
    QVERIFY(!renamed.nameBox());
    writeBytes(path("load.def"), fiveRecords());
    renamed.setDirectory(m_dir->path());
    chooseFile(path("load.def"));
    QCOMPARE(renamed.exec(), int(QDialog::Accepted));
    QCOMPARE(renamed.chosenPath(), path("load.def"));
}

void TestFiles::pictureDroppedOntoRow_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("message");
    // Dropped onto the third row of a load.def in the test's folder, elsewhere/ being outside it.
    // clang-format off
    QTest::newRow("a picture in a folder below") << "maps/Lodz.TGA"     << "maps\\Lodz.TGA" << "";
    // The path is taken from the game folder, so "../elsewhere/m.tga" ends up beside it. %1 is
    // replaced by the picture's full path in the system's own notation when the message is
    // compared.
    QTest::newRow("a picture elsewhere")         << "../elsewhere/m.tga" << ""
        << "%1 is neither in the load.def's folder nor in a folder given with --pictures, so the "
           "game would not find it.";
    // 40 letters and ".tga" make 44 bytes, over the 32 allowed. The picture lies in the right
    // folder, so its length is the only reason to refuse it.
    QTest::newRow("a name too long")             << QString(40, u'x') + ".tga" << ""
        << "The picture's name " + QString(40, u'x') + ".tga is longer than the 32 bytes a file "
           "name holds.";
    // clang-format on
}

// A picture dragged from a file manager onto a row names it there, as one step to undo; one the
// game could not find by a name is refused, saying why, and the row stays.
void TestFiles::pictureDroppedOntoRow() {
    QFETCH(QString, picture);
    QFETCH(QString, named);
    QFETCH(QString, message);
    TfrmMain &f = m_w->frmMain;
    QVERIFY(QDir(m_dir->path()).mkpath("game/maps") && QDir(m_dir->path()).mkpath("elsewhere"));
    writeBytes(path("game/load.def"), fiveRecords());
    const QString file = QDir::cleanPath(path("game/" + picture));
    writeBytes(file, tgafiles::makeTga(tgafiles::Kind::True24));
    open(path("game/load.def"));
    const QList<MissionRow> before = rows();

    QString shown;
    if (!message.isEmpty())
        readMessage(&shown);
    // visualRect gives viewport coordinates, which is why the drop below is sent to the viewport
    // and not to the list.
    const QPoint onThirdRow = f.lvMain->visualRect(f.missions->index(2, 0)).center();
    const dropevents::Dropped dropped = dropevents::dropFile(
        f.lvMain->viewport(), file, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, onThirdRow);
    // A picture that will be refused is accepted as a drop too; the refusal comes afterwards as a
    // message.
    QVERIFY(dropped.entered && dropped.accepted);
    // The file stays where it is.
    QCOMPARE(dropped.action, Qt::CopyAction);
    if (!message.isEmpty()) {
        // The message may come after the drop has returned, hence the waiting comparison. A
        // message without %1 passes through arg() unchanged.
        QTRY_COMPARE(shown, message.arg(QDir::toNativeSeparators(file)));
        QCOMPARE(rows(), before);
        QCOMPARE(f.undoStack->count(), 0);
        return;
    }
    QTRY_COMPARE(rows()[2].filename(), named);
    QList<MissionRow> expected = before;
    expected[2] = MissionRow(before[2].name(), named, before[2].textid());
    QCOMPARE(rows(), expected);
    // One undo step, and one that makes the stack unclean. Undoing it has to bring back both the
    // old row and the clean state, so that no unsaved change is left over.
    QCOMPARE(f.undoStack->count(), 1);
    QVERIFY(!f.undoStack->isClean());
    f.undoAction->trigger();
    QCOMPARE(rows(), before);
    QVERIFY(f.undoStack->isClean());
    f.redoAction->trigger();
    QCOMPARE(rows(), expected);
}

void TestFiles::chosenFileLeavesNoCompletionList() {
    TfrmMain &f = m_w->frmMain;
    writeBytes(path("load.def"), fiveRecords());
    // Becomes null if the list is deleted, so the checks after the dialog never follow a dangling
    // pointer.
    QPointer<QWidget> list;
    whenModal<QFileDialog>([&](QFileDialog *d) {
        list = typeUntilCompletionShows(d, path("load.def"));
        if (!list) {
            // QFAIL only leaves this lambda. Without the reject the dialog would stay open and
            // trigger() below would not return.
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
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
}

void TestFiles::clickOnOpenWhileCompletionListShows() {
    TfrmMain &f = m_w->frmMain;
    writeBytes(path("load.def"), fiveRecords());
    whenModal<QFileDialog>([&](QFileDialog *d) {
        QWidget *list = typeUntilCompletionShows(d, path("load.def"));
        // The click is made even if the list never showed; that case is caught by the check after
        // the dialog has closed.
        QPushButton *open = d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open);
        // Through the window, where the list that holds the mouse sees the click first.
        const QPoint at = open->mapTo(d, open->rect().center());
        QTest::mousePress(d->windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(d->windowHandle(), Qt::LeftButton, {}, at);
        // The single click must both dismiss the list and press Open. If the list merely swallowed
        // it, the dialog would still be visible after 500 ms.
        QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 500);
        QVERIFY(list && !list->isVisible());
    });
    // Without a way out the test would wait for ever on a dialog that stayed open.
    QTimer::singleShot(3000, f.dlgOpen, [&f] { f.dlgOpen->reject(); });
    f.Otwrz1->trigger();
    QCOMPARE(f.defFile, path("load.def"));
}

void TestFiles::openTakesTypedNames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("message");
    QTest::newRow("a name the filter hides") << "backup.def"
                                             << "backup.def"
                                             << "";
    QTest::newRow("the default extension added") << "backup"
                                                 << "backup.def"
                                                 << "";
    QTest::newRow("a name that exists, taken as typed") << "plain"
                                                        << "plain"
                                                        << "";
    QTest::newRow("a device, refused by name") << "/dev/zero"
                                               << ""
                                               << "/dev/zero is not a regular file.";
}

void TestFiles::openTakesTypedNames() {
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    QFETCH(QString, message);
    if (typed.startsWith(QStringLiteral("/dev/")) &&
        QSysInfo::productType() == QStringLiteral("windows"))
        QSKIP("Windows has no /dev; tst_windows refuses its devices (NUL) by name");
    TfrmMain &f = m_w->frmMain;
    writeBytes(path("load.def"), fiveRecords());
    // Each file holds a different record, so the rows show which one was opened. "plain" and
    // "plain.def" both exist: typing "plain" must open the first, and the extension is added only
    // where the name as typed is missing, as with "backup".
    writeBytes(path("backup.def"), record("backup", "b.tga", 1));
    writeBytes(path("plain"), record("plain", "p.tga", 2));
    writeBytes(path("plain.def"), record("other", "o.tga", 3));
    f.dlgOpen->setDirectory(m_dir->path());

    QString shown;
    if (!message.isEmpty())
        readMessage(&shown);
    whenModal<QFileDialog>([typed](QFileDialog *d) {
        QLineEdit *name = nameBox(d);
        name->clear();
        QTest::keyClicks(name, typed);
        QPushButton *open = d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open);
        if (!open->isEnabled()) {
            d->reject();
            QFAIL("Open is disabled");
        }
        open->click();
    });
    f.Otwrz1->trigger();
    // Nothing was opened earlier in this test, so after a refusal the path is still empty.
    QCOMPARE(f.defFile, opened.isEmpty() ? QString() : path(opened));
    QCOMPARE(shown, message);
    if (!opened.isEmpty())
        QCOMPARE(rows(), qle::decodeMissions(readBytes(path(opened))));
}

void TestFiles::saveAsStartsInOpenedFolder() {
    TfrmMain &f = m_w->frmMain;
    for (const char *folder : {"game", "copies", "other"}) {
        QVERIFY(QDir(m_dir->path()).mkdir(folder));
        writeBytes(path(folder + QStringLiteral("/load.def")), fiveRecords());
    }
    QString startsIn;
    // Reports the folder and then rejects the dialog. A rejected dialog chooses no name, so asking
    // does not by itself fix Save As to a folder.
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
    open(path("other/load.def"));
    // Opening other/load.def no longer moves Save As: the name chosen in "copies" outweighs the
    // folder of the file opened last.
    QCOMPARE(saveAsStartsIn(), path("copies"));
}

void TestFiles::dialogsStartInOpenedFolder_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("documents");
    QTest::addColumn<QString>("startsIn");
    // How game/load.def is opened (or not at all), whether the home has a Documents folder, and
    // where Open and Save As start, in the home.
    // clang-format off
    QTest::newRow("nothing opened")                   << ""             << true  << "Documents";
    QTest::newRow("nothing opened, no documents")     << ""             << false << "";
    QTest::newRow("opened with Open")                 << "open"         << true  << "game";
    QTest::newRow("named on the command line")        << "command line" << true  << "game";
    QTest::newRow("a relative name on the command line") << "relative"  << true  << "game";
    QTest::newRow("dropped on the window")            << "drop"         << true  << "game";
    // clang-format on
}

void TestFiles::dialogsStartInOpenedFolder() {
    QFETCH(QString, way);
    QFETCH(bool, documents);
    QFETCH(QString, startsIn);
    // The test's folder is the home in which the user's documents are looked for, from the
    // windows' start on.
    const QByteArray home = qgetenv("HOME");
    const QString workingDir = QDir::currentPath();
    // A failed QVERIFY returns from the function at once, so the environment and the working
    // folder are restored by a guard; otherwise they would leak into the tests that follow.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", home);
        QDir::setCurrent(workingDir);
    });
#ifdef Q_OS_WIN
    // Windows finds the user's documents through the shell, not through HOME, and always has them.
    if (!documents)
        QSKIP("Windows always has a Documents folder");
    const QString documentsFolder =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(QFileInfo(documentsFolder).isDir());
#else
    qputenv("HOME", QFile::encodeName(m_dir->path()));
    const QString documentsFolder = path("Documents");
    // Confirms that the changed HOME has taken effect before the expectations below are built on
    // it.
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documentsFolder);
    if (documents)
        QVERIFY(QDir(m_dir->path()).mkdir("Documents"));
#endif
    QVERIFY(QDir(m_dir->path()).mkdir("game"));
    const QString file = path("game/load.def");
    writeBytes(file, fiveRecords());
    // Started elsewhere, as from a menu of the desktop.
    QVERIFY(QDir::setCurrent(QDir::rootPath()));
    // Replaces the fixture's window, which was made while HOME and the working folder were still
    // the old ones. A dialog that fell back on the working folder would now start in the root and
    // fail the test.
    m_w = std::make_unique<EditorWindows>();
    TfrmMain &f = m_w->frmMain;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));

    if (way == "open") {
        open(file);
    } else if (way == "command line") {
        openFromCommandLine(f, file);
    } else if (way == "relative") {
        // The working folder is right only while the name is handed over. Back in the root,
        // "game/load.def" would lead nowhere, so the path must have been made absolute on opening,
        // as the comparison with file checks.
        QVERIFY(QDir::setCurrent(m_dir->path()));
        openFromCommandLine(f, QStringLiteral("game/load.def"));
        QVERIFY(QDir::setCurrent(QDir::rootPath()));
    } else if (way == "drop") {
        dropevents::dropFile(&f, file);
        // The drop may be handled after dropFile has returned, so the path is waited for.
        QTRY_COMPARE(f.defFile, file);
    }
    QCOMPARE(f.defFile, way.isEmpty() ? QString() : file);

    // An empty entry in the table means the home itself, where the dialogs start when there is no
    // Documents folder.
    const QString expected = startsIn.isEmpty()         ? m_dir->path()
                             : startsIn == u"Documents" ? documentsFolder
                                                        : path(startsIn);
    const auto dialogStartsIn = [](const std::function<void()> &show) {
        QString folder;
        whenModal<QFileDialog>([&folder](QFileDialog *d) {
            folder = d->directory().absolutePath();
            d->reject();
        });
        show();
        return folder;
    };
    // Both dialogs are rejected after being read, so looking at Open gives Save As no folder of
    // its own.
    QCOMPARE(dialogStartsIn([&f] { f.Otwrz1->trigger(); }), expected);
    QCOMPARE(dialogStartsIn([&f] { f.btnSaveas->click(); }), expected);
}

// Makes a QApplication, which the widgets need. The include after it is required because a class
// with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestFiles)
#include "tst_files.moc"
