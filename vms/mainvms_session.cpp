#include "mainvms_session.h"

#include <utility>

namespace velkor {

const char *const kClientIdentity = "vms-velkor_mac-39-2.0.8.20260105";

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
