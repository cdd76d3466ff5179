// The NVR settings window's calls: network and storage settings (one at a time, a failure
// reported and the page redrawn from the NVR), the format and its poll, reboot and delete.
#include "nvrsetwgt.h"

#include "10_CameraSetting/camerastorage.h"
#include "11_NVRSetting/diskstorage.h"
#include "11_NVRSetting/netmanage.h"
#include "11_NVRSetting/storagesetting.h"
#include "config/configinfo.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/placeover.h"

#include <QDebug>
#include <QPushButton>
#include <QTimer>

// Reads the permission from the configuration on every call, so a changed right applies to the
// next operation. A refusal is only logged; each caller decides whether to redraw.
bool NVRSetWgt::allowed(int mask, const char *what) const
{
    if (permissionAllows(ConfigInfo::GetInstance()->getConfigPermission(), mask))
        return true;
    qDebug() << what << "refused: no right for it";
    return false;
}

// Without an NVR, nothing is queued. While m_dropChanges is set (from a failure until the next
// event-loop turn), a change is not sent; its page is redrawn from the NVR instead, so the
// controls show the device's real state. Reads, which pass change as false, are still queued.
void NVRSetWgt::enqueue(Op op, Redraw page, bool change)
{
    if (!m_nvr)
        return;
    if (change && m_dropChanges) {
        redraw(page);
        return;
    }
    m_ops.append({std::move(op), page});
    runNext();
}

// m_redrawn holds one bit per page, so each page is redrawn at most once until the timer queued on
// failure clears it. For example, a failed NetPage change followed in the same turn by two more
// NetPage changes calls updateBtnClicked once.
void NVRSetWgt::redraw(Redraw page)
{
    if (page == None || (m_redrawn & page))
        return;
    m_redrawn |= page;
    switch (page) {
    case NetPage:
        m_net->updateBtnClicked();
        break;
    case StoragePage:
        storage_get_set(m_nvr);
        break;
    case DiskPage:
        // For the disk page, a redraw means ending the format poll with a failure message.
        stopFormatPoll(tr("格式化失败"));
        break;
    default:
        break;
    }
}

// Runs one queued operation at a time. m_running blocks a second start, and each operation's
// completion callback starts the next one.
void NVRSetWgt::runNext()
{
    if (m_running || m_ops.isEmpty())
        return;
    if (!m_nvr) {
        m_ops.clear();
        return;
    }
    const Pending next = m_ops.takeFirst();
    m_running = true;
    // If the window is destroyed before the NVR answers, the callback does nothing and the queue
    // is not resumed.
    QPointer<NVRSetWgt> self(this);
    // next is captured by value, so the failing operation's page is still known after takeFirst
    // has removed it.
    next.op(m_nvr, [self, next](int result) {
        if (!self)
            return;
        self->m_running = false;
        if (result != 0) {
            qDebug() << "NVR setting failed" << result;
            // On a failure, the remaining operations are dropped unsent; the page redraw below
            // brings the controls back in line with the device.
            self->m_ops.clear();
            self->m_dropChanges = true;
            // A zero-delay timer clears both flags once control returns to the event loop. Changes
            // arriving before then are redrawn, not sent.
            QTimer::singleShot(0, self, [self] {
                self->m_dropChanges = false;
                self->m_redrawn = 0;
            });
            self->reportFailure();
            self->redraw(next.redraw);
            return;
        }
        self->runNext();
    });
}

void NVRSetWgt::reportFailure()
{
    auto *box = new CustomMessageDialog;
    box->setDialogKind(CUS_MESSAGE_CONNECT_FAILED);
    box->setObjectName("NVRSetWgt_failure");
    velkor::placeOver(box, this);
    box->show();
}

void NVRSetWgt::get_netcard_info()
{
    QPointer<NetManage> page(m_net);
    // page is a QPointer, so the answer is ignored if the network page is gone by the time it
    // arrives.
    enqueue([page](NvrLink *nvr, NvrLink::Done done) {
        nvr->readNetCard([page, done](int result, const NV_ResponseNetCard &card) {
            if (page)
                page->set_netcard_info(card);
            if (result != 0)
                qDebug() << "get_netcard_info" << result;
            done(0); // the page shows the empty record; nothing was changed
        });
    }, None, false);
}

