#include "Record.h"

#include "CodePage.h"

#include <QStringDecoder>

#include <cstring>

namespace qle {

int textFieldLength(const char *field) {
    const void *zero = std::memchr(field, 0, kTextFieldSize);
    return zero ? static_cast<int>(static_cast<const char *>(zero) - field) : kTextFieldSize;
}

QString decodeTextField(const char *field, const CodePage &page) {
    return page.decode(QByteArrayView(field, textFieldLength(field)));
}

qsizetype firstUnstorable(QStringView text, const CodePage &page) {
    const qsizetype zero = text.indexOf(QChar(0));
    const qsizetype unencodable = page.firstUnencodable(zero < 0 ? text : text.first(zero));
    return unencodable >= 0 ? unencodable : zero;
}

EncodeResult encodeTextField(QStringView text, char *field, const CodePage &page) {
    char bytes[kTextFieldSize];
    if (text.contains(QChar(0)) || !page.encode(text, bytes, kTextFieldSize))
        return EncodeResult::Unencodable;
    if (text.size() > kTextFieldSize)
        return EncodeResult::TooLong;
    std::memset(field, 0, kTextFieldSize);
    std::memcpy(field, bytes, static_cast<size_t>(text.size()));
    return EncodeResult::Ok;
}

EncodeResult encodeTextFieldUtf8(QByteArrayView utf8, char *field, const CodePage &page) {
    char bytes[kTextFieldSize];
    qsizetype count = 0;
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *end = p + utf8.size();
    // Characters of one to three bytes; anything else (a zero, a character beyond the BMP or
    // outside the code page, a longer text, bytes that are not UTF-8) is left to the UTF-16 path,
    // which decides, so that both give one answer.
    while (p < end) {
        char32_t c = *p;
        int more = 0;
        if (c >= 0xE0 && c < 0xF0) {
            c &= 0x0F;
            more = 2;
        } else if (c >= 0xC2 && c < 0xE0) {
            c &= 0x1F;
            more = 1;
        } else if (c == 0 || c >= 0x80) {
            break;
        }
        if (end - p <= more)
            break;
        bool valid = true;
        for (int i = 1; i <= more; ++i) {
            valid = valid && (p[i] & 0xC0) == 0x80;
            c = (c << 6) | (p[i] & 0x3Fu);
        }
        // Overlong forms and surrogates are not UTF-8.
        if (!valid || (more == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))))
            break;
        const int b = page.byteFor(static_cast<char16_t>(c));
        if (b < 0 || count == kTextFieldSize)
            break;
        bytes[count++] = static_cast<char>(b);
        p += 1 + more;
    }
    if (p != end)
        return encodeTextField(decodeUtf8(utf8), field, page);
    std::memset(field, 0, kTextFieldSize);
    std::memcpy(field, bytes, static_cast<size_t>(count));
    return EncodeResult::Ok;
}

QString encodeErrorText(EncodeResult result, QStringView text, const CodePage &page,
                        QuoteText quote) {
    const auto shown = [quote](QStringView t) { return quote ? quote(t) : t.toString(); };
    const qsizetype at = firstUnstorable(text, page);
    if (result == EncodeResult::TooLong || at < 0)
        return QStringLiteral("\"%1\" does not fit in %2 bytes")
            .arg(shown(text), QString::number(kTextFieldSize));
    if (text[at].isNull())
        return QStringLiteral("a zero character cannot be stored in the %1 code page")
            .arg(shown(page.name()));
    // A character beyond the BMP is two UTF-16 units; show it whole.
    const qsizetype length =
        at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate() ? 2 : 1;
    return QStringLiteral("the character \"%1\" cannot be stored in the %2 code page")
        .arg(shown(text.sliced(at, length)), shown(page.name()));
}

QString decodeUtf8(QByteArrayView utf8) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom |
                                                     QStringDecoder::Flag::Stateless);
    return decoder.decode(utf8);
}

quint32 decodeTextid(const char *field) {
    const auto *b = reinterpret_cast<const unsigned char *>(field);
    return static_cast<quint32>(b[0]) | static_cast<quint32>(b[1]) << 8 |
           static_cast<quint32>(b[2]) << 16 | static_cast<quint32>(b[3]) << 24;
}

void encodeTextid(quint32 value, char *field) {
    for (int i = 0; i < 4; ++i)
        field[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace qle
