/*
 * Separates --pictures from the other arguments and checks the pictures that a load.def's records
 * name. takePicturesOption prints nothing: it returns folders and problems for its caller to act
 * on. pictureFindings builds one index of the folders, looks up each record's file name there, and
 * reads a picture only when the match is of kind Found.
 */
#include "Pictures.h"

#include "Messages.h"

#include "format/Record.h"
#include "pictures/Picture.h"
#include "pictures/PictureIndex.h"
#include "pictures/PictureTexts.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>

namespace qle {

namespace {

const QString kOption = QStringLiteral("--pictures");

} // namespace

QString picturesFolderProblem(const QString &folder) {
    const QFileInfo info(folder);
    return (info.exists() ? QStringLiteral("--pictures: %1 is not a folder")
                          : QStringLiteral("--pictures: %1 does not exist"))
        .arg(displayName(folder));
}

PicturesOption takePicturesOption(QStringList &arguments) {
    PicturesOption option;
    QStringList rest;
    bool options = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == u"--")
            options = false;
        // The "--" itself stays in the list, and everything after it is kept as it is.
        if (!options || !(argument == kOption || argument.startsWith(kOption + u'='))) {
            rest.append(argument);
            continue;
        }
        option.given = true;
        QString folder;
        if (argument != kOption) {
            folder = argument.mid(kOption.size() + 1);
            // Only the first problem is kept, and a path that is no folder can still reach
            // `folders`, so `problem` has to be checked before they are used.
            if (!QFileInfo(folder).isDir() && option.problem.isEmpty())
                option.problem = picturesFolderProblem(folder);
        } else if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(u'-')) {
            // Only a folder is consumed by ++i. In "--pictures load.def" the file stays
            // unconsumed, and the next pass puts it in `rest`.
            if (QFileInfo(arguments[i + 1]).isDir())
                folder = arguments[++i];
            else if (option.notFolder.isEmpty())
                option.notFolder = arguments[i + 1];
        }
        if (!folder.isEmpty())
            option.folders.append(QFileInfo(folder).absoluteFilePath());
    }
    arguments = rest;
    return option;
}

QStringList pictureFindings(QByteArrayView file, const CodePage &page, const QString &path,
                            const QStringList &folders) {
    const PictureIndex index = PictureIndex::build({QFileInfo(path).absolutePath(), folders});
    const auto shown = [&index](const QString &found) {
        return displayName(index.shownPath(found));
    };
    // A picture that many records name is read once.
    QHash<QString, QString> problems;
    QStringList findings;
    // Whole records only: the division drops a partial record at the end.
    const qsizetype count = file.size() / kRecordSize;
    for (qsizetype i = 0; i < count; ++i) {
        const QString name =
            decodeTextField(file.data() + i * kRecordSize + kFilenameField.offset, page);
        if (name.isEmpty())
            continue;
        const PictureMatch match = index.find(name);
        QString finding = pictureMatchText(match, index, QLocale::c(), shown);
        if (match.kind == PictureMatch::Found) {
            const QString &found = match.paths.front();
            auto known = problems.constFind(found);
            // A readable picture is stored too, with an empty text, so it is not read again for
            // later records.
            if (known == problems.cend()) {
                const Picture picture = readTgaFile(found);
                known = problems.insert(
                    found, pictureProblemText(picture.problem, picture.detail, QLocale::c()));
            }
            // A read problem replaces whatever text the match itself gave.
            if (!known->isEmpty())
                finding = pictureUnreadableText(shown(found), *known);
        }
        if (!finding.isEmpty())
            findings.append(QStringLiteral("record %1, filename '%2': %3")
                                .arg(QString::number(i + 1), quoteText(name), finding));
    }
    return findings;
}

} // namespace qle
