#pragma once

#include "pictures/PictureIndex.h"

#include <QString>

namespace qle {

// The name a record gives a picture file so that the game finds it, or why it cannot have one.
struct PictureName {
    enum Fault {
        None,
        // In none of the folders pictures are looked for.
        Outside,
        // Longer than a file name field holds.
        TooLong,
        // Holds a character the code page lacks (`character`).
        Unstorable,
    };
    Fault fault = None;
    // The name as the game reads it; given also when it is refused for its length or a letter.
    QString name;
    QString character;
    bool accepted() const { return fault == None; }
};

// The path of a picture as a record names it: from the load.def's folder, or else from the first
// extra folder that holds it, with backslashes and the letters as the file's own path has them.
// A folder reached through a link counts as inside wherever the link or its target is.
PictureName pictureName(const QString &picturePath, const PictureFolders &folders);

} // namespace qle
