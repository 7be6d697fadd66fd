/*
 * Answers command lines that need no window; otherwise sets the process up, shows the main window
 * centred on its screen, passes it the picture folders and file named in the arguments, and runs
 * the event loop.
 */
#include "Application.h"
#include "CommandLine.h"
#include "EditorWindows.h"
#include "ErrorDisplay.h"
#include "Fonts.h"
#include "PictureTips.h"

#include "format/CodePage.h"
#include "platform/FileIO.h"
#include "platform/Process.h"
#include "platform/SysUtils.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

#include <cstdio>

int main(int argc, char *argv[]) {
    // Help and version need no display where standard output is seen, so they are answered
    // there before Qt connects to one.
    const EditorArguments early = parseEditorArguments(qle::programArguments(argc, argv).mid(1));
    // A usage error waits for the second parse: these raw arguments still hold Qt's own options.
    if (early.action != EditorArguments::Run && early.action != EditorArguments::Usage &&
        qle::standardOutputSeen())
        return answerCommandLine(early);

    keepNoSettings();
    QApplication app(argc, argv);
    nameApplication();
    qle::ignoreFileSizeSignal();
    qle::protectSavesFromSignals();

    // QApplication has taken its own options (-platform, -style...) out by now.
    const EditorArguments arguments = parseEditorArguments(QApplication::arguments().mid(1));
    // Help and version also end here when standard output was not seen.
    if (arguments.action != EditorArguments::Run)
        return answerCommandLine(arguments);

    try {
        qle::CodePage::verifyAvailable();
    } catch (const qle::Exception &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        showErrorMessage(nullptr, e.message());
        return 1;
    }

    registerInterfaceFonts();
    // Declared after app, so the windows are destroyed before it, as Qt needs.
    EditorWindows windows;
    TfrmMain &frmMain = windows.frmMain;
    // The centring below uses this size, so it is settled first.
    frmMain.adjustSize();
    frmMain.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frmMain.size(),
                                            frmMain.screen()->availableGeometry()));
    // Showing triggers the English menu item, so the language is set before opening a file can
    // raise a warning.
    frmMain.show();
    // Opening a file starts a picture search, so the extra folders go in first.
    if (!arguments.pictureFolders.isEmpty())
        frmMain.pictures->setExtraFolders(arguments.pictureFolders);
    if (!arguments.file.isEmpty())
        openFromCommandLine(frmMain, arguments.file);
    return QApplication::exec();
}
