#pragma once

// What every test of the editor's windows shares: a fresh pair of windows and a temporary folder
// for each test function, and answerers for the modal windows a command shows.

#include "EditorWindows.h"
#include "ErrorDisplay.h"
#include "FileDialog.h"
#include "Fonts.h"
#include "MissionModel.h"
#include "MissionView.h"
#include "TestFiles.h"

#include "format/Record.h"
#include "missionlist/MissionList.h"
#include "platform/FileIO.h"
#include "platform/SysUtils.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStatusBar>
#include <QSysInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUndoStack>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <memory>

namespace editortest {

using qle::MissionList;
using qle::MissionRow;
using testfiles::readBytes;
using testfiles::record;
using testfiles::writeBytes;

// Parent of the answerers' timers. A timer still running when its test ends waited for a window
// that never came: the test fails and the timer goes, so it cannot answer a later test's window.
QObject *answerers();

// Answers the next modal window of type T once it is shown, the way a user would.
template <typename T> void whenModal(std::function<void(T *)> answer) {
    auto *timer = new QTimer(answerers());
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, answer] {
        // The newest visible window of that type: a question a dialog asks while it is itself
        // modal is not always the active modal widget.
        T *found = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *candidate = qobject_cast<T *>(w); candidate && candidate->isVisible())
                found = candidate;
        if (found) {
            timer->stop();
            timer->deleteLater();
            // Answer from a fresh event, so that a question the answer raises in turn finds the
            // other answerers' timers free to run.
            QMetaObject::invokeMethod(
                found, [found, answer] { answer(found); }, Qt::QueuedConnection);
        }
    });
    timer->start();
}

// Types a path into the next file dialog's name box and accepts it.
void chooseFile(const QString &path);
// The name box of one of the editor's file dialogs, for typing into it key by key.
QLineEdit *nameBox(QFileDialog *dialog);
void cancelFileDialog();
// Records the text of the next message box and presses OK.
void readMessage(QString *text);
// Answers the unsaved-changes question with `answer`, noting its text, then runs `then` to set up
// the answers to whatever comes next.
void answerQuestion(QMessageBox::StandardButton answer, QString *text,
                    std::function<void()> then = {});
// Types text character by character, as a keyboard with those letters would.
void typeText(QWidget *widget, const QString &text);

// Records m1 to m5, "m<i>", "m<i>.tga", text ID i.
QByteArray fiveRecords();
// Rows "m<i>", "m<i>.tga", "<i>", so that a row tells where it came from.
QList<MissionRow> numberedRows(int count);
QList<int> rowNumbers(const QList<MissionRow> &list);

} // namespace editortest

// The base of each editor test class: its slots set up and check every test function.
class EditorFixture : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

protected:
    // A fresh pair of windows, shown and active, in place of the test function's.
    void newWindows();
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // A path as the status bar shows it: with the system's separators.
    QString shown(const QString &name) const { return QDir::toNativeSeparators(path(name)); }
    // Opens a file through the Open dialog, as a user does.
    void open(const QString &file);
    // Clicks the rows, the first plainly and the others with Ctrl.
    void selectRows(std::initializer_list<int> rows);
    QList<qle::MissionRow> rows() const { return m_w->frmMain.missions->rows(); }
    // Fills the entry dialog once it shows, then presses one of its buttons.
    void runDialog(const std::function<void(TfrmDo &)> &fill, QPushButton *TfrmDo::*button);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EditorWindows> m_w;
};
