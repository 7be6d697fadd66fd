// loaddef: reads, checks and converts load.def mission lists from the command line, with the
// editor's own code for the file format. This file reads the command line; each command is a file
// of its own (Show.cpp, Check.cpp, Export.cpp, Import.cpp) over Command.h.
#include "Command.h"
#include "Messages.h"
#include "Pictures.h"

#include "format/CodePage.h"
#include "platform/FileIO.h"
#include "platform/Process.h"
#include "platform/SysUtils.h"
#include "text/Catalogue.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTranslator>

#include <cerrno>
#include <optional>
#include <unistd.h>

using namespace qle;

namespace {

// A code page whose bytes 00-7F are ASCII: in any other (EBCDIC) a backslash, a quote or a line
// end of the text is some other byte, and `show --plain` could show two files alike. The control
// characters a DOS code page moves about (1A, 1C, 7F) are not the text's structure.
CodePage loadCodePage(const QString &name) {
    std::optional<CodePage> page;
    try {
        page = CodePage::load(name);
    } catch (const EConvertError &e) {
        usage(e.message());
    }
    for (int b = 1; b < 0x7F; ++b)
        if ((b >= 0x20 || b == '\t' || b == '\n' || b == '\r') &&
            page->decode(QByteArray(1, char(b))) != QChar(b))
            usage(Loaddef::tr("\"%1\" is not a code page with ASCII in bytes 00-7F, as EBCDIC "
                              "pages are not; give one that is")
                      .arg(quoteText(name)));
    return *page;
}

// UTF-8 or UTF-16 by name, else a single-byte code page, which `page` then holds.
TextEncoding encodingNamed(const QString &name, std::optional<CodePage> &page) {
    const QString key = name.toUpper().remove(u'-').remove(u'_');
    if (key == u"UTF8")
        return {TextEncoding::Utf8};
    if (key == u"UTF16LE")
        return {TextEncoding::Utf16LE};
    if (key == u"UTF16BE")
        return {TextEncoding::Utf16BE};
    try {
        CodePage::load(name);
    } catch (const EConvertError &) {
        usage(Loaddef::tr("unknown encoding \"%1\": use UTF-8, UTF-16LE, UTF-16BE or a code "
                          "page of one byte per character")
                  .arg(quoteText(name)));
    }
    page = loadCodePage(name);
    return {TextEncoding::SingleByte, &*page};
}

InterchangeFormat formatNamed(const QString &name) {
    if (name == u"csv")
        return InterchangeFormat::Csv;
    if (name == u"json")
        return InterchangeFormat::Json;
    usage(Loaddef::tr("unknown format \"%1\": use csv or json").arg(quoteText(name)));
}

QString commandHelp() {
    return Loaddef::tr(
        "Reads, checks and converts load.def mission lists.\n"
        "\n"
        "Commands:\n"
        "  show FILE [--plain]                 the missions as a table, or a line each\n"
        "  export FILE [--format F] [-o OUT]   the missions as CSV (default) or JSON,\n"
        "         [--excel]                    or as CSV that Excel opens in any locale\n"
        "  import IN -o FILE [--format F]      a load.def from CSV or JSON (IN may be -),\n"
        "         [--encoding NAME]            in any encoding a spreadsheet saves\n"
        "  check FILE [--pictures [DIR]]       what a save would change (exit status 1 if\n"
        "                                      anything), and with --pictures, which\n"
        "                                      records' pictures are missing, in another\n"
        "                                      letter case, found twice or unreadable (in\n"
        "                                      FILE's folder and below, and in each DIR)\n"
        "\n"
        "Exit status: 0 success, 1 check found something, 2 usage, input/output or\n"
        "data error.");
}

int run(QStringList arguments) {
    const PicturesOption pictures = takePicturesOption(arguments);
    QCommandLineParser parser;
    parser.setApplicationDescription(commandHelp());
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                        Loaddef::tr("Shows this help."));
    const QCommandLineOption versionOption(
        QStringList{QStringLiteral("v"), QStringLiteral("version")},
        Loaddef::tr("Shows the version."));
    const QCommandLineOption formatOption(
        QStringLiteral("format"),
        Loaddef::tr("csv or json. When not given, taken from the extension of IN for import, "
                    "and of OUT for export (CSV for any other)."),
        QStringLiteral("F"));
    const QCommandLineOption outputOption(
        QStringList{QStringLiteral("o"), QStringLiteral("output")},
        Loaddef::tr("Write to OUT; - is standard output."), Loaddef::tr("OUT"));
    const QCommandLineOption codepageOption(
        QStringLiteral("codepage"),
        Loaddef::tr("Single-byte code page of the texts in the file (default %1).")
            .arg(QLatin1StringView(CodePage::kEditorName)),
        Loaddef::tr("NAME"), QLatin1StringView(CodePage::kEditorName));
    const QCommandLineOption encodingOption(
        QStringLiteral("encoding"),
        Loaddef::tr("For import: the text's encoding (UTF-8, UTF-16LE, UTF-16BE or a "
                    "single-byte code page). When not given, a byte order mark says, else the "
                    "whole text: UTF-8, or the code page of --codepage."),
        Loaddef::tr("NAME"));
    const QCommandLineOption excelOption(
        QStringLiteral("excel"),
        Loaddef::tr("For export: CSV that Excel opens by a double-click in any locale "
                    "(UTF-16 with a byte order mark, tab-separated, CRLF)."));
    const QCommandLineOption plainOption(
        QStringLiteral("plain"),
        Loaddef::tr("For show: a line per record, its fields separated by tabs, no heading "
                    "(for diffs)."));
    parser.addOptions({helpOption, versionOption, formatOption, outputOption, codepageOption,
                       encodingOption, excelOption, plainOption});
    parser.addPositionalArgument(Loaddef::tr("command"),
                                 Loaddef::tr("show, export, import or check."));
    parser.addPositionalArgument(Loaddef::tr("file"), Loaddef::tr("The file to work on."));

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
        writeAll(kStdio, help.toUtf8());
        return 0;
    }
    if (parser.isSet(versionOption)) {
        writeAll(
            kStdio,
            QStringLiteral("loaddef %1\n").arg(QCoreApplication::applicationVersion()).toUtf8());
        return 0;
    }
    for (const auto &[option, name] :
         {std::pair{&outputOption, "-o"}, std::pair{&formatOption, "--format"},
          std::pair{&codepageOption, "--codepage"}, std::pair{&encodingOption, "--encoding"}})
        if (parser.values(*option).size() > 1)
            usage(Loaddef::tr("%1 is given more than once").arg(QLatin1StringView(name)));
    if (parser.isSet(outputOption) && parser.value(outputOption).isEmpty())
        usage(Loaddef::tr("-o needs a file name"));

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        usage(Loaddef::tr("no command given"));
    const QString command = positional[0];
    static const QStringList commands{QStringLiteral("show"), QStringLiteral("export"),
                                      QStringLiteral("import"), QStringLiteral("check")};
    if (!commands.contains(command))
        usage(Loaddef::tr("unknown command \"%1\"").arg(quoteText(command)));
    if (positional.size() == 1)
        usage(Loaddef::tr("%1 needs a file").arg(command));
    // "check --pictures DIR load.def" with a DIR that is not there leaves DIR for a file.
    if (positional.size() > 2 && !pictures.notFolder.isEmpty() &&
        positional.indexOf(pictures.notFolder, 1) >= 1)
        usage(picturesFolderProblem(pictures.notFolder));
    if (positional.size() != 2)
        usage(Loaddef::tr("%1 takes one file, not %2")
                  .arg(command, QString::number(positional.size() - 1)));
    const QString file = positional[1];
    const bool converts = command == u"export" || command == u"import";
    if (!converts && parser.isSet(formatOption))
        usage(Loaddef::tr("%1 does not apply to %2").arg(QStringLiteral("--format"), command));
    if (!converts && parser.isSet(outputOption))
        usage(Loaddef::tr("%1 does not apply to %2").arg(QStringLiteral("-o"), command));
    if (command != u"import" && parser.isSet(encodingOption))
        usage(Loaddef::tr("%1 does not apply to %2").arg(QStringLiteral("--encoding"), command));
    if (command != u"export" && parser.isSet(excelOption))
        usage(Loaddef::tr("%1 does not apply to %2").arg(QStringLiteral("--excel"), command));
    if (command != u"show" && parser.isSet(plainOption))
        usage(Loaddef::tr("%1 does not apply to %2").arg(QStringLiteral("--plain"), command));
    if (pictures.given && command != u"check")
        usage(Loaddef::tr("%1 does not apply to %2").arg(QStringLiteral("--pictures"), command));
    if (!pictures.problem.isEmpty())
        usage(pictures.problem);
    if (file == kStdio && command != u"import")
        usage(Loaddef::tr("%1 reads a file, not standard input").arg(command));

    Request request{file,
                    parser.isSet(outputOption) ? parser.value(outputOption) : kStdio,
                    loadCodePage(parser.value(codepageOption)),
                    {},
                    {},
                    {}};
    if (parser.isSet(formatOption))
        request.format = formatNamed(parser.value(formatOption));
    if (command == u"import") {
        if (!parser.isSet(outputOption))
            usage(Loaddef::tr("import needs -o FILE"));
        if (!request.format)
            request.format = formatOfName(file);
        if (!request.format)
            usage(Loaddef::tr("give --format csv or json: the format of %1 is not known from "
                              "its name")
                      .arg(file == kStdio ? Loaddef::tr("standard input") : displayName(file)));
        if (parser.isSet(encodingOption))
            request.encoding = encodingNamed(parser.value(encodingOption), request.textPage);
        return importCommand(request);
    }
    if (command == u"export") {
        if (parser.isSet(excelOption)) {
            if (request.format.value_or(InterchangeFormat::Csv) != InterchangeFormat::Csv)
                usage(Loaddef::tr("--excel writes CSV, not %1").arg(parser.value(formatOption)));
            request.format = InterchangeFormat::ExcelCsv;
        }
        return exportCommand(request);
    }
    if (command == u"show")
        return showCommand(request, parser.isSet(plainOption) ? ShowForm::Plain : ShowForm::Table);
    return checkCommand(request, pictures);
}

