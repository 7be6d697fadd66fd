#include "CodePageSource.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <utility>

namespace qle {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

} // namespace

const char *const kSystemConverter = "Qt";

bool systemByteTable(const QString &name, ByteTable *table) {
    const QByteArray id = name.toLatin1();
    QStringEncoder encoder(id.constData());
    if (!encoder.isValid())
        return false;

    // A code page of one byte per character encodes each character as at most one byte (one it
    // knows, a substitute, or nothing for the ones ICU ignores). A multi-byte or stateful
    // encoding needs more for some of these: Latin, Greek and Cyrillic letters, punctuation, kana,
    // ideographs, Hangul. A sample keeps start-up fast; the whole BMP would take milliseconds.
    constexpr std::pair<char16_t, char16_t> kSample[] = {
        {0x0001, 0x04FF}, {0x2000, 0x206F}, {0x3000, 0x30FF}, {0x4E00, 0x4EFF}, {0xAC00, 0xACFF}};
    QString sample;
    for (const auto &[first, last] : kSample)
        for (char32_t c = first; c <= last; ++c)
            sample.append(QChar(char16_t(c)));
    const QByteArray encoded = encoder.encode(sample);
    if (encoded.size() > sample.size())
        return false;

    QByteArray all(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        all[b] = static_cast<char>(b);
    QStringDecoder decoder(id.constData());
    if (!decoder.isValid())
        return false;
    const QString text = decoder.decode(all);
    if (text.size() != 256)
        return false;
    QStringEncoder back(id.constData());
    const QByteArray again = back.encode(text);
    if (again.size() != 256)
        return false;

    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<size_t>(b);
        const char16_t c = text[b].unicode();
        table->chars[byte] = c;
        // Each byte must come back as itself, or a file would change by being read and written.
        table->defined[byte] =
            c != kReplacement && !isSurrogate(c) && static_cast<unsigned char>(again[b]) == b;
    }
    return true;
}

} // namespace qle
