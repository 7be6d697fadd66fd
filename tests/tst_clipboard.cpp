// Rows to and from other programs through the real X clipboard: what the editor copies is what
// xclip reads, and what xclip offers (text as spreadsheets and text editors put it there) pastes.
// Run under Xvfb. How the text is split into rows and cells, and every message a paste gives, is
// tst_sheettext's.
#include "EditorWindows.h"
#include "MissionModel.h"
#include "MissionView.h"

#include "missionlist/MissionList.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <memory>

using qle::MissionList;
using qle::MissionRow;

namespace {

// Rows written as "name|file name|text ID", so a comparison shows them whole.
using RowTexts = QStringList;

RowTexts texts(const MissionList &rows) {
    RowTexts out;
    for (const MissionRow &row : rows)
        out.append(row.name() + u'|' + row.filename() + u'|' + row.textid());
    return out;
}

MissionList fromTexts(const RowTexts &rows) {
    MissionList out;
    for (const QString &row : rows) {
        const QStringList cells = row.split(u'|');
        out.append(MissionRow(cells.value(0), cells.value(1), cells.value(2)));
    }
    return out;
}

RowTexts numbered(int count) {
    RowTexts rows;
    for (int i = 0; i < count; ++i)
        rows.append(QStringLiteral("m%1|m%1.tga|%1").arg(i));
    return rows;
}

// What another program reads from the clipboard. The editor answers its request from the event
// loop, so the wait keeps that running.
QByteArray otherProgramReads() {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    const QDeadlineTimer deadline(10000);
    while (xclip.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(10);
    return xclip.readAllStandardOutput();
}

// Counts the key releases the application receives from the window system.
class KeyReleases : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::KeyRelease && event->spontaneous() && watched->isWindowType())
            ++count;
        return false;
    }
};

} // namespace

class TestClipboard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void copyGivesOtherProgramsSpreadsheetText_data();
    void copyGivesOtherProgramsSpreadsheetText();
    void cutIsOneUndoStep();
    void pasteTakesSpreadsheetText_data();
    void pasteTakesSpreadsheetText();
    void pastedRowsFollowSelection_data();
    void pastedRowsFollowSelection();
    void badPasteChangesNothing_data();
    void badPasteChangesNothing();

private:
    // Another program (xclip in the place of Calc, Excel or a text editor) takes the clipboard
    // with these bytes and serves them until it loses it or the test ends.
    void otherProgramOffers(const QByteArray &bytes);
    void press(QKeySequence::StandardKey key);
    // Presses keys through the X server, as a user does (xdotool's names: "ctrl+c"), and waits
    // until the editor has had them. Only an event from the server gives the editor the server's
    // time, without which X may refuse it the clipboard another program took later.
    void pressOnServer(const char *keys);
    // Presses a key; the text of the message box it shows, if any, answered with OK.
    QString messageAfter(QKeySequence::StandardKey key);
    void setRows(const RowTexts &rows);

    std::unique_ptr<EditorWindows> m_w;
    std::unique_ptr<QProcess> m_owner;
};

void TestClipboard::initTestCase() {
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs an X server (run under xvfb-run)");
    QTest::failOnWarning(QRegularExpression(QStringLiteral("[Ee]xception")));
}

void TestClipboard::init() {
    m_w = std::make_unique<EditorWindows>();
    m_w->frmMain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_w->frmMain));
    // Window shortcuts need the active window.
    m_w->frmMain.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_w->frmMain));
    m_w->frmMain.lvMain->setFocus();
}

void TestClipboard::cleanup() {
    m_w.reset();
    if (m_owner) {
        m_owner->kill();
        m_owner->waitForFinished();
        m_owner.reset();
    }
}

void TestClipboard::otherProgramOffers(const QByteArray &bytes) {
    if (m_owner) {
        m_owner->kill();
        m_owner->waitForFinished();
    }
    m_owner = std::make_unique<QProcess>();
    // In the foreground, so that the test can end it.
    m_owner->start(QStringLiteral("xclip"),
                   {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i"),
                    QStringLiteral("-quiet")});
    QVERIFY(m_owner->waitForStarted());
    m_owner->write(bytes);
    m_owner->closeWriteChannel();
    // The text alone may be this program's own, when it copied the same before: xclip has the
    // clipboard once this program no longer owns it.
    QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::clipboard()->ownsClipboard(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QString::fromUtf8(bytes),
                              10000);
}

