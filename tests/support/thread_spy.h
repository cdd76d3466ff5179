#pragma once
// QSignalSpy records on the emitting thread, so a test that reads it while a worker thread
// emits races with the worker. ThreadSpy records on the thread it lives in (a queued
// connection): the test reads it between its own event processing, as QSignalSpy's readers do.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QThread>
#include <QVariant>

#include <type_traits>

namespace velkor::test {

class ThreadSpy : public QObject, public QList<QList<QVariant>>
{
public:
    template <typename Sender, typename... Args>
    ThreadSpy(const Sender *sender, void (Sender::*signal)(Args...))
    {
        QObject::connect(
            sender, signal, this,
            [this](std::decay_t<Args>... args) { append(QList<QVariant>{QVariant::fromValue(args)...}); },
            Qt::QueuedConnection);
    }

    // Waits for one more emission, processing events, at most ms.
    bool wait(int ms = 5000)
    {
        const int before = size();
        QElapsedTimer t;
        t.start();
        while (size() == before && t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
        return size() > before;
    }
};

} // namespace velkor::test
