// Prints how long loaddef takes to export and import a 1,000,000-record load.def, side by side
// with the obvious Python script for the export (bench/export_csv.py), and checks that both
// exports are the same bytes. Each time is the best of three runs of the whole program.
#include "BenchFiles.h"
#include "format/Record.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

using namespace qle;

namespace {

constexpr int kRecords = 1000000;

// Best of three wall-clock runs, or -1 when the program fails. Standard output goes to `out`.
double timeRuns(const QString &program, const QStringList &args, const QString &out = {}) {
    double best = -1;
    for (int run = 0; run < 3; ++run) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.setStandardOutputFile(out.isEmpty() ? QProcess::nullDevice() : out);
        QElapsedTimer timer;
        timer.start();
        p.start(program, args);
        if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return -1;
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (best < 0 || seconds < best)
            best = seconds;
    }
    return best;
}

QByteArray contents(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QString loaddef = QStringLiteral(LOADDEF_PATH);
    const QString script = QStringLiteral(EXPORT_SCRIPT);
    QTemporaryDir dir;
    const QString def = dir.filePath(QStringLiteral("load.def"));
    {
        QFile f(def);
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(benchfiles::makeMissionFile(kRecords, true)) != qint64(kRecords) * kRecordSize)
            return 1;
    }
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    const QString json = dir.filePath(QStringLiteral("out.json"));
    const QString back = dir.filePath(QStringLiteral("back.def"));

    std::printf("loaddef, %d records (%.0f MB):\n", kRecords, kRecords * kRecordSize / 1e6);
    // As the Python script writes its file, and as a shell redirects standard output: neither
    // syncs to disk. With -o loaddef also replaces the file atomically and syncs it.
    const double exportCsv = timeRuns(loaddef, {"export", def}, csv);
    const double exportCsvSynced = timeRuns(loaddef, {"export", def, "-o", csv});
    const double importCsv = timeRuns(loaddef, {"import", csv, "-o", back});
    const bool csvBack = contents(back) == contents(def);
    const double exportJson = timeRuns(loaddef, {"export", def, "--format", "json", "-o", json});
    const double importJson = timeRuns(loaddef, {"import", json, "-o", back});
    const bool jsonBack = contents(back) == contents(def);
    std::printf("  export to CSV   %6.3f s   (with -o, synced: %.3f s)\n", exportCsv,
                exportCsvSynced);
    std::printf("  import CSV      %6.3f s   (same bytes back: %s)\n", importCsv,
                csvBack ? "yes" : "NO");
    std::printf("  export to JSON  %6.3f s\n", exportJson);
    std::printf("  import JSON     %6.3f s   (same bytes back: %s)\n", importJson,
                jsonBack ? "yes" : "NO");

    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        std::printf("python3 not found: no comparison\n");
        return 0;
    }
    const QString pyCsv = dir.filePath(QStringLiteral("py.csv"));
    const double pythonCsv = timeRuns(python, {script, def, pyCsv});
    std::printf("Python script (struct + csv), export to CSV %6.3f s\n", pythonCsv);
    std::printf("  loaddef is %.1f times as fast; the two CSV files are %s\n",
                pythonCsv / exportCsv,
                contents(csv) == contents(pyCsv) ? "identical" : "DIFFERENT");
    return csvBack && jsonBack ? 0 : 1;
}
