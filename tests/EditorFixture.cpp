#include "EditorFixture.h"

#include "Application.h"

#include <QStandardPaths>

namespace editortest {

QObject *answerers() {
    static QObject parent;
    return &parent;
}

void chooseFile(const QString &path) {
    // Typed into the file name box, as a user would.
    FileDialog::setNextFileName(path);
}

QLineEdit *nameBox(QFileDialog *dialog) {
    auto *ours = dynamic_cast<FileDialog *>(dialog);
    return ours ? ours->nameBox() : nullptr;
}

void cancelFileDialog() {
    whenModal<QFileDialog>([](QFileDialog *d) { d->reject(); });
}

void readMessage(QString *text) {
    whenModal<QMessageBox>([text](QMessageBox *box) {
        *text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
}

void answerQuestion(QMessageBox::StandardButton answer, QString *text, std::function<void()> then) {
    whenModal<QMessageBox>([answer, text, then](QMessageBox *box) {
        *text = box->text();
        QCOMPARE(box->windowTitle(), QStringLiteral("Quorvix Load Editor"));
        QCOMPARE(box->standardButtons(),
                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        if (then)
            then();
        box->button(answer)->click();
    });
}

void typeText(QWidget *widget, const QString &text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

QByteArray fiveRecords() {
    QByteArray bytes;
    for (int i = 1; i <= 5; ++i)
        bytes +=
            record("m" + QByteArray::number(i), "m" + QByteArray::number(i) + ".tga", quint32(i));
    return bytes;
}

QList<MissionRow> numberedRows(int count) {
    QList<MissionRow> list;
    for (int i = 0; i < count; ++i)
        list.append(MissionRow(QStringLiteral("m%1").arg(i), QStringLiteral("m%1.tga").arg(i),
                               QString::number(i)));
    return list;
}

QList<int> rowNumbers(const QList<MissionRow> &list) {
    QList<int> numbers;
    for (const MissionRow &row : list)
        numbers.append(row.textid().toInt());
    return numbers;
}

} // namespace editortest

using namespace editortest;

void EditorFixture::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    keepNoSettings();
    // Qt's own file dialog, which a test can answer, wherever the platform has one of its own.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    qle::ignoreFileSizeSignal();
    registerInterfaceFonts();
    // A command must never let an exception reach Qt's event loop, which would print this.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("[Ee]xception")));
}

void EditorFixture::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    newWindows();
}

void EditorFixture::newWindows() {
    m_w.reset();
    m_w = std::make_unique<EditorWindows>();
    m_w->frmMain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_w->frmMain));
    // Window shortcuts need the active window.
    m_w->frmMain.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_w->frmMain));
}

void EditorFixture::cleanup() {
    m_w.reset();
    m_dir.reset();
    const QList<QTimer *> waiting = answerers()->findChildren<QTimer *>();
    const auto unanswered = std::count_if(waiting.cbegin(), waiting.cend(),
                                          [](const QTimer *t) { return t->isActive(); });
    qDeleteAll(waiting);
    QCOMPARE(unanswered, 0);
    // A name for a file dialog that never came, which must not answer a later test's.
    const bool unusedName = FileDialog::hasNextFileName();
    FileDialog::setNextFileName({});
    QVERIFY(!unusedName);
}

void EditorFixture::open(const QString &file) {
    chooseFile(file);
    m_w->frmMain.Otwrz1->trigger();
    // The closed file dialog leaves no window active offscreen; a person's window manager would
    // give the main window back its focus.
    m_w->frmMain.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_w->frmMain));
}

void EditorFixture::selectRows(std::initializer_list<int> rowList) {
    QTableView *view = m_w->frmMain.lvMain;
    bool first = true;
    for (int r : rowList) {
        const QRect rect = view->visualRect(view->model()->index(r, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton,
                          first ? Qt::NoModifier : Qt::ControlModifier, rect.center());
        first = false;
    }
}

void EditorFixture::runDialog(const std::function<void(TfrmDo &)> &fill,
                              QPushButton *TfrmDo::*button) {
    TfrmDo &dlg = m_w->frmDo;
    whenModal<TfrmDo>([&dlg, fill, button](TfrmDo *) {
        fill(dlg);
        (dlg.*button)->click();
    });
}