// Polish when the first of the user's languages that loaddef speaks is Polish; English, the
// language of its sources, for any other and for C.
bool speaksPolish(const QStringList &languages) {
    for (const QString &language : languages) {
        if (language.startsWith(u"pl"))
            return true;
        if (language.startsWith(u"en"))
            return false;
    }
    return false;
}

// Standard output is closed here, so that an error the close reports is not lost.
void closeStdout() {
    if (::close(STDOUT_FILENO) != 0 && errno != EINTR)
        rethrowForStdio(STDOUT_FILENO, EOSError(errno));
}

} // namespace

int main(int argc, char *argv[]) {
    holdClosedStandardStreams();
    // A file name must reach the system as it came, whatever its characters or bytes.
    const QStringList arguments = programArguments(argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("loaddef"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LOADEDIT_VERSION));
    ignoreFileSizeSignal();
    ignoreBrokenPipeSignal();
    protectSavesFromSignals();
    // Help, messages and notes speak the user's language; what a command outputs never changes.
    QTranslator catalogue;
    QTranslator qtCatalogue;
    if (speaksPolish(userLanguages())) {
        if (loadPolishCatalogue(catalogue))
            QCoreApplication::installTranslator(&catalogue);
        if (loadQtPolishCatalogue(qtCatalogue))
            QCoreApplication::installTranslator(&qtCatalogue);
    }
    try {
        // A double-click gives loaddef a console window of its own, which would close before its
        // help could be read. That window may hold no more than 25 rows of 80 characters: it shows
        // what loaddef does and its commands, and leaves the options to the full help.
        if (arguments.size() == 1 && startedInOwnConsoleWindow()) {
            writeAll(kStdio,
                     (Loaddef::tr("Usage: loaddef [options] command file") + u'\n' + commandHelp() +
                      QStringLiteral("\n\n") +
                      Loaddef::tr("Type the commands in a command prompt; loaddef --help there "
                                  "lists the options.") +
                      QStringLiteral("\n\n") + Loaddef::tr("Press any key to close this window.") +
                      u'\n')
                         .toUtf8());
            waitForKeyPress();
            closeStdout();
            return 0;
        }
        const int status = run(arguments);
        closeStdout();
        return status;
    } catch (const ReaderStopped &) {
        return 0;
    } catch (const UsageError &e) {
        printError(e.message + Loaddef::tr(" (see loaddef --help)"));
    } catch (const Exception &e) {
        printError(e.message());
    } catch (const std::exception &e) {
        printError(QString::fromLocal8Bit(e.what()));
    }
    return kExitError;
}
