#pragma once

// The windows are designed for Tahoma. Debian's fonts-wine ships it outside fontconfig's folders,
// so it is registered with the application when the system does not list it already. Without it
// Qt falls back to the closest sans-serif font.
void registerInterfaceFonts();
