#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QThread>

#include <utility>

// Runs `work` in a thread of its own and hands its result back through the future, by value:
// the work shares nothing with the caller but what it was given, and whoever watches the future
// decides on the window's thread whether the result still matters. The thread is a child of
// `owner`, which waits for its children before it goes; it deletes itself once done.
template <typename Work> auto inBackground(QObject *owner, Work work) {
    using Result = decltype(work());
    QPromise<Result> promise;
    QFuture<Result> future = promise.future();
    promise.start();
    QThread *thread =
        QThread::create([promise = std::move(promise), work = std::move(work)]() mutable {
            if (!promise.isCanceled())
                promise.addResult(work());
            promise.finish();
        });
    thread->setParent(owner);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return future;
}

// Waits for every thread inBackground started for `owner` that is still running.
inline void waitForBackground(QObject *owner) {
    for (QThread *thread : owner->findChildren<QThread *>(Qt::FindDirectChildrenOnly))
        thread->wait();
}
