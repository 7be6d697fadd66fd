#pragma once

#include <QFileDialog>

class QLineEdit;

// Qt's own file dialog (the same on every desktop, and one the tests can answer), made to take a
// typed name the way a person means it and to leave no window behind when it closes.
class FileDialog : public QFileDialog {
public:
    explicit FileDialog(QWidget *parent);

    // The file last chosen in the dialog; empty until it is first accepted.
    const QString &chosenPath() const { return m_chosen; }

    void accept() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // An existing file that the name in the name box stands for, or empty.
    QString typedFile() const;
    void acceptTypedFile();
    QWidget *completionList() const;

    QLineEdit *m_name;
    QString m_chosen;
    QString m_typedChoice;
};
