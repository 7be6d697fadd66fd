#pragma once

// Shared by the CSV and JSON readers and writers.

#include "Interchange.h"

#include "format/Record.h"

#include <QList>
#include <QString>

#include <array>
#include <cstring>
#include <functional>

namespace qle::interchange {

inline constexpr const char *kFieldNames[] = {"name", "filename", "textid"};

// An output buffer written through a pointer. Callers reserve the most a step can write, then
// write at cursor() and move it on with advance().
class Writer {
public:
    explicit Writer(qsizetype expected);
    void reserve(qsizetype extra) {
        if (m_used + extra > m_bytes.size())
            grow(m_used + extra);
    }
    char *cursor() { return m_bytes.data() + m_used; }
    void advance(char *to) { m_used = to - m_bytes.data(); }
    void put(QByteArrayView s) {
        reserve(s.size());
        std::memcpy(cursor(), s.data(), static_cast<size_t>(s.size()));
        m_used += s.size();
    }
    QByteArray take() {
        m_bytes.truncate(m_used);
        return std::move(m_bytes);
    }

private:
    void grow(qsizetype needed);

    QByteArray m_bytes;
    qsizetype m_used = 0;
};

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
struct FieldText {
    QByteArrayView utf8;
    QString wide;
    bool isWide = false;

    static FieldText fromUtf8(QByteArrayView bytes) { return {bytes, {}, false}; }
    static FieldText fromWide(QString text) { return {{}, std::move(text), true}; }
    QString toString() const { return isWide ? wide : QString::fromUtf8(utf8); }
    bool operator==(QLatin1StringView ascii) const {
        return isWide ? wide == ascii : utf8 == QByteArrayView(ascii.data(), ascii.size());
    }
};

// Appends one record made from the three texts of a row. An error's message is what
// `fieldPrefix` gives, the field's name and why: "in.csv:5: " or "in.json:12: element 5, " comes
// before "name: ...".
void appendRecord(QByteArray &records, const FieldText (&texts)[3], const CodePage &page,
                  const std::function<QString()> &fieldPrefix);

[[noreturn]] void raiseAt(const QString &where, const QString &message);

// Throws naming the line of the first byte that is not UTF-8.
void requireUtf8(QByteArrayView text, const QString &source);

QByteArray exportCsv(QByteArrayView records, const CodePage &page);
QByteArray exportJson(QByteArrayView records, const CodePage &page);
QByteArray importCsv(QByteArrayView text, const CodePage &page, const QString &source);
QByteArray importJson(QByteArrayView text, const CodePage &page, const QString &source);

} // namespace qle::interchange
