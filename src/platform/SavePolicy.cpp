// How a save reaches its target, the same on every system: streams are written through, a file is
// replaced at once by a synced temporary file beside it, and only where the folder refuses that is
// the file rewritten in place, its old bytes kept to write back.
#include "FileIO.h"
#include "SaveSystem.h"
#include "SysUtils.h"

#include <QDir>

#include <optional>

namespace qle {

namespace save {

QString notRegularFileMessage(const QString &path) {
    return QStringLiteral("%1 is not a regular file.").arg(QDir::toNativeSeparators(path));
}

QString endedEarlyMessage(const QString &path) {
    return QStringLiteral("%1 ended early: it changed while it was being read.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace save

namespace {

// Returns false, with the target untouched, when the target exists and its folder refuses a new
// file or the rename (no write permission; a sticky folder and another user's file).
bool replaceAtomically(const save::Target &target, QByteArrayView bytes) {
    const bool exists = target.kind() == save::Target::Kind::File;
    std::optional<save::TemporaryFile> temp;
    try {
        temp.emplace(target);
    } catch (const EOSError &e) {
        if (exists && save::refusesNewFile(e.errorCode()))
            return false;
        throw;
    }
    temp->keepWhatTheTargetHas();
    temp->write(bytes);
    temp->syncAndClose();
    if (const int code = temp->replaceTarget()) {
        if (exists && save::refusesRename(code))
            return false;
        throw EOSError(code);
    }
    return true;
}

// The one way left when the folder refuses: the file itself is rewritten. Its old bytes are read
// first and written back if the new ones cannot all be written.
void writeInPlace(const save::Target &target, QByteArrayView bytes) {
    const QString shown = QDir::toNativeSeparators(target.path());
    std::optional<save::FileInPlace> file;
    try {
        file.emplace(target);
    } catch (const EOSError &e) {
        if (save::isAccessDenied(e.errorCode()))
            throw EOSError(e.errorCode(),
                           QStringLiteral("%1 was not saved: its folder does not allow a "
                                          "temporary file, and the file cannot be read to keep "
                                          "its old contents while it is rewritten.")
                               .arg(shown));
        throw;
    }
    QByteArray old(file->size(), Qt::Uninitialized);
    if (file->read(old.data(), old.size()) != old.size())
        throw EOSError(save::kEndedEarly, save::endedEarlyMessage(target.path()));

    file->guard(old);
    try {
        file->overwrite(bytes);
    } catch (const EOSError &e) {
        const QString reason = save::describeError(e.errorCode());
        try {
            file->overwrite(old);
        } catch (const EOSError &again) {
            throw EOSError(e.errorCode(),
                           QStringLiteral("%1 is damaged: its folder does not allow a temporary "
                                          "file, writing it in place failed (%2), and so did "
                                          "writing its old contents back (%3).")
                               .arg(shown, reason, save::describeError(again.errorCode())));
        }
        throw EOSError(e.errorCode(),
                       QStringLiteral("%1 was not saved: its folder does not allow a temporary "
                                      "file, and writing it in place failed (%2). Its old "
                                      "contents were put back.")
                           .arg(shown, reason));
    }
    file->close();
}

} // namespace

void writeFileAtomically(const QString &path, QByteArrayView bytes) {
    save::Target target(path);
    if (target.kind() == save::Target::Kind::Stream)
        target.writeThrough(bytes);
    else if (!replaceAtomically(target, bytes))
        writeInPlace(target, bytes);
}

} // namespace qle
