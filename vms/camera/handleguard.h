#pragma once
// Keeps a command handle alive while a stream open works on it. A relogin replaces a device's
// handle while its live stream may be opening a connection through the old one: the old handle
// is freed only once no such open uses it any more.
#include "camera/devicebase.h"

#include <memory>

namespace lanhandle {

// The device's current handle, held for use until the lease ends; null when the device has
// none or its handle is being freed. Without a device the fallback handle is held.
class Lease
{
public:
    Lease(const DeviceBase *device, void *fallback);
    // The handle a device's slot holds now (a thread that may outlive the device keeps the slot).
    explicit Lease(const std::shared_ptr<const HandleSlot> &slot);
    ~Lease();
    Lease(const Lease &) = delete;
    Lease &operator=(const Lease &) = delete;
    void *handle() const { return m_handle; }

private:
    template <class Read> void take(Read read, bool recheck);
    void *m_handle = nullptr;
};

// Disconnects the handle at once and frees it once no lease holds it (waits until then).
void retire(void *handle);

} // namespace lanhandle
