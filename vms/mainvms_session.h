#pragma once
// What the main window and the login page ask of the cloud session beyond its signals: the
// logout before quitting, the stored-token login and the client-update query. One table, so a
// test can stand in for these long-running flows; the defaults call the session.
#include "13_LoginPage/cloudlogic.h"
#include "13_LoginPage/iotlogin.h"

#include <functional>

namespace velkor {

struct SessionCalls
{
    // Closes the cloud players and the MQTT link; the session emits restartOrClose() after.
    std::function<void()> userLoginOut;
    // Stored-token login; the callback gets the redirect's result code once.
    std::function<void(ResultCodeCallBack)> userQVHttpToLogin;
    // Client-update query for a client identity; the callback gets the code and the reply text.
    std::function<void(const char *identity, ResultCodeStrCallBack)> vmsSoftWareUpdate;
};

SessionCalls &sessionCalls();
// Puts the defaults back.
void resetSessionCalls();

// The client identity sent with the update query: the one the IoT login sends.
using cloudlogic::kClientIdentity;

} // namespace velkor
