#include "TextInput.h"

#include "format/CodePage.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace qle {

TextInput::TextInput(int fd, qsizetype chunk) : m_fd(fd), m_chunk(chunk) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        m_sizeHint = st.st_size;
}

TextInput::TextInput(QByteArrayView text, qsizetype chunk)
    : m_text(text), m_chunk(std::max<qsizetype>(chunk, 1)), m_sizeHint(text.size()) {}

qsizetype TextInput::read(char *to, qsizetype room) {
    if (m_fd < 0) {
        const qsizetype n = std::min(room, m_text.size());
        if (n > 0)
            std::memcpy(to, m_text.data(), static_cast<size_t>(n));
        m_text = m_text.sliced(n);
        return n;
    }
    // One read: a pipe gives what it has, and the reader can go on with that.
    for (;;) {
        const ssize_t n = ::read(m_fd, to, static_cast<size_t>(room));
        if (n >= 0)
            return n;
        if (errno != EINTR)
            raiseLastOSError();
    }
}

void TextInput::setEncoding(TextEncoding encoding, std::function<void()> onCodePage) {
    m_encoding = encoding;
    m_onCodePage = std::move(onCodePage);
}

QString TextInput::whyInvalid() const {
    switch (m_encoding.kind) {
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return QStringLiteral("not valid UTF-16");
    case TextEncoding::SingleByte:
        return QStringLiteral("byte 0x%1 has no character in the %2 code page")
            .arg(QString::number(m_undefinedByte, 16).rightJustified(2, u'0'),
                 m_encoding.page->name());
    default:
        return QStringLiteral("not valid UTF-8");
    }
}

bool TextInput::more() {
    const qsizetype available = m_limit - position;
    if (!m_started)
        start();
    for (;;) {
        if (m_limit - position > available)
            return true;
        if (m_invalid)
            return false;
        if (m_ended) {
            // A sequence cut short by the end of the text.
            m_invalid = m_limit < m_end || !m_raw.isEmpty();
            return false;
        }
        // What the reader still needs moves to the front; everything before it goes.
        if (position > 0) {
            const qsizetype kept = m_end - position;
            std::memmove(m_buffer.data(), m_buffer.constData() + position,
                         static_cast<size_t>(kept));
            m_limit -= position;
            m_end = kept;
            position = 0;
        }
        if (m_encoding.kind == TextEncoding::Utf8)
            readUtf8();
        else
            readConverted();
    }
}

// Reads until a byte order mark can be told, and settles the encoding.
void TextInput::start() {
    m_started = true;
    while (m_end < 3 && !m_ended) {
        if (m_buffer.size() < m_end + m_chunk)
            m_buffer.resize(m_end + m_chunk);
        const qsizetype got = read(m_buffer.data() + m_end, m_chunk);
        m_end += got;
        m_ended = got == 0;
    }
    const QByteArrayView head(m_buffer.constData(), m_end);
    const TextEncoding::Kind asked = m_encoding.kind;
    qsizetype mark = 0;
    if (head.startsWith("\xEF\xBB\xBF") &&
        (asked == TextEncoding::Detect || asked == TextEncoding::Utf8)) {
        m_encoding.kind = TextEncoding::Utf8;
        mark = 3;
    } else if (head.startsWith("\xFF\xFE") &&
               (asked == TextEncoding::Detect || asked == TextEncoding::Utf16LE)) {
        m_encoding.kind = TextEncoding::Utf16LE;
        mark = 2;
    } else if (head.startsWith("\xFE\xFF") &&
               (asked == TextEncoding::Detect || asked == TextEncoding::Utf16BE)) {
        m_encoding.kind = TextEncoding::Utf16BE;
        mark = 2;
    } else if (asked == TextEncoding::Detect) {
        m_encoding.kind = TextEncoding::Utf8;
        m_mayFallBack = m_encoding.page != nullptr;
    }
    if (m_encoding.kind == TextEncoding::Utf8) {
        position = mark;
        m_limit = mark;
        check();
        return;
    }
    m_raw = QByteArray(m_buffer.constData() + mark, m_end - mark);
    m_end = m_limit = 0;
    convert();
}

void TextInput::readUtf8() {
    if (m_buffer.size() < m_end + m_chunk)
        m_buffer.resize(m_end + m_chunk);
    const qsizetype got = read(m_buffer.data() + m_end, m_chunk);
    m_end += got;
    m_ended = got == 0;
    check();
}

void TextInput::readConverted() {
    const qsizetype old = m_raw.size();
    m_raw.resize(old + m_chunk);
    const qsizetype got = read(m_raw.data() + old, m_chunk);
    m_raw.resize(old + got);
    m_ended = got == 0;
    convert();
}

// Turns what it can of the bytes read into UTF-8 after the end; stops before a byte that is not
// a character, or a sequence the next chunk may complete.
void TextInput::convert() {
    // Three bytes of UTF-8 at most for each byte read.
    if (m_buffer.size() < m_end + 3 * m_raw.size() + 4)
        m_buffer.resize(m_end + 3 * m_raw.size() + 4);
    if (m_encoding.kind == TextEncoding::SingleByte)
        convertSingleByte();
    else
        convertUtf16();
    m_limit = m_end;
}

