#pragma once

#include "format/CodePage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace qle {

// Text forms of a mission list for spreadsheets, scripts and diffs, both UTF-8.
//   CSV:  header "name,filename,textid", RFC 4180 quoting, one line per record.
//   JSON: an array of {"name": "...", "filename": "...", "textid": <number>}.
enum class InterchangeFormat { Csv, Json };

// Whole records to text; a trailing part record is ignored, as the editor ignores it. Throws
// EConvertError for a byte the code page has no character for: it would not come back.
QByteArray exportMissions(QByteArrayView records, InterchangeFormat format, const CodePage &page);

// Text to records, by the editor's rules for texts and text IDs. Throws EConvertError naming the
// line (and for JSON the element) and the field; `source` names the input in that message.
QByteArray importMissions(QByteArrayView text, InterchangeFormat format, const CodePage &page,
                          const QString &source);

} // namespace qle
