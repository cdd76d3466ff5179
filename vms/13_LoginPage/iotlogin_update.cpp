// The client-update query: a pass-through to the cloud; the callers read the answer.
#include "iotlogin.h"

#include <QDebug>

void IOTLogin::vmsSoftWareUpdate(const char *identity, ResultCodeStrCallBack callback)
{
    if (!callback) {
        qWarning() << "vmsSoftWareUpdate: no result function, query not sent";
        return;
    }
    getQVHttpReqInterface()->getSoftWareUpgradeVersion(identity, [callback](int code, const std::string &text) {
        callback(code, std::string(text));
    });
}
