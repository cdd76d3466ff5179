#include "mainvms_session.h"

#include <QDebug>
#include <QTimer>

#include <type_traits>
#include <utility>

namespace velkor {

const char *const kClientIdentity = "vms-velkor_mac-39-2.0.8.20260105";

namespace {

// The session gains its logout and update query with the cloud login flows; until then these
// stand-ins keep the window's exits working and log the missing query.
template <typename S, typename = void>
struct HasLogout : std::false_type {};
template <typename S>
struct HasLogout<S, std::void_t<decltype(std::declval<S &>().userLoginOut())>> : std::true_type {};

template <typename S, typename = void>
struct HasUpdateQuery : std::false_type {};
template <typename S>
struct HasUpdateQuery<S, std::void_t<decltype(std::declval<S &>().vmsSoftWareUpdate(
                             std::declval<char *>(), std::declval<ResultCodeStrCallBack>()))>>
    : std::true_type {};

template <typename S>
void logout(S *session)
{
    if constexpr (HasLogout<S>::value) {
        session->userLoginOut();
    } else {
        // No cloud player can be open yet: the logout completes at once, as the session's would.
        qInfo() << "userLoginOut: no cloud players to close";
        QTimer::singleShot(0, session, [session] { emit session->restartOrClose(); });
    }
}

template <typename S>
void updateQuery(S *session, const char *identity, ResultCodeStrCallBack callback)
{
    if constexpr (HasUpdateQuery<S>::value) {
        QByteArray copy(identity);
        session->vmsSoftWareUpdate(copy.data(), std::move(callback));
    } else {
        Q_UNUSED(callback);
        qInfo() << "vmsSoftWareUpdate: the session offers no update query";
    }
}

SessionCalls defaults()
{
    SessionCalls calls;
    calls.userLoginOut = [] { logout(getIotUser()); };
    calls.userQVHttpToLogin = [](ResultCodeCallBack callback) {
        getIotUser()->userQVHttpToLogin(std::move(callback));
    };
    calls.vmsSoftWareUpdate = [](const char *identity, ResultCodeStrCallBack callback) {
        updateQuery(getIotUser(), identity, std::move(callback));
    };
    return calls;
}

} // namespace

SessionCalls &sessionCalls()
{
    static SessionCalls calls = defaults();
    return calls;
}

void resetSessionCalls()
{
    sessionCalls() = defaults();
}

} // namespace velkor
