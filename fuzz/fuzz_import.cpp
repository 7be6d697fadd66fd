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
