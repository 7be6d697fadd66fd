#pragma once

// Shared by the CSV and JSON readers and writers.

#include "format/CodePage.h"
#include "missionlist/Captions.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>

namespace qle::interchange {

// Where a record's problem is: `cell` 0 to 2 adds the field's name, -1 names the record only.
// "in.csv:5: name" or "in.json:12: element 5, name".
using FieldWhere = std::function<QString(int cell)>;

// Appends the record of a row's three texts, encoded as the editor encodes them. Refuses a record
// that would make the list larger than the editor opens.
void appendRecord(QByteArray &records, const std::array<QStringView, 3> &texts,
                  const CodePage &page, const FieldWhere &where);

[[noreturn]] void raiseAt(const QString &where, const QString &message);

// Appends the records of the text to `records`.
void importJson(QStringView text, const CodePage &page, const QString &source, QByteArray &records);
QByteArray exportJson(QByteArrayView records, const CodePage &page);

} // namespace qle::interchange
