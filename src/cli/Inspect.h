#pragma once

#include "Interchange.h"

#include "format/CodePage.h"

#include <QByteArrayView>
#include <QString>

namespace qle {

enum class ShowForm {
    // An aligned table for reading: index, name, file name, text ID, under a heading.
    Table,
    // A line per record, name, file name and text ID separated by tabs, nothing else: line N is
    // record N, and a changed record changes its line only, which is what a diff wants.
    Plain,
};

// The records as `form` says. Control characters and bytes without a character are shown as the
// byte in the file, \xNN, so that the columns stay whole.
void showMissions(QByteArrayView file, const CodePage &page, ShowForm form, Writer &out);

// What opening and saving the file would change, one finding a line, each after `prefix`: a part
// record at the end, bytes after a text's terminating zero; and bytes the code page has no
// character for. Returns whether it found anything.
bool checkMissions(QByteArrayView file, const CodePage &page, const QString &prefix, Writer &out);

// "N bytes after the last whole record (offset M); a save drops them" for a file of a size that is
// not a whole number of records, else a null string.
QString partRecordFinding(qint64 fileSize);

} // namespace qle
