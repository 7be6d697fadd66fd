#pragma once

#include "uDo.h"
#include "uMain.h"

// The program's two windows, created in the order the program needs them: the main window first,
// then the entry dialog, which it shows for Add and Modify.
struct EditorWindows {
    TfrmMain frmMain;
    TfrmDo frmDo{&frmMain};

    EditorWindows() { frmMain.frmDo = &frmDo; }
};
