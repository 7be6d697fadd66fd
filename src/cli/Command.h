#pragma once

// What the four commands share: how they read and write, and how they say what failed.

#include "Inspect.h"
#include "Interchange.h"
#include "TextFile.h"

#include "format/CodePage.h"
#include "platform/SysUtils.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace qle {

struct PicturesOption;

inline constexpr int kExitFound = 1;
inline constexpr int kExitError = 2;
// The file name that stands for standard input or output.
inline const QString kStdio = QStringLiteral("-");

struct UsageError {
    QString message;
};

// The reader of standard output stopped early, as `head` does: the job is done, as for `cat`.
struct ReaderStopped {};

[[noreturn]] void usage(const QString &message);

// "loaddef: message" on standard error, on one line.
void printError(const QString &message);

// The message of a failed read of standard input or write of standard output.
[[noreturn]] void rethrowForStdio(int fd, const EOSError &e);

// A load.def is read as the editor reads it, every byte kept: show and check report them all.
QByteArray readLoadDef(const QString &path);

// The text to import, from a file or, for kStdio, standard input; `source` names it.
QByteArray readInput(const QString &path, const QString &source);

// To the file, replaced atomically, or to standard output for kStdio.
void writeAll(const QString &path, QByteArrayView bytes);

// The format a file name's extension says, if it says one.
std::optional<InterchangeFormat> formatOfName(const QString &path);

// Writing the output over the input would destroy what is being read.
void refuseOutputOverInput(const QString &input, const QString &output);

// What the command line asks of a command.
struct Request {
    QString file;
    QString output;
    CodePage page;
    std::optional<InterchangeFormat> format;
    TextEncoding encoding;
    std::optional<CodePage> textPage;
};

// Each returns the exit status.
int showCommand(const Request &request, ShowForm form);
int checkCommand(const Request &request, const PicturesOption &pictures);
int exportCommand(const Request &request);
int importCommand(const Request &request);

} // namespace qle
