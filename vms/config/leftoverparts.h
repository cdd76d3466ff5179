#pragma once
// A cut, download or export killed mid-way leaves its partial file behind. The next start
// removes the client's own partial files from its folders.
#include <QDateTime>
#include <QStringList>

namespace velkor {

// `userFolders`: the folders the user chose for recordings, pictures and downloads, which other
// programs may share: only names the client gives its partial files, and only those left alone
// for longer than a live writer would leave them. `home`: the client's own folder (locked to
// this run): every partial file under its alarm cache and its update folder. Links are not
// followed. Returns the number of files removed.
int removeLeftoverParts(const QStringList &userFolders, const QString &home,
                        const QDateTime &now = QDateTime::currentDateTimeUtc());

} // namespace velkor
