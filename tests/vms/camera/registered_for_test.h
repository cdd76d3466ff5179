#pragma once
// Lets a camera the test owns count as registered, for the paths that take only cameras the
// registry holds. The record gives the camera back (and owns nothing) when the guard goes.
#include "camera/cameradevice.h"
#include "camera/devicetotallist.h"

#include <memory>
#include <mutex>

namespace lantest {

class RegisteredForTest
{
public:
    explicit RegisteredForTest(CameraDevice *camera) : m_rec(std::make_shared<device_type_t>(1))
    {
        delete m_rec->ipc_item; // the record's own camera, not wanted here
        m_rec->ipc_item = camera;
        DeviceTotalList::getInstance()->appendRecord(m_rec);
    }
    ~RegisteredForTest()
    {
        std::lock_guard<std::mutex> lock(g_list_mutex);
        m_rec->ipc_item = nullptr;
        m_rec->dev_type = -1; // an empty record: saved as nothing
    }
    RegisteredForTest(const RegisteredForTest &) = delete;
    RegisteredForTest &operator=(const RegisteredForTest &) = delete;

private:
    DeviceTotalList::RecordPtr m_rec;
};

} // namespace lantest