void TestClipboard::press(QKeySequence::StandardKey key) {
    const QKeyCombination combination = QKeySequence(key)[0];
    QTest::keyClick(m_w->frmMain.lvMain, combination.key(), combination.keyboardModifiers());
}

void TestClipboard::pressOnServer(const char *keys) {
    KeyReleases releases;
    qApp->installEventFilter(&releases);
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)});
    QVERIFY(xdotool.waitForFinished());
    QCOMPARE(xdotool.exitCode(), 0);
    // A modifier and a key: two releases.
    QTRY_VERIFY_WITH_TIMEOUT(releases.count >= 2, 10000);
}

QString TestClipboard::messageAfter(QKeySequence::StandardKey key) {
    QString text;
    QTimer answer;
    answer.setInterval(5);
    connect(&answer, &QTimer::timeout, this, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (box && box->isVisible()) {
                answer.stop();
                text = box->text();
                box->button(QMessageBox::Ok)->click();
                return;
            }
        }
    });
    answer.start();
    press(key);
    return text;
}

void TestClipboard::setRows(const RowTexts &rows) {
    TfrmMain &f = m_w->frmMain;
    f.missions->setRows(fromTexts(rows));
    f.undoStack->clear();
    f.undoStack->setClean();
}

void TestClipboard::copyGivesOtherProgramsSpreadsheetText_data() {
    QTest::addColumn<RowTexts>("rows");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QByteArray>("read");

    const RowTexts plain = numbered(4);
    // clang-format off
    QTest::newRow("a quote, a tab and a line break quoted")
        << RowTexts{u"say \"hi\"|a\tb.tga|7"_qs, u"two\nlines|\"|8"_qs} << QList<int>{0, 1}
        << QByteArray("\"say \"\"hi\"\"\"\t\"a\tb.tga\"\t7\n\"two\nlines\"\t\"\"\"\"\t8\n");
    QTest::newRow("nothing selected keeps the clipboard")
        << plain << QList<int>{} << QByteArray("kept");
    // clang-format on
}

void TestClipboard::copyGivesOtherProgramsSpreadsheetText() {
    QFETCH(RowTexts, rows);
    QFETCH(QList<int>, selected);
    QFETCH(QByteArray, read);
    TfrmMain &f = m_w->frmMain;
    otherProgramOffers("kept");
    setRows(rows);
    if (!selected.isEmpty())
        f.lvMain->selectRowSet(selected, selected.front());
    pressOnServer("ctrl+c");
    QCOMPARE(QGuiApplication::clipboard()->ownsClipboard(), !selected.isEmpty());
    QCOMPARE(otherProgramReads(), read);
    QCOMPARE(texts(f.missions->rows()), rows);
}

void TestClipboard::cutIsOneUndoStep() {
    TfrmMain &f = m_w->frmMain;
    setRows(numbered(5));
    f.lvMain->selectRowSet({1, 3}, 1);
    otherProgramOffers("before");
    pressOnServer("ctrl+x");
    QVERIFY(QGuiApplication::clipboard()->ownsClipboard());
    QCOMPARE(otherProgramReads(), QByteArray("m1\tm1.tga\t1\nm3\tm3.tga\t3\n"));
    QCOMPARE(texts(f.missions->rows()), (RowTexts{numbered(5)[0], numbered(5)[2], numbered(5)[4]}));
    QCOMPARE(f.undoStack->count(), 1);
    f.undoStack->undo();
    QCOMPARE(texts(f.missions->rows()), numbered(5));
    QVERIFY(f.undoStack->isClean());
}

void TestClipboard::pasteTakesSpreadsheetText_data() {
    QTest::addColumn<QByteArray>("offered");
    QTest::addColumn<RowTexts>("pasted");

    // clang-format off
    QTest::newRow("quoted cells with quotes, a tab and a line break")
        << QByteArray("\"say \"\"hi\"\"\"\t\"a\tb.tga\"\t7\r\n\"two\r\nlines\"\t\"\"\"\"\t8\r\n")
        << RowTexts{"say \"hi\"|a\tb.tga|7", "two\r\nlines|\"|8"};
    // clang-format on
}

