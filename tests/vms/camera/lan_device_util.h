#pragma once
// Shared by the LAN login, NVR and control tests: results of login callbacks gathered across
// threads, and waiting for them.
#include "camera/devicebase.h"
#include "camera/deviceloginthread.h"
#include "kes_gnxp2_client.h"
#include "lan_stream_util.h"

#include <memory>
#include <mutex>
#include <vector>

namespace landev {

// Results handed to login callbacks, in the order they came.
class Results
{
public:
    gnxpLoginCallback callback()
    {
        return [this](int ret) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_results.push_back(ret);
        };
    }
    std::vector<int> values() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_results;
    }
    size_t size() const { return values().size(); }
    bool waitCount(size_t n, int ms = 30000) const
    {
        return lanstream::waitFor([&] { return size() >= n; }, ms);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<int> m_results;
};

// Frees a device and then its command handle, as the registry does when it removes one.
struct Drop
{
    void operator()(DeviceBase *d) const
    {
        void *h = d->getHandle();
        kes_gnxp2_client_disconnect(h);
        delete d; // waits for its login thread
        if (h)
            kes_gnxp2_client_destory(h);
    }
};
template <class T> using Owned = std::unique_ptr<T, Drop>;

// Handle creation fails while one of these lives.
struct NoHandles
{
    NoHandles() { DeviceLoginThread::setHandleFactory([]() -> void * { return nullptr; }); }
    ~NoHandles() { DeviceLoginThread::setHandleFactory(nullptr); }
};

} // namespace landev
