#pragma once
// A cloud request whose answer may never come: the answer function runs once, with the cloud's
// answer or, when none came within the bound, with the fallback on the context's thread. Whichever
// comes second is dropped with a log line, so a late answer never runs a flow that already went on.
#include <QDebug>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

namespace cloudlogic {

template <typename T>
struct NoDeduce
{
    using type = T;
};

// Args are given explicitly: boundAnswer<int>(this, ms, "logout", answer, fallback).
template <typename... Args>
std::function<void(Args...)> boundAnswer(QObject *context, int maxMs, const char *what,
                                         typename NoDeduce<std::function<void(Args...)>>::type onAnswer,
                                         std::function<void()> onNoAnswer)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    QTimer::singleShot(maxMs, context, [done, maxMs, what, onNoAnswer] {
        if (done->exchange(true))
            return;
        qWarning() << what << ": no answer after" << maxMs << "ms; going on without it";
        if (onNoAnswer)
            onNoAnswer();
    });
    return [done, what, onAnswer](Args... args) {
        if (done->exchange(true)) {
            qDebug() << what << ": late answer dropped";
            return;
        }
        if (onAnswer)
            onAnswer(args...);
    };
}

} // namespace cloudlogic
