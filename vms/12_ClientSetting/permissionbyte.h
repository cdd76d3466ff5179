#pragma once
// The permission byte as the user editor builds and shows it: "select all" is 0x10 alone,
// otherwise one bit per right (playback 0x08, add/remove devices 0x04, device configuration
// 0x02, client configuration 0x01).
#include <cstdint>

namespace velkor::accounts {

struct PermissionBoxes
{
    bool all = false;
    bool playback = false;
    bool addRemove = false;
    bool deviceConfig = false;
    bool clientConfig = false;
};

uint8_t permissionByte(const PermissionBoxes &boxes);
PermissionBoxes permissionBoxes(uint8_t byte);

// The most entries of the account list: the administrator and eight users.
constexpr int kAccountLimit = 9;

} // namespace velkor::accounts
