#include "CommandLine.h"

#include "ErrorDisplay.h"
#include "uMain.h"

#include <QFileInfo>

namespace {

const QString kProgram = QStringLiteral("quorvix-load-editor");

bool isHelp(const QString &argument) {
    return argument == u"-h" || argument == u"--help" || argument == u"-?";
}

bool isVersion(const QString &argument) {
    return argument == u"-v" || argument == u"--version";
}

} // namespace

EditorArguments::Action informationRequested(const QStringList &arguments) {
    for (const QString &argument : arguments) {
        if (argument == u"--")
            break;
        if (isHelp(argument))
            return EditorArguments::Help;
        if (isVersion(argument))
            return EditorArguments::Version;
    }
    return EditorArguments::Run;
}

EditorArguments parseEditorArguments(const QStringList &arguments) {
    EditorArguments result;
    result.action = informationRequested(arguments);
    if (result.action != EditorArguments::Run)
        return result;

    QStringList files;
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        if (!optionsEnded && argument == u"--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is no option; it is taken as a file name like any other.
        if (!optionsEnded && argument.size() > 1 && argument.startsWith(u'-')) {
            result.action = EditorArguments::Usage;
            result.problem = QStringLiteral("unknown option '%1'").arg(argument);
            return result;
        }
        files.append(argument);
    }
    if (files.size() > 1) {
        result.action = EditorArguments::Usage;
        result.problem = QStringLiteral("one file at a time, not %1").arg(files.size());
        return result;
    }
    if (!files.isEmpty()) {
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
    return QStringLiteral("Usage: %1 [FILE]\n"
                          "Edits the mission list of a game (load.def): opens FILE, or starts with "
                          "an empty list.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     Show this help and exit.\n"
                          "  -v, --version  Show the version and exit.\n")
        .arg(kProgram);
}

QString editorVersionText() {
    return QStringLiteral("%1 %2\n").arg(kProgram, QStringLiteral(LOADEDIT_VERSION));
}

QString editorUsageText(const QString &problem) {
    return QStringLiteral("%1: %2\nUsage: %1 [--help] [--version] [FILE]\n").arg(kProgram, problem);
}

void openFromCommandLine(TfrmMain &frmMain, const QString &file) {
    // Absolute, as the file dialog gives it, but with links left as they are: Save writes
    // through a link to the file it names.
    const QString path = QFileInfo(file).absoluteFilePath();
    runCommand(&frmMain, [&] { frmMain.defOpen(path); });
}
