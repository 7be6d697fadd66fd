#pragma once

#include "format/CodePage.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace qle {

// What `check --pictures [DIR]` was given. The option takes a folder only when one follows it
// (or after "="), so that `check --pictures load.def` checks load.def's own folder.
struct PicturesOption {
    bool given = false;
    QStringList folders;
    // A usage error, or empty.
    QString problem;
    // The argument after a bare --pictures that was left for a file because it is no folder:
    // when it turns out to be one file too many, the user meant it for a folder.
    QString notFolder;
};

// "--pictures: DIR does not exist", or "... is not a folder" for something else that exists.
QString picturesFolderProblem(const QString &folder);

// Takes every --pictures, --pictures DIR and --pictures=DIR out of the arguments (up to "--").
PicturesOption takePicturesOption(QStringList &arguments);

// One finding for each record whose picture is missing, found only in another letter case,
// found more than once or unreadable, in record order. The pictures are looked for in the
// folder of the load.def at `path` and in `folders`, as the editor looks for them.
QStringList pictureFindings(QByteArrayView file, const CodePage &page, const QString &path,
                            const QStringList &folders);

} // namespace qle
