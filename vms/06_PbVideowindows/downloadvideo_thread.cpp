// The cloud row's progress poll. Answers of crop_precent may come on this thread or on the GUI
// thread and may arrive after the row is gone, so they hold only the shared state: under its
// lock they check that the thread object still exists before they emit anything.
#include "06_PbVideowindows/downloadvideo.h"
#include "config/jsoncheck.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <atomic>
#include <cstdlib>

// State shared by the thread object, its loop and the crop_precent answers; it is held by
// shared_ptr, so an answer that comes after the thread object is destroyed still finds a valid
// mutex and flags.
struct DownloadVideoThread::Shared
{
    QMutex mutex;
    QWaitCondition wake;
    DownloadVideoThread *owner = nullptr; // null once the thread object goes
    // Atomic, so isPolling and the loop's condition can read it without the lock; every write here
    // takes the lock first.
    std::atomic<bool> run{true};
    bool ended = false;                   // the cut's end was reported (once)
    // The pause between loop turns, in ms; wake.wakeAll cuts it short.
    int intervalMs = 1000;
    // One progress request at a time: the next is asked only when the last one has answered,
    // and one left unanswered for answerLimitMs ends the row as failed.
    bool inFlight = false;
    // Started when a request goes out; the loop compares its elapsed time with answerLimitMs.
    QElapsedTimer askedAt;
    int answerLimitMs = DownloadVideoThread::kAnswerMaxMs;
};

DownloadVideoThread::DownloadVideoThread(QVPlayer *player, QObject *parent)
    : QThread(parent), m_shared(std::make_shared<Shared>()), m_player(player)
{
    // Answers reach the thread's signals only through this pointer, which the destructor clears.
    m_shared->owner = this;
}

DownloadVideoThread::~DownloadVideoThread()
{
    if (Shared *s = m_shared.get()) {
        // With owner cleared under the lock, a later answer returns before it emits; wakeAll ends
        // the loop's wait, so wait() below returns without sitting out the interval.
        QMutexLocker lock(&s->mutex);
        s->owner = nullptr;
        s->run = false;
        s->wake.wakeAll();
    }
    wait();
}

void DownloadVideoThread::stopPolling()
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->run = false;
    m_shared->wake.wakeAll();
}

bool DownloadVideoThread::isPolling() const
{
    return m_shared->run;
}

void DownloadVideoThread::setPollInterval(int ms)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->intervalMs = ms;
}

void DownloadVideoThread::setAnswerLimit(int ms)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->answerLimitMs = ms;
}

void DownloadVideoThread::stopCut(QVPlayer *player)
{
    if (!player)
        return;
    // A check_is_msc result of 2 or more selects the multi-stream stop call.
    if (getQVHttpReqInterface()->check_is_msc(player->mdevice.snNum) >= 2)
        player->stop_crop_history_multi([](QVMap a) { qDebug() << "stop_crop_history_multi" << a["result"].c_str(); });
    else
        player->stop_crop_history([](QVMap a) { qDebug() << "stop_crop_history" << a["result"].c_str(); });
}

bool DownloadVideoThread::readProgress(const QByteArray &params, int *percent)
{
    QJsonObject progress;
    // False for text that is not a strict JSON object; a missing or non-integer downloadpercent
    // still returns true, with -1.
    if (!velkor::parseStrictJsonObject(params, progress))
        return false;
    *percent = progress.value(QStringLiteral("downloadpercent")).toInt(-1);
    return true;
}

void DownloadVideoThread::run()
{
    // With run already cleared by stopPolling before start, or with no player, nothing is polled.
    if (!m_shared->run || !m_player)
        return;
    const std::shared_ptr<Shared> shared = m_shared;
    QVPlayer *player = m_player;
    while (shared->run) {
        bool ask = false;
        bool silent = false;
        {
            QMutexLocker lock(&shared->mutex);
            // A new request goes out only when none is outstanding: with intervalMs 1000, an
            // answer that takes 2.5 s lets two turns pass without a request.
            if (!shared->inFlight) {
                shared->inFlight = true;
                shared->askedAt.start();
                ask = true;
            } else if (shared->askedAt.elapsed() >= shared->answerLimitMs && !shared->ended) {
                qWarning() << "crop_precent : no answer after" << shared->answerLimitMs << "ms";
                shared->ended = true;
                shared->run = false;
                silent = true;
                if (DownloadVideoThread *owner = shared->owner)
                    emit owner->sendIsEnd(false);
            }
        }
        if (silent) {
            stopCut(player);
            break;
        }
        // Sent outside the lock: an answer run on this thread before crop_precent returns takes
        // the same non-recursive mutex.
        if (ask)
            player->crop_precent([shared, player](QVMap answer) { answered(shared, player, answer); });
        QMutexLocker lock(&shared->mutex);
        // Once run is cleared, the loop skips the wait and ends; wait() releases the mutex while
        // it waits.
        if (shared->run)
            shared->wake.wait(&shared->mutex, ulong(shared->intervalMs));
    }
}

void DownloadVideoThread::answered(const std::shared_ptr<Shared> &shared, QVPlayer *player, const QVMap &answer)
{
    QMutexLocker lock(&shared->mutex);
    // Cleared first, even for a late answer, so the loop may ask again.
    shared->inFlight = false;
    DownloadVideoThread *owner = shared->owner;
    if (!owner || shared->ended)
        return;
    const auto result = answer.find("result");
    // A missing result counts as 0, and atoi also gives 0 for text that is not a number.
    const int code = result == answer.end() ? 0 : std::atoi(result->second.c_str());
    if (code < 0) {
        qDebug() << "crop_precent fail" << code;
        stopCut(player);
        shared->ended = true;
        shared->run = false;
        shared->wake.wakeAll();
        emit owner->sendIsEnd(false);
        return;
    }
    const auto params = answer.find("params");
    // An answer without params, or with params that do not parse, is dropped, and the next turn
    // asks again.
    if (params == answer.end())
        return;
    int percent = -1;
    if (!readProgress(QByteArray::fromStdString(params->second), &percent))
        return;
    qDebug() << "crop_precent" << percent;
    emit owner->download_percent(percent);
    // A percent of 57 only updates the row; 100 stops the cut and reports success once, because
    // ended blocks any later report.
    if (percent != 100)
        return;
    stopCut(player);
    shared->ended = true;
    shared->run = false;
    shared->wake.wakeAll();
    emit owner->sendIsEnd(true);
}
