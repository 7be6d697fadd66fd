#include "Process.h"

#include "Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qle {

namespace {

bool g_closedAtStart[3] = {false, false, false};

} // namespace

QStringList programArguments(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments += decodePath(argv[i]);
    return arguments;
}

// /dev/null, opened the wrong way round, holds the place: a read or write of it fails, and the
// message says why.
void holdClosedStandardStreams() {
    for (int fd = 0; fd < 3; ++fd) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 || errno != EBADF)
            continue;
        g_closedAtStart[fd] = true;
        const int held = ::open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY));
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

bool standardStreamClosedAtStart(int fd) {
    return fd >= 0 && fd < 3 && g_closedAtStart[fd];
}

// A terminal's window belongs to the shell that runs in it, never to the program alone.
bool startedInOwnConsoleWindow() {
    return false;
}

void waitForKeyPress() {}

} // namespace qle
