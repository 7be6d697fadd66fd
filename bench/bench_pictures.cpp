// Prints how soon the pictures of an opened load.def can be shown: the search of a folder tree of
// 10,000 files after Open, the first tooltip asked for right after Open, hovering over each row
// of a 1,000-row list whose every row has a picture, and the longest the window's event loop
// waits while the pointer goes over 20 rows of 4096 x 4096 pictures, which are read meanwhile.
// Bounds are checked against processor time, as in bench_view: on a machine others share, the clock
// counts their work too.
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

// A 4096 x 4096 picture, RLE-compressed in runs of 128 pixels whose colour changes run by run.
QByteArray hugePicture(int seed) {
    constexpr int side = 4096;
    QByteArray tga(18, '\0');
    tga[2] = 10;
    tga[12] = char(side & 0xFF);
    tga[13] = char(side >> 8);
    tga[14] = char(side & 0xFF);
    tga[15] = char(side >> 8);
    tga[16] = 24;
    tga.reserve(18 + side * side / 128 * 4);
    for (int run = 0; run < side * side / 128; ++run) {
        tga += char(0x80 | 127);
        tga += char((run / 32 + seed) & 0xFF);
        tga += char((run / 1024) & 0xFF);
        tga += char((run * 7 + seed * 31) & 0xFF);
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

// Whether every row's tooltip holds its picture, as the model gives it (asking does not start
// a read: only a hover does).
bool allRead(TfrmMain &f, int rows) {
    for (int row = 0; row < rows; ++row)
        if (!f.missions->index(row, 1).data(Qt::ToolTipRole).toString().contains(u"<img"))
            return false;
    return true;
}

// The longest wait of a timer that should fire every millisecond: whether anything blocked the
// window's event loop.
class LoopWatch {
public:
    LoopWatch() {
        m_tick.setInterval(1);
        QObject::connect(&m_tick, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_since.restart()); });
    }
    void start() {
        m_since.start();
        m_tick.start();
    }
    // In seconds.
    double stop() {
        m_tick.stop();
        return double(m_longest) / 1000.0;
    }

private:
    QElapsedTimer m_since;
    qint64 m_longest = 0;
    QTimer m_tick;
};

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
        // The window's event loop goes on during the search.
        LoopWatch loop;
        QElapsedTimer timer;
        double searched = 0;
        const QMetaObject::Connection done =
            // The first `ready` is the search's; the next ones are pictures read.
            QObject::connect(f.pictures, &PictureTips::ready, [&] {
                if (searched == 0)
                    searched = seconds(timer);
            });
        timer.start();
        f.defOpen(game.filePath(QStringLiteral("load.def")));
        const double opened = seconds(timer);
        // Hovered at once: the tooltip says it is looking, then shows the picture.
        QToolTip::hideText();
        const QString first = hover(f, 0);
        loop.start();
        while (!QToolTip::text().contains(QStringLiteral("<img"))) {
            if (timer.elapsed() > 60000) {
                std::fprintf(stderr, "no picture in the tooltip after a minute\n");
                return 1;
            }
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        const double waited = loop.stop();
        QObject::disconnect(done);
        const double shown = seconds(timer) - opened;
        std::printf("  Open (%d rows, read and shown)                %8.4f s\n"
                    "  search of the %d files done, after Open     %8.4f s\n"
                    "  first tooltip, hovered right after Open       %8.4f s on the clock ("
                    "first it said \"%s\")\n"
                    "  longest the window waited meanwhile           %8.4f s\n",
                    kRows, opened, kFiles, searched, shown, qPrintable(first), waited);
    }

    // Every row hovered: the first time each picture's read starts in the background, the next
    // time its tooltip is kept.
    for (const char *pass : {"first", "again"}) {
        QList<double> times;
        QList<double> clock;
        for (int row = 0; row < kRows; ++row) {
            QElapsedTimer timer;
            timer.start();
            const double start = threadSeconds();
            const QString tip = hover(f, row);
            const bool first = pass[0] == 'f';
            if (!tip.contains(QStringLiteral("<img")) &&
                (!first || tip != QStringLiteral("Reading the picture…"))) {
                std::fprintf(stderr, "row %d has no picture: %s\n", row, qPrintable(tip));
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
        QElapsedTimer reading;
        reading.start();
        while (!allRead(f, kRows)) {
            if (reading.elapsed() > 120000) {
                std::fprintf(stderr, "the pictures were not read within two minutes\n");
                return 1;
            }
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        }
    }

    // The pointer goes down 20 rows of 4096 x 4096 pictures, a row every 50 ms, and rests on the
    // last until every picture is read: the window's event loop must never wait long meanwhile.
    {
        constexpr int kHuge = 20;
        QTemporaryDir hugeDir;
        const QDir huge(hugeDir.path());
        qle::MissionList rows;
        for (int i = 0; i < kHuge; ++i) {
            const QString name = QStringLiteral("huge_%1.tga").arg(i);
            rows.append(
                qle::MissionRow(QStringLiteral("mission_%1").arg(i), name, QString::number(i)));
            if (!write(huge.filePath(name), hugePicture(i)))
                return 1;
        }
        if (!write(huge.filePath(QStringLiteral("load.def")), qle::encodeMissions(rows)))
            return 1;
        f.defOpen(huge.filePath(QStringLiteral("load.def")));
        while (f.pictures->searching())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);

        LoopWatch loop;
        int next = 0;
        QTimer move;
        move.setInterval(50);
        QObject::connect(&move, &QTimer::timeout, [&] {
            if (next < kHuge)
                hover(f, next++);
        });
        QElapsedTimer timer;
        timer.start();
        loop.start();
        move.start();
        while (next < kHuge || !allRead(f, kHuge)) {
            if (timer.elapsed() > 300000) {
                std::fprintf(stderr, "the 4096 x 4096 pictures were not read in five minutes\n");
                return 1;
            }
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        const double longest = loop.stop();
        move.stop();
        const double bound = 0.050;
        const bool late = longest > bound;
        over = over || late;
        std::printf("  hovering over %d rows of 4096 x 4096 RLE pictures, all read in %.2f s: "
                    "the window waited at most %.4f s (bound %.3f s)%s\n",
                    kHuge, seconds(timer), longest, bound, late ? "  OVER" : "");
    }
    return over ? 1 : 0;
}
