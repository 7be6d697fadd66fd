#include "FileIO.h"

#include "SysUtils.h"

#include <QDir>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <string>
#include <utility>

namespace qle {

namespace {

// Paths travel as \\?\ paths: no MAX_PATH limit, and a name is taken as it stands (no trailing
// dots or spaces trimmed twice). A device such as \\.\NUL stays as the system names it.
std::wstring extendedPath(const QString &path) {
    const std::wstring given = QDir::toNativeSeparators(path).toStdWString();
    if (given.starts_with(LR"(\\?\)"))
        return given;
    DWORD size = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        raiseLastOSError();
    std::wstring full(size, L'\0');
    size = GetFullPathNameW(given.c_str(), size, full.data(), nullptr);
    if (size == 0)
        raiseLastOSError();
    full.resize(size);
    if (full.starts_with(LR"(\\.\)"))
        return full;
    if (full.starts_with(LR"(\\)"))
        return LR"(\\?\UNC\)" + full.substr(2);
    return LR"(\\?\)" + full;
}

QString shownPath(const QString &path) {
    return QDir::toNativeSeparators(path);
}

HANDLE osHandle(int fd) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE)
        throw EOSError(ERROR_INVALID_HANDLE);
    return handle;
}

FileHandle adopt(HANDLE handle) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        throw EOSError(ERROR_TOO_MANY_OPEN_FILES);
    }
    return FileHandle(fd);
}

// Closes the handle when it goes; the atomic save needs to close early and see the result.
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle) : m_handle(handle) {}
    OwnedHandle(const OwnedHandle &) = delete;
    OwnedHandle &operator=(const OwnedHandle &) = delete;
    ~OwnedHandle() { close(); }
    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE release() { return std::exchange(m_handle, INVALID_HANDLE_VALUE); }
    void reset(HANDLE handle) {
        close();
        m_handle = handle;
    }
    bool close() {
        const HANDLE handle = std::exchange(m_handle, INVALID_HANDLE_VALUE);
        return handle == INVALID_HANDLE_VALUE || CloseHandle(handle);
    }

private:
    HANDLE m_handle;
};

[[noreturn]] void refuseFolder(const QString &path) {
    throw EOSError(ERROR_ACCESS_DENIED, QStringLiteral("%1 is a folder.").arg(shownPath(path)));
}

[[noreturn]] void refuseNotRegular(const QString &path) {
    throw EOSError(ERROR_INVALID_PARAMETER,
                   QStringLiteral("%1 is not a regular file.").arg(shownPath(path)));
}

// Opens for reading anything but a folder. Backup semantics let a folder open, so that it is
// named as one rather than reported as "access denied".
HANDLE openNotFolder(const QString &path, DWORD share, DWORD flags) {
    OwnedHandle file(CreateFileW(extendedPath(path).c_str(), GENERIC_READ, share, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
    if (!file.valid())
        raiseLastOSError();
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file.get()) == FILE_TYPE_DISK) {
        if (!GetFileInformationByHandle(file.get(), &info))
            raiseLastOSError();
        if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            refuseFolder(path);
    }
    return file.release();
}

void writeHandle(HANDLE handle, QByteArrayView bytes) {
    const char *data = bytes.data();
    qint64 left = bytes.size();
    while (left > 0) {
        const auto want = static_cast<DWORD>(std::min<qint64>(left, 1 << 30));
        DWORD written = 0;
        if (!WriteFile(handle, data, want, &written, nullptr))
            raiseLastOSError();
        data += written;
        left -= written;
    }
}

