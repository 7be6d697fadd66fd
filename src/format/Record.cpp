#include "Record.h"

#include "CodePage.h"

#include <cstring>

namespace qle {

int textFieldLength(const char *field) {
    const void *zero = std::memchr(field, 0, kTextFieldSize);
    return zero ? static_cast<int>(static_cast<const char *>(zero) - field) : kTextFieldSize;
}

QString decodeTextField(const char *field) {
    return CodePage::decode(QByteArrayView(field, textFieldLength(field)));
}

qsizetype firstUnstorable(QStringView text) {
    const qsizetype zero = text.indexOf(QChar(0));
    const qsizetype unencodable = CodePage::firstUnencodable(zero < 0 ? text : text.first(zero));
    return unencodable >= 0 ? unencodable : zero;
}

EncodeResult encodeTextField(QStringView text, char *field) {
    QByteArray bytes;
    if (text.contains(QChar(0)) || !CodePage::encode(text, bytes))
        return EncodeResult::Unencodable;
    if (bytes.size() > kTextFieldSize)
        return EncodeResult::TooLong;
    std::memset(field, 0, kTextFieldSize);
    std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
    return EncodeResult::Ok;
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
