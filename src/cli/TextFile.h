#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace qle {

class CodePage;

// The most import reads: more than the largest text export writes for the largest load.def the
// editor opens (1 GiB of records, each at most 440 bytes of JSON with every byte escaped).
inline constexpr qint64 kMaxTextSize = Q_INT64_C(8) << 30;

// A whole file, or standard input for "-", read into memory. Throws EOSError when a read fails
// and EConvertError for a text over kMaxTextSize.
QByteArray readText(const QString &path, const QString &source);

// How the bytes of a text are characters.
struct TextEncoding {
    enum Kind {
        // A byte order mark decides. Without one, each word beyond ASCII is read both ways: the
        // text is UTF-8 when it is valid UTF-8 and no word reads as typed in the code page alone,
        // the code page when one does and none reads so in UTF-8 alone; a text whose words say
        // nothing either way, and which both would store, is refused with both readings.
        Detect,
        Utf8,
        Utf16LE,
        Utf16BE,
        // `page`, one byte a character.
        SingleByte,
    };
    Kind kind = Detect;
    const CodePage *page = nullptr;
};

// The text without its byte order mark. Throws EConvertError naming `source` and the line where
// the text is not a character, is in two encodings, or reads as two texts; `onCodePage` gets the
// note to show when Detect settles on `page`.
QString decodeText(QByteArrayView bytes, TextEncoding encoding, const CodePage &page,
                   const QString &source,
                   const std::function<void(const QString &note)> &onCodePage);

} // namespace qle
