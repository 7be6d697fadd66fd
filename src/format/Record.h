#pragma once

#include "CodePage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace qle {

// One load.def record: no header, no count, records back to back.
inline constexpr int kRecordSize = 68;
inline constexpr int kTextFieldSize = 32;

struct FieldLayout {
    int offset;
    int size;
};

inline constexpr FieldLayout kNameField{0, kTextFieldSize};
inline constexpr FieldLayout kFilenameField{32, kTextFieldSize};
inline constexpr FieldLayout kTextidField{64, 4};

static_assert(kRecordSize == 68);
static_assert(kNameField.offset + kNameField.size == kFilenameField.offset);
static_assert(kFilenameField.offset + kFilenameField.size == kTextidField.offset);
static_assert(kTextidField.offset + kTextidField.size == kRecordSize);

// How many bytes of a text field hold its text: up to the first zero byte, or all 32.
int textFieldLength(const char *field);

// A text field's bytes in a record, up to the first zero byte.
inline QByteArrayView textFieldBytes(const char *record, FieldLayout field) {
    return QByteArrayView(record + field.offset, textFieldLength(record + field.offset));
}

// The text before the first zero byte, or all 32 bytes when there is none.
QString decodeTextField(const char *field, const CodePage &page = CodePage::editor());

// The index of the first character a text field cannot hold (one the code page lacks, or a zero
// character, which would end the text early on reading), or -1.
qsizetype firstUnstorable(QStringView text, const CodePage &page = CodePage::editor());

enum class EncodeResult { Ok, Unencodable, TooLong };
// Writes the text and zero-fills the rest of the 32 bytes. Nothing is truncated: a text longer
// than the field is refused, as is a character the code page lacks.
EncodeResult encodeTextField(QStringView text, char *field,
                             const CodePage &page = CodePage::editor());
// Why a text was refused: "\"...\" does not fit in 32 bytes", or "the character \"x\" (or "a zero
// character") cannot be stored in the <name> code page". `quote` gives the form in which the
// message shows the text and the code page's name (loaddef shortens and escapes them); by
// default they are shown as they are.
using QuoteText = QString (*)(QStringView);
QString encodeErrorText(EncodeResult result, QStringView text,
                        const CodePage &page = CodePage::editor(), QuoteText quote = nullptr);

quint32 decodeTextid(const char *field);
void encodeTextid(quint32 value, char *field);

} // namespace qle
