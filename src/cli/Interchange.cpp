#include "InterchangeDetail.h"

#include "Messages.h"

#include "missionlist/MissionList.h"
#include "platform/FileIO.h"
#include "platform/SysUtils.h"

#include <QStringEncoder>

#include <algorithm>

namespace qle {

Writer::Writer(qsizetype expected) {
    m_bytes.resize(expected);
}

Writer::Writer(int fd) : m_fd(fd) {
    m_bytes.resize(TextInput::kChunk);
}

void Writer::flush() {
    if (m_fd < 0 || m_used == 0)
        return;
    const QByteArrayView bytes(m_bytes.constData(), m_used);
    // A step never ends inside a character, so each flush converts whole ones.
    writeFully(m_fd, m_utf16 ? QByteArrayView(encoded(bytes)) : bytes);
    m_used = 0;
}

QByteArray Writer::take() {
    m_bytes.truncate(m_used);
    return m_utf16 ? encoded(m_bytes) : std::move(m_bytes);
}

QByteArray Writer::encoded(QByteArrayView utf8) const {
    return QStringEncoder(QStringConverter::Utf16LE).encode(decodeUtf8(utf8));
}

void Writer::makeRoom(qsizetype extra) {
    flush();
    if (m_used + extra <= m_bytes.size())
        return;
    m_bytes.resize(std::max(m_bytes.size() * 2, m_used + extra));
}

namespace interchange {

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
        .arg(QString::number(index + 1), QLatin1StringView(kFieldNames[cell]),
             QString::number(static_cast<unsigned char>(text[at]), 16).rightJustified(2, u'0'),
             quoteText(page.name()));
}

void FieldText::appendSlow(const char *bytes, qsizetype size) {
    if (m_overlong)
        return;
    if (m_wide) {
        // Three bytes of UTF-8 make at least one UTF-16 unit: what is left out would not be kept.
        m_wideText += decodeUtf8(QByteArrayView(bytes, std::min(size, 3 * (kKept + 1))));
        if (m_wideText.size() > kKept) {
            m_wideText.truncate(kKept);
            if (m_wideText.back().isHighSurrogate())
                m_wideText.chop(1);
            m_overlong = true;
        }
        return;
    }
    if (m_textid) {
        for (qsizetype i = 0; i < size && !m_overlong; ++i)
            appendTextidByte(bytes[i]);
        return;
    }
    const qsizetype room = kKept - m_size;
    std::memcpy(m_bytes.data() + m_size, bytes, static_cast<size_t>(std::min(size, room)));
    if (size <= room) {
        m_size += size;
        return;
    }
    // Cut at a character's start, so that the kept text is still UTF-8.
    qsizetype end = kKept;
    const char next = bytes[room];
    if ((static_cast<unsigned char>(next) & 0xC0) == 0x80) {
        while (end > 0 &&
               (static_cast<unsigned char>(m_bytes[static_cast<size_t>(end - 1)]) & 0xC0) == 0x80)
            --end;
        if (end > 0)
            --end;
    }
    m_size = end;
    m_overlong = true;
}

// Blanks and zeros that only repeat the ones before them are dropped beyond the first 64
// characters: "   0000012" with many more blanks or zeros means what the short form means, and
// is quoted the same in a message, which shows the first 40. Two zeros stay, so that a zero and
// an "x" that follows can never turn into the hex prefix "0x".
void FieldText::appendTextidByte(char c) {
    const QByteArrayView kept = utf8();
    if (m_size >= kTextidVerbatim && (c == ' ' || c == '0') && kept.back() == c) {
        qsizetype i = 0;
        while (i < m_size && kept[i] == ' ')
            ++i;
        if (c == ' ' && i == m_size)
            return;
        if (i < m_size && (kept[i] == '+' || kept[i] == '-'))
            ++i;
        if (i < m_size && (kept[i] == '$' || kept[i] == 'x' || kept[i] == 'X'))
            ++i;
        else if (i + 1 < m_size && kept[i] == '0' && (kept[i + 1] == 'x' || kept[i + 1] == 'X'))
            i += 2;
        if (c == '0' && m_size - i >= 2 &&
            std::all_of(kept.begin() + i, kept.end(), [](char z) { return z == '0'; }))
            return;
    }
    if (m_size == kKept) {
        m_overlong = true;
        return;
    }
    m_bytes[static_cast<size_t>(m_size++)] = c;
}

void FieldText::append(QChar c) {
    if (m_overlong)
        return;
    // An escaped digit, blank or sign of a text ID counts as the byte it stands for, so that it
    // is kept by the same rules as one written out.
    if (m_textid && !m_wide && c.unicode() < 0x80) {
        const char byte = static_cast<char>(c.unicode());
        append(&byte, 1);
        return;
    }
    if (!m_wide) {
        m_wideText = decodeUtf8(utf8());
        m_wide = true;
    }
    if (m_wideText.size() == kKept) {
        if (m_wideText.back().isHighSurrogate())
            m_wideText.chop(1);
        m_overlong = true;
        return;
    }
    m_wideText += c;
}

QByteArray roomForRecords(const TextInput &text, qint64 shortest) {
    const qint64 hint = text.sizeHint();
    // A stream of unknown length may fill all the editor opens.
    const qint64 room =
        hint < 0 ? kMaxFileSize : std::min(kMaxFileSize, (hint / shortest + 1) * kRecordSize);
    QByteArray records;
    records.reserve(room);
    return records;
}

void appendRecord(QByteArray &records, const FieldText (&texts)[3], const CodePage &page,
                  const FieldWhere &where) {
    if (records.size() + kRecordSize > kMaxFileSize)
        raiseAt(where(-1), QStringLiteral("the missions would take more than %1 bytes, the most "
                                          "the editor opens")
                               .arg(kMaxFileSize));
    char record[kRecordSize];
    for (const FieldLayout field : {kNameField, kFilenameField}) {
        const int cell = field.offset / kTextFieldSize;
        const FieldText &text = texts[cell];
        char *out = record + field.offset;
        const EncodeResult result = text.isWide() ? encodeTextField(text.wide(), out, page)
                                                  : encodeTextFieldUtf8(text.utf8(), out, page);
        if (result == EncodeResult::Ok)
            continue;
        raiseAt(where(cell), encodeErrorText(result, text.toString(), page, quoteText));
    }
    const FieldText &id = texts[2];
    quint32 textid = 0;
    try {
        if (id.isOverlong())
            throw EConvertError(QString());
        const QByteArrayView utf8 = id.utf8();
        const bool ascii = !id.isWide() && std::all_of(utf8.begin(), utf8.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80;
        });
        textid = ascii ? StrToTextid(QLatin1StringView(utf8.data(), utf8.size()))
                       : StrToTextid(id.toString());
    } catch (const EConvertError &) {
        raiseAt(where(2), invalidIntegerText(quoteText(id.toString())));
    }
    encodeTextid(textid, record + kTextidField.offset);
    if (records.size() + kRecordSize > records.capacity()) {
        // Doubling: a million records are filled without a pause.
        records.reserve(std::max<qsizetype>(records.capacity() * 2, 1 << 20));
    }
    records.append(record, kRecordSize);
}

