#pragma once

class TfrmMain;

enum class Language { English, Polish };

// Sets the captions that follow the interface language, in both windows, in their fixed order.
void applyLanguage(TfrmMain &frmMain, Language language);
