#include "TextFile.h"

#include "Messages.h"

#include "format/CodePage.h"
#include "format/Record.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/SysUtils.h"

#include <QList>
#include <QStringDecoder>

#include <sys/stat.h>
#include <unistd.h>

namespace qle {

namespace {

// The line of the unit at `offset`, for any text whose line ends are the ASCII ones.
template <typename Units> qsizetype lineAt(const Units &units, qsizetype offset) {
    qsizetype line = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        if (units[i] == '\n' || (units[i] == '\r' && !(i + 1 < offset && units[i + 1] == '\n')))
            ++line;
    }
    return line;
}

[[noreturn]] void refuse(const QString &source, qsizetype line, const QString &why) {
    throw EConvertError(QStringLiteral("%1: %2").arg(location(source, line), why));
}

// Where UTF-8 first fails, or -1; and whether a well-formed sequence before or after it gives a
// letter the code page has, which a text in the code page hardly ever does by chance.
struct Utf8Scan {
    qsizetype firstInvalid = -1;
    bool storableLetter = false;
};

Utf8Scan scanUtf8(QByteArrayView bytes, const CodePage &page) {
    Utf8Scan scan;
    const auto *begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = begin + bytes.size();
    for (const unsigned char *p = begin; p < end;) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int length = utf8SequenceLength(p, end);
        if (length == 0) {
            if (scan.firstInvalid < 0)
                scan.firstInvalid = p - begin;
            ++p;
            continue;
        }
        if (!scan.storableLetter && length < 4) {
            const QString c = QString::fromUtf8(reinterpret_cast<const char *>(p), length);
            scan.storableLetter = page.byteFor(c.front().unicode()) >= 0;
        }
        p += length;
    }
    return scan;
}

// Whether a text that is all UTF-8 is meant so: its letters beyond ASCII fit the code page, or
// some of them do (or it holds U+FEFF, which only UTF-8's signature gives). One that holds only
// letters the code page lacks is more likely the code page read wrongly: "PÓŁNOC" in Windows-1250
// is valid UTF-8 for "PӣNOC".
bool meantAsUtf8(QStringView text, const CodePage &page) {
    bool foreign = false;
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            continue;
        if (c.unicode() == 0xFEFF || page.byteFor(c.unicode()) >= 0)
            return true;
        foreign = true;
    }
    return !foreign;
}

// The text in UTF-16, in memory advised as large pages before it is written.
QString decodeLarge(QByteArrayView bytes, QStringDecoder decoder) {
    QString text;
    text.resize(decoder.requiredSpace(bytes.size()));
    preferLargePages(text.data(), text.size() * qint64(sizeof(QChar)));
    text.truncate(decoder.appendToBuffer(text.data(), bytes) - text.constData());
    return text;
}

// Text already known to be valid UTF-8.
QString decodeUtf8(QByteArrayView bytes) {
    return decodeLarge(
        bytes, QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom));
}

QString decodeUtf8Strictly(QByteArrayView bytes, const CodePage &page, const QString &source) {
    if (!bytes.isValidUtf8())
        refuse(source, lineAt(bytes, scanUtf8(bytes, page).firstInvalid),
               QStringLiteral("not valid UTF-8"));
    return decodeUtf8(bytes);
}

QString decodeUtf16(QByteArrayView bytes, bool little, const QString &source) {
    // The decoder keeps a surrogate or a byte that the end of the text leaves alone for text
    // that never comes, so the units are checked here.
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype units = bytes.size() / 2;
    const auto unit = [&](qsizetype i) {
        return char16_t(little ? b[2 * i] | b[2 * i + 1] << 8 : b[2 * i] << 8 | b[2 * i + 1]);
    };
    qsizetype bad = units;
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t u = unit(i);
        if (!QChar::isSurrogate(u))
            continue;
        if (QChar::isHighSurrogate(u) && i + 1 < units && QChar::isLowSurrogate(unit(i + 1))) {
            ++i;
            continue;
        }
        bad = i;
        break;
    }
    if (bad < units || bytes.size() % 2 != 0) {
        QList<char16_t> read(bad);
        for (qsizetype i = 0; i < bad; ++i)
            read[i] = unit(i);
        refuse(source, lineAt(read, bad), QStringLiteral("not valid UTF-16"));
    }
    return decodeLarge(
        bytes, QStringDecoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                              QStringConverter::Flag::ConvertInitialBom));
}

