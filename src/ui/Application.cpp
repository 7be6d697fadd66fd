#include "Application.h"

#include "ErrorDisplay.h"

#include <QApplication>
#include <QSettings>

void nameApplication() {
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    QApplication::setDesktopFileName(QStringLiteral("example.quorvix.LoadEditor"));
    // No display name: Qt appends one to every window's title ("… — Quorvix Load Editor"), and
    // each window's title bar shows exactly its own caption.
}

void keepNoSettings() {
    // Settings files go into a folder of Qt's resources: read-only, so nothing is found there and
    // nothing can be written, not even the folder. Windows keeps native settings in the registry,
    // which no path redirects: the main window keeps its file dialogs out of it.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, QStringLiteral(":/no-settings"));
}
