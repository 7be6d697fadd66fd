#include "uMain.h"

#include "Application.h"
#include "Clipboard.h"
#include "EdgeOverlay.h"
#include "ErrorDisplay.h"
#include "Fonts.h"
#include "Languages.h"
#include "MissionEdits.h"
#include "MissionModel.h"
#include "MissionView.h"
#include "PictureTips.h"
#include "uDo.h"

#include "missionlist/MissionList.h"
#include "pictures/PictureName.h"
#include "platform/SysUtils.h"
#include "platform/UserRegistry.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QTableView>
#include <QToolTip>
#include <QUndoStack>

#include <algorithm>
#include <numeric>

namespace {

// Sizes are 96-dpi pixels; Qt scales them on denser screens.
constexpr int kClientWidth = 428;
constexpr int kClientHeight = 314;
constexpr int kStatusHeight = 19;

QFont pixelFont(const QString &family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// A button whose edges stay whole at 125 % and 150 %, where a style that draws the button from a
// bitmap the size of its device pixels loses the last column to the button's own clip.
class PushButton : public QPushButton {
public:
    explicit PushButton(QWidget *parent) : QPushButton(parent) {
        new EdgeOverlay(this, 1, [this](QPainter *painter) {
            QStyleOptionButton option;
            initStyleOption(&option);
            style()->drawControl(QStyle::CE_PushButtonBevel, &option, painter, this);
        });
    }
};

// Where a file dialog starts before any file is opened or chosen: the user's documents, not the
// folder the program happened to be started from (on Windows, the program's own folder).
QString documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QPushButton *makeButton(QWidget *parent, const char *name, QRect geometry) {
    auto *button = new PushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

} // namespace

template <typename Sender, typename Signal>
void TfrmMain::connectCommand(Sender *sender, Signal signal, void (TfrmMain::*handler)()) {
    connect(sender, signal, this,
            [this, handler] { runCommand(this, [&] { (this->*handler)(); }); });
}

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quorvix Load Editor v1.0 by Telgrin"));
    setFont(pixelFont(QStringLiteral("Tahoma"), 11));
    setWindowIcon(QIcon(QStringLiteral(":/icons/quorvix-load-editor.svg")));
    // Whatever program makes the window (the editor, a test, the screenshot tool).
    keepSystemToolTipColours();

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(kClientWidth, kClientHeight - kStatusHeight);
    setCentralWidget(client);

    missions = new MissionModel(this);
    pictures = new PictureTips(this);
    missions->setPictureTips(pictures);
    undoStack = new QUndoStack(this);
    lvMain = new MissionView(client);
    lvMain->setObjectName(QStringLiteral("lvMain"));
    lvMain->setGeometry(8, 8, 412, 249);
    lvMain->setFont(pixelFont(QStringLiteral("Verdana"), 11));
    lvMain->setModel(missions);
    lvMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvMain->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvMain->setShowGrid(true);
    lvMain->setWordWrap(false);
    lvMain->setTabKeyNavigation(false);
    lvMain->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    lvMain->verticalHeader()->hide();
    // Fixed row heights keep a million rows free of any per-row layout work.
    lvMain->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView *header = lvMain->horizontalHeader();
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->resizeSection(0, 160);
    header->resizeSection(1, 140);
    header->resizeSection(2, 85);

    // A tooltip shown while the folders were still being searched says so; it is shown again
    // with the picture once the search is done, if the pointer is still over the list.
    connect(pictures, &PictureTips::ready, this, [this] {
        QWidget *viewport = lvMain->viewport();
        const QPoint at = viewport->mapFromGlobal(QCursor::pos());
        if (!QToolTip::isVisible() || !viewport->rect().contains(at))
            return;
        QHelpEvent event(QEvent::ToolTip, at, QCursor::pos());
        QCoreApplication::sendEvent(viewport, &event);
    });

    btnMod = makeButton(client, "btnMod", {89, 263, 75, 25});
    btnAdd = makeButton(client, "btnAdd", {8, 263, 75, 25});
    btnSaveas = makeButton(client, "btnSaveas", {345, 263, 75, 25});
    btnSave = makeButton(client, "btnSave", {264, 263, 75, 25});
    btnDelete = makeButton(client, "btnDelete", {170, 263, 75, 25});
    QFont bold = btnAdd->font();
    bold.setBold(true);
    btnAdd->setFont(bold);
    btnAdd->setDefault(true);
    btnMod->setEnabled(false);
    btnSave->setEnabled(false);
    btnDelete->setEnabled(false);
    setTabOrder(lvMain, btnMod);
    setTabOrder(btnMod, btnAdd);
    setTabOrder(btnAdd, btnSaveas);
    setTabOrder(btnSaveas, btnSave);
    setTabOrder(btnSave, btnDelete);

    sbMain = new QStatusBar(this);
    sbMain->setObjectName(QStringLiteral("sbMain"));
    sbMain->setFixedHeight(kStatusHeight);
    sbMain->setSizeGripEnabled(false);
    sbText = new ElidedLabel(sbMain);
    sbText->setObjectName(QStringLiteral("sbText"));
    sbText->setTextFormat(Qt::PlainText);
    sbMain->addWidget(sbText, 1);
    setStatusBar(sbMain);

    mnMain = menuBar();
    mnMain->setObjectName(QStringLiteral("mnMain"));
    Plik1 = mnMain->addMenu(QString());
    Plik1->setObjectName(QStringLiteral("Plik1"));
    Otwrz1 = Plik1->addAction(QString());
    Otwrz1->setObjectName(QStringLiteral("Otwrz1"));
    Otwrz1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    N1 = Plik1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Zakocz1 = Plik1->addAction(QString());
    Zakocz1->setObjectName(QStringLiteral("Zakocz1"));
    Language1 = mnMain->addMenu(QString());
    Language1->setObjectName(QStringLiteral("Language1"));
    languageGroup = new QActionGroup(this);
    languageGroup->setExclusive(true);
    English1 = Language1->addAction(QStringLiteral("English"));
    English1->setObjectName(QStringLiteral("English1"));
    Polski1 = Language1->addAction(QStringLiteral("Polski"));
    Polski1->setObjectName(QStringLiteral("Polski1"));
    for (QAction *item : {English1, Polski1}) {
        item->setCheckable(true);
        languageGroup->addAction(item);
    }
    English1->setChecked(true);
    Pomoc1 = mnMain->addMenu(QString());
    Pomoc1->setObjectName(QStringLiteral("Pomoc1"));
    Oprogramie1 = Pomoc1->addAction(QString());
    Oprogramie1->setObjectName(QStringLiteral("Oprogramie1"));
    Oprogramie1->setShortcut(QKeySequence(Qt::Key_F1));

    retranslateUi();

    connectCommand(Otwrz1, &QAction::triggered, &TfrmMain::Otwrz1Click);
    connectCommand(Zakocz1, &QAction::triggered, &TfrmMain::Zakocz1Click);
    connectCommand(Oprogramie1, &QAction::triggered, &TfrmMain::Oprogramie1Click);
    connectCommand(English1, &QAction::triggered, &TfrmMain::English1Click);
    connectCommand(Polski1, &QAction::triggered, &TfrmMain::Polski1Click);
    connectCommand(btnAdd, &QPushButton::clicked, &TfrmMain::btnAddClick);
    connectCommand(btnMod, &QPushButton::clicked, &TfrmMain::btnModClick);
    connectCommand(btnSave, &QPushButton::clicked, &TfrmMain::btnSaveClick);
    connectCommand(btnSaveas, &QPushButton::clicked, &TfrmMain::btnSaveasClick);
    connectCommand(btnDelete, &QPushButton::clicked, &TfrmMain::btnDeleteClick);
    connect(lvMain->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmMain::followSelection);
    addKeys();

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // A load.def dropped from a file manager opens as if chosen in the Open dialog.
    setAcceptDrops(true);
}

TfrmMain::~TfrmMain() {
    // The stack outlives the window's members as a child object; its last signals find no one.
    undoStack->disconnect(this);
    // Qt's file dialog stores its history and last folder as it is destroyed, on Windows in the
    // registry, where no setting of Qt points elsewhere; nothing is kept between runs.
    qle::withoutUserRegistry([this] {
        dlgOpen.destroy();
        dlgSave.destroy();
    });
}

void TfrmMain::addKeys() {
    // Keys and clicks for the buttons' commands, only while the button is enabled, and through the
    // button so they run as it does.
    const auto press = [](QPushButton *button) {
        return [button] {
            if (button->isEnabled())
                button->click();
        };
    };
    const auto key = [this](QKeySequence sequence, QWidget *where, Qt::ShortcutContext context,
                            auto command) {
        auto *shortcut = new QShortcut(sequence, where);
        shortcut->setContext(context);
        connect(shortcut, &QShortcut::activated, this,
                [this, command] { runCommand(this, command); });
    };
    key(QKeySequence::Delete, lvMain, Qt::WidgetShortcut, press(btnDelete));
    key(QKeySequence(Qt::CTRL | Qt::Key_S), this, Qt::WindowShortcut, press(btnSave));
    // Qt's actions bring the enabled state and the texts ("Undo Delete"), Qt's key bindings the
    // platform's keys; they belong to the window without a menu, which the window's design does not
    // have. They run through the error display like every other command.
    undoAction = undoStack->createUndoAction(this);
    redoAction = undoStack->createRedoAction(this);
    undoAction->setObjectName(QStringLiteral("undoAction"));
    redoAction->setObjectName(QStringLiteral("redoAction"));
    undoAction->setShortcuts(QKeySequence::Undo);
    // Windows' Ctrl+Y redoes everywhere: the game's modders come to the editor from Windows.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    if (const QKeySequence windowsRedo(Qt::CTRL | Qt::Key_Y); !redoKeys.contains(windowsRedo))
        redoKeys.append(windowsRedo);
    redoAction->setShortcuts(redoKeys);
    for (QAction *action : {undoAction, redoAction}) {
        action->disconnect(undoStack);
        addAction(action);
    }
    connect(undoAction, &QAction::triggered, this,
            [this] { runCommand(this, [this] { undoStack->undo(); }); });
    connect(redoAction, &QAction::triggered, this,
            [this] { runCommand(this, [this] { undoStack->redo(); }); });
    key(QKeySequence(Qt::ALT | Qt::Key_Up), this, Qt::WindowShortcut,
        [this] { moveSelectedRows(-1); });
    key(QKeySequence(Qt::ALT | Qt::Key_Down), this, Qt::WindowShortcut,
        [this] { moveSelectedRows(1); });
    // A window shortcut rather than the list's own key handling, which would copy one cell.
    key(QKeySequence::Copy, this, Qt::WindowShortcut, [this] { copySelectedRows(); });
    key(QKeySequence::Cut, this, Qt::WindowShortcut, [this] { cutSelectedRows(); });
    key(QKeySequence::Paste, this, Qt::WindowShortcut, [this] { pasteRows(); });
    connect(lvMain, &MissionView::rowsDropped, this,
            [this](int row) { runCommand(this, [this, row] { dropSelectedRows(row); }); });
    connect(lvMain, &MissionView::pictureDropped, this, [this](int row, const QString &path) {
        // The drag source waits for the drop to finish; a refusal's message comes after it.
        QMetaObject::invokeMethod(
            this, [this, row, path] { runCommand(this, [&] { namePicture(row, path); }); },
            Qt::QueuedConnection);
    });
    connect(undoStack, &QUndoStack::indexChanged, this, &TfrmMain::followEdit);
    connect(lvMain, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && btnMod->isEnabled())
            btnMod->click();
    });
}

