#include "InterchangeDetail.h"
#include "Messages.h"

#include "format/Record.h"

namespace qle::interchange {

namespace {

void appendString(QString &out, QStringView text) {
    static const char kShort[] = {'b', 't', 'n', 0, 'f', 'r'};
    out += u'"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            out += u'\\';
            out += c;
        } else if (u >= u'\b' && u <= u'\r' && kShort[u - u'\b']) {
            out += u'\\';
            out += QLatin1Char(kShort[u - u'\b']);
        } else if (u < 0x20) {
            out += QStringLiteral("\\u00") + QString::number(u, 16).rightJustified(2, u'0');
        } else {
            out += c;
        }
    }
    out += u'"';
}

// A field's name as a key, with its colon.
void appendKey(QString &out, QStringView key) {
    out += u'"';
    out += key;
    out += u"\": ";
}

// A strict RFC 8259 reader for the one shape the format has: an array of objects whose values
// are strings, or for the text ID a number or a string. Nothing nests deeper than that, so the
// reader needs no recursion. QJsonDocument reads the same text in four times the time of a CSV
// export and eight times the memory of the text (1,000,000 records), beyond loaddef's bounds.
class JsonReader {
public:
    JsonReader(QStringView text, const QString &source) : m_text(text), m_source(source) {}

    void read(const CodePage &page, QByteArray &records) {
        expect('[', QT_TRANSLATE_NOOP("Loaddef", "the text must be a JSON array"));
        if (!closes(']')) {
            qsizetype element = 0;
            do
                readElement(++element, records, page);
            while (another(
                ']', QT_TRANSLATE_NOOP("Loaddef", "expected \",\" or \"]\" after an element")));
        }
        skipSpace();
        if (peek() >= 0)
            fail(Loaddef::tr("text after the end of the array"));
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
            .arg(at, QString::number(m_element), kFieldNames[field]);
    }
    [[noreturn]] void fail(const QString &message) const { raiseAt(where(), message); }
    [[noreturn]] void unknownField(const QString &key) const {
        fail(Loaddef::tr("unknown field \"%1\"").arg(quoteText(key)));
    }

    int peek() const { return m_pos < m_text.size() ? m_text[m_pos].unicode() : -1; }
    int get() {
        const int c = peek();
        if (c >= 0)
            ++m_pos;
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
            ++m_pos;
        }
    }

    void expect(char c, const char *message) {
        skipSpace();
        const int next = peek();
        if (next != c)
            fail(next < 0 ? Loaddef::tr("%1, but the text ends").arg(Loaddef::tr(message))
                          : Loaddef::tr(message));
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
        m_element = element;
        m_field = -1;
        m_elementLine = m_line;
        if (peek() != '{')
            raiseAt(place(m_elementLine, -1), Loaddef::tr("expected an object"));
        ++m_pos;
        bool seen[3] = {false, false, false};
        // The strings are used again from element to element, so that they allocate nothing.
        QString &key = m_key;
        if (!closes('}')) {
            do {
                skipSpace();
                if (peek() != '"')
                    fail(Loaddef::tr("expected a field name in quotes"));
                key.resize(0);
                readString(key);
                int field = -1;
                for (int i = 0; i < 3; ++i)
                    if (key == kFieldNames[i])
                        field = i;
                if (field < 0)
                    unknownField(key);
                if (seen[field])
                    fail(QStringLiteral("\"%1\" appears twice").arg(quoteText(key)));
                seen[field] = true;
                expect(':', QT_TRANSLATE_NOOP("Loaddef", "expected \":\" after a field name"));
                skipSpace();
                m_field = field;
                m_fieldLines[field] = m_line;
                m_texts[field].resize(0);
                readValue(field, m_texts[field]);
                m_field = -1;
            } while (
                another('}', QT_TRANSLATE_NOOP("Loaddef", "expected \",\" or \"}\" in an object")));
        }
        for (int i = 0; i < 3; ++i)
            if (!seen[i])
                raiseAt(place(m_elementLine, -1),
                        QStringLiteral("\"%1\" is missing").arg(kFieldNames[i]));
        // One pointer: the function keeps it without allocating, once an element.
        appendRecord(records, {m_texts[0], m_texts[1], m_texts[2]}, page, [this](int cell) {
            return place(cell < 0 ? m_elementLine : m_fieldLines[cell], cell);
        });
        m_element = 0;
    }

    void readValue(int field, QString &text) {
        const int c = peek();
        if (c == '"')
            return readString(text);
        if (field == 2 && (c == '-' || (c >= '0' && c <= '9')))
            return readNumber(text);
        fail(field == 2 ? Loaddef::tr("expected a number") : Loaddef::tr("expected a string"));
    }

    // The number's text as written; the text ID rules decide what it means, as for a typed one.
    void readNumber(QString &text) {
        auto take = [&] { text += QChar(char16_t(get())); };
        auto isDigit = [&] { return peek() >= '0' && peek() <= '9'; };
        auto digits = [&] {
            if (!isDigit())
                fail(Loaddef::tr("a number is cut short"));
            while (isDigit())
                take();
        };
        if (peek() == '-')
            take();
        if (peek() == '0') {
            take();
            if (isDigit())
                fail(Loaddef::tr("a number starts with 0"));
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

    void readString(QString &text) {
        ++m_pos;
        for (;;) {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] != u'"' && m_text[m_pos] != u'\\' &&
                   m_text[m_pos].unicode() >= 0x20)
                ++m_pos;
            text += m_text.sliced(start, m_pos - start);
            const int c = get();
            if (c == '"')
                return;
            if (c < 0)
                fail(Loaddef::tr("a string has no closing quote"));
            if (c != '\\')
                fail(Loaddef::tr("a control character in a string must be escaped"));
            text += readEscape();
        }
    }

    QChar readEscape() {
        switch (get()) {
        case -1:
            fail(Loaddef::tr("a string has no closing quote"));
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
                    fail(Loaddef::tr("a \\u escape needs four hex digits"));
                unit = static_cast<char16_t>(unit * 16 + value);
            }
            return QChar(unit);
        }
        default:
            fail(Loaddef::tr("an unknown escape in a string"));
        }
    }

    QStringView m_text;
    const QString &m_source;
    qsizetype m_pos = 0;
    qsizetype m_line = 1;
    QString m_texts[3];
    QString m_key;
    qsizetype m_element = 0;
    qsizetype m_elementLine = 1;
    qsizetype m_fieldLines[3] = {};
    int m_field = -1;
};

} // namespace

QByteArray exportJson(QByteArrayView records, const CodePage &page) {
    QString out = records.isEmpty() ? QStringLiteral("[") : QStringLiteral("[\n");
    char16_t text[kTextFieldSize];
    for (qsizetype at = 0; at < records.size(); at += kRecordSize) {
        const char *r = records.data() + at;
        out += u"  {";
        appendKey(out, kFieldNames[0]);
        appendString(out, page.decode(textFieldBytes(r, kNameField), text));
        out += u", ";
        appendKey(out, kFieldNames[1]);
        appendString(out, page.decode(textFieldBytes(r, kFilenameField), text));
        out += u", ";
        appendKey(out, kFieldNames[2]);
        out += QString::number(decodeTextid(r + kTextidField.offset));
        out += at + kRecordSize == records.size() ? u"}\n" : u"},\n";
    }
    out += u"]\n";
    return out.toUtf8();
}

void importJson(QStringView text, const CodePage &page, const QString &source,
                QByteArray &records) {
    JsonReader(text, source).read(page, records);
}

} // namespace qle::interchange
