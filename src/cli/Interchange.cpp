#include "InterchangeDetail.h"

#include "platform/FileIO.h"
#include "platform/SysUtils.h"

#include <algorithm>

namespace qle {

namespace interchange {

Writer::Writer(qsizetype expected) {
    grow(expected);
}

void Writer::grow(qsizetype needed) {
    m_bytes.resize(std::max(m_bytes.size() * 2, needed));
    // Filling a large buffer is several times faster in huge pages.
    adviseHugePages(m_bytes.data() + m_used, m_bytes.size() - m_used);
}

ByteForms makeByteForms(const CodePage &page, const std::function<QByteArray(char)> &escape) {
    ByteForms forms{};
    for (int b = 1; b < 256; ++b) {
        const QByteArrayView utf8 = page.utf8(static_cast<unsigned char>(b));
        QByteArray form = utf8.size() == 1 && escape ? escape(utf8[0]) : QByteArray();
        if (form.isEmpty())
            form = utf8.toByteArray();
        Q_ASSERT(form.size() <= kMaxByteForm);
        ByteForm &f = forms[static_cast<size_t>(b)];
        std::memcpy(f.bytes, form.constData(), static_cast<size_t>(form.size()));
        f.size = static_cast<quint8>(form.size());
    }
    return forms;
}

QString undefinedByteMessage(const char *record, qsizetype index, int cell, const CodePage &page) {
    const QByteArrayView text = textFieldBytes(record, cell == 0 ? kNameField : kFilenameField);
    const qsizetype at = page.firstUndefined(text);
    if (at < 0)
        return {};
    return QStringLiteral("record %1, %2: byte 0x%3 has no character in the %4 code page")
        .arg(index + 1)
        .arg(QLatin1StringView(kFieldNames[cell]))
        .arg(static_cast<unsigned char>(text[at]), 2, 16, QChar(u'0'))
        .arg(page.name());
}

void appendRecord(QByteArray &records, const FieldText (&texts)[3], const CodePage &page,
                  const std::function<QString()> &fieldPrefix) {
    char record[kRecordSize];
    for (const FieldLayout field : {kNameField, kFilenameField}) {
        const int cell = field.offset / kTextFieldSize;
        const FieldText &text = texts[cell];
        char *out = record + field.offset;
        const EncodeResult result = text.isWide ? encodeTextField(text.wide, out, page)
                                                : encodeTextFieldUtf8(text.utf8, out, page);
        if (result != EncodeResult::Ok)
            throw EConvertError(fieldPrefix() + QLatin1StringView(kFieldNames[cell]) +
                                QStringLiteral(": ") +
                                encodeErrorText(result, text.toString(), page));
    }
    const FieldText &id = texts[2];
    quint32 textid = 0;
    try {
        const bool ascii = !id.isWide && std::all_of(id.utf8.begin(), id.utf8.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80;
        });
        textid = ascii ? StrToTextid(QLatin1StringView(id.utf8.data(), id.utf8.size()))
                       : StrToTextid(id.toString());
    } catch (const EConvertError &e) {
        throw EConvertError(fieldPrefix() + QLatin1StringView(kFieldNames[2]) +
                            QStringLiteral(": ") + e.message());
    }
    encodeTextid(textid, record + kTextidField.offset);
    records.append(record, kRecordSize);
}

void raiseAt(const QString &where, const QString &message) {
    throw EConvertError(QStringLiteral("%1: %2").arg(where, message));
}

void requireUtf8(QByteArrayView text, const QString &source) {
    if (text.isValidUtf8())
        return;
    qsizetype line = 1, start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        if (!text.sliced(start, end - start).isValidUtf8())
            break;
        ++line;
        start = end + 1;
    }
    raiseAt(QStringLiteral("%1:%2").arg(source).arg(line), QStringLiteral("not valid UTF-8"));
}

} // namespace interchange

QByteArray exportMissions(QByteArrayView records, InterchangeFormat format, const CodePage &page) {
    const QByteArrayView whole = records.first(records.size() - records.size() % kRecordSize);
    // Every byte must have a character, or it would not come back.
    for (qsizetype i = 0; i * kRecordSize < whole.size(); ++i)
        for (int cell = 0; cell < 2; ++cell)
            if (const QString message = interchange::undefinedByteMessage(
                    whole.data() + i * kRecordSize, i, cell, page);
                !message.isNull())
                throw EConvertError(message);
    return format == InterchangeFormat::Csv ? interchange::exportCsv(whole, page)
                                            : interchange::exportJson(whole, page);
}

QByteArray importMissions(QByteArrayView text, InterchangeFormat format, const CodePage &page,
                          const QString &source) {
    interchange::requireUtf8(text, source);
    // A byte order mark is allowed before either format; spreadsheets write one.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    return format == InterchangeFormat::Csv ? interchange::importCsv(text, page, source)
                                            : interchange::importJson(text, page, source);
}

} // namespace qle
