#include "TextFile.h"

#include "Messages.h"

#include "format/CodePage.h"
#include "format/Record.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"

#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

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

// Where UTF-8 first fails, or -1.
qsizetype firstInvalidUtf8(QByteArrayView bytes) {
    const auto *begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = begin + bytes.size();
    for (const unsigned char *p = begin; p < end;) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int length = utf8SequenceLength(p, end);
        if (length == 0)
            return p - begin;
        p += length;
    }
    return -1;
}

// The letters beyond ASCII, small ones, of the languages written in Latin letters that the
// single-byte code pages serve. A word someone typed takes all of its letters from one of them;
// a code page's reading of UTF-8 mixes them ("Ăş" for "ú", "Ĺš" for "Ś").
constexpr std::u16string_view kAlphabets[] = {
    u"ąćęłńóśźż",
    u"áčďéěíňóřšťúůýž",
    u"áäčďéíĺľňóôŕšťúýž",
    u"áéíóöőúüű",
    u"ăâîșțşţ",
    u"čćđšž",
    u"äöüß",
    u"çë",
    u"çğıöşüîâû",
    u"àâæçéèêëîïôœùûüÿ",
    u"áéíñóúü",
    u"àáâãçéêíóôõú",
    u"àèéìíîòóùú",
    u"àçèéíïòóúü",
    u"áéíóúëïöü",
    u"æøåé",
    u"åäöé",
    u"äöåšž",
    u"áðéíóúýþæö",
    u"äõöüšž",
    u"āčēģīķļņšūž",
    u"ąčęėįšųūž",
    u"ćčěłńóřšźžŕ",
};
static_assert(std::size(kAlphabets) <= 32);

// The alphabets a small letter is in, one bit each.
quint32 alphabetsOf(char32_t letter) {
    using Entry = std::pair<char32_t, quint32>;
    static const std::vector<Entry> table = [] {
        std::vector<Entry> t;
        for (size_t i = 0; i < std::size(kAlphabets); ++i)
            for (const char16_t c : kAlphabets[i])
                t.emplace_back(c, 1u << i);
        std::sort(t.begin(), t.end());
        std::vector<Entry> merged;
        for (const Entry &e : t) {
            if (!merged.empty() && merged.back().first == e.first)
                merged.back().second |= e.second;
            else
                merged.push_back(e);
        }
        return merged;
    }();
    const auto it = std::lower_bound(table.begin(), table.end(), Entry{letter, 0});
    return it != table.end() && it->first == letter ? it->second : 0;
}

enum class Reading { Utf8, CodePage };

