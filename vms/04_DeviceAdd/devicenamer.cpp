/*
 * A file-scope pointer holds the installed namer; it starts null.
 */
#include "devicenamer.h"

namespace {
DeviceNamer *g_namer = nullptr;
} // namespace

DeviceNamer *DeviceNamer::instance()
{
    return g_namer;
}

void DeviceNamer::install(DeviceNamer *namer)
{
    g_namer = namer;
}
