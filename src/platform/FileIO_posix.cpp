#include "FileIO.h"

#include "Paths.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qle {

namespace {

QByteArray nativePath(const QString &path) {
    return encodePath(path);
}

} // namespace

FileHandle::~FileHandle() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void FileHandle::close() {
    const int fd = release();
    // Linux releases the descriptor even when close fails, so it is never retried.
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
        raiseLastOSError();
}

namespace {

// Opens for reading anything but a folder.
FileHandle openNotFolder(const QString &path, int extraFlags, struct stat *st) {
    FileHandle file(
        ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | extraFlags));
    if (file.fd() < 0)
        raiseLastOSError();
    if (::fstat(file.fd(), st) != 0)
        raiseLastOSError();
    if (S_ISDIR(st->st_mode))
        throw EOSError(EISDIR);
    return file;
}

} // namespace

FileHandle openRegularFileForReading(const QString &path, qint64 maxSize, qint64 *size) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; it is refused below anyway.
    struct stat st {};
    FileHandle file = openNotFolder(path, O_NONBLOCK, &st);
    if (!S_ISREG(st.st_mode))
        throw EOSError(
            EINVAL,
            QStringLiteral("%1 is not a regular file.").arg(QDir::toNativeSeparators(path)));
    if (st.st_size > maxSize)
        throw EOSError(EFBIG, QStringLiteral("%1 is %2 bytes long; files of at most %3 bytes are "
                                             "read.")
                                  .arg(QDir::toNativeSeparators(path), QString::number(st.st_size),
                                       QString::number(maxSize)));
    const int flags = ::fcntl(file.fd(), F_GETFL);
    if (flags < 0 || ::fcntl(file.fd(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        raiseLastOSError();
    *size = st.st_size;
    return file;
}

FileHandle openForReading(const QString &path) {
    struct stat st {};
    return openNotFolder(path, 0, &st);
}

QByteArray readStream(int fd, qint64 maxSize) {
    // A file's size is known: one read of it into one block, which then needs no copies.
    struct stat st {};
    const qint64 known = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
    const qint64 chunk = std::max<qint64>(1 << 20, std::min(known, maxSize) + 1);
    QByteArray bytes;
    for (;;) {
        const qsizetype used = bytes.size();
        bytes.resize(used + chunk);
        if (used == 0)
            adviseHugePages(bytes.data(), bytes.size());
        const qint64 got = readFully(fd, bytes.data() + used, chunk);
        bytes.resize(used + got);
        if (bytes.size() > maxSize)
            throw EOSError(EFBIG, QStringLiteral("the input is over %1 bytes long").arg(maxSize));
        if (got < chunk)
            return bytes;
    }
}

qint64 readFully(int fd, char *buffer, qint64 count) {
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd, buffer + done, static_cast<size_t>(count - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            raiseLastOSError();
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

void writeFully(int fd, QByteArrayView bytes) {
    const char *data = bytes.data();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            raiseLastOSError();
        }
        data += n;
        left -= n;
    }
}

namespace {

// Where a save of a path really goes, found as the kernel would find it.
struct SaveTarget {
    // A link to one of this process's own descriptors (/dev/stdout, /proc/self/fd/N): the save
    // writes to that descriptor, so a shell's redirection, append included, holds.
    int descriptor = -1;
    FileHandle folder; // O_PATH, the real folder of the final name
    QByteArray name;
    bool exists = false;
    struct stat st {};
};

QByteArray realFolder(const QByteArray &folder) {
    char *real = ::realpath(folder.constData(), nullptr);
    if (!real)
        raiseLastOSError();
    QByteArray result(real);
    std::free(real);
    return result;
}

// /proc/PID/fd and /proc/PID/task/TID/fd of this process, which /dev/fd and /proc/self/fd lead to.
bool isOwnDescriptorFolder(const QByteArray &real) {
    const QByteArray own = "/proc/" + QByteArray::number(::getpid()) + '/';
    if (!real.startsWith(own))
        return false;
    const QByteArray rest = real.sliced(own.size());
    if (rest == "fd")
        return true;
    if (!rest.startsWith("task/") || !rest.endsWith("/fd") || rest.size() <= 8)
        return false;
    const QByteArray thread = rest.sliced(5, rest.size() - 8);
    return std::all_of(thread.begin(), thread.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int descriptorNumber(const QByteArray &name) {
    bool ok = false;
    const int fd = name.toInt(&ok);
    return ok && fd >= 0 && !name.startsWith('+') ? fd : -1;
}

QByteArray readLink(int folder, const QByteArray &name) {
    QByteArray target(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t n =
            ::readlinkat(folder, name.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            raiseLastOSError();
        if (n < target.size()) {
            target.truncate(n);
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// Follows symbolic links one at a time: a relative link is taken from its own folder's real path,
// so ".." in it climbs out of the folder the link is really in, not out of the way it was named.
SaveTarget resolveSaveTarget(const QByteArray &path) {
    QByteArray current = path;
    // Linux gives up after 40 links too.
    for (int hops = 0; hops <= 40; ++hops) {
        const qsizetype slash = current.lastIndexOf('/');
        const QByteArray folder = slash < 0    ? QByteArray(".")
                                  : slash == 0 ? QByteArray("/")
                                               : current.first(slash);
        SaveTarget target;
        target.name = current.sliced(slash + 1);
        if (target.name.isEmpty() || target.name == "." || target.name == "..") {
            struct stat st {};
            if (::stat(current.constData(), &st) != 0)
                raiseLastOSError();
            throw EOSError(S_ISDIR(st.st_mode) ? EISDIR : ENOTDIR);
        }
        const QByteArray real = realFolder(folder);
        if (isOwnDescriptorFolder(real)) {
            target.descriptor = descriptorNumber(target.name);
            if (target.descriptor < 0)
                throw EOSError(ENOENT);
            return target;
        }
        target.folder = FileHandle(::open(real.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (target.folder.fd() < 0)
            raiseLastOSError();
        if (::fstatat(target.folder.fd(), target.name.constData(), &target.st,
                      AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                raiseLastOSError();
            return target;
        }
        if (!S_ISLNK(target.st.st_mode)) {
            target.exists = true;
            return target;
        }
        const QByteArray link = readLink(target.folder.fd(), target.name);
        current = link.startsWith('/') ? link : real + '/' + link;
    }
    throw EOSError(ELOOP);
}

// Pipes, terminals, devices and the shell's own descriptors take the bytes as they come: renaming
// a file over them would replace them, and a temporary file could not be made beside them.
void writeThrough(const SaveTarget &target, QByteArrayView bytes) {
    if (target.descriptor >= 0) {
        if (::fcntl(target.descriptor, F_GETFL) < 0)
            raiseLastOSError();
        writeFully(target.descriptor, bytes);
        return;
    }
    FileHandle file(
        ::openat(target.folder.fd(), target.name.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (file.fd() < 0)
        raiseLastOSError();
    writeFully(file.fd(), bytes);
    file.close();
}

// The target's name, cut where the temporary file's name would pass the file system's limit, and
// not inside a UTF-8 character.
QByteArray shortened(int folder, const QByteArray &name) {
    const long longest = ::fpathconf(folder, _PC_NAME_MAX);
    qsizetype keep = (longest > 0 && longest < NAME_MAX ? longest : NAME_MAX) - 8;
    if (name.size() <= keep)
        return name;
    while (keep > 0 && (name[keep] & 0xC0) == 0x80)
        --keep;
    return name.first(std::max<qsizetype>(keep, 0));
}

// The save in progress, as a signal handler must undo it when SIGINT, SIGTERM or SIGHUP ends the
// process: a temporary file to remove, or a file being rewritten in place to put back. Only
// async-signal-safe calls read it from the handler; `stage` is set last and cleared first.
struct SaveInProgress {
    enum Stage : int { None, Temporary, InPlace };
    volatile sig_atomic_t stage = None;
    int folder = -1;
    char name[NAME_MAX + 1] = {};
    int file = -1;
    const char *old = nullptr;
    size_t oldSize = 0;
};
SaveInProgress g_save;

constexpr int kTerminatingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void undoSaveAndDie(int number) {
    if (g_save.stage == SaveInProgress::Temporary) {
        ::unlinkat(g_save.folder, g_save.name, 0);
    } else if (g_save.stage == SaveInProgress::InPlace) {
        size_t done = 0;
        while (done < g_save.oldSize) {
            const ssize_t n =
                ::pwrite(g_save.file, g_save.old + done, g_save.oldSize - done, off_t(done));
            if (n < 0 && errno != EINTR)
                break;
            if (n > 0)
                done += size_t(n);
        }
        if (done == g_save.oldSize)
            ::ftruncate(g_save.file, off_t(g_save.oldSize));
    }
    // Blocked while the handler runs, the signal ends the process as it would have.
    ::signal(number, SIG_DFL);
    ::raise(number);
}

// Holds the terminating signals back in this thread, so that a save's state and its files change
// together.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (const int number : kTerminatingSignals)
            sigaddset(&set, number);
        pthread_sigmask(SIG_BLOCK, &set, &m_saved);
    }
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_saved, nullptr); }

private:
    sigset_t m_saved;
};

void clearSaveInProgress() {
    g_save.stage = SaveInProgress::None;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

void setSaveInProgress(SaveInProgress::Stage stage) {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_save.stage = stage;
}

// A new file beside the target, removed again unless it is renamed over the target.
class TemporaryFile {
public:
    TemporaryFile(int folder, const QByteArray &targetName) : m_folder(folder) {
        static constexpr char kLetters[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        const QByteArray stem = '.' + shortened(folder, targetName) + '.';
        const SignalsHeld held;
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_name = stem;
            for (int i = 0; i < 6; ++i)
                m_name += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters) - 1)];
            m_file = FileHandle(::openat(m_folder, m_name.constData(),
                                         O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600));
            if (m_file.fd() >= 0 || errno != EEXIST)
                break;
        }
        if (m_file.fd() < 0)
            raiseLastOSError();
        clearSaveInProgress();
        g_save.folder = m_folder;
        std::memcpy(g_save.name, m_name.constData(), size_t(m_name.size()) + 1);
        setSaveInProgress(SaveInProgress::Temporary);
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    ~TemporaryFile() {
        const SignalsHeld held;
        if (!m_renamed) {
            ::unlinkat(m_folder, m_name.constData(), 0);
            clearSaveInProgress();
        }
    }

    int fd() const { return m_file.fd(); }
    void close() { m_file.close(); }
    // Returns 0 or the error code.
    int renameOver(const QByteArray &target) {
        const SignalsHeld held;
        if (::renameat(m_folder, m_name.constData(), m_folder, target.constData()) != 0)
            return errno;
        m_renamed = true;
        clearSaveInProgress();
        return 0;
    }

private:
    int m_folder;
    QByteArray m_name;
    FileHandle m_file;
    bool m_renamed = false;
};

bool folderRefuses(int code) {
    return code == EACCES || code == EPERM;
}

// Returns false, with the target untouched, when the target exists and its folder refuses a new
// file or the rename (no write permission; a sticky folder and another user's file).
bool replaceAtomically(const SaveTarget &target, QByteArrayView bytes) {
    const int folder = target.folder.fd();
    mode_t mode = 0666;
    if (target.exists) {
        // The rename needs only the folder's permission; the file's own must still hold.
        if (::faccessat(folder, target.name.constData(), W_OK, 0) != 0)
            raiseLastOSError();
        mode = target.st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    std::optional<TemporaryFile> temp;
    try {
        temp.emplace(folder, target.name);
    } catch (const EOSError &e) {
        if (target.exists && folderRefuses(e.errorCode()))
            return false;
        throw;
    }
    if (::fchmod(temp->fd(), mode) != 0)
        raiseLastOSError();
    writeFully(temp->fd(), bytes);
    if (::fsync(temp->fd()) != 0)
        raiseLastOSError();
    temp->close();
    if (const int code = temp->renameOver(target.name)) {
        if (target.exists && folderRefuses(code))
            return false;
        throw EOSError(code);
    }

    // Make the rename itself durable; a failure here no longer endangers the data.
    FileHandle dir(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd() >= 0)
        ::fsync(dir.fd());
    return true;
}

QString describe(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// The one way left when the folder refuses: the file itself is rewritten. Its old bytes are read
// first and written back if the new ones cannot all be written.
void writeInPlace(const SaveTarget &target, QByteArrayView bytes, const QString &path) {
    const QString shown = QDir::toNativeSeparators(path);
    FileHandle file(::openat(target.folder.fd(), target.name.constData(),
                             O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.fd() < 0) {
        if (errno == EACCES)
            throw EOSError(EACCES, QStringLiteral("%1 was not saved: its folder does not allow a "
                                                  "temporary file, and the file cannot be read to "
                                                  "keep its old contents while it is rewritten.")
                                       .arg(shown));
        raiseLastOSError();
    }
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0)
        raiseLastOSError();
    if (!S_ISREG(st.st_mode))
        throw EOSError(EINVAL, QStringLiteral("%1 is not a regular file.").arg(shown));
    const int flags = ::fcntl(file.fd(), F_GETFL);
    if (flags < 0 || ::fcntl(file.fd(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        raiseLastOSError();
    QByteArray old(st.st_size, Qt::Uninitialized);
    if (readFully(file.fd(), old.data(), old.size()) != old.size())
        throw EOSError(
            EIO, QStringLiteral("%1 ended early: it changed while it was being read.").arg(shown));

    {
        const SignalsHeld held;
        clearSaveInProgress();
        g_save.file = file.fd();
        g_save.old = old.constData();
        g_save.oldSize = size_t(old.size());
        setSaveInProgress(SaveInProgress::InPlace);
    }
    const auto done = qScopeGuard([] {
        const SignalsHeld held;
        clearSaveInProgress();
    });
    const auto put = [&](QByteArrayView contents) {
        if (::lseek(file.fd(), 0, SEEK_SET) != 0)
            raiseLastOSError();
        // In pieces: a signal that ends the process is taken between two of them, not only once a
        // whole large file has been written over.
        constexpr qsizetype kPiece = 1 << 20;
        for (qsizetype at = 0; at < contents.size(); at += kPiece)
            writeFully(file.fd(), contents.sliced(at, std::min(kPiece, contents.size() - at)));
        if (::ftruncate(file.fd(), contents.size()) != 0 || ::fsync(file.fd()) != 0)
            raiseLastOSError();
    };
    try {
        put(bytes);
    } catch (const EOSError &e) {
        try {
            put(old);
        } catch (const EOSError &again) {
            throw EOSError(e.errorCode(),
                           QStringLiteral("%1 is damaged: its folder does not allow a temporary "
                                          "file, writing it in place failed (%2), and so did "
                                          "writing its old contents back (%3).")
                               .arg(shown, describe(e.errorCode()), describe(again.errorCode())));
        }
        throw EOSError(e.errorCode(),
                       QStringLiteral("%1 was not saved: its folder does not allow a temporary "
                                      "file, and writing it in place failed (%2). Its old "
                                      "contents were put back.")
                           .arg(shown, describe(e.errorCode())));
    }
    file.close();
}

} // namespace

void writeFileAtomically(const QString &path, QByteArrayView bytes) {
    const SaveTarget target = resolveSaveTarget(nativePath(path));
    if (target.exists && S_ISDIR(target.st.st_mode))
        throw EOSError(EISDIR);
    if (target.descriptor >= 0 || (target.exists && !S_ISREG(target.st.st_mode)))
        writeThrough(target, bytes);
    else if (!replaceAtomically(target, bytes))
        writeInPlace(target, bytes, path);
}

void adviseHugePages(void *data, qint64 size) {
    constexpr quintptr kHugePage = 2 * 1024 * 1024;
    if (size < qint64(kHugePage))
        return;
    const auto begin = (reinterpret_cast<quintptr>(data) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<quintptr>(data) + quintptr(size)) & ~(kHugePage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

void ignoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

void protectSavesFromSignals() {
    for (const int number : kTerminatingSignals) {
        struct sigaction action {};
        // A signal the caller chose to ignore (nohup, a background job) stays ignored.
        if (::sigaction(number, nullptr, &action) != 0 || action.sa_handler == SIG_IGN)
            continue;
        action = {};
        action.sa_handler = undoSaveAndDie;
        sigemptyset(&action.sa_mask);
        for (const int other : kTerminatingSignals)
            sigaddset(&action.sa_mask, other);
        ::sigaction(number, &action, nullptr);
    }
}

} // namespace qle