// The file a save replaces: the target of a symbolic link or junction rather than the link.
std::wstring resolveLinks(const std::wstring &path) {
    OwnedHandle file(CreateFileW(path.c_str(), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid())
        raiseLastOSError();
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size =
            GetFinalPathNameByHandleW(file.get(), final.data(), static_cast<DWORD>(final.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (size == 0)
            raiseLastOSError();
        if (size < final.size()) {
            final.resize(size);
            return final;
        }
        final.resize(size);
    }
}

// The save in progress, for a console control handler (Ctrl+C, Ctrl+Break, the console window
// closed) to undo before the process ends. The handler runs on a thread of its own: the lock
// keeps it from undoing half a step, and it keeps the lock, so the save goes no further.
struct SaveInProgress {
    enum Stage { None, Temporary, InPlace };
    SRWLOCK lock = SRWLOCK_INIT;
    Stage stage = None;
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    QByteArrayView old;
};

SaveInProgress g_save;

class SaveLocked {
public:
    SaveLocked() { AcquireSRWLockExclusive(&g_save.lock); }
    SaveLocked(const SaveLocked &) = delete;
    SaveLocked &operator=(const SaveLocked &) = delete;
    ~SaveLocked() { ReleaseSRWLockExclusive(&g_save.lock); }
};

bool putBack(HANDLE file, QByteArrayView contents);

BOOL WINAPI undoSaveBeforeExit(DWORD) {
    AcquireSRWLockExclusive(&g_save.lock);
    if (g_save.stage == SaveInProgress::Temporary)
        DeleteFileW(g_save.temporary.c_str());
    else if (g_save.stage == SaveInProgress::InPlace)
        putBack(g_save.file, g_save.old);
    g_save.stage = SaveInProgress::None;
    // The default handler ends the process as it would have.
    return FALSE;
}

// Writes `contents` over the whole file from its start and cuts it there.
void overwrite(HANDLE file, QByteArrayView contents) {
    if (!SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN))
        raiseLastOSError();
    // In pieces, each under the lock: Ctrl+C is taken between two of them.
    constexpr qsizetype kPiece = 1 << 20;
    for (qsizetype at = 0; at < contents.size(); at += kPiece) {
        const SaveLocked locked;
        writeHandle(file, contents.sliced(at, std::min(kPiece, contents.size() - at)));
    }
    if (!SetEndOfFile(file) || !FlushFileBuffers(file))
        raiseLastOSError();
}

bool putBack(HANDLE file, QByteArrayView contents) {
    try {
        LARGE_INTEGER start{};
        if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
            return false;
        writeHandle(file, contents);
        return SetEndOfFile(file) && FlushFileBuffers(file);
    } catch (const EOSError &) {
        return false;
    }
}

// Anything but a file on disk (NUL, a console, a pipe) is written as it is: there is nothing to
// replace, and no folder to hold a temporary file.
bool writeThroughDevice(const std::wstring &target, QByteArrayView bytes) {
    OwnedHandle device(CreateFileW(target.c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                   nullptr));
    if (!device.valid() || GetFileType(device.get()) == FILE_TYPE_DISK)
        return false;
    writeHandle(device.get(), bytes);
    if (!device.close())
        raiseLastOSError();
    return true;
}

// The one way left when the folder refuses a temporary file: the file itself is rewritten, with
// nobody else let in meanwhile. Its old bytes are read first and written back if the new ones
// cannot all be written.
void writeInPlace(const std::wstring &target, QByteArrayView bytes, const QString &path) {
    const QString shown = shownPath(path);
    OwnedHandle file(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED)
            throw EOSError(static_cast<int>(error),
                           QStringLiteral("%1 was not saved: its folder does not allow a "
                                          "temporary file, and the file cannot be read to keep "
                                          "its old contents while it is rewritten.")
                               .arg(shown));
        throw EOSError(static_cast<int>(error));
    }
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(file.get(), &length))
        raiseLastOSError();
    QByteArray old(length.QuadPart, Qt::Uninitialized);
    for (qsizetype done = 0; done < old.size();) {
        DWORD got = 0;
        const auto want = static_cast<DWORD>(std::min<qsizetype>(old.size() - done, 1 << 30));
        if (!ReadFile(file.get(), old.data() + done, want, &got, nullptr))
            raiseLastOSError();
        if (got == 0)
            throw EOSError(
                ERROR_HANDLE_EOF,
                QStringLiteral("%1 ended early: it changed while it was being read.").arg(shown));
        done += got;
    }

    {
        const SaveLocked locked;
        g_save.file = file.get();
        g_save.old = old;
        g_save.stage = SaveInProgress::InPlace;
    }
    const auto done = qScopeGuard([] {
        const SaveLocked locked;
        g_save.stage = SaveInProgress::None;
    });
    try {
        overwrite(file.get(), bytes);
        const SaveLocked locked;
        g_save.stage = SaveInProgress::None;
    } catch (const EOSError &e) {
        const SaveLocked locked;
        const QString reason = osErrorMessage(e.errorCode()).trimmed();
        if (!putBack(file.get(), old))
            throw EOSError(e.errorCode(),
                           QStringLiteral("%1 is damaged: its folder does not allow a temporary "
                                          "file, writing it in place failed (%2), and so did "
                                          "writing its old contents back.")
                               .arg(shown, reason));
        throw EOSError(e.errorCode(),
                       QStringLiteral("%1 was not saved: its folder does not allow a temporary "
                                      "file, and writing it in place failed (%2). Its old "
                                      "contents were put back.")
                           .arg(shown, reason));
    }
    if (!file.close())
        raiseLastOSError();
}

} // namespace

