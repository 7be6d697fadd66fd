#pragma once

// Files dragged from another program and let go at once: the enter and the drop that the widget
// under the pointer receives, as a file manager's drag delivers them.

#include <QApplication>
#include <QDropEvent>
#include <QList>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace dropevents {

struct Dropped {
    bool entered = false;
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Drops `urls` at a point of `target` (its middle when none is given), offering `actions`.
inline Dropped dropUrls(QWidget *target, const QList<QUrl> &urls,
                        Qt::DropActions actions = Qt::CopyAction, QPoint at = QPoint(-1, -1)) {
    if (at == QPoint(-1, -1))
        at = target->rect().center();
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return {enter.isAccepted(), drop.isAccepted(), drop.dropAction()};
}

inline Dropped dropFile(QWidget *target, const QString &path,
                        Qt::DropActions actions = Qt::CopyAction, QPoint at = QPoint(-1, -1)) {
    return dropUrls(target, {QUrl::fromLocalFile(path)}, actions, at);
}

} // namespace dropevents
