// The LAN device base: plain accessors, its index, and a command handle it never frees.
#include "camera/devicebase.h"

#include "gnxp2sim.h"
#include "kes_gnxp2_client.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// What a registry record or channel builder does: writes the index of what stands for it.
struct IndexWriter : DeviceBase
{
    void stampWith(uint64_t index) { m_deviceIndex = index; }
};

void gone(void *, void *) {}

} // namespace

TEST(DeviceBase, NewObjectIsEmptyAndIndexedByItsAddress)
{
    QObject parent;
    auto *d = new DeviceBase(&parent);
    EXPECT_EQ(d->parent(), &parent);
    EXPECT_TRUE(d->getDeviceName().isEmpty());
    EXPECT_TRUE(d->getDeviceModel().isEmpty());
    EXPECT_TRUE(d->getIpAddr().isEmpty());
    EXPECT_TRUE(d->getSn().isEmpty());
    EXPECT_TRUE(d->getVersion().isEmpty());
    EXPECT_EQ(d->getHandle(), nullptr);
    EXPECT_EQ(d->getDeviceIndex(), uint64_t(reinterpret_cast<uintptr_t>(d)));

    DeviceBase other;
    EXPECT_NE(other.getDeviceIndex(), d->getDeviceIndex());

    IndexWriter record;
    record.stampWith(0x1234);
    EXPECT_EQ(record.getDeviceIndex(), 0x1234u);
}

TEST(DeviceBase, AccessorsGiveBackWhatWasSet)
{
    DeviceBase d;
    struct Text
    {
        const char *name;
        std::function<void(const QString &)> set;
        std::function<QString()> get;
    } texts[] = {
        {"name", [&](const QString &v) { d.setDeviceName(v); }, [&] { return d.getDeviceName(); }},
        {"model", [&](const QString &v) { d.setDeviceModel(v); }, [&] { return d.getDeviceModel(); }},
        {"ip", [&](const QString &v) { d.setIpAddr(v); }, [&] { return d.getIpAddr(); }},
        {"serial", [&](const QString &v) { d.setSn(v); }, [&] { return d.getSn(); }},
        {"version", [&](const QString &v) { d.setVersion(v); }, [&] { return d.getVersion(); }},
    };
    for (const Text &t : texts) {
        for (const QString &v : {QString("Front door 前门"), QString(), QString("x").repeated(300)}) {
            t.set(v);
            EXPECT_EQ(t.get(), v) << t.name;
        }
    }
    // Texts come back as copies: changing one does not change the stored value.
    d.setSn("SIM000001");
    QString sn = d.getSn();
    sn[0] = 'X';
    EXPECT_EQ(d.getSn(), "SIM000001");

    for (int v : {0, 1, -1, 34567, INT32_MAX, INT32_MIN}) {
        d.setPort(v);
        d.setCommMode(v);
        EXPECT_EQ(d.getPort(), v);
        EXPECT_EQ(d.getCommMode(), v);
    }
}

TEST(DeviceBase, HoldsTheCommandHandleWithoutOwningIt)
{
    gnxp2sim::Simulator sim;
    void *handle = kes_gnxp2_client_create(gone, nullptr, nullptr);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(kes_gnxp2_client_login(handle, "127.0.0.1", sim.port(), "admin", "12"), 0);
    {
        auto d = std::make_unique<DeviceBase>();
        d->setHandle(handle);
        EXPECT_EQ(d->getHandle(), handle);
        // Commands go through the handle the base hands out.
        EXPECT_EQ(kes_gnxp2_client_send_keepalive(d->getHandle(), false), 0);
        d->setHandle(nullptr);
        EXPECT_EQ(d->getHandle(), nullptr);
        d->setHandle(handle);
    }
    // The base is gone; the handle still answers, and its owner frees it.
    EXPECT_EQ(kes_gnxp2_client_send_keepalive(handle, false), 0);
    kes_gnxp2_client_disconnect(handle);
    EXPECT_EQ(kes_gnxp2_client_destory(handle), 0);
}
