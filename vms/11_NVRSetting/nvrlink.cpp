/*
 * Serves the NVR settings window's calls over a gnxp2 client handle. Each call runs one client
 * function through withHandle and hands its result straight to the callback. The login and storage
 * records live in the object. The storage setters write the new value into the cached storage
 * record only when the device returns 0, so getNvrStorageInfo() shows what the device accepted.
 */
#include "nvrlink.h"

#include "kes_gnxp2_client_cmd.h"

#include <QDebug>

// Wraps the bare handle in a fixed slot so that both constructors reach the device the same way.
Gnxp2Nvr::Gnxp2Nvr(void *handle, const QString &ip, QList<CameraDevice *> cameras, QObject *parent)
    : Gnxp2Nvr(std::make_shared<const HandleSlot>(handle), ip, std::move(cameras), parent)
{
}

Gnxp2Nvr::Gnxp2Nvr(std::shared_ptr<const HandleSlot> slot, const QString &ip,
                   QList<CameraDevice *> cameras, QObject *parent)
    : NvrLink(parent)
    , m_slot(std::move(slot))
    , m_ip(ip)
    , m_cameras(std::move(cameras))
{
    // A null handle skips the read and leaves the zeroed record. A failed read is reset to zero,
    // so no partly written record is kept and hard_ver stays empty.
    if (withHandle([this](void *h) { return h ? kes_gnxp2_client_get_dev_info(h, &m_login) : 0; })
        != 0)
        m_login = NV_ResponseLogin{};
}

void Gnxp2Nvr::readStorage(Done done)
{
    done(withHandle([this](void *h) { return kes_gnxp2_client_get_storage_set_info(h, &m_storage, false); }));
}

void Gnxp2Nvr::formatDisk(int uniqueID, Done done)
{
    done(withHandle([uniqueID](void *h) { return kes_gnxp2_client_set_formatdisk(h, uniqueID, false); }));
}

void Gnxp2Nvr::setCycleRecord(bool on, Done done)
{
    const int ret = withHandle([on](void *h) { return kes_gnxp2_client_set_cycle_record_enable(h, on, false); });
    // The cached flag changes only on success. A failed call leaves the record as the device last
    // reported it, so the page can redraw from it.
    if (ret == 0)
        m_storage.bCycle = on;
    done(ret);
}

void Gnxp2Nvr::setScheduleRecord(bool on, Done done)
{
    const int ret = withHandle([on](void *h) { return kes_gnxp2_client_set_schedule_record_enable(h, on, false); });
    if (ret == 0)
        m_storage.bRecordAllTime = on;
    done(ret);
}

void Gnxp2Nvr::setRecordExpired(int days, Done done)
{
    const int ret = withHandle([days](void *h) { return kes_gnxp2_client_set_record_expired(h, days, false); });
    if (ret == 0)
        m_storage.n_record_expired_days = days;
    done(ret);
}

void Gnxp2Nvr::readNetCard(CardDone done)
{
    NV_ResponseNetCard card{};
    const int ret = withHandle([&card](void *h) { return kes_gnxp2_client_get_netcard_info(h, &card, false); });
    // A failed read hands back a zeroed record instead of whatever the client wrote, as NvrLink
    // promises.
    if (ret != 0)
        card = NV_ResponseNetCard{};
    done(ret, card);
}

void Gnxp2Nvr::setNetDhcp(int mode, Done done)
{
    done(withHandle([mode](void *h) { return kes_gnxp2_client_set_net_dhcp(h, 0, mode, false); }));
}

void Gnxp2Nvr::setNetIpv4(const QByteArray &ip, const QByteArray &mask, const QByteArray &gateway,
                          Done done)
{
    done(withHandle([&](void *h) {
        return kes_gnpx2_client_set_net_ipv4(h, 0, ip.constData(), mask.constData(),
                                             gateway.constData(), false);
    }));
}

void Gnxp2Nvr::setNetDns(const QByteArray &dns1, const QByteArray &dns2, Done done)
{
    done(withHandle([&](void *h) {
        return kes_gnxp2_client_set_net_dns(h, dns1.constData(), dns2.constData(), false);
    }));
}

void Gnxp2Nvr::deviceReboot()
{
    const int ret = withHandle([](void *h) { return kes_gnxp2_client_set_reboot(h, false); });
    // There is no callback, so the result is only logged.
    qDebug() << "deviceReboot" << m_ip << ret;
}
