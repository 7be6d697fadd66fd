#pragma once

#include "missionlist/MissionList.h"

#include <QList>
#include <QString>
#include <QStringView>

// Rows as spreadsheets (Excel, LibreOffice Calc) put them on the clipboard and take them from it:
// a line a row, the cells separated by tabs, and a cell that holds a tab, a line break or a double
// quote put in double quotes with its quotes doubled.
namespace sheettext {

// How the platform ends a line of text that other programs read.
#ifdef Q_OS_WIN
inline constexpr QStringView kLineEnd = u"\r\n";
#else
inline constexpr QStringView kLineEnd = u"\n";
#endif

// The rows numbered `which` (ascending), every line ended with `lineEnd`.
QString fromRows(const qle::MissionList &rows, const QList<int> &which,
                 QStringView lineEnd = kLineEnd);

// The rows of pasted text: lines of one to three cells (name; name and file name; all three),
// ended by CR LF, LF or CR. A first line that is a header (loaddef's field names or the list's
// column captions, in either language), empty cells after the third and empty lines at the end
// are left out. Each cell must be what the entry dialog takes; otherwise nothing is returned and
// EConvertError names the first bad line, its cell and why.
qle::MissionList toRows(QStringView text);

} // namespace sheettext
