#include "FileIO.h"

#include "SysUtils.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qle {

namespace {

QByteArray nativePath(const QString &path) {
    return QFile::encodeName(path);
}

// The file that a save of `path` really replaces: the end of a chain of symbolic links, which
// may not exist yet.
QString resolveLinks(const QString &path) {
    QString current = path;
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        const QString target = info.symLinkTarget();
        if (target.isEmpty())
            return current;
        current = target;
    }
    throw EOSError(ELOOP);
}

} // namespace

FileHandle &FileHandle::operator=(FileHandle &&other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.release();
    }
    return *this;
}

FileHandle::~FileHandle() {
    if (m_fd >= 0)
        ::close(m_fd);
}

int FileHandle::release() noexcept {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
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
                                  .arg(QDir::toNativeSeparators(path))
                                  .arg(st.st_size)
                                  .arg(maxSize));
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

void writeFileAtomically(const QString &path, QByteArrayView bytes) {
    const QString target = resolveLinks(path);
    const QByteArray nativeTarget = nativePath(target);

    mode_t mode = 0666;
    bool keepMode = false;
    struct stat st {};
    if (::stat(nativeTarget.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            throw EOSError(EISDIR);
        // Only plain files are replaced: renaming over a device or FIFO would swap it for a file.
        if (!S_ISREG(st.st_mode))
            throw EOSError(
                EINVAL,
                QStringLiteral("%1 is not a regular file.").arg(QDir::toNativeSeparators(target)));
        // The rename needs only the folder's permission; the file's own must still hold.
        if (::access(nativeTarget.constData(), W_OK) != 0)
            raiseLastOSError();
        mode = st.st_mode & 07777;
        keepMode = true;
    } else if (errno != ENOENT) {
        raiseLastOSError();
    }

    const QFileInfo targetInfo(target);
    QByteArray tempName = nativePath(
        targetInfo.dir().filePath(QStringLiteral(".%1.XXXXXX").arg(targetInfo.fileName())));
    FileHandle temp(::mkostemp(tempName.data(), O_CLOEXEC));
    if (temp.fd() < 0)
        raiseLastOSError();

    auto fail = [&](int code) {
        temp = FileHandle();
        ::unlink(tempName.constData());
        throw EOSError(code);
    };

    if (!keepMode) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(temp.fd(), mode) != 0)
        fail(errno);

    try {
        writeFully(temp.fd(), bytes);
    } catch (const EOSError &e) {
        fail(e.errorCode());
    }
    if (::fsync(temp.fd()) != 0)
        fail(errno);
    try {
        temp.close();
    } catch (const EOSError &e) {
        fail(e.errorCode());
    }
    if (::rename(tempName.constData(), nativeTarget.constData()) != 0)
        fail(errno);

    // Make the rename itself durable; a failure here no longer endangers the data.
    FileHandle dir(::open(nativePath(targetInfo.absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd() >= 0)
        ::fsync(dir.fd());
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

} // namespace qle
