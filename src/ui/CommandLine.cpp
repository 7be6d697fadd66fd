/*
 * Turns the arguments into one action with its file and picture folders, and carries out what is
 * asked: a text with an exit status, or a file opened in the main window. Parsing settles things
 * in a fixed order, and the first that applies ends it: help or version, an error from the parser,
 * a picture folder that is none, then the number and name of files. What passes them all keeps the
 * default action, Run.
 */
#include "CommandLine.h"

#include "ErrorDisplay.h"
#include "uMain.h"

#include "platform/Process.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>

namespace {

// Serves as the program name that Qt's parser expects first and as the name shown in the help,
// version and usage texts.
const QString kProgram = QStringLiteral("quorvix-load-editor");

// The editor's command line as Qt's parser reads it: -h, --help, -? and -v, --version besides
// one FILE, with "--" ending the options. The descriptions are not shown: the help text is the
// editor's own.
struct EditorParser {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")}};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}};
    // The value name, DIR, is what makes the parser take a value for this option; the empty string
    // before it is the description.
    QCommandLineOption pictures{QStringLiteral("pictures"), QString(), QStringLiteral("DIR")};

    EditorParser() {
        parser.addOption(help);
        parser.addOption(version);
        parser.addOption(pictures);
        parser.addPositionalArgument(QStringLiteral("FILE"), QString());
    }

    bool parse(const QStringList &arguments) {
        // Qt skips the first entry as the program's name, so without kProgram in front the first
        // real argument would be lost. Unlike process(), parse() reports an error by its result
        // and does not end the program.
        return parser.parse(QStringList{kProgram} + arguments);
    }
};

// The argument, as given, that the parser found no option for: the parser names only the
// letters or the name it did not know.
QString unknownOption(const QStringList &arguments) {
    for (const QString &argument : arguments) {
        // Everything after "--" is a file name to the parser, even with a dash in front, so no
        // unknown option can follow it.
        if (argument == u"--")
            break;
        if (!EditorParser().parse({argument}))
            return argument;
    }
    return {};
}

} // namespace

EditorArguments parseEditorArguments(const QStringList &arguments) {
    EditorParser editor;
    // The result is only kept for later: a failed parse still lists the options it recognised, so
    // an unknown option followed by --help ends as Help and not as Usage.
    const bool parsed = editor.parse(arguments);
    EditorArguments result;
    // Help and version are answered whatever else is there; the first one asked for wins.
    for (const QString &name : editor.parser.optionNames()) {
        // The parser lists an option under the name that was typed, so "-?" has to be looked up
        // among all the names of help.
        if (editor.help.names().contains(name)) {
            result.action = EditorArguments::Help;
            return result;
        }
        if (editor.version.names().contains(name)) {
            result.action = EditorArguments::Version;
            return result;
        }
    }
    if (!parsed) {
        result.action = EditorArguments::Usage;
        const QString option = unknownOption(arguments);
        result.problem = option == u"--pictures"
                             ? QStringLiteral("--pictures needs a folder")
                             : QStringLiteral("unknown option '%1'").arg(option);
        return result;
    }
    for (const QString &folder : editor.parser.values(editor.pictures)) {
        if (!QFileInfo(folder).isDir()) {
            result.action = EditorArguments::Usage;
            result.problem = QStringLiteral("--pictures: '%1' is not a folder").arg(folder);
            return result;
        }
        // Made absolute against the folder the program was started in, so that a later change of
        // the working folder does not matter. The order given is kept.
        result.pictureFolders.append(QFileInfo(folder).absoluteFilePath());
    }
    const QStringList files = editor.parser.positionalArguments();
    if (files.size() > 1) {
        result.action = EditorArguments::Usage;
        result.problem = QStringLiteral("one file at a time, not %1").arg(files.size());
        return result;
    }
    if (!files.isEmpty()) {
        // An empty argument, such as a quoted shell variable with no value, is not the same as no
        // argument. Let through, it would look like a start with an empty list, since an empty
        // `file` means just that.
        if (files.constFirst().isEmpty()) {
            result.action = EditorArguments::Usage;
            result.problem = QStringLiteral("the file name is empty");
            return result;
        }
        result.file = files.constFirst();
    }
    return result;
}

QString editorHelpText() {
    return QStringLiteral("Usage: %1 [--pictures DIR]... [FILE]\n"
                          "Edits the mission list of a game (load.def): opens FILE, or starts with "
                          "an empty list.\n"
                          "\n"
                          "Options:\n"
                          "  --pictures DIR  Look for the missions' pictures in DIR too, besides "
                          "the\n"
                          "                  load.def's folder (may be given more than once).\n"
                          "  -h, --help      Show this help and exit.\n"
                          "  -v, --version   Show the version and exit.\n")
        .arg(kProgram);
}

QString editorVersionText() {
    return QStringLiteral("%1 %2\n").arg(kProgram, QStringLiteral(LOADEDIT_VERSION));
}

QString editorUsageText(const QString &problem) {
    // Both values go in with one call, which replaces the markers in a single pass: a "%1" typed
    // by the user and quoted in the problem stays as it is.
    return QStringLiteral("%1: %2\nUsage: %1 [--help] [--version] [--pictures DIR]... [FILE]\n")
        .arg(kProgram, problem);
}

// The status is 2 for a usage error, 0 for an answer given and 1 for help or version that could
// not be written. Run has no branch of its own and would get the help text, so this is for the
// other actions.
int answerCommandLine(const EditorArguments &arguments) {
    const bool error = arguments.action == EditorArguments::Usage;
    const int status = error ? 2 : 0;
    const QString text = error ? editorUsageText(arguments.problem)
                         : arguments.action == EditorArguments::Version ? editorVersionText()
                                                                        : editorHelpText();
    if (!qle::standardOutputSeen()) {
        QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information,
                        QString::fromLatin1(kApplicationTitle), text.trimmed(), QMessageBox::Ok);
        // A usage error quotes the user's argument, which Qt might otherwise take for rich text if
        // it held tags.
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return status;
    }
    std::FILE *stream = error ? stderr : stdout;
    const QByteArray bytes = text.toLocal8Bit();
    // The stream is buffered, so a full disk or a closed pipe may show only at the flush; both
    // results count. A usage error keeps its 2 even then.
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) != size_t(bytes.size()) ||
        std::fflush(stream) != 0)
        return error ? status : 1;
    return status;
}

void openFromCommandLine(TfrmMain &frmMain, const QString &file) {
    // Absolute, as the file dialog gives it, but with links left as they are: Save writes
    // through a link to the file it names.
    const QString path = QFileInfo(file).absoluteFilePath();
    // Whatever defOpen() throws is shown over the main window and goes no further, so the program
    // carries on.
    runCommand(&frmMain, [&] { frmMain.defOpen(path); });
}
