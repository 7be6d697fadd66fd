#include "Languages.h"

#include "text/Catalogue.h"

#include <QCoreApplication>
#include <QEvent>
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

// The editor's catalogue is built into the program.
QTranslator &editorCatalogue() {
    Translators &t = translators();
    if (t.editor.isEmpty())
        (void)qle::loadPolishCatalogue(t.editor);
    return t.editor;
}

// Texts of Qt's file dialog that Qt's own Polish catalogue lacks (Qt 6 moved them to a context
// the catalogue does not have yet); the editor's catalogue supplies them under Qt's names.
[[maybe_unused]] constexpr const char *kQtTextsLackingPolish[][2] = {
    QT_TRANSLATE_NOOP3("QAbstractFileIconProvider", "Drive", ""),
    QT_TRANSLATE_NOOP3("QAbstractFileIconProvider", "Folder", "All other platforms"),
    QT_TRANSLATE_NOOP3("QAbstractFileIconProvider", "Shortcut", "All other platforms"),
    QT_TRANSLATE_NOOP3("QAbstractFileIconProvider", "Unknown", ""),
};

// The locale of the interface's language: the system's own where it speaks that language
// (British dates, say), otherwise the language's main one.
QLocale interfaceLocale(Language language) {
    const QLocale::Language wanted =
        language == Language::Polish ? QLocale::Polish : QLocale::English;
    const QLocale system = QLocale::system();
    return system.language() == wanted ? system : QLocale(wanted);
}

} // namespace

void setLanguage(Language language) {
    Translators &t = translators();
    const bool wanted = language == Language::Polish;
    if (wanted != t.installed) {
        if (wanted) {
            editorCatalogue();
            if (t.qt.isEmpty())
                (void)qle::loadQtPolishCatalogue(t.qt);
            QCoreApplication::installTranslator(&t.qt);
            QCoreApplication::installTranslator(&t.editor);
        } else {
            QCoreApplication::removeTranslator(&t.editor);
            QCoreApplication::removeTranslator(&t.qt);
        }
        t.installed = wanted;
    }
    // Dates, sizes and the names of file types in Qt's dialogs follow the interface, not the
    // system, like their texts.
    QLocale::setDefault(interfaceLocale(language));
    // QApplication posts the language change to each window; the command that switched the
    // language ends with every caption already switched, as the menu's commands always have.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

QString textIn(Language language, const char *context, const char *source) {
    if (language == Language::Polish) {
        const QString polish = editorCatalogue().translate(context, source);
        if (!polish.isEmpty())
            return polish;
    }
    return QString::fromUtf8(source);
}
