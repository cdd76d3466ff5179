#pragma once
// A cut, download or export killed mid-way leaves its partial file behind. The next start
// removes the client's own partial files from its folders.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace velkor {

// A file the client is still writing is named "<final path>" + this, and renamed once complete.
// No other program uses it, so a folder shared with a browser or another tool keeps their
// partial files ("*.part") untouched. The platform library names its partial files the same way.
constexpr char kPartialSuffix[] = ".velkor-part";

inline QString partialPath(const QString &finalPath)
{
    return finalPath + QLatin1String(kPartialSuffix);
}

// `userFolders`: the folders the user chose for recordings, pictures and downloads, which other
// programs (or a run of the client on another home) may share: only the client's partial files,
// and only those left alone for longer than a live writer would leave them. `home`: the
// client's own folder (locked to this run): every partial file of the client under its alarm
// cache and its update folder, and an alarm export's working copy. Links are not followed.
// Returns the number of files removed.
int removeLeftoverParts(const QStringList &userFolders, const QString &home,
                        const QDateTime &now = QDateTime::currentDateTimeUtc());

} // namespace velkor
