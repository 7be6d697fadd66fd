/*
 * Loads Polish catalogues into translators the caller provides, returning false on failure;
 * installing them is left to the caller.
 */
#include "Catalogue.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

namespace qle {

bool loadPolishCatalogue(QTranslator &translator) {
    return translator.load(QStringLiteral(":/i18n/quorvix-load-editor_pl.qm"));
}

// Qt joins the parts into a name such as qtbase_pl.qm.
bool loadQtPolishCatalogue(QTranslator &translator) {
    return translator.load(QLocale(QLocale::Polish), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace qle
