/*
 * Builds the session-call table once, with each entry forwarding to getIotUser(), and hands out
 * that single static table by reference. resetSessionCalls overwrites whatever a test stored there
 * with fresh defaults.
 */
#include "mainvms_session.h"

#include <utility>

namespace velkor {

namespace {

SessionCalls defaults()
{
    SessionCalls calls;
    calls.userLoginOut = [] { getIotUser()->userLoginOut(); };
    calls.userQVHttpToLogin = [](ResultCodeCallBack callback) {
        getIotUser()->userQVHttpToLogin(std::move(callback));
    };
    calls.vmsSoftWareUpdate = [](const char *identity, ResultCodeStrCallBack callback) {
        getIotUser()->vmsSoftWareUpdate(identity, std::move(callback));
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