FileHandle::~FileHandle() {
    if (m_fd >= 0)
        _close(m_fd);
}

void FileHandle::close() {
    const int fd = release();
    if (fd >= 0 && _close(fd) != 0)
        throw EOSError(ERROR_INVALID_HANDLE);
}

FileHandle openRegularFileForReading(const QString &path, qint64 maxSize, qint64 *size) {
    // Others may read the file meanwhile, but nobody may change it under the reader.
    FileHandle file = adopt(openNotFolder(path, FILE_SHARE_READ, FILE_FLAG_SEQUENTIAL_SCAN));
    const HANDLE handle = osHandle(file.fd());
    if (GetFileType(handle) != FILE_TYPE_DISK)
        refuseNotRegular(path);
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(handle, &length))
        raiseLastOSError();
    if (length.QuadPart > maxSize)
        throw EOSError(
            ERROR_FILE_TOO_LARGE,
            QStringLiteral("%1 is %2 bytes long; files of at most %3 bytes are read.")
                .arg(shownPath(path), QString::number(length.QuadPart), QString::number(maxSize)));
    *size = length.QuadPart;
    return file;
}

FileHandle openForReading(const QString &path) {
    return adopt(openNotFolder(path, FILE_SHARE_READ | FILE_SHARE_WRITE, 0));
}

QByteArray readStream(int fd, qint64 maxSize) {
    const HANDLE handle = osHandle(fd);
    LARGE_INTEGER length{};
    const qint64 known = GetFileType(handle) == FILE_TYPE_DISK && GetFileSizeEx(handle, &length)
                             ? length.QuadPart
                             : 0;
    // One read of a file's whole size; streams grow by a megabyte at a time.
    const qint64 step = std::max<qint64>(1 << 20, std::min(known, maxSize) + 1);
    QByteArray bytes;
    qint64 got = step;
    while (got == step) {
        const qsizetype used = bytes.size();
        bytes.resize(used + step);
        got = readFully(fd, bytes.data() + used, step);
        bytes.resize(used + got);
        if (bytes.size() > maxSize)
            throw EOSError(ERROR_FILE_TOO_LARGE,
                           QStringLiteral("the input is over %1 bytes long").arg(maxSize));
    }
    return bytes;
}

