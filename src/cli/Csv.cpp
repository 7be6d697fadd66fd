#include "InterchangeDetail.h"

#include "Messages.h"

#include <algorithm>

namespace qle::interchange {

using namespace Qt::StringLiterals;

namespace {

ByteForms csvForms(const CodePage &page, char separator) {
    ByteForms forms = makeByteForms(page, {});
    for (ByteForm &f : forms) {
        const char c = f.size == 1 ? f.bytes[0] : '\0';
        f.special = c == separator || c == '"' || c == '\r' || c == '\n';
        f.quote = c == '"';
    }
    return forms;
}

void putField(Writer &out, QByteArrayView bytes, const ByteForms &forms) {
    // Every byte may be a doubled quote, and the field may need its own two.
    out.reserve((bytes.size() + 2) * kMaxByteForm);
    bool quote = false;
    for (const char b : bytes)
        quote = quote || forms[static_cast<unsigned char>(b)].special;
    char *p = out.cursor();
    if (!quote) {
        out.advance(putForms(p, bytes, forms));
        return;
    }
    *p++ = '"';
    for (const char b : bytes) {
        const ByteForm &f = forms[static_cast<unsigned char>(b)];
        if (f.quote)
            *p++ = '"';
        std::memcpy(p, f.bytes, kMaxByteForm);
        p += f.size;
    }
    *p++ = '"';
    out.advance(p);
}

// Reads RFC 4180 records as they arrive. Lines may end in CRLF, LF or CR; line numbers count
// them all, so a message points where an editor shows the line. The separator is the one the
// header uses: a comma, or as spreadsheets write in other locales a semicolon or a tab.
class CsvReader : TextReader {
public:
    CsvReader(TextInput &in, const QString &source) : TextReader(in, source) {
        for (const char c : {',', ';', '\t', '\n', '\r', '"'})
            m_ends[static_cast<unsigned char>(c)] = true;
    }

    // False at the end of the text. Blank lines are skipped: no record is blank.
    bool next() {
        int c = peek();
        while (c == '\n' || c == '\r') {
            skipLineEnd();
            c = peek();
        }
        if (c < 0)
            return false;
        m_recordLine = m_line;
        m_count = 0;
        m_blank = true;
        for (;;) {
            // Fields beyond the third are read only to be counted.
            FieldText &field = m_count < 3 ? m_fields[m_count] : m_extra;
            field.clear(m_count == 2);
            if (m_count < 3)
                m_fieldLines[m_count] = m_line;
            ++m_count;
            if (peek() == '"')
                quoted(field);
            else
                unquoted(field);
            m_blank = m_blank && field.isEmpty();
            c = peek();
            if (c < 0)
                return true;
            if (isSeparator(c)) {
                takeSeparator(static_cast<char>(c));
                ++m_in.position;
                continue;
            }
            skipLineEnd();
            return true;
        }
    }

    int count() const { return m_count; }
    // Every field empty, as a spreadsheet writes a row it holds no text in.
    bool blank() const { return m_blank; }
    const FieldText (&fields() const)[3] { return m_fields; }
    qsizetype recordLine() const { return m_recordLine; }
    void readHeader() {
        m_inHeader = true;
        if (!next() || m_count != 3)
            raiseHeader();
        for (int i = 0; i < 3; ++i)
            if (m_fields[i].isOverlong() ||
                m_fields[i].toString().trimmed().compare(QLatin1StringView(kFieldNames[i]),
                                                         Qt::CaseInsensitive) != 0)
                raiseHeader();
        m_inHeader = false;
    }
    QString where() const { return location(m_source, m_recordLine); }
    // Where a field starts, which is after the record's first line when a field before it holds
    // a line break.
    QString fieldWhere(int cell) const {
        return QStringLiteral("%1: %2").arg(location(m_source, m_fieldLines[cell]),
                                            QLatin1StringView(kFieldNames[cell]));
    }
    [[noreturn]] void raiseHeader() const {
        raiseAt(where(), QStringLiteral("the first line must be the header name,filename,textid"));
    }

private:
    bool isSeparator(int c) const {
        return m_separator ? c == m_separator : c == ',' || c == ';' || c == '\t';
    }
    // The header's first separator is the text's.
    void takeSeparator(char c) {
        if (m_separator)
            return;
        m_separator = c;
        for (const char other : {',', ';', '\t'})
            m_ends[static_cast<unsigned char>(other)] = other == c;
    }

