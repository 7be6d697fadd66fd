// Any text either imports, or is refused with a message; what imports exports to text in either
// format that imports to the same records again. And any bytes as one text field encode the same
// from UTF-8 as from UTF-16.
#include "FuzzTargets.h"

#include "Interchange.h"
#include "format/Record.h"
#include "platform/SysUtils.h"

#include <cstdlib>
#include <cstring>

using namespace qle;

namespace {

QByteArray importOrAbort(QByteArrayView text, InterchangeFormat format) {
    try {
        return importMissions(text, format, CodePage::editor(), QStringLiteral("fuzz"));
    } catch (const EConvertError &) {
        std::abort();
    }
}

// The UTF-8 shortcut for text fields gives the UTF-16 path's answer for any bytes.
void compareFieldEncoders(QByteArrayView bytes, const CodePage &page) {
    char fast[kTextFieldSize], slow[kTextFieldSize];
    const EncodeResult a = encodeTextFieldUtf8(bytes, fast, page);
    const EncodeResult b = encodeTextField(QString::fromUtf8(bytes), slow, page);
    if (a != b || (a == EncodeResult::Ok && std::memcmp(fast, slow, kTextFieldSize) != 0))
        std::abort();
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
    QByteArray records;
    try {
        records = importMissions(text, format, CodePage::editor(), QStringLiteral("fuzz"));
    } catch (const EConvertError &e) {
        if (!e.message().startsWith(QStringLiteral("fuzz:")))
            std::abort();
        return 0;
    }
    if (records.size() % kRecordSize != 0)
        std::abort();
    for (const InterchangeFormat out : {InterchangeFormat::Csv, InterchangeFormat::Json}) {
        const QByteArray again =
            importOrAbort(exportMissions(records, out, CodePage::editor()), out);
        if (again != records)
            std::abort();
    }
    return 0;
}
