#pragma once

#include "format/CodePage.h"
#include "format/Record.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace qle {

enum class ShowForm {
    // An aligned table for reading: index, name, file name, text ID, under a heading.
    Table,
    // A line per record, name, file name and text ID separated by tabs, nothing else: line N is
    // record N, and a changed record changes its line only, which is what a diff wants.
    Plain,
};

// The records as `form` says. Control characters and bytes without a character are shown as the
// byte in the file, \xNN, so that the columns stay whole; in the plain form invisible characters
// (a no-break space, a soft hyphen) too, so that two lines that differ never look the same.
QByteArray showMissions(QByteArrayView file, const CodePage &page, ShowForm form);

// What opening and saving the file would change, one finding a line, each after `prefix`: a part
// record at the end, bytes after a text's terminating zero; bytes the code page has no
// character for; and texts a spreadsheet changes when it opens them as CSV. Empty when nothing is
// found.
QString checkMissions(QByteArrayView file, const CodePage &page, const QString &prefix);

// What an export leaves out or a spreadsheet would change, for standard error: bytes after a
// text's terminating zero and a part record (once each kind, with the first record and the
// count), and for CSV each record whose name or file name a spreadsheet runs or changes, formulas
// first.
QStringList exportNotes(QByteArrayView file, const CodePage &page, bool csv);

// "N bytes after the last whole record (offset M); a save drops them" for a file of a size that is
// not a whole number of records, else a null string.
QString partRecordFinding(qint64 fileSize);

// "record N, name: byte 0xNN has no character in the ... code page" for the first such byte in a
// text field of the record (`cell` 0 for the name, 1 for the file name), or a null string.
QString undefinedByteMessage(const char *record, qsizetype index, int cell, const CodePage &page);

// What check and export both find.

// The two text fields, in the order of their cells: name, file name.
inline constexpr FieldLayout kTextFields[] = {kNameField, kFilenameField};

// A sentence with a count, in the user's language: `one` and `many` are the English sentences for
// one and for more (marked with QT_TRANSLATE_N_NOOP), their %n the count; the catalogue gives each
// its forms in a language with more of them (Polish has three).
QString counted(qint64 count, const char *one, const char *many);

// Non-zero bytes between a text's terminating zero and the end of its field.
qsizetype bytesAfterText(const char *record, FieldLayout field);

// Each name and file name that a spreadsheet runs or changes, formulas first; with `warn` the
// formulas' findings start with "warning: ".
QStringList spreadsheetFindings(QByteArrayView file, const CodePage &page, bool warn);

} // namespace qle
