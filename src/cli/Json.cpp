#include "InterchangeDetail.h"

#include "platform/FileIO.h"
#include "platform/SysUtils.h"

#include <algorithm>

namespace qle::interchange {

namespace {

ByteForms jsonForms(const CodePage &page) {
    return makeByteForms(page, [](char c) {
        static const char kShort[] = {'b', 't', 'n', 0, 'f', 'r'};
        if (c == '"' || c == '\\')
            return QByteArray("\\") + c;
        if (c >= '\b' && c <= '\r' && kShort[c - '\b'])
            return QByteArray("\\") + kShort[c - '\b'];
        if (static_cast<unsigned char>(c) < 0x20)
            return QByteArray("\\u00") +
                   QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
        return QByteArray();
    });
}

void putString(Writer &out, QByteArrayView bytes, const ByteForms &forms) {
    out.reserve((bytes.size() + 2) * kMaxByteForm);
    char *p = out.cursor();
    *p++ = '"';
    p = putForms(p, bytes, forms);
    *p++ = '"';
    out.advance(p);
}

// A strict RFC 8259 reader for the one shape the format has: an array of objects whose values
// are strings, or for the text ID a number or a string. Nothing nests deeper than that, so the
// reader needs no recursion.
class JsonReader {
public:
    JsonReader(QByteArrayView text, const QString &source) : m_text(text), m_source(source) {}

    QByteArray read(const CodePage &page) {
        QByteArray records;
        // A record an object at the most: the list is one block, filled without copies.
        records.reserve(std::count(m_text.begin(), m_text.end(), '{') * kRecordSize);
        adviseHugePages(records.data(), records.capacity());
        expect('[', "the text must be a JSON array");
        if (!closes(']')) {
            qsizetype element = 0;
            do
                readElement(++element, records, page);
            while (another(']', "expected \",\" or \"]\" after an element"));
        }
        skipSpace();
        if (m_pos < m_text.size())
            fail(QStringLiteral("text after the end of the array"));
        return records;
    }

private:
    QString at() const { return QStringLiteral("%1:%2").arg(m_source).arg(m_line); }
    [[noreturn]] void fail(const QString &message) const { raiseAt(at(), message); }

    char peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }

