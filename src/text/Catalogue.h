#pragma once

class QTranslator;

namespace qle {

// Loads the Polish catalogue of the editor's and loaddef's texts, built into both programs.
bool loadPolishCatalogue(QTranslator &translator);
// Loads Qt's own Polish texts (its dialogs' buttons, the command-line parser's "Usage:"), which
// come with Qt; without them those stay English and nothing else changes.
bool loadQtPolishCatalogue(QTranslator &translator);

} // namespace qle
