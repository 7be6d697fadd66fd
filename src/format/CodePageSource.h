#pragma once

#include <QString>

#include <array>

namespace qle {

// Every byte's character in a single-byte code page. A byte without a character, or one whose
// character does not encode back to it, is not defined.
struct ByteTable {
    std::array<char16_t, 256> chars{};
    std::array<bool, 256> defined{};
};

// The table of `name` from the system's own converter: Qt's (ICU) on Linux, the Windows API on
// Windows. False when the system does not know `name` as a code page of one byte per character.
bool systemByteTable(const QString &name, ByteTable *table);
// Who converts, for messages: "Qt" or "Windows".
extern const char *const kSystemConverter;

// The editor's Windows-1250, generated once from ICU's table (tools/gencodepage): the editor then
// reads and writes the same bytes on every system, with or without ICU.
extern const std::array<char16_t, 256> kWindows1250;

} // namespace qle
