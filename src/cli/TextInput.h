#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace qle {

class CodePage;

// How the bytes of a text are characters.
struct TextEncoding {
    enum Kind {
        // By a byte order mark (UTF-8, UTF-16 LE or BE), else UTF-8, else, when the text is not
        // UTF-8 and `page` is given, that single-byte code page.
        Detect,
        Utf8,
        Utf16LE,
        Utf16BE,
        // `page`, one byte a character.
        SingleByte,
    };
    Kind kind = Detect;
    const CodePage *page = nullptr;
};

// A text read a chunk at a time, so that an import needs memory for one chunk and one record,
// not for the whole text. The readers work on [position, limit) of data() and call more() at the
// limit. Bytes arrive as checked UTF-8, whatever the text's encoding: the limit never passes the
// first byte that is not a character, so a reader meets it exactly where it would read it,
// whatever the chunks. A byte order mark at the start is not part of the text.
class TextInput {
public:
    static constexpr qsizetype kChunk = 1 << 20;

    // Reads the descriptor to its end.
    explicit TextInput(int fd, qsizetype chunk = kChunk);
    // A text in memory, handed over `chunk` bytes at a time (tests cut it small on purpose).
    TextInput(QByteArrayView text, qsizetype chunk);

    // Before the first more(). `onCodePage` is called once when Detect falls back to the code
    // page.
    void setEncoding(TextEncoding encoding, std::function<void()> onCodePage = {});

    const char *data() const { return m_buffer.constData(); }
    qsizetype position = 0;
    qsizetype limit() const { return m_limit; }

    // Makes bytes beyond the limit available, keeping those from `position` on (they may move).
    // False at the end of the text, or at a byte that is not a character (then invalid() is
    // true and whyInvalid() says why). Throws EOSError when a read fails.
    bool more();
    bool invalid() const { return m_invalid; }
    QString whyInvalid() const;
    // The length of the whole text when it is known at the start (a regular file), or -1.
    qint64 sizeHint() const { return m_sizeHint; }

private:
    qsizetype read(char *to, qsizetype room);
    void start();
    void readUtf8();
    void check();
    void readConverted();
    void convert();
    void convertUtf16();
    void convertSingleByte();
    void switchToCodePage(qsizetype at);

    int m_fd = -1;
    QByteArrayView m_text;
    qsizetype m_chunk;
    QByteArray m_buffer;
    qsizetype m_limit = 0; // bytes checked as UTF-8
    qsizetype m_end = 0;   // bytes read
    bool m_ended = false;
    bool m_invalid = false;
    qint64 m_sizeHint = -1;

    TextEncoding m_encoding;
    std::function<void()> m_onCodePage;
    bool m_started = false;
    // Only a text that was all ASCII so far may turn out to be in the code page.
    bool m_mayFallBack = false;
    // Bytes read but not yet converted, for every encoding but UTF-8.
    QByteArray m_raw;
    unsigned char m_undefinedByte = 0;
};

} // namespace qle
