#pragma once

#include <QString>

class TfrmMain;

enum class Language { English, Polish };

// Sets the captions that follow the interface language, in both windows, in their fixed order.
void applyLanguage(TfrmMain &frmMain, Language language);
// A column's caption in the list, in either language.
QString columnTitle(int column, Language language);
