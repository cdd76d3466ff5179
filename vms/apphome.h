#pragma once
#include <QString>

namespace velkor {

// The folder the client works in: VELKOR_HOME when set (tests, read-only installs), else the
// executable's own folder. Settings, logs and user data ("./" paths) are relative to it.
QString homeDirectory();
// Makes homeDirectory() the working directory; false when it cannot be entered.
bool enterHomeDirectory();

// Where a shipped resource ("./rc/...", "./qss/...") is read from: the folder under `home` when
// the home has its own rc/ or qss/ folder, else the copy shipped beside the executable, so an
// empty home still finds every resource. Paths outside rc/ and qss/ come back unchanged.
QString resourcePathIn(const QString &home, const QString &path);
// The same against the working directory (the home once the client entered it).
QString resourcePath(const QString &path);

} // namespace velkor
