#include "landevice.h"

#include "kes_gnxp2_client_cmd.h"

#include <QDebug>

#include <cstring>

Gnxp2Camera::Gnxp2Camera(void *handle, const QString &ip, int type, QObject *parent)
    : LanCamera(parent)
    , m_handle(handle)
    , m_ip(ip)
    , m_type(type)
{
    // The channel record a stand-alone camera shows: what its login answered.
    NV_ResponseLogin login{};
    if (handle && kes_gnxp2_client_get_dev_info(handle, &login) == 0) {
        std::memcpy(m_state.model, login.hard_ver, sizeof m_state.model);
        std::memcpy(m_state.serial, login.serial, sizeof m_state.serial);
        std::memcpy(m_state.ver, login.soft_ver, sizeof m_state.ver);
        m_state.model[NV_TEXT - 1] = m_state.serial[NV_TEXT - 1] = m_state.ver[NV_TEXT - 1] = '\0';
    }
}

void Gnxp2Camera::deviceReboot()
{
    const int ret = kes_gnxp2_client_set_reboot(m_handle, false);
    qDebug() << "deviceReboot" << m_ip << ret;
}
