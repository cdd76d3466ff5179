#pragma once
// A stand-alone LAN camera logged in to the gnxp2 device simulator on 127.0.0.1, and a fake
// camera that records what the settings dialog asks of it.
#include "10_CameraSetting/landevice.h"
#include "gnxp2sim.h"
#include "kes_gnxp2_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velkor::test {

class SimCamera
{
public:
    SimCamera()
    {
        handle = kes_gnxp2_client_create(&SimCamera::gone, &SimCamera::media, this);
        loggedIn = handle && kes_gnxp2_client_login(handle, "127.0.0.1", sim.port(), "admin", "12") == 0;
        camera = std::make_unique<Gnxp2Camera>(handle, "127.0.0.1", 1);
    }
    ~SimCamera()
    {
        camera.reset();
        kes_gnxp2_client_disconnect(handle);
        kes_gnxp2_client_destory(handle);
    }
    std::vector<gnxp2sim::Request> all(uint32_t cmd) const
    {
        std::vector<gnxp2sim::Request> out;
        for (const auto &r : sim.requests())
            if (r.cmd == cmd)
                out.push_back(r);
        return out;
    }
    // Set requests (100700) with this action code.
    std::vector<gnxp2sim::Request> actions(int action) const
    {
        std::vector<gnxp2sim::Request> out;
        for (const auto &r : all(100700))
            if (r.intField("action") == action)
                out.push_back(r);
        return out;
    }

    static void gone(void *, void *) {}
    static void media(void *, const char *, int, int, gnxp_stream_info_t, void *) {}

    gnxp2sim::Simulator sim;
    void *handle = nullptr;
    bool loggedIn = false;
    std::unique_ptr<Gnxp2Camera> camera;
};

// Records the calls in order, shared with the test's own observations.
class FakeCamera : public LanCamera
{
public:
    FakeCamera(std::vector<std::string> *events, int type) : m_events(events), m_type(type) {}
    std::shared_ptr<const HandleSlot> handleSlot() const override { return nullptr; }
    QString getIpAddr() const override { return "192.0.2.5"; }
    // Only the address is compared by the tiles, never dereferenced.
    CameraDevice *device() const override
    {
        return reinterpret_cast<CameraDevice *>(const_cast<FakeCamera *>(this));
    }
    int getType() const override { return m_type; }
    const NV_IPCListItem *getCameraState() const override { return &state; }
    NV_ResponseStorageSet *getIpcStorageInfo() override { return &storage; }
    void deviceReboot() override { m_events->push_back("deviceReboot"); }

    NV_IPCListItem state{};
    NV_ResponseStorageSet storage{};

private:
    std::vector<std::string> *m_events;
    int m_type;
};

} // namespace velkor::test