void TfrmMain::pushEdit(std::unique_ptr<MissionEdit> edit) {
    edit->apply();
    // An edit that changed nothing is no change. QUndoStack would drop it too, but only after
    // throwing away what could be redone.
    if (edit->isObsolete())
        return;
    undoStack->push(edit.release());
}

void TfrmMain::followEdit(int index) {
    // One step up is the command just made or redone, one step down the one just undone; any
    // other jump (a cleared history) shows nothing.
    const QUndoCommand *command = nullptr;
    if (index == m_undoIndex + 1)
        command = undoStack->command(index - 1);
    else if (index == m_undoIndex - 1)
        command = undoStack->command(index);
    m_undoIndex = index;
    if (const auto *edit = dynamic_cast<const MissionEdit *>(command)) {
        const MissionEdit::Outcome &outcome = edit->outcome();
        int shown = outcome.shown;
        if (!outcome.selected.isEmpty()) {
            const int current = lvMain->currentRow();
            const bool keep =
                std::binary_search(outcome.selected.begin(), outcome.selected.end(), current);
            shown = keep ? current : outcome.selected.front();
            if (lvMain->selectedRowSet() != outcome.selected)
                lvMain->selectRowSet(outcome.selected, shown);
            else if (!keep)
                lvMain->setCurrentRow(shown);
        }
        if (shown >= 0)
            lvMain->showRow(shown);
    }
    // Undo and redo may leave no row selected, which the buttons are not told of otherwise.
    followSelection();
}

