// Prints how soon the pictures of an opened load.def can be shown: the search of a folder tree of
// 10,000 files after Open, the first tooltip asked for right after Open, and hovering over each
// row of a 1,000-row list whose every row has a picture. Bounds are checked against processor
// time, as in bench_view: on a machine others share, the clock counts their work too.
#include "BenchFiles.h"
#include "EditorWindows.h"
#include "MissionModel.h"
#include "PictureTips.h"
#include "TgaFiles.h"

#include "pictures/PictureIndex.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHelpEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kRows = 1000;
constexpr int kFiles = 10000;

// A 640 x 480 loading screen, RLE-compressed: bands of colour, as a sky is.
QByteArray picture(int seed) {
    // RLE true colour, bottom row first.
    QByteArray tga = tgafiles::header(640, 480, 10, 24, 0);
    for (int y = 0; y < 480; ++y)
        for (int run = 0; run < 5; ++run) {
            tga += char(0x80 | 127);
            tga += char((y + seed) & 0xFF);
            tga += char((y * 2 + run * 40) & 0xFF);
            tga += char((255 - y / 2 + seed) & 0xFF);
        }
    return tga;
}

bool write(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The game folder: load.def, its 1,000 pictures spread over folders up to three levels deep,
// and other files up to 10,000 in all.
bool makeGame(const QDir &game) {
    qle::MissionList rows;
    for (int i = 0; i < kRows; ++i)
        rows.append(qle::MissionRow(QStringLiteral("mission_%1").arg(i),
                                    QStringLiteral("load_%1.tga").arg(i), QString::number(i)));
    if (!write(game.filePath(QStringLiteral("load.def")), qle::encodeMissions(rows)))
        return false;
    for (int i = 0; i < kFiles; ++i) {
        const QString folder = QStringLiteral("data%1/sub%2/part%3")
                                   .arg(QString::number(i % 10), QString::number(i / 10 % 10),
                                        QString::number(i / 100 % 10));
        if (i < 1000 && !game.mkpath(folder))
            return false;
        const bool isPicture = i < kRows;
        const QString name = isPicture ? QStringLiteral("load_%1.tga").arg(i)
                                       : QStringLiteral("other_%1.dat").arg(i);
        if (!write(game.filePath(folder + u'/' + name), isPicture ? picture(i) : QByteArray("x")))
            return false;
    }
    return true;
}

QString hover(TfrmMain &f, int row) {
    QWidget *viewport = f.lvMain->viewport();
    f.lvMain->scrollTo(f.missions->index(row, 1));
    const QPoint at = f.lvMain->visualRect(f.missions->index(row, 1)).center();
    // Where the pointer is, which a tooltip shown again once the search is done needs.
    QCursor::setPos(viewport->mapToGlobal(at));
    QHelpEvent event(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    return QToolTip::text();
}

double seconds(const QElapsedTimer &timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char *argv[]) {
    // Each line as soon as it is measured, also into a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QDir game(dir.path());
    std::printf("Pictures: a folder tree of %d files, %d of them 640 x 480 pictures\n", kFiles,
                kRows);
    if (!makeGame(game)) {
        std::fprintf(stderr, "cannot make the game folder in %s\n", qPrintable(dir.path()));
        return 1;
    }
    EditorWindows w;
    TfrmMain &f = w.frmMain;
    f.show();
    QApplication::processEvents();

    bool over = false;
    // The search alone, as the search's thread makes it: its processor time is what the
    // machine's load does not change.
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        const double start = threadSeconds();
        const qle::PictureIndex index = qle::PictureIndex::build({game.path(), {}});
        const double cpu = threadSeconds() - start;
        const bool late = cpu > 0.1;
        over = over || late;
        std::printf("  search of %lld files                        %8.4f s (clock %7.4f s, bound "
                    "0.100 s)%s\n",
                    static_cast<long long>(index.fileCount()), cpu, seconds(timer),
                    late ? "  OVER" : "");
    }
    for (int round = 0; round < 3; ++round) {
        // The window's event loop goes on during the search: the longest wait of a timer that
        // should fire every millisecond shows whether anything blocked it.
        QElapsedTimer since;
        qint64 longestGap = 0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout,
                         [&] { longestGap = std::max(longestGap, since.restart()); });
        QElapsedTimer timer;
        double searched = 0;
        const QMetaObject::Connection done =
            QObject::connect(f.pictures, &PictureTips::ready, [&] { searched = seconds(timer); });
        timer.start();
        f.defOpen(game.filePath(QStringLiteral("load.def")));
        const double opened = seconds(timer);
        // Hovered at once: the tooltip says it is looking, then shows the picture.
        QToolTip::hideText();
        const QString first = hover(f, 0);
        since.start();
        tick.start();
        while (!QToolTip::text().contains(QStringLiteral("<img"))) {
            if (timer.elapsed() > 60000) {
                std::fprintf(stderr, "no picture in the tooltip after a minute\n");
                return 1;
            }
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        tick.stop();
        QObject::disconnect(done);
        const double shown = seconds(timer) - opened;
        std::printf("  Open (%d rows, read and shown)                %8.4f s\n"
                    "  search of the %d files done, after Open     %8.4f s\n"
                    "  first tooltip, hovered right after Open       %8.4f s on the clock ("
                    "first it said \"%s\")\n"
                    "  longest the window waited meanwhile           %8.4f s\n",
                    kRows, opened, kFiles, searched, shown, qPrintable(first),
                    double(longestGap) / 1000.0);
    }

    // Every row hovered: the first time each picture is read, scaled and made a PNG; the next
    // time its tooltip is kept.
    for (const char *pass : {"first", "again"}) {
        QList<double> times;
        QList<double> clock;
        for (int row = 0; row < kRows; ++row) {
            QElapsedTimer timer;
            timer.start();
            const double start = threadSeconds();
            if (!hover(f, row).contains(QStringLiteral("<img"))) {
                std::fprintf(stderr, "row %d has no picture\n", row);
                return 1;
            }
            times.append(threadSeconds() - start);
            clock.append(seconds(timer));
        }
        std::sort(times.begin(), times.end());
        std::sort(clock.begin(), clock.end());
        const double bound = 0.1;
        const bool late = times.back() > bound;
        over = over || late;
        std::printf("  hover over each of %d rows, %s: median %.4f s, slowest %.4f s (clock "
                    "%.4f s, %.4f s; bound %.3f s)%s\n",
                    kRows, pass, times[times.size() / 2], times.back(), clock[clock.size() / 2],
                    clock.back(), bound, late ? "  OVER" : "");
    }
    return over ? 1 : 0;
}
