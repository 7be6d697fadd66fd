#include "InterchangeDetail.h"

#include "platform/FileIO.h"

#include <algorithm>

namespace qle::interchange {

using namespace Qt::StringLiterals;

namespace {

ByteForms csvForms(const CodePage &page) {
    ByteForms forms = makeByteForms(page, {});
    for (ByteForm &f : forms) {
        const char c = f.size == 1 ? f.bytes[0] : '\0';
        f.special = c == ',' || c == '"' || c == '\r' || c == '\n';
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

// Reads RFC 4180 records. Lines may end in CRLF, LF or CR; line numbers count them all, so a
// message points where an editor shows the line.
class CsvReader {
public:
    CsvReader(QByteArrayView text, const QString &source) : m_text(text), m_source(source) {}

    // False at the end of the text. Blank lines are skipped: no record is blank.
    bool next(QList<FieldText> &fields) {
        while (m_pos < m_text.size() && isLineEnd(m_text[m_pos]))
            skipLineEnd();
        if (m_pos >= m_text.size())
            return false;
        m_recordLine = m_line;
        fields.clear();
        for (;;) {
            fields.append(m_pos < m_text.size() && m_text[m_pos] == '"' ? quoted() : unquoted());
            if (m_pos >= m_text.size())
                return true;
            if (m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            skipLineEnd();
            return true;
        }
    }

    qsizetype recordLine() const { return m_recordLine; }
    QString where() const { return QStringLiteral("%1:%2").arg(m_source).arg(m_recordLine); }

private:
    static bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

    void skipLineEnd() {
        if (m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n')
            ++m_pos;
        ++m_pos;
        ++m_line;
    }

    FieldText unquoted() {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != ',' && !isLineEnd(m_text[m_pos])) {
            if (m_text[m_pos] == '"')
                raiseAt(QStringLiteral("%1:%2").arg(m_source).arg(m_line),
                        QStringLiteral("a quote inside a field that does not start with one"));
            ++m_pos;
        }
        return FieldText::fromUtf8(m_text.sliced(start, m_pos - start));
    }

    // The text between the quotes as it stands, unless it has doubled quotes to undo.
    FieldText quoted() {
        QString field;
        const qsizetype start = ++m_pos;
        for (;;) {
            const qsizetype quote = m_text.indexOf('"', m_pos);
            if (quote < 0)
                raiseAt(where(), QStringLiteral("a quoted field has no closing quote"));
            const QByteArrayView part = m_text.sliced(m_pos, quote - m_pos);
            for (qsizetype i = 0; i < part.size(); ++i)
                if (part[i] == '\n' ||
                    (part[i] == '\r' && (i + 1 == part.size() || part[i + 1] != '\n')))
                    ++m_line;
            m_pos = quote + 1;
            if (m_pos < m_text.size() && m_text[m_pos] == '"') {
                field += QString::fromUtf8(part);
                field += u'"';
                ++m_pos;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] != ',' && !isLineEnd(m_text[m_pos]))
                raiseAt(QStringLiteral("%1:%2").arg(m_source).arg(m_line),
                        QStringLiteral("text after a closing quote"));
            if (field.isNull())
                return FieldText::fromUtf8(m_text.sliced(start, quote - start));
            field += QString::fromUtf8(part);
            return FieldText::fromWide(std::move(field));
        }
    }

    QByteArrayView m_text;
    const QString &m_source;
    qsizetype m_pos = 0;
    qsizetype m_line = 1;
    qsizetype m_recordLine = 1;
};

} // namespace

QByteArray exportCsv(QByteArrayView records, const CodePage &page) {
    const ByteForms forms = csvForms(page);
    // Texts in a real file are shorter than their fields: the file's size is usually enough.
    Writer out(records.size() + 64);
    out.put("name,filename,textid\n");
    for (const char *r = records.data(); r < records.data() + records.size(); r += kRecordSize) {
        putField(out, textFieldBytes(r, kNameField), forms);
        out.put(",");
        putField(out, textFieldBytes(r, kFilenameField), forms);
        char digits[16];
        const int length =
            std::snprintf(digits, sizeof digits, ",%u\n", decodeTextid(r + kTextidField.offset));
        out.put(QByteArrayView(digits, length));
    }
    return out.take();
}

QByteArray importCsv(QByteArrayView text, const CodePage &page, const QString &source) {
    CsvReader reader(text, source);
    QList<FieldText> fields;
    if (!reader.next(fields) || fields.size() != 3 || !(fields[0] == "name"_L1) ||
        !(fields[1] == "filename"_L1) || !(fields[2] == "textid"_L1))
        raiseAt(QStringLiteral("%1:%2").arg(source).arg(reader.recordLine()),
                QStringLiteral("the first line must be the header name,filename,textid"));
    QByteArray records;
    // A record a line at the most: the list is one block, filled without copies.
    records.reserve((std::count(text.begin(), text.end(), '\n') + 1) * kRecordSize);
    adviseHugePages(records.data(), records.capacity());
    FieldText texts[3];
    const auto prefix = [&reader] { return reader.where() + QStringLiteral(": "); };
    while (reader.next(fields)) {
        if (fields.size() != 3)
            raiseAt(reader.where(),
                    QStringLiteral("expected 3 fields (name,filename,textid), found %1")
                        .arg(fields.size()));
        for (int i = 0; i < 3; ++i)
            texts[i] = std::move(fields[i]);
        appendRecord(records, texts, page, prefix);
    }
    return records;
}

} // namespace qle::interchange
