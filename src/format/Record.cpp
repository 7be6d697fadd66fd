/*
 * Converts between the fixed-size fields of a record and Qt strings. Texts are zero-padded code
 * page bytes, one for each UTF-16 unit, and text IDs are four little-endian bytes. Since decoding
 * stops at the first zero byte, encoding refuses a text with a zero character in it.
 * firstUnstorable finds the character to blame, and encodeErrorText uses it again to word the
 * refusal.
 */
#include "Record.h"

#include "CodePage.h"

#include <cstring>

namespace qle {

int textFieldLength(const char *field) {
    // A text that fills all 32 bytes has no zero after it, so the search must stop at the field's
    // end.
    const void *zero = std::memchr(field, 0, kTextFieldSize);
    return zero ? static_cast<int>(static_cast<const char *>(zero) - field) : kTextFieldSize;
}

QString decodeTextField(const char *field, const CodePage &page) {
    return page.decode(QByteArrayView(field, textFieldLength(field)));
}

qsizetype firstUnstorable(QStringView text, const CodePage &page) {
    const qsizetype zero = text.indexOf(QChar(0));
    // Only the part before a zero is searched, so the earlier fault wins: a zero at 2 hides an
    // unencodable character at 5.
    const qsizetype unencodable = page.firstUnencodable(zero < 0 ? text : text.first(zero));
    return unencodable >= 0 ? unencodable : zero;
}

EncodeResult encodeTextField(QStringView text, char *field, const CodePage &page) {
    // Encoded into a local buffer first, so a refused text leaves the field as it was.
    char bytes[kTextFieldSize];
    if (text.contains(QChar(0)) || !page.encode(text, bytes, kTextFieldSize))
        return EncodeResult::Unencodable;
    if (text.size() > kTextFieldSize)
        return EncodeResult::TooLong;
    std::memset(field, 0, kTextFieldSize);
    std::memcpy(field, bytes, static_cast<size_t>(text.size()));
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

quint32 decodeTextid(const char *field) {
    // Unsigned bytes keep values from 0x80 up from sign-extending. Bytes 39 30 00 00 give 0x3039,
    // which is 12345.
    const auto *b = reinterpret_cast<const unsigned char *>(field);
    return static_cast<quint32>(b[0]) | static_cast<quint32>(b[1]) << 8 |
           static_cast<quint32>(b[2]) << 16 | static_cast<quint32>(b[3]) << 24;
}

void encodeTextid(quint32 value, char *field) {
    for (int i = 0; i < 4; ++i)
        field[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace qle
