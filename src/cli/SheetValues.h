#pragma once

#include <QStringView>

namespace qle {

enum class SheetChange { None, Formula, Value };

// What a spreadsheet does with a cell of a CSV it opens with general columns, in whatever
// language it runs: it runs a formula ("=1+1", and in Excel "+A1", "@SUM(A1)"), and takes a text
// that reads as a value in that language for the value, which it then writes in its own form.
// A value is a number with any of its dressing (" 007", "(5)", "5-", "1 000,50", "50%", "5 zł",
// "3e5"), a date or a time of numbers and month names ("1-2", "3/4", "12:30", "10:", "1 stycznia",
// "5 PM"), or a truth value ("true", "prawda", "WAHR"). Only a number already in the form a
// spreadsheet writes ("7", "-12", "0.25") comes back as it was. Month names, AM/PM markers and
// currency symbols are those of every language Qt knows, so a text is named even where only a
// spreadsheet in another language would change it.
SheetChange sheetChange(QStringView text);

} // namespace qle