FileDialog *TfrmMain::makeFileDialog(bool forSaving) {
    // Whatever program makes the window (the editor, a test, a benchmark, the screenshot tool),
    // the dialogs keep no settings files.
    keepNoSettings();
    // Qt's file dialog reads back what its kind stored last (on Windows opening, and so making,
    // the registry key it would store into) as it is made.
    FileDialog *dialog = nullptr;
    qle::withoutUserRegistry([this, &dialog] { dialog = new FileDialog(this); });
    dialog->setObjectName(QString::fromLatin1(forSaving ? "dlgSave" : "dlgOpen"));
    dialog->setNameFilter(QStringLiteral("load.def (load.def)"));
    dialog->setDefaultSuffix(QStringLiteral("def"));
    const QFileInfo opened(defFile);
    dialog->setDirectory(defFile.isEmpty() ? documentsFolder() : opened.absolutePath());
    dialog->selectFile(defFile.isEmpty() || forSaving ? QStringLiteral("load.def")
                                                      : opened.absoluteFilePath());
    dialog->setSizeGripEnabled(true);
    if (forSaving) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setOption(QFileDialog::DontResolveSymlinks);
    }
    return dialog;
}

void TfrmMain::defLoad(const QString &FileName) {
    // The whole file is read before the list changes: a file that cannot be read leaves the
    // list as it was rather than empty.
    missions->setRows(qle::readMissionFile(FileName, &loadedPartRecord));
}

