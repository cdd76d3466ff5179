#include "videodigitalzoomwgt.h"

#include "05_VideoWindow/overlaykit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>

VideoDigitalZoomWgt::VideoDigitalZoomWgt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("VideoDigitalZoomWgt"));
    resize(132, 50);
    setMinimumSize(0, 50);
    setMaximumSize(458, 50);
    setLayoutDirection(Qt::LeftToRight);
    setStyleSheet(QStringLiteral("QWidget{border-radius:8px}"));
    setWindowTitle(tr("0"));
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    // The owner sizes the bar to its visible buttons; the row must not hold it wider.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    auto *inner = new QWidget(this);
    inner->setObjectName(QStringLiteral("widget"));
    outer->addWidget(inner);
    auto *row = new QHBoxLayout(inner);
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(14);
    row->setContentsMargins(10, 0, 10, 0);
    auto make = [inner, row](const char *name, const char *icon) {
        QPushButton *b = overlaykit::iconButton(inner, name, QString::fromLatin1(icon), QSize(28, 28));
        b->setStyleSheet(QString::fromLatin1(overlaykit::kIconButtonSheet));
        row->addWidget(b);
        return b;
    };
    zoomInBtn = make("zoomInBtn", ":/image/ptz_zoom_in.png");
    zoomOutBtn = make("zoomOutBtn", ":/image/ptz_zoom_out.png");
    closeBtn = make("closeBtn", ":/image/ptz_close.png");
    zoomInBtn->setToolTip(tr("放大"));
    zoomOutBtn->setToolTip(tr("缩小"));
    closeBtn->setToolTip(tr("退出"));

    overlaykit::makeFloating(this);

    m_zoomInTimer = new QTimer(this);
    m_zoomOutTimer = new QTimer(this);
    connect(m_zoomInTimer, &QTimer::timeout, this, &VideoDigitalZoomWgt::zoomInPress);
    connect(m_zoomOutTimer, &QTimer::timeout, this, &VideoDigitalZoomWgt::zoomOutPress);
    connect(closeBtn, &QPushButton::clicked, this, &VideoDigitalZoomWgt::DigitalZoomWidgetClosed);
    overlaykit::holdToRepeat(zoomInBtn, m_zoomInTimer, &m_repeatMs, [this] { zoomInPress(); }, {});
    overlaykit::holdToRepeat(zoomOutBtn, m_zoomOutTimer, &m_repeatMs, [this] { zoomOutPress(); }, {});

    setStyleSheet(overlaykit::readSheet(QStringLiteral("./qss/VideoDigitalZoomWgt.qss")));
}

VideoDigitalZoomWgt::~VideoDigitalZoomWgt() = default;

void VideoDigitalZoomWgt::zoomInPress() { emit DigitalZoomAction(0); }
void VideoDigitalZoomWgt::zoomOutPress() { emit DigitalZoomAction(1); }

void VideoDigitalZoomWgt::adjustWidthOnButtons()
{
    int visible = 0;
    for (QPushButton *b : {zoomInBtn, zoomOutBtn, closeBtn})
        visible += b->isVisible() ? 1 : 0;
    resize(overlaykit::rowWidth(visible), 50);
}
