// Any bytes either import, or are refused with a message naming the text; what imports exports to
// text in every format that imports to the same records again. And any bytes as one text field
// encode the same from UTF-8 as from UTF-16.
#include "FuzzTargets.h"

#include "Interchange.h"
#include "TextFile.h"
#include "format/Record.h"
#include "platform/SysUtils.h"

#include <cstdlib>
#include <cstring>
#include <optional>

using namespace qle;

namespace {

// Bytes as loaddef import reads them: the encoding found from the whole text.
QByteArray importBytes(QByteArrayView bytes, InterchangeFormat format) {
    const QString source = QStringLiteral("fuzz");
    return importMissions(decodeText(bytes, {}, CodePage::editor(), source, {}), format,
                          CodePage::editor(), source);
}

QByteArray importOrAbort(QByteArrayView text, InterchangeFormat format) {
    try {
        return importBytes(text, format);
    } catch (const EConvertError &) {
        std::abort();
    }
}

// UTF-8 to UTF-16 written out from the standard, so that the reference owes nothing to the
// decoder under test: each byte that does not begin a well-formed sequence is one U+FFFD.
QString referenceDecode(QByteArrayView bytes) {
    QString text;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        const unsigned b = *p;
        const int more = b < 0x80                 ? 0
                         : b >= 0xC2 && b <= 0xDF ? 1
                         : b >= 0xE0 && b <= 0xEF ? 2
                         : b >= 0xF0 && b <= 0xF4 ? 3
                                                  : -1;
        char32_t c = more == 0 ? b : more == 1 ? b & 0x1F : more == 2 ? b & 0x0F : b & 0x07;
        bool valid = more >= 0 && end - p > more;
        for (int i = 1; valid && i <= more; ++i) {
            valid = (p[i] & 0xC0) == 0x80;
            c = (c << 6) | (p[i] & 0x3Fu);
        }
        const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        valid = valid && c >= least[more] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        if (!valid) {
            text += QChar(0xFFFD);
            ++p;
            continue;
        }
        if (c >= 0x10000) {
            text += QChar(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            text += QChar(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            text += QChar(static_cast<char16_t>(c));
        }
        p += 1 + more;
    }
    return text;
}

// The UTF-8 shortcut for text fields gives the UTF-16 path's answer for any bytes.
void compareFieldEncoders(QByteArrayView bytes, const CodePage &page) {
    char fast[kTextFieldSize], slow[kTextFieldSize];
    const EncodeResult a = encodeTextFieldUtf8(bytes, fast, page);
    const EncodeResult b = encodeTextField(referenceDecode(bytes), slow, page);
    if (a != b || (a == EncodeResult::Ok && std::memcmp(fast, slow, kTextFieldSize) != 0))
        std::abort();
}

// The records, or the message that refused the text.
struct Outcome {
    QByteArray records;
    QString message;
    bool operator==(const Outcome &) const = default;
};

Outcome import(QByteArrayView text, InterchangeFormat format) {
    try {
        return {importBytes(text, format), {}};
    } catch (const EConvertError &e) {
        if (!e.message().startsWith(QStringLiteral("fuzz:")))
            std::abort();
        return {{}, e.message()};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const CodePage ebcdic = CodePage::load(QStringLiteral("IBM037"));
    const QByteArrayView all(reinterpret_cast<const char *>(data), qsizetype(size));
    compareFieldEncoders(all, CodePage::editor());
    compareFieldEncoders(all, ebcdic);
    if (size == 0)
        return 0;
    // The first byte picks the format: 'j' for JSON, anything else CSV.
    const InterchangeFormat format =
        data[0] == 'j' ? InterchangeFormat::Json : InterchangeFormat::Csv;
    const QByteArrayView text(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const Outcome whole = import(text, format);
    if (!whole.message.isNull())
        return 0;
    if (whole.records.size() % kRecordSize != 0)
        std::abort();
    for (const InterchangeFormat out :
         {InterchangeFormat::Csv, InterchangeFormat::Json, InterchangeFormat::ExcelCsv}) {
        // Excel's kind is read back as CSV, its encoding and separator found by the reader.
        const InterchangeFormat in =
            out == InterchangeFormat::Json ? InterchangeFormat::Json : InterchangeFormat::Csv;
        const QByteArray again =
            importOrAbort(exportMissions(whole.records, out, CodePage::editor()), in);
        if (again != whole.records)
            std::abort();
    }
    return 0;
}
