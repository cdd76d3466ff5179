/*
 * Builds the live tree's form and wires it up: the search field, its clear button, the cloud row
 * list and the LAN row list all come from buildTreeForm into m_form. The platform session's
 * device-list report rebuilds the cloud rows, and the search is applied again afterwards. The row
 * lists' play requests and online reports come back out as this widget's own signals, and the
 * search passes m_cloudShown and m_lanShown along so they decide which sections reappear.
 */
#include "01_DeviceTree/devicetree.h"

#include "01_DeviceTree/cloudrowlist.h"
#include "01_DeviceTree/lanrowlist.h"
#include "13_LoginPage/iotlogin.h"

#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

DeviceTree::DeviceTree(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("DeviceTree");
    // m_form owns the row lists; every later method reaches the rows only through it.
    m_form = buildTreeForm(this, {"DeviceTree_widget", "DeviceTree_widget_2", "DeviceTree_widget_4",
                                  "horizontalLayout_4", 685},
                           true, "./qss/DeviceTreeDevice.qss");
    m_form.lineEdit->setPlaceholderText(tr("搜索"));
    m_form.devicesBtn->setText(tr("设备"));
    connect(m_form.lineEdit, &QLineEdit::textChanged, this, &DeviceTree::searchItem);
    connect(m_form.clearButton, &QPushButton::clicked, this, &DeviceTree::deleteLineEditText);
    connect(getIotUser(), &IOTLogin::getIotDeviceListSuccess, this, &DeviceTree::refresh_iot_camera_list);
    connect(m_form.rows, &CloudRowList::playRequested, this, &DeviceTree::playBtnIotClickedSlot);
    connect(m_form.rows, &CloudRowList::statusToOnline, this, &DeviceTree::statusToOnlineSignal);
    connect(m_form.lanRows, &LanRowList::playRequested, this, &DeviceTree::playBtnIpcClickedSlot);
}

DeviceTree::~DeviceTree() = default;

void DeviceTree::refresh_iot_camera_list()
{
    // The search runs again after the rebuild so that the new rows follow the current filter text
    // and section flags.
    m_form.rows->refresh();
    searchItem();
}

void DeviceTree::playBtnIotClickedSlot(unsigned long long camera_id, int channelId, QString snNum)
{
    qDebug() << "playBtnIotClickedSlot";
    emit iot_item_clicked(camera_id, channelId, snNum);
}

void DeviceTree::playBtnIpcClickedSlot(unsigned long long camera_id)
{
    emit cameraitemNvrClicked(camera_id);
}

void DeviceTree::searchItem()
{
    applySearch(m_form, m_cloudShown, m_lanShown);
}

void DeviceTree::deleteLineEditText()
{
    clearSearch(m_form);
}

void DeviceTree::removeNvrFromLayout(QLayout *layout, IOTNvrItem *row)
{
    // Kept as a member so callers holding a tree can reach the static helper of the cloud row
    // list.
    CloudRowList::removeNvrFromLayout(layout, row);
}

void DeviceTree::removeIpcFromLayout(QLayout *layout, IotItem *row)
{
    CloudRowList::removeIpcFromLayout(layout, row);
}
