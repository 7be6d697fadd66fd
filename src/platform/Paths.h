#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace qle {

// A file name is a run of bytes to the system, not always UTF-8 (names copied from old disks are
// often Latin-1). decodePath turns the bytes that are not UTF-8 into lone surrogates U+DC80 to
// U+DCFF, one a byte, and encodePath turns those back into the same bytes, so that every name
// survives the trip through a QString.
QString decodePath(QByteArrayView bytes);
QByteArray encodePath(QStringView path);

// The length of the well-formed UTF-8 sequence that starts at p, or 0 when there is none (a stray
// byte, a sequence cut short by `end`, an overlong form, a surrogate, a value above U+10FFFF).
int utf8SequenceLength(const unsigned char *p, const unsigned char *end);

} // namespace qle
