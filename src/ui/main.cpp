#include "Application.h"
#include "EditorWindows.h"
#include "ErrorDisplay.h"
#include "Fonts.h"

#include "format/CodePage.h"
#include "platform/FileIO.h"
#include "platform/SysUtils.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

#include <cstdio>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    nameApplication();
    qle::ignoreFileSizeSignal();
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
    return QApplication::exec();
}