void TfrmMain::defSaveAs(const QString &FileName) {
    qle::writeMissionFile(FileName, missions->rows());
}

QString TfrmMain::choosePath(FileDialog *dialog) {
    if (dialog->exec() != QDialog::Accepted || dialog->chosenPath().isEmpty())
        return {};
    const QString path = dialog->chosenPath();
    // Offered again the next time the dialog is shown.
    dialog->selectFile(path);
    return path;
}

void TfrmMain::defOpen(const QString &FileName) {
    defLoad(FileName);
    btnSave->setEnabled(true);
    defFile = FileName;
    pictures->search(FileName);
    // Open offers the opened file again, however it was opened (the dialog, the command line, a
    // drop); until a name is chosen in Save As, that starts where the opened file is too. A
    // dialog not made yet starts there when it is (a file named on the command line makes none).
    const QFileInfo opened(FileName);
    if (dlgOpen.made())
        dlgOpen->selectFile(opened.absoluteFilePath());
    if (dlgSave.made() && dlgSave->chosenPath().isEmpty())
        dlgSave->setDirectory(opened.absolutePath());
    // A long path is shown shortened; the whole of it is in the tooltip and, unshortened, the
    // label's text that screen readers read.
    sbText->setText(QDir::toNativeSeparators(defFile));
    sbText->setToolTip(sbText->text());
    followSelection();
    // A new document: nothing to undo, nothing unsaved.
    undoStack->clear();
    undoStack->setClean();
    // A damaged file, or something else dropped by mistake: the rows that could be read are
    // shown, and the user learns before saving that the rest would be lost.
    if (loadedPartRecord > 0)
        QMessageBox::warning(this, QString::fromLatin1(kApplicationTitle),
                             tr("Bytes at the end of this file that are not a whole record: %1. "
                                "Saving will not keep them.")
                                 .arg(loadedPartRecord));
}

void TfrmMain::Otwrz1Click() {
    if (!defQuerySave())
        return;
    const QString path = choosePath(dlgOpen);
    if (path.isEmpty())
        return;
    defOpen(path);
}

bool TfrmMain::saveList(const QString &path) {
    try {
        defSaveAs(path);
    } catch (const qle::EConvertError &e) {
        showCurrentException(this);
        // Among a million rows the one that stopped the save is otherwise hard to find.
        if (e.row() >= 0) {
            const int row = int(e.row());
            lvMain->selectRowSet({row}, row);
            lvMain->showRow(row, QAbstractItemView::PositionAtCenter);
        }
        return false;
    } catch (...) {
        showCurrentException(this);
        return false;
    }
    undoStack->setClean();
    return true;
}

