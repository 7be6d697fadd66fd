#pragma once

// Names the program to Qt and the desktop; called once, right after the QApplication exists.
void nameApplication();

// The program keeps no state between runs and reads no settings, but Qt's file dialog keeps its
// history, last folder and column widths in the user's settings (QtProject.conf on Linux, the
// registry on Windows) and reads them back. Called at start, before anything uses settings.
void keepNoSettings();

// Tooltips show their text in the system's tooltip text colour on the system's tooltip
// background. Called by every window; the first call sees to the whole application.
void keepSystemToolTipColours();
