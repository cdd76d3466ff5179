/*
 * Declares the form that holds plain pointers to every widget setupUi creates. The form has no
 * destructor, so the Qt parent tree deletes the widgets, and each pointer stays null until setupUi
 * runs.
 */
#pragma once
// The widget tree of the playback page (object names as the style sheets address them).
class QGridLayout;
class QStackedWidget;
class QWidget;
class PlayBackLabel;
class PlayBackSetting;
class PlayBackVideoTimeSelect;
class cloudSetting;
class MqttPlayWindow;
class pBDeviceTree;

class PbVideoWindowsForm
{
public:
    void setupUi(QWidget *page);

    QWidget *widget_5 = nullptr;
    pBDeviceTree *widget_2 = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QWidget *page = nullptr;
    QWidget *widget = nullptr;
    QWidget *widget_4 = nullptr;
    QGridLayout *gridLayout = nullptr;
    // setupUi fills these in grid order: labVideo1 is top left, labVideo2 top right, labVideo3
    // bottom left and labVideo4 bottom right.
    PlayBackLabel *labVideo1 = nullptr;
    PlayBackLabel *labVideo2 = nullptr;
    PlayBackLabel *labVideo3 = nullptr;
    PlayBackLabel *labVideo4 = nullptr;
    QStackedWidget *stackedSettingWidget = nullptr;
    QWidget *page_3 = nullptr;
    PlayBackSetting *playBackSetting = nullptr;
    PlayBackVideoTimeSelect *playBackTime = nullptr;
    QWidget *page_4 = nullptr;
    cloudSetting *cloudSettingWidget = nullptr;
    QWidget *page_2 = nullptr;
    MqttPlayWindow *mqttWidget = nullptr;
};
