// Prints how long the main window takes with a million rows: filling the list, scrolling to the
// end, selecting everything, and deleting every other row and then all of them.
#include "EditorWindows.h"
#include "MissionModel.h"
#include "MissionView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>

#include <cstdio>
#include <functional>

namespace {

void timed(const char *what, const std::function<void()> &work) {
    QElapsedTimer timer;
    timer.start();
    work();
    QApplication::processEvents();
    std::printf("%-34s %8.3f s\n", what, double(timer.nsecsElapsed()) / 1e9);
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    constexpr int kRows = 1000000;
    EditorWindows w;
    TfrmMain &f = w.frmMain;
    f.show();
    QApplication::processEvents();

    qle::MissionList rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        rows.append(qle::MissionRow(QStringLiteral("mission_%1").arg(i),
                                    QStringLiteral("load_%1.tga").arg(i), QString::number(i)));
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
    return 0;
}
