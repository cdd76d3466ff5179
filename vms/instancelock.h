#pragma once
// One client per home folder. A second client on the same home would write the same settings and
// account files and show its own login window and tray icon over the running client.
#include <QString>

namespace velkor {

// Takes the home folder's lock for the rest of the process. A restarted client waits up to
// waitMs for the client that started it to end; any other start gives up at once. A lock left by
// a process that no longer runs is taken over. False: another client holds the home.
bool claimHome(const QString &home, int waitMs);

// How long a restarted client waits for its predecessor to end.
const int kRestartLockWaitMs = 20000;

} // namespace velkor
