#include "PictureTips.h"

#include "InBackground.h"

#include "pictures/PictureTexts.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QLocale>

namespace {

std::function<void()> &searchHook() {
    static std::function<void()> hook;
    return hook;
}

std::function<void()> &readHook() {
    static std::function<void()> hook;
    return hook;
}

// Texts are kept up to about this many characters in all (twice as many bytes): a tooltip with
// its picture is some tens of thousands, so the pictures of a few hundred rows stay at hand.
// The pictures read are kept as long, so that a change of language makes no read again.
constexpr int kKeptCharacters = 16 * 1024 * 1024;
// Each read holds its whole picture decoded (64 MiB for 4096 × 4096): two at a time keep a
// machine's memory and the window's processor share.
constexpr int kReadsAtOnce = 2;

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

// A finding as the tooltip shows it: a sentence of its own.
QString sentence(QString text) {
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

PictureTips::Reading PictureTips::readPicture(const QString &path,
                                              const std::function<void()> &hook) {
    if (hook)
        hook();
    const qle::Picture picture = qle::readTgaFile(path);
    Reading reading;
    reading.problem = picture.problem;
    reading.detail = picture.detail;
    if (!picture.ok())
        return reading;
    const QImage image(reinterpret_cast<const uchar *>(picture.rgba.constData()), picture.width,
                       picture.height, picture.width * 4, QImage::Format_RGBA8888);
    constexpr int side = kLongestSide;
    // A copy, for the image above only borrows the picture's pixels.
    const QImage shown =
        picture.width > side || picture.height > side
            ? image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : image.copy();
    reading.image = pngDataUrl(shown);
    reading.width = picture.width;
    reading.height = picture.height;
    reading.shownWidth = shown.width();
    reading.shownHeight = shown.height();
    return reading;
}

PictureTips::PictureTips(QObject *parent)
    : QObject(parent), m_readings(kKeptCharacters), m_texts(kKeptCharacters) {}

PictureTips::~PictureTips() {
    stopWork();
    // What still runs holds nothing of this object, and a search stops at its next entry.
    waitForBackground(this);
}

void PictureTips::setSearchHook(std::function<void()> hook) {
    searchHook() = std::move(hook);
}

void PictureTips::setReadHook(std::function<void()> hook) {
    readHook() = std::move(hook);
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
    return m_search != nullptr;
}

void PictureTips::stopWork() {
    // A watcher deleted takes with it whatever its future had already posted to it; the work
    // itself ends on its own: a search at its next folder entry, a read whose thread has not
    // begun yet at once, one under way when it is done (its picture is then dropped).
    if (m_search) {
        m_stopSearch->store(true);
        m_search->future().cancel();
        delete m_search;
        m_search = nullptr;
    }
    for (QFutureWatcher<Reading> *reading : std::as_const(m_reading)) {
        reading->future().cancel();
        delete reading;
    }
    m_reading.clear();
    m_waitingReads.clear();
}

void PictureTips::startSearch() {
    stopWork();
    m_index = {};
    m_texts.clear();
    m_readings.clear();
    if (!active())
        return;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_stopSearch = stop;
    auto *watcher = new QFutureWatcher<qle::PictureIndex>(this);
    m_search = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        // Only the current search's watcher lives; the check keeps it so if that ever changes.
        if (watcher != m_search)
            return;
        m_search = nullptr;
        watcher->deleteLater();
        if (watcher->future().resultCount() == 0)
            return;
        m_index = watcher->future().takeResult();
        m_texts.clear();
        emit ready();
    });
    watcher->setFuture(inBackground(this, [stop, folders = m_folders, hook = searchHook()] {
        if (hook)
            hook();
        return qle::PictureIndex::build(folders, stop.get());
    }));
}

void PictureTips::startReading(const QString &path) {
    if (m_reading.contains(path))
        return;
    m_waitingReads.removeOne(path);
    // The picture last asked for is read first: the pointer is over it now.
    m_waitingReads.append(path);
    startWaitingReads();
}

void PictureTips::startWaitingReads() {
    while (m_reading.size() < kReadsAtOnce && !m_waitingReads.isEmpty()) {
        const QString path = m_waitingReads.takeLast();
        auto *watcher = new QFutureWatcher<Reading>(this);
        m_reading.insert(path, watcher);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path] {
            // A read started before the search now current is no longer listed, and deleted.
            if (m_reading.value(path) != watcher)
                return;
            m_reading.remove(path);
            watcher->deleteLater();
            startWaitingReads();
            if (watcher->future().resultCount() == 0)
                return;
            auto *reading = new Reading(watcher->future().takeResult());
            m_readings.insert(path, reading, std::max<qsizetype>(1, reading->image.size()));
            m_texts.clear();
            emit ready();
        });
        watcher->setFuture(
            inBackground(this, [path, hook = readHook()] { return readPicture(path, hook); }));
    }
}

void PictureTips::forgetTexts() {
    m_texts.clear();
}

QString PictureTips::toolTip(const QString &name) {
    return texts(name, true).toolTip;
}

QString PictureTips::description(const QString &name) {
    return texts(name, false).description;
}

PictureTips::Texts PictureTips::texts(const QString &name, bool read) {
    const auto line = [](const QString &text) { return Texts{text, text}; };
    if (searching())
        return line(tr("Looking for the picture…"));
    if (const Texts *kept = m_texts.object(name))
        return *kept;

    const qle::PictureMatch match = m_index.find(name);
    const auto shown = [this](const QString &path) { return m_index.shownPath(path); };
    Texts made;
    if (match.kind != qle::PictureMatch::Found) {
        made = line(sentence(qle::pictureMatchText(match, m_index, QLocale(), shown)));
    } else {
        const QString &path = match.paths.front();
        const QString shownPath = shown(path);
        const auto unreadable = [&](qle::PictureProblem problem, const QString &detail) {
            return line(sentence(qle::pictureUnreadableText(
                shownPath, qle::pictureProblemText(problem, detail, QLocale()))));
        };
        const Reading *reading = m_readings.object(path);
        const qle::PictureHeader header = qle::readTgaHeader(path);
        if (reading && reading->problem != qle::PictureProblem::None) {
            made = unreadable(reading->problem, reading->detail);
        } else if (!header.ok()) {
            made = unreadable(header.problem, header.detail);
        } else {
            made.description =
                tr("Picture %1, %2 by %3 pixels, %4")
                    .arg(shownPath, QString::number(header.width), QString::number(header.height),
                         qle::pictureKindText(header));
            if (!reading) {
                // Not kept: the tooltip changes once the picture is read.
                if (read)
                    startReading(path);
                made.toolTip = tr("Reading the picture…");
                return made;
            }
            const QString size =
                tr("%1 × %2 pixels")
                    .arg(QString::number(reading->width), QString::number(reading->height));
            made.toolTip =
                QStringLiteral("<p><img src=\"%1\" width=\"%2\" height=\"%3\"></p>"
                               "<p style=\"white-space:pre\">%4<br>%5</p>")
                    .arg(reading->image, QString::number(reading->shownWidth),
                         QString::number(reading->shownHeight), shownPath.toHtmlEscaped(), size);
        }
    }
    const qsizetype cost = made.toolTip.size() + made.description.size();
    // A text larger than all that is kept is made again each time it is asked for.
    if (cost <= m_texts.maxCost())
        m_texts.insert(name, new Texts(made), cost);
    return made;
}
