#include "Process.h"

#include "Paths.h"

#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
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

bool standardOutputSeen() {
    return true;
}

// A terminal's window belongs to the shell that runs in it, never to the program alone.
QStringList userLanguages() {
    QString locale;
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (locale = qEnvironmentVariable(name); !locale.isEmpty())
            break;
    if (locale.isEmpty())
        return {};
    // C speaks the source language whatever LANGUAGE says, as gettext has it.
    if (locale == u"C" || locale.startsWith(u"C.") || locale == u"POSIX")
        return {locale};
    QStringList languages = qEnvironmentVariable("LANGUAGE").split(u':', Qt::SkipEmptyParts);
    languages.append(locale);
    return languages;
}

bool startedInOwnConsoleWindow() {
    return false;
}

void waitForKeyPress() {}

void ignoreBrokenPipeSignal() {
    std::signal(SIGPIPE, SIG_IGN);
}

void preferLargePages(void *data, qint64 size) {
#ifdef MADV_HUGEPAGE
    // Only whole large pages inside the block: the advice covers pages, not bytes.
    constexpr std::uintptr_t kLarge = std::uintptr_t(2) << 20;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kLarge - 1) & ~(kLarge - 1);
    const auto end =
        (reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(size)) & ~(kLarge - 1);
    if (end > begin)
        (void)::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

} // namespace qle