    void skipLineEnd() {
        const bool cr = m_in.data()[m_in.position] == '\r';
        ++m_in.position;
        ++m_line;
        if (cr && peek() == '\n')
            ++m_in.position;
    }

    // The header is known to be wrong as soon as a field is longer than any of its names: a
    // large file that is not CSV at all is refused at once, not once its first line is read.
    void refuseLongHeader(const FieldText &field) const {
        if (m_inHeader && field.isOverlong())
            raiseHeader();
    }

    void unquoted(FieldText &field) {
        for (;;) {
            const char *data = m_in.data();
            const qsizetype start = m_in.position, limit = m_in.limit();
            qsizetype p = start;
            while (p < limit && !m_ends[static_cast<unsigned char>(data[p])])
                ++p;
            field.append(data + start, p - start);
            m_in.position = p;
            // Checked before the quote, as it would be when the chunk ended before it.
            refuseLongHeader(field);
            if (p < limit && data[p] == '"')
                raiseAt(location(m_source, m_line),
                        QStringLiteral("a quote inside a field that does not start with one"));
            if (p < limit || !fill())
                return;
        }
    }

    // Doubled quotes become one, as the field is read.
    void quoted(FieldText &field) {
        ++m_in.position;
        bool afterCr = false;
        for (;;) {
            if (m_in.position == m_in.limit() && !fill())
                raiseAt(where(), QStringLiteral("a quoted field has no closing quote"));
            const char *data = m_in.data();
            const qsizetype start = m_in.position, limit = m_in.limit();
            qsizetype p = start;
            for (; p < limit && data[p] != '"'; ++p) {
                // CRLF is one line end, a CR or an LF alone one each.
                if (data[p] == '\r' || (data[p] == '\n' && !afterCr))
                    ++m_line;
                afterCr = data[p] == '\r';
            }
            field.append(data + start, p - start);
            m_in.position = p;
            refuseLongHeader(field);
            if (p == limit)
                continue;
            ++m_in.position;
            afterCr = false;
            const int c = peek();
            if (c == '"') {
                field.append("\"", 1);
                ++m_in.position;
                continue;
            }
            if (c >= 0 && !isSeparator(c) && c != '\n' && c != '\r')
                raiseAt(location(m_source, m_line), QStringLiteral("text after a closing quote"));
            return;
        }
    }

    FieldText m_fields[3];
    FieldText m_extra;
    qsizetype m_fieldLines[3] = {1, 1, 1};
    int m_count = 0;
    bool m_blank = true;
    char m_separator = 0;
    std::array<bool, 256> m_ends{};
    qsizetype m_recordLine = 1;
    bool m_inHeader = false;
};

} // namespace

void exportCsv(QByteArrayView records, const CodePage &page, char separator, QByteArrayView lineEnd,
               Writer &out) {
    const ByteForms forms = csvForms(page, separator);
    const QByteArrayView sep(&separator, 1);
    out.put("name");
    out.put(sep);
    out.put("filename");
    out.put(sep);
    out.put("textid");
    out.put(lineEnd);
    for (const char *r = records.data(); r < records.data() + records.size(); r += kRecordSize) {
        putField(out, textFieldBytes(r, kNameField), forms);
        out.put(sep);
        putField(out, textFieldBytes(r, kFilenameField), forms);
        char digits[16];
        const int length = std::snprintf(digits, sizeof digits, "%c%u", separator,
                                         decodeTextid(r + kTextidField.offset));
        out.put(QByteArrayView(digits, length));
        out.put(lineEnd);
    }
}

QByteArray importCsv(TextInput &text, const CodePage &page, const QString &source) {
    CsvReader reader(text, source);
    reader.readHeader();
    // The shortest record is ",,0" at the end of the text.
    QByteArray records = roomForRecords(text, 3);
    const FieldWhere where = [&reader](int cell) {
        return cell < 0 ? reader.where() : reader.fieldWhere(cell);
    };
    while (reader.next()) {
        if (reader.blank())
            continue;
        if (reader.count() != 3)
            raiseAt(reader.where(),
                    QStringLiteral("expected 3 fields (name,filename,textid), found %1")
                        .arg(reader.count()));
        appendRecord(records, reader.fields(), page, where);
    }
    return records;
}

} // namespace qle::interchange
