#pragma once

#include "format/EntryRules.h"

#include <QDialog>
#include <QString>

// Why a character a text field cannot store was refused; a paste of rows says it too.
QString refusedCharacterText(const QString &character);

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TfrmMain;

// The entry dialog for one mission row. Tag is -1 for Add, otherwise the index of the row that
// is being modified; the caller sets it before showing the dialog.
class TfrmDo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDo(TfrmMain *frmMain);

    int Tag = -1;

    QGroupBox *gbMain;
    QLabel *lblName;
    QLabel *lblFilename;
    QLabel *lblTextid;
    QLineEdit *edtName;
    QLineEdit *edtFilename;
    QLineEdit *edtTextid;
    QPushButton *btnDo;
    QPushButton *btnCancel;

    void FormShow();
    void btnDoClick();
    void btnCancelClick();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Sets every text that follows the interface language, but btnDo's, which FormShow sets.
    void retranslateUi();
    void clearFields();
    // Tells the user, at the field, why what was typed or pasted did not appear in full.
    void refuseEntry(QLineEdit *field, const qle::EntryCheck &check);
    void showRefusal(QLineEdit *field, const QString &reason);
    TfrmMain *m_frmMain;
    // Set from a validator's refusal until the field reports the rejected input.
    bool m_refusedByRule = false;
};
