#pragma once

#include "format/CodePage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace qle {

// Text forms of a mission list for spreadsheets, scripts and diffs, both UTF-8.
//   CSV:  header "name,filename,textid", RFC 4180 quoting, one line per record.
//   JSON: an array of {"name": "...", "filename": "...", "textid": <number>}.
//   Excel CSV: what Excel opens by a double-click in any locale: UTF-16 LE with a byte order
//   mark, tab-separated, CRLF line ends, cells quoted as spreadsheets quote them. Written only;
//   import reads it as CSV.
enum class InterchangeFormat { Csv, Json, ExcelCsv };

// Whole records to text; a trailing part record is left out, as the editor leaves it out. Throws
// EConvertError for a byte the code page has no character for: it would not come back.
QByteArray exportMissions(QByteArrayView records, InterchangeFormat format, const CodePage &page);

// Text to records, by the editor's rules for texts and text IDs. Throws EConvertError naming
// `source`, the line (and for JSON the element) and the field. The records may fill a file the
// editor opens, and no more.
QByteArray importMissions(QStringView text, InterchangeFormat format, const CodePage &page,
                          const QString &source);

} // namespace qle
