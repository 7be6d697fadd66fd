#include "FileIO.h"

#include "SaveSystem.h"
#include "SysUtils.h"

#include <QDir>
#include <QRandomGenerator>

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
    throw EOSError(ERROR_INVALID_PARAMETER, save::notRegularFileMessage(path));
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

// Opens anything but a file on disk (NUL, a console, a pipe) to be written as it is: there is
// nothing to replace, and no folder to hold a temporary file. Returns false for a file on disk or
// what cannot be opened so.
bool openDevice(const std::wstring &target, OwnedHandle &device) {
    device.reset(CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr));
    if (device.valid() && GetFileType(device.get()) != FILE_TYPE_DISK)
        return true;
    device.close();
    return false;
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

namespace save {

struct Target::System {
    std::wstring target;
    bool exists = false;
    DWORD keptAttributes = 0;
    OwnedHandle device{INVALID_HANDLE_VALUE};
};

Target::Target(const QString &path) : m_path(path), m_system(new System) {
    System &s = *m_system;
    s.target = extendedPath(path);
    if (s.target.starts_with(LR"(\\.\)") && openDevice(s.target, s.device))
        return;
    WIN32_FILE_ATTRIBUTE_DATA info{};
    s.exists = GetFileAttributesExW(s.target.c_str(), GetFileExInfoStandard, &info);
    if (!s.exists && GetLastError() != ERROR_FILE_NOT_FOUND)
        raiseLastOSError();
    if (!s.exists)
        return;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        s.target = resolveLinks(s.target);
        if (!GetFileAttributesExW(s.target.c_str(), GetFileExInfoStandard, &info))
            raiseLastOSError();
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        refuseFolder(path);
    // The replacement needs only the folder's permission; the file's own must still hold.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        throw EOSError(ERROR_ACCESS_DENIED);
    // Asking now for the access a replacement needs refuses a file that another program holds
    // open without sharing, or that we may not write, before anything is written.
    OwnedHandle probe(CreateFileW(s.target.c_str(), GENERIC_WRITE | DELETE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    if (!probe.valid())
        raiseLastOSError();
    if (GetFileType(probe.get()) != FILE_TYPE_DISK) {
        probe.close();
        if (!openDevice(s.target, s.device))
            refuseNotRegular(path);
        return;
    }
    s.keptAttributes =
        info.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                 FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
}

Target::~Target() = default;

Target::Kind Target::kind() const {
    if (m_system->device.valid())
        return Kind::Stream;
    return m_system->exists ? Kind::File : Kind::New;
}

void Target::writeThrough(QByteArrayView bytes) {
    writeHandle(m_system->device.get(), bytes);
    if (!m_system->device.close())
        raiseLastOSError();
}

struct TemporaryFile::System {
    const Target::System &target;
    std::wstring path;
    OwnedHandle file{INVALID_HANDLE_VALUE};
    bool renamed = false;

    ~System() {
        file.close();
        if (path.empty())
            return;
        if (!renamed)
            DeleteFileW(path.c_str());
        const SaveLocked locked;
        g_save.stage = SaveInProgress::None;
    }
};

TemporaryFile::TemporaryFile(const Target &target) : m_system(new System{target.system(), {}}) {
    System &s = *m_system;
    // A short name of fixed length, so that a target name near the length limit still has room.
    const std::wstring folder = s.target.target.substr(0, s.target.target.find_last_of(L'\\') + 1);
    for (int attempt = 0;; ++attempt) {
        const std::wstring path =
            folder + L"~qle" +
            QString::number(QRandomGenerator::global()->generate(), 16).toStdWString() + L".tmp";
        DWORD error = ERROR_SUCCESS;
        {
            const SaveLocked locked;
            // The attributes Explorer shows go on at creation; ReplaceFileW keeps the rest.
            s.file.reset(CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                     s.target.keptAttributes ? s.target.keptAttributes
                                                             : FILE_ATTRIBUTE_NORMAL,
                                     nullptr));
            if (s.file.valid()) {
                s.path = path;
                g_save.temporary = path;
                g_save.stage = SaveInProgress::Temporary;
                return;
            }
            error = GetLastError();
        }
        if (error != ERROR_FILE_EXISTS || attempt == 100)
            throw EOSError(static_cast<int>(error));
    }
}

TemporaryFile::~TemporaryFile() = default;

// ReplaceFileW keeps the replaced file's security, creation time and named streams, and the
// attributes were given at creation: nothing is left to copy.
void TemporaryFile::keepWhatTheTargetHas() {}

void TemporaryFile::write(QByteArrayView bytes) {
    writeHandle(m_system->file.get(), bytes);
}

void TemporaryFile::syncAndClose() {
    if (!FlushFileBuffers(m_system->file.get()) || !m_system->file.close())
        raiseLastOSError();
}

int TemporaryFile::replaceTarget() {
    System &s = *m_system;
    const wchar_t *target = s.target.target.c_str();
    // File systems that cannot replace (some network shares) get a plain rename over the file.
    const DWORD moveFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    const SaveLocked locked;
    if (s.target.exists && !ReplaceFileW(target, s.path.c_str(), nullptr,
                                         REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
            error == ERROR_LOCK_VIOLATION || error == ERROR_UNABLE_TO_REMOVE_REPLACED ||
            !MoveFileExW(s.path.c_str(), target, moveFlags))
            return static_cast<int>(error);
    } else if (!s.target.exists && !MoveFileExW(s.path.c_str(), target, moveFlags)) {
        return static_cast<int>(GetLastError());
    }
    s.renamed = true;
    g_save.stage = SaveInProgress::None;
    return 0;
}

struct FileInPlace::System {
    OwnedHandle file{INVALID_HANDLE_VALUE};
    qint64 size = 0;
    bool guarded = false;

    void unguard() {
        if (!guarded)
            return;
        const SaveLocked locked;
        g_save.stage = SaveInProgress::None;
        guarded = false;
    }
    ~System() { unguard(); }
};

FileInPlace::FileInPlace(const Target &target) : m_system(new System) {
    m_system->file.reset(CreateFileW(target.system().target.c_str(), GENERIC_READ | GENERIC_WRITE,
                                     0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!m_system->file.valid())
        raiseLastOSError();
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(m_system->file.get(), &length))
        raiseLastOSError();
    m_system->size = length.QuadPart;
}

FileInPlace::~FileInPlace() = default;

qint64 FileInPlace::size() const {
    return m_system->size;
}

qint64 FileInPlace::read(char *buffer, qint64 count) {
    qint64 done = 0;
    while (done < count) {
        DWORD got = 0;
        const auto want = static_cast<DWORD>(std::min<qint64>(count - done, 1 << 30));
        if (!ReadFile(m_system->file.get(), buffer + done, want, &got, nullptr))
            raiseLastOSError();
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

void FileInPlace::guard(QByteArrayView old) {
    const SaveLocked locked;
    g_save.file = m_system->file.get();
    g_save.old = old;
    g_save.stage = SaveInProgress::InPlace;
    m_system->guarded = true;
}

void FileInPlace::overwrite(QByteArrayView contents) {
    qle::overwrite(m_system->file.get(), contents);
}

void FileInPlace::close() {
    m_system->unguard();
    if (!m_system->file.close())
        raiseLastOSError();
}

bool refusesNewFile(int code) {
    return code == ERROR_ACCESS_DENIED;
}

// ReplaceFileW's refusals are the file's own, asked for ahead by the probe when the target is
// found; a folder that refuses shows already when the temporary file is made.
bool refusesRename(int) {
    return false;
}

bool isAccessDenied(int code) {
    return code == ERROR_ACCESS_DENIED;
}

const int kEndedEarly = ERROR_HANDLE_EOF;

QString describeError(int code) {
    return osErrorMessage(code).trimmed();
}

} // namespace save

void ignoreFileSizeSignal() {
    // Windows has no signal for a file size limit.
}

void protectSavesFromSignals() {
    SetConsoleCtrlHandler(undoSaveBeforeExit, TRUE);
}

} // namespace qle
