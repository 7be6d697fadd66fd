#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>

namespace qle {

// How far the search for pictures goes: the folders below each searched folder to this depth
// (1 is its subfolders), and no more entries than this in all. Both keep a search of a whole
// disk or a link loop short; a picture beyond them is not found.
inline constexpr int kPictureSearchDepth = 4;
inline constexpr qsizetype kPictureSearchEntries = 200'000;

// Where pictures are looked for: the load.def's folder (empty when there is none) and the
// folders the user added.
struct PictureFolders {
    QString base;
    QStringList extra;
};

// What a search found for a picture's name.
struct PictureMatch {
    enum Kind {
        // Exactly this name, once.
        Found,
        // One file whose name differs only in letter case: Windows finds it, a case-sensitive
        // file system does not.
        OtherCase,
        // More than one file Windows would take for the name; which one the game gets depends on
        // where it looks.
        Twice,
        // No file of the name, only folders: the game cannot take them for the picture.
        Folder,
        Missing,
    };
    Kind kind = Missing;
    // Absolute paths, sorted: one for Found and OtherCase, all of them for Twice, the folders
    // for Folder.
    QStringList paths;
};

// The file names under the searched folders, listed once so that each lookup costs nothing.
// Names compare as Windows compares them: each UTF-16 unit's simple upper case.
class PictureIndex {
public:
    PictureIndex() = default;
    // Lists the folders, breadth first, following links to folders: a folder is listed under
    // every path that leads to it, but never inside itself, so a link loop ends. Stops early,
    // unfinished, when `stop` becomes true.
    static PictureIndex build(const PictureFolders &folders,
                              const std::atomic<bool> *stop = nullptr);

    // A record's file name, which may name folders too ("maps\lodz.tga"): the files whose path
    // ends so, the name read as Windows reads it (trailing dots and spaces of each part dropped,
    // "." and ".." followed). A file reached by several paths counts once.
    PictureMatch find(QStringView name) const;
    // The path as the user reads it: relative to the load.def's folder when there is one, with
    // the system's separators.
    QString shownPath(const QString &path) const;
    // False when a bound stopped the search before it had seen everything.
    bool complete() const { return m_complete; }
    qsizetype fileCount() const { return m_fileCount; }

private:
    struct File {
        QString path;
        // Its folder's place in m_realFolders, or for a link to a file, where the link leads:
        // the same for every path that leads to the file.
        qsizetype folder;
        QString linkTarget;
    };
    // The same file whatever path led to it.
    QString realPath(const File &file) const;

    QString m_base;
    QStringList m_realFolders;
    QHash<QString, QList<File>> m_files;
    QHash<QString, QStringList> m_folders;
    qsizetype m_fileCount = 0;
    bool m_complete = true;
};

// A name as Windows compares it, letter case aside.
QString foldPictureName(QStringView name);

} // namespace qle
