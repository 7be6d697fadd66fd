#pragma once

#include <QFileDialog>

class QLineEdit;

// The Open and Save As dialog: the platform's own wherever it has one (always on Windows; on
// Linux when a platform theme provides one), Qt's widget dialog otherwise. Qt's dialog is made to
// take a typed name the way a person means it, to leave no window behind when it closes, and to
// speak the interface's language in its dates, sizes and places as in its texts.
//
// No Q_OBJECT here: Qt shows the platform's dialog only for QFileDialog itself or a subclass
// without a meta-object of its own.
class FileDialog : public QFileDialog {
public:
    explicit FileDialog(QWidget *parent);

    // The file last chosen in the dialog; empty until it is first accepted.
    const QString &chosenPath() const { return m_chosen; }

    void setVisible(bool visible) override;
    void accept() override;
    void done(int result) override;

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether Qt's widget dialog is the one shown, rather than the platform's.
    bool showsWidgets() const;
    // Qt builds its widgets only when it first shows its own dialog; they are fitted then.
    void fitWidgets();
    // An existing file that the name in the name box stands for, or empty.
    QString typedFile() const;
    QWidget *completionList() const;

    QLineEdit *m_name = nullptr;
    QString m_chosen;
    QString m_typedChoice;
};