QString decodeCodePage(QByteArrayView bytes, const CodePage &page, const QString &source) {
    if (const qsizetype at = page.firstUndefined(bytes); at >= 0)
        refuse(source, lineAt(bytes, at),
               undefinedByteText(static_cast<unsigned char>(bytes[at]), page));
    return page.decode(bytes);
}

} // namespace

QByteArray readText(const QString &path, const QString &source) {
    FileHandle file;
    const int fd = path == u"-" ? STDIN_FILENO : (file = openForReading(path)).fd();
    const auto tooLong = [&source] {
        return EConvertError(QStringLiteral("%1 is longer than %2 bytes, the most import reads")
                                 .arg(source, QString::number(kMaxTextSize)));
    };
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (regular && st.st_size > kMaxTextSize)
        throw tooLong();
    QByteArray bytes;
    qsizetype size = 0;
    // A file is read in one go, a pipe in growing pieces.
    for (qsizetype room = regular ? qsizetype(st.st_size) + 1 : 1 << 16;;
         room = std::min<qsizetype>(2 * room, 64 << 20)) {
        bytes.resize(size + room);
        preferLargePages(bytes.data() + size, room);
        const qint64 got = readFully(fd, bytes.data() + size, room);
        size += got;
        if (size > kMaxTextSize)
            throw tooLong();
        if (got < room)
            break;
    }
    bytes.truncate(size);
    file.close();
    return bytes;
}

QString decodeText(QByteArrayView bytes, TextEncoding encoding, const CodePage &page,
                   const QString &source, const std::function<void()> &onCodePage) {
    TextEncoding::Kind kind = encoding.kind;
    const auto markFor = [&](const char *mark, TextEncoding::Kind markKind) {
        if (!bytes.startsWith(mark) || (kind != TextEncoding::Detect && kind != markKind))
            return false;
        kind = markKind;
        bytes = bytes.sliced(qstrlen(mark));
        return true;
    };
    markFor("\xEF\xBB\xBF", TextEncoding::Utf8) || markFor("\xFF\xFE", TextEncoding::Utf16LE) ||
        markFor("\xFE\xFF", TextEncoding::Utf16BE);
    switch (kind) {
    case TextEncoding::Utf8:
        return decodeUtf8Strictly(bytes, page, source);
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return decodeUtf16(bytes, kind == TextEncoding::Utf16LE, source);
    case TextEncoding::SingleByte:
        return decodeCodePage(bytes, *encoding.page, source);
    case TextEncoding::Detect:
        break;
    }
    if (bytes.isValidUtf8()) {
        QString text = decodeUtf8(bytes);
        if (meantAsUtf8(text, page))
            return text;
    } else if (const Utf8Scan scan = scanUtf8(bytes, page); scan.storableLetter) {
        // Saved in two encodings, as a spreadsheet does when one cell of a UTF-8 file is typed
        // again: either reading would garble part of it.
        refuse(source, lineAt(bytes, scan.firstInvalid),
               QStringLiteral("not valid UTF-8, though the rest of the text is; give --encoding "
                              "with the text's encoding to read it all in one"));
    }
    if (const qsizetype at = page.firstUndefined(bytes); at >= 0)
        refuse(source, lineAt(bytes, at),
               QStringLiteral("neither UTF-8 nor the %1 code page: %2")
                   .arg(quoteText(page.name()),
                        undefinedByteText(static_cast<unsigned char>(bytes[at]), page)));
    if (onCodePage)
        onCodePage();
    return page.decode(bytes);
}

} // namespace qle