void TextInput::convertSingleByte() {
    const CodePage &page = *m_encoding.page;
    char *out = m_buffer.data() + m_end;
    qsizetype i = 0;
    for (; i < m_raw.size(); ++i) {
        const auto b = static_cast<unsigned char>(m_raw[i]);
        if (b == 0) {
            *out++ = 0;
            continue;
        }
        if (!page.isDefined(b)) {
            m_undefinedByte = b;
            m_invalid = true;
            break;
        }
        const QByteArrayView utf8 = page.utf8(b);
        std::memcpy(out, utf8.data(), static_cast<size_t>(utf8.size()));
        out += utf8.size();
    }
    m_end = out - m_buffer.data();
    m_raw.remove(0, i);
}

void TextInput::convertUtf16() {
    const bool little = m_encoding.kind == TextEncoding::Utf16LE;
    const auto *raw = reinterpret_cast<const unsigned char *>(m_raw.constData());
    const qsizetype n = m_raw.size();
    const auto unit = [&](qsizetype k) {
        return static_cast<char16_t>(little ? raw[k] | raw[k + 1] << 8 : raw[k] << 8 | raw[k + 1]);
    };
    auto *out = reinterpret_cast<unsigned char *>(m_buffer.data() + m_end);
    qsizetype i = 0;
    while (i + 1 < n) {
        char32_t c = unit(i);
        qsizetype used = 2;
        if (QChar::isHighSurrogate(c)) {
            if (i + 3 >= n)
                break;
            const char16_t low = unit(i + 2);
            if (!QChar::isLowSurrogate(low)) {
                m_invalid = true;
                break;
            }
            c = QChar::surrogateToUcs4(static_cast<char16_t>(c), low);
            used = 4;
        } else if (QChar::isLowSurrogate(c)) {
            m_invalid = true;
            break;
        }
        if (c < 0x80) {
            *out++ = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            *out++ = static_cast<unsigned char>(0xC0 | c >> 6);
            *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *out++ = static_cast<unsigned char>(0xE0 | c >> 12);
            *out++ = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            *out++ = static_cast<unsigned char>(0xF0 | c >> 18);
            *out++ = static_cast<unsigned char>(0x80 | (c >> 12 & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
        i += used;
    }
    // An odd byte or half a surrogate pair that no chunk will complete.
    if (m_ended && i < n)
        m_invalid = true;
    m_end = reinterpret_cast<char *>(out) - m_buffer.data();
    m_raw.remove(0, i);
}

// A text that was ASCII up to its first byte that is not UTF-8 is read in the code page from
// there on: the two agree on every byte before it.
void TextInput::switchToCodePage(qsizetype at) {
    m_raw = QByteArray(m_buffer.constData() + at, m_end - at);
    m_end = m_limit = at;
    m_encoding.kind = TextEncoding::SingleByte;
    m_mayFallBack = false;
    if (m_onCodePage)
        m_onCodePage();
    convert();
}

namespace {

// Whether [p, end), shorter than its lead byte says, is the start of some well-formed sequence.
bool couldBegin(const unsigned char *p, const unsigned char *end) {
    const unsigned char lead = p[0];
    if (lead < 0xC2 || lead > 0xF4)
        return false;
    for (const unsigned char *q = p + 1; q < end; ++q)
        if ((*q & 0xC0) != 0x80)
            return false;
    if (end - p < 2)
        return true;
    // The second byte's range is narrower after these leads: no overlong form, no surrogate,
    // nothing above U+10FFFF.
    const unsigned char second = p[1];
    switch (lead) {
    case 0xE0:
        return second >= 0xA0;
    case 0xED:
        return second < 0xA0;
    case 0xF0:
        return second >= 0x90;
    case 0xF4:
        return second < 0x90;
    default:
        return true;
    }
}

} // namespace

// Moves the limit over the bytes that are UTF-8, up to a sequence the next chunk may complete.
void TextInput::check() {
    const auto *begin = reinterpret_cast<const unsigned char *>(m_buffer.constData());
    const auto *end = begin + m_end;
    const unsigned char *stop = end;
    if (!m_ended) {
        // Step back over a sequence that the chunk cuts in two, and only over one that the
        // next chunk can still complete: a byte no sequence starts with is refused as it arrives.
        for (const unsigned char *p = end - 1; p >= begin + m_limit && p >= end - 3; --p) {
            if ((*p & 0xC0) == 0x80)
                continue;
            const int length = *p >= 0xF0 ? 4 : *p >= 0xE0 ? 3 : *p >= 0xC0 ? 2 : 1;
            if (end - p < length && couldBegin(p, end))
                stop = p;
            break;
        }
    }
    const QByteArrayView region(reinterpret_cast<const char *>(begin + m_limit),
                                stop - begin - m_limit);
    const auto ascii = [](QByteArrayView bytes) {
        return std::all_of(bytes.begin(), bytes.end(),
                           [](char b) { return static_cast<unsigned char>(b) < 0x80; });
    };
    if (region.isValidUtf8()) {
        m_mayFallBack = m_mayFallBack && ascii(region);
        m_limit = stop - begin;
        return;
    }
    const unsigned char *p = begin + m_limit;
    while (p < stop) {
        const int length = utf8SequenceLength(p, stop);
        if (length == 0)
            break;
        p += length;
    }
    if (m_mayFallBack && ascii(region.first(p - begin - m_limit))) {
        switchToCodePage(p - begin);
        return;
    }
    m_limit = p - begin;
    m_invalid = true;
}

} // namespace qle
