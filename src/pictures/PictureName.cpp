/*
 * Turns a picture's path into the backslashed relative name a record would hold. The folders are
 * tried in order, each by the paths as written and then with links resolved, and the first that
 * holds the file decides the name. Its text is checked against the entry rules last.
 */
#include "pictures/PictureName.h"

#include "format/EntryRules.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace qle {

namespace {

// The path of `file` from `folder`, when the file lies below it.
std::optional<QString> pathBelow(const QString &folder, const QString &file) {
    // QDir takes an empty path for the current folder, so a file there would count as below it.
    if (folder.isEmpty() || file.isEmpty())
        return std::nullopt;
    const QString relative = QDir(folder).relativeFilePath(file);
    // From /g/maps, /g/a.tga comes out as ../a.tga, which climbs out; a file on another Windows
    // drive comes out absolute.
    if (relative.isEmpty() || relative == u"." || relative == u".." ||
        relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative))
        return std::nullopt;
    return relative;
}

QString canonicalFolder(const QString &folder) {
    // Empty for a path that does not exist, where the cleaned absolute path stands in.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

} // namespace

PictureName pictureName(const QString &picturePath, const PictureFolders &folders) {
    const QFileInfo picture(picturePath);
    const QString asGiven = QDir::cleanPath(picture.absoluteFilePath());
    // Links are resolved up to the picture's folder; the file's own name stays as it is written.
    const QString resolved = canonicalFolder(picture.absolutePath()) + u'/' + picture.fileName();
    QStringList searched;
    if (!folders.base.isEmpty())
        searched.append(folders.base);
    searched += folders.extra;
    std::optional<QString> relative;
    for (const QString &folder : searched) {
        const QString cleaned = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        // With /g/maps a link to /d/m, /g/maps/a.tga lies below /g only as written, giving
        // maps\a.tga; resolved, it is /d/m/a.tga.
        relative = pathBelow(cleaned, asGiven);
        if (!relative)
            relative = pathBelow(canonicalFolder(folder), resolved);
        if (relative)
            break;
    }
    PictureName result;
    if (!relative) {
        result.fault = PictureName::Outside;
        return result;
    }
    result.name = relative->replace(u'/', u'\\');
    const EntryCheck check = checkEntryText(result.name);
    if (check.fault == EntryFault::Unstorable) {
        result.fault = PictureName::Unstorable;
        result.character = check.character;
    } else if (check.fault == EntryFault::TooLong) {
        result.fault = PictureName::TooLong;
    }
    return result;
}

} // namespace qle
