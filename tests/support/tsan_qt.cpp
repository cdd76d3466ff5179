// ThreadSanitizer and an uninstrumented Qt: QMutex, QWaitCondition and QSemaphore wait on
// futexes inside libQt5Core, where the sanitizer cannot see them, so every contended lock in our
// code would look like a race. The test executables define these entry points themselves (our
// code and libraries reach them through the PLT, Qt's own calls stay inside Qt), tell the
// sanitizer what the real call does, and pass on to Qt's definition.
// A QThread ends inside Qt too: what its run wrote is handed over, through its finished signal
// (emitted on the thread after run), to whoever waits for it or sees it finished.
// Queued calls travel through Qt's event queues, also invisible: what a thread wrote before it
// posted a call, emitted a signal or asked for a deferred delete is handed over to any thread
// that delivers an event after it (TsanApplication::notify). That is wider than Qt's own
// guarantee, which is per receiving thread, so a race is missed only where a thread reads
// another's data after an event delivered after that thread's later post or signal.
// Compiled into the Qt test executables of a ThreadSanitizer build only.
#include "tsan_qt.h"

#include <QEvent>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QVariant>
#include <QWaitCondition>

#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

#include <cstdio>
#include <cstdlib>

namespace {

char posted;    // released by every poster, acquired before every delivered event
char delivered; // released after every delivered queued call, acquired by blocking callers

template <typename F>
F real(const char *name)
{
    void *p = dlsym(RTLD_NEXT, name);
    if (!p) {
        std::fprintf(stderr, "tsan_qt: %s not found in Qt\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(p);
}

unsigned mutexFlags(QMutex *m)
{
    return m->isRecursive() ? unsigned(__tsan_mutex_write_reentrant) : 0u;
}

void preLock(QMutex *m) { __tsan_mutex_pre_lock(m, mutexFlags(m)); }
void postLock(QMutex *m) { __tsan_mutex_post_lock(m, mutexFlags(m), 0); }
void preUnlock(QMutex *m) { __tsan_mutex_pre_unlock(m, mutexFlags(m)); }
void postUnlock(QMutex *m) { __tsan_mutex_post_unlock(m, mutexFlags(m)); }

} // namespace

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT
{
    static auto fn = real<void (*)(QMutex *)>("_ZN6QMutex4lockEv");
    preLock(this);
    fn(this);
    postLock(this);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    static auto fn = real<bool (*)(QMutex *, int)>("_ZN6QMutex7tryLockEi");
    const unsigned flags = mutexFlags(this) | __tsan_mutex_try_lock;
    __tsan_mutex_pre_lock(this, flags);
    const bool ok = fn(this, timeout);
    __tsan_mutex_post_lock(this, ok ? flags : flags | __tsan_mutex_try_lock_failed, 0);
    return ok;
}

void QMutex::unlock() noexcept
{
    static auto fn = real<void (*)(QMutex *)>("_ZN6QMutex6unlockEv");
    preUnlock(this);
    fn(this);
    postUnlock(this);
}

// The wait releases the mutex and takes it again before it returns.
bool QWaitCondition::wait(QMutex *m, QDeadlineTimer deadline)
{
    static auto fn = real<bool (*)(QWaitCondition *, QMutex *, QDeadlineTimer)>(
        "_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
    preUnlock(m);
    postUnlock(m);
    const bool woken = fn(this, m, deadline);
    preLock(m);
    postLock(m);
    return woken;
}

bool QWaitCondition::wait(QMutex *m, unsigned long time)
{
    static auto fn = real<bool (*)(QWaitCondition *, QMutex *, unsigned long)>(
        "_ZN14QWaitCondition4waitEP6QMutexm");
    preUnlock(m);
    postUnlock(m);
    const bool woken = fn(this, m, time);
    preLock(m);
    postLock(m);
    return woken;
}

// A semaphore hands over what its releaser wrote to the thread that acquires it.
void QSemaphore::acquire(int n)
{
    static auto fn = real<void (*)(QSemaphore *, int)>("_ZN10QSemaphore7acquireEi");
    fn(this, n);
    __tsan_acquire(this);
}

bool QSemaphore::tryAcquire(int n)
{
    static auto fn = real<bool (*)(QSemaphore *, int)>("_ZN10QSemaphore10tryAcquireEi");
    const bool ok = fn(this, n);
    if (ok)
        __tsan_acquire(this);
    return ok;
}

bool QSemaphore::tryAcquire(int n, int timeout)
{
    static auto fn = real<bool (*)(QSemaphore *, int, int)>("_ZN10QSemaphore10tryAcquireEii");
    const bool ok = fn(this, n, timeout);
    if (ok)
        __tsan_acquire(this);
    return ok;
}

void QSemaphore::release(int n)
{
    static auto fn = real<void (*)(QSemaphore *, int)>("_ZN10QSemaphore7releaseEi");
    __tsan_release(this);
    fn(this, n);
}

bool TsanApplication::notify(QObject *receiver, QEvent *event)
{
    __tsan_acquire(&posted);
    const QEvent::Type type = event->type();
    const bool done = QApplication::notify(receiver, event);
    if (type == QEvent::MetaCall)
        __tsan_release(&delivered);
    return done;
}

void QMetaObject::activate(QObject *sender, const QMetaObject *m, int index, void **argv)
{
    static auto fn = real<void (*)(QObject *, const QMetaObject *, int, void **)>(
        "_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
    __tsan_release(&posted);
    fn(sender, m, index, argv);
    __tsan_release(&posted);
}

void QMetaObject::activate(QObject *sender, int index, void **argv)
{
    static auto fn = real<void (*)(QObject *, int, void **)>("_ZN11QMetaObject8activateEP7QObjectiPPv");
    __tsan_release(&posted);
    fn(sender, index, argv);
    __tsan_release(&posted);
}

void QMetaObject::activate(QObject *sender, int offset, int index, void **argv)
{
    static auto fn = real<void (*)(QObject *, int, int, void **)>("_ZN11QMetaObject8activateEP7QObjectiiPPv");
    __tsan_release(&posted);
    fn(sender, offset, index, argv);
    __tsan_release(&posted);
}

bool QMetaObject::invokeMethodImpl(QObject *object, QtPrivate::QSlotObjectBase *slot,
                                   Qt::ConnectionType type, void *ret)
{
    static auto fn = real<bool (*)(QObject *, QtPrivate::QSlotObjectBase *, Qt::ConnectionType, void *)>(
        "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    __tsan_release(&posted);
    const bool ok = fn(object, slot, type, ret);
    __tsan_release(&posted);
    if (type == Qt::BlockingQueuedConnection)
        __tsan_acquire(&delivered);
    return ok;
}

bool QMetaObject::invokeMethod(QObject *obj, const char *member, Qt::ConnectionType type,
                               QGenericReturnArgument ret, QGenericArgument a0, QGenericArgument a1,
                               QGenericArgument a2, QGenericArgument a3, QGenericArgument a4,
                               QGenericArgument a5, QGenericArgument a6, QGenericArgument a7,
                               QGenericArgument a8, QGenericArgument a9)
{
    using Fn = bool (*)(QObject *, const char *, Qt::ConnectionType, QGenericReturnArgument,
                        QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument,
                        QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument,
                        QGenericArgument, QGenericArgument);
    static auto fn = real<Fn>("_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14ConnectionTypeE"
                              "22QGenericReturnArgument16QGenericArgumentS7_S7_S7_S7_S7_S7_S7_S7_S7_");
    __tsan_release(&posted);
    const bool ok = fn(obj, member, type, ret, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9);
    __tsan_release(&posted);
    if (type == Qt::BlockingQueuedConnection)
        __tsan_acquire(&delivered);
    return ok;
}

void QCoreApplication::postEvent(QObject *receiver, QEvent *event, int priority)
{
    static auto fn = real<void (*)(QObject *, QEvent *, int)>("_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");
    __tsan_release(&posted);
    fn(receiver, event, priority);
    __tsan_release(&posted);
}

void QObject::deleteLater()
{
    static auto fn = real<void (*)(QObject *)>("_ZN7QObject11deleteLaterEv");
    __tsan_release(&posted);
    fn(this);
    __tsan_release(&posted);
}

void QThread::start(Priority priority)
{
    static auto fn = real<void (*)(QThread *, Priority)>("_ZN7QThread5startENS_8PriorityE");
    if (!property("velkorTsanEnd").isValid()) {
        setProperty("velkorTsanEnd", true);
        connect(this, &QThread::finished, this, [this] { __tsan_release(this); }, Qt::DirectConnection);
    }
    fn(this, priority);
}

bool QThread::wait(QDeadlineTimer deadline)
{
    static auto fn = real<bool (*)(QThread *, QDeadlineTimer)>("_ZN7QThread4waitE14QDeadlineTimer");
    const bool ended = fn(this, deadline);
    if (ended)
        __tsan_acquire(this);
    return ended;
}

bool QThread::wait(unsigned long time)
{
    static auto fn = real<bool (*)(QThread *, unsigned long)>("_ZN7QThread4waitEm");
    const bool ended = fn(this, time);
    if (ended)
        __tsan_acquire(this);
    return ended;
}

bool QThread::isFinished() const
{
    static auto fn = real<bool (*)(const QThread *)>("_ZNK7QThread10isFinishedEv");
    const bool ended = fn(this);
    if (ended)
        __tsan_acquire(const_cast<QThread *>(this));
    return ended;
}
