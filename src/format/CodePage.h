#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace qle {

// The single-byte code page of the text fields. Linux has no system "ANSI" code page, so the
// editor always uses Windows-1250; every byte 01-FF decodes to a character that encodes back to
// the same byte.
class CodePage {
public:
    static const char *name() { return "windows-1250"; }

    // Throws EConvertError when the Qt in use cannot convert the code page both ways; the programs
    // call it once at start-up.
    static void verifyAvailable();

    static QString decode(QByteArrayView bytes);
    // Returns false, leaving `out` unspecified, when a character has no byte in the code page.
    static bool encode(QStringView text, QByteArray &out);
    // The index of the first character with no byte in the code page, or -1.
    static qsizetype firstUnencodable(QStringView text);
};

} // namespace qle
