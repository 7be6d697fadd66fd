#pragma once

#include <QString>

class QMessageBox;
class QWidget;

inline constexpr const char *kApplicationTitle = "Quorvix Load Editor";

// The application's one error display: a message box with the application title, an error icon
// and OK. A "." is appended when the message ends in a character above ".".
void showErrorMessage(QWidget *parent, const QString &message);
QString errorDisplayText(const QString &message);
// How wide a window must be for a title bar to show the whole title.
int titleBarWidth(const QString &title);
// Makes a message box wide enough for its whole title, however short its text.
void fitTitle(QMessageBox &box);

// Runs a command and shows whatever it throws, so no exception reaches Qt's event loop.
template <typename Command> void runCommand(QWidget *parent, Command &&command) noexcept;

void showCurrentException(QWidget *parent) noexcept;

template <typename Command> void runCommand(QWidget *parent, Command &&command) noexcept {
    try {
        command();
    } catch (...) {
        showCurrentException(parent);
    }
}