bool TfrmMain::defQuerySave() {
    if (undoStack->isClean())
        return true;
    const QString name =
        defFile.isEmpty() ? QStringLiteral("load.def") : QFileInfo(defFile).fileName();
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kApplicationTitle),
                    tr("Save changes to %1?").arg(name),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    // The window's own words, not Qt's: in Polish Qt's "Save" is another word than the button's.
    box.button(QMessageBox::Save)->setText(tr("Save"));
    box.button(QMessageBox::Discard)->setText(tr("Discard"));
    box.button(QMessageBox::Cancel)->setText(tr("Cancel"));
    box.setObjectName(QStringLiteral("querySaveBox"));
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Discard:
        return true;
    case QMessageBox::Save: {
        const QString path = defFile.isEmpty() ? choosePath(dlgSave) : defFile;
        return !path.isEmpty() && saveList(path);
    }
    default:
        return false;
    }
}

void TfrmMain::btnSaveClick() {
    saveList(defFile);
}

void TfrmMain::btnSaveasClick() {
    const QString path = choosePath(dlgSave);
    if (!path.isEmpty())
        saveList(path);
}

void TfrmMain::btnDeleteClick() {
    QList<int> rows = lvMain->selectedRowSet();
    // The rows that go are the selected ones: let go of them first, and the selection model has
    // nothing to follow through the removal.
    lvMain->clearSelection();
    if (!rows.isEmpty())
        pushEdit(std::make_unique<DeleteMissions>(missions, std::move(rows)));
    followSelection();
}

void TfrmMain::moveSelectedRows(int delta) {
    const QList<int> from = lvMain->selectedRowSet();
    // At an edge the whole block stops, so the rows keep their spacing.
    if (from.isEmpty() || from.front() + delta < 0 || from.back() + delta >= missions->rowCount())
        return;
    QList<int> to = from;
    for (int &row : to)
        row += delta;
    pushEdit(std::make_unique<MoveMissions>(missions, from, std::move(to)));
}

void TfrmMain::dropSelectedRows(int row) {
    const QList<int> from = lvMain->selectedRowSet();
    if (from.isEmpty())
        return;
    const auto before = std::lower_bound(from.begin(), from.end(), row) - from.begin();
    const int first = row - int(before);
    QList<int> to(from.size());
    std::iota(to.begin(), to.end(), first);
    if (to != from)
        pushEdit(std::make_unique<MoveMissions>(missions, from, std::move(to)));
}

void TfrmMain::copySelectedRows() {
    const QList<int> rows = lvMain->selectedRowSet();
    // With nothing selected the clipboard keeps what it holds.
    if (!rows.isEmpty())
        QGuiApplication::clipboard()->setText(sheettext::fromRows(missions->rows(), rows));
}

void TfrmMain::cutSelectedRows() {
    if (!lvMain->selectionModel()->hasSelection())
        return;
    copySelectedRows();
    btnDeleteClick();
}

void TfrmMain::pasteRows() {
    qle::MissionList rows = sheettext::toRows(QGuiApplication::clipboard()->text());
    if (rows.isEmpty())
        return;
    const QList<int> selected = lvMain->selectedRowSet();
    const int first = selected.isEmpty() ? missions->rowCount() : selected.back() + 1;
    QList<int> at(rows.size());
    std::iota(at.begin(), at.end(), first);
    pushEdit(std::make_unique<PasteMissions>(missions, at, std::move(rows)));
    // The last row first, so that as many of the rows as fit are in view, from the first on.
    lvMain->showRow(at.back());
    lvMain->selectRowSet(at, first);
}

void TfrmMain::namePicture(int row, const QString &path) {
    if (row < 0 || row >= missions->rowCount())
        return;
    const qle::PictureName picture = qle::pictureName(path, pictures->folders());
    QString refusal;
    switch (picture.fault) {
    case qle::PictureName::None:
        break;
    case qle::PictureName::Outside:
        refusal = tr("%1 is neither in the load.def's folder nor in a folder given with "
                     "--pictures, so the game would not find it")
                      .arg(QDir::toNativeSeparators(path));
        break;
    case qle::PictureName::TooLong:
        refusal = tr("The picture's name %1 is longer than the 32 bytes a file name holds")
                      .arg(picture.name);
        break;
    case qle::PictureName::Unstorable:
        refusal = tr("The picture's name %1 cannot be used: %2")
                      .arg(picture.name, refusedCharacterText(picture.character));
        break;
    }
    if (!refusal.isEmpty()) {
        showErrorMessage(this, refusal);
        return;
    }
    const qle::MissionRow &old = missions->rows()[row];
    pushEdit(std::make_unique<ModifyMission>(
        missions, row, qle::MissionRow(old.name(), picture.name, old.textid())));
}

