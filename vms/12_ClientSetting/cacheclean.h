#pragma once
// Emptying of the client's cache folders ("log", "UserData/Alarm") below its working folder.
#include <QString>

namespace velkor {

// Empties root/relative and keeps the folder itself. Entries whose names begin with "." stay,
// and so does `sparedFile` (the log file being written). A symbolic link is removed as a link and
// never followed, and nothing is done when the folder is itself reached through a link, so
// nothing outside the folder is touched. False when something that should have gone stayed, or
// the folder was refused; each failure is logged.
bool emptyCacheFolder(const QString &root, const QString &relative, const QString &sparedFile);

// Whether a file can be created in `folder` now (the folder exists and takes a new file).
bool folderTakesFiles(const QString &folder);

} // namespace velkor
