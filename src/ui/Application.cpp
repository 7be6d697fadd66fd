#include "Application.h"

#include "ErrorDisplay.h"

#include <QApplication>

void nameApplication() {
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    QApplication::setDesktopFileName(QStringLiteral("example.quorvix.LoadEditor"));
    // No display name: Qt appends one to every window's title ("… — Quorvix Load Editor"), and
    // each window's title bar shows exactly its own caption.
}
