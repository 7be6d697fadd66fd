#pragma once

#include "ElidedLabel.h"
#include "FileDialog.h"

#include <QMainWindow>

class MissionModel;
class QAction;
class QActionGroup;
class QItemSelection;
class QMenu;
class QPushButton;
class QStatusBar;
class QTableView;
class TfrmDo;

inline constexpr const char *kAboutAddress = "https://quorvix.example/load-editor";

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The entry dialog that Add and Modify show; set once, right after it is created.
    TfrmDo *frmDo = nullptr;

    QTableView *lvMain;
    MissionModel *missions;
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
    FileDialog *dlgOpen;
    FileDialog *dlgSave;

    // The path of the file last opened; empty until the first Open.
    QString defFile;

    void defLoad(const QString &FileName);
    void defSaveAs(const QString &FileName);
    // Everything Open does once a file is chosen.
    void defOpen(const QString &FileName);
    // Asks about unsaved changes; false when the user would rather keep them and stop here.
    bool defQuerySave();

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

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void followEmptySelection();
    FileDialog *makeFileDialog(bool forSaving);
    // Shows a file dialog; the chosen path, or empty when the user cancelled.
    QString choosePath(FileDialog *dialog);
    // Connects a control's signal to a handler through the error display.
    template <typename Sender, typename Signal>
    void connectCommand(Sender *sender, Signal signal, void (TfrmMain::*handler)());
};
