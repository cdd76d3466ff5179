/*
 * Gnxp2Camera over a raw handle wraps it in its own slot and reuses the slot constructor. That
 * constructor asks the device once for its login info and copies model, serial and version into
 * the channel record.
 */
#include "landevice.h"

#include "kes_gnxp2_client_cmd.h"

#include <QDebug>

#include <cstring>

Gnxp2Camera::Gnxp2Camera(void *handle, const QString &ip, int type, QObject *parent)
    : Gnxp2Camera(std::make_shared<const HandleSlot>(handle), ip, type, parent)
{
}

Gnxp2Camera::Gnxp2Camera(std::shared_ptr<const HandleSlot> slot, const QString &ip, int type,
                         QObject *parent)
    : LanCamera(parent)
    , m_slot(std::move(slot))
    , m_ip(ip)
    , m_type(type)
{
    // The channel record a stand-alone camera shows: what its login answered.
    NV_ResponseLogin login{};
    if (withHandle([&login](void *h) { return h ? kes_gnxp2_client_get_dev_info(h, &login) : -1; })
        == 0) {
        std::memcpy(m_state.model, login.hard_ver, sizeof m_state.model);
        std::memcpy(m_state.serial, login.serial, sizeof m_state.serial);
        std::memcpy(m_state.ver, login.soft_ver, sizeof m_state.ver);
        // The last byte is forced to zero so each text ends even when the source fills the field;
        // after a failed call or with a null handle the record stays all zero.
        m_state.model[NV_TEXT - 1] = m_state.serial[NV_TEXT - 1] = m_state.ver[NV_TEXT - 1] = '\0';
    }
}

void Gnxp2Camera::deviceReboot()
{
    const int ret = withHandle([](void *h) { return kes_gnxp2_client_set_reboot(h, false); });
    // The reboot result is only logged.
    qDebug() << "deviceReboot" << m_ip << ret;
}
