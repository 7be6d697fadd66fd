#pragma once

enum class Language { English, Polish };

// Puts the interface in the given language: the editor's own translation and Qt's (file dialogs,
// message box buttons) are installed for Polish and removed for English, the source language.
// Every window has retranslated itself when this returns.
void setLanguage(Language language);