// Whether a mark is left that no letter before it takes.
bool marksStandAlone(QStringView word) {
    const QString composed = word.toString().normalized(QString::NormalizationForm_C);
    return std::any_of(composed.cbegin(), composed.cend(),
                       [](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
}

// Whether one reading of a word (a run of letters, digits and characters beyond ASCII) is a text
// someone typed. The wrong reading of a text betrays itself: UTF-8 read in a code page gives for
// each letter a capital followed by a sign or a letter of another language ("SeĂ±or", "Ĺľ"); a
// code page read as UTF-8 gives a letter of another script, of another case or a stray mark
// inside a word ("PӣNOC", "PčKA", "SP͎KA").
bool looksTyped(QStringView word, Reading reading) {
    const bool codePage = reading == Reading::CodePage;
    QChar::Script script = QChar::Script_Unknown;
    quint32 alphabets = ~0u;
    char32_t previous = 0;
    bool previousLetterLower = false;
    bool previousLetterWide = false;
    int capitals = 0;
    for (qsizetype i = 0; i < word.size(); ++i) {
        char32_t c = word[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < word.size() && word[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(word[i], word[i + 1]);
            ++i;
        }
        const bool wide = c >= 0x80;
        const QChar::Category category = QChar::category(c);
        // A C1 control in valid UTF-8 was written so (loaddef's own export writes the code page's
        // undefined bytes as U+0081, U+0083…); a code page's text would need an "Â" before each
        // to read as one, and that reading keeps the control and fails below.
        if (!codePage && c >= 0x80 && c <= 0x9F) {
            previous = c;
            continue;
        }
        switch (category) {
        case QChar::Other_Control:
        case QChar::Other_NotAssigned:
        case QChar::Other_PrivateUse:
        case QChar::Other_Surrogate:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        case QChar::Other_Format:
            // Only UTF-8's signature gives U+FEFF.
            if (codePage || c != 0xFEFF)
                return false;
            break;
        case QChar::Mark_NonSpacing:
            // Letters typed apart from their accents (as some systems keep names) compose.
            if (marksStandAlone(word))
                return false;
            break;
        default:
            break;
        }
        // A modifier letter (the caron "ˇ" of Windows-1250) is a sign beside a letter.
        const bool letter = QChar::isLetter(c) && category != QChar::Letter_Modifier;
        const bool previousWide = previous >= 0x80;
        if (codePage && wide && previousWide && QChar::isLetter(previous)) {
            if (!letter && !QChar::isNumber(c) && category != QChar::Mark_NonSpacing)
                return false;
            if (QChar::isUpper(previous) && QChar::isLower(c))
                return false;
        }
        previous = c;
        if (!letter)
            continue;
        const QChar::Script s = QChar::script(c);
        if (s != QChar::Script_Common && s != QChar::Script_Inherited) {
            if (script != QChar::Script_Unknown && s != script)
                return false;
            script = s;
        }
        if (codePage && wide && s == QChar::Script_Latin) {
            alphabets &= alphabetsOf(QChar::toLower(c));
            if (alphabets == 0)
                return false;
        }
        const bool upper = QChar::isUpper(c);
        const bool lower = QChar::isLower(c);
        if (wide || previousLetterWide) {
            if (previousLetterLower && upper)
                return false;
            if (capitals >= 2 && lower)
                return false;
        }
        capitals = upper ? capitals + 1 : 0;
        previousLetterLower = lower;
        previousLetterWide = wide;
    }
    return true;
}

// What the words of a text say of its encoding: the first word that reads as typed only in
// UTF-8, only in the code page, in both but differently, in both with a letter in UTF-8 that the
// code page lacks, and in neither.
struct Evidence {
    QByteArrayView utf8, codePage, both, bothUnstorable, neither;
};

Evidence weigh(QByteArrayView bytes, const CodePage &page) {
    Evidence evidence;
    QString utf8Buffer;
    QString pageBuffer;
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const auto inWord = [](unsigned char b) {
        return b >= 0x80 || (b >= '0' && b <= '9') || ((b | 0x20) >= 'a' && (b | 0x20) <= 'z');
    };
    const auto note = [](QByteArrayView &first, QByteArrayView word) {
        if (first.isNull())
            first = word;
    };
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    // Words of ASCII alone read alike both ways: the search runs on to the next byte beyond it,
    // eight bytes at a time, and takes the word around it.
    for (qsizetype i = 0, wordEnd = 0; i < size;) {
        if (i + 8 <= size) {
            quint64 eight = 0;
            std::memcpy(&eight, b + i, 8);
            if ((eight & 0x8080808080808080u) == 0) {
                i += 8;
                continue;
            }
        }
        if (b[i] < 0x80) {
            ++i;
            continue;
        }
        qsizetype start = i;
        while (start > wordEnd && inWord(b[start - 1]))
            --start;
        while (i < size && inWord(b[i]))
            ++i;
        wordEnd = i;
        const QByteArrayView word = bytes.sliced(start, i - start);
        if (utf8Buffer.size() < word.size()) {
            utf8Buffer.resize(word.size());
            pageBuffer.resize(word.size());
        }
        QStringView asText;
        if (word.isValidUtf8())
            asText =
                QStringView(utf8Buffer.constData(), utf8.appendToBuffer(utf8Buffer.data(), word));
        const bool asUtf8 = !asText.isNull() && looksTyped(asText, Reading::Utf8);
        const bool asPage =
            page.firstUndefined(word) < 0 &&
            looksTyped(page.decode(word, reinterpret_cast<char16_t *>(pageBuffer.data())),
                       Reading::CodePage);
        if (asUtf8 && asPage && page.firstUnencodable(asText) >= 0)
            note(evidence.bothUnstorable, word);
        note(asUtf8 ? (asPage ? evidence.both : evidence.utf8)
                    : (asPage ? evidence.codePage : evidence.neither),
             word);
        if (!evidence.utf8.isNull() && !evidence.codePage.isNull())
            break;
    }
    return evidence;
}

// Text already known to be valid UTF-8.
QString decodeUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QString decodeUtf8Strictly(QByteArrayView bytes, const QString &source) {
    if (const qsizetype at = firstInvalidUtf8(bytes); at >= 0)
        refuse(source, lineAt(bytes, at), Loaddef::tr("not valid UTF-8"));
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
        refuse(source, lineAt(read, bad), Loaddef::tr("not valid UTF-16"));
    }
    QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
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
        return EConvertError(Loaddef::tr("%1 is longer than %2 bytes, the most import reads")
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
                   const QString &source,
                   const std::function<void(const QString &note)> &onCodePage) {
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
        return decodeUtf8Strictly(bytes, source);
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return decodeUtf16(bytes, kind == TextEncoding::Utf16LE, source);
    case TextEncoding::SingleByte:
        return decodeCodePage(bytes, *encoding.page, source);
    case TextEncoding::Detect:
        break;
    }
    const Evidence evidence = weigh(bytes, page);
    const auto lineOf = [&bytes](QByteArrayView word) {
        return lineAt(bytes, word.data() - bytes.data());
    };
    const auto asUtf8 = [](QByteArrayView word) {
        return QStringLiteral("\"%1\"").arg(quoteText(QString::fromUtf8(word)));
    };
    const auto asPage = [&page](QByteArrayView word) {
        return QStringLiteral("\"%1\"").arg(quoteText(page.decode(word)));
    };
    const qsizetype invalid = bytes.isValidUtf8() ? -1 : firstInvalidUtf8(bytes);
    const qsizetype undefined = page.firstUndefined(bytes);
    if (invalid >= 0) {
        // Saved in two encodings, as a spreadsheet does when one cell of a UTF-8 file is typed
        // again: either reading would garble part of it.
        if (!evidence.utf8.isNull())
            refuse(source, lineAt(bytes, invalid),
                   Loaddef::tr("not valid UTF-8, though line %1 is UTF-8 (%2); give "
                               "--encoding with the text's encoding to read it all in one")
                       .arg(QString::number(lineOf(evidence.utf8)), asUtf8(evidence.utf8)));
        if (undefined >= 0)
            refuse(source, lineAt(bytes, undefined),
                   Loaddef::tr("neither UTF-8 nor the %1 code page: %2")
                       .arg(quoteText(page.name()),
                            undefinedByteText(static_cast<unsigned char>(bytes[undefined]), page)));
        if (onCodePage)
            onCodePage(Loaddef::tr("%1: not UTF-8, read in the %2 code page")
                           .arg(source, quoteText(page.name())));
        return page.decode(bytes);
    }
    if (!evidence.utf8.isNull() && !evidence.codePage.isNull())
        refuse(source, lineOf(evidence.codePage),
               Loaddef::tr("%1 reads as the %2 code page (in UTF-8 %3), but line %4 is UTF-8 "
                           "(%5); give --encoding with the text's encoding to read it all in "
                           "one")
                   .arg(asPage(evidence.codePage), quoteText(page.name()),
                        asUtf8(evidence.codePage), QString::number(lineOf(evidence.utf8)),
                        asUtf8(evidence.utf8)));
    if (!evidence.codePage.isNull() && undefined < 0) {
        if (onCodePage)
            onCodePage(Loaddef::tr("%1: read in the %2 code page: in UTF-8, line %3 would be %4")
                           .arg(source, quoteText(page.name()),
                                QString::number(lineOf(evidence.codePage)),
                                asUtf8(evidence.codePage)));
        return page.decode(bytes);
    }
    QString text = decodeUtf8(bytes);
    if (!evidence.utf8.isNull() || undefined >= 0)
        return text;
    const QString undecided = Loaddef::tr(
        "%1 in the %2 code page, or %3 in UTF-8%4, and nothing else in the text says which; "
        "give --encoding %2 or --encoding UTF-8");
    // Both readings look typed, and the UTF-8 one holds a letter the code page lacks: Slovak
    // PREDĹŽENIE in Windows-1250 is the UTF-8 of PREDŎENIE.
    if (const QByteArrayView word = evidence.bothUnstorable; !word.isNull()) {
        const QString asText = QString::fromUtf8(word);
        const qsizetype at = page.firstUnencodable(asText);
        const qsizetype length = asText[at].isHighSurrogate() ? 2 : 1;
        refuse(source, lineOf(word),
               undecided.arg(asPage(word), quoteText(page.name()), asUtf8(word),
                             Loaddef::tr(", whose \"%1\" the code page cannot store")
                                 .arg(quoteText(asText.sliced(at, length)))));
    }
    // Else a letter the code page lacks is refused where it stands, by the import that stores
    // it.
    const QByteArrayView unsure = evidence.both.isNull() ? evidence.neither : evidence.both;
    if (unsure.isNull() || page.firstUnencodable(text) >= 0)
        return text;
    refuse(source, lineOf(unsure),
           undecided.arg(asPage(unsure), quoteText(page.name()), asUtf8(unsure), QString()));
}

} // namespace qle
