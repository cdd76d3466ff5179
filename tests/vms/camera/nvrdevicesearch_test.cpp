// LAN search results (merging, the interface walk behind its seam) and the logins of search
// results and of typed addresses against simulated devices.
#include "registry_fixture.h"

#include "kes_gnxp_discovery.h"
#include "log_capture.h"

#include <QPointer>

#include <cstring>
#include <mutex>

using namespace registrytest;

namespace {

// Login answers arrive on login threads.
struct Answers
{
    std::mutex mutex;
    QList<ret_type_t> got;
    // Each callback appends under the mutex. wait() and at() read under the same mutex from the
    // test thread.
    gnxpLoginRetTypeCallback cb()
    {
        return [this](ret_type_t r) {
            std::lock_guard<std::mutex> lock(mutex);
            got.append(r);
        };
    }
    // Waits until at least n answers have arrived, bounded by waitFor's default of 30000 ms. It
    // returns false on timeout, so callers wrap it in ASSERT_TRUE.
    bool wait(int n = 1)
    {
        return waitFor([&] {
            std::lock_guard<std::mutex> lock(mutex);
            return got.size() >= n;
        });
    }
    ret_type_t at(int i)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // QList::value returns a default ret_type_t for an index not yet filled, so at() can be
        // called before or without a wait and never indexes out of range.
        return got.value(i);
    }
};

// Checks the three fields every login answer carries: the result code, the kind (0 NVR, 1 camera,
// -1 unknown), and the record id, where ~0 means none.
void expectResult(const ret_type_t &r, int64_t ret, int kind, uint64_t id)
{
    EXPECT_EQ(r.ret, ret);
    EXPECT_EQ(r.dev_type, kind);
    EXPECT_EQ(r.device_id, id);
}

using Search = RegistryTest;

TEST_F(Search, ResultsMergeBySerial)
{
    DeviceTotalList *l = list();
    // The sixth argument is the kind: 0 goes to the NVR list, 1 to the camera list, and 2 is
    // dropped.
    l->AddNewDevice(0, "10.0.0.1", "N1", "M", "V", 0, 9000, 1);
    l->AddNewDevice(0, "10.0.0.2", "C1", "M", "V", 1, 9100, 1);
    l->AddNewDevice(0, "10.0.0.3", "X1", "M", "V", 2, 9200, 1);
    ASSERT_EQ(l->GetNvrDeviceNumInSearchList(), 1);
    ASSERT_EQ(l->GetCameraDeviceNumInSearchList(), 1) << "kind 2 is ignored";
    NvrDevice *nvr = l->GetNvrDeviceInfoInSearchList(0);
    CameraDevice *cam = l->getCameraDeviceInfiInSearchList(0);
    // A search entry's index is the address of its own object, and the logins look the entry up by
    // this index.
    EXPECT_EQ(nvr->getDeviceIndex(), reinterpret_cast<uintptr_t>(nvr));
    EXPECT_EQ(cam->getDeviceIndex(), reinterpret_cast<uintptr_t>(cam));
    // Found again elsewhere, even under the other kind.
    l->AddNewDevice(1, "10.0.0.9", "N1", "M2", "V2", 1, 9001, 2);
    l->AddNewDevice(1, "10.0.0.8", "C1", "M2", "V2", 1, 9101, 2);
    EXPECT_EQ(l->GetNvrDeviceNumInSearchList(), 1);
    EXPECT_EQ(l->GetCameraDeviceNumInSearchList(), 1);
    EXPECT_EQ(nvr->getIpAddr(), "10.0.0.9");
    EXPECT_EQ(nvr->getPort(), 9001) << "an NVR takes the new port";
    EXPECT_EQ(nvr->getDeviceModel(), "M2");
    EXPECT_EQ(cam->getIpAddr(), "10.0.0.8");
    EXPECT_EQ(cam->getPort(), 9100) << "a camera keeps its port";
    EXPECT_EQ(cam->getVersion(), "V2");
    EXPECT_EQ(cam->getCommMode(), 2);
    // Each list holds one entry, so both -1 and 1 are out of range and give nullptr rather than a
    // crash.
    for (int pos : {-1, 1}) {
        EXPECT_EQ(l->GetNvrDeviceInfoInSearchList(pos), nullptr);
        EXPECT_EQ(l->getCameraDeviceInfiInSearchList(pos), nullptr);
    }
    // 12345 is not the index of any search entry, so nothing is added and the result is 0.
    EXPECT_EQ(l->addSearchDevToDeviceList(12345), 0u);
    EXPECT_EQ(l->getDeviceNum(), 0);
}

