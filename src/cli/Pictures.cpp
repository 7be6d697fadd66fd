#include "Pictures.h"

#include "Messages.h"

#include "format/Record.h"
#include "pictures/Picture.h"
#include "pictures/PictureIndex.h"

#include <QFileInfo>
#include <QHash>

namespace qle {

namespace {

const QString kOption = QStringLiteral("--pictures");

QString problemText(const Picture &picture) {
    switch (picture.problem) {
    case PictureProblem::Unreadable:
        return picture.detail;
    case PictureProblem::NotTga:
        return QStringLiteral("not a TGA picture");
    case PictureProblem::Unsupported:
        return QStringLiteral("a kind of TGA picture that is not read (%1)").arg(picture.detail);
    case PictureProblem::TooLarge:
        return QStringLiteral("larger than %1 pixels a side or %2 pixels in all")
            .arg(QString::number(kMaxPictureSide), QString::number(kMaxPicturePixels));
    case PictureProblem::Truncated:
        return QStringLiteral("the file ends before its last pixel");
    case PictureProblem::Damaged:
        return QStringLiteral("damaged pixel data (%1)").arg(picture.detail);
    case PictureProblem::None:
        break;
    }
    return {};
}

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
        if (!options || !(argument == kOption || argument.startsWith(kOption + u'='))) {
            rest.append(argument);
            continue;
        }
        option.given = true;
        QString folder;
        if (argument != kOption) {
            folder = argument.mid(kOption.size() + 1);
            if (!QFileInfo(folder).isDir() && option.problem.isEmpty())
                option.problem = picturesFolderProblem(folder);
        } else if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(u'-')) {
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
    // A picture that many records name is read once.
    QHash<QString, QString> problems;
    QStringList findings;
    const qsizetype count = file.size() / kRecordSize;
    for (qsizetype i = 0; i < count; ++i) {
        const QString name =
            decodeTextField(file.data() + i * kRecordSize + kFilenameField.offset, page);
        if (name.isEmpty())
            continue;
        const PictureMatch match = index.find(name);
        QString finding;
        switch (match.kind) {
        case PictureMatch::Missing:
            if (const QStringList named = index.foldersNamed(name); !named.isEmpty()) {
                QStringList shown;
                for (const QString &folder : named)
                    shown.append(displayName(index.shownPath(folder)));
                finding = (named.size() == 1 ? QStringLiteral("found only as a folder: %1")
                                             : QStringLiteral("found only as folders: %1"))
                              .arg(shown.join(QStringLiteral(", ")));
                break;
            }
            finding = index.complete()
                          ? QStringLiteral("picture not found")
                          : QStringLiteral("picture not found among the first %1 files and "
                                           "folders")
                                .arg(kPictureSearchEntries);
            break;
        case PictureMatch::OtherCase:
            finding = QStringLiteral("found only as %1 (the letter case differs)")
                          .arg(displayName(index.shownPath(match.paths.front())));
            break;
        case PictureMatch::Twice: {
            QStringList shown;
            for (const QString &found : match.paths)
                shown.append(displayName(index.shownPath(found)));
            finding = QStringLiteral("found %1 times: %2")
                          .arg(QString::number(shown.size()), shown.join(QStringLiteral(", ")));
            break;
        }
        case PictureMatch::Found: {
            const QString &found = match.paths.front();
            auto known = problems.constFind(found);
            if (known == problems.cend())
                known = problems.insert(found, problemText(readTgaFile(found)));
            if (!known->isEmpty())
                finding = QStringLiteral("cannot read %1: %2")
                              .arg(displayName(index.shownPath(found)), *known);
            break;
        }
        }
        if (!finding.isEmpty())
            findings.append(QStringLiteral("record %1, filename '%2': %3")
                                .arg(QString::number(i + 1), quoteText(name), finding));
    }
    return findings;
}

} // namespace qle
