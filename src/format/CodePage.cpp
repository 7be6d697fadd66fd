#include "CodePage.h"

#include "../platform/SysUtils.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>

namespace qle {

namespace {

// The code page's 256 characters, taken once from Qt's converter. Qt's converters keep state
// between calls and are slow to create, so the hot paths use these tables instead.
struct Tables {
    std::array<char16_t, 256> toUnicode{};
    // Characters 80-FF of the code page and their bytes, sorted by character for lookup.
    std::array<std::pair<char16_t, unsigned char>, 128> fromUnicode{};
    bool valid = false;

    Tables() {
        QStringDecoder decoder(CodePage::name());
        if (!decoder.isValid())
            return;
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(static_cast<char>(b));
        const QString text = decoder.decode(all);
        if (decoder.hasError() || text.size() != 256)
            return;
        for (int b = 0; b < 256; ++b)
            toUnicode[static_cast<size_t>(b)] = text[b].unicode();
        for (int b = 0x80; b < 256; ++b)
            fromUnicode[static_cast<size_t>(b - 0x80)] = {text[b].unicode(),
                                                          static_cast<unsigned char>(b)};
        std::sort(fromUnicode.begin(), fromUnicode.end());
        valid = true;
    }

    // -1 when the code page has no byte for the character.
    int byteFor(char16_t c) const {
        if (c < 0x80)
            return c;
        const auto it = std::lower_bound(fromUnicode.begin(), fromUnicode.end(),
                                         std::pair<char16_t, unsigned char>{c, 0});
        return it != fromUnicode.end() && it->first == c ? it->second : -1;
    }
};

const Tables &tables() {
    static const Tables t;
    return t;
}

} // namespace

void CodePage::verifyAvailable() {
    const QString name = QString::fromLatin1(CodePage::name());
    QStringEncoder encoder(CodePage::name());
    if (!tables().valid || !encoder.isValid())
        throw EConvertError(
            QStringLiteral("This Qt cannot convert the %1 code page (Qt needs ICU for it).")
                .arg(name));
    // Every byte must come back as itself, or a file would change by being opened and saved.
    const auto &t = tables();
    QString text;
    for (int b = 1; b < 256; ++b)
        text.append(QChar(t.toUnicode[static_cast<size_t>(b)]));
    QByteArray back = encoder.encode(text);
    bool roundTrips = !encoder.hasError() && back.size() == 255;
    for (int b = 1; roundTrips && b < 256; ++b)
        roundTrips = static_cast<unsigned char>(back[b - 1]) == b &&
                     t.byteFor(t.toUnicode[static_cast<size_t>(b)]) == b;
    if (!roundTrips)
        throw EConvertError(
            QStringLiteral(
                "This Qt does not convert every byte of the %1 code page back unchanged.")
                .arg(name));
}

QString CodePage::decode(QByteArrayView bytes) {
    const auto &t = tables();
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes)
        *out++ = QChar(t.toUnicode[static_cast<unsigned char>(c)]);
    return text;
}

bool CodePage::encode(QStringView text, QByteArray &out) {
    const auto &t = tables();
    out.resize(text.size());
    char *p = out.data();
    for (const QChar c : text) {
        const int b = t.byteFor(c.unicode());
        if (b < 0)
            return false;
        *p++ = static_cast<char>(b);
    }
    return true;
}

qsizetype CodePage::firstUnencodable(QStringView text) {
    const auto &t = tables();
    for (qsizetype i = 0; i < text.size(); ++i)
        if (t.byteFor(text[i].unicode()) < 0)
            return i;
    return -1;
}

} // namespace qle
