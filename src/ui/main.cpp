#include "Application.h"
#include "CommandLine.h"
#include "EditorWindows.h"
#include "ErrorDisplay.h"
#include "Fonts.h"

#include "format/CodePage.h"
#include "platform/FileIO.h"
#include "platform/Process.h"
#include "platform/SysUtils.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

#include <cstdio>

namespace {

int print(std::FILE *stream, const QString &text, int status) {
    const QByteArray bytes = text.toLocal8Bit();
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) != size_t(bytes.size()) ||
        std::fflush(stream) != 0)
        return status == 0 ? 1 : status;
    return status;
}

} // namespace

int main(int argc, char *argv[]) {
    // Help and version need no display, so they are answered before Qt connects to one.
    switch (informationRequested(qle::programArguments(argc, argv).mid(1))) {
    case EditorArguments::Help:
        return print(stdout, editorHelpText(), 0);
    case EditorArguments::Version:
        return print(stdout, editorVersionText(), 0);
    default:
        break;
    }

    keepNoSettings();
    QApplication app(argc, argv);
    nameApplication();
    qle::ignoreFileSizeSignal();
    qle::protectSavesFromSignals();

    // QApplication has taken its own options (-platform, -style...) out by now.
    const EditorArguments arguments = parseEditorArguments(QApplication::arguments().mid(1));
    if (arguments.action == EditorArguments::Usage)
        return print(stderr, editorUsageText(arguments.problem), 2);

    try {
        qle::CodePage::verifyAvailable();
    } catch (const qle::Exception &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        showErrorMessage(nullptr, e.message());
        return 1;
    }

    registerInterfaceFonts();
    EditorWindows windows;
    TfrmMain &frmMain = windows.frmMain;
    frmMain.adjustSize();
    frmMain.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frmMain.size(),
                                            frmMain.screen()->availableGeometry()));
    frmMain.show();
    if (!arguments.file.isEmpty())
        openFromCommandLine(frmMain, arguments.file);
    return QApplication::exec();
}
