#pragma once

#include <QString>
#include <QStringList>

class TfrmMain;

// What the editor was asked to do on its command line:
// quorvix-load-editor [--pictures DIR]... [FILE].
struct EditorArguments {
    enum Action { Run, Help, Version, Usage };
    Action action = Run;
    // The file to open at start; empty for an empty list.
    QString file;
    // Folders given with --pictures, searched for pictures besides the load.def's.
    QStringList pictureFolders;
    // For Usage: what was wrong, as one line.
    QString problem;
};

// Parses the arguments after the program's name. Qt's own options (-platform and the like) must
// already be gone, except that --help and --version are answered whatever else is there.
EditorArguments parseEditorArguments(const QStringList &arguments);

QString editorHelpText();
QString editorVersionText();
QString editorUsageText(const QString &problem);

// Shows the help, the version or the usage error that the arguments ask for and gives the exit
// status: on standard output, or standard error for an error, where that is seen; otherwise (a
// window program on Windows) in a message box, which needs the QApplication to exist.
int answerCommandLine(const EditorArguments &arguments);

// Opens a file named on the command line as File > Open would: a file that cannot be read shows
// the error and leaves the list empty.
void openFromCommandLine(TfrmMain &frmMain, const QString &file);
