/*
 * Writes mission rows as tab-separated text and reads such text back into rows. Reading takes one
 * row at a time: its empty tail is cut, a header in front is passed over, each remaining cell goes
 * through the entry rules, and only then is the row appended. The first refusal throws out of the
 * whole read, so the rows gathered up to then go with the local list and a caller gets all or
 * nothing.
 */
#include "Clipboard.h"

#include "Languages.h"
#include "MissionModel.h"
#include "uDo.h"

#include "format/EntryRules.h"
#include "format/Record.h"
#include "missionlist/Captions.h"
#include "platform/SysUtils.h"
#include "text/DelimitedText.h"

#include <QCoreApplication>

#include <functional>
#include <optional>

namespace sheettext {

namespace {

constexpr QChar kSeparator = u'\t';
// Spreadsheets paste what they are given: a stray quote is a character, not a fault.
const qle::DelimitedFormat kFormat{QString(kSeparator), false};

QString cellName(int cell) {
    switch (cell) {
    case qle::MissionRow::Name:
        return QCoreApplication::translate("sheettext", "mission name");
    case qle::MissionRow::Filename:
        return QCoreApplication::translate("sheettext", "file name");
    default:
        return QCoreApplication::translate("sheettext", "text ID");
    }
}

// A long cell is shown as far as a field could hold it.
QString shown(QStringView text) {
    // A text of exactly kTextFieldSize characters is shown whole; one character more and it is cut
    // and ends in "…".
    if (text.size() <= qle::kTextFieldSize)
        return text.toString();
    return text.left(qle::kTextFieldSize).toString() + u'…';
}

// Why the entry dialog would not take `text` in `cell` (the text ID then as the dialog keeps it),
// or nothing.
std::optional<QString> refusal(int cell, QString &text) {
    // Only the text ID check gets a pointer to the cell, through which it can rewrite the text.
    // That is why `text` is not const, and why toRows() stores the cell after this check rather
    // than before.
    const qle::EntryCheck check = cell == qle::MissionRow::Textid
                                      ? qle::checkEntryTextid(text, &text)
                                      : qle::checkEntryText(text);
    switch (check.fault) {
    case qle::EntryFault::None:
        return std::nullopt;
    case qle::EntryFault::Unstorable:
        return refusedCharacterText(check.character);
    case qle::EntryFault::TooLong:
        return QCoreApplication::translate("sheettext", "'%1' is longer than 32 characters")
            .arg(shown(text));
    case qle::EntryFault::NotDigit:
    case qle::EntryFault::TooManyDigits:
        break;
    }
    return QCoreApplication::translate("sheettext", "'%1' is not a number of up to ten digits")
        .arg(shown(text));
}

// Only the cells present are compared, so a first line holding just the first caption counts as a
// header too. The cell number indexes the field names and captions directly: the caller must have
// refused rows of more than kCellCount cells first.
bool isHeader(const QList<QString> &cells) {
    // loaddef's CSV header, and the list's column captions in either language.
    const auto matches = [&cells](const std::function<QString(int)> &title) {
        for (qsizetype c = 0; c < cells.size(); ++c)
            if (cells[c].trimmed().compare(title(int(c)), Qt::CaseInsensitive) != 0)
                return false;
        return true;
    };
    const auto caption = [](Language language) {
        return [language](int c) { return MissionModel::columnCaption(c, language); };
    };
    return matches([](int c) { return qle::kFieldNames[c].toString(); }) ||
           matches(caption(Language::English)) || matches(caption(Language::Polish));
}

} // namespace

QString fromRows(const qle::MissionList &rows, const QList<int> &which, QStringView lineEnd) {
    QString out;
    // Forty characters a row is only a starting size; longer rows make the string grow as usual.
    out.reserve(which.size() * 40);
    for (const int r : which) {
        const qle::MissionRow &row = rows[r];
        qle::appendDelimitedRow(out, {row.name(), row.filename(), row.textid()}, kSeparator,
                                lineEnd);
    }
    return out;
}

qle::MissionList toRows(QStringView text) {
    // Throws in every case, so the code after a call relies on not being reached. An empty `where`
    // leaves the cell's name out of the message.
    const auto fail = [](qsizetype line, const QString &where, const QString &why) {
        const QString at = QCoreApplication::translate("sheettext", "Line %1").arg(line);
        throw qle::EConvertError(where.isEmpty()
                                     ? QStringLiteral("%1: %2").arg(at, why)
                                     : QStringLiteral("%1, %2: %3").arg(at, where, why));
    };
    qle::MissionList rows;
    qle::DelimitedReader reader(text, kFormat);
    qle::DelimitedRow row;
    // Both names refer into `row`, which the reader fills anew each time, so they show the current
    // row throughout the loop.
    QStringList &cells = row.cells;
    const QList<qsizetype> &lines = row.lines;
    // Empty lines are rows only when a row follows them: a spreadsheet ends its text with some.
    qsizetype emptyRows = 0;
    bool first = true;
    // The format is not strict, so false means the end of the text and error() need not be asked.
    while (reader.readRow(row)) {
        // "a", tab, tab, tab has four cells and shrinks to one, which passes the limit below; with
        // a "b" after the last tab it stays at four and is refused. One cell is kept, so a line of
        // tabs alone counts as an empty line. `lines` keeps its length, and its numbers still
        // match since only the tail goes.
        while (cells.size() > 1 && cells.back().isEmpty())
            cells.removeLast();
        if (cells.size() > qle::MissionRow::kCellCount)
            fail(lines[qle::MissionRow::kCellCount], QString(),
                 QCoreApplication::translate("sheettext", "more than three cells"));
        // The flag is cleared by the first row whatever it holds, so a header that follows an
        // empty line is checked as data.
        if (std::exchange(first, false) && isHeader(cells))
            continue;
        if (cells.size() == 1 && cells.front().isEmpty()) {
            ++emptyRows;
            continue;
        }
        // "A", an empty line and "B" give three rows, the middle one default-made. Empty lines
        // still counted when the text ends are dropped.
        for (; emptyRows > 0; --emptyRows)
            rows.append(qle::MissionRow());
        for (qsizetype c = 0; c < cells.size(); ++c)
            if (std::optional<QString> why = refusal(int(c), cells[c]))
                fail(lines[c], cellName(int(c)), *why);
        // Cells that the line did not have become empty strings here, after the checks, so a
        // missing cell is never refused.
        cells.resize(qle::MissionRow::kCellCount);
        rows.append(qle::MissionRow(cells[0], cells[1], cells[2]));
    }
    return rows;
}

} // namespace sheettext
