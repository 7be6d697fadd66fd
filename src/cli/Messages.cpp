/*
 * Turns user text, paths and bytes into message text that stays on one line. quoteText and
 * displayName share one escaping loop, which they give different length limits and a different
 * reading of undecoded path bytes.
 */
#include "Messages.h"

#include "format/CodePage.h"

namespace qle {

namespace {

constexpr qsizetype kQuotedCharacters = 40;

QString hex(uint value, int digits) {
    return QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

QString escaped(QStringView text, qsizetype maxCharacters, bool pathBytes) {
    QString out;
    out.reserve(text.size());
    qsizetype characters = 0;
    // A surrogate pair advances i twice but counts as one character.
    for (qsizetype i = 0; i < text.size(); ++i, ++characters) {
        // Tested before appending, so exactly 40 characters get no ellipsis; the -1 from
        // displayName never matches and means no limit.
        if (characters == maxCharacters) {
            out += u'…';
            break;
        }
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += text.sliced(i, 2);
            ++i;
        } else if (c == 0) {
            out += QStringLiteral("\\0");
        } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            out += QStringLiteral("\\x") + hex(c, 2);
        } else if (pathBytes && c >= 0xDC80 && c <= 0xDCFF) {
            out += QStringLiteral("\\x") + hex(c - 0xDC00u, 2);
        } else if (QChar::isSurrogate(c) || isInvisible(c)) {
            out += QStringLiteral("\\u") + hex(c, 4);
        } else {
            out += QChar(c);
        }
    }
    return out;
}

} // namespace

bool isInvisible(char16_t c) {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Format || (category == QChar::Separator_Space && c != u' ');
}

QString location(const QString &source, qsizetype line) {
    // Both values go into one arg call, so a "%2" inside the source name is not replaced.
    return QStringLiteral("%1:%2").arg(source, QString::number(line));
}

QString quoteText(QStringView text) {
    return escaped(text, kQuotedCharacters, false);
}

QString displayName(const QString &path) {
    return escaped(path, -1, true);
}

QString undefinedByteText(unsigned char byte, const CodePage &page) {
    return Loaddef::tr("byte 0x%1 has no character in the %2 code page")
        .arg(QString::number(byte, 16).rightJustified(2, u'0'), quoteText(page.name()));
}

} // namespace qle
