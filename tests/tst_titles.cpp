// The title each window shows in a real X session, read back from the X server as a window
// manager reads it (_NET_WM_NAME). Run under Xvfb; the other editor tests run without a display.
#include "Application.h"
#include "EditorWindows.h"
#include "ErrorDisplay.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// The window's _NET_WM_NAME as the X server holds it, once Qt has sent it.
QString shownTitle(const QWidget *window) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), QString::number(window->winId()),
                     QStringLiteral("-notype"), QStringLiteral("_NET_WM_NAME")});
        xprop.waitForFinished();
        const QString out = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
        const qsizetype open = out.indexOf(u'"');
        if (open >= 0 && out.endsWith(u'"'))
            return out.mid(open + 1, out.size() - open - 2);
        QTest::qWait(20);
    }
    return QStringLiteral("<no title>");
}

// Reads the title of the modal window that `show` opens, then closes it.
QString modalTitle(const std::function<void()> &show) {
    QString title;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll.stop();
        title = shownTitle(modal);
        modal->close();
    });
    poll.start();
    show();
    return title;
}

} // namespace

class TestTitles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void eachWindowShowsItsCaption();
    void dialogAsksForNoCloseBox();
};

void TestTitles::initTestCase() {
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs an X server (run under xvfb-run)");
    nameApplication();
}

void TestTitles::eachWindowShowsItsCaption() {
    EditorWindows w;
    TfrmMain &f = w.frmMain;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(shownTitle(&f), QStringLiteral("Quorvix Load Editor v1.0 by Telgrin"));
    QCOMPARE(modalTitle([&] { f.btnAdd->click(); }), QStringLiteral("Quorvix Load Editor"));
    QCOMPARE(modalTitle([&] { f.Oprogramie1->trigger(); }), QStringLiteral("Quorvix Load Editor"));
    QCOMPARE(modalTitle([&] { showErrorMessage(&f, QStringLiteral("Bad")); }),
             QStringLiteral("Quorvix Load Editor"));
    QCOMPARE(modalTitle([&] { f.Otwrz1->trigger(); }), QStringLiteral("Open"));
    QCOMPARE(modalTitle([&] { f.btnSaveas->click(); }), QStringLiteral("Save As"));
}

// The entry dialog closes only through its buttons: it asks the window manager for no close box
// and no window menu (Motif hints: flags, functions, decorations). A window manager may draw a
// close box anyway; closing with it is Cancel.
void TestTitles::dialogAsksForNoCloseBox() {
    EditorWindows w;
    w.frmMain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.frmMain));
    QString hints;
    QTimer::singleShot(0, &w.frmDo, [&] {
        QVERIFY(QTest::qWaitForWindowExposed(&w.frmDo));
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), QString::number(w.frmDo.winId()),
                     QStringLiteral("-notype"), QStringLiteral("_MOTIF_WM_HINTS")});
        xprop.waitForFinished();
        hints = QString::fromUtf8(xprop.readAllStandardOutput()).section(u'=', 1).trimmed();
        w.frmDo.btnCancel->click();
    });
    w.frmMain.btnAdd->click();
    const QStringList fields = hints.split(QStringLiteral(", "));
    QCOMPARE(fields.size(), 5);
    constexpr uint kFunctionsGiven = 1, kDecorationsGiven = 2;
    constexpr uint kFunctionClose = 0x20, kDecorationMenu = 0x10;
    const uint flags = fields[0].toUInt(nullptr, 16);
    QVERIFY2(flags & kFunctionsGiven, qPrintable(hints));
    QVERIFY2(!(fields[1].toUInt(nullptr, 16) & kFunctionClose), qPrintable(hints));
    if (flags & kDecorationsGiven)
        QVERIFY2(!(fields[2].toUInt(nullptr, 16) & kDecorationMenu), qPrintable(hints));
}

int main(int argc, char *argv[]) {
    // The title Qt hands to the window system is what is tested; only a real one shows it.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestTitles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_titles.moc"
