#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <utility>

namespace qle {

struct ByteTable;

// A single-byte code page: one character for each byte, taken once from the system's converter.
//
// The editor always uses Windows-1250 (Linux has no system "ANSI" code page), from a table built
// into the program, so that it reads and writes the same bytes on every system: every byte 01-FF
// decodes to a character that encodes back to the same byte. loaddef can be given another code
// page by name; bytes that such a page leaves without a character are "undefined" and are never
// replaced by a stand-in.
class CodePage {
public:
    static constexpr const char *kEditorName = "windows-1250";

    static const CodePage &editor();
    // Throws EConvertError when the built-in table would not bring every byte back; the editor
    // calls it once at start-up.
    static void verifyAvailable();

    // Throws EConvertError unless the system (Qt's converters on Linux, Windows' own code pages)
    // knows `name` as a code page of one byte per character.
    static CodePage load(const QString &name);

    const QString &name() const { return m_name; }
    bool isDefined(unsigned char byte) const { return m_defined[byte]; }
    // The index of the first byte with no character, or -1.
    qsizetype firstUndefined(QByteArrayView bytes) const;
    // The UTF-8 form of a defined byte's character.
    QByteArrayView utf8(unsigned char byte) const {
        return QByteArrayView(m_utf8[byte].data() + 1, m_utf8[byte][0]);
    }

    // An undefined byte decodes to U+FFFD; callers that must not lose it check first.
    QString decode(QByteArrayView bytes) const;
    // The same into `out`, which has room for a character a byte; returns the view of it.
    QStringView decode(QByteArrayView bytes, char16_t *out) const;
    // One byte a character, the first `capacity` of them written to `out`. Returns false, with
    // `out` unspecified, when a character has no byte in the code page.
    bool encode(QStringView text, char *out, qsizetype capacity) const;
    // The index of the first character with no byte in the code page, or -1.
    qsizetype firstUnencodable(QStringView text) const;
    // The byte of a character, or -1 when the code page has none. Inline for ASCII, the most of
    // every text an import encodes.
    int byteFor(char16_t c) const { return c < 0x80 ? m_asciiByte[c] : byteBeyondAscii(c); }

private:
    CodePage() = default;
    // Fills the tables; false when the name is not a single-byte code page the system converts.
    bool build(const QString &name);
    int byteBeyondAscii(char16_t c) const;
    void fill(const QString &name, const ByteTable &table);

    QString m_name;
    std::array<char16_t, 256> m_toUnicode{};
    std::array<bool, 256> m_defined{};
    // Length, then up to three bytes.
    std::array<std::array<char, 4>, 256> m_utf8{};
    // ASCII characters map straight through a table; the rest are found by binary search.
    std::array<qint16, 128> m_asciiByte{};
    std::array<std::pair<char16_t, unsigned char>, 256> m_fromUnicode{};
    int m_fromUnicodeCount = 0;
};

} // namespace qle
