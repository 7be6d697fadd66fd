#include "Languages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

struct Translators {
    QTranslator editor;
    QTranslator qt;
    bool installed = false;
};

Translators &translators() {
    static Translators t;
    return t;
}

} // namespace

void setLanguage(Language language) {
    Translators &t = translators();
    const bool wanted = language == Language::Polish;
    if (wanted != t.installed) {
        if (wanted) {
            // The editor's catalogue is built into the program. Qt's comes with Qt; without it
            // Qt's own dialogs stay English and nothing else changes.
            if (t.editor.isEmpty())
                (void)t.editor.load(QStringLiteral(":/i18n/quorvix-load-editor_pl.qm"));
            if (t.qt.isEmpty())
                (void)t.qt.load(QLocale(QLocale::Polish), QStringLiteral("qtbase"),
                                QStringLiteral("_"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
            QCoreApplication::installTranslator(&t.qt);
            QCoreApplication::installTranslator(&t.editor);
        } else {
            QCoreApplication::removeTranslator(&t.editor);
            QCoreApplication::removeTranslator(&t.qt);
        }
        t.installed = wanted;
    }
    // QApplication posts the language change to each window; the command that switched the
    // language ends with every caption already switched, as the menu's commands always have.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}
