// loaddef check: what opening and saving the file would change, and which pictures are amiss.
#include "Command.h"
#include "Inspect.h"
#include "InterchangeDetail.h"
#include "Messages.h"
#include "Pictures.h"

#include "format/Record.h"

#include <QString>

namespace qle {

// Gathers findings as text, one prefixed line each, and writes them to standard output in one call
// after the last check. checkMissions goes through the records one by one, then looks at the file
// as a whole, and returns an empty string when nothing was found. checkCommand adds the picture
// findings if they were asked for and derives the exit status from whether the text is empty.
QString checkMissions(QByteArrayView file, const CodePage &page, const QString &prefix) {
    QString out;
    auto report = [&](const QString &finding) { out += prefix + finding + u'\n'; };
    // Division drops a cut-off last record, so the loop stays within the data: two and a half
    // records give 2. The full size goes to partRecordFinding below.
    const qsizetype count = file.size() / kRecordSize;
    for (qsizetype i = 0; i < count; ++i) {
        const char *r = file.data() + i * kRecordSize;
        for (int t = 0; t < 2; ++t) {
            if (const qsizetype stray = bytesAfterText(r, kTextFields[t]); stray > 0)
                report(counted(stray,
                               QT_TRANSLATE_N_NOOP("Loaddef",
                                                   "record %1, %2: %n non-zero byte after the "
                                                   "text's terminating zero; a save clears it"),
                               QT_TRANSLATE_N_NOOP("Loaddef",
                                                   "record %1, %2: %n non-zero bytes after the "
                                                   "text's terminating zero; a save clears them"))
                           .arg(QString::number(i + 1), kFieldNames[t]));
            if (const QString message = undefinedByteMessage(r, i, t, page); !message.isNull())
                report(message);
        }
    }
    for (const QString &finding : spreadsheetFindings(file, page, false))
        report(finding);
    if (const QString finding = partRecordFinding(file.size()); !finding.isNull())
        report(finding);
    return out;
}

int checkCommand(const Request &request, const PicturesOption &pictures) {
    const QByteArray bytes = readLoadDef(request.file);
    const QString prefix = displayName(request.file) + QStringLiteral(": ");
    QString findings = checkMissions(bytes, request.page, prefix);
    if (pictures.given)
        for (const QString &finding :
             pictureFindings(bytes, request.page, request.file, pictures.folders))
            findings += prefix + finding + u'\n';
    writeAll(kStdio, findings.toUtf8());
    // One finding of either kind is enough for status 1; a failed read or write throws and never
    // gets here.
    return findings.isEmpty() ? 0 : kExitFound;
}

} // namespace qle
