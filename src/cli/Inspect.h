#pragma once

#include "format/CodePage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

namespace qle {

// The records as an aligned table for reading: index, name, file name, text ID. Control
// characters and bytes without a character are shown as \xNN, so the columns stay whole.
QByteArray showMissions(QByteArrayView file, const CodePage &page);

// What opening and saving the file would change, one finding a line: a part record at the end,
// bytes after a text's terminating zero; and bytes the code page has no character for. Empty for
// a clean file.
QStringList checkMissions(QByteArrayView file, const CodePage &page);

} // namespace qle
