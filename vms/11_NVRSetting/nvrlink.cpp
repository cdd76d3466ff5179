#include "nvrlink.h"

#include "kes_gnxp2_client_cmd.h"

#include <QDebug>

Gnxp2Nvr::Gnxp2Nvr(void *handle, const QString &ip, QList<CameraDevice *> cameras, QObject *parent)
    : NvrLink(parent)
    , m_handle(handle)
    , m_ip(ip)
    , m_cameras(std::move(cameras))
{
    if (handle && kes_gnxp2_client_get_dev_info(handle, &m_login) != 0)
        m_login = NV_ResponseLogin{};
}

void Gnxp2Nvr::readStorage(Done done)
{
    done(kes_gnxp2_client_get_storage_set_info(m_handle, &m_storage, false));
}

void Gnxp2Nvr::formatDisk(int uniqueID, Done done)
{
    done(kes_gnxp2_client_set_formatdisk(m_handle, uniqueID, false));
}

void Gnxp2Nvr::setCycleRecord(bool on, Done done)
{
    const int ret = kes_gnxp2_client_set_cycle_record_enable(m_handle, on, false);
    if (ret == 0)
        m_storage.bCycle = on;
    done(ret);
}

void Gnxp2Nvr::setScheduleRecord(bool on, Done done)
{
    const int ret = kes_gnxp2_client_set_schedule_record_enable(m_handle, on, false);
    if (ret == 0)
        m_storage.bRecordAllTime = on;
    done(ret);
}

void Gnxp2Nvr::setRecordExpired(int days, Done done)
{
    const int ret = kes_gnxp2_client_set_record_expired(m_handle, days, false);
    if (ret == 0)
        m_storage.n_record_expired_days = days;
    done(ret);
}

void Gnxp2Nvr::readNetCard(CardDone done)
{
    NV_ResponseNetCard card{};
    const int ret = kes_gnxp2_client_get_netcard_info(m_handle, &card, false);
    if (ret != 0)
        card = NV_ResponseNetCard{};
    done(ret, card);
}

void Gnxp2Nvr::setNetDhcp(int mode, Done done)
{
    done(kes_gnxp2_client_set_net_dhcp(m_handle, 0, mode, false));
}

void Gnxp2Nvr::setNetIpv4(const QByteArray &ip, const QByteArray &mask, const QByteArray &gateway,
                          Done done)
{
    done(kes_gnpx2_client_set_net_ipv4(m_handle, 0, ip.constData(), mask.constData(),
                                       gateway.constData(), false));
}

void Gnxp2Nvr::setNetDns(const QByteArray &dns1, const QByteArray &dns2, Done done)
{
    done(kes_gnxp2_client_set_net_dns(m_handle, dns1.constData(), dns2.constData(), false));
}

void Gnxp2Nvr::deviceReboot()
{
    const int ret = kes_gnxp2_client_set_reboot(m_handle, false);
    qDebug() << "deviceReboot" << m_ip << ret;
}
