#pragma once
// Ratio of the screen to the design size 1920 x 1080, for layout code.
#include <QPair>
#include <QRect>

class ScreenResolution
{
public:
    static ScreenResolution *getInstance();
    // (available width / 1920, available height / 1080) of the primary screen.
    QPair<double, double> getHVScaleRatio();
    static QPair<double, double> scaleRatioFor(const QRect &available);
    QRect getScreenRadio();

private:
    ScreenResolution() = default;
    static ScreenResolution *m_screResolution;
};
