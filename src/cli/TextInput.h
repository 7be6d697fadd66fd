#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace qle {

// A text read a chunk at a time, so that an import needs memory for one chunk and one record,
// not for the whole text. The readers work on [position, limit) of data() and call more() at the
// limit. Bytes arrive checked as UTF-8: the limit never passes the first byte that is not, so a
// reader meets it exactly where it would read it, whatever the chunks.
class TextInput {
public:
    static constexpr qsizetype kChunk = 1 << 20;

    // Reads the descriptor to its end.
    explicit TextInput(int fd, qsizetype chunk = kChunk);
    // A text in memory, handed over `chunk` bytes at a time (tests cut it small on purpose).
    TextInput(QByteArrayView text, qsizetype chunk);

    const char *data() const { return m_buffer.constData(); }
    qsizetype position = 0;
    qsizetype limit() const { return m_limit; }

    // Makes bytes beyond the limit available, keeping those from `position` on (they may move).
    // False at the end of the text, or at a byte that is not UTF-8 (then invalid() is true).
    // Throws EOSError when a read fails.
    bool more();
    bool invalid() const { return m_invalid; }
    // The length of the whole text when it is known at the start (a regular file), or -1.
    qint64 sizeHint() const { return m_sizeHint; }

private:
    qsizetype read(char *to, qsizetype room);
    void check();

    int m_fd = -1;
    QByteArrayView m_text;
    qsizetype m_chunk;
    QByteArray m_buffer;
    qsizetype m_limit = 0; // bytes checked as UTF-8
    qsizetype m_end = 0;   // bytes read
    bool m_ended = false;
    bool m_invalid = false;
    qint64 m_sizeHint = -1;
};

} // namespace qle
