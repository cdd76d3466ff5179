#include "landevice.h"

#include "kes_gnxp2_client_cmd.h"

#include <QDebug>

Gnxp2Camera::Gnxp2Camera(void *handle, const QString &ip, int type, QObject *parent)
    : LanCamera(parent)
    , m_handle(handle)
    , m_ip(ip)
    , m_type(type)
{
}

void Gnxp2Camera::deviceReboot()
{
    const int ret = kes_gnxp2_client_set_reboot(m_handle, false);
    qDebug() << "deviceReboot" << m_ip << ret;
}
