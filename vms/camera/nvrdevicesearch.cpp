// LAN search over discovery and the logins of what it found or of a typed address.
#include "camera/cameradevice.h"
#include "camera/devicetotallist.h"
#include "camera/fieldtext.h"
#include "camera/nvrdevice.h"
#include "kes_gnxp2_client.h"
#include "kes_gnxp_discovery.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSet>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <vector>

namespace {

// Upper bound of discovery entries per interface: both buffers are sized to it and the loop below
// clamps the reported count to it, so answers past the thirtieth on one interface are dropped.
constexpr int kMaxEntries = 30;
// Discovery blocks this long on each interface in turn, so a search over three interfaces takes
// about 9000 ms.
constexpr int kDiscoveryWaitMs = 3000;

// The buffers are zeroed and handed to the discovery library by byte size, so this check stops the
// build if the entry struct no longer has the size the library fills.
static_assert(sizeof(kes_gnxp_discovery_dev_t) == 420, "discovery entry layout");

// Each IPv4 interface once: searching it once per address family would cost 3000 ms more
// each, and an entry without an address ends nothing.
bool systemInterfaces(QList<QString> &names)
{
    struct ifaddrs *list = nullptr;
    // On failure nothing is appended, and NvrDeviceSearch returns without probing any interface.
    if (getifaddrs(&list) != 0) {
        perror("getifaddrs");
        return false;
    }
    // Names already taken; getifaddrs lists an interface once per address it holds.
    QSet<QString> seen;
    for (struct ifaddrs *it = list; it; it = it->ifa_next) {
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET || !it->ifa_name)
            continue;
        const QString name = QString::fromLocal8Bit(it->ifa_name);
        if (!seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    }
    // The names were copied into QStrings, so they outlive the list freed here.
    freeifaddrs(list);
    return true;
}

// Objects of the GUI thread are deleted there.
void dispose(QObject *obj)
{
    // An object of the calling thread is deleted at once; otherwise deleteLater posts the deletion
    // to its own thread's event loop, where it happens only when that loop runs.
    if (QThread::currentThread() == obj->thread())
        delete obj;
    else
        obj->deleteLater();
}

} // namespace

// An empty function falls back to the system interface list or to the library discovery call in
// NvrDeviceSearch.
void DeviceTotalList::setDiscovery(DiscoverFn discover, InterfacesFn interfaces)
{
    m_discover = std::move(discover);
    m_interfaces = std::move(interfaces);
}

void DeviceTotalList::cleanSearchLists()
{
    QList<NvrDevice *> nvrs;
    QList<CameraDevice *> cams;
    {
        // Swapping under the lock leaves both members empty at once, so AddNewDevice or a lookup
        // made during the cleanup finds no result about to be deleted.
        std::lock_guard<std::mutex> lock(m_searchMutex);
        nvrs.swap(m_nvr_search_list);
        cams.swap(m_ipc_search_list);
    }
    // Outside the lock: a device waits for its login thread, whose callback may look here.
    // A result whose handle no record took over still holds it: it goes with the result.
    for (NvrDevice *nvr : nvrs) {
        // The NVR's channel cameras are cleared before its own handle is destroyed.
        nvr->cleanCameraList();
        nvr->deviceDestory();
        dispose(nvr);
    }
    for (CameraDevice *cam : cams) {
        // The drain comes before the handle is read, as in deviceDestory, where a login still
        // using the handle finishes first.
        cam->loginThread()->drain();
        if (void *handle = cam->getHandle()) {
            cam->setHandle(nullptr);
            // The async message callback is unhooked before the disconnect, so the device can no
            // longer deliver messages to a camera about to be deleted.
            kes_gnxp2_client_set_async_msg(handle, nullptr, nullptr);
            kes_gnxp2_client_disconnect(handle);
            kes_gnxp2_client_destory(handle);
        }
        dispose(cam);
    }
}