    void skipSpace() {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '\n')
                ++m_line;
            else if (c != ' ' && c != '\t' && c != '\r')
                return;
            ++m_pos;
        }
    }

    void expect(char c, const char *message) {
        skipSpace();
        if (m_pos >= m_text.size() || m_text[m_pos] != c)
            fail(m_pos >= m_text.size()
                     ? QStringLiteral("%1, but the text ends").arg(QLatin1StringView(message))
                     : QLatin1StringView(message));
        ++m_pos;
    }

    // At the start of an array or object: true, having read it, when it closes at once.
    bool closes(char close) {
        skipSpace();
        if (peek() != close)
            return false;
        ++m_pos;
        return true;
    }

    // After an item of an array or object: true at a ",", false having read the closing one.
    bool another(char close, const char *message) {
        skipSpace();
        if (peek() == ',') {
            ++m_pos;
            return true;
        }
        expect(close, message);
        return false;
    }

    void readElement(qsizetype element, QByteArray &records, const CodePage &page) {
        skipSpace();
        // Built only for a message: most elements never need it.
        const qsizetype line = m_line;
        const auto where = [this, line, element] {
            return QStringLiteral("%1:%2: element %3").arg(m_source).arg(line).arg(element);
        };
        if (peek() != '{')
            raiseAt(where(), QStringLiteral("expected an object"));
        ++m_pos;
        FieldText texts[3];
        bool seen[3] = {false, false, false};
        if (!closes('}')) {
            do {
                skipSpace();
                if (peek() != '"')
                    fail(QStringLiteral("expected a field name in quotes"));
                const FieldText key = readString();
                int field = -1;
                for (int i = 0; i < 3; ++i)
                    if (key == QLatin1StringView(kFieldNames[i]))
                        field = i;
                if (field < 0)
                    raiseAt(where(), QStringLiteral("unknown field \"%1\"").arg(key.toString()));
                if (seen[field])
                    raiseAt(where(), QStringLiteral("\"%1\" appears twice").arg(key.toString()));
                seen[field] = true;
                expect(':', "expected \":\" after a field name");
                skipSpace();
                texts[field] = readValue(field, where);
            } while (another('}', "expected \",\" or \"}\" in an object"));
        }
        for (int i = 0; i < 3; ++i)
            if (!seen[i])
                raiseAt(where(),
                        QStringLiteral("\"%1\" is missing").arg(QLatin1StringView(kFieldNames[i])));
        appendRecord(records, texts, page, [&where] { return where() + QStringLiteral(", "); });
    }

    template <typename Where> FieldText readValue(int field, const Where &where) {
        const char c = peek();
        if (c == '"')
            return readString();
        if (field == 2 && (c == '-' || (c >= '0' && c <= '9')))
            return readNumber();
        raiseAt(where() + QStringLiteral(", ") + QLatin1StringView(kFieldNames[field]),
                QStringLiteral("expected %1")
                    .arg(field == 2 ? QStringLiteral("a number") : QStringLiteral("a string")));
    }

    // The number's text as written; the text ID rules decide what it means, as for a typed one.
    FieldText readNumber() {
        const qsizetype start = m_pos;
        auto digits = [&] {
            const qsizetype first = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
                ++m_pos;
            if (m_pos == first)
                fail(QStringLiteral("a number is cut short"));
        };
        if (peek() == '-')
            ++m_pos;
        if (peek() == '0') {
            ++m_pos;
            if (peek() >= '0' && peek() <= '9')
                fail(QStringLiteral("a number starts with 0"));
        } else {
            digits();
        }
        if (peek() == '.') {
            ++m_pos;
            digits();
        }
        if (peek() == 'e' || peek() == 'E') {
            ++m_pos;
            if (peek() == '+' || peek() == '-')
                ++m_pos;
            digits();
        }
        return FieldText::fromUtf8(m_text.sliced(start, m_pos - start));
    }

    // The text as it stands in the input, unless it has escapes to undo.
    FieldText readString() {
        const qsizetype start = ++m_pos;
        QString text;
        bool escaped = false;
        for (;;) {
            qsizetype end = m_pos;
            while (end < m_text.size() && m_text[end] != '"' && m_text[end] != '\\' &&
                   static_cast<unsigned char>(m_text[end]) >= 0x20)
                ++end;
            if (escaped)
                text += QString::fromUtf8(m_text.sliced(m_pos, end - m_pos));
            m_pos = end;
            if (m_pos >= m_text.size())
                fail(QStringLiteral("a string has no closing quote"));
            const char c = m_text[m_pos++];
            if (c == '"')
                return escaped ? FieldText::fromWide(std::move(text))
                               : FieldText::fromUtf8(m_text.sliced(start, end - start));
            if (c != '\\')
                fail(QStringLiteral("a control character in a string must be escaped"));
            if (!escaped)
                text = QString::fromUtf8(m_text.sliced(start, end - start));
            escaped = true;
            text += readEscape();
        }
    }

    QChar readEscape() {
        if (m_pos >= m_text.size())
            fail(QStringLiteral("a string has no closing quote"));
        switch (m_text[m_pos++]) {
        case '"':
            return u'"';
        case '\\':
            return u'\\';
        case '/':
            return u'/';
        case 'b':
            return u'\b';
        case 'f':
            return u'\f';
        case 'n':
            return u'\n';
        case 'r':
            return u'\r';
        case 't':
            return u'\t';
        case 'u': {
            // A surrogate pair arrives as two escapes, one unit each, and joins up in the string.
            if (m_pos + 4 > m_text.size())
                fail(QStringLiteral("a \\u escape needs four hex digits"));
            char16_t unit = 0;
            for (const char h : m_text.sliced(m_pos, 4)) {
                const int value = h >= '0' && h <= '9'                     ? h - '0'
                                  : (h | 0x20) >= 'a' && (h | 0x20) <= 'f' ? (h | 0x20) - 'a' + 10
                                                                           : -1;
                if (value < 0)
                    fail(QStringLiteral("a \\u escape needs four hex digits"));
                unit = static_cast<char16_t>(unit * 16 + value);
            }
            m_pos += 4;
            return QChar(unit);
        }
        default:
            fail(QStringLiteral("an unknown escape in a string"));
        }
    }

    QByteArrayView m_text;
    const QString &m_source;
    qsizetype m_pos = 0;
    qsizetype m_line = 1;
};

} // namespace

QByteArray exportJson(QByteArrayView records, const CodePage &page) {
    const ByteForms forms = jsonForms(page);
    Writer out(records.size() * 2 + 64);
    out.put(records.isEmpty() ? "[" : "[\n");
    for (const char *r = records.data(); r < records.data() + records.size(); r += kRecordSize) {
        out.put("  {\"name\": ");
        putString(out, textFieldBytes(r, kNameField), forms);
        out.put(", \"filename\": ");
        putString(out, textFieldBytes(r, kFilenameField), forms);
        char tail[32];
        const bool last = r + kRecordSize == records.data() + records.size();
        const int length = std::snprintf(tail, sizeof tail, ", \"textid\": %u}%s\n",
                                         decodeTextid(r + kTextidField.offset), last ? "" : ",");
        out.put(QByteArrayView(tail, length));
    }
    out.put("]\n");
    return out.take();
}

QByteArray importJson(QByteArrayView text, const CodePage &page, const QString &source) {
    return JsonReader(text, source).read(page);
}

} // namespace qle::interchange
