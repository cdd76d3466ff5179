#pragma once
// Shared by the LAN registry tests: a home with a file key, the registry released while the
// home is still current, bounded waits, simulated devices and a closed loopback port.
#include "camera/cameradevice.h"
#include "camera/devicetotallist.h"
#include "camera/nvrdevice.h"
#include "config/storedfile.h"

#include "gnxp2sim.h"
#include "home_test.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace registrytest {

constexpr char kKeyHex[] = "0123456789abcdef0011223344556677";

template <class Pred> bool waitFor(Pred pred, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Outside an event loop deferred deletes wait for this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return pred();
}

// A loopback port nothing listens on: a login there fails at once.
inline int closedPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

inline QJsonObject deviceInfo(int isNvr, const QString &ip, int port, const QString &name, const QString &sn,
                              const QString &psk = "12")
{
    return QJsonObject{{"is_nvr", isNvr}, {"ip", ip}, {"usr", "admin"}, {"psk", psk},
                       {"port", port},     {"name", name}, {"sn", sn}};
}

// The device says it is an NVR (1) or a camera (2) with this serial, and its channel list holds
// these channels. Replaces every earlier script.
inline void scriptDevice(gnxp2sim::Simulator &sim, int devType, const std::string &serial,
                         const std::vector<int> &chans = {})
{
    sim.clearScripts();
    gnxp2sim::Reply login;
    login.fields = "\"dev_type\":" + std::to_string(devType) + ",\"serial\":\"" + serial + "\"";
    sim.script(100100, login);
    std::string list;
    for (int c : chans)
        list += (list.empty() ? "" : ",") + ("{\"chan\":" + std::to_string(c) + ",\"serial\":\"CH-SN-" +
                                            std::to_string(c) + "\",\"bconnect\":1}");
    gnxp2sim::Reply r;
    r.fields = "\"ndevs\":" + std::to_string(chans.size()) + ",\"ipclist\":[" + list + "]";
    sim.script(101017, r);
}

class RegistryTest : public velkor::test::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        qputenv("VELKOR_FILE_KEY", kKeyHex);
    }
    void TearDown() override
    {
        DeviceTotalList::releaseInstance();
        // Deferred releases of device objects run while the home is still current.
        waitFor([] { return false; }, 50);
        HomeTest::TearDown();
    }
    DeviceTotalList *list() { return DeviceTotalList::getInstance(); }

    void writeRegistry(const QJsonArray &devices)
    {
        ASSERT_TRUE(velkor::writeStoredJson("DeviceInfo.json", QJsonObject{{"device", devices}}));
    }
    // Loads the file and waits until every login answered.
    void load(int expected)
    {
        list()->ParseJsonLocally();
        ASSERT_TRUE(waitFor([&] { return list()->getDeviceNum() == expected; })) << list()->getDeviceNum();
    }
    QJsonObject readRegistry()
    {
        QJsonObject obj;
        EXPECT_EQ(velkor::readStoredJson("DeviceInfo.json", obj), velkor::StoredRead::Ok);
        return obj;
    }
};

} // namespace registrytest
