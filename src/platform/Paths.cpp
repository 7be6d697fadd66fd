/*
 * Converts file names between bytes and UTF-16 and back. decodePath steps through the bytes by
 * utf8SequenceLength, decoding each well-formed sequence and turning every other byte into a lone
 * low surrogate; encodePath undoes both. The two rely on the same kEscapeBase, and on the strict
 * sequence check, which lets no encoded surrogate pass for an escape.
 */
#include "Paths.h"

namespace qle {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

} // namespace

int utf8SequenceLength(const unsigned char *p, const unsigned char *end) {
    const unsigned char b = *p;
    if (b < 0x80)
        return 1;
    int more;
    unsigned char low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        more = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        more = 2;
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED) // surrogates are not UTF-8
            high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        more = 3;
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The lead byte counts in end - p, so more = 2 needs at least 3 bytes left; this must be
    // tested before p[1] is read.
    if (end - p <= more || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i <= more; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    return more + 1;
}

QString decodePath(QByteArrayView bytes) {
    QString path;
    path.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        const int length = utf8SequenceLength(p, end);
        if (length == 0) {
            // Only bytes from 0x80 up have length 0, so 0xE9 becomes U+DCE9, inside the range
            // encodePath looks for.
            path.append(QChar(static_cast<char16_t>(kEscapeBase + *p)));
            ++p;
            continue;
        }
        path.append(QString::fromUtf8(reinterpret_cast<const char *>(p), length));
        p += length;
    }
    return path;
}

QByteArray encodePath(QStringView path) {
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype start = 0;
    auto flush = [&](qsizetype to) {
        if (to > start)
            bytes.append(path.sliced(start, to - start).toUtf8());
    };
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        // The low half of a real pair can lie in the escape range, as U+1F480 is D83D DC80, and
        // must stay with its high half.
        const bool paired = QChar::isLowSurrogate(c) && i > 0 && path[i - 1].isHighSurrogate();
        if (c >= 0xDC80 && c <= 0xDCFF && !paired) {
            flush(i);
            bytes.append(static_cast<char>(c - kEscapeBase));
            start = i + 1;
        }
    }
    flush(path.size());
    return bytes;
}

} // namespace qle