TEST_F(Search, WalksTheInterfacesAndReplacesTheLastResults)
{
    QStringList asked;
    auto entry = [](int kind, const char *sn) {
        kes_gnxp_discovery_dev_t e{};
        e.gnxp = kind;
        // The NVR's address is later expected as 24 '1' characters, the whole field, with nothing
        // read past it.
        std::memset(e.ip, '1', sizeof e.ip); // no terminating zero: read within the field
        std::strcpy(e.sn, sn);
        e.port = 11224;
        return e;
    };
    list()->setDiscovery(
        [&](void *out, void *from, const char *ifname, int max, int waitMs) {
            asked << ifname;
            EXPECT_EQ(max, 30);
            EXPECT_EQ(waitMs, 3000);
            auto *entries = static_cast<kes_gnxp_discovery_dev_t *>(out);
            entries[0] = entry(0, "NVR-A");
            entries[1] = entry(1, "CAM-A");
            entries[2] = entry(2, "ODD");
            // The camera answered from another address than the one it reports.
            std::strcpy(static_cast<kes_gnxp_discovery_from_t *>(from)[1].ip, "10.0.0.9");
            // Of the three entries returned, the kind-2 "ODD" one is dropped, which leaves one NVR
            // and one camera.
            return 3;
        },
        [](QList<QString> &names) {
            names << "lo" << "velkor-none0";
            return true;
        });
    list()->NvrDeviceSearch();
    EXPECT_EQ(asked, QStringList{"lo"}) << "an interface without a number is skipped";
    ASSERT_EQ(list()->GetNvrDeviceNumInSearchList(), 1);
    ASSERT_EQ(list()->GetCameraDeviceNumInSearchList(), 1);
    EXPECT_EQ(list()->getCameraDeviceInfiInSearchList(0)->getIpAddr(), "10.0.0.9") << "where it answered from";
    EXPECT_EQ(list()->GetNvrDeviceInfoInSearchList(0)->getIpAddr(), QString(24, '1')) << "no source: the reported one";
    // QPointer turns null once the object is deleted. Deletion is deferred, which is why waitFor
    // dispatches DeferredDelete events while it polls.
    QPointer<NvrDevice> old(list()->GetNvrDeviceInfoInSearchList(0));
    list()->NvrDeviceSearch();
    EXPECT_TRUE(waitFor([&] { return old.isNull(); })) << "the previous results are deleted";
    EXPECT_EQ(list()->GetNvrDeviceNumInSearchList(), 1);
}

class SearchLogin : public RegistryTest
{
protected:
    uint64_t found(int kind, const gnxp2sim::Simulator &sim, const QString &sn)
    {
        list()->AddNewDevice(0, "127.0.0.1", sn, "M", "V", kind, sim.port(), 1);
        return kind == 0 ? list()->GetNvrDeviceInfoInSearchList(0)->getDeviceIndex()
                         : list()->getCameraDeviceInfiInSearchList(0)->getDeviceIndex();
    }
    Answers answers;
};

TEST_F(SearchLogin, CameraLoggedInEntersTheRegistryAndTheFile)
{
    gnxp2sim::Simulator sim;
    scriptDevice(sim, 2, "CAM-9");
    velkor::test::LogCapture log;
    const uint64_t index = found(1, sim, "CAM-9");
    // The call itself returns at once with -1 and no id. The real outcome arrives later through
    // the callback, on a login thread.
    expectResult(list()->CameraLogin(index, "admin", "12", answers.cb()), -1, 1, ~0ull);
    ASSERT_TRUE(answers.wait());
    ASSERT_EQ(list()->getDeviceNum(), 1);
    device_type_t *rec = list()->getDevice(0);
    expectResult(answers.at(0), 0, 1, rec->index());
    EXPECT_EQ(rec->ipc_item->getName(), "CAM-9");
    EXPECT_NE(rec->ipc_item->getHandle(), nullptr);
    // After a successful login the device handle moves from the search entry to the record, so the
    // entry is left without one.
    EXPECT_EQ(list()->getCameraDeviceInfiInSearchList(0)->getHandle(), nullptr) << "the record took it over";
    EXPECT_TRUE(log.contains("login_err1 0"));
    const QJsonArray saved = readRegistry().value("device").toArray();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.at(0).toObject().value("device_info").toObject().value("sn").toString(), "CAM-9");
    // The same address again is refused at once.
    list()->AddNewDevice(0, "127.0.0.1", "CAM-10", "M", "V", 1, sim.port(), 1);
    Answers again;
    const uint64_t second = list()->getCameraDeviceInfiInSearchList(1)->getDeviceIndex();
    // A second camera at an address already registered is refused before any connection is made.
    // The callback has already run by the time the call returns, which is why again.at(0) is read
    // with no wait.
    expectResult(list()->CameraLogin(second, "admin", "12", again.cb()), 1, 1, ~0ull);
    expectResult(again.at(0), 1, 1, ~0ull);
}

