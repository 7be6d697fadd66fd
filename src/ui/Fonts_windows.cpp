#include "Fonts.h"

// Windows has Tahoma among its own fonts, and its own fallback where a font is missing. A path of
// another system would name a file on whichever drive the program was started from.
void registerInterfaceFonts() {}