void NVRSetWgt::set_net_dhcp(int enable)
{
    if (!allowed(PERMISSION_CHECK_DEVICE_CONFIG, "set_net_dhcp"))
        return;
    enqueue([enable](NvrLink *nvr, NvrLink::Done done) { nvr->setNetDhcp(enable, done); },
            NetPage);
}

void NVRSetWgt::set_net_ipv4(QString ip_str, QString mask_str, QString gateway_str)
{
    if (!allowed(PERMISSION_CHECK_DEVICE_CONFIG, "set_net_ipv4"))
        return;
    // The strings are converted before capture, so the queued operation holds bytes. Characters
    // outside Latin-1 become '?'.
    const QByteArray ip = ip_str.toLatin1(), mask = mask_str.toLatin1(), gw = gateway_str.toLatin1();
    enqueue([ip, mask, gw](NvrLink *nvr, NvrLink::Done done) { nvr->setNetIpv4(ip, mask, gw, done); },
            NetPage);
}

void NVRSetWgt::set_net_dns(QString dns1_str, QString dns2_str)
{
    if (!allowed(PERMISSION_CHECK_DEVICE_CONFIG, "set_net_dns"))
        return;
    const QByteArray dns1 = dns1_str.toLatin1(), dns2 = dns2_str.toLatin1();
    enqueue([dns1, dns2](NvrLink *nvr, NvrLink::Done done) { nvr->setNetDns(dns1, dns2, done); },
            NetPage);
}

void NVRSetWgt::set_cycle_record(bool flag)
{
    // Without the right, the storage page is reloaded from the NVR, which puts back the switch the
    // user just flipped.
    if (!allowed(PERMISSION_CHECK_DEVICE_CONFIG, "set_cycle_record"))
        return storage_get_set(m_nvr);
    enqueue([flag](NvrLink *nvr, NvrLink::Done done) { nvr->setCycleRecord(flag, done); },
            StoragePage);
}

void NVRSetWgt::set_schedule_record(bool flag)
{
    if (!allowed(PERMISSION_CHECK_DEVICE_CONFIG, "set_schedule_record"))
        return storage_get_set(m_nvr);
    enqueue([flag](NvrLink *nvr, NvrLink::Done done) { nvr->setScheduleRecord(flag, done); },
            StoragePage);
}

void NVRSetWgt::set_record_expired(int days)
{
    if (!allowed(PERMISSION_CHECK_DEVICE_CONFIG, "set_record_expired"))
        return storage_get_set(m_nvr);
    enqueue([days](NvrLink *nvr, NvrLink::Done done) { nvr->setRecordExpired(days, done); },
            StoragePage);
}

void NVRSetWgt::toDeleteDevice()
{
    qDebug() << "come in toDeleteDevice";
    if (!allowed(PERMISSION_CHECK_ADD_REMOVE_DEVICE, "toDeleteDevice"))
        return;
    if (!m_nvr) {
        qDebug() << "curr_nvr == NULL";
        return;
    }
    // Delete only releases the channel tiles and hides the window here.
    releaseChannelTiles();
    hide();
}

void NVRSetWgt::toRebootDevice()
{
    if (!allowed(PERMISSION_CHECK_DEVICE_CONFIG, "toRebootDevice"))
        return;
    if (!m_nvr) {
        qDebug() << "curr_nvr == NULL";
        return;
    }
    // The tiles let every channel camera go before the NVR drops its connections.
    releaseChannelTiles();
    hide();
    // The reboot is requested only after the tiles are released and the window is hidden.
    m_nvr->deviceReboot();
}

void NVRSetWgt::releaseChannelTiles()
{
    // The camera count is read on every pass, and one signal is emitted per channel camera.
    for (int i = 0; i < m_nvr->getCameraNum(); i++)
        emit CameraStorage::GetInstance()->sendCurrCameraDelToLabs(m_nvr->camera(i));
}
