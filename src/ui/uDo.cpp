#include "uDo.h"

#include "ErrorDisplay.h"
#include "Fonts.h"
#include "MissionEdits.h"
#include "MissionModel.h"
#include "uMain.h"

#include "format/Record.h"

#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// Refuses any character a load.def text field cannot hold, typed or pasted, so that what the
// dialog accepts can always be saved.
class StorableTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override {
        return qle::firstUnstorable(input) < 0 ? Acceptable : Invalid;
    }
};

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, QPoint at) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(at);
    label->adjustSize();
    return label;
}

QLineEdit *makeEdit(QWidget *parent, const char *name, QRect geometry, int maxLength) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(geometry);
    edit->setMaxLength(maxLength);
    return edit;
}

} // namespace

TfrmDo::TfrmDo(TfrmMain *frmMain)
    : QDialog(frmMain, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_frmMain(frmMain) {
    setObjectName(QStringLiteral("frmDo"));
    setWindowTitle(QStringLiteral("Quorvix Load Editor"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    setFixedSize(362, 148);
    setModal(true);

    gbMain = new QGroupBox(this);
    gbMain->setObjectName(QStringLiteral("gbMain"));
    gbMain->setGeometry(8, 8, 345, 101);

    lblName = makeLabel(gbMain, "lblName", QStringLiteral("Nazwa misji:"), {16, 16});
    lblFilename = makeLabel(gbMain, "lblFilename", QStringLiteral("Nazwa pliku:"), {16, 43});
    lblTextid = makeLabel(gbMain, "lblTextid", QStringLiteral("# Text ID:"), {16, 71});
    edtName = makeEdit(gbMain, "edtName", {88, 13, 245, 21}, qle::kTextFieldSize);
    edtFilename = makeEdit(gbMain, "edtFilename", {88, 40, 245, 21}, qle::kTextFieldSize);
    edtTextid = makeEdit(gbMain, "edtTextid", {88, 67, 109, 21}, 10);
    edtName->setValidator(new StorableTextValidator(edtName));
    edtFilename->setValidator(new StorableTextValidator(edtFilename));
    edtTextid->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtTextid));
    lblName->setBuddy(edtName);
    lblFilename->setBuddy(edtFilename);
    lblTextid->setBuddy(edtTextid);

    btnDo = new QPushButton(QStringLiteral("Dodaj"), this);
    btnDo->setObjectName(QStringLiteral("btnDo"));
    btnDo->setGeometry(278, 116, 75, 25);
    QFont bold = btnDo->font();
    bold.setBold(true);
    btnDo->setFont(bold);
    btnDo->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Anuluj"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(197, 116, 75, 25);
    btnCancel->setAutoDefault(false);

    setTabOrder(edtName, edtFilename);
    setTabOrder(edtFilename, edtTextid);
    setTabOrder(edtTextid, btnDo);
    setTabOrder(btnDo, btnCancel);

    // Through the error display like every command of the main window; the dialog closes either
    // way, as the button's result is set before its handler runs.
    connect(btnDo, &QPushButton::clicked, this, [this] {
        runCommand(this, [this] { btnDoClick(); });
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        runCommand(this, [this] { btnCancelClick(); });
        reject();
    });
}

void TfrmDo::FormShow() {
    if (m_frmMain->English1->isChecked())
        btnDo->setText(Tag == -1 ? QStringLiteral("Add") : QStringLiteral("Modify"));
    else if (m_frmMain->Polski1->isChecked())
        btnDo->setText(Tag == -1 ? QStringLiteral("Dodaj") : QStringLiteral("Modyfikuj"));
    fitCaption(btnDo);
}

void TfrmDo::btnDoClick() {
    const qle::MissionRow row(edtName->text(), edtFilename->text(), edtTextid->text());
    MissionModel *model = m_frmMain->missions;
    if (Tag == -1)
        m_frmMain->pushEdit(std::make_unique<AddMission>(model, m_frmMain->lvMain, row));
    else if (Tag >= 0 && Tag < model->rowCount())
        m_frmMain->pushEdit(std::make_unique<ModifyMission>(model, m_frmMain->lvMain, Tag, row));
    clearFields();
}

void TfrmDo::btnCancelClick() {
    clearFields();
}

void TfrmDo::clearFields() {
    edtName->clear();
    edtFilename->clear();
    edtTextid->clear();
}

void TfrmDo::showEvent(QShowEvent *event) {
    FormShow();
    edtName->setFocus();
    QDialog::showEvent(event);
}

void TfrmDo::keyPressEvent(QKeyEvent *event) {
    // Escape is bound to nothing here; only the two buttons close the dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
