#pragma once

#include "ElidedLabel.h"
#include "FileDialog.h"
#include "MissionView.h"
#include "OnDemand.h"

#include <QMainWindow>

#include <memory>

class MissionEdit;
class MissionModel;
class PictureTips;
class QAction;
class QActionGroup;
class QMenu;
class QPushButton;
class QStatusBar;
class QUndoStack;
class TfrmDo;

inline constexpr const char *kAboutAddress = "https://quorvix.example/load-editor";

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The entry dialog that Add and Modify show; set once, right after it is created.
    TfrmDo *frmDo = nullptr;

    MissionView *lvMain;
    MissionModel *missions;
    // What the file name cells' tooltips say of the pictures they name.
    PictureTips *pictures;
    // Every change of the list goes through it; its clean state is "nothing unsaved".
    QUndoStack *undoStack;
    // Undo and Redo, made by the stack: no menu shows them, their keys work in the whole window.
    QAction *undoAction;
    QAction *redoAction;
    QPushButton *btnMod;
    QPushButton *btnAdd;
    QPushButton *btnSaveas;
    QPushButton *btnSave;
    QPushButton *btnDelete;
    QStatusBar *sbMain;
    ElidedLabel *sbText;
    QMenuBar *mnMain;
    QMenu *Plik1;
    QAction *Otwrz1;
    QAction *N1;
    QAction *Zakocz1;
    QMenu *Language1;
    QAction *English1;
    QAction *Polski1;
    QActionGroup *languageGroup;
    QMenu *Pomoc1;
    QAction *Oprogramie1;
    // Made when first needed: each takes longer to make than the rest of the window.
    OnDemand<FileDialog> dlgOpen{[this] { return makeFileDialog(false); }};
    OnDemand<FileDialog> dlgSave{[this] { return makeFileDialog(true); }};

    // The path of the file last opened; empty until the first Open.
    QString defFile;

    void defLoad(const QString &FileName);
    void defSaveAs(const QString &FileName);
    // Asks whether to save unsaved changes. True when it is fine to go on: nothing unsaved, saved,
    // or discarded; false when the user cancelled, or the save failed or its Save As was cancelled.
    bool defQuerySave();
    // Everything Open does once a file is chosen.
    void defOpen(const QString &FileName);

    void Otwrz1Click();
    void btnSaveClick();
    void btnSaveasClick();
    void btnDeleteClick();
    void btnAddClick();
    void btnModClick();
    void Zakocz1Click();
    void Oprogramie1Click();
    void English1Click();
    void Polski1Click();
    void lvMainSelectItem(int Item, bool Selected);
    void FormShow();

    static QString aboutText();

    // Moves the selected rows one place up (-1) or down (1), unless they touch that edge.
    void moveSelectedRows(int delta);
    // Moves the selected rows, in their order, to stand before row `row` (the row count: the end).
    void dropSelectedRows(int row);

    // The selected rows to the clipboard as spreadsheet text; cutting deletes them after.
    void copySelectedRows();
    void cutSelectedRows();
    // Rows from the clipboard's text go after the last selected row, or at the end.
    void pasteRows();

    // Names the picture file at `path` in row `row`'s file name, as the game names it; a file
    // that cannot be named so is refused with the reason, the row unchanged.
    void namePicture(int row, const QString &path);

    // Makes a change of the list and puts it on the undo stack.
    void pushEdit(std::unique_ptr<MissionEdit> edit);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Sets every text that follows the interface language.
    void retranslateUi();
    void addKeys();
    // Modify and Delete are enabled while any row is selected.
    void followSelection();
    // Bytes after the last whole record of the file last read, which a save does not keep.
    qint64 loadedPartRecord = 0;
    // Shows what the edit just made, undone or redone asks for; `index` is the undo stack's.
    void followEdit(int index);
    int m_undoIndex = 0;
    // Saves the list; a failure is shown and gives false. A saved list has nothing unsaved.
    bool saveList(const QString &path);
    FileDialog *makeFileDialog(bool forSaving);
    // Shows a file dialog; the chosen path, or empty when the user cancelled.
    QString choosePath(FileDialog *dialog);
    // Connects a control's signal to a handler through the error display.
    template <typename Sender, typename Signal>
    void connectCommand(Sender *sender, Signal signal, void (TfrmMain::*handler)());
};
