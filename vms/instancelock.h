#pragma once
// One client per home folder. A second client on the same home would write the same settings and
// account files and show its own login window and tray icon over the running client.
#include <QString>

#include <functional>

namespace velkor {

// Takes the home folder's lock for the rest of the process. A restarted client waits up to
// waitMs for the client that started it to end; any other start gives up at once. A lock left by
// a process that no longer runs is taken over. False: another client holds the home.
bool claimHome(const QString &home, int waitMs);

// How long a restarted client waits for its predecessor to end.
const int kRestartLockWaitMs = 20000;
// How long a second start waits for the running client's answer, and shows its notice.
const int kSecondStartAnswerMs = 8000;
const int kSecondStartNoticeMs = 6000;

// The running client listens for later starts on the same home; each one calls `bringForward`
// on the GUI thread. Only the lock holder calls this.
void listenForSecondStarts(const QString &home, std::function<void()> bringForward);

// A second start asks the running client to come forward. False when it did not answer within
// waitMs (hung, or still starting).
bool askRunningClientForward(const QString &home, int waitMs);

// A second start that got no answer tells the user in a short notice (closes by itself after
// showMs) rather than ending unseen.
void showAlreadyRunningNotice(int showMs);

} // namespace velkor
