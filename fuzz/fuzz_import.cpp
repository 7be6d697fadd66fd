// Any bytes either import, or are refused with a message naming the text; what imports exports to
// text in every format that imports to the same records again.
#include "FuzzTargets.h"

#include "Interchange.h"
#include "TextFile.h"
#include "format/Record.h"
#include "platform/SysUtils.h"

#include <cstdlib>

using namespace qle;

namespace {

// Bytes as loaddef import reads them: the encoding found from the whole text unless given.
QByteArray importBytes(QByteArrayView bytes, InterchangeFormat format, TextEncoding encoding = {}) {
    const QString source = QStringLiteral("fuzz");
    return importMissions(decodeText(bytes, encoding, CodePage::editor(), source, {}), format,
                          CodePage::editor(), source);
}

QByteArray importOrAbort(QByteArrayView text, InterchangeFormat format, TextEncoding encoding) {
    try {
        return importBytes(text, format, encoding);
    } catch (const EConvertError &) {
        std::abort();
    }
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
        // Excel's kind is read back as CSV, its encoding (a byte order mark) and separator found
        // by the reader. The others are UTF-8 without a mark, which import is told: found from
        // the text, a name that reads as typed in neither UTF-8 nor the code page (a load.def's
        // own garbled name) is refused, never read wrong.
        const InterchangeFormat in =
            out == InterchangeFormat::Json ? InterchangeFormat::Json : InterchangeFormat::Csv;
        const TextEncoding encoding{out == InterchangeFormat::ExcelCsv ? TextEncoding::Detect
                                                                       : TextEncoding::Utf8};
        const QByteArray again =
            importOrAbort(exportMissions(whole.records, out, CodePage::editor()), in, encoding);
        if (again != whole.records)
            std::abort();
    }
    return 0;
}
