// Prints how long reading and writing load.def files of growing size takes, against a plain read
// of the same bytes, and the peak memory each needs. Each measurement runs in a child process of
// its own so that peaks do not mix.
#include "BenchFiles.h"
#include "format/CodePage.h"
#include "format/Record.h"
#include "missionlist/MissionList.h"
#include "platform/FileIO.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qle;

namespace {

// The second field of statm counts resident pages; with 4096-byte pages, 1000 of them give 4000
// kB. The result is 0 when the file cannot be opened or parsed.
long currentRssKb() {
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Sent through the pipe as raw bytes, so it must stay trivially copyable. Both fields are -1 when
// the child delivered no result.
struct Result {
    double seconds;
    long peakKb;
};

// Runs `prepare` then times `work` in a child process; the peak counts only what `work` adds.
Result measure(const std::function<void()> &prepare, const std::function<void()> &work) {
    int fds[2];
    if (pipe(fds) != 0)
        std::abort();
    const pid_t pid = fork();
    if (pid == 0) {
        prepare();
        // The child inherits the parent's memory and adds what `prepare` built, so this level is
        // subtracted from ru_maxrss, which Linux also gives in kB.
        const long before = currentRssKb();
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const Result r{elapsed.count(), usage.ru_maxrss - before};
        if (write(fds[1], &r, sizeof r) != sizeof r)
            _exit(1);
        // _exit leaves the stdio buffer copied from the parent unflushed; exit would print its
        // pending lines a second time.
        _exit(0);
    }
    // With the parent's write end still open, the read below would wait forever for a child that
    // died before writing.
    close(fds[1]);
    Result r{};
    if (read(fds[0], &r, sizeof r) != sizeof r)
        r = {-1, -1};
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return r;
}

void print(const char *what, int records, const Result &r) {
    // Speed uses units of 10^6 bytes, while the peak is divided by 1024: 102400 kB over 1,000,000
    // records prints as 100.0 MB and 105 B/row.
    const double mb = double(records) * kRecordSize / 1e6;
    std::printf("%-22s %9d %9.4f s %9.1f MB/s %10.1f MB peak %7.0f B/row\n", what, records,
                r.seconds, mb / r.seconds, r.peakKb / 1024.0, r.peakKb * 1024.0 / records);
}

} // namespace

int main() {
    CodePage::verifyAvailable();
    QTemporaryDir dir;
    std::printf("%-22s %9s %11s %14s %15s %12s\n", "operation", "records", "time", "speed",
                "memory", "per row");
    for (const int records : {1000, 100000, 1000000}) {
        const QString path = dir.filePath(QStringLiteral("load_%1.def").arg(records));
        const QByteArray bytes = benchfiles::makeMissionFile(records);
        writeFileAtomically(path, bytes);

        print("plain read (floor)", records,
              measure([] {},
                      [&] {
                          qint64 size = 0;
                          FileHandle f = openRegularFileForReading(path, kMaxFileSize, &size);
                          // Left unfilled, so that the floor does not include zeroing the buffer.
                          QByteArray all(size, Qt::Uninitialized);
                          readFully(f.fd(), all.data(), size);
                      }));
        print("read into rows", records,
              measure([] {},
                      [&] {
                          const MissionList rows = readMissionFile(path);
                          // An abort ends only the child, and the line then shows -1 s.
                          if (rows.size() != records)
                              std::abort();
                      }));
        // `prepare` fills the child's copy of this list, which `work` then uses; the parent's
        // stays empty.
        MissionList rows;
        print("encode rows", records,
              measure([&] { rows = readMissionFile(path); }, [&] { (void)encodeMissions(rows); }));
        print("write from rows", records,
              measure([&] { rows = readMissionFile(path); },
                      [&] { writeMissionFile(dir.filePath(QStringLiteral("out.def")), rows); }));
    }
    return 0;
}
