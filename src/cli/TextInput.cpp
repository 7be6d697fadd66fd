#include "TextInput.h"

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

bool TextInput::more() {
    const qsizetype available = m_limit - position;
    for (;;) {
        if (m_limit - position > available)
            return true;
        if (m_invalid)
            return false;
        if (m_ended) {
            // A sequence cut short by the end of the text.
            m_invalid = m_limit < m_end;
            return false;
        }
        // What the reader still needs moves to the front; everything before it goes.
        const qsizetype kept = m_end - position;
        if (position > 0) {
            std::memmove(m_buffer.data(), m_buffer.constData() + position,
                         static_cast<size_t>(kept));
            m_limit -= position;
            position = 0;
        }
        if (m_buffer.size() < kept + m_chunk)
            m_buffer.resize(kept + m_chunk);
        const qsizetype got = read(m_buffer.data() + kept, m_chunk);
        m_end = kept + got;
        m_ended = got == 0;
        check();
    }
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
    if (region.isValidUtf8()) {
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
    m_limit = p - begin;
    m_invalid = true;
}

} // namespace qle
