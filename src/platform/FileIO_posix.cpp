#include "FileIO.h"

#include "Paths.h"
#include "SaveSystem.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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
        throw EOSError(EINVAL, save::notRegularFileMessage(path));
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

// The attributes that describe the file rather than where it lies: the user's own (tags, origin,
// checksums) and the POSIX access lists. A rename replaces the file and with it these, so the
// temporary file gets copies first. Security labels and trusted.* need privileges a user lacks
// and are left to the system. Each is copied where the file systems allow; one that cannot be read
// or set is left out rather than stop the save.
void copyExtendedAttributes(int folder, const QByteArray &name, int to) {
    const QByteArray from = "/proc/self/fd/" + QByteArray::number(folder) + '/' + name;
    const ssize_t listSize = ::llistxattr(from.constData(), nullptr, 0);
    if (listSize <= 0)
        return;
    QByteArray names(listSize, '\0');
    const ssize_t got = ::llistxattr(from.constData(), names.data(), size_t(names.size()));
    if (got <= 0)
        return;
    names.truncate(got);
    for (const QByteArray &attribute : names.split('\0')) {
        if (!attribute.startsWith("user.") && !attribute.startsWith("system.posix_acl_"))
            continue;
        const ssize_t size = ::lgetxattr(from.constData(), attribute.constData(), nullptr, 0);
        if (size < 0)
            continue;
        QByteArray value(size, '\0');
        const ssize_t read =
            ::lgetxattr(from.constData(), attribute.constData(), value.data(), size_t(size));
        if (read >= 0)
            ::fsetxattr(to, attribute.constData(), value.constData(), size_t(read), 0);
    }
}

} // namespace

namespace save {

struct Target::System {
    SaveTarget target;
};

Target::Target(const QString &path)
    : m_path(path), m_system(new System{resolveSaveTarget(nativePath(path))}) {
    const SaveTarget &target = m_system->target;
    if (target.exists && S_ISDIR(target.st.st_mode))
        throw EOSError(EISDIR);
    // The rename needs only the folder's permission; the file's own must still hold.
    if (kind() == Kind::File && ::faccessat(target.folder.fd(), target.name.constData(), W_OK, 0))
        raiseLastOSError();
}

Target::~Target() = default;

Target::Kind Target::kind() const {
    const SaveTarget &target = m_system->target;
    if (target.descriptor >= 0 || (target.exists && !S_ISREG(target.st.st_mode)))
        return Kind::Stream;
    return target.exists ? Kind::File : Kind::New;
}

// Pipes, terminals, devices and the shell's own descriptors take the bytes as they come: renaming
// a file over them would replace them, and a temporary file could not be made beside them.
void Target::writeThrough(QByteArrayView bytes) {
    const SaveTarget &target = m_system->target;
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

struct TemporaryFile::System {
    const SaveTarget &target;
    QByteArray name;
    FileHandle file;
    bool renamed = false;

    ~System() {
        const SignalsHeld held;
        if (!renamed && !name.isEmpty()) {
            ::unlinkat(target.folder.fd(), name.constData(), 0);
            clearSaveInProgress();
        }
    }
};

TemporaryFile::TemporaryFile(const Target &target)
    : m_system(new System{target.system().target, {}, {}}) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const int folder = m_system->target.folder.fd();
    const QByteArray stem = '.' + shortened(folder, m_system->target.name) + '.';
    const SignalsHeld held;
    QByteArray name;
    FileHandle file;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem;
        for (int i = 0; i < 6; ++i)
            name += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters) - 1)];
        file = FileHandle(::openat(folder, name.constData(),
                                   O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600));
        if (file.fd() >= 0 || errno != EEXIST)
            break;
    }
    if (file.fd() < 0)
        raiseLastOSError();
    m_system->name = name;
    m_system->file = std::move(file);
    clearSaveInProgress();
    g_save.folder = folder;
    std::memcpy(g_save.name, name.constData(), size_t(name.size()) + 1);
    setSaveInProgress(SaveInProgress::Temporary);
}

TemporaryFile::~TemporaryFile() = default;

// The replaced file's permission bits, or for a new file those the umask leaves, and its extended
// attributes.
void TemporaryFile::keepWhatTheTargetHas() {
    const SaveTarget &target = m_system->target;
    mode_t mode = 0666;
    if (target.exists) {
        mode = target.st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(m_system->file.fd(), mode) != 0)
        raiseLastOSError();
    if (target.exists)
        copyExtendedAttributes(target.folder.fd(), target.name, m_system->file.fd());
}

void TemporaryFile::write(QByteArrayView bytes) {
    writeFully(m_system->file.fd(), bytes);
}

void TemporaryFile::syncAndClose() {
    if (::fsync(m_system->file.fd()) != 0)
        raiseLastOSError();
    m_system->file.close();
}

int TemporaryFile::replaceTarget() {
    const int folder = m_system->target.folder.fd();
    {
        const SignalsHeld held;
        if (::renameat(folder, m_system->name.constData(), folder,
                       m_system->target.name.constData()) != 0)
            return errno;
        m_system->renamed = true;
        clearSaveInProgress();
    }
    // Make the rename itself durable; a failure here no longer endangers the data.
    FileHandle dir(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd() >= 0)
        ::fsync(dir.fd());
    return 0;
}

struct FileInPlace::System {
    FileHandle file;
    qint64 size = 0;
    bool guarded = false;

    void unguard() {
        if (!guarded)
            return;
        const SignalsHeld held;
        clearSaveInProgress();
        guarded = false;
    }
    ~System() { unguard(); }
};

FileInPlace::FileInPlace(const Target &target) : m_system(new System) {
    const SaveTarget &where = target.system().target;
    m_system->file = FileHandle(::openat(where.folder.fd(), where.name.constData(),
                                         O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    const int fd = m_system->file.fd();
    if (fd < 0)
        raiseLastOSError();
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        raiseLastOSError();
    if (!S_ISREG(st.st_mode))
        throw EOSError(EINVAL, notRegularFileMessage(target.path()));
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        raiseLastOSError();
    m_system->size = st.st_size;
}

FileInPlace::~FileInPlace() = default;

qint64 FileInPlace::size() const {
    return m_system->size;
}

qint64 FileInPlace::read(char *buffer, qint64 count) {
    return readFully(m_system->file.fd(), buffer, count);
}

void FileInPlace::guard(QByteArrayView old) {
    const SignalsHeld held;
    clearSaveInProgress();
    g_save.file = m_system->file.fd();
    g_save.old = old.data();
    g_save.oldSize = size_t(old.size());
    setSaveInProgress(SaveInProgress::InPlace);
    m_system->guarded = true;
}

void FileInPlace::overwrite(QByteArrayView contents) {
    const int fd = m_system->file.fd();
    if (::lseek(fd, 0, SEEK_SET) != 0)
        raiseLastOSError();
    constexpr qsizetype kPiece = 1 << 20;
    for (qsizetype at = 0; at < contents.size(); at += kPiece)
        writeFully(fd, contents.sliced(at, std::min(kPiece, contents.size() - at)));
    if (::ftruncate(fd, contents.size()) != 0 || ::fsync(fd) != 0)
        raiseLastOSError();
}

void FileInPlace::close() {
    m_system->unguard();
    m_system->file.close();
}

bool refusesNewFile(int code) {
    return code == EACCES || code == EPERM;
}

bool refusesRename(int code) {
    return refusesNewFile(code);
}

bool isAccessDenied(int code) {
    return code == EACCES;
}

const int kEndedEarly = EIO;

QString describeError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace save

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
