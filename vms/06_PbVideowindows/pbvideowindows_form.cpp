/*
 * Builds the playback page's widget tree and stores each widget in the form's pointer members. The
 * left side holds a fixed-width device tree. The right side holds a two-page stack. The first page
 * has a 2x2 grid of four playback tiles above a settings stack, which shows either the tool bar
 * with the timeline or the cloud settings. The second page holds the MQTT play window. setupUi
 * must run before any member is read, because every pointer starts null. Pages created without a
 * parent are handed to a stack, which takes them over. All other widgets get a parent directly.
 */
#include "pbvideowindows_form.h"

#include "02_PbDeviceTree/pbdevicetree.h"
#include "cloudsetting.h"
#include "mqtt_playwindow.h"
#include "playbacklabel.h"
#include "playbacksetting.h"
#include "playbackvideotimeselect.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Creates a layout of type Box installed on owner, with no spacing and no margins, and names it so
// that style sheets and name-based lookups can find it. Box must be a QLayout subclass that can be
// constructed from a QWidget pointer.
template <typename Box>
Box *tightBox(QWidget *owner, const char *name)
{
    auto *box = new Box(owner);
    box->setObjectName(QString::fromLatin1(name));
    box->setSpacing(0);
    box->setContentsMargins(0, 0, 0, 0);
    return box;
}

// Returns the same widget it was given, so a widget can be created and named in one expression.
QWidget *named(QWidget *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

void PbVideoWindowsForm::setupUi(QWidget *owner)
{
    // Only an unnamed owner gets the default name, so a name the caller already set is kept.
    if (owner->objectName().isEmpty())
        owner->setObjectName(QStringLiteral("PbVideoWindows"));
    owner->resize(1254, 614);
    owner->setMinimumSize(1250, 613);
    owner->setWindowTitle(QStringLiteral("Velkor"));
    owner->setToolTip(QString());
    QHBoxLayout *outer = tightBox<QHBoxLayout>(owner, "horizontalLayout");

    widget_5 = named(new QWidget(owner), "widget_5");
    QHBoxLayout *row = tightBox<QHBoxLayout>(widget_5, "horizontalLayout_2");
    widget_2 = new pBDeviceTree(widget_5);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    widget_2->setMinimumSize(338, 580);
    // 16777215 is Qt's largest widget size, so the tree keeps a fixed width of 338 while its
    // height is unbounded.
    widget_2->setMaximumSize(338, 16777215);
    row->addWidget(widget_2);

    stackedWidget = new QStackedWidget(widget_5);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    stackedWidget->setMinimumWidth(900);
    page = named(new QWidget, "page");
    QVBoxLayout *pageBox = tightBox<QVBoxLayout>(page, "verticalLayout");
    widget = named(new QWidget(page), "widget");
    widget->setMinimumSize(900, 580);
    QVBoxLayout *column = tightBox<QVBoxLayout>(widget, "verticalLayout_2");

    widget_4 = named(new QWidget(widget), "widget_4");
    // The Ignored size policy makes the tile area take whatever space the column gives it,
    // regardless of the tiles' own size hints.
    widget_4->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto *gridBox = new QVBoxLayout(widget_4);
    gridBox->setObjectName(QStringLiteral("verticalLayout_4"));
    gridBox->setSpacing(0);
    gridBox->setContentsMargins(0, 0, 0, 0);
    gridLayout = new QGridLayout;
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    // The array holds the addresses of the four members so the loop can fill each one. Tile i goes
    // to row i/2 and column i%2, so tile 0 is top left and tile 3 (row 1, column 1) is bottom
    // right.
    PlayBackLabel **tiles[4] = {&labVideo1, &labVideo2, &labVideo3, &labVideo4};
    for (int i = 0; i < 4; ++i) {
        auto *tile = new PlayBackLabel(widget_4);
        tile->setObjectName(QStringLiteral("labVideo%1").arg(i + 1));
        tile->setFrameShape(QFrame::StyledPanel);
        tile->setFrameShadow(QFrame::Raised);
        gridLayout->addWidget(tile, i / 2, i % 2);
        *tiles[i] = tile;
    }
    gridBox->addLayout(gridLayout);
    column->addWidget(widget_4);

    // The order of addWidget calls sets the stack indices: page_3 (tool bar and timeline) is index
    // 0 and page_4 (cloud settings) is index 1. Both pages stay within the stack's 115 to 160
    // pixel height range.
    stackedSettingWidget = new QStackedWidget(widget);
    stackedSettingWidget->setObjectName(QStringLiteral("stackedSettingWidget"));
    stackedSettingWidget->setMinimumHeight(115);
    stackedSettingWidget->setMaximumHeight(160);
    page_3 = named(new QWidget, "page_3");
    page_3->setMinimumHeight(115);
    page_3->setMaximumHeight(160);
    QVBoxLayout *barBox = tightBox<QVBoxLayout>(page_3, "verticalLayout_5");
    playBackSetting = new PlayBackSetting(page_3);
    playBackSetting->setObjectName(QStringLiteral("playBackSetting"));
    playBackSetting->setMinimumSize(900, 55);
    playBackSetting->setMaximumHeight(70);
    playBackSetting->setStyleSheet(QString());
    barBox->addWidget(playBackSetting);
    playBackTime = new PlayBackVideoTimeSelect(page_3);
    playBackTime->setObjectName(QStringLiteral("playBackTime"));
    playBackTime->setMinimumSize(900, 75);
    playBackTime->setMaximumHeight(90);
    barBox->addWidget(playBackTime);
    stackedSettingWidget->addWidget(page_3);
    page_4 = named(new QWidget, "page_4");
    QVBoxLayout *clipBox = tightBox<QVBoxLayout>(page_4, "verticalLayout_6");
    cloudSettingWidget = new cloudSetting(page_4);
    cloudSettingWidget->setObjectName(QStringLiteral("cloudSettingWidget"));
    clipBox->addWidget(cloudSettingWidget);
    stackedSettingWidget->addWidget(page_4);
    column->addWidget(stackedSettingWidget);
    pageBox->addWidget(widget);
    stackedWidget->addWidget(page);

    // page_2 is added to the outer stack after page, so it becomes index 1.
    page_2 = named(new QWidget, "page_2");
    auto *clipPageBox = new QVBoxLayout(page_2);
    clipPageBox->setObjectName(QStringLiteral("verticalLayout_3"));
    clipPageBox->setContentsMargins(0, 0, 0, 0);
    mqttWidget = new MqttPlayWindow(page_2);
    mqttWidget->setObjectName(QStringLiteral("mqttWidget"));
    clipPageBox->addWidget(mqttWidget);
    stackedWidget->addWidget(page_2);
    row->addWidget(stackedWidget);
    outer->addWidget(widget_5);

    // The outer stack starts on page, the tile grid.
    stackedWidget->setCurrentIndex(0);
    // This matches slots to signals by the object names set above, so it must run after every
    // child exists and has its name.
    QMetaObject::connectSlotsByName(owner);
}
