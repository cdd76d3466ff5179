#pragma once
// How the naming dialog reaches a LAN device: through the registry, by the id of the registry
// record the login handed on. The registry installs its namer when it exists; until then no
// record is known and the naming dialog renames nothing. An id is never used as an address
// here: only the registry, which owns the records, may turn it into one.
#include <QString>

class DeviceNamer
{
public:
    virtual ~DeviceNamer() = default;

    // Renames the record's camera. Returns the id that changeDeviceName announces (the camera's),
    // or 0 when the record is unknown.
    virtual quint64 renameCamera(quint64 record, const QString &name) = 0;
    // Renames the record's NVR. Returns the id that changeDeviceName announces (the record's
    // own), or 0 when the record is unknown.
    virtual quint64 renameNvr(quint64 record, const QString &name) = 0;

    // The installed namer, or null. The caller keeps ownership; install null before freeing it.
    static DeviceNamer *instance();
    static void install(DeviceNamer *namer);
};
