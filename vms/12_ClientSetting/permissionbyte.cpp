/*
 * Converts between the editor's five permission boxes and the stored permission byte. Select-all
 * wins both ways: it is written as its bit alone, and any byte carrying that bit reads back as
 * every box checked, whatever else it holds.
 */
#include "permissionbyte.h"

#include "config/configinfo.h"

namespace velkor::accounts {

uint8_t permissionByte(const PermissionBoxes &b)
{
    if (b.all)
        return PERMISSION_ALL;
    uint8_t byte = 0;
    if (b.playback)
        byte |= PERMISSION_PLAYBACK;
    if (b.addRemove)
        byte |= PERMISSION_ADD_REMOVE_DEVICE;
    if (b.deviceConfig)
        byte |= PERMISSION_DEVICE_CONFIG;
    if (b.clientConfig)
        byte |= PERMISSION_CLIENT_CONFIG;
    return byte;
}

PermissionBoxes permissionBoxes(uint8_t byte)
{
    if (byte & PERMISSION_ALL)
        return {true, true, true, true, true};
    return {false, (byte & PERMISSION_PLAYBACK) != 0, (byte & PERMISSION_ADD_REMOVE_DEVICE) != 0,
            (byte & PERMISSION_DEVICE_CONFIG) != 0, (byte & PERMISSION_CLIENT_CONFIG) != 0};
}

} // namespace velkor::accounts
