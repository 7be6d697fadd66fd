// Prints how long the main window takes for each edit, with the repaint that follows it, on lists
// of the sizes people have (1,000 rows), a large one with half of its rows selected apart
// (10,000), and a million rows, each against the time it must stay within.
#include "BenchFiles.h"
#include "EditorWindows.h"
#include "MissionEdits.h"
#include "MissionModel.h"
#include "MissionView.h"

#include "missionlist/MissionList.h"
#include "platform/FileIO.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cstdio>
#include <ctime>
#include <functional>
#include <malloc.h>

namespace {

double g_slowest = 0;

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Times one step, the events it posts and a repaint of the list included, against its bound. The
// bound is checked against the processor time of the step: on a machine that others share, the
// time on the clock (shown beside it) also counts their work.
void timed(const char *what, double bound, const std::function<void()> &work, QWidget *painted) {
    // What was set up before is not the step's.
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    const double start = threadSeconds();
    work();
    // Whatever the step left to do, the repaint among it.
    painted->update();
    QApplication::processEvents();
    const double seconds = threadSeconds() - start;
    const double wall = double(timer.nsecsElapsed()) / 1e9;
    g_slowest = std::max(g_slowest, seconds);
    std::printf("  %-46s %8.4f s (clock %7.4f s, bound %5.3f s)%s\n", what, seconds, wall, bound,
                seconds > bound ? "  OVER" : "");
}

// Heap memory in use, in MB: unlike the resident size it does not hide memory that was freed and
// is used again.
double heapMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024 * 1024);
}

// Every other row, selected as the editor selects rows itself (after an undo, say).
void selectEveryOther(TfrmMain &f) {
    QList<int> rows;
    for (int r = 0; r < f.missions->rowCount(); r += 2)
        rows.append(r);
    f.lvMain->selectRowSet(rows, 0);
}

// A drag of the selected rows, let go just inside the top of the first row in view.
void dragToTop(TfrmMain &f) {
    RowDragData rowsData(f.lvMain);
    const QPoint at(20, f.lvMain->rowViewportPosition(f.lvMain->rowAt(0)) + 1);
    QDragEnterEvent enter(at, Qt::MoveAction, &rowsData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.lvMain->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, &rowsData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.lvMain->viewport(), &move);
    QDropEvent drop(at, Qt::MoveAction, &rowsData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.lvMain->viewport(), &drop);
}

// Every kind of edit, on a list of `count` rows with every other row selected for the edits that
// take the selection.
void editsOn(TfrmMain &f, int count, double bound) {
    std::printf("%d rows, every other row selected for move, drag and delete:\n", count);
    f.missions->setRows(benchfiles::numberedRows(count));
    f.undoStack->clear();
    QWidget *list = f.lvMain->viewport();
    const auto step = [&](const char *what, const std::function<void()> &work) {
        timed(what, bound, work, list);
    };
    f.lvMain->scrollTo(f.missions->index(count / 2, 0));
    step("Add", [&] {
        f.pushEdit(std::make_unique<AddMission>(f.missions,
                                                qle::MissionRow(u"added", u"added.tga", u"1")));
    });
    step("Modify", [&] {
        f.pushEdit(std::make_unique<ModifyMission>(
            f.missions, count / 2, qle::MissionRow(u"changed", u"changed.tga", u"2")));
    });
    step("undo", [&] { f.undoStack->undo(); });
    step("redo", [&] { f.undoStack->redo(); });
    selectEveryOther(f);
    step("move down one place", [&] { f.moveSelectedRows(1); });
    step("undo the move", [&] { f.undoStack->undo(); });
    step("redo the move", [&] { f.undoStack->redo(); });
    step("drag to the top", [&] { dragToTop(f); });
    step("undo the drag", [&] { f.undoStack->undo(); });
    step("delete", [&] { f.btnDelete->click(); });
    step("undo the delete", [&] { f.undoStack->undo(); });
    step("redo the delete", [&] { f.undoStack->redo(); });
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    EditorWindows w;
    TfrmMain &f = w.frmMain;
    f.show();
    QApplication::processEvents();
    QWidget *list = f.lvMain->viewport();

    editsOn(f, 1000, 0.02);
    editsOn(f, 10000, 0.2);

    constexpr int kRows = 1000000;
    std::printf("%d rows:\n", kRows);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("load.def"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(benchfiles::makeMissionFile(kRows)) < 0)
            return 1;
    }
    f.undoStack->clear();
    f.missions->setRows({});
    timed(
        "open (read and show)", 0.5, [&] { f.defOpen(path); }, list);
    timed(
        "scroll to the last row", 0.5, [&] { f.lvMain->scrollToBottom(); }, list);
    timed(
        "select all", 0.5, [&] { f.lvMain->selectAll(); }, list);
    const double empty = heapMegabytes();
    timed(
        "delete all", 0.5, [&] { f.btnDelete->click(); }, list);
    const double deleted = heapMegabytes();
    timed(
        "undo that delete", 0.5, [&] { f.undoStack->undo(); }, list);
    const double undone = heapMegabytes();
    // The undo history holds the rows themselves, not a copy.
    std::printf("  heap change: %+.0f MB with the rows held for undo, %+.0f MB back in the list\n",
                deleted - empty, undone - empty);
    timed(
        "save (synced)", 0.5, [&] { f.btnSave->click(); }, list);

    std::printf("and nothing over 3 s:\n");
    timed(
        "select every other row", 3, [&] { selectEveryOther(f); }, list);
    timed(
        "move 500,000 scattered rows down one place", 3, [&] { f.moveSelectedRows(1); }, list);
    timed(
        "undo that move", 3, [&] { f.undoStack->undo(); }, list);
    timed(
        "scroll a page with them selected", 3,
        [&] {
            QScrollBar *bar = f.lvMain->verticalScrollBar();
            bar->setValue(bar->value() + bar->pageStep());
        },
        list);
    timed(
        "delete 500,000 scattered rows", 3, [&] { f.btnDelete->click(); }, list);
    timed(
        "undo that delete", 3, [&] { f.undoStack->undo(); }, list);
    f.lvMain->selectRowSet({}, -1);
    QList<int> block;
    for (int r = kRows - 1000; r < kRows; ++r)
        block.append(r);
    f.lvMain->selectRowSet(block, kRows - 1000);
    f.lvMain->scrollToTop();
    QApplication::processEvents();
    timed(
        "drag 1,000 rows from the end to the start", 3, [&] { dragToTop(f); }, list);
    // Typing a name that only the last row has searches the whole list.
    f.lvMain->setCurrentIndex(f.missions->index(0, 0));
    const QString last = f.missions->rows().back().name();
    timed(
        "type to find the last row", 3, [&] { f.lvMain->keyboardSearch(last); }, list);
    std::printf("slowest step: %.3f s\n", g_slowest);
    return 0;
}
