#pragma once

#include "pictures/Picture.h"
#include "pictures/PictureIndex.h"

#include <QCache>
#include <QFutureWatcher>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

// What the file name cells' tooltips and accessible descriptions say of the pictures they name.
// The window never waits for a disk or a decoder: the folders are listed once per opened file,
// and a picture is read when its tooltip is first asked for, each in a worker that hands back a
// value. A result is taken only if it belongs to the search still current; texts are kept until
// the next search or a change of language.
class PictureTips : public QObject {
    Q_OBJECT
public:
    // The longer side of the picture in a tooltip, in pixels.
    static constexpr int kLongestSide = 256;

    explicit PictureTips(QObject *parent = nullptr);
    ~PictureTips() override;

    // Folders given by the user, searched besides the load.def's; a new search starts.
    void setExtraFolders(const QStringList &folders);
    // Searches the folder of this load.def (and the extra folders) anew.
    void search(const QString &loadDefPath);
    // Whether there is any folder to search: with none, the cells keep their plain tooltips.
    bool active() const;
    bool searching() const;
    // Where pictures are looked for: what a picture's name is taken from.
    const qle::PictureFolders &folders() const { return m_folders; }

    // Rich text with the picture, its path and size, or one line saying why there is none. A
    // picture not read yet is then read in the background, and `ready` says when.
    QString toolTip(const QString &name);
    // The same in words, for screen readers: what the picture's header says, never waiting for
    // the pixels.
    QString description(const QString &name);
    // Texts already made follow a change of language.
    void forgetTexts();

    // For tests: run in the worker before the folders are listed, or before a picture is read.
    // Each search or read takes the hook set when it starts.
    static void setSearchHook(std::function<void()> hook);
    static void setReadHook(std::function<void()> hook);

signals:
    // A search has finished, or a picture has been read: picture texts may have changed.
    void ready();

private:
    // A picture as a worker hands it over: what the tooltip shows, or why it cannot.
    struct Reading {
        // A PNG of at most kLongestSide a side, as a data URL.
        QString image;
        int width = 0;
        int height = 0;
        int shownWidth = 0;
        int shownHeight = 0;
        qle::PictureProblem problem = qle::PictureProblem::None;
        QString detail;
    };

    struct Texts {
        QString toolTip;
        QString description;
    };
    Texts texts(const QString &name, bool read);
    // Runs in a worker: everything it needs comes in, everything it makes goes out.
    static Reading readPicture(const QString &path, const std::function<void()> &hook);
    void startSearch();
    void stopWork();
    void startReading(const QString &path);
    // Starts the reads waiting, as many as may run at once, the one last asked for first.
    void startWaitingReads();

    qle::PictureFolders m_folders;
    qle::PictureIndex m_index;
    // The search under way, if any: only its result is taken.
    QFutureWatcher<qle::PictureIndex> *m_search = nullptr;
    std::shared_ptr<std::atomic<bool>> m_stopSearch;
    // The reads under way for the current search, by absolute path, and those waiting their turn.
    QHash<QString, QFutureWatcher<Reading> *> m_reading;
    QStringList m_waitingReads;
    QCache<QString, Reading> m_readings;
    QCache<QString, Texts> m_texts;
};
