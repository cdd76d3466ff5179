// Leases on command handles: counted uses, and freeing that waits for them.
#include "camera/handleguard.h"

#include "camera/devicebase.h"
#include "kes_gnxp2_client.h"

#include <QDebug>

#include <condition_variable>
#include <map>
#include <mutex>

namespace lanhandle {

namespace {

// uses counts the leases that hold a handle now; retiring is set by retire and makes every later
// acquire fail. An entry that is retiring stays in the map even at zero uses, so retire's wait can
// still read it.
struct Entry
{
    int uses = 0;
    bool retiring = false;
};

std::mutex g_mutex;
std::condition_variable g_released;
std::map<void *, Entry> g_entries;

bool acquire(void *handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // operator[] creates an entry for a handle not seen before, so the first lease starts it at
    // zero and raises it to one.
    Entry &e = g_entries[handle];
    if (e.retiring)
        return false;
    e.uses++;
    return true;
}

void release(void *handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_entries.find(handle);
    if (it == g_entries.end())
        return;
    // The entry goes when its last lease ends, unless retire is waiting on it; retire erases it
    // itself after freeing.
    if (--it->second.uses <= 0 && !it->second.retiring)
        g_entries.erase(it);
    // Wakes any retire blocked in its wait so it checks the count again.
    g_released.notify_all();
}

} // namespace

// Up to four tries; a null read or a retiring handle ends at once and leaves m_handle null, as do
// four failed rechecks.
template <class Read> void Lease::take(Read read, bool recheck)
{
    // Checked again once held: a handle swapped and freed in between is not used.
    for (int attempt = 0; attempt < 4; attempt++) {
        void *h = read();
        if (!h || !acquire(h))
            return;
        // Read again once counted: if the device's handle changed in between, the count is given
        // back and the new handle is tried.
        if (!recheck || read() == h) {
            m_handle = h;
            return;
        }
        release(h);
    }
}

Lease::Lease(const DeviceBase *device, void *fallback)
{
    if (device)
        take([device] { return device->getHandle(); }, true);
    else
        take([fallback] { return fallback; }, false);
}

Lease::Lease(const std::shared_ptr<const HandleSlot> &slot)
{
    if (slot)
        take([&slot] { return slot->load(); }, true);
}

Lease::~Lease()
{
    if (m_handle)
        release(m_handle);
}

void retire(void *handle)
{
    if (!handle)
        return;
    kes_gnxp2_client_disconnect(handle);
    {
        std::unique_lock<std::mutex> lock(g_mutex);
        g_entries[handle].retiring = true;
        // The entry exists from the line above, so operator[] in the predicate reads it and does
        // not create one.
        g_released.wait(lock, [handle] { return g_entries[handle].uses <= 0; });
    }
    // Disconnected again once no lease uses it, before it is destroyed.
    kes_gnxp2_client_disconnect(handle);
    if (kes_gnxp2_client_destory(handle) != 0)
        qWarning("handle[%p] still running, not freed", handle);
    std::lock_guard<std::mutex> lock(g_mutex);
    // Erased so a later handle at the same address starts with a fresh entry and no retiring flag.
    g_entries.erase(handle);
}

} // namespace lanhandle
