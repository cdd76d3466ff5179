/*
 * Builds timestamped names for the grid's snapshot and recording files and reserves sets of such
 * paths so that no two presses share a name. fileName composes one name. reservePaths tries copy
 * numbers from 0 upward until every lens's name is both absent on disk and not yet issued. It then
 * records that set in a process-wide static set, which only grows.
 */
#include "05_VideoWindow/videowindows_files.h"

#include "13_LoginPage/presetcache.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace gridfiles {

QString fileName(const QString &serial, const QDateTime &when, int lensId, const QString &extension, int copy)
{
    // The colons of the time become dashes, e.g. 14:03:07 gives 14-03-07, so the name is also
    // valid on file systems that forbid colons.
    QString name = QStringLiteral("IoT_") + serial + QLatin1Char('_') + when.toString(QStringLiteral("yyyy-MM-dd"))
                   + QLatin1Char('_') + when.toString(QStringLiteral("HH:mm:ss")).replace(QLatin1Char(':'), QLatin1Char('-'));
    if (lensId >= 0)
        name += QLatin1Char('_') + QString::number(lensId);
    if (copy > 0)
        name += QLatin1Char('(') + QString::number(copy) + QLatin1Char(')');
    return name + extension;
}

QStringList reservePaths(const QString &folder, const QString &serial, const QDateTime &when,
                         const QList<int> &lensIds, const QString &extension)
{
    // Handed out by this process: a file may not be written yet when the next press comes.
    static QSet<QString> issued;
    if (!presets::validSerial(serial.toUtf8().constData()) || folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    // A single -1 entry yields one path without a lens part.
    const QList<int> lenses = lensIds.isEmpty() ? QList<int>{-1} : lensIds;
    const QDir dir(folder);
    for (int copy = 0; copy < 10000; copy++) {
        QStringList paths;
        bool free = true;
        for (int lens : lenses) {
            const QString path = dir.filePath(fileName(serial, when, lens, extension, copy));
            // One taken name makes the whole copy number unusable, so all lenses of one press end
            // with the same copy suffix.
            free = free && !issued.contains(path) && !QFileInfo::exists(path);
            paths << path;
        }
        if (free) {
            for (const QString &p : qAsConst(paths))
                issued.insert(p);
            return paths;
        }
    }
    // After copy numbers 0 to 9999 are all taken, the press gets no paths.
    return {};
}

} // namespace gridfiles
