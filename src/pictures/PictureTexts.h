#pragma once

#include "pictures/Picture.h"
#include "pictures/PictureIndex.h"

#include <QLocale>
#include <QString>

#include <functional>

namespace qle {

// What is said of a record's picture, by the editor's tooltips and by `loaddef check --pictures`
// alike. The texts are English in the sources and follow the translator the program installed:
// the editor's for its language, none in loaddef. Numbers are written in `locale` (loaddef's is
// QLocale::c(), which writes them without separators).

// How a path the index found is written: as the index shows it, or quoted for a terminal.
using ShowPicturePath = std::function<QString(const QString &absolutePath)>;

// Why a name's match is not one picture, or a null string when it is (Found).
QString pictureMatchText(const PictureMatch &match, const PictureIndex &index,
                         const QLocale &locale, const ShowPicturePath &show);
// Why a picture cannot be read, or a null string when it can.
QString pictureProblemText(PictureProblem problem, const QString &detail, const QLocale &locale);
// That the picture at `shownPath` cannot be read, and why.
QString pictureUnreadableText(const QString &shownPath, const QString &reason);
// What kind of picture a header declares ("true colour, 24 bits, RLE").
QString pictureKindText(const PictureHeader &header);

} // namespace qle
