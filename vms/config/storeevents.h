#pragma once
// What happened to the stored settings and accounts (a damaged file kept aside, a file that
// could not be read, a write that failed). These lines reach the log file in clear mode too;
// lines raised before the log sink is installed are held and written once it is. The first
// event that needs the user's attention is shown to the user once per run.
#include <QLoggingCategory>
#include <QString>

#include <functional>

namespace velkor {

Q_DECLARE_LOGGING_CATEGORY(lcStore)

enum class StoreNotice {
    None,
    KeptAside, // a damaged file was kept aside and defaults apply
    NotSaved,  // a file is left alone (unreadable) or could not be written
    NoKey,     // the file key cannot be read: nothing is read or saved
};

// Logs text under lcStore (held until the log sink is ready) and records the notice kind.
void storeEvent(const QString &text, StoreNotice notice = StoreNotice::None);

// Called once the log sink is installed: writes the held lines through it, then logs directly.
void storeLogReady();
// Forgets the held lines and the notice state (tests, a fresh start).
void resetStoreEvents();

// Shows the user one notice per run. The shower is set by the client once its windows can show
// one; a notice raised before that is shown when it is set.
using StoreNoticeShower = std::function<void(StoreNotice kind, const QString &detail)>;
void setStoreNoticeShower(StoreNoticeShower shower);
StoreNotice pendingStoreNotice();

} // namespace velkor
