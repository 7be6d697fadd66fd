/*
 * Finds what an export or a save would lose or a spreadsheet would alter, by looking at the raw
 * bytes of fixed-size records. Each function works from its arguments alone, keeps no state and
 * returns text or a count, leaving it to the caller to print or throw. The loops here cover whole
 * records only, and a part record at the end is handled from the file's size. Records are indexed
 * from 0 in the code and numbered from 1 in messages.
 */
#include "Inspect.h"

#include "InterchangeDetail.h"
#include "Messages.h"
#include "SheetValues.h"

#include "format/Record.h"

#include <QString>

#include <algorithm>

namespace qle {

// Loaddef::tr fills in %n only; %1 and %2 stay in the result for the caller's arg(). A count of 0
// takes the plural sentence.
QString counted(qint64 count, const char *one, const char *many) {
    return Loaddef::tr(count == 1 ? one : many, nullptr, static_cast<int>(count));
}

// Zeros are padding and don't count: after the text "AB", the bytes 0, 0, 'x', 0, 'y' give 2. A
// text that fills its field leaves an empty range and gives 0.
qsizetype bytesAfterText(const char *record, FieldLayout field) {
    const QByteArrayView text = textFieldBytes(record, field);
    const QByteArrayView rest(record + field.offset + text.size(), field.size - text.size());
    return std::count_if(rest.begin(), rest.end(), [](char b) { return b != 0; });
}

QStringList spreadsheetFindings(QByteArrayView file, const CodePage &page, bool warn) {
    QStringList formulas, values;
    const qsizetype count = file.size() / kRecordSize;
    for (qsizetype i = 0; i < count; ++i) {
        const char *r = file.data() + i * kRecordSize;
        for (int t = 0; t < 2; ++t) {
            // A value holds a digit, or is a truth word of a few letters; a formula starts with
            // its sign. Other texts are not decoded.
            const QByteArrayView bytes = textFieldBytes(r, kTextFields[t]);
            // The empty test must come first, because front() needs a byte. "Desert Assault", 14
            // bytes with no digit or sign, is skipped; "Desert Assault 2" goes on to be decoded.
            if (bytes.isEmpty() ||
                (bytes.size() > 12 && !QByteArrayView("=@+-").contains(bytes.front()) &&
                 std::none_of(bytes.begin(), bytes.end(),
                              [](char b) { return b >= '0' && b <= '9'; })))
                continue;
            char16_t decoded[kTextFieldSize];
            const QStringView text = page.decode(bytes, decoded);
            const SheetChange change = sheetChange(text);
            if (change == SheetChange::None)
                continue;
            const QString where =
                Loaddef::tr("record %1, %2").arg(QString::number(i + 1), kFieldNames[t]);
            if (change == SheetChange::Formula)
                formulas +=
                    Loaddef::tr("%1%2: \"%3\" is a formula that a spreadsheet runs "
                                "when it opens the CSV")
                        .arg(warn ? Loaddef::tr("warning: ") : QString(), where, quoteText(text));
            else
                values += Loaddef::tr("%1: \"%2\" changes in a spreadsheet that opens the CSV "
                                      "with general columns; open them as text")
                              .arg(where, quoteText(text));
        }
    }
    // Two lists put every formula before the first changed value, while each list keeps the order
    // of the records.
    return formulas + values;
}

// The null string means that every byte of the text has a character; exportMissions tests for it
// with isNull() and throws anything else as its error.
QString undefinedByteMessage(const char *record, qsizetype index, int cell, const CodePage &page) {
    const QByteArrayView text = textFieldBytes(record, kTextFields[cell]);
    const qsizetype at = page.firstUndefined(text);
    if (at < 0)
        return {};
    return Loaddef::tr("record %1, %2: %3")
        .arg(QString::number(index + 1), kFieldNames[cell],
             undefinedByteText(static_cast<unsigned char>(text[at]), page));
}

QString partRecordFinding(qint64 fileSize) {
    const qint64 tail = fileSize % kRecordSize;
    if (tail == 0)
        return {};
    // The offset is where the part record starts: 5 bytes left over in a file of 1005 give offset
    // 1000.
    return counted(tail,
                   QT_TRANSLATE_N_NOOP("Loaddef", "%n byte after the last whole record (offset "
                                                  "%1); a save drops it"),
                   QT_TRANSLATE_N_NOOP("Loaddef", "%n bytes after the last whole record (offset "
                                                  "%1); a save drops them"))
        .arg(QString::number(fileSize - tail));
}

} // namespace qle