TEST_F(SearchLogin, NvrLoggedInBringsItsChannels)
{
    gnxp2sim::Simulator sim;
    scriptDevice(sim, 1, "NVR-9", {0, 1});
    const uint64_t index = found(0, sim, "NVR-9");
    list()->NvrLogin(index, "admin", "12", answers.cb());
    ASSERT_TRUE(answers.wait());
    ASSERT_EQ(list()->getDeviceNum(), 1);
    device_type_t *rec = list()->getDevice(0);
    expectResult(answers.at(0), 0, 0, rec->index());
    // The NVR was scripted with channels 0 and 1, so its record brings two cameras.
    EXPECT_EQ(rec->nvr_item->getCameraNum(), 2);
    EXPECT_EQ(rec->nvr_item->getUsr(), "admin");
    EXPECT_EQ(rec->nvr_item->getSn(), "NVR-9");
}

TEST_F(SearchLogin, FailuresRegisterNothing)
{
    struct Case
    {
        const char *what;
        int kind;
        std::string simSerial;
        QString foundSerial;
        QString password;
        int64_t ret;
    };
    // Case one: a wrong password gives the device's own 1002. Cases two and three: the device
    // reports a serial other than the one searched, which gives kSerialMismatch for either kind.
    for (const Case &c : {Case{"wrong password", 1, "S1", "S1", "bad", 1002},
                          Case{"another device answered", 1, "S2", "NOT-S2", "12", DeviceTotalList::kSerialMismatch},
                          Case{"another NVR answered", 0, "S3", "NOT-S3", "12", DeviceTotalList::kSerialMismatch}}) {
        SCOPED_TRACE(c.what);
        // A fresh registry for each case keeps earlier entries out of the way, so found() still
        // picks up entry 0.
        DeviceTotalList::releaseInstance();
        gnxp2sim::Simulator sim;
        // The simulator speaks in device types (1 for an NVR, 2 for a camera), while the registry
        // kind is 0 for an NVR and 1 for a camera.
        scriptDevice(sim, c.kind == 0 ? 1 : 2, c.simSerial);
        Answers a;
        const uint64_t index = found(c.kind, sim, c.foundSerial);
        if (c.kind == 0)
            list()->NvrLogin(index, "admin", c.password, a.cb());
        else
            list()->CameraLogin(index, "admin", c.password, a.cb());
        ASSERT_TRUE(a.wait());
        expectResult(a.at(0), c.ret, c.kind, ~0ull);
        EXPECT_EQ(list()->getDeviceNum(), 0);
        if (c.ret == DeviceTotalList::kSerialMismatch) {
            // On a serial mismatch the test also expects the command connection opened for the
            // login to be closed.
            EXPECT_TRUE(waitFor([&] { return sim.connections(gnxp2sim::Kind::Command) == 0; }))
                << "its connection is dropped";
        }
    }
    Answers unknown;
    // Index 777 matches no search entry, so the call is refused at once with 1 and kind 0. The
    // callback has already run by the time it returns.
    expectResult(list()->NvrLogin(777, "admin", "12", unknown.cb()), 1, 0, ~0ull);
    expectResult(unknown.at(0), 1, 0, ~0ull);
}

