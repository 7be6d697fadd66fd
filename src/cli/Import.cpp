// loaddef import: a load.def from CSV or JSON in any encoding a spreadsheet saves.
#include "Command.h"
#include "Messages.h"

namespace qle {

namespace {

// The text to import may come from anywhere a shell can point: standard input, a pipe, a FIFO.
QByteArray importFrom(const QString &path, InterchangeFormat format, const CodePage &page,
                      TextEncoding encoding) {
    const QString source = path == kStdio ? QStringLiteral("<stdin>") : displayName(path);
    QByteArray bytes = readInput(path, source);
    const QString text = decodeText(bytes, encoding, page, source, printError);
    bytes = QByteArray();
    return importMissions(text, format, page, source);
}

} // namespace

int importCommand(const Request &request) {
    refuseOutputOverInput(request.file, request.output);
    writeAll(request.output,
             importFrom(request.file, *request.format, request.page, request.encoding));
    return 0;
}

} // namespace qle
