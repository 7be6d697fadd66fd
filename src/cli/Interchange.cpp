#include "Interchange.h"

#include "Inspect.h"
#include "InterchangeDetail.h"
#include "Messages.h"

#include "format/Record.h"
#include "missionlist/MissionList.h"
#include "platform/Process.h"
#include "platform/SysUtils.h"
#include "text/DelimitedText.h"

#include <QStringEncoder>

namespace qle {

namespace interchange {

void appendRecord(QByteArray &records, const std::array<QStringView, 3> &texts,
                  const CodePage &page, const FieldWhere &where) {
    if (records.size() + kRecordSize > kMaxFileSize)
        raiseAt(where(-1), Loaddef::tr("the missions would take more than %1 bytes, the most "
                                       "the editor opens")
                               .arg(kMaxFileSize));
    char record[kRecordSize];
    for (const FieldLayout field : {kNameField, kFilenameField}) {
        const int cell = field.offset / kTextFieldSize;
        const QStringView text = texts[static_cast<size_t>(cell)];
        const EncodeResult result = encodeTextField(text, record + field.offset, page);
        if (result != EncodeResult::Ok)
            raiseAt(where(cell), encodeErrorText(result, text, page, quoteText));
    }
    try {
        encodeTextid(StrToTextid(texts[2]), record + kTextidField.offset);
    } catch (const EConvertError &) {
        const QString range = textidRangeText(texts[2], quoteText(texts[2].trimmed()));
        raiseAt(where(2), range.isNull() ? invalidIntegerText(quoteText(texts[2])) : range);
    }
    records.append(record, kRecordSize);
}

void raiseAt(const QString &where, const QString &message) {
    throw EConvertError(QStringLiteral("%1: %2").arg(where, message));
}

} // namespace interchange

namespace {

using interchange::raiseAt;

// The export to CSV is held to a bound against a script's time that leaves it no room for a
// string a number, a text kept whole twice or a page fault each 4 KiB: it writes the digits
// itself, encodes a block of rows at a time while they are in the processor's cache, and asks for
// large pages.

// The number's digits, written into `out` without a string of their own.
QStringView decimal(quint32 value, char16_t (&out)[16]) {
    char16_t *end = out + 16, *p = end;
    do {
        *--p = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    return QStringView(p, end - p);
}

// Appends the block's encoded text to `bytes`, and empties it.
void encodeInto(QByteArray &bytes, QString &block, QStringEncoder &encoder) {
    const qsizetype used = bytes.size();
    bytes.resize(used + encoder.requiredSpace(block.size()));
    bytes.truncate(encoder.appendToBuffer(bytes.data() + used, block) - bytes.constData());
    block.resize(0);
}

QByteArray csvText(QByteArrayView records, const CodePage &page, QChar separator,
                   QStringView lineEnd, QStringEncoder encoder) {
    QByteArray bytes;
    // Texts in a real file are shorter than their fields: the file's size is usually enough, twice
    // that in UTF-16.
    bytes.reserve((records.size() + 64) * (separator == u'\t' ? 2 : 1));
    preferLargePages(bytes.data(), bytes.capacity());
    constexpr qsizetype kBlock = 4096 * kRecordSize;
    QString block;
    block.reserve(kBlock * 3 / 2);
    appendDelimitedRow(block, {kFieldNames[0], kFieldNames[1], kFieldNames[2]}, separator, lineEnd);
    char16_t name[kTextFieldSize], filename[kTextFieldSize], digits[16];
    for (qsizetype at = 0; at < records.size(); at += kRecordSize) {
        const char *r = records.data() + at;
        appendDelimitedRow(block,
                           {page.decode(textFieldBytes(r, kNameField), name),
                            page.decode(textFieldBytes(r, kFilenameField), filename),
                            decimal(decodeTextid(r + kTextidField.offset), digits)},
                           separator, lineEnd);
        if (block.size() >= kBlock)
            encodeInto(bytes, block, encoder);
    }
    encodeInto(bytes, block, encoder);
    return bytes;
}

// The cells of a row but empty ones after the third, up to `width` cells in all. Excel writes a
// separator after the last cell of every row, the header's too, when a column beyond the table
// was ever touched ("name;filename;textid;").
qsizetype usedCells(const DelimitedRow &row, qsizetype width) {
    qsizetype used = row.cells.size();
    if (used > width)
        return used;
    while (used > 3 && row.cells[used - 1].isEmpty())
        --used;
    return used;
}

// Lines may end in CRLF, LF or CR; line numbers count them all, so a message points where an
// editor shows the line. The separator is the one the header uses: a comma, or as spreadsheets
// write in other locales a semicolon or a tab.
void importCsv(QStringView text, const CodePage &page, const QString &source, QByteArray &records) {
    DelimitedReader reader(text, {QStringLiteral(",;\t"), true});
    DelimitedRow row;
    const auto readRow = [&] {
        if (reader.readRow(row))
            return true;
        switch (reader.error()) {
        case DelimitedReader::Error::None:
            return false;
        case DelimitedReader::Error::QuoteInPlainCell:
            raiseAt(location(source, reader.errorLine()),
                    Loaddef::tr("a quote inside a field that does not start with one"));
        case DelimitedReader::Error::UnclosedQuote:
            raiseAt(location(source, reader.errorLine()),
                    Loaddef::tr("a quoted field has no closing quote"));
        case DelimitedReader::Error::TextAfterQuote:
            raiseAt(location(source, reader.errorLine()),
                    Loaddef::tr("text after a closing quote"));
        }
        return false;
    };
    const auto isBlank = [&row] {
        return std::all_of(row.cells.cbegin(), row.cells.cend(),
                           [](const QString &cell) { return cell.isEmpty(); });
    };
    bool header = readRow();
    while (header && row.cells.size() == 1 && row.cells.front().isEmpty())
        header = readRow();
    const qsizetype width = header ? row.cells.size() : 3;
    bool named = header && usedCells(row, width) == 3;
    for (int i = 0; named && i < 3; ++i)
        named = row.cells[i].trimmed().compare(kFieldNames[i], Qt::CaseInsensitive) == 0;
    if (!named)
        raiseAt(location(source, header ? row.line() : 1),
                Loaddef::tr("the first line must be the header name,filename,textid"));
    const interchange::FieldWhere where = [&](int cell) {
        if (cell < 0)
            return location(source, row.line());
        return QStringLiteral("%1: %2").arg(location(source, row.lines[cell]), kFieldNames[cell]);
    };
    while (readRow()) {
        // A spreadsheet writes a row it holds no text in as empty cells.
        if (isBlank())
            continue;
        if (const qsizetype used = usedCells(row, width); used != 3)
            raiseAt(location(source, row.line()),
                    Loaddef::tr("expected 3 fields (name,filename,textid), found %1").arg(used));
        interchange::appendRecord(records, {row.cells[0], row.cells[1], row.cells[2]}, page, where);
    }
}

} // namespace

QByteArray exportMissions(QByteArrayView records, InterchangeFormat format, const CodePage &page) {
    const QByteArrayView whole = records.first(records.size() - records.size() % kRecordSize);
    // Every byte must have a character, or it would not come back.
    char everyByte[255];
    for (int b = 1; b < 256; ++b)
        everyByte[b - 1] = char(b);
    for (qsizetype at = 0;
         page.firstUndefined(QByteArrayView(everyByte, 255)) >= 0 && at < whole.size();
         at += kRecordSize)
        for (int cell = 0; cell < 2; ++cell)
            if (const QString message =
                    undefinedByteMessage(whole.data() + at, at / kRecordSize, cell, page);
                !message.isNull())
                throw EConvertError(message);
    switch (format) {
    case InterchangeFormat::Json:
        return interchange::exportJson(whole, page);
    case InterchangeFormat::ExcelCsv:
        return csvText(whole, page, u'\t', u"\r\n",
                       QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom));
    case InterchangeFormat::Csv:
        break;
    }
    return csvText(whole, page, u',', u"\n", QStringEncoder(QStringConverter::Utf8));
}

QByteArray importMissions(QStringView text, InterchangeFormat format, const CodePage &page,
                          const QString &source) {
    QByteArray records;
    // Room for as many records as the text has lines or objects, so that the list is never copied
    // as it grows; room not filled costs no memory.
    // {"name":"","filename":"","textid":0}: the braces, two commas, three keys in quotes with
    // their colons, two empty strings and a digit.
    constexpr qsizetype kShortestJson = 2 + 2 + kFieldNames[0].size() + kFieldNames[1].size() +
                                        kFieldNames[2].size() + 3 * 3 + 2 * 2 + 1;
    const qsizetype most = format == InterchangeFormat::Json
                               ? text.size() / kShortestJson + 1
                               : text.count(u'\n') + text.count(u'\r') + 1;
    records.reserve(std::min<qint64>(most, kMaxFileSize / kRecordSize + 1) * kRecordSize);
    if (format == InterchangeFormat::Json)
        interchange::importJson(text, page, source, records);
    else
        importCsv(text, page, source, records);
    return records;
}

} // namespace qle
