// loaddef: reads, checks and converts load.def mission lists from the command line, with the
// editor's own code for the file format.
#include "Inspect.h"
#include "Interchange.h"

#include "format/CodePage.h"
#include "missionlist/MissionList.h"
#include "platform/FileIO.h"
#include "platform/SysUtils.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

using namespace qle;

namespace {

constexpr int kExitFound = 1;
constexpr int kExitError = 2;
// Text read for import: room for the largest load.def the editor opens, written out as text.
constexpr qint64 kMaxTextSize = 4 * kMaxFileSize;
const QString kStdio = QStringLiteral("-");

struct UsageError {
    QString message;
};

[[noreturn]] void usage(const QString &message) {
    throw UsageError{message};
}

// Puts the path in front of a message that does not name it yet.
[[noreturn]] void rethrowFor(const QString &path, const EOSError &e) {
    const QString name = path == kStdio ? QStringLiteral("<stdin>") : path;
    throw EOSError(e.errorCode(), e.message().contains(name)
                                      ? e.message()
                                      : name + QStringLiteral(": ") + e.message());
}

// A load.def to read must be a regular file, as in the editor; the text to import may come from
// anywhere a shell can point: standard input, a pipe, a FIFO.
QByteArray readAll(const QString &path, qint64 maxSize, bool anyStream) {
    try {
        if (path == kStdio)
            return readStream(STDIN_FILENO, maxSize);
        if (anyStream)
            return readStream(openForReading(path).fd(), maxSize);
        qint64 size = 0;
        FileHandle file = openRegularFileForReading(path, maxSize, &size);
        QByteArray bytes(size, Qt::Uninitialized);
        adviseHugePages(bytes.data(), size);
        if (readFully(file.fd(), bytes.data(), size) != size)
            throw EOSError(
                EIO,
                QStringLiteral("%1 ended early: it changed while it was being read").arg(path));
        file.close();
        return bytes;
    } catch (const EOSError &e) {
        rethrowFor(path, e);
    }
}

void writeAll(const QString &path, QByteArrayView bytes) {
    if (path.isEmpty() || path == kStdio) {
        try {
            writeFully(STDOUT_FILENO, bytes);
        } catch (const EOSError &e) {
            throw EOSError(e.errorCode(), QStringLiteral("<stdout>: ") + e.message());
        }
        return;
    }
    try {
        writeFileAtomically(path, bytes);
    } catch (const EOSError &e) {
        rethrowFor(path, e);
    }
}

InterchangeFormat formatNamed(const QString &name) {
    if (name == u"csv")
        return InterchangeFormat::Csv;
    if (name == u"json")
        return InterchangeFormat::Json;
    usage(QStringLiteral("unknown format \"%1\": use csv or json").arg(name));
}

QString commandHelp() {
    return QStringLiteral(
        "Reads, checks and converts load.def mission lists.\n"
        "\n"
        "Commands:\n"
        "  show FILE                           the missions as a table\n"
        "  export FILE [--format F] [-o OUT]   the missions as CSV (default) or JSON\n"
        "  import IN -o FILE [--format F]      a load.def from CSV or JSON (IN may be -)\n"
        "  check FILE                          what a save would change; exit status 1 if "
        "anything\n"
        "\n"
        "Exit status: 0 success, 1 check found something, 2 usage, input/output or data error.");
}

int run(const QStringList &arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(commandHelp());
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption formatOption(
        QStringLiteral("format"),
        QStringLiteral("csv or json. For import, taken from the extension of IN when not given."),
        QStringLiteral("F"));
    const QCommandLineOption outputOption(
        QStringList{QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Write to OUT; - is standard output."), QStringLiteral("OUT"));
    const QCommandLineOption codepageOption(
        QStringLiteral("codepage"),
        QStringLiteral("Single-byte code page of the texts in the file (default %1).")
            .arg(QLatin1StringView(CodePage::kEditorName)),
        QStringLiteral("NAME"), QLatin1StringView(CodePage::kEditorName));
    parser.addOptions({formatOption, outputOption, codepageOption});
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("show, export, import or check."));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The file to work on."));

    if (!parser.parse(arguments))
        usage(parser.errorText());
    if (parser.isSet(helpOption)) {
        // Help names the program, not the path it was started by. (Changing argv[0] instead would
        // make Qt on Windows read the arguments in the ANSI code page rather than as typed.)
        QString help = parser.helpText();
        const QString started = arguments.value(0);
        const qsizetype at = started.isEmpty() ? -1 : help.indexOf(started);
        if (at >= 0)
            help.replace(at, started.size(), QStringLiteral("loaddef"));
        writeFully(STDOUT_FILENO, help.toUtf8());
        return 0;
    }
    if (parser.isSet(versionOption))
        parser.showVersion();

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        usage(QStringLiteral("no command given"));
    const QString command = positional[0];
    static const QStringList commands{QStringLiteral("show"), QStringLiteral("export"),
                                      QStringLiteral("import"), QStringLiteral("check")};
    if (!commands.contains(command))
        usage(QStringLiteral("unknown command \"%1\"").arg(command));
    if (positional.size() == 1)
        usage(QStringLiteral("%1 needs a file").arg(command));
    if (positional.size() != 2)
        usage(QStringLiteral("%1 takes one file, not %2").arg(command).arg(positional.size() - 1));
    const QString file = positional[1];
    const bool converts = command == u"export" || command == u"import";
    if (!converts && parser.isSet(formatOption))
        usage(QStringLiteral("--format does not apply to %1").arg(command));
    if (!converts && parser.isSet(outputOption))
        usage(QStringLiteral("-o does not apply to %1").arg(command));
    if (file == kStdio && command != u"import")
        usage(QStringLiteral("%1 reads a file, not standard input").arg(command));

    CodePage page = CodePage::editor();
    try {
        page = CodePage::load(parser.value(codepageOption));
    } catch (const EConvertError &e) {
        usage(e.message());
    }

    if (command == u"import") {
        if (!parser.isSet(outputOption))
            usage(QStringLiteral("import needs -o FILE"));
        InterchangeFormat format = InterchangeFormat::Csv;
        if (parser.isSet(formatOption)) {
            format = formatNamed(parser.value(formatOption));
        } else {
            const QString suffix = QFileInfo(file).suffix().toLower();
            if (suffix != u"csv" && suffix != u"json")
                usage(QStringLiteral("give --format csv or json: the format of %1 is not known "
                                     "from its name")
                          .arg(file == kStdio ? QStringLiteral("standard input") : file));
            format = formatNamed(suffix);
        }
        const QByteArray text = readAll(file, kMaxTextSize, true);
        const QString source = file == kStdio ? QStringLiteral("<stdin>") : file;
        writeAll(parser.value(outputOption), importMissions(text, format, page, source));
        return 0;
    }

    const QByteArray bytes = readAll(file, kMaxFileSize, false);
    if (command == u"export") {
        const InterchangeFormat format = parser.isSet(formatOption)
                                             ? formatNamed(parser.value(formatOption))
                                             : InterchangeFormat::Csv;
        QByteArray text;
        try {
            text = exportMissions(bytes, format, page);
        } catch (const EConvertError &e) {
            throw EConvertError(file + QStringLiteral(": ") + e.message());
        }
        writeAll(parser.value(outputOption), text);
        return 0;
    }
    if (command == u"show") {
        writeAll(QString(), showMissions(bytes, page));
        return 0;
    }
    const QStringList findings = checkMissions(bytes, page);
    QByteArray report;
    for (const QString &finding : findings)
        report += (file + QStringLiteral(": ") + finding + u'\n').toUtf8();
    writeAll(QString(), report);
    return findings.isEmpty() ? 0 : kExitFound;
}

void printError(const QString &message) {
    QString line = message;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
    const QByteArray text = (QStringLiteral("loaddef: ") + line + u'\n').toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("loaddef"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LOADEDIT_VERSION));
    ignoreFileSizeSignal();
    try {
        return run(QCoreApplication::arguments());
    } catch (const UsageError &e) {
        printError(e.message + QStringLiteral(" (see loaddef --help)"));
    } catch (const Exception &e) {
        printError(e.message());
    } catch (const std::exception &e) {
        printError(QString::fromLocal8Bit(e.what()));
    }
    return kExitError;
}
