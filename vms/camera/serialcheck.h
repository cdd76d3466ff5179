#pragma once
// Whether the device that answered a login on this handle is the one expected: an address can
// change hands, so a registered device's serial is compared once its login is through.
#include "camera/fieldtext.h"
#include "kes_gnxp2_client.h"

#include <QString>

namespace lanserial {

// True when no serial is expected, or the login record's serial is that one.
inline bool answeredBy(void *handle, const QString &expected)
{
    if (expected.isEmpty())
        return true;
    NV_ResponseLogin info{};
    if (!handle || kes_gnxp2_client_get_dev_info(handle, &info) != 0)
        return false;
    return fieldText(info.serial, sizeof info.serial) == expected;
}

// Result given to a login whose peer's serial differs from the device's.
constexpr int kMismatch = -2;

} // namespace lanserial
