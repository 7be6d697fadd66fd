#pragma once

#include <QString>

enum class Language { English, Polish };

// Puts the interface in the given language: the editor's own translation and Qt's (file dialogs,
// message box buttons) are installed for Polish and removed for English, the source language.
// Every window has retranslated itself when this returns.
void setLanguage(Language language);
// A text of the editor's in a language, whichever the interface speaks.
QString textIn(Language language, const char *context, const char *source);
