#pragma once
// The lens bar of a live tile with a motorised zoom and focus lens: add preset, preset list,
// watch position, focus in/out, zoom in/out and close. A lens button sends its code while
// pressed and the stop code on release.
#include <QWidget>

class QHBoxLayout;
class QPushButton;

class VideoZoomFocusWgt : public QWidget
{
    Q_OBJECT
public:
    // Lens action codes of zoomFocusAction.
    enum { LensStop = 0, ZoomIn = 1, ZoomOut = 2, FocusIn = 3, FocusOut = 4 };

    explicit VideoZoomFocusWgt(QWidget *parent = nullptr);
    ~VideoZoomFocusWgt() override;

    // Rebuilds the row for the camera: the preset buttons and the watch button only when supported.
    void isSupportPresetPointAndWatchTower(bool preset, bool watch);
    void adjustWidthOnButtons();

signals:
    void closeBtnPress();
    void zoomFocusAction(int action);
    void presetPointListBtnPress();
    void collectPresetPointBtnPress();
    void watchTowerPositionBtnPress();

private:
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QPushButton *collectPresetPointBtn = nullptr;
    QPushButton *presetPointListBtn = nullptr;
    QPushButton *watchTowerPositionBtn = nullptr;
    QPushButton *zoomInBtn = nullptr;
    QPushButton *zoomOutBtn = nullptr;
    QPushButton *focusInBtn = nullptr;
    QPushButton *focusOutBtn = nullptr;
    QPushButton *ptzCloseBtn = nullptr;
};
