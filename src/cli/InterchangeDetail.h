#pragma once

// Shared by the CSV and JSON readers and writers.

#include "Interchange.h"

#include "format/Record.h"

#include <QList>
#include <QString>

#include <cstring>

namespace qle::interchange {

inline constexpr const char *kFieldNames[] = {"name", "filename", "textid"};

// An output buffer written through a pointer; callers reserve the most a step can write.
class Writer {
public:
    void reserve(qsizetype extra) {
        if (m_used + extra > m_bytes.size())
            m_bytes.resize(std::max(m_bytes.size() * 2, m_used + extra));
    }
    void put(char c) { m_bytes.data()[m_used++] = c; }
    void put(QByteArrayView s) {
        std::memcpy(m_bytes.data() + m_used, s.data(), static_cast<size_t>(s.size()));
        m_used += s.size();
    }
    QByteArray take() {
        m_bytes.truncate(m_used);
        return std::move(m_bytes);
    }

private:
    QByteArray m_bytes;
    qsizetype m_used = 0;
};

// Throws unless every byte of the record's texts has a character in the code page.
void requireDefined(const char *record, qsizetype index, const CodePage &page);

// Appends one record made from the three texts of a row. An error's message is `fieldPrefix`,
// the field's name and why: "in.csv:5: " or "in.json:12: element 5, " comes before "name: ...".
void appendRecord(QByteArray &records, const QString (&texts)[3], const CodePage &page,
                  const QString &fieldPrefix);

[[noreturn]] void raiseAt(const QString &where, const QString &message);

// Throws naming the line of the first byte that is not UTF-8.
void requireUtf8(QByteArrayView text, const QString &source);

QByteArray exportCsv(QByteArrayView records, const CodePage &page);
QByteArray exportJson(QByteArrayView records, const CodePage &page);
QByteArray importCsv(QByteArrayView text, const CodePage &page, const QString &source);
QByteArray importJson(QByteArrayView text, const CodePage &page, const QString &source);

} // namespace qle::interchange
