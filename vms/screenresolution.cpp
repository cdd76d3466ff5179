/*
 * Creates the single ScreenResolution on first use under a mutex, and scales the primary screen's
 * available area against 1920x1080. A 2560x1440 area gives (1.333, 1.333); with no primary screen
 * the empty rect gives (0, 0).
 */
#include "screenresolution.h"

#include <QGuiApplication>
#include <QMutex>
#include <QScreen>

ScreenResolution *ScreenResolution::m_screResolution = nullptr;

ScreenResolution *ScreenResolution::getInstance()
{
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    if (!m_screResolution)
        m_screResolution = new ScreenResolution;
    return m_screResolution;
}

QPair<double, double> ScreenResolution::scaleRatioFor(const QRect &available)
{
    return {available.width() / 1920.0, available.height() / 1080.0};
}

QPair<double, double> ScreenResolution::getHVScaleRatio()
{
    return scaleRatioFor(getScreenRadio());
}

QRect ScreenResolution::getScreenRadio()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}
