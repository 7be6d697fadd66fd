/*
 * Turns a 256-entry byte table into lookups for both directions between single bytes and UTF-16
 * characters, and then converts text through them. The table comes from the system's converter for
 * a named page or from the built-in array for the editor's page, and both go through fill().
 * Decoding indexes by byte; encoding goes through byteFor(), which uses an array for ASCII and a
 * binary search beyond it.
 */
#include "CodePage.h"

#include "CodePageSource.h"

#include "platform/SysUtils.h"

#include <algorithm>

namespace qle {

bool CodePage::build(const QString &name) {
    ByteTable table;
    if (!systemByteTable(name, &table))
        return false;
    fill(name, table);
    return true;
}

void CodePage::fill(const QString &name, const ByteTable &table) {
    m_name = name;
    // -1 marks an ASCII character that no byte gives; byteFor() returns it as it stands.
    m_asciiByte.fill(-1);
    m_fromUnicodeCount = 0;
    for (size_t byte = 0; byte < 256; ++byte) {
        const char16_t c = table.chars[byte];
        m_toUnicode[byte] = c;
        m_defined[byte] = table.defined[byte];
        // An undefined byte keeps its character for decode() but gets no reverse entry, so nothing
        // encodes to it. Its UTF-8 length stays 0 in a new page.
        if (!m_defined[byte])
            continue;
        const auto b = static_cast<unsigned char>(byte);
        if (c < 0x80)
            m_asciiByte[c] = b;
        else
            m_fromUnicode[static_cast<size_t>(m_fromUnicodeCount++)] = {c, b};
        // The first element is the length, the rest the bytes: U+0160 gives {2, C5, A0} and U+20AC
        // gives {3, E2, 82, AC}. One UTF-16 unit never needs a fourth byte.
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
    // byteBeyondAscii() needs this order. Only the filled part is sorted, as the unused zero pairs
    // would otherwise come first.
    std::sort(m_fromUnicode.begin(), m_fromUnicode.begin() + m_fromUnicodeCount);
}

const CodePage &CodePage::editor() {
    static const CodePage page = [] {
        ByteTable table;
        table.chars = kWindows1250;
        for (size_t b = 0; b < 256; ++b)
            table.defined[b] = kWindows1250[b] != 0xFFFD;
        CodePage p;
        p.fill(QString::fromLatin1(kEditorName), table);
        return p;
    }();
    return page;
}

void CodePage::verifyAvailable() {
    const CodePage &page = editor();
    const QString name = QString::fromLatin1(kEditorName);
    for (int b = 1; b < 256; ++b)
        if (!page.isDefined(static_cast<unsigned char>(b)))
            throw EConvertError(
                QStringLiteral("The built-in %1 table does not convert every byte back unchanged.")
                    .arg(name));
}

CodePage CodePage::load(const QString &name) {
    CodePage page;
    if (!page.build(name))
        throw EConvertError(
            QStringLiteral("\"%1\" is not a code page of one byte per character that %2 can "
                           "convert")
                .arg(name, QLatin1StringView(kSystemConverter)));
    return page;
}

int CodePage::byteBeyondAscii(char16_t c) const {
    const auto end = m_fromUnicode.begin() + m_fromUnicodeCount;
    // Pairs compare by character, then byte, so byte 0 makes the search stop at the first entry
    // for `c`, or at the next greater character when there is none.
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

QStringView CodePage::decode(QByteArrayView bytes, char16_t *out) const {
    char16_t *p = out;
    for (const char c : bytes)
        *p++ = m_toUnicode[static_cast<unsigned char>(c)];
    return QStringView(out, p - out);
}

bool CodePage::encode(QStringView text, char *out, qsizetype capacity) const {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = byteFor(text[i].unicode());
        if (b < 0)
            return false;
        // Characters past `capacity` are not written but are still checked, so one without a byte
        // makes the whole call fail.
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
