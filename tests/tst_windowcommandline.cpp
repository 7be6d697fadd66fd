// The editor's help, version and usage errors on Windows. A window program has no console: where
// nothing would read its output, it shows them in a message box instead.
#include <QProcess>
#include <QTest>

#include <windows.h>

class TestWindowCommandLine : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
};

void TestWindowCommandLine::answers_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("firstLine");
    // clang-format off
    QTest::newRow("--help")    << QStringList{"--help"}    << 0 << "Usage: quorvix-load-editor [--pictures DIR]... [FILE]";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "quorvix-load-editor " LOADEDIT_VERSION;
    QTest::newRow("--bogus")   << QStringList{"--bogus"}   << 2 << "quorvix-load-editor: unknown option '--bogus'";
    // clang-format on
}

void TestWindowCommandLine::answers() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, firstLine);

    // Output redirected, as a script or a console redirects it: the text is written, as on Linux.
    QProcess redirected;
    redirected.start(QStringLiteral(EDITOR_PATH), arguments);
    QVERIFY(redirected.waitForFinished(30000));
    QCOMPARE(redirected.exitCode(), status);
    const QByteArray out =
        status == 0 ? redirected.readAllStandardOutput() : redirected.readAllStandardError();
    QCOMPARE(QString::fromLocal8Bit(out).section(u'\n', 0, 0).trimmed(), firstLine);

    // Started as Explorer or a shortcut starts it, with no standard handles: the program waits
    // in its message box for OK instead of writing to nowhere and ending.
    QProcess started;
    started.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *process) {
        process->startupInfo->dwFlags &= ~DWORD(STARTF_USESTDHANDLES);
    });
    started.start(QStringLiteral(EDITOR_PATH), arguments);
    QVERIFY(started.waitForStarted(30000));
    const bool ended = started.waitForFinished(3000);
    if (!ended) {
        started.kill();
        started.waitForFinished(30000);
    }
    QVERIFY2(!ended, "the program ended without showing its message box");
}

QTEST_MAIN(TestWindowCommandLine)
#include "tst_windowcommandline.moc"
