// Binding the camera settings dialog to a device, the permission test, reboot and delete.
#include "camerastorage.h"

#include "10_CameraSetting/basefunc.h"
#include "10_CameraSetting/landevice.h"
#include "10_CameraSetting/slidebutton.h"
#include "10_CameraSetting/systeminfo.h"
#include "config/configinfo.h"
#include "qvplayer.h"

#include <QDebug>
#include <QLabel>

#include <cstring>

namespace {
// True when the account's stored permission grants the given right.
bool allowed(int mask)
{
    return permissionAllows(ConfigInfo::GetInstance()->getConfigPermission(), mask);
}

// Finds the first record whose snNum matches id within at most sizeof snNum bytes; null records
// give null. The result points into the vector and holds only until the vector changes size.
device_num_info_t *recordOf(QVector<device_num_info_t> *records, const char *id)
{
    if (!records)
        return nullptr;
    for (device_num_info_t &r : *records)
        if (std::strncmp(r.snNum, id, sizeof r.snNum) == 0)
            return &r;
    return nullptr;
}
} // namespace

// Leaves m_currCamera as it is.
void CameraStorage::clearCloudBinding()
{
    m_currQVCamera = nullptr;
    m_channelSerial.clear();
    m_channel = 0;
}

void CameraStorage::displayCurrcameraInfo(LanCamera *camera)
{
    if (!camera)
        return;
    highlightSystemInfo();
    m_currCamera = camera;
    const NV_IPCListItem *state = camera->getCameraState();
    // strnlen caps each read at NV_TEXT bytes, even when a field has no terminating zero.
    m_systemInfo->setDeviceModel(QString::fromUtf8(state->model, int(strnlen(state->model, NV_TEXT))));
    m_systemInfo->setSystemVersion(QString::fromUtf8(state->ver, int(strnlen(state->ver, NV_TEXT))));
    m_systemInfo->setDeviceSerialNumber(QString::fromUtf8(state->serial, int(strnlen(state->serial, NV_TEXT))));
    m_systemInfo->SetDeviceAddress(camera->getIpAddr());
    // Only type 1 shows storage: the capacity is drawn from the camera's storage record, and
    // labels 7 and 8 and the record switch are hidden. Other types leave entry 3 as it was.
    if (camera->getType() == 1) {
        entryContainer(3)->show();
        m_storage = camera->getIpcStorageInfo();
        showCapacity(*m_storage);
        for (const char *name : {"CameraStorage_label_7", "CameraStorage_label_8"})
            storageLabel(name)->hide();
        m_recordSwitch->hide();
    }
}

void CameraStorage::setCurrCamera(LanCamera *camera)
{
    // A format poll survives only a rebind to the camera it polls; any other camera, null
    // included, stops it.
    if (camera != m_pollCamera)
        stopFormatPoll(false);
    m_currCamera = camera;
    clearCloudBinding();
    entryContainer(2)->hide();
    // LAN cameras have no patrol: the interval loads as off while entry 2 is hidden.
    m_baseFunc->setInspectionTime(0);
    m_systemInfo->setCamera(camera);
    entryContainer(3)->setVisible(camera && camera->getType() == 1);
}

void CameraStorage::setCurrQVCamera(QVDevice *device)
{
    // A null device clears only the cloud binding; the LAN binding, the side bar and any poll stay
    // as they are.
    if (!device) {
        clearCloudBinding();
        return;
    }
    stopFormatPoll(false);
    m_currQVCamera = device;
    m_channelSerial.clear();
    m_channel = 0;
    m_currCamera = nullptr;
    // Kinds 7 and 18 show the General page with the stored interval; without a record, the page
    // keeps what it last showed.
    if (device->devKind == 7 || device->devKind == 18) {
        entryContainer(2)->show();
        if (device_num_info_t *r = recordOf(ConfigInfo::GetInstance()->getDeviceNumVec(), device->snNum))
            m_baseFunc->setInspectionTime(r->fourthGen);
    } else {
        entryContainer(2)->hide();
        m_baseFunc->setInspectionTime(0);
    }
    // Repeated bindings do not stack connections, so one interval change runs onInspectionTime
    // once.
    connect(m_baseFunc, &BaseFunc::InspectionTime, this, &CameraStorage::onInspectionTime,
            Qt::UniqueConnection);
    m_systemInfo->setQVCamera(device, 0);
    entryContainer(3)->hide();
}

