/*
 * Runs a background thread that polls every registered LAN camera and NVR. After a first delay,
 * each pass takes a copy of the registry and, under each device's busy lock, sends a keepalive
 * over a leased handle. On success the pass refreshes storage, the channel list and the channel
 * states, and fetches per-channel states when the state counter is due. On failure the device and
 * its channels are marked disconnected, and repeated failures start a relogin, during which that
 * device is skipped. Changes reach the interface through compareCameraRsp's signals and through
 * itemListRefresh.
 */
#include "camera/camerainfogetter.h"

#include "camera/cameradevice.h"
#include "camera/devicetotallist.h"
#include "camera/handleguard.h"
#include "camera/nvrdevice.h"
#include "kes_gnxp2_client.h"
#include "kes_gnxp2_client_cmd.h"

#include <QDebug>

#include <cstring>

namespace {

const char kChildError[] = "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!ERROR!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!! read one nvr child item! ";

void markDisconnected(CameraDevice *cam)
{
    // All four fields are zeroed first, so compareCameraRsp emits each field that changes, such as
    // a drop in connection.
    NV_IPCListItem *state = cam->getCameraState();
    state->bconnect = 0;
    state->brecord = 0;
    state->bflip = 0;
    state->daynightmode = 0;
    cam->compareCameraRsp();
}

// Channel states are fetched when the counter is 0 or has passed 6; then it starts again at 1.
bool statesDue(const device_type_t &rec)
{
    // After a fetch the counter is 1, and each later pass adds one. The counter therefore reaches
    // 7 on the seventh pass, where states are fetched again and the counter returns to 1.
    return rec.stateCounter == 0 || rec.stateCounter >= 7;
}

// One state request per channel, into a whole answer record; the camera keeps its first field.
void fetchState(void *handle, CameraDevice *cam)
{
    NV_ResponseState st{};
    if (kes_gnxp2_client_get_state(handle, cam->getChan(), &st, false) == 0)
        *cam->getCameraMotionState() = st.result;
}

} // namespace

CameraInfoGetter::CameraInfoGetter(QObject *parent) : QThread(parent) {}

void CameraInfoGetter::setPeriods(int firstMs, int passMs)
{
    m_firstMs = firstMs;
    m_passMs = passMs;
}

bool CameraInfoGetter::pause(int ms)
{
    // Short steps, so a stop request ends the thread soon.
    for (int waited = 0; waited < ms && !isInterruptionRequested(); waited += 20)
        msleep(unsigned(std::min(20, ms - waited)));
    return !isInterruptionRequested();
}

void CameraInfoGetter::run()
{
    DeviceTotalList *list = DeviceTotalList::getInstance();
    if (!pause(m_firstMs))
        return;
    while (!isInterruptionRequested()) {
        // The pass works on a copy of the list: exchanges with a silent device never hold
        // the registry's lock, and a record deleted meanwhile stays valid until the pass ends.
        const QList<DeviceTotalList::RecordPtr> records = list->snapshot();
        for (const DeviceTotalList::RecordPtr &rec : records) {
            if (isInterruptionRequested())
                return;
            // Its relogin is on its way: the new handle can answer nothing before that.
            if (rec->reloginPending->load())
                continue;
            std::lock_guard<std::mutex> busy(rec->busy);
            if (rec->dev_type == 1)
                pollCamera(list, *rec);
            else if (rec->dev_type == 0)
                pollNvr(list, *rec);
            else
                ++rec->stateCounter;
        }
        // The pass count grows only for passes that had at least one device.
        if (!records.isEmpty())
            ++m_passes;
        if (!pause(m_passMs))
            return;
    }
}

void CameraInfoGetter::missedKeepalive(DeviceTotalList *list, device_type_t &rec)
{
    // Starting from 0 after a success, the first six straight failures only count up. The seventh
    // resets the count to 1 and starts a relogin. From then on, every sixth further failure starts
    // another one.
    rec.stateCounter = 1;
    if (rec.missed < 6) {
        ++rec.missed;
        return;
    }
    rec.missed = 1;
    // The flag is shared with the callback, so the record is skipped by run until the relogin
    // reports back.
    std::shared_ptr<std::atomic<bool>> pending = rec.reloginPending;
    pending->store(true);
    auto done = [list, pending](int r) {
        pending->store(false);
        if (r == 0)
            emit list->itemListRefresh();
    };
    const int started = rec.dev_type == 0 ? rec.nvr_item->deviceReLogin(done)
                                          : rec.ipc_item->deviceReLogin(done);
    // A relogin that could not start clears the flag at once, so polling resumes on the next pass.
    if (started != 0)
        pending->store(false);
}

