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
    // Qt's name box in its own dialog; null with the platform's dialog, or with a Qt whose
    // dialog has no box by the name this one knows, which is reported once per dialog.
    QLineEdit *nameBox() const;

    // For tests: the next FileDialog shown takes `name` as typed into its name box, and accepts.
    static void setNextFileName(const QString &name);
    static bool hasNextFileName();

    void setVisible(bool visible) override;
    void accept() override;
    void done(int result) override;

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether Qt has built its widget dialog, and it is the one shown rather than the platform's.
    bool hasQtWidgets() const;
    bool showsWidgets() const;
    // Qt builds its widgets only when it first shows its own dialog; they are fitted then.
    void fitWidgets();
    // An existing file that the name in the name box stands for, or empty.
    QString typedFile() const;
    QWidget *completionList() const;
    void answerNextFileName();

    mutable QLineEdit *m_name = nullptr;
    mutable bool m_nameBoxReported = false;
    bool m_fitted = false;
    // The name setNextFileName gave this dialog, until it is typed.
    QString m_answer;
    QString m_chosen;
    QString m_typedChoice;
};