qint64 readFully(int fd, char *buffer, qint64 count) {
    const HANDLE handle = osHandle(fd);
    qint64 done = 0;
    while (done < count) {
        const auto want = static_cast<DWORD>(std::min<qint64>(count - done, 1 << 30));
        DWORD got = 0;
        if (!ReadFile(handle, buffer + done, want, &got, nullptr)) {
            const DWORD error = GetLastError();
            // A pipe whose writer has gone has ended, as a file does.
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
                break;
            throw EOSError(static_cast<int>(error));
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

void writeFully(int fd, QByteArrayView bytes) {
    const HANDLE handle = osHandle(fd);
    // The program's text is UTF-8; a console shows it in its own code page unless given UTF-16.
    // Pipes and files get the bytes as they are.
    DWORD mode = 0;
    if (!GetConsoleMode(handle, &mode)) {
        writeHandle(handle, bytes);
        return;
    }
    const QString text = QString::fromUtf8(bytes);
    const auto *data = reinterpret_cast<const wchar_t *>(text.utf16());
    qsizetype left = text.size();
    while (left > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(handle, data, static_cast<DWORD>(std::min<qsizetype>(left, 1 << 14)),
                           &written, nullptr))
            raiseLastOSError();
        data += written;
        left -= written;
    }
}

void writeFileAtomically(const QString &path, QByteArrayView bytes) {
    std::wstring target = extendedPath(path);
    if (target.starts_with(LR"(\\.\)") && writeThroughDevice(target, bytes))
        return;
    WIN32_FILE_ATTRIBUTE_DATA info{};
    const bool exists = GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &info);
    if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND)
        raiseLastOSError();
    DWORD keptAttributes = 0;
    if (exists) {
        if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            target = resolveLinks(target);
            if (!GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &info))
                raiseLastOSError();
        }
        if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            refuseFolder(path);
        // The replacement needs only the folder's permission; the file's own must still hold.
        if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
            throw EOSError(ERROR_ACCESS_DENIED);
        // Asking now for the access a replacement needs refuses a file that another program
        // holds open without sharing, or that we may not write, before anything is written.
        OwnedHandle probe(CreateFileW(target.c_str(), GENERIC_WRITE | DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
        if (!probe.valid())
            raiseLastOSError();
        if (GetFileType(probe.get()) != FILE_TYPE_DISK) {
            probe.close();
            if (!writeThroughDevice(target, bytes))
                refuseNotRegular(path);
            return;
        }
        keptAttributes =
            info.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    }

    // A short name of fixed length, so that a target name near the length limit still has room.
    const std::wstring folder = target.substr(0, target.find_last_of(L'\\') + 1);
    std::wstring tempPath;
    OwnedHandle temp(INVALID_HANDLE_VALUE);
    for (int attempt = 0; !temp.valid(); ++attempt) {
        tempPath = folder + L"~qle" +
                   QString::number(QRandomGenerator::global()->generate(), 16).toStdWString() +
                   L".tmp";
        DWORD error = ERROR_SUCCESS;
        {
            const SaveLocked locked;
            temp.reset(CreateFileW(tempPath.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                   keptAttributes ? keptAttributes : FILE_ATTRIBUTE_NORMAL,
                                   nullptr));
            if (temp.valid()) {
                g_save.temporary = tempPath;
                g_save.stage = SaveInProgress::Temporary;
                break;
            }
            error = GetLastError();
        }
        if (error == ERROR_ACCESS_DENIED && exists) {
            // The file may be written (checked above); only its folder refuses.
            writeInPlace(target, bytes, path);
            return;
        }
        if (error != ERROR_FILE_EXISTS || attempt == 100)
            throw EOSError(static_cast<int>(error));
    }
    const auto done = qScopeGuard([] {
        const SaveLocked locked;
        g_save.stage = SaveInProgress::None;
    });

    auto fail = [&](DWORD code) {
        temp.close();
        DeleteFileW(tempPath.c_str());
        throw EOSError(static_cast<int>(code));
    };
    try {
        writeHandle(temp.get(), bytes);
    } catch (const EOSError &e) {
        fail(static_cast<DWORD>(e.errorCode()));
    }
    if (!FlushFileBuffers(temp.get()) || !temp.close())
        fail(GetLastError());

    // ReplaceFileW keeps the replaced file's attributes, security and creation time. File
    // systems that cannot replace (some network shares) get a plain rename over the file.
    const DWORD moveFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    const SaveLocked locked;
    if (exists && !ReplaceFileW(target.c_str(), tempPath.c_str(), nullptr,
                                REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
            error == ERROR_LOCK_VIOLATION || error == ERROR_UNABLE_TO_REMOVE_REPLACED ||
            !MoveFileExW(tempPath.c_str(), target.c_str(), moveFlags))
            fail(error);
    } else if (!exists && !MoveFileExW(tempPath.c_str(), target.c_str(), moveFlags)) {
        fail(GetLastError());
    }
}

void adviseHugePages(void *, qint64) {
    // Large pages on Windows need a privilege that ordinary users lack.
}

void ignoreFileSizeSignal() {
    // Windows has no signal for a file size limit.
}

void protectSavesFromSignals() {
    SetConsoleCtrlHandler(undoSaveBeforeExit, TRUE);
}

} // namespace qle
