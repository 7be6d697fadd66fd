#include "uDo.h"

#include "ErrorDisplay.h"
#include "Fonts.h"
#include "MissionEdits.h"
#include "MissionModel.h"
#include "uMain.h"

#include "format/Record.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QValidator>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

using Refused = std::function<void(QLineEdit *, const qle::EntryCheck &)>;

// Refuses any character a load.def text field cannot hold, typed or pasted, so that what the
// dialog accepts can always be saved, and says which character it refused. The field's length
// limit cuts a longer text before it comes here.
class StorableTextValidator : public QValidator {
public:
    StorableTextValidator(QLineEdit *field, Refused refused)
        : QValidator(field), m_field(field), m_refused(std::move(refused)) {}
    State validate(QString &input, int &) const override {
        const qle::EntryCheck check = qle::checkEntryText(input);
        if (check.fault != qle::EntryFault::Unstorable)
            return Acceptable;
        m_refused(m_field, check);
        return Invalid;
    }

private:
    QLineEdit *m_field;
    Refused m_refused;
};

// Spaces are dropped rather than refused, keeping the cursor where it was among the digits.
// Anything else that is not a digit, and an eleventh digit, is refused, and said so.
class TextIdValidator : public QValidator {
public:
    TextIdValidator(QLineEdit *field, Refused refused)
        : QValidator(field), m_field(field), m_refused(std::move(refused)) {}
    State validate(QString &input, int &pos) const override {
        QString digits;
        const qle::EntryCheck check = qle::checkEntryTextid(input, &digits);
        if (!check.accepted()) {
            m_refused(m_field, check);
            return Invalid;
        }
        const QStringView before = QStringView(input).left(pos);
        pos -=
            int(std::count_if(before.begin(), before.end(), [](QChar c) { return c.isSpace(); }));
        input = std::move(digits);
        return Acceptable;
    }

private:
    QLineEdit *m_field;
    Refused m_refused;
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

QString refusedCharacterText(const QString &character) {
    return TfrmDo::tr("'%1' cannot be stored in a load.def").arg(character);
}

TfrmDo::TfrmDo(TfrmMain *frmMain)
    // No system menu and no close box: only its two buttons close it.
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

    lblName = makeLabel(gbMain, "lblName", QString(), {16, 16});
    lblFilename = makeLabel(gbMain, "lblFilename", QString(), {16, 43});
    lblTextid = makeLabel(gbMain, "lblTextid", QStringLiteral("# Text ID:"), {16, 71});
    edtName = makeEdit(gbMain, "edtName", {88, 13, 245, 21}, qle::kTextFieldSize);
    edtFilename = makeEdit(gbMain, "edtFilename", {88, 40, 245, 21}, qle::kTextFieldSize);
    // The ten-digit limit is the validator's: a length limit on the field would cut a pasted
    // text ID before its spaces are dropped.
    edtTextid = makeEdit(gbMain, "edtTextid", {88, 67, 109, 21}, 32767);
    const auto refused = [this](QLineEdit *field, const qle::EntryCheck &check) {
        refuseEntry(field, check);
    };
    edtName->setValidator(new StorableTextValidator(edtName, refused));
    edtFilename->setValidator(new StorableTextValidator(edtFilename, refused));
    edtTextid->setValidator(new TextIdValidator(edtTextid, refused));
    for (QLineEdit *field : {edtName, edtFilename}) {
        // The field cuts a pasted text at its length and then reports it rejected, as it does a
        // text its validator refused, which has said why already.
        connect(field, &QLineEdit::inputRejected, this, [this, field] {
            if (!std::exchange(m_refusedByRule, false))
                refuseEntry(field, {qle::EntryFault::TooLong, {}});
        });
    }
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
    btnCancel = new QPushButton(this);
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
    retranslateUi();
}

void TfrmDo::retranslateUi() {
    // Labels size themselves to their text, whichever language it is in.
    lblName->setText(tr("Mission name:"));
    fitCaption(lblName);
    lblFilename->setText(tr("File name:"));
    fitCaption(lblFilename);
    btnCancel->setText(tr("Cancel"));
    fitCaption(btnCancel);
}

void TfrmDo::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TfrmDo::FormShow() {
    // With neither language checked the caption stays as it was.
    if (m_frmMain->English1->isChecked() || m_frmMain->Polski1->isChecked())
        btnDo->setText(Tag == -1 ? tr("Add") : tr("Modify"));
    fitCaption(btnDo);
}

void TfrmDo::btnDoClick() {
    const qle::MissionRow row(edtName->text(), edtFilename->text(), edtTextid->text());
    MissionModel *model = m_frmMain->missions;
    if (Tag == -1)
        m_frmMain->pushEdit(std::make_unique<AddMission>(model, row));
    else if (Tag >= 0 && Tag < model->rowCount())
        m_frmMain->pushEdit(std::make_unique<ModifyMission>(model, Tag, row));
    clearFields();
}

void TfrmDo::btnCancelClick() {
    clearFields();
}

void TfrmDo::refuseEntry(QLineEdit *field, const qle::EntryCheck &check) {
    switch (check.fault) {
    case qle::EntryFault::Unstorable:
        m_refusedByRule = true;
        showRefusal(field, refusedCharacterText(check.character));
        break;
    case qle::EntryFault::TooLong:
        showRefusal(field, tr("Cut to 32 characters"));
        break;
    case qle::EntryFault::NotDigit:
        showRefusal(field, tr("Only digits"));
        break;
    case qle::EntryFault::TooManyDigits:
        showRefusal(field, tr("At most ten digits"));
        break;
    case qle::EntryFault::None:
        break;
    }
}

void TfrmDo::showRefusal(QLineEdit *field, const QString &reason) {
    // Qt puts a tooltip below and right of the point it is given, as below a pointer resting
    // there, and on the point's left where the screen ends. Below the field it would cover the
    // next field: it stands beside the field's end, or left of the dialog where the screen has no
    // room for it on the right.
    QPoint at = field->mapToGlobal(QPoint(field->width(), 0));
    const QRect screen = field->screen()->availableGeometry();
    // The tip's frame and margins take a few pixels beside its text.
    const int width = QFontMetrics(QToolTip::font()).horizontalAdvance(reason) + 16;
    const int left = mapToGlobal(QPoint(0, 0)).x() - width;
    if (at.x() + width > screen.right() && left >= screen.left())
        at.setX(left);
    QToolTip::showText(at, reason, field);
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

void TfrmDo::closeEvent(QCloseEvent *event) {
    // The buttons only hide the dialog; a close comes from the window manager (Alt+F4, or a close
    // box it draws although the dialog asks for none). Left with its fields filled, the next Add
    // would open with them and Enter would add them again: it is Cancel.
    if (isVisible())
        btnCancel->click();
    QDialog::closeEvent(event);
}

void TfrmDo::keyPressEvent(QKeyEvent *event) {
    // Escape is bound to nothing here; only the two buttons close the dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