TEST_F(SearchLogin, ByAddressBuildsTheKindTheDeviceSays)
{
    gnxp2sim::Simulator nvrSim;
    scriptDevice(nvrSim, 1, "NVR-A", {0, 1, 2});
    gnxp2sim::Simulator camSim;
    scriptDevice(camSim, 2, "CAM-A");
    // The simulators share 127.0.0.1, and the registry keeps one device per address.
    Answers c;
    // A login by address goes through NvrLogin even for a camera. The device's answer decides the
    // kind, so a camera record with kind 1 is built here.
    list()->NvrLogin("127.0.0.1", camSim.port(), "admin", "12", c.cb());
    ASSERT_TRUE(c.wait(1));
    ASSERT_EQ(list()->getDeviceNum(), 1);
    device_type_t *camRec = list()->getDevice(0);
    expectResult(c.at(0), 0, 1, camRec->index());
    EXPECT_EQ(camRec->ipc_item->getSn(), "CAM-A");
    EXPECT_EQ(camRec->ipc_item->getName(), "CAM-A");
    EXPECT_EQ(camRec->ipc_item->getChan(), 0);
    // Whatever connections the NVR-style attempt opened are released, and only the handle the
    // camera record keeps stays connected.
    EXPECT_TRUE(waitFor([&] { return camSim.connections(gnxp2sim::Kind::Command) == 1; }))
        << "only the camera's own handle is left";
    EXPECT_EQ(readRegistry().value("device").toArray().size(), 1);
    DeviceTotalList::releaseInstance();

    Answers a;
    list()->NvrLogin("127.0.0.1", nvrSim.port(), "admin", "12", a.cb());
    ASSERT_TRUE(a.wait(1));
    ASSERT_EQ(list()->getDeviceNum(), 1);
    device_type_t *nvrRec = list()->getDevice(0);
    expectResult(a.at(0), 0, 0, nvrRec->index());
    EXPECT_EQ(nvrRec->nvr_item->getSn(), "NVR-A");
    EXPECT_EQ(nvrRec->nvr_item->getCameraNum(), 3);
    EXPECT_EQ(readRegistry().value("device").toArray().size(), 1);
    // A known address is refused; the answer may use the registry (no lock is held).
    Answers known;
    int seen = -1;
    // The callback reads the registry from inside NvrLogin, and seen becomes 1 before the call
    // returns, so the refusal is answered at once.
    const ret_type_t r = list()->NvrLogin("127.0.0.1", nvrSim.port(), "admin", "12", [&](ret_type_t) {
        seen = list()->getDeviceNum();
    });
    // A refused known address reports kind -1, because the device is never asked what it is.
    expectResult(r, 1, -1, ~0ull);
    EXPECT_EQ(seen, 1);
}

TEST_F(SearchLogin, ByAddressFailuresFreeWhatTheyMade)
{
    velkor::test::LogCapture log;
    gnxp2sim::Simulator odd;
    // Device type 3 is neither an NVR nor a camera, so the login answers -1 with kind -1 and drops
    // its connection.
    scriptDevice(odd, 3, "ODD-1");
    gnxp2sim::Simulator camSim;
    scriptDevice(camSim, 2, "CAM-B");
    Answers a;
    list()->NvrLogin("127.0.0.1", odd.port(), "admin", "12", a.cb());
    ASSERT_TRUE(a.wait(1));
    expectResult(a.at(0), -1, -1, ~0ull);
    EXPECT_TRUE(waitFor([&] { return odd.connections(gnxp2sim::Kind::Command) == 0; }));
    // Nothing listens on closedPort(), so the login fails with a nonzero code, no record id, and a
    // login_err2 line in the log.
    list()->NvrLogin("127.0.0.2", closedPort(), "admin", "12", a.cb());
    ASSERT_TRUE(a.wait(2));
    EXPECT_NE(a.at(1).ret, 0);
    EXPECT_EQ(a.at(1).device_id, ~0ull);
    EXPECT_TRUE(log.contains("login_err2"));
    // The camera branch logs in again as a camera: a wrong password there registers nothing.
    gnxp2sim::Reply refuse;
    refuse.result = 1002;
    refuse.skip = 1; // the first login (as an NVR) passes
    // The refusal is keyed to one request code, and the skip lets the first login through. The
    // camera branch's second login then gets 1002 and frees the connection it made.
    camSim.script(100002, refuse);
    list()->NvrLogin("127.0.0.1", camSim.port(), "admin", "12", a.cb());
    ASSERT_TRUE(a.wait(3));
    expectResult(a.at(2), 1002, 1, ~0ull);
    EXPECT_EQ(list()->getDeviceNum(), 0);
    EXPECT_TRUE(waitFor([&] { return camSim.connections(gnxp2sim::Kind::Command) == 0; }));
}

} // namespace