void TfrmMain::btnAddClick() {
    frmDo->Tag = -1;
    frmDo->exec();
}

void TfrmMain::btnModClick() {
    const QItemSelection selection = lvMain->selectionModel()->selection();
    if (selection.isEmpty())
        return;
    int first = selection.constFirst().top();
    for (const QItemSelectionRange &range : selection)
        first = std::min(first, range.top());
    const qle::MissionRow &row = missions->rows()[first];
    frmDo->Tag = first;
    frmDo->edtName->setText(row.name());
    frmDo->edtFilename->setText(row.filename());
    frmDo->edtTextid->setText(row.textid());
    frmDo->exec();
}

void TfrmMain::Zakocz1Click() {
    close();
}

QString TfrmMain::aboutText() {
    return QStringLiteral("Quorvix Load Editor v1.0 by Telgrin\n\r\n\rWWW: ") +
           QString::fromLatin1(kAboutAddress);
}

void TfrmMain::Oprogramie1Click() {
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(kApplicationTitle), aboutText(),
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.setObjectName(QStringLiteral("aboutBox"));
    box.exec();
}

void TfrmMain::English1Click() {
    setLanguage(Language::English);
    English1->setChecked(true);
}

void TfrmMain::Polski1Click() {
    setLanguage(Language::Polish);
    Polski1->setChecked(true);
}

void TfrmMain::retranslateUi() {
    Plik1->setTitle(tr("&File"));
    Language1->setTitle(tr("&Language"));
    Pomoc1->setTitle(tr("&Help"));
    Otwrz1->setText(tr("Open load.def"));
    Zakocz1->setText(tr("Finish"));
    Oprogramie1->setText(tr("About"));
    const auto caption = [](QPushButton *button, const QString &text) {
        button->setText(text);
        fitCaption(button);
    };
    caption(btnAdd, tr("Add"));
    caption(btnMod, tr("Modify"));
    caption(btnDelete, tr("Delete"));
    missions->retranslate();
    caption(btnSave, tr("Save"));
    caption(btnSaveas, tr("Save As..."));
    // Screen readers announce the list by what it holds.
    lvMain->setAccessibleName(tr("Missions"));
    pictures->forgetTexts();
}

void TfrmMain::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QMainWindow::changeEvent(event);
}

void TfrmMain::lvMainSelectItem(int Item, bool Selected) {
    Q_UNUSED(Item);
    btnMod->setEnabled(Selected);
    btnDelete->setEnabled(Selected);
}

void TfrmMain::followSelection() {
    // Whether any row is selected, not what the last notification said: a Ctrl+click that
    // deselects one of several rows, or a click inside a selection, ends with a deselection while
    // rows stay selected.
    lvMainSelectItem(lvMain->currentRow(), lvMain->selectionModel()->hasSelection());
}

void TfrmMain::FormShow() {
    English1->trigger();
}

void TfrmMain::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmMain::closeEvent(QCloseEvent *event) {
    bool close = false;
    runCommand(this, [&] { close = defQuerySave(); });
    if (close)
        QMainWindow::closeEvent(event);
    else
        event->ignore();
}

void TfrmMain::keyPressEvent(QKeyEvent *event) {
    // Enter presses the default button, Add, unless a button has the focus: then that one.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto *focused = qobject_cast<QPushButton *>(focusWidget());
        QPushButton *target = focused ? focused : btnAdd;
        if (target->isEnabled())
            target->click();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

namespace {

// The one local .def file a drag carries, or empty: several files, a folder, a remote address or
// a file of another kind (a README dropped by mistake) are not something Open should take.
QString droppedFile(const QMimeData *data) {
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return {};
    const QString path = urls.constFirst().toLocalFile();
    if (!path.endsWith(QLatin1String(".def"), Qt::CaseInsensitive))
        return {};
    return QFileInfo(path).isDir() ? QString() : path;
}

} // namespace

void TfrmMain::dragEnterEvent(QDragEnterEvent *event) {
    dragMoveEvent(event);
}

void TfrmMain::dragMoveEvent(QDragMoveEvent *event) {
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent *event) {
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // The drag source waits for the drop to finish; the question and the load come after it.
    QMetaObject::invokeMethod(
        this,
        [this, path] {
            runCommand(this, [&] {
                if (defQuerySave())
                    defOpen(path);
            });
        },
        Qt::QueuedConnection);
}
