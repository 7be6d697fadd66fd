#pragma once

// Names the program to Qt and the desktop; called once, right after the QApplication exists.
void nameApplication();
