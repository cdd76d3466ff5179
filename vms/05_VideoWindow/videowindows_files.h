#pragma once
// Names and places of the grid's cloud snapshots and recordings.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace gridfiles {

// "IoT_<serial>_<yyyy-MM-dd>_<HH-mm-ss>[_<lens id>][(<copy>)]<extension>"; no lens part for a
// negative lens id, no copy part for copy 0.
QString fileName(const QString &serial, const QDateTime &when, int lensId, const QString &extension, int copy = 0);

// The paths of one press in `folder`: one without a lens part when lensIds is empty, else one per
// lens id. The folder is made when missing. A name that exists on disk or that this process has
// handed out before gets the lowest copy number that frees every lens's name, so two presses in
// the same second never write the same file. Empty when the serial is not a plain name
// ([A-Za-z0-9._-], 1 to 31 characters, not "." or "..") or the folder cannot be made.
QStringList reservePaths(const QString &folder, const QString &serial, const QDateTime &when,
                         const QList<int> &lensIds, const QString &extension);

} // namespace gridfiles
