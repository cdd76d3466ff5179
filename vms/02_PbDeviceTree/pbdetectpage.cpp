#include "pbdetectpage.h"

#include <QCloseEvent>

pbDetectPage::pbDetectPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pbDetectPage"));
    resize(360, 600);
}

void pbDetectPage::setCurPreQvPlayer(QVPlayer *player, QVDevice *device, bool)
{
    m_player = player;
    m_device = device;
}

void pbDetectPage::toCloseAlarmCurLab(QVDevice *device)
{
    if (device && device == m_device) {
        m_device = nullptr;
        m_player = nullptr;
    }
}

void pbDetectPage::closeEvent(QCloseEvent *event)
{
    // The window's own close only hides it; the owner is told.
    event->ignore();
    hide();
    emit pbDetectPageClose();
}
