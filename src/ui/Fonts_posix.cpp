/*
 * Registers each of two Tahoma files that exists, unless the family is already listed; needs the
 * QGuiApplication to be constructed first.
 */
#include "Fonts.h"

#include <QFile>
#include <QFontDatabase>

void registerInterfaceFonts() {
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        return;
    for (const char *file : {"tahoma.ttf", "tahomabd.ttf"}) {
        const QString path = QStringLiteral("/usr/share/wine/fonts/") + QLatin1StringView(file);
        if (QFile::exists(path))
            QFontDatabase::addApplicationFont(path);
    }
}
