/*
 * The playback page's device tree widget. It builds its form through buildTreeForm and wires the
 * search box, the clear button, and the cloud and LAN row lists to its slots. Play requests from
 * either row list go back out as this widget's own signals. A device-list success report from the
 * IoT login refreshes the cloud rows and then reapplies the search filter. showDetectPage switches
 * the stack from the device list to the detect page and announces the switch.
 */
#include "02_PbDeviceTree/pbdevicetree.h"

#include "01_DeviceTree/cloudrowlist.h"
#include "01_DeviceTree/lanrowlist.h"
#include "02_PbDeviceTree/pbdetectpage.h"
#include "13_LoginPage/iotlogin.h"

#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

pBDeviceTree::pBDeviceTree(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("pBDeviceTree");
    m_form = buildTreeForm(this, {"widget", "widget_2", "pBDeviceTree_widget_4", "horizontalLayout_7", 683},
                           false, "./qss/pBDeviceTreeDevice.qss");
    m_form.detectPage->setMaximumWidth(433);
    m_form.detectPanel->setIsWhichTree(false);
    m_form.contents->setGeometry(0, 0, 335, 566);
    m_form.contents->setMinimumSize(0, 0);
    m_form.lineEdit->setPlaceholderText(tr("搜索"));
    m_form.devicesBtn->setText(tr("设备"));
    connect(m_form.lineEdit, &QLineEdit::textChanged, this, &pBDeviceTree::searchItem);
    connect(m_form.clearButton, &QPushButton::clicked, this, &pBDeviceTree::deleteLineEditText);
    // Page 0 of the stack is the device list; showDetectPage moves it to page 1.
    m_form.stackedWidget->setCurrentIndex(0);
    m_form.devicesBtn->installEventFilter(this);
    connect(getIotUser(), &IOTLogin::getIotDeviceListSuccess, this, &pBDeviceTree::refresh_iot_camera_list);
    connect(m_form.rows, &CloudRowList::playRequested, this, &pBDeviceTree::playBtnIotClickedSlot);
    connect(m_form.lanRows, &LanRowList::playRequested, this, &pBDeviceTree::playBtnIpcClickedSlot);
    connect(m_form.rows, &CloudRowList::statusToOnline, this, &pBDeviceTree::statusToOnlineSignal);
}

pBDeviceTree::~pBDeviceTree() = default;

void pBDeviceTree::refresh_iot_camera_list()
{
    // The rows are rebuilt before filtering, so the current search text is applied to the new rows
    // rather than the old ones.
    m_form.rows->refresh();
    searchItem();
}

void pBDeviceTree::playBtnIotClickedSlot(qulonglong camera_id, int channelId, QString snNum)
{
    qDebug() << "playBtnIotClickedSlot";
    emit iot_item_clicked(camera_id, channelId, snNum);
}

void pBDeviceTree::playBtnIpcClickedSlot(qulonglong camera_id)
{
    emit cameraitemNvrClicked(camera_id);
}

void pBDeviceTree::showDetectPage()
{
    m_form.stackedWidget->setCurrentIndex(1);
    emit switchToDetect();
}

void pBDeviceTree::searchItem()
{
    // The form is handed over together with the two shown flags, both of which start false.
    applySearch(m_form, m_cloudShown, m_lanShown);
}

void pBDeviceTree::deleteLineEditText()
{
    clearSearch(m_form);
}

void pBDeviceTree::deviceShowOrHide(int first, int last, bool show)
{
    // first and last are inclusive layout positions. A position past the end gives a null item
    // from itemAt, and an item holding a spacer or layout has no widget; both are skipped.
    for (int i = first; i <= last; ++i) {
        QLayoutItem *item = m_form.scrollAreaLayout->itemAt(i);
        if (item && item->widget())
            item->widget()->setVisible(show);
    }
    // The search runs again after the visibility change, so the filter sees the rows as they now
    // are.
    searchItem();
}

void pBDeviceTree::removeNvrFromLayout(QLayout *layout, IOTNvrItem *row)
{
    CloudRowList::removeNvrFromLayout(layout, row);
}

void pBDeviceTree::removeIpcFromLayout(QLayout *layout, IotItem *row)
{
    CloudRowList::removeIpcFromLayout(layout, row);
}

bool pBDeviceTree::eventFilter(QObject *watched, QEvent *event)
{
    // The filter is installed on the devices button in the constructor, but the base
    // implementation stops nothing: every event passes through.
    return QWidget::eventFilter(watched, event);
}
