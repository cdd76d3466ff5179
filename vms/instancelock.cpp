#include "instancelock.h"

#include <QDebug>
#include <QDir>
#include <QLockFile>

#include <memory>

namespace velkor {

bool claimHome(const QString &home, int waitMs)
{
    static std::unique_ptr<QLockFile> held;
    QDir().mkpath(home);
    auto lock = std::make_unique<QLockFile>(QDir(home).filePath(QStringLiteral("velkor.lock")));
    // Only a dead owner makes the lock stale: a long-running client keeps it however old.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(waitMs)) {
        qint64 pid = 0;
        QString host, app;
        lock->getLockInfo(&pid, &host, &app);
        qWarning().noquote() << "another client already runs with the home folder" << home << "(process" << pid
                             << "); this one ends";
        return false;
    }
    held = std::move(lock);
    return true;
}

} // namespace velkor
