/*
 * Builds a tile's lens bar as one horizontal row of eight buttons and turns their presses into
 * signals. The four lens buttons emit zoomFocusAction with their own code while held and LensStop
 * when released. The preset, list, watch and close buttons each forward a click to the signal of
 * the matching name. isSupportPresetPointAndWatchTower rebuilds the row for a camera's abilities.
 * adjustWidthOnButtons then sizes the bar from the buttons that are currently visible, so its
 * result depends on the visibility the rebuild left behind.
 */
#include "videozoomfocuswgt.h"

#include "05_VideoWindow/overlaykit.h"
#include "toolWidget/widgetsheets.h"

#include <QHBoxLayout>
#include <QPushButton>

VideoZoomFocusWgt::VideoZoomFocusWgt(QWidget *parent)
    : QWidget(parent)
{
    horizontalLayout_2 = overlaykit::buildButtonBar(this, "VideoZoomFocusWgt", 458);
    collectPresetPointBtn = overlaykit::rowButton(horizontalLayout_2, "collectPresetPointBtn", ":/image/collect.png");
    presetPointListBtn = overlaykit::rowButton(horizontalLayout_2, "presetPointListBtn", ":/image/collect_list.png");
    watchTowerPositionBtn = overlaykit::rowButton(horizontalLayout_2, "watchTowerPositionBtn", ":/image/ptz_keep_watch.png");
    zoomInBtn = overlaykit::rowButton(horizontalLayout_2, "zoomInBtn", ":/image/ptz_zoom_in.png");
    zoomOutBtn = overlaykit::rowButton(horizontalLayout_2, "zoomOutBtn", ":/image/ptz_zoom_out.png");
    focusInBtn = overlaykit::rowButton(horizontalLayout_2, "focusInBtn", ":/image/ptz_focus_in.png");
    focusOutBtn = overlaykit::rowButton(horizontalLayout_2, "focusOutBtn", ":/image/ptz_focus_out.png");
    ptzCloseBtn = overlaykit::rowButton(horizontalLayout_2, "ptzCloseBtn", ":/image/ptz_close.png");
    focusInBtn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    focusOutBtn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    overlaykit::makeTileOverlay(this);

    collectPresetPointBtn->setToolTip(tr("添加预置点"));
    presetPointListBtn->setToolTip(tr("展开/收起预置点列表"));
    watchTowerPositionBtn->setToolTip(tr("设置守望位"));
    zoomInBtn->setToolTip(tr("放大"));
    zoomOutBtn->setToolTip(tr("缩小"));
    focusInBtn->setToolTip(tr("焦距变大"));
    focusOutBtn->setToolTip(tr("焦距变小"));
    ptzCloseBtn->setToolTip(tr("退出"));

    connect(ptzCloseBtn, &QPushButton::clicked, this, &VideoZoomFocusWgt::closeBtnPress);
    // The table pairs each lens button with its action code so that one loop can wire all four
    // buttons the same way.
    const struct
    {
        QPushButton *button;
        int code;
    } lens[] = {{zoomInBtn, ZoomIn}, {zoomOutBtn, ZoomOut}, {focusInBtn, FocusIn}, {focusOutBtn, FocusOut}};
    for (const auto &l : lens) {
        // The code is copied into a local so the lambda captures the integer by value, not a
        // reference to the loop element, which goes out of scope.
        const int code = l.code;
        connect(l.button, &QPushButton::pressed, this, [this, code] { emit zoomFocusAction(code); });
        // Releasing any lens button sends LensStop, so letting go stops whichever zoom or focus
        // motion was running.
        connect(l.button, &QPushButton::released, this, [this] { emit zoomFocusAction(LensStop); });
    }
    connect(presetPointListBtn, &QPushButton::clicked, this, &VideoZoomFocusWgt::presetPointListBtnPress);
    connect(collectPresetPointBtn, &QPushButton::clicked, this, &VideoZoomFocusWgt::collectPresetPointBtnPress);
    connect(watchTowerPositionBtn, &QPushButton::clicked, this, &VideoZoomFocusWgt::watchTowerPositionBtnPress);

    setStyleSheet(velkor::joinStyleSheets({QStringLiteral("./qss/VideoZoomFocusWgt.qss")}));
}

VideoZoomFocusWgt::~VideoZoomFocusWgt() = default;

void VideoZoomFocusWgt::isSupportPresetPointAndWatchTower(bool preset, bool watch)
{
    // Only the layout's QWidgetItem wrappers are deleted; the buttons stay alive as children of
    // this widget and are placed again below.
    while (QLayoutItem *item = horizontalLayout_2->takeAt(0))
        delete item;
    // Shown buttons are appended in call order, so the rebuilt row runs preset, list, watch, focus
    // in/out, zoom in/out, close. Construction put zoom before focus, so the order changes here.
    // Hidden buttons are left out of the layout entirely.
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
    // isVisible is true only when the button and all its ancestors are shown, so calling this on a
    // hidden bar counts 0 buttons.
    int visible = 0;
    for (QPushButton *b : {collectPresetPointBtn, presetPointListBtn, watchTowerPositionBtn, zoomInBtn,
                           zoomOutBtn, focusInBtn, focusOutBtn, ptzCloseBtn})
        visible += b->isVisible() ? 1 : 0;
    resize(overlaykit::rowWidth(visible), 50);
}