void raiseAt(const QString &where, const QString &message) {
    throw EConvertError(QStringLiteral("%1: %2").arg(where, message));
}

bool TextReader::fill() {
    if (m_in.more())
        return true;
    if (m_in.invalid())
        raiseAt(location(m_source, m_line), m_in.whyInvalid());
    return false;
}

} // namespace interchange

void exportMissions(QByteArrayView records, InterchangeFormat format, const CodePage &page,
                    Writer &out) {
    const QByteArrayView whole = records.first(records.size() - records.size() % kRecordSize);
    // Every byte must have a character, or it would not come back.
    for (qsizetype i = 0; i * kRecordSize < whole.size(); ++i)
        for (int cell = 0; cell < 2; ++cell)
            if (const QString message = interchange::undefinedByteMessage(
                    whole.data() + i * kRecordSize, i, cell, page);
                !message.isNull())
                throw EConvertError(message);
    if (format == InterchangeFormat::Json) {
        interchange::exportJson(whole, page, out);
    } else if (format == InterchangeFormat::ExcelCsv) {
        out.setUtf16();
        out.put("\xEF\xBB\xBF");
        interchange::exportCsv(whole, page, '\t', "\r\n", out);
    } else {
        interchange::exportCsv(whole, page, ',', "\n", out);
    }
}

QByteArray exportMissions(QByteArrayView records, InterchangeFormat format, const CodePage &page) {
    // Texts in a real file are shorter than their fields: the file's size is usually enough.
    Writer out(records.size() * (format == InterchangeFormat::Json ? 2 : 1) + 64);
    exportMissions(records, format, page, out);
    return out.take();
}

QByteArray importMissions(TextInput &text, InterchangeFormat format, const CodePage &page,
                          const QString &source) {
    return format == InterchangeFormat::Json ? interchange::importJson(text, page, source)
                                             : interchange::importCsv(text, page, source);
}

QByteArray importMissions(QByteArrayView text, InterchangeFormat format, const CodePage &page,
                          const QString &source, qsizetype chunk) {
    TextInput input(text, chunk);
    input.setEncoding({TextEncoding::Detect, &page});
    return importMissions(input, format, page, source);
}

} // namespace qle