// Rebuilds the search lists from scratch on each call. Old results are destroyed first, then each
// interface is probed in turn.
void DeviceTotalList::NvrDeviceSearch()
{
    cleanSearchLists();
    QList<QString> names;
    // A false return, such as a getifaddrs failure, leaves both lists empty.
    const bool listed = m_interfaces ? m_interfaces(names) : systemInterfaces(names);
    if (!listed)
        return;
    std::vector<kes_gnxp_discovery_dev_t> entries(kMaxEntries);
    std::vector<kes_gnxp_discovery_from_t> from(kMaxEntries);
    for (const QString &name : qAsConst(names)) {
        const QByteArray ifname = name.toLocal8Bit();
        printf("Interface Name:%s\n", ifname.constData());
        // The index is only logged and used to skip a name that is no longer an interface, for
        // which if_nametoindex returns 0.
        const unsigned idx = if_nametoindex(ifname.constData());
        if (idx == 0) {
            perror("if_nametoindex falied");
            continue;
        }
        printf("Interface Index: %u\n", idx);
        // The buffers are reused per interface and zeroed each time, so the text fields of entries
        // the library leaves unfilled read as empty.
        memset(entries.data(), 0, entries.size() * sizeof(entries[0]));
        memset(from.data(), 0, from.size() * sizeof(from[0]));
        const int n = m_discover ? m_discover(entries.data(), from.data(), ifname.constData(), kMaxEntries,
                                              kDiscoveryWaitMs)
                                 : kes_gnxp_device_discovery_from_by_ifr(entries.data(), from.data(),
                                                                         ifname.constData(), kMaxEntries,
                                                                         kDiscoveryWaitMs);
        // No answer, or a negative error result, skips this interface.
        if (n <= 0)
            continue;
        int nvrPos = 0, camPos = 0;
        for (int i = 0; i < std::min(n, kMaxEntries); ++i) {
            const kes_gnxp_discovery_dev_t &e = entries[size_t(i)];
            // The device is logged in where it answered from; the address it reports may be
            // another of its own (one a set-ip has not reached yet).
            const QString reported = fieldText(e.ip, sizeof e.ip);
            const QString answered = fieldText(from[size_t(i)].ip, sizeof from[size_t(i)].ip);
            // An empty answering address falls back to the one the device reports.
            const QString ip = answered.isEmpty() ? reported : answered;
            const QString sn = fieldText(e.sn, sizeof e.sn);
            qDebug() << "kes_gnxp_device_discovery_by_ifr.ret" << n << ip << sn;
            if (ip != reported)
                qDebug() << "device reports ip" << reported;
            const QString model = fieldText(e.model, sizeof e.model);
            const QString version = fieldText(e.version, sizeof e.version);
            // A gnxp value of 1 makes a camera result and 0 an NVR result; any other value is
            // dropped.
            if (e.gnxp == 1)
                AddNewDevice(camPos++, ip, sn, model, version, 1, e.port, e.comm_mode);
            else if (e.gnxp == 0)
                AddNewDevice(nvrPos++, ip, sn, model, version, 0, e.port, e.comm_mode);
        }
    }
}

// Merges by serial. A serial already in either list updates that entry in place, so a device
// answering on two interfaces becomes one result, carrying the address of the later answer.
void DeviceTotalList::AddNewDevice(int pos, const QString &ip, const QString &sn, const QString &model,
                                   const QString &version, int kind, int port, int commMode)
{
    Q_UNUSED(pos) // no part of the client reads a result's position
    qDebug() << "AddNewDevice";
    std::lock_guard<std::mutex> lock(m_searchMutex);
    // A serial found among the NVRs is updated there even when this answer says camera, since the
    // NVR list is searched first.
    for (NvrDevice *nvr : qAsConst(m_nvr_search_list))
        if (nvr->getSn() == sn) {
            nvr->setIpAddr(ip);
            nvr->setSn(sn);
            nvr->setDeviceModel(model);
            nvr->setVersion(version);
            nvr->setPort(port);
            nvr->setCommMode(commMode);
            return;
        }
    for (CameraDevice *cam : qAsConst(m_ipc_search_list))
        if (cam->getSn() == sn) {
            // A camera found again keeps its port.
            cam->setIpAddr(ip);
            cam->setSn(sn);
            cam->setDeviceModel(model);
            cam->setVersion(version);
            cam->setCommMode(commMode);
            return;
        }
    DeviceBase *dev = nullptr;
    if (kind == 1) {
        auto *cam = new CameraDevice;
        m_ipc_search_list.append(cam);
        dev = cam;
    } else if (kind == 0) {
        auto *nvr = newNvrDevice();
        m_nvr_search_list.append(nvr);
        dev = nvr;
    } else {
        return;
    }
    // The object's own address is the index NvrLogin and CameraLogin look up. It is unique among
    // live results, but may repeat after a result is deleted and another is allocated.
    dev->m_deviceIndex = reinterpret_cast<uintptr_t>(dev);
    dev->setIpAddr(ip);
    dev->setSn(sn);
    dev->setDeviceModel(model);
    dev->setVersion(version);
    dev->setPort(port);
    dev->setCommMode(commMode);
}

int DeviceTotalList::GetNvrDeviceNumInSearchList()
{
    std::lock_guard<std::mutex> lock(m_searchMutex);
    // The count can change as soon as the lock drops, for instance when a new search empties the
    // list.
    return m_nvr_search_list.size();
}

int DeviceTotalList::GetCameraDeviceNumInSearchList()
{
    std::lock_guard<std::mutex> lock(m_searchMutex);
    return m_ipc_search_list.size();
}

NvrDevice *DeviceTotalList::GetNvrDeviceInfoInSearchList(int pos)
{
    std::lock_guard<std::mutex> lock(m_searchMutex);
    // An index out of range gives null. The pointer stays valid only until the next search, whose
    // cleanSearchLists deletes every result.
    return pos >= 0 && pos < m_nvr_search_list.size() ? m_nvr_search_list.at(pos) : nullptr;
}

CameraDevice *DeviceTotalList::getCameraDeviceInfiInSearchList(int pos)
{
    std::lock_guard<std::mutex> lock(m_searchMutex);
    return pos >= 0 && pos < m_ipc_search_list.size() ? m_ipc_search_list.at(pos) : nullptr;
}
