#pragma once

#include "pictures/PictureIndex.h"

#include <QCache>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

// What the file name cells' tooltips and accessible descriptions say of the pictures they name.
// The folders are listed once per opened file, in a thread of its own, so the window never waits
// for a disk; a picture is read when its tooltip is first asked for and its texts are kept
// until the next search or a change of language.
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

    // Rich text with the picture, its path and size, or one line saying why there is no picture.
    QString toolTip(const QString &name) const;
    // The same in words, for screen readers.
    QString description(const QString &name) const;
    // Texts already made follow a change of language.
    void forgetTexts();

    // For tests: runs in the search's thread before the folders are listed.
    static void setSearchHook(std::function<void()> hook);

signals:
    // A search has finished: every picture text may have changed.
    void ready();

private:
    struct Texts {
        QString toolTip;
        QString description;
    };
    const Texts &texts(const QString &name) const;
    Texts makeTexts(const QString &name) const;
    // What a search's thread hands over: the index, and the flag that stops it early.
    struct Search {
        std::atomic<bool> stop{false};
        qle::PictureIndex index;
    };
    void startSearch();
    void stopSearch();

    qle::PictureFolders m_folders;
    qle::PictureIndex m_index;
    std::shared_ptr<Search> m_search;
    QThread *m_thread = nullptr;
    // From the start of a search until its index is taken.
    bool m_searching = false;
    mutable QCache<QString, Texts> m_texts;
    // The texts last given that are not kept: while searching, or too large to keep.
    mutable Texts m_unkept;
};