void CameraStorage::setCurrQVCamera(QVDevice *device, const QString &channelSerial, int channel)
{
    // A channel binding shows neither General nor storage and loads the interval as off; device is
    // not checked for null here.
    stopFormatPoll(false);
    m_currQVCamera = device;
    m_channelSerial = channelSerial;
    m_channel = channel;
    m_currCamera = nullptr;
    entryContainer(2)->hide();
    m_baseFunc->setInspectionTime(0);
    m_systemInfo->setQVCamera(device, channel);
    entryContainer(3)->hide();
}

void CameraStorage::onInspectionTime(int seconds)
{
    // Without a cloud device or the configuration right, the interval is dropped silently.
    if (!m_currQVCamera || !allowed(PERMISSION_CHECK_DEVICE_CONFIG))
        return;
    QVector<device_num_info_t> *records = ConfigInfo::GetInstance()->getDeviceNumVec();
    if (!records) {
        qDebug() << "onInspectionTime: the current account has no device list";
        return;
    }
    device_num_info_t *r = recordOf(records, m_currQVCamera->snNum);
    // A camera without a record yet gets one: a chosen interval is not dropped.
    if (!r) {
        device_num_info_t fresh;
        // A serial that setSerial refuses stores nothing.
        if (!fresh.setSerial(QString::fromUtf8(m_currQVCamera->snNum)))
            return;
        records->append(fresh);
        // Taken after the append, since the append can move the vector's records.
        r = &records->last();
    }
    r->fourthGen = seconds;
    qDebug() << "onInspectionTime" << m_currQVCamera->snNum << seconds;
}

void CameraStorage::displayQVcameraInfo(QVDevice *device)
{
    if (!device)
        return;
    m_currQVCamera = device;
    highlightSystemInfo();
    // A channel binding reads by its channel serial, and a whole device by its own serial.
    const QByteArray id = m_channelSerial.isEmpty() ? QByteArray(device->snNum)
                                                    : m_channelSerial.toUtf8();
    QVHttpReq *req = getQVHttpReqInterface();
    const QString address = QString::fromStdString(req->getDeviceDpValueFromCache(id.constData(), "2359422"));
    const QString firmware = QString::fromStdString(req->getDeviceDpValueFromCache(id.constData(), "2359347"));
    m_systemInfo->SetDeviceAddress(address);
    m_systemInfo->setSystemQVVersion(firmware);
    QString serial;
    if (!m_channelSerial.isEmpty()) {
        // The first character becomes 'p' in m_channelSerial itself, for example c0123 becomes
        // p0123, so later calls see the changed serial.
        if (!m_channelSerial.startsWith('p'))
            m_channelSerial.replace(0, 1, QLatin1Char('p'));
        serial = m_channelSerial;
    } else {
        serial = QString::fromUtf8(device->snNum);
    }
    m_systemInfo->setDeviceSerialNumber(serial);
    qDebug() << "camera setting" << address << firmware << serial;
}

void CameraStorage::deviceconfigPermission()
{
    if (allowed(PERMISSION_CHECK_DEVICE_CONFIG))
        return;
    // Without the configuration right, entries 2 to 10 are hidden and entry 1 stays.
    for (int id : {2, 4, 5, 6, 7, 8, 9, 10, 3})
        entryContainer(id)->hide();
}

void CameraStorage::toDeleteDevice()
{
    qDebug() << "come in toDeleteDevice" << m_currCamera.data();
    // Delete needs the add and remove right, while reboot below needs the configuration right.
    if (!allowed(PERMISSION_CHECK_ADD_REMOVE_DEVICE)) {
        qDebug() << "delete refused: no add and remove right";
        return;
    }
    // Only a LAN camera is deleted here; with a cloud binding m_currCamera is null and nothing
    // happens.
    if (!m_currCamera) {
        qDebug() << "currCamera == NULL";
        return;
    }
    qDebug() << "start to delete device";
    emit sendCurrCameraDelToLabs(m_currCamera->device());
    hide();
}

void CameraStorage::toRebootDevice()
{
    qDebug() << "come in toRebootDevice" << m_currCamera.data() << m_currQVCamera;
    if (!allowed(PERMISSION_CHECK_DEVICE_CONFIG)) {
        qDebug() << "reboot refused: no device configuration right";
        return;
    }
    if (m_currCamera) {
        // The tiles let the camera go before its connection drops.
        emit sendCurrCameraDelToLabs(m_currCamera->device());
        m_currCamera->deviceReboot();
        hide();
    } else if (m_currQVCamera) {
        // A cloud device reboots by serial and m_channel, and the callback ignores the result
        // code.
        getQVHttpReqInterface()->rebootDevice(m_currQVCamera->snNum, m_channel, [](int) {});
        hide();
    }
}