void CameraInfoGetter::pollCamera(DeviceTotalList *list, device_type_t &rec)
{
    CameraDevice *cam = rec.ipc_item;
    // Held for the pass: a reboot or relogin elsewhere frees the handle only after it.
    lanhandle::Lease lease(cam, nullptr);
    void *handle = lease.handle();
    if (!handle || kes_gnxp2_client_send_keepalive(handle, false) != 0) {
        qDebug() << "disconnect ipc camera";
        markDisconnected(cam);
        missedKeepalive(list, rec);
        return;
    }
    rec.missed = 0;
    // The storage answer is written into the camera's record whether or not the call succeeds.
    kes_gnxp2_client_get_storage_set_info(handle, cam->getIpcStorageInfo(), false);
    NV_ResponseIPCList ipcs{};
    if (kes_gnxp2_client_get_ipclist_info(handle, &ipcs, false) != 0) {
        qDebug() << "ret < 0";
        return;
    }
    // A standalone camera takes the first channel of its own list.
    if (ipcs.ndevs > 0) {
        *cam->getCameraState() = ipcs.ipclist[0];
        cam->setType(1);
    }
    cam->compareCameraRsp();
    if (statesDue(rec)) {
        fetchState(handle, cam);
        rec.stateCounter = 1;
    } else {
        ++rec.stateCounter;
    }
}

void CameraInfoGetter::pollNvr(DeviceTotalList *list, device_type_t &rec)
{
    NvrDevice *nvr = rec.nvr_item;
    lanhandle::Lease lease(nvr, nullptr);
    void *handle = lease.handle();
    if (!handle || kes_gnxp2_client_send_keepalive(handle, false) != 0) {
        nvr->setNvrIsConnect(0);
        nvr->compareNvrConnectStatus();
        for (int i = 0; i < nvr->getCameraNum(); ++i) {
            CameraDevice *cam = nvr->getSelectCamera(i);
            if (!cam) {
                qDebug() << kChildError << nvr->getName();
                break;
            }
            markDisconnected(cam);
        }
        missedKeepalive(list, rec);
        return;
    }
    rec.missed = 0;
    nvr->setNvrIsConnect(1);
    nvr->compareNvrConnectStatus();
    const int info = kes_gnxp2_client_get_dev_info(handle, nvr->getNvrInfo());
    if (info != 0)
        qDebug() << " kes_gnxp2_client_get_dev_info return err ret = " << info;
    kes_gnxp2_client_get_storage_set_info(handle, nvr->getNvrStorageInfo(), false);
    NV_ResponseIPCList ipcs{};
    kes_gnxp2_client_get_ipclist_info(handle, &ipcs, false);
    // The count is clamped to 0..32 before the list is indexed.
    const int ndevs = std::max(0, std::min(ipcs.ndevs, 32));
    // A channel count that differs from the NVR's camera list rebuilds that list and asks the
    // registry's viewers to refresh.
    if (ipcs.ndevs != nvr->getCameraNum()) {
        qDebug() << " TO refreshCameraList ";
        nvr->refreshCameraList();
        emit list->itemListRefresh();
    }
    for (int i = 0; i < nvr->getCameraNum(); ++i) {
        CameraDevice *cam = nvr->getSelectCamera(i);
        if (!cam) {
            qDebug() << "currCamera == NULL";
            continue;
        }
        // Each channel camera takes the entry whose channel number matches its own. A camera with
        // no matching entry keeps its old state.
        for (int e = 0; e < ndevs; ++e)
            if (ipcs.ipclist[e].chan == cam->getChan()) {
                *cam->getCameraState() = ipcs.ipclist[e];
                cam->setType(0);
                break;
            }
        cam->compareCameraRsp();
    }
    if (!statesDue(rec)) {
        ++rec.stateCounter;
        return;
    }
    for (int i = 0; i < nvr->getCameraNum(); ++i) {
        CameraDevice *cam = nvr->getSelectCamera(i);
        if (!cam)
            qDebug() << "currCamera == NULL";
        else if (cam->getHandle() == handle)
            fetchState(handle, cam);
        else
            qDebug() << kChildError << nvr->getName();
    }
    rec.stateCounter = 1;
}

void CameraIpReFreshThread::run()
{
    for (int i = 0; i < 11; ++i)
        qDebug() << "CameraIpReFreshThread-need impl";
}
