/*
 * Builds a three-button overlay bar with the overlaykit helpers. Holding a zoom button emits
 * DigitalZoomAction through holdToRepeat and that button's own timer, with code 0 for in and 1 for
 * out. Close emits DigitalZoomWidgetClosed. adjustWidthOnButtons sizes the bar from the number of
 * buttons still visible.
 */
#include "videodigitalzoomwgt.h"

#include "05_VideoWindow/overlaykit.h"
#include "toolWidget/widgetsheets.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>

VideoDigitalZoomWgt::VideoDigitalZoomWgt(QWidget *parent)
    : QWidget(parent)
{
    QHBoxLayout *row = overlaykit::buildButtonBar(this, "VideoDigitalZoomWgt", 132);
    //~ verbatim a number
    setWindowTitle(tr("0"));
    zoomInBtn = overlaykit::rowButton(row, "zoomInBtn", ":/image/ptz_zoom_in.png");
    zoomOutBtn = overlaykit::rowButton(row, "zoomOutBtn", ":/image/ptz_zoom_out.png");
    closeBtn = overlaykit::rowButton(row, "closeBtn", ":/image/ptz_close.png");
    zoomInBtn->setToolTip(tr("放大"));
    zoomOutBtn->setToolTip(tr("缩小"));
    closeBtn->setToolTip(tr("退出"));

    overlaykit::makeTileOverlay(this);

    m_zoomInTimer = new QTimer(this);
    m_zoomOutTimer = new QTimer(this);
    // Each timer tick runs the press slot, so one more zoom step is sent per period.
    connect(m_zoomInTimer, &QTimer::timeout, this, &VideoDigitalZoomWgt::zoomInPress);
    connect(m_zoomOutTimer, &QTimer::timeout, this, &VideoDigitalZoomWgt::zoomOutPress);
    connect(closeBtn, &QPushButton::clicked, this, &VideoDigitalZoomWgt::DigitalZoomWidgetClosed);
    // The interval is passed by address, not by value. The empty release action means letting go
    // sends nothing.
    overlaykit::holdToRepeat(zoomInBtn, m_zoomInTimer, &m_repeatMs, [this] { zoomInPress(); }, {});
    overlaykit::holdToRepeat(zoomOutBtn, m_zoomOutTimer, &m_repeatMs, [this] { zoomOutPress(); }, {});

    setStyleSheet(velkor::joinStyleSheets({QStringLiteral("./qss/VideoDigitalZoomWgt.qss")}));
}

VideoDigitalZoomWgt::~VideoDigitalZoomWgt() = default;

void VideoDigitalZoomWgt::zoomInPress() { emit DigitalZoomAction(0); }
void VideoDigitalZoomWgt::zoomOutPress() { emit DigitalZoomAction(1); }

void VideoDigitalZoomWgt::adjustWidthOnButtons()
{
    int visible = 0;
    for (QPushButton *b : {zoomInBtn, zoomOutBtn, closeBtn})
        visible += b->isVisible() ? 1 : 0;
    // The width comes from overlaykit::rowWidth, based only on the number of visible buttons; the
    // height stays 50.
    resize(overlaykit::rowWidth(visible), 50);
}
