#include "InterchangeDetail.h"

#include "Messages.h"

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
// reader needs no recursion; it reads as the text arrives and keeps one element.
class JsonReader : TextReader {
public:
    JsonReader(TextInput &in, const QString &source) : TextReader(in, source) {}

    QByteArray read(const CodePage &page) {
        QByteArray records = roomForRecords(
            m_in, qint64(sizeof "{\"name\":\"\",\"filename\":\"\",\"textid\":0}") - 1);
        expect('[', "the text must be a JSON array");
        if (!closes(']')) {
            qsizetype element = 0;
            do
                readElement(++element, records, page);
            while (another(']', "expected \",\" or \"]\" after an element"));
        }
        skipSpace();
        if (peek() >= 0)
            fail(QStringLiteral("text after the end of the array"));
        return records;
    }

private:
    // The place of a problem at the reader's position: the line, and inside an element the
    // element and, inside a value, the field.
    QString where() const { return place(m_line, m_field); }
    QString place(qsizetype line, int field) const {
        const QString at = location(m_source, line);
        if (m_element == 0)
            return at;
        if (field < 0)
            return QStringLiteral("%1: element %2").arg(at, QString::number(m_element));
        return QStringLiteral("%1: element %2, %3")
            .arg(at, QString::number(m_element), QLatin1StringView(kFieldNames[field]));
    }
    [[noreturn]] void fail(const QString &message) const { raiseAt(where(), message); }
    [[noreturn]] void unknownField() const {
        fail(QStringLiteral("unknown field \"%1\"").arg(quoteText(m_key.toString())));
    }

    int get() {
        const int c = peek();
        if (c >= 0)
            ++m_in.position;
        return c;
    }

    // Line ends count as in CSV: CRLF once, a CR or an LF alone once each.
    void skipSpace() {
        bool afterCr = false;
        for (;;) {
            const int c = peek();
            if (c == '\r' || (c == '\n' && !afterCr))
                ++m_line;
            else if (c != ' ' && c != '\t' && c != '\n')
                return;
            afterCr = c == '\r';
            ++m_in.position;
        }
    }

    void expect(char c, const char *message) {
        skipSpace();
        const int next = peek();
        if (next != c)
            fail(next < 0 ? QStringLiteral("%1, but the text ends").arg(QLatin1StringView(message))
                          : QString(QLatin1StringView(message)));
        ++m_in.position;
    }

    // At the start of an array or object: true, having read it, when it closes at once.
    bool closes(char close) {
        skipSpace();
        if (peek() != close)
            return false;
        ++m_in.position;
        return true;
    }

    // After an item of an array or object: true at a ",", false having read the closing one.
    bool another(char close, const char *message) {
        skipSpace();
        if (peek() == ',') {
            ++m_in.position;
            return true;
        }
        expect(close, message);
        return false;
    }

    void readElement(qsizetype element, QByteArray &records, const CodePage &page) {
        skipSpace();
        m_element = element;
        m_field = -1;
        m_elementLine = m_line;
        if (peek() != '{')
            raiseAt(place(m_elementLine, -1), QStringLiteral("expected an object"));
        ++m_in.position;
        bool seen[3] = {false, false, false};
        if (!closes('}')) {
            do {
                skipSpace();
                if (peek() != '"')
                    fail(QStringLiteral("expected a field name in quotes"));
                m_key.clear();
                m_readingKey = true;
                readString(m_key);
                m_readingKey = false;
                int field = -1;
                for (int i = 0; i < 3; ++i)
                    if (m_key == QLatin1StringView(kFieldNames[i]))
                        field = i;
                if (field < 0)
                    unknownField();
                if (seen[field])
                    fail(QStringLiteral("\"%1\" appears twice").arg(quoteText(m_key.toString())));
                seen[field] = true;
                expect(':', "expected \":\" after a field name");
                skipSpace();
                m_field = field;
                m_fieldLines[field] = m_line;
                m_texts[field].clear(field == 2);
                readValue(field, m_texts[field]);
                m_field = -1;
            } while (another('}', "expected \",\" or \"}\" in an object"));
        }
        for (int i = 0; i < 3; ++i)
            if (!seen[i])
                raiseAt(place(m_elementLine, -1),
                        QStringLiteral("\"%1\" is missing").arg(QLatin1StringView(kFieldNames[i])));
        // One pointer: the function keeps it without allocating, once an element.
        appendRecord(records, m_texts, page, [this](int cell) {
            return place(cell < 0 ? m_elementLine : m_fieldLines[cell], cell);
        });
        m_element = 0;
    }

