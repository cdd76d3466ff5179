#pragma once
// Bounded waits for an event, shared by the client's tests. A wait that succeeds returns as soon
// as the event is there, so a limit is what a loaded machine needs (sanitized test processes
// side by side on a few cores), never what a passing run takes.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace velkor::test {

// The real client started as a child process: a sanitized build on a loaded machine takes a
// minute or two to reach its first window and its first cloud calls.
constexpr int kClientStartMs = 180000;

// Runs this thread's events until pred holds or ms have passed; pred's last value.
template <typename Pred>
bool runEventsUntil(Pred pred, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return pred();
}

} // namespace velkor::test
