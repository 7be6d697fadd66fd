#pragma once

// Shared by the CSV and JSON readers and writers.

#include "Interchange.h"
#include "TextInput.h"

#include "format/Record.h"

#include <QString>

#include <array>
#include <functional>

namespace qle::interchange {

inline constexpr const char *kFieldNames[] = {"name", "filename", "textid"};

// What each byte of a text field becomes in the output: its character in UTF-8, escaped as the
// format needs. Written as one 8-byte copy a byte, so the writers run at memory speed.
struct ByteForm {
    char bytes[8];
    quint8 size;
    bool special; // CSV: the field needs quotes
    bool quote;   // CSV: a quote, doubled inside quotes
};
using ByteForms = std::array<ByteForm, 256>;
inline constexpr qsizetype kMaxByteForm = 8;

// The forms of bytes 01-FF: each character's UTF-8, or for a one-byte character what `escape`
// makes of it when that is not empty.
ByteForms makeByteForms(const CodePage &page, const std::function<QByteArray(char)> &escape);

// Copies the forms of a field's bytes to `p`, which has room for kMaxByteForm a byte.
inline char *putForms(char *p, QByteArrayView bytes, const ByteForms &forms) {
    for (const char b : bytes) {
        const ByteForm &f = forms[static_cast<unsigned char>(b)];
        std::memcpy(p, f.bytes, kMaxByteForm);
        p += f.size;
    }
    return p;
}

// "record N, name: byte 0xNN has no character in the ... code page" for the first such byte in a
// text field of the record (`cell` 0 for the name, 1 for the file name), or a null string.
QString undefinedByteMessage(const char *record, qsizetype index, int cell, const CodePage &page);

// A field's text as read: UTF-8 straight from the input, or UTF-16 once escapes were undone.
// Only its first kKept bytes (or UTF-16 units) are kept: no storable field is that long, and a
// message quotes less. So a record of any length needs no more memory than this.
class FieldText {
public:
    static constexpr qsizetype kKept = 256;

    // A text ID may be longer: leading blanks and zeros do not change its value, and are not kept
    // once there are many.
    void clear(bool textid = false) {
        m_size = 0;
        m_wide = m_overlong = false;
        m_textid = textid;
    }
    void append(const char *bytes, qsizetype size) {
        // Once a text is cut, a short piece that arrives later must not be added behind the cut.
        if (!m_wide && !m_overlong && m_size + size <= (m_textid ? kTextidVerbatim : kKept)) {
            std::memcpy(m_bytes.data() + m_size, bytes, static_cast<size_t>(size));
            m_size += size;
        } else {
            appendSlow(bytes, size);
        }
    }
    void append(QChar c);

    bool isWide() const { return m_wide; }
    bool isEmpty() const { return !m_overlong && (m_wide ? m_wideText.isEmpty() : m_size == 0); }
    bool isOverlong() const { return m_overlong; }
    QByteArrayView utf8() const { return QByteArrayView(m_bytes.data(), m_size); }
    const QString &wide() const { return m_wideText; }
    QString toString() const { return m_wide ? m_wideText : decodeUtf8(utf8()); }
    bool operator==(QLatin1StringView ascii) const {
        return !m_overlong && (m_wide ? m_wideText == ascii
                                      : utf8() == QByteArrayView(ascii.data(), ascii.size()));
    }

private:
    static constexpr qsizetype kTextidVerbatim = 64;

    void appendSlow(const char *bytes, qsizetype size);
    void appendTextidByte(char c);

    std::array<char, kKept> m_bytes;
    qsizetype m_size = 0;
    QString m_wideText;
    bool m_wide = false;
    bool m_overlong = false;
    bool m_textid = false;
};

// Where a record's problem is: `cell` 0 to 2 adds the field's name, -1 names the record only.
// "in.csv:5: name" or "in.json:12: element 5, name".
using FieldWhere = std::function<QString(int cell)>;

// An empty list with room for as many records as a text of the input's length can hold, each
// taking at least `shortest` bytes of text, and never more than the editor opens: room in address
// space, which costs nothing until it is filled, and saves copying the list as it grows.
QByteArray roomForRecords(const TextInput &text, qint64 shortest);

// Appends one record made from the three texts of a row. Refuses a record that would make the
// list larger than the editor opens.
void appendRecord(QByteArray &records, const FieldText (&texts)[3], const CodePage &page,
                  const FieldWhere &where);

[[noreturn]] void raiseAt(const QString &where, const QString &message);

// What the CSV and JSON readers share: the text as it arrives, its name in messages and the line
// reached in it.
class TextReader {
protected:
    TextReader(TextInput &in, const QString &source) : m_in(in), m_source(source) {}

    // Makes more bytes available; false at the end of the text. Bytes that are not characters
    // are refused on the line where they stand.
    bool fill();

    // The next byte, or -1 at the end of the text.
    int peek() {
        if (m_in.position == m_in.limit() && !fill())
            return -1;
        return static_cast<unsigned char>(m_in.data()[m_in.position]);
    }

    TextInput &m_in;
    const QString &m_source;
    qsizetype m_line = 1;
};

// `separator` between cells and `lineEnd` after each row, the header included.
void exportCsv(QByteArrayView records, const CodePage &page, char separator, QByteArrayView lineEnd,
               Writer &out);
void exportJson(QByteArrayView records, const CodePage &page, Writer &out);
QByteArray importCsv(TextInput &text, const CodePage &page, const QString &source);
QByteArray importJson(TextInput &text, const CodePage &page, const QString &source);

} // namespace qle::interchange
