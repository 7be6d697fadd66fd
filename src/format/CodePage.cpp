#include "CodePage.h"

#include "platform/SysUtils.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace qle {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

} // namespace

bool CodePage::build(const QString &name) {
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

    m_name = name;
    m_asciiByte.fill(-1);
    m_fromUnicodeCount = 0;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<size_t>(b);
        const char16_t c = text[b].unicode();
        m_toUnicode[byte] = c;
        // Each byte must come back as itself, or a file would change by being read and written.
        m_defined[byte] =
            c != kReplacement && !isSurrogate(c) && static_cast<unsigned char>(again[b]) == b;
        if (!m_defined[byte])
            continue;
        if (c < 0x80)
            m_asciiByte[c] = static_cast<qint16>(b);
        else
            m_fromUnicode[static_cast<size_t>(m_fromUnicodeCount++)] = {
                c, static_cast<unsigned char>(b)};
        auto &utf8 = m_utf8[byte];
        if (c < 0x80) {
            utf8 = {1, static_cast<char>(c)};
        } else if (c < 0x800) {
            utf8 = {2, static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        } else {
            utf8 = {3, static_cast<char>(0xE0 | (c >> 12)),
                    static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))};
        }
    }
    std::sort(m_fromUnicode.begin(), m_fromUnicode.begin() + m_fromUnicodeCount);
    return true;
}

const CodePage &CodePage::editor() {
    static const CodePage page = [] {
        CodePage p;
        p.build(QString::fromLatin1(kEditorName));
        return p;
    }();
    return page;
}

void CodePage::verifyAvailable() {
    const CodePage &page = editor();
    const QString name = QString::fromLatin1(kEditorName);
    if (page.name().isEmpty())
        throw EConvertError(
            QStringLiteral("This Qt cannot convert the %1 code page (Qt needs ICU for it).")
                .arg(name));
    for (int b = 1; b < 256; ++b)
        if (!page.isDefined(static_cast<unsigned char>(b)))
            throw EConvertError(
                QStringLiteral(
                    "This Qt does not convert every byte of the %1 code page back unchanged.")
                    .arg(name));
}

CodePage CodePage::load(const QString &name) {
    CodePage page;
    if (!page.build(name))
        throw EConvertError(
            QStringLiteral("\"%1\" is not a code page of one byte per character that Qt can "
                           "convert")
                .arg(name));
    return page;
}

int CodePage::byteBeyondAscii(char16_t c) const {
    const auto end = m_fromUnicode.begin() + m_fromUnicodeCount;
    const auto it =
        std::lower_bound(m_fromUnicode.begin(), end, std::pair<char16_t, unsigned char>{c, 0});
    return it != end && it->first == c ? it->second : -1;
}

qsizetype CodePage::firstUndefined(QByteArrayView bytes) const {
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (!m_defined[static_cast<unsigned char>(bytes[i])])
            return i;
    return -1;
}

QString CodePage::decode(QByteArrayView bytes) const {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes)
        *out++ = QChar(m_toUnicode[static_cast<unsigned char>(c)]);
    return text;
}

bool CodePage::encode(QStringView text, char *out, qsizetype capacity) const {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = byteFor(text[i].unicode());
        if (b < 0)
            return false;
        if (i < capacity)
            out[i] = static_cast<char>(b);
    }
    return true;
}

qsizetype CodePage::firstUnencodable(QStringView text) const {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (byteFor(text[i].unicode()) < 0)
            return i;
    return -1;
}

} // namespace qle