void TestClipboard::pasteTakesSpreadsheetText() {
    QFETCH(QByteArray, offered);
    QFETCH(RowTexts, pasted);
    TfrmMain &f = m_w->frmMain;
    setRows(numbered(2));
    otherProgramOffers(offered);
    QCOMPARE(messageAfter(QKeySequence::Paste), QString());
    QCOMPARE(texts(f.missions->rows()), numbered(2) + pasted);
}

void TestClipboard::pastedRowsFollowSelection_data() {
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("first");

    QTest::newRow("none: at the end") << QList<int>{} << 300;
    QTest::newRow("after the last of several") << QList<int>{0, 150} << 151;
}

void TestClipboard::pastedRowsFollowSelection() {
    QFETCH(QList<int>, selected);
    QFETCH(int, first);
    TfrmMain &f = m_w->frmMain;
    const RowTexts before = numbered(300);
    setRows(before);
    if (!selected.isEmpty())
        f.lvMain->selectRowSet(selected, selected.front());
    f.lvMain->verticalScrollBar()->setValue(selected.isEmpty() ? 0 : selected.front());
    otherProgramOffers("a\ta.tga\t1\r\nb\tb.tga\t2\r\n");

    QCOMPARE(messageAfter(QKeySequence::Paste), QString());
    RowTexts after = before;
    after.insert(first, "b|b.tga|2");
    after.insert(first, "a|a.tga|1");
    QCOMPARE(texts(f.missions->rows()), after);
    QCOMPARE(f.lvMain->selectedRowSet(), (QList<int>{first, first + 1}));
    QCOMPARE(f.lvMain->currentRow(), first);
    for (const int row : {first, first + 1}) {
        const QRect cell = f.lvMain->visualRect(f.missions->index(row, 0));
        QVERIFY2(f.lvMain->viewport()->rect().contains(cell), qPrintable(QString::number(row)));
    }
    // One step, and a change the unsaved-changes question knows of.
    QCOMPARE(f.undoStack->count(), 1);
    QVERIFY(!f.undoStack->isClean());
    press(QKeySequence::Undo);
    QCOMPARE(texts(f.missions->rows()), before);
    QVERIFY(f.undoStack->isClean());
    press(QKeySequence::Redo);
    QCOMPARE(texts(f.missions->rows()), after);
}

void TestClipboard::badPasteChangesNothing_data() {
    QTest::addColumn<bool>("polish");
    QTest::addColumn<QByteArray>("offered");
    QTest::addColumn<QString>("message");

    // clang-format off
    QTest::newRow("a text ID with a letter, after good lines")
        << false << QByteArray("a\ta.tga\t1\nb\tb.tga\t2\nc\tc.tga\t12a\n")
        << "Line 3, text ID: '12a' is not a number of up to ten digits.";
    QTest::newRow("in Polish: a text ID")
        << true << QByteArray("a\ta.tga\t1\nb\tb.tga\t2\nc\tc.tga\t12a\n")
        << u"Wiersz 3, text ID: '12a' nie jest liczbą o najwyżej dziesięciu cyfrach."_qs;
    // clang-format on
}

void TestClipboard::badPasteChangesNothing() {
    QFETCH(bool, polish);
    QFETCH(QByteArray, offered);
    QFETCH(QString, message);
    TfrmMain &f = m_w->frmMain;
    if (polish)
        f.Polski1->trigger();
    setRows(numbered(3));
    f.lvMain->selectRowSet({1}, 1);
    otherProgramOffers(offered);
    QCOMPARE(messageAfter(QKeySequence::Paste), message);
    QCOMPARE(texts(f.missions->rows()), numbered(3));
    QCOMPARE(f.undoStack->count(), 0);
    QCOMPARE(f.lvMain->selectedRowSet(), QList<int>{1});
}

int main(int argc, char *argv[]) {
    // Only a real clipboard shows what other programs see.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestClipboard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_clipboard.moc"
