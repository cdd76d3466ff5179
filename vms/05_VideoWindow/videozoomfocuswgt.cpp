#include "videozoomfocuswgt.h"

#include "05_VideoWindow/overlaykit.h"

#include <QHBoxLayout>
#include <QPushButton>

VideoZoomFocusWgt::VideoZoomFocusWgt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("VideoZoomFocusWgt"));
    resize(458, 50);
    setMinimumSize(0, 50);
    setMaximumSize(458, 50);
    setLayoutDirection(Qt::LeftToRight);
    setStyleSheet(QStringLiteral("QWidget{border-radius:8px}"));
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    // The owner sizes the bar to its visible buttons; the row must not hold it wider.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    auto *inner = new QWidget(this);
    inner->setObjectName(QStringLiteral("widget"));
    outer->addWidget(inner);
    horizontalLayout_2 = new QHBoxLayout(inner);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(14);
    horizontalLayout_2->setContentsMargins(10, 0, 10, 0);
    auto make = [this, inner](const char *name, const char *icon) {
        QPushButton *b = overlaykit::iconButton(inner, name, QString::fromLatin1(icon), QSize(28, 28));
        b->setStyleSheet(QString::fromLatin1(overlaykit::kIconButtonSheet));
        horizontalLayout_2->addWidget(b);
        return b;
    };
    collectPresetPointBtn = make("collectPresetPointBtn", ":/image/collect.png");
    presetPointListBtn = make("presetPointListBtn", ":/image/collect_list.png");
    watchTowerPositionBtn = make("watchTowerPositionBtn", ":/image/ptz_keep_watch.png");
    zoomInBtn = make("zoomInBtn", ":/image/ptz_zoom_in.png");
    zoomOutBtn = make("zoomOutBtn", ":/image/ptz_zoom_out.png");
    focusInBtn = make("focusInBtn", ":/image/ptz_focus_in.png");
    focusOutBtn = make("focusOutBtn", ":/image/ptz_focus_out.png");
    ptzCloseBtn = make("ptzCloseBtn", ":/image/ptz_close.png");
    focusInBtn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    focusOutBtn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    overlaykit::makeFloating(this);

    collectPresetPointBtn->setToolTip(tr("添加预置点"));
    presetPointListBtn->setToolTip(tr("展开/收起预置点列表"));
    watchTowerPositionBtn->setToolTip(tr("设置守望位"));
    zoomInBtn->setToolTip(tr("放大"));
    zoomOutBtn->setToolTip(tr("缩小"));
    focusInBtn->setToolTip(tr("焦距变大"));
    focusOutBtn->setToolTip(tr("焦距变小"));
    ptzCloseBtn->setToolTip(tr("退出"));

    connect(ptzCloseBtn, &QPushButton::clicked, this, &VideoZoomFocusWgt::closeBtnPress);
    const struct
    {
        QPushButton *button;
        int code;
    } lens[] = {{zoomInBtn, ZoomIn}, {zoomOutBtn, ZoomOut}, {focusInBtn, FocusIn}, {focusOutBtn, FocusOut}};
    for (const auto &l : lens) {
        const int code = l.code;
        connect(l.button, &QPushButton::pressed, this, [this, code] { emit zoomFocusAction(code); });
        connect(l.button, &QPushButton::released, this, [this] { emit zoomFocusAction(LensStop); });
    }
    connect(presetPointListBtn, &QPushButton::clicked, this, &VideoZoomFocusWgt::presetPointListBtnPress);
    connect(collectPresetPointBtn, &QPushButton::clicked, this, &VideoZoomFocusWgt::collectPresetPointBtnPress);
    connect(watchTowerPositionBtn, &QPushButton::clicked, this, &VideoZoomFocusWgt::watchTowerPositionBtnPress);

    setStyleSheet(overlaykit::readSheet(QStringLiteral("./qss/VideoZoomFocusWgt.qss")));
}

VideoZoomFocusWgt::~VideoZoomFocusWgt() = default;

void VideoZoomFocusWgt::isSupportPresetPointAndWatchTower(bool preset, bool watch)
{
    while (QLayoutItem *item = horizontalLayout_2->takeAt(0))
        delete item;
    auto place = [this](QPushButton *b, bool on) {
        if (on) {
            horizontalLayout_2->addWidget(b);
            b->show();
        } else {
            b->hide();
        }
    };
    place(collectPresetPointBtn, preset);
    place(presetPointListBtn, preset);
    place(watchTowerPositionBtn, watch);
    for (QPushButton *b : {focusInBtn, focusOutBtn, zoomInBtn, zoomOutBtn, ptzCloseBtn})
        place(b, true);
}

void VideoZoomFocusWgt::adjustWidthOnButtons()
{
    int visible = 0;
    for (QPushButton *b : {collectPresetPointBtn, presetPointListBtn, watchTowerPositionBtn, zoomInBtn,
                           zoomOutBtn, focusInBtn, focusOutBtn, ptzCloseBtn})
        visible += b->isVisible() ? 1 : 0;
    resize(overlaykit::rowWidth(visible), 50);
}
