// Prints how long the main window takes to paste 100,000 rows as a spreadsheet puts them on the
// clipboard (CR LF, some cells quoted, letters beyond ASCII), into an empty list and after a row
// in the middle of a million; to undo that; and to copy them again.
#include "BenchFiles.h"
#include "Clipboard.h"
#include "EditorWindows.h"
#include "MissionModel.h"
#include "MissionView.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>

namespace {

constexpr int kPasted = 100000;
// What the editor promises for a paste of kPasted rows.
constexpr double kLimitSeconds = 0.5;

double timed(const char *what, const std::function<void()> &work) {
    QElapsedTimer timer;
    timer.start();
    work();
    QApplication::processEvents();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("%-52s %8.3f s\n", what, seconds);
    return seconds;
}

QString sheetText(int count) {
    QString text = QStringLiteral("name\tfilename\ttextid\r\n");
    for (int i = 0; i < count; ++i) {
        // Every tenth name holds a quote, so the cell comes quoted.
        const QString name = i % 10 == 0 ? QStringLiteral("\"\"m%1 \"\"noc\"\"\"").arg(i)
                                         : QString::fromUtf16(u"misja_Łódź_%1").arg(i);
        text += name + u'\t' + QStringLiteral("load_%1.tga\t %1 \r\n").arg(i);
    }
    return text + QStringLiteral("\r\n");
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    EditorWindows w;
    TfrmMain &f = w.frmMain;
    f.show();
    QApplication::processEvents();
    QGuiApplication::clipboard()->setText(sheetText(kPasted));

    timed("read 100,000 pasted lines (no window)",
          [] { sheettext::toRows(QGuiApplication::clipboard()->text()); });
    double worst = timed("paste 100,000 rows into an empty list", [&] { f.pasteRows(); });
    std::printf("rows pasted: %d\n", f.missions->rowCount());
    timed("undo that paste", [&] { f.undoStack->undo(); });

    f.missions->setRows(benchfiles::numberedRows(1000000));
    f.undoStack->clear();
    f.lvMain->selectRowSet({500000}, 500000);
    QApplication::processEvents();
    worst = std::max(
        worst, timed("paste 100,000 rows after row 500,001 of 1,000,000", [&] { f.pasteRows(); }));
    timed("undo that paste", [&] { f.undoStack->undo(); });
    timed("redo it", [&] { f.undoStack->redo(); });
    f.lvMain->selectRowSet(
        [] {
            QList<int> rows(kPasted);
            std::iota(rows.begin(), rows.end(), 500001);
            return rows;
        }(),
        500001);
    timed("copy the 100,000 pasted rows", [&] { f.copySelectedRows(); });
    std::printf("slowest paste of 100,000 rows: %.3f s (at most %.1f s promised) %s\n", worst,
                kLimitSeconds, worst <= kLimitSeconds ? "ok" : "TOO SLOW");
    return 0;
}
