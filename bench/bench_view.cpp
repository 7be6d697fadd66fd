// Prints how long the main window takes with a million rows: filling the list, scrolling to the
// end, selecting everything, deleting every other row and then all of them, undoing that and what
// the undo history holds, moving scattered rows, dragging a block and finding a row by typing.
#include "EditorWindows.h"
#include "MissionModel.h"
#include "MissionView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QUndoStack>

#include <cstdio>
#include <functional>
#include <malloc.h>

namespace {

void timed(const char *what, const std::function<void()> &work) {
    QElapsedTimer timer;
    timer.start();
    work();
    QApplication::processEvents();
    std::printf("%-44s %8.3f s\n", what, double(timer.nsecsElapsed()) / 1e9);
}

// Heap memory in use, in MB: unlike the resident size it does not hide memory that was freed and
// is used again.
double heapMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024 * 1024);
}

qle::MissionList numbered(int count) {
    qle::MissionList rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.append(qle::MissionRow(QStringLiteral("mission_%1").arg(i),
                                    QStringLiteral("load_%1.tga").arg(i), QString::number(i)));
    return rows;
}

// Selected as the editor selects rows itself (after an undo, say).
void selectEveryOther(TfrmMain &f) {
    QList<int> rows;
    for (int r = 0; r < f.missions->rowCount(); r += 2)
        rows.append(r);
    f.lvMain->selectRowSet(rows, 0);
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    constexpr int kRows = 1000000;
    EditorWindows w;
    TfrmMain &f = w.frmMain;
    f.show();
    QApplication::processEvents();

    qle::MissionList rows = numbered(kRows);
    timed("show 1,000,000 rows", [&] { f.missions->setRows(std::move(rows)); });
    timed("scroll to the last row", [&] { f.lvMain->scrollToBottom(); });
    timed("select every other row", [&] {
        QItemSelection selection;
        for (int r = 0; r < kRows; r += 2)
            selection.select(f.missions->index(r, 0), f.missions->index(r, 2));
        f.lvMain->selectionModel()->select(selection, QItemSelectionModel::Select);
    });
    timed("delete 500,000 scattered rows", [&] { f.btnDelete->click(); });
    timed("select all", [&] { f.lvMain->selectAll(); });
    timed("delete all", [&] { f.btnDelete->click(); });
    std::printf("rows left: %d\n", f.missions->rowCount());
    f.undoStack->clear();

    // Undo keeps the deleted rows themselves, not a copy: memory with the rows in the list, in
    // the undo history only, and back in the list.
    const double empty = heapMegabytes();
    f.missions->setRows(numbered(kRows));
    const double loaded = heapMegabytes();
    f.lvMain->selectAll();
    timed("delete all 1,000,000 (undoable)", [&] { f.btnDelete->click(); });
    const double deleted = heapMegabytes();
    timed("undo that delete", [&] { f.undoStack->undo(); });
    const double undone = heapMegabytes();
    std::printf("memory for the rows: %.0f MB in the list, %.0f MB held for undo, %.0f MB after "
                "undo\n",
                loaded - empty, deleted - empty, undone - empty);

    selectEveryOther(f);
    timed("move 500,000 scattered rows down one place", [&] { f.moveSelectedRows(1); });
    timed("and back up", [&] { f.moveSelectedRows(-1); });
    // Each paint looks the selection up; Qt's own painting checked each cell against every range.
    timed("scroll a page with them selected", [&] {
        QScrollBar *bar = f.lvMain->verticalScrollBar();
        bar->setValue(bar->value() + bar->pageStep());
    });

    QItemSelection block(f.missions->index(kRows - 1000, 0), f.missions->index(kRows - 1, 2));
    f.lvMain->clearSelection();
    f.lvMain->selectionModel()->select(block, QItemSelectionModel::Select);
    f.lvMain->scrollToTop();
    QApplication::processEvents();
    timed("drag 1,000 rows from the end to the start", [&] {
        RowDragData rowsData(f.lvMain);
        const QPoint at(20, f.lvMain->rowViewportPosition(0) + 1);
        QDragEnterEvent enter(at, Qt::MoveAction, &rowsData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.lvMain->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &rowsData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.lvMain->viewport(), &move);
        QDropEvent drop(at, Qt::MoveAction, &rowsData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.lvMain->viewport(), &drop);
    });
    std::printf("first row now: %s\n", qPrintable(f.missions->rows().front().name()));

    // Typing a name that only the last row has searches the whole list.
    f.lvMain->setCurrentIndex(f.missions->index(0, 0));
    const QString last = f.missions->rows().back().name();
    timed("type to find the last of 1,000,000 rows", [&] { f.lvMain->keyboardSearch(last); });
    std::printf("found row: %d\n", f.lvMain->currentIndex().row());
    return 0;
}
