#include "PictureIndex.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <queue>
#include <utility>

namespace qle {

namespace {

// The parts of a path a record gives, with either separator.
QList<QStringView> nameParts(QStringView name) {
    QList<QStringView> parts;
    for (QStringView part : name.tokenize(u'/'))
        for (QStringView piece : part.tokenize(u'\\'))
            if (!piece.isEmpty())
                parts.append(piece);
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
    PictureIndex index;
    index.m_base = folders.base;
    QSet<QString> entered;
    qsizetype entries = 0;
    std::queue<std::pair<QString, int>> waiting;
    for (const QString &root : QStringList{folders.base} + folders.extra)
        if (!root.isEmpty())
            waiting.emplace(QDir(root).absolutePath(), 0);
    while (!waiting.empty()) {
        const auto [folder, depth] = std::move(waiting.front());
        waiting.pop();
        // A link loop, or an added folder inside another, is entered once.
        const QString real = QFileInfo(folder).canonicalFilePath();
        if (real.isEmpty() || entered.contains(real))
            continue;
        entered.insert(real);
        QDirIterator it(folder,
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
                if (depth < kPictureSearchDepth)
                    waiting.emplace(info.filePath(), depth + 1);
            } else if (info.isFile()) {
                index.m_files[foldPictureName(info.fileName())].append(info.filePath());
                ++index.m_fileCount;
            }
        }
    }
    return index;
}

PictureMatch PictureIndex::find(QStringView name) const {
    PictureMatch match;
    const QList<QStringView> parts = nameParts(name);
    if (parts.isEmpty())
        return match;
    const auto found = m_files.constFind(foldPictureName(parts.last()));
    if (found == m_files.cend())
        return match;
    // Whether the path ends in the parts, compared folded or exactly.
    const auto endsIn = [&parts](const QString &path, bool exactly) {
        const QList<QStringView> pathParts = nameParts(path);
        if (pathParts.size() < parts.size())
            return false;
        return std::equal(parts.begin(), parts.end(), pathParts.end() - parts.size(),
                          [exactly](QStringView a, QStringView b) {
                              return exactly ? a == b : foldPictureName(a) == foldPictureName(b);
                          });
    };
    for (const QString &path : *found)
        if (endsIn(path, false))
            match.paths.append(path);
    std::sort(match.paths.begin(), match.paths.end());
    if (match.paths.isEmpty())
        match.kind = PictureMatch::Missing;
    else if (match.paths.size() > 1)
        match.kind = PictureMatch::Twice;
    else
        match.kind =
            endsIn(match.paths.front(), true) ? PictureMatch::Found : PictureMatch::OtherCase;
    return match;
}

QStringList PictureIndex::foldersNamed(QStringView name) const {
    const QList<QStringView> parts = nameParts(name);
    if (parts.isEmpty())
        return {};
    QStringList folders = m_folders.value(foldPictureName(parts.last()));
    std::sort(folders.begin(), folders.end());
    return folders;
}

QString PictureIndex::shownPath(const QString &path) const {
    if (m_base.isEmpty())
        return QDir::toNativeSeparators(path);
    return QDir::toNativeSeparators(QDir(m_base).relativeFilePath(path));
}

} // namespace qle
