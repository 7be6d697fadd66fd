#include "PictureTips.h"

#include "pictures/Picture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QThread>

namespace {

std::function<void()> &searchHook() {
    static std::function<void()> hook;
    return hook;
}

// Texts are kept up to about this many characters in all (twice as many bytes): a tooltip with
// its picture is some tens of thousands, so the pictures of a few hundred rows stay at hand.
constexpr int kKeptCharacters = 16 * 1024 * 1024;

QString pngDataUrl(QImage image) {
    // Without alpha where every pixel is opaque, as most loading screens are: a smaller PNG.
    image.convertTo(QImage::Format_RGBA8888);
    bool opaque = true;
    for (int y = 0; y < image.height() && opaque; ++y) {
        const uchar *row = image.constScanLine(y);
        for (int x = 0; x < image.width() && opaque; ++x)
            opaque = row[x * 4 + 3] == 0xFF;
    }
    if (opaque)
        image.convertTo(QImage::Format_RGB888);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The fastest compression (zlib's level 1): the PNG lives only in memory, and at Qt's default
    // level making it took longer than reading the picture.
    image.save(&buffer, "PNG", 80);
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

} // namespace

PictureTips::PictureTips(QObject *parent) : QObject(parent), m_texts(kKeptCharacters) {}

PictureTips::~PictureTips() {
    stopSearch();
    // Every search still running has been told to stop, and does so at its next folder entry.
    for (QThread *thread : findChildren<QThread *>(Qt::FindDirectChildrenOnly))
        thread->wait();
}

void PictureTips::setSearchHook(std::function<void()> hook) {
    searchHook() = std::move(hook);
}

void PictureTips::setExtraFolders(const QStringList &folders) {
    m_folders.extra = folders;
    startSearch();
}

void PictureTips::search(const QString &loadDefPath) {
    m_folders.base = QFileInfo(loadDefPath).absolutePath();
    startSearch();
}

bool PictureTips::active() const {
    return !m_folders.base.isEmpty() || !m_folders.extra.isEmpty();
}

bool PictureTips::searching() const {
    return m_searching;
}

void PictureTips::stopSearch() {
    if (!m_thread)
        return;
    // The thread holds nothing of this object but its search, which it shares: left to finish
    // on its own, it goes when it ends.
    m_search->stop.store(true);
    disconnect(m_thread, nullptr, this, nullptr);
    m_thread = nullptr;
    m_search.reset();
}

void PictureTips::startSearch() {
    stopSearch();
    m_index = {};
    m_texts.clear();
    m_searching = active();
    if (!m_searching)
        return;
    auto search = std::make_shared<Search>();
    m_search = search;
    m_thread = QThread::create([search, folders = m_folders] {
        if (const auto &hook = searchHook())
            hook();
        search->index = qle::PictureIndex::build(folders, &search->stop);
    });
    m_thread->setParent(this);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    connect(m_thread, &QThread::finished, this, [this] {
        m_index = std::move(m_search->index);
        m_search.reset();
        m_thread = nullptr;
        m_texts.clear();
        m_searching = false;
        emit ready();
    });
    m_thread->start();
}

void PictureTips::forgetTexts() {
    m_texts.clear();
}

QString PictureTips::toolTip(const QString &name) const {
    return texts(name).toolTip;
}

QString PictureTips::description(const QString &name) const {
    return texts(name).description;
}

const PictureTips::Texts &PictureTips::texts(const QString &name) const {
    if (searching()) {
        m_unkept.toolTip = tr("Looking for the picture…");
        m_unkept.description = m_unkept.toolTip;
        return m_unkept;
    }
    if (const Texts *kept = m_texts.object(name))
        return *kept;
    Texts made = makeTexts(name);
    const qsizetype cost = made.toolTip.size() + made.description.size();
    // A text larger than all that is kept is made again each time it is asked for.
    if (cost > m_texts.maxCost()) {
        m_unkept = std::move(made);
        return m_unkept;
    }
    auto *kept = new Texts(std::move(made));
    m_texts.insert(name, kept, cost);
    return *kept;
}

PictureTips::Texts PictureTips::makeTexts(const QString &name) const {
    const qle::PictureMatch match = m_index.find(name);
    const auto line = [](const QString &text) { return Texts{text, text}; };
    switch (match.kind) {
    case qle::PictureMatch::Missing:
        if (!m_index.complete())
            return line(tr("Picture not found among the first %1 files and folders")
                            .arg(QLocale().toString(qle::kPictureSearchEntries)));
        return line(tr("Picture not found"));
    case qle::PictureMatch::OtherCase:
        return line(tr("Found only as %1 (the letter case differs)")
                        .arg(m_index.shownPath(match.paths.front())));
    case qle::PictureMatch::Twice: {
        QStringList shown;
        for (const QString &path : match.paths)
            shown.append(m_index.shownPath(path));
        const QString list = shown.join(QStringLiteral(", "));
        if (shown.size() == 2)
            return line(tr("Found twice: %1").arg(list));
        return line(tr("Found %1 times: %2").arg(QString::number(shown.size()), list));
    }
    case qle::PictureMatch::Found:
        break;
    }

    const QString path = m_index.shownPath(match.paths.front());
    const qle::Picture picture = qle::readTgaFile(match.paths.front());
    if (!picture.ok()) {
        QString reason;
        switch (picture.problem) {
        case qle::PictureProblem::Unreadable:
            reason = picture.detail;
            break;
        case qle::PictureProblem::NotTga:
            reason = tr("it is not a TGA picture");
            break;
        case qle::PictureProblem::Unsupported:
            reason = tr("this kind of TGA picture is not read (%1)").arg(picture.detail);
            break;
        case qle::PictureProblem::TooLarge:
            reason = tr("it is larger than %1 pixels a side or %2 pixels in all")
                         .arg(QLocale().toString(qle::kMaxPictureSide),
                              QLocale().toString(qle::kMaxPicturePixels));
            break;
        case qle::PictureProblem::Truncated:
            reason = tr("the file ends before its last pixel");
            break;
        case qle::PictureProblem::Damaged:
        case qle::PictureProblem::None:
            reason = tr("its pixel data is damaged");
            break;
        }
        return line(tr("Cannot read this picture: %1").arg(reason));
    }

    const QImage image(reinterpret_cast<const uchar *>(picture.rgba.constData()), picture.width,
                       picture.height, picture.width * 4, QImage::Format_RGBA8888);
    // A copy, for the image above only borrows the picture's pixels.
    const QImage shown = picture.width > kLongestSide || picture.height > kLongestSide
                             ? image.scaled(kLongestSide, kLongestSide, Qt::KeepAspectRatio,
                                            Qt::SmoothTransformation)
                             : image.copy();
    const QString size =
        tr("%1 × %2 pixels").arg(QString::number(picture.width), QString::number(picture.height));
    Texts texts;
    texts.toolTip = QStringLiteral("<p><img src=\"%1\" width=\"%2\" height=\"%3\"></p>"
                                   "<p style=\"white-space:pre\">%4<br>%5</p>")
                        .arg(pngDataUrl(shown), QString::number(shown.width()),
                             QString::number(shown.height()), path.toHtmlEscaped(), size);
    texts.description =
        tr("Picture %1, %2 by %3 pixels")
            .arg(path, QString::number(picture.width), QString::number(picture.height));
    return texts;
}
