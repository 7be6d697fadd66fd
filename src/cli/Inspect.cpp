#include "Inspect.h"

#include "InterchangeDetail.h"

#include "format/Record.h"

#include <QString>

#include <algorithm>

namespace qle {

namespace {

constexpr FieldLayout kTexts[] = {kNameField, kFilenameField};

// The text with control characters and bytes without a character as \xNN.
QString visible(QByteArrayView bytes, const CodePage &page) {
    const QString decoded = page.decode(bytes);
    auto plain = [&](qsizetype i) {
        const char16_t u = decoded[i].unicode();
        return page.isDefined(static_cast<unsigned char>(bytes[i])) && u >= 0x20 &&
               (u < 0x7F || u >= 0xA0);
    };
    qsizetype i = 0;
    while (i < decoded.size() && plain(i))
        ++i;
    if (i == decoded.size())
        return decoded;
    QString text = decoded.first(i);
    for (; i < decoded.size(); ++i) {
        if (plain(i)) {
            text += decoded[i];
            continue;
        }
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const uint code = page.isDefined(byte) ? decoded[i].unicode() : byte;
        text += QStringLiteral("\\x%1").arg(code, 2, 16, QChar(u'0'));
    }
    return text;
}

} // namespace

QByteArray showMissions(QByteArrayView file, const CodePage &page) {
    const qsizetype count = file.size() / kRecordSize;
    QList<QString> names(count), filenames(count), textids(count);
    // At least as wide as the headings: "#", "Name", "File name", "Text ID".
    qsizetype widths[4] = {QString::number(count).size(), 4, 9, 7};
    for (qsizetype i = 0; i < count; ++i) {
        const char *r = file.data() + i * kRecordSize;
        names[i] = visible(textFieldBytes(r, kNameField), page);
        filenames[i] = visible(textFieldBytes(r, kFilenameField), page);
        widths[1] = std::max(widths[1], names[i].size());
        widths[2] = std::max(widths[2], filenames[i].size());
        textids[i] = QString::number(decodeTextid(r + kTextidField.offset));
        widths[3] = std::max(widths[3], textids[i].size());
    }
    auto line = [&](const QString &index, const QString &name, const QString &filename,
                    const QString &textid) {
        return QStringLiteral("%1  %2  %3  %4\n")
            .arg(index.rightJustified(widths[0]), name.leftJustified(widths[1]),
                 filename.leftJustified(widths[2]), textid.rightJustified(widths[3]))
            .toUtf8();
    };
    QByteArray out = line(QStringLiteral("#"), QStringLiteral("Name"), QStringLiteral("File name"),
                          QStringLiteral("Text ID"));
    for (qsizetype i = 0; i < count; ++i)
        out += line(QString::number(i + 1), names[i], filenames[i], textids[i]);
    return out;
}

QStringList checkMissions(QByteArrayView file, const CodePage &page) {
    QStringList findings;
    const qsizetype count = file.size() / kRecordSize;
    for (qsizetype i = 0; i < count; ++i) {
        const char *r = file.data() + i * kRecordSize;
        for (int t = 0; t < 2; ++t) {
            const QByteArrayView text = textFieldBytes(r, kTexts[t]);
            const QByteArrayView rest(r + kTexts[t].offset + text.size(),
                                      kTexts[t].size - text.size());
            const qsizetype stray =
                std::count_if(rest.begin(), rest.end(), [](char b) { return b != 0; });
            if (stray > 0)
                findings += QStringLiteral("record %1, %2: %3 non-zero bytes after the text's "
                                           "terminating zero; a save clears them")
                                .arg(i + 1)
                                .arg(QLatin1StringView(interchange::kFieldNames[t]))
                                .arg(stray);
            if (const QString message = interchange::undefinedByteMessage(r, i, t, page);
                !message.isNull())
                findings += message;
        }
    }
    if (const qsizetype tail = file.size() % kRecordSize; tail != 0)
        findings += QStringLiteral("%1 bytes after the last whole record (offset %2); a save "
                                   "drops them")
                        .arg(tail)
                        .arg(count * kRecordSize);
    return findings;
}

} // namespace qle
