#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <utility>

// Runs `work` in one of the pool's threads and hands its result back through the future, by
// value: the work shares nothing with the caller but what it was given, and whoever watches the
// future decides on the window's thread whether the result still matters. Work whose future was
// cancelled before a thread took it up never runs.
template <typename Work> auto inBackground(QThreadPool &pool, Work work, int priority = 0) {
    using Result = decltype(work());
    // Shared only because the pool takes copyable functions; the promise is fulfilled once.
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    pool.start(
        [promise, work = std::move(work)]() mutable {
            if (!promise->isCanceled())
                promise->addResult(work());
            promise->finish();
        },
        priority);
    return future;
}
