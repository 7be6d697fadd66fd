#include "PictureIndex.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <queue>
#include <utility>

namespace qle {

namespace {

// The parts of a path, with either separator.
QList<QStringView> pathParts(QStringView path) {
    QList<QStringView> parts;
    for (QStringView part : path.tokenize(u'/'))
        for (QStringView piece : part.tokenize(u'\\'))
            if (!piece.isEmpty())
                parts.append(piece);
    return parts;
}

// The parts of a record's name as Windows opens it: each part without its trailing dots and
// spaces ("m1.tga. ." is m1.tga), "." dropped and ".." taking back the part before it. A ".."
// with no part before it leads out of the folders searched, and stays, to match no file there.
QList<QStringView> nameParts(QStringView name) {
    QList<QStringView> parts;
    for (QStringView part : pathParts(name)) {
        if (part == u"..") {
            if (parts.isEmpty() || parts.last() == u"..")
                parts.append(part);
            else
                parts.removeLast();
            continue;
        }
        while (!part.isEmpty() && (part.endsWith(u'.') || part.endsWith(u' ')))
            part.chop(1);
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts;
}

} // namespace

QString foldPictureName(QStringView name) {
    QString folded(name.size(), Qt::Uninitialized);
    QChar *out = folded.data();
    for (const QChar c : name)
        *out++ = QChar(char16_t(QChar::toUpper(c.unicode())));
    return folded;
}

PictureIndex PictureIndex::build(const PictureFolders &folders, const std::atomic<bool> *stop) {
    struct Folder {
        QString path;
        int depth;
        // The real paths of the folders it is in, itself last: a link to one of them is a loop.
        QStringList within;
    };
    PictureIndex index;
    index.m_base = folders.base;
    QHash<QString, qsizetype> realFolders;
    qsizetype entries = 0;
    std::queue<Folder> waiting;
    for (const QString &root : QStringList{folders.base} + folders.extra)
        if (!root.isEmpty())
            waiting.push({QDir(root).absolutePath(), 0, {}});
    while (!waiting.empty()) {
        Folder folder = std::move(waiting.front());
        waiting.pop();
        const QString real = QFileInfo(folder.path).canonicalFilePath();
        if (real.isEmpty() || folder.within.contains(real))
            continue;
        folder.within.append(real);
        // A folder listed before under another path holds no file that was not counted then.
        const qsizetype realFolder = realFolders.value(real, index.m_realFolders.size());
        const bool listedBefore = realFolder < index.m_realFolders.size();
        if (!listedBefore) {
            realFolders.insert(real, realFolder);
            index.m_realFolders.append(real);
        }
        QDirIterator it(folder.path,
                        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            if (++entries > kPictureSearchEntries || (stop && stop->load())) {
                index.m_complete = false;
                return index;
            }
            it.next();
            const QFileInfo info = it.fileInfo();
            if (info.isDir()) {
                index.m_folders[foldPictureName(info.fileName())].append(info.filePath());
                if (folder.depth < kPictureSearchDepth)
                    waiting.push({info.filePath(), folder.depth + 1, folder.within});
            } else if (info.isFile()) {
                if (!listedBefore)
                    ++index.m_fileCount;
                index.m_files[foldPictureName(info.fileName())].append(
                    {info.filePath(), realFolder,
                     info.isSymLink() ? info.canonicalFilePath() : QString()});
            }
        }
    }
    return index;
}

QString PictureIndex::realPath(const File &file) const {
    if (!file.linkTarget.isEmpty())
        return file.linkTarget;
    const qsizetype name = file.path.lastIndexOf(u'/') + 1;
    return m_realFolders[file.folder] + u'/' + file.path.sliced(name);
}

PictureMatch PictureIndex::find(QStringView name) const {
    PictureMatch match;
    const QList<QStringView> parts = nameParts(name);
    if (parts.isEmpty())
        return match;
    // Folders are matched by their own name alone, letter case aside: a record naming one is
    // told so, rather than that its picture is missing.
    const auto folders = [&] {
        match.paths = m_folders.value(foldPictureName(parts.last()));
        std::sort(match.paths.begin(), match.paths.end());
        match.paths.erase(std::unique(match.paths.begin(), match.paths.end()), match.paths.end());
        match.kind = match.paths.isEmpty() ? PictureMatch::Missing : PictureMatch::Folder;
        return match;
    };
    const auto found = m_files.constFind(foldPictureName(parts.last()));
    if (found == m_files.cend())
        return folders();
    // Whether the path ends in the parts, compared folded or exactly.
    const auto endsIn = [&parts](const QString &path, bool exactly) {
        const QList<QStringView> inPath = pathParts(path);
        if (inPath.size() < parts.size())
            return false;
        return std::equal(parts.begin(), parts.end(), inPath.end() - parts.size(),
                          [exactly](QStringView a, QStringView b) {
                              return exactly ? a == b : foldPictureName(a) == foldPictureName(b);
                          });
    };
    // Each file once, under the first of its paths that ends in the name as given, or else in
    // another letter case.
    QHash<QString, std::pair<QString, bool>> byFile;
    QList<File> candidates = *found;
    std::sort(candidates.begin(), candidates.end(),
              [](const File &a, const File &b) { return a.path < b.path; });
    for (const File &file : std::as_const(candidates)) {
        if (!endsIn(file.path, false))
            continue;
        const bool exactly = endsIn(file.path, true);
        const QString real = realPath(file);
        const auto known = byFile.find(real);
        if (known == byFile.end())
            byFile.insert(real, {file.path, exactly});
        else if (exactly && !known->second)
            *known = {file.path, exactly};
    }
    for (const auto &[path, exactly] : std::as_const(byFile))
        match.paths.append(path);
    std::sort(match.paths.begin(), match.paths.end());
    if (match.paths.isEmpty())
        return folders();
    if (match.paths.size() > 1)
        match.kind = PictureMatch::Twice;
    else
        match.kind = byFile.cbegin()->second ? PictureMatch::Found : PictureMatch::OtherCase;
    return match;
}

QString PictureIndex::shownPath(const QString &path) const {
    if (m_base.isEmpty())
        return QDir::toNativeSeparators(path);
    return QDir::toNativeSeparators(QDir(m_base).relativeFilePath(path));
}

} // namespace qle
