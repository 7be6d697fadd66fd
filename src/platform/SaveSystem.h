#pragma once

// The system calls a save is made of. SavePolicy.cpp decides which of them a save uses and in
// what order; FileIO_posix.cpp and FileIO_windows.cpp carry them out.
//
// QSaveFile does the common case, but not this whole job on Qt 6.4: it reports a failure as a
// QFileDevice::FileError and a translated text, not the system's error code that the "System
// Error.  Code: %d." message needs; its temporary file has a name it keeps to itself, so a signal
// handler cannot remove it; where the folder refuses a new file it can only write straight over
// the target, losing the old bytes when that fails; and on Windows it renames rather than calls
// ReplaceFileW, which drops the replaced file's attributes and security.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace qle::save {

// Where a save of a path really goes, symbolic links followed as the system follows them. Found
// once, so that every later step works on the same file. A folder, and an existing file this
// process may not write, are refused here: throws EOSError.
class Target {
public:
    enum class Kind {
        New,    // nothing there yet
        File,   // a file on disk
        Stream, // a pipe, a device, a console, one of the process's own descriptors
    };

    explicit Target(const QString &path);
    Target(const Target &) = delete;
    Target &operator=(const Target &) = delete;
    ~Target();

    Kind kind() const;
    // The path as given, for messages.
    const QString &path() const { return m_path; }
    // Writes to a Kind::Stream as it comes: there is nothing to replace there.
    void writeThrough(QByteArrayView bytes);

    struct System;
    System &system() const { return *m_system; }

private:
    QString m_path;
    std::unique_ptr<System> m_system;
};

// A new file beside the target, removed again unless it replaced the target; also when a signal
// or the console's closing ends the process while it exists.
class TemporaryFile {
public:
    // Throws EOSError with the system's code; see refusesNewFile.
    explicit TemporaryFile(const Target &target);
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    ~TemporaryFile();

    // Gives the file what the replaced file had besides its bytes, where the replacement itself
    // would not carry it over. Throws EOSError.
    void keepWhatTheTargetHas();
    void write(QByteArrayView bytes);
    // Throws EOSError; the bytes are on the disk when it returns.
    void syncAndClose();
    // Puts the file in the target's place. Returns 0, or the system's error code with the target
    // as it was.
    int replaceTarget();

    struct System;

private:
    std::unique_ptr<System> m_system;
};

// The target itself, opened to be rewritten, with nobody else let in meanwhile where the system
// allows. Throws EOSError.
class FileInPlace {
public:
    explicit FileInPlace(const Target &target);
    FileInPlace(const FileInPlace &) = delete;
    FileInPlace &operator=(const FileInPlace &) = delete;
    ~FileInPlace();

    qint64 size() const;
    // Reads from the start until `count` bytes arrived or the file ended; returns how many came.
    qint64 read(char *buffer, qint64 count);
    // Until close(), a process ended by a signal or by its console's closing first writes `old`
    // back. `old` must stay until then.
    void guard(QByteArrayView old);
    // Writes `contents` over the whole file from its start, cuts the file there and syncs it. In
    // pieces: a signal that ends the process is taken between two of them, not only once a whole
    // large file has been written over.
    void overwrite(QByteArrayView contents);
    void close();

    struct System;

private:
    std::unique_ptr<System> m_system;
};

// What the system's error codes mean to the policy.
// Making the temporary file failed only because the folder refuses new files.
bool refusesNewFile(int code);
// Putting the temporary file over the target failed only because the folder refuses the rename.
bool refusesRename(int code);
// Opening the target to rewrite it in place was denied.
bool isAccessDenied(int code);
// A file that ended before its size while it was read.
extern const int kEndedEarly;
// The system's own short words for an error, to go inside a sentence.
QString describeError(int code);

// Texts that both systems' file code gives.
QString notRegularFileMessage(const QString &path);
QString endedEarlyMessage(const QString &path);

} // namespace qle::save
