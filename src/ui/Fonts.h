#pragma once

// The windows are designed for Tahoma. On Linux, Debian's fonts-wine ships it outside fontconfig's
// folders, so it is registered with the application when the system does not list it already;
// without it Qt falls back to the closest sans-serif font. Windows uses its own fonts only.
void registerInterfaceFonts();

#include <QChar>
#include <QFont>
#include <QString>

class QWidget;

// The first letter of the text whose glyph is blank in this font on a screen of this pixel ratio,
// or a null character when every letter has ink. Some fonts have sizes whose glyphs are blank:
// Wine's Tahoma, drawn by GDI at 10 pixels, shows "Zapisz jako..." as "Zapsz jako...".
QChar blankLetter(const QString &text, QFont font, qreal ratio);

// Makes a label's or a button's caption fit its fixed room: with a wider fallback font, or a
// longer caption, the font is made smaller a pixel at a time, down to 8 pixels, instead of
// letting the text run under the next control or past the button's edge. A caption that fits is
// shown at the designed size, and a smaller size is used only where it draws every letter.
void fitCaption(QWidget *control);
