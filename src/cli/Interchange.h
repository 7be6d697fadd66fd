#pragma once

#include "format/CodePage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstring>

namespace qle {

class TextInput;

// Text forms of a mission list for spreadsheets, scripts and diffs, both UTF-8.
//   CSV:  header "name,filename,textid", RFC 4180 quoting, one line per record.
//   JSON: an array of {"name": "...", "filename": "...", "textid": <number>}.
//   Excel CSV: what Excel opens by a double-click in any locale: UTF-16 LE with a byte order
//   mark, tab-separated, CRLF line ends, cells quoted as spreadsheets quote them. Written only;
//   import reads it as CSV.
enum class InterchangeFormat { Csv, Json, ExcelCsv };

// Where a command's text goes: collected in one block, or written to a descriptor a chunk at a
// time as it is made, so that the output of a large file never has to fit in memory. Callers
// reserve the most a step can write, then write at cursor() and move it on with advance().
class Writer {
public:
    explicit Writer(qsizetype expected);
    // Throws EOSError when a write fails.
    explicit Writer(int fd);
    void reserve(qsizetype extra) {
        if (m_used + extra > m_bytes.size())
            makeRoom(extra);
    }
    char *cursor() { return m_bytes.data() + m_used; }
    void advance(char *to) { m_used = to - m_bytes.data(); }
    // What is written from here on is UTF-8 that reaches the output as UTF-16 LE.
    void setUtf16() { m_utf16 = true; }
    void put(QByteArrayView s) {
        reserve(s.size());
        std::memcpy(cursor(), s.data(), static_cast<size_t>(s.size()));
        m_used += s.size();
    }
    // Writes what is collected to the descriptor.
    void flush();
    QByteArray take();

private:
    void makeRoom(qsizetype extra);
    QByteArray encoded(QByteArrayView utf8) const;

    int m_fd = -1;
    QByteArray m_bytes;
    qsizetype m_used = 0;
    bool m_utf16 = false;
};

// Whole records to text; a trailing part record is ignored, as the editor ignores it. Throws
// EConvertError, before anything is written, for a byte the code page has no character for: it
// would not come back.
void exportMissions(QByteArrayView records, InterchangeFormat format, const CodePage &page,
                    Writer &out);
QByteArray exportMissions(QByteArrayView records, InterchangeFormat format, const CodePage &page);

// Text to records, by the editor's rules for texts and text IDs, reading as it goes. Throws
// EConvertError naming the line (and for JSON the element) and the field; `source` names the
// input in that message. The records may fill a file the editor opens, and no more.
QByteArray importMissions(TextInput &text, InterchangeFormat format, const CodePage &page,
                          const QString &source);
// The same for a text in memory, handed to the reader `chunk` bytes at a time.
QByteArray importMissions(QByteArrayView text, InterchangeFormat format, const CodePage &page,
                          const QString &source, qsizetype chunk);

} // namespace qle
