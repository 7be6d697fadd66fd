#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <utility>

namespace qle {

// An open file descriptor, closed when the handle goes.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : m_fd(fd) {}
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    FileHandle(FileHandle &&other) noexcept : m_fd(other.release()) {}
    // The old descriptor goes with `other`'s, closed by the destructor of the system in use.
    FileHandle &operator=(FileHandle &&other) noexcept {
        FileHandle old(std::move(other));
        std::swap(m_fd, old.m_fd);
        return *this;
    }
    ~FileHandle();

    int fd() const noexcept { return m_fd; }
    // Closes now and reports a failed close, which can be the first sign of a lost write.
    void close();

private:
    int release() noexcept { return std::exchange(m_fd, -1); }
    int m_fd = -1;
};

// Opens a regular file for reading. Devices, FIFOs and folders are refused (a read of /dev/zero
// would never end), and so is a file larger than maxSize. Throws EOSError.
FileHandle openRegularFileForReading(const QString &path, qint64 maxSize, qint64 *size);

// Opens a file, a FIFO or a device for reading, waiting for a FIFO's writer as a shell's process
// substitution needs. A folder is refused. Throws EOSError.
FileHandle openForReading(const QString &path);

// Reads until `count` bytes arrived or the file ended; returns how many arrived. A failed read
// throws EOSError: a short result means only end of file.
qint64 readFully(int fd, char *buffer, qint64 count);

// Writes all of `bytes`, going on after a short write. Throws EOSError.
void writeFully(int fd, QByteArrayView bytes);

// Replaces `path` with `bytes` so that the file holds either its old or its new contents, never a
// mix: the bytes go to a temporary file in the same folder, which is synced and then renamed over
// the target. A symbolic link is followed and its target replaced; the replaced file keeps its
// permission bits; an existing file the user may not write is refused. Anything but a regular
// file (a pipe, a device, a link to one of the process's own descriptors such as /dev/stdout) is
// written as it is, with no temporary file. An existing file whose folder refuses the temporary
// file or the rename is rewritten in place, its old bytes kept to write back if that fails.
// Throws EOSError; on any failure the target is as it was and the temporary file is gone.
void writeFileAtomically(const QString &path, QByteArrayView bytes);

// A write past RLIMIT_FSIZE must fail with EFBIG rather than kill the process.
void ignoreFileSizeSignal();

// When SIGINT, SIGTERM or SIGHUP ends the process during a save, the save's temporary file is
// removed (a file being rewritten in place gets its old bytes back) before the signal takes its
// usual course. Signals the process was started ignoring stay ignored.
void protectSavesFromSignals();

} // namespace qle
