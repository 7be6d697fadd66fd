/*
 * Turns the results of the picture search and the TGA reader into short translated phrases. Each
 * function maps an enum value to a text in the one translation context "PictureFindings" and fills
 * in its paths, numbers or reason. None keeps any state, and where nothing is wrong the two
 * functions that explain a failure return a null string, so a caller can test the result alone.
 */
#include "PictureTexts.h"

#include <QCoreApplication>
#include <QStringList>

namespace qle {

QString pictureMatchText(const PictureMatch &match, const PictureIndex &index,
                         const QLocale &locale, const ShowPicturePath &show) {
    const auto shownPaths = [&] {
        QStringList shown;
        for (const QString &path : match.paths)
            shown.append(show(path));
        return shown.join(QStringLiteral(", "));
    };
    switch (match.kind) {
    case PictureMatch::Missing:
        // An unfinished search cannot show that the picture is absent, so the text claims no more
        // than the entries it was bounded to.
        if (!index.complete())
            return QCoreApplication::translate(
                       "PictureFindings", "picture not found among the first %1 files and folders")
                .arg(locale.toString(kPictureSearchEntries));
        return QCoreApplication::translate("PictureFindings", "picture not found");
    case PictureMatch::OtherCase:
        // PictureIndex::find gives this kind exactly one path; front() needs the list not to be
        // empty.
        return QCoreApplication::translate("PictureFindings",
                                           "found only as %1 (the letter case differs)")
            .arg(show(match.paths.front()));
    case PictureMatch::Folder:
        if (match.paths.size() == 1)
            return QCoreApplication::translate("PictureFindings", "found only as a folder: %1")
                .arg(shownPaths());
        return QCoreApplication::translate("PictureFindings", "found only as folders: %1")
            .arg(shownPaths());
    case PictureMatch::Twice:
        // translate() puts the count in for %n and picks the plural form by it, which leaves %1
        // for the paths.
        return QCoreApplication::translate("PictureFindings", "found %n times: %1", nullptr,
                                           int(match.paths.size()))
            .arg(shownPaths());
    case PictureMatch::Found:
        break;
    }
    return {};
}

QString pictureProblemText(PictureProblem problem, const QString &detail, const QLocale &locale) {
    switch (problem) {
    case PictureProblem::Unreadable:
        // The system's own words.
        return detail;
    case PictureProblem::NotTga:
        return QCoreApplication::translate("PictureFindings", "not a TGA picture");
    case PictureProblem::Unsupported:
        return QCoreApplication::translate("PictureFindings",
                                           "a kind of TGA picture that is not read (%1)")
            .arg(detail);
    case PictureProblem::TooLarge:
        // Both numbers follow the locale's grouping: an English one gives 16,384 a side and
        // 16,777,216 in all.
        return QCoreApplication::translate("PictureFindings",
                                           "larger than %1 pixels a side or %2 pixels in all")
            .arg(locale.toString(kMaxPictureSide), locale.toString(kMaxPicturePixels));
    case PictureProblem::Truncated:
        return QCoreApplication::translate("PictureFindings",
                                           "the file ends before its last pixel");
    case PictureProblem::Damaged:
        return QCoreApplication::translate("PictureFindings", "damaged pixel data (%1)")
            .arg(detail);
    case PictureProblem::None:
        break;
    }
    return {};
}

QString pictureUnreadableText(const QString &shownPath, const QString &reason) {
    // Both values go into one arg() call, which fills the markers in a single pass. With chained
    // calls, a file named "a%2.tga" would have the reason written into its own name.
    return QCoreApplication::translate("PictureFindings", "cannot read %1: %2")
        .arg(shownPath, reason);
}

QString pictureKindText(const PictureHeader &header) {
    const QString bits = QString::number(header.bits);
    QString kind;
    switch (header.kind) {
    case PictureHeader::ColourMapped:
        kind = QCoreApplication::translate("PictureFindings", "colour-mapped, %1-bit indices")
                   .arg(bits);
        break;
    case PictureHeader::TrueColour:
        kind = QCoreApplication::translate("PictureFindings", "true colour, %1 bits").arg(bits);
        break;
    case PictureHeader::Grey:
        kind = QCoreApplication::translate("PictureFindings", "grey, %1 bits").arg(bits);
        break;
    }
    // The finished phrase becomes %1 of a second text, so a translation can place the compression
    // freely: 24-bit true colour with RLE reads "true colour, 24 bits, RLE-compressed".
    if (header.rle)
        kind = QCoreApplication::translate("PictureFindings", "%1, RLE-compressed").arg(kind);
    return kind;
}

} // namespace qle