    void readValue(int field, FieldText &text) {
        const int c = peek();
        if (c == '"')
            return readString(text);
        if (field == 2 && (c == '-' || (c >= '0' && c <= '9')))
            return readNumber(text);
        fail(QStringLiteral("expected %1")
                 .arg(field == 2 ? QStringLiteral("a number") : QStringLiteral("a string")));
    }

    // The number's text as written; the text ID rules decide what it means, as for a typed one.
    void readNumber(FieldText &text) {
        auto take = [&] {
            const char c = static_cast<char>(get());
            text.append(&c, 1);
        };
        auto isDigit = [&] { return peek() >= '0' && peek() <= '9'; };
        auto digits = [&] {
            if (!isDigit())
                fail(QStringLiteral("a number is cut short"));
            while (isDigit())
                take();
        };
        if (peek() == '-')
            take();
        if (peek() == '0') {
            take();
            if (isDigit())
                fail(QStringLiteral("a number starts with 0"));
        } else {
            digits();
        }
        if (peek() == '.') {
            take();
            digits();
        }
        if (peek() == 'e' || peek() == 'E') {
            take();
            if (peek() == '+' || peek() == '-')
                take();
            digits();
        }
    }

    void readString(FieldText &text) {
        ++m_in.position;
        for (;;) {
            if (m_in.position == m_in.limit() && !fill())
                fail(QStringLiteral("a string has no closing quote"));
            const char *data = m_in.data();
            const qsizetype start = m_in.position, limit = m_in.limit();
            qsizetype p = start;
            while (p < limit && data[p] != '"' && data[p] != '\\' &&
                   static_cast<unsigned char>(data[p]) >= 0x20)
                ++p;
            text.append(data + start, p - start);
            m_in.position = p;
            // No field has a long name: a long key is refused at once, however long it goes on.
            if (m_readingKey && text.isOverlong())
                unknownField();
            if (p == limit)
                continue;
            ++m_in.position;
            if (data[p] == '"')
                return;
            if (data[p] != '\\')
                fail(QStringLiteral("a control character in a string must be escaped"));
            text.append(readEscape());
        }
    }

    QChar readEscape() {
        switch (get()) {
        case -1:
            fail(QStringLiteral("a string has no closing quote"));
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
            char16_t unit = 0;
            for (int i = 0; i < 4; ++i) {
                const int h = get();
                const int value = h >= '0' && h <= '9'                     ? h - '0'
                                  : (h | 0x20) >= 'a' && (h | 0x20) <= 'f' ? (h | 0x20) - 'a' + 10
                                                                           : -1;
                if (value < 0)
                    fail(QStringLiteral("a \\u escape needs four hex digits"));
                unit = static_cast<char16_t>(unit * 16 + value);
            }
            return QChar(unit);
        }
        default:
            fail(QStringLiteral("an unknown escape in a string"));
        }
    }

    FieldText m_texts[3];
    FieldText m_key;
    qsizetype m_element = 0;
    qsizetype m_elementLine = 1;
    qsizetype m_fieldLines[3] = {};
    int m_field = -1;
    bool m_readingKey = false;
};

} // namespace

void exportJson(QByteArrayView records, const CodePage &page, Writer &out) {
    const ByteForms forms = jsonForms(page);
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
}

QByteArray importJson(TextInput &text, const CodePage &page, const QString &source) {
    return JsonReader(text, source).read(page);
}

} // namespace qle::interchange
