/*
 * Keeps one process-wide State behind a mutex. storeEvent logs each line at once and, until
 * storeLogReady runs, also holds it so it is written again through the installed sink. The first
 * event carrying a notice is remembered with its text; showLater hands it to the shower at most
 * once, whether the event or setStoreNoticeShower comes first. Values are copied under the lock
 * and the shower is called outside it, queued to the application's thread when needed.
 * resetStoreEvents returns everything to the start state.
 */
#include "storeevents.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QStringList>
#include <QThread>

#include <mutex>

namespace velkor {

Q_LOGGING_CATEGORY(lcStore, "velkor.store")

namespace {

struct State
{
    std::mutex mutex;
    bool logReady = false;
    QStringList held;
    StoreNotice notice = StoreNotice::None;
    QString detail;
    bool shown = false;
    StoreNoticeShower shower;
};

State &state()
{
    static State *s = new State; // never destroyed: late writes at exit still find it
    return *s;
}

// Runs the shower on the GUI thread, once.
void showLater()
{
    State &s = state();
    StoreNoticeShower shower;
    StoreNotice kind;
    QString detail;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.shown || !s.shower || s.notice == StoreNotice::None)
            return;
        // shown is set before the shower runs, so a second caller racing here returns early and
        // the notice is shown at most once until a reset.
        s.shown = true;
        shower = s.shower;
        kind = s.notice;
        detail = s.detail;
    }
    QCoreApplication *app = QCoreApplication::instance();
    // From another thread the call is queued to the application object's thread; with no
    // application object, or already on its thread, it runs at once.
    if (app && QThread::currentThread() != app->thread())
        QMetaObject::invokeMethod(app, [shower, kind, detail] { shower(kind, detail); }, Qt::QueuedConnection);
    else
        shower(kind, detail);
}

} // namespace

void storeEvent(const QString &text, StoreNotice notice)
{
    State &s = state();
    bool direct = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        direct = s.logReady;
        if (!direct)
            s.held.append(text);
        // Only the first notice is kept with its text; later ones are logged but do not replace
        // it.
        if (notice != StoreNotice::None && s.notice == StoreNotice::None) {
            s.notice = notice;
            s.detail = text;
        }
    }
    // Before the sink is ready the line still goes to standard error, as every early line does.
    qCWarning(lcStore).noquote() << text;
    if (notice != StoreNotice::None)
        showLater();
}

void storeLogReady()
{
    State &s = state();
    QStringList held;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.logReady)
            return;
        s.logReady = true;
        // Swapping the held lines out lets them be logged without holding the mutex.
        held.swap(s.held);
    }
    for (const QString &line : qAsConst(held))
        qCWarning(lcStore).noquote() << line;
}

void resetStoreEvents()
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.logReady = false;
    s.held.clear();
    s.notice = StoreNotice::None;
    s.detail.clear();
    s.shown = false;
    // With no shower, a later notice waits until a new one is set.
    s.shower = nullptr;
}

void setStoreNoticeShower(StoreNoticeShower shower)
{
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().shower = std::move(shower);
    }
    showLater();
}

StoreNotice pendingStoreNotice()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    // Once shown, nothing counts as pending, even though notice still holds the kind.
    return state().shown ? StoreNotice::None : state().notice;
}

} // namespace velkor
