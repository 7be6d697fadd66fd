// Prints how long loaddef takes for each command on a 1,000,000-record load.def and how much
// memory it needs at its peak, side by side with the obvious Python script for the export
// (bench/export_csv.py), and checks that both exports are the same bytes. Each time is the best
// of three runs of the whole program; the memory is the largest of the three. The bounds: export
// to CSV at least 8 times as fast as the script, every other command within 3 times its time,
// and peak memory within 6 times the larger of the command's input and output.
#include "BenchFiles.h"
#include "format/Record.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qle;

namespace {

constexpr int kRecords = 1000000;

struct Run {
    double seconds = -1; // -1 when the program failed
    double peakMiB = 0;
    // The processor time it took (user and system), which other programs sharing the machine's
    // cores do not lengthen as they lengthen the time on the clock.
    double cpuSeconds = 0;
};

// Runs the program with standard output to `out` (or /dev/null) and takes its time and its peak
// resident memory from wait4.
Run runOnce(const QString &program, const QStringList &args, const QString &out) {
    QList<QByteArray> argv{QFile::encodeName(program)};
    for (const QString &a : args)
        argv += QFile::encodeName(a);
    QList<char *> pointers;
    for (QByteArray &a : argv)
        pointers += a.data();
    pointers += nullptr;
    const QByteArray outPath = QFile::encodeName(out.isEmpty() ? QStringLiteral("/dev/null") : out);

    QElapsedTimer timer;
    timer.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0)
            ::_exit(127);
        ::execv(pointers[0], pointers.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return {};
    const auto seconds = [](const timeval &t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return {double(timer.nsecsElapsed()) / 1e9, double(usage.ru_maxrss) / 1024,
            seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

Run timeRuns(const QString &program, const QStringList &args, const QString &out = {}) {
    Run best;
    for (int run = 0; run < 3; ++run) {
        const Run r = runOnce(program, args, out);
        if (r.seconds < 0)
            return {};
        if (best.seconds < 0 || r.seconds < best.seconds)
            best.seconds = r.seconds;
        if (run == 0 || r.cpuSeconds < best.cpuSeconds)
            best.cpuSeconds = r.cpuSeconds;
        best.peakMiB = std::max(best.peakMiB, r.peakMiB);
    }
    return best;
}

QByteArray contents(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

double mebibytes(const QString &path) {
    return double(QFileInfo(path).size()) / (1 << 20);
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
    const QString shown = dir.filePath(QStringLiteral("show.txt"));
    const QString checked = dir.filePath(QStringLiteral("check.txt"));

    std::printf("loaddef, %d records (%.0f MB):\n", kRecords, kRecords * kRecordSize / 1e6);
    // As the Python script writes its file, and as a shell redirects standard output: neither
    // syncs to disk. With -o loaddef also replaces the file atomically and syncs it.
    const Run exportCsv = timeRuns(loaddef, {"export", def}, csv);
    const Run exportCsvSynced = timeRuns(loaddef, {"export", def, "-o", csv});
    // Imports like the exports: to standard output, redirected to a file, and with -o, synced.
    const Run importCsv = timeRuns(loaddef, {"import", csv, "-o", "-"}, back);
    const Run importCsvSynced = timeRuns(loaddef, {"import", csv, "-o", back});
    const bool csvBack = contents(back) == contents(def);
    // Excel's kind: UTF-16 both ways, which import detects by its mark.
    const QString excel = dir.filePath(QStringLiteral("excel.csv"));
    const Run exportExcel = timeRuns(loaddef, {"export", def, "--excel"}, excel);
    const Run importExcel = timeRuns(loaddef, {"import", excel, "-o", "-"}, back);
    const bool excelBack = contents(back) == contents(def);
    const Run exportJson = timeRuns(loaddef, {"export", def, "--format", "json"}, json);
    const Run importJson = timeRuns(loaddef, {"import", json, "-o", "-"}, back);
    const Run importJsonSynced = timeRuns(loaddef, {"import", json, "-o", back});
    const bool jsonBack = contents(back) == contents(def);
    const Run show = timeRuns(loaddef, {"show", def}, shown);
    const QString shownPlain = dir.filePath(QStringLiteral("plain.txt"));
    const Run showPlain = timeRuns(loaddef, {"show", def, "--plain"}, shownPlain);
    const Run check = timeRuns(loaddef, {"check", def}, checked);

    bool within = true;
    // Time against export to CSV, and peak memory against the larger of what the command reads
    // and what it writes.
    auto line = [&](const char *name, const Run &r, const QString &in, const QString &out,
                    const char *note) {
        const double larger = std::max(mebibytes(in), mebibytes(out));
        const double time = r.cpuSeconds / exportCsv.cpuSeconds;
        const double memory = r.peakMiB / larger;
        within = within && r.seconds > 0 && time <= 3 && memory <= 6;
        std::printf("  %-16s %6.3f s %6.3f s  %4.2fx  peak %6.1f MiB = %4.2fx %6.1f MiB%s\n", name,
                    r.seconds, r.cpuSeconds, time, r.peakMiB, memory, larger, note);
    };
    std::printf("  command          clock    processor / export CSV  peak memory / larger of "
                "input, output\n");
    line("export to CSV", exportCsv, def, csv, "");
    line("  with -o, synced", exportCsvSynced, def, csv, "");
    line("export --excel", exportExcel, def, excel, "");
    line("import Excel's", importExcel, excel, back,
         excelBack ? "  same bytes back" : "  NOT THE SAME BYTES");
    line("export to JSON", exportJson, def, json, "");
    line("import CSV", importCsv, csv, back,
         csvBack ? "  same bytes back" : "  NOT THE SAME BYTES");
    line("  with -o, synced", importCsvSynced, csv, back, "");
    line("import JSON", importJson, json, back,
         jsonBack ? "  same bytes back" : "  NOT THE SAME BYTES");
    line("  with -o, synced", importJsonSynced, json, back, "");
    line("show", show, def, shown, "");
    line("show --plain", showPlain, def, shownPlain, "");
    line("check", check, def, checked, "");
    std::printf("  every command within 3 times export's time and 6 times its larger file: %s\n",
                within ? "yes" : "NO");

    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        std::printf("python3 not found: no comparison\n");
        return csvBack && jsonBack && excelBack ? 0 : 1;
    }
    const QString pyCsv = dir.filePath(QStringLiteral("py.csv"));
    const Run pythonCsv = timeRuns(python, {script, def, pyCsv});
    std::printf("Python script (struct + csv), export to CSV %6.3f s, processor %6.3f s\n",
                pythonCsv.seconds, pythonCsv.cpuSeconds);
    std::printf("  loaddef is %.1f times as fast on the clock, %.1f times in processor time (at "
                "least 8 wanted); the two CSV files are %s\n",
                pythonCsv.seconds / exportCsv.seconds, pythonCsv.cpuSeconds / exportCsv.cpuSeconds,
                contents(csv) == contents(pyCsv) ? "identical" : "DIFFERENT");
    return csvBack && jsonBack && excelBack ? 0 : 1;
}
