#include "Command.h"

#include "Messages.h"

#include "missionlist/MissionList.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <unistd.h>

namespace qle {

namespace {

// Puts the path in front of the system's text. The file layer's own sentences name the file.
[[noreturn]] void rethrowFor(const QString &path, const EOSError &e) {
    if (path == kStdio)
        rethrowForStdio(STDIN_FILENO, e);
    if (e.message() != osErrorMessage(e.errorCode()))
        throw e;
    throw EOSError(e.errorCode(), QStringLiteral("%1: %2").arg(displayName(path), e.message()));
}

// Whether two names lead to one file, through links of either kind too.
bool sameFile(const QString &a, const QString &b) {
    const auto pathOf = [](const QString &name) {
        const QByteArray bytes = encodePath(name);
        return std::filesystem::path(
            std::u8string(reinterpret_cast<const char8_t *>(bytes.constData()),
                          static_cast<size_t>(bytes.size())));
    };
    std::error_code error;
    return std::filesystem::equivalent(pathOf(a), pathOf(b), error) && !error;
}

} // namespace

void usage(const QString &message) {
    throw UsageError{message};
}

void printError(const QString &message) {
    QString line = message;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // Whatever a message quotes arrives escaped; this keeps the line whole whatever got through.
    const QByteArray text = (QStringLiteral("loaddef: ") + displayName(line) + u'\n').toUtf8();
    // The way standard output goes: a console gets characters, anything else UTF-8 bytes.
    try {
        writeFully(STDERR_FILENO, text);
    } catch (const EOSError &) {
        // Nowhere is left to say that standard error failed.
    }
}

void rethrowForStdio(int fd, const EOSError &e) {
    const bool in = fd == STDIN_FILENO;
    if (!in && e.errorCode() == EPIPE)
        throw ReaderStopped{};
    const QString name = in ? QStringLiteral("<stdin>") : QStringLiteral("<stdout>");
    if (standardStreamClosedAtStart(fd) && e.errorCode() == EBADF)
        throw EOSError(EBADF, (in ? Loaddef::tr("%1: standard input is closed")
                                  : Loaddef::tr("%1: standard output is closed"))
                                  .arg(name));
    throw EOSError(e.errorCode(), QStringLiteral("%1: %2").arg(name, e.message()));
}

QByteArray readLoadDef(const QString &path) {
    try {
        return readMissionFileBytes(path);
    } catch (const EOSError &e) {
        rethrowFor(path, e);
    }
}

QByteArray readInput(const QString &path, const QString &source) {
    try {
        return readText(path, source);
    } catch (const EOSError &e) {
        rethrowFor(path, e);
    }
}

void writeAll(const QString &path, QByteArrayView bytes) {
    if (path == kStdio) {
        try {
            writeFully(STDOUT_FILENO, bytes);
        } catch (const EOSError &e) {
            rethrowForStdio(STDOUT_FILENO, e);
        }
        return;
    }
    try {
        writeFileAtomically(path, bytes);
    } catch (const EOSError &e) {
        rethrowFor(path, e);
    }
}

std::optional<InterchangeFormat> formatOfName(const QString &path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"csv")
        return InterchangeFormat::Csv;
    if (suffix == u"json")
        return InterchangeFormat::Json;
    return std::nullopt;
}

void refuseOutputOverInput(const QString &input, const QString &output) {
    if (input != kStdio && output != kStdio && sameFile(input, output))
        throw EOSError(EINVAL, Loaddef::tr("%1: the output is the input file; nothing was written")
                                   .arg(displayName(output)));
}

} // namespace qle
