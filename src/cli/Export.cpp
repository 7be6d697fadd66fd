// loaddef export: the records as CSV or JSON, and on standard error what the text leaves out.
#include "Command.h"
#include "Inspect.h"
#include "InterchangeDetail.h"
#include "Messages.h"

#include "format/Record.h"

#include <QString>

namespace qle {

// One pass looks at both text fields of each whole record, but words only the first finding and
// merely counts the rest, so a damaged file gives one line and not thousands.
QStringList exportNotes(QByteArrayView file, const CodePage &page, bool csv) {
    QStringList notes;
    const qsizetype count = file.size() / kRecordSize;
    qsizetype texts = 0;
    QString first;
    for (qsizetype i = 0; i < count; ++i)
        for (int t = 0; t < 2; ++t)
            if (const qsizetype stray =
                    bytesAfterText(file.data() + i * kRecordSize, kTextFields[t]);
                stray > 0 && texts++ == 0)
                first = counted(stray,
                                QT_TRANSLATE_N_NOOP("Loaddef",
                                                    "record %1, %2: %n byte after the end of the "
                                                    "text is not exported"),
                                QT_TRANSLATE_N_NOOP("Loaddef",
                                                    "record %1, %2: %n bytes after the end of the "
                                                    "text are not exported"))
                            .arg(QString::number(i + 1), kFieldNames[t]);
    // Fields are counted here, not records: one record can add two.
    if (texts > 1)
        first += Loaddef::tr(" (%n texts have such bytes)", nullptr, static_cast<int>(texts));
    if (texts > 0)
        notes += first;
    if (const qint64 tail = file.size() % kRecordSize; tail > 0)
        notes += counted(tail,
                         QT_TRANSLATE_N_NOOP("Loaddef", "%n byte at the end is not a whole record "
                                                        "and is not exported"),
                         QT_TRANSLATE_N_NOOP("Loaddef", "%n bytes at the end are not a whole "
                                                        "record and are not exported"));
    if (csv)
        notes += spreadsheetFindings(file, page, true);
    return notes;
}

int exportCommand(const Request &request) {
    refuseOutputOverInput(request.file, request.output);
    const QByteArray bytes = readLoadDef(request.file);
    // An explicit format wins; otherwise the output's name decides, and standard output or a name
    // that tells nothing gives plain CSV.
    InterchangeFormat format = request.format.value_or(InterchangeFormat::Csv);
    if (!request.format && request.output != kStdio)
        format = formatOfName(request.output).value_or(InterchangeFormat::Csv);
    const QString name = displayName(request.file);
    QByteArray text;
    try {
        text = exportMissions(bytes, format, request.page);
    } catch (const EConvertError &e) {
        // The message from exportMissions starts at the record, so the input's name is put in
        // front here.
        throw EConvertError(QStringLiteral("%1: %2").arg(name, e.message()));
    }
    // Said before the text goes anywhere, so that it is never taken for part of it.
    for (const QString &note : exportNotes(bytes, request.page, format != InterchangeFormat::Json))
        printError(QStringLiteral("%1: %2").arg(name, note));
    // Writing comes last: bytes that cannot be converted have thrown by now, before this call
    // touches the output.
    writeAll(request.output, text);
    return 0;
}

} // namespace qle
