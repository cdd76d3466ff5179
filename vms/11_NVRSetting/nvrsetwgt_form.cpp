// The form of the NVR settings window: frame, side bar with its entries and storage toggle,
// page stack and the storage stack.
#include "nvrsetwgt.h"

#include "10_CameraSetting/custombutton.h"
#include "11_NVRSetting/diskstorage.h"
#include "11_NVRSetting/netmanage.h"
#include "11_NVRSetting/nvrsysteminfo.h"
#include "11_NVRSetting/storagesetting.h"
#include "config/configinfo.h"
#include "toolWidget/widgetsheets.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// One side-bar row holds: the button id the group sends to switchPages, the row widget's object
// name, the untranslated text, and an icon path. The icon is nullptr for an indented storage
// sub-entry.
struct Entry
{
    int id;
    const char *row;
    const char *text;
    const char *icon;
};
// Entries are listed in display order, not id order. The storage toggle is inserted just above id
// 4, so ids 4 and 5 sit under it as its sub-entries.
const Entry kEntries[] = {
    {1, "NVRSetWgt_widget_8", QT_TRANSLATE_NOOP("NVRSetWgt", " 系统信息"), ":/image-velkor/camera_system.png"},
    {3, "NVRSetWgt_widget_9", QT_TRANSLATE_NOOP("NVRSetWgt", " 网络管理"), ":/image/new_manage.png"},
    {4, "NVRSetWgt_widget_10", QT_TRANSLATE_NOOP("NVRSetWgt", "       硬盘存储"), nullptr},
    {5, "NVRSetWgt_widget_11", QT_TRANSLATE_NOOP("NVRSetWgt", "       存储设置"), nullptr},
    {2, "NVRSetWgt_widget_12", QT_TRANSLATE_NOOP("NVRSetWgt", " 系统重置"), ":/image/system_reset.png"},
};

} // namespace

void NVRSetWgt::buildForm()
{
    setObjectName("NVRSetWgt");
    // The 10-pixel margins leave 700 pixels of height, the height every column below is fixed to.
    setFixedSize(870, 720);
    setWindowTitle("Velkor");
    setFocusPolicy(Qt::StrongFocus);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(0);
    auto *top = new QWidget(this);
    top->setObjectName("NVRSetWgt_top_widget");
    outer->addWidget(top);
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *side = new QWidget(top);
    side->setObjectName("NVRSetWgt_widget_4");
    side->setFixedSize(200, 700);
    auto *sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->setSpacing(0);
    auto *titleArea = new QWidget(side);
    titleArea->setObjectName("NVRSetWgt_widget_5");
    // The title area (106) plus the entry area (594) fill the side bar's 700.
    titleArea->setFixedSize(200, 106);
    m_title = new QLabel(titleArea);
    m_title->setObjectName("NVRSetWgt_label");
    m_title->setGeometry(30, 46, 160, 33);
    sideColumn->addWidget(titleArea);
    auto *entryArea = new QWidget(side);
    entryArea->setObjectName("NVRSetWgt_widget_6");
    entryArea->setFixedSize(200, 594);
    auto *entryMargin = new QVBoxLayout(entryArea);
    entryMargin->setContentsMargins(10, 0, 10, 0);
    auto *entries = new QWidget(entryArea);
    entries->setObjectName("NVRSetWgt_widget_7");
    entryMargin->addWidget(entries);
    sideColumn->addWidget(entryArea);
    row->addWidget(side);

    auto *pageArea = new QWidget(top);
    pageArea->setObjectName("NVRSetWgt_widget_3");
    auto *pageRow = new QHBoxLayout(pageArea);
    pageRow->setContentsMargins(0, 0, 0, 0);
    pageRow->setSpacing(0);
    auto *line = new QLabel(pageArea);
    line->setObjectName("NVRSetWgt_label_2");
    line->setFixedSize(1, 700);
    pageRow->addWidget(line);
    m_pages = new QStackedWidget(pageArea);
    m_pages->setObjectName("stackedWidget");
    m_pages->setFixedSize(596, 700);
    // The pages are made without a parent, and addWidget reparents them into the stack. Their
    // order fixes the indices switchPages uses: 0 is system info, 1 is storage, 2 is network.
    m_systemInfo = new NvrSystemInfo;
    m_systemInfo->setObjectName("page");
    m_page2 = new QWidget;
    m_page2->setObjectName("page_2");
    m_net = new NetManage;
    m_net->setObjectName("page_3");
    for (QWidget *p : {static_cast<QWidget *>(m_systemInfo), m_page2, static_cast<QWidget *>(m_net)})
        m_pages->addWidget(p);
    // The window starts on the network page. displayCurrNVRInfo moves to system info when an NVR
    // is bound.
    m_pages->setCurrentIndex(2);
    pageRow->addWidget(m_pages);
    row->addWidget(pageArea);

    auto *closeArea = new QWidget(top);
    closeArea->setObjectName("NVRSetWgt_widget_2");
    closeArea->setFixedSize(54, 700);
    auto *close = new QPushButton(closeArea);
    close->setObjectName("NVRSetWgt_pushButton");
    close->setFlat(true);
    close->setGeometry(15, 18, 24, 24);
    close->setIconSize(QSize(24, 24));
    close->setIcon(QIcon(":/image-velkor/white_close.png"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    row->addWidget(closeArea);
    // Called last, because the connections at its end need m_systemInfo and m_net, created above.
    initCustomBtns(entries);
}

void NVRSetWgt::initLabs()
{
    m_title->setFont(velkor::appFont(24));
    m_title->setText(tr("NVR设置"));
    velkor::addPanelShadow(findChild<QWidget *>("NVRSetWgt_top_widget"), this);
}

void NVRSetWgt::initCustomBtns(QWidget *column)
{
    // The group is handed to every entry button and reports the clicked button's id through
    // idClicked to switchPages.
    m_group = new QButtonGroup(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const Entry &e : kEntries) {
        auto *rowWidget = new QWidget(column);
        rowWidget->setObjectName(e.row);
        rowWidget->setFixedSize(180, 42);
        // Entries with an icon use the icon constructor, and the two storage sub-entries use the
        // text-only one.
        auto *button = e.icon ? new CustomButton(rowWidget, m_group, tr(e.text), e.icon, e.id)
                              : new CustomButton(rowWidget, m_group, tr(e.text), e.id);
        // The indented sub-entries are smaller, so their texts fit the side bar.
        button->setFont(velkor::appFont(e.icon ? 20 : 17));
        rowWidget->setStyleSheet("text-align: left;");
        m_entries << button;
        m_rows << rowWidget;
        // The toggle is not in the group, so clicking it goes to displayStoragePage rather than
        // switchPages. Its place right before the id 4 row puts the two storage rows under it.
        if (e.id == 4) {
            m_toggle = new QPushButton(QIcon(":/image/camera_storage.png"), tr(" 存储管理"), column);
            m_toggle->setObjectName("NVRSetWgt_pushButton_2");
            m_toggle->setFixedSize(180, 42);
            m_toggle->setFlat(true);
            m_toggle->setFont(velkor::appFont(20));
            layout->addWidget(m_toggle);
        }
        layout->addWidget(rowWidget);
    }
    layout->addStretch();
    // Without the device-config permission the network entry and the storage toggle are hidden,
    // but system information stays reachable.
    if (!permissionAllows(ConfigInfo::GetInstance()->getConfigPermission(), PERMISSION_CHECK_DEVICE_CONFIG)) {
        entryRow(3)->hide();
        m_toggle->hide();
    }
    // The system reset row (id 2) is hidden from the start.
    entryRow(2)->hide();
    connect(m_group, &QButtonGroup::idClicked, this, &NVRSetWgt::switchPages);
    connect(m_toggle, &QPushButton::clicked, this, &NVRSetWgt::displayStoragePage);
    connect(m_systemInfo, &NvrSystemInfo::isSureDeleteDevice, this, &NVRSetWgt::toDeleteDevice);
    connect(m_systemInfo, &NvrSystemInfo::isSureRebootDevice, this, &NVRSetWgt::toRebootDevice);
    connect(m_net, &NetManage::set_net_dhcp, this, &NVRSetWgt::set_net_dhcp);
    connect(m_net, &NetManage::set_net_ipv4, this, &NVRSetWgt::set_net_ipv4);
    connect(m_net, &NetManage::set_net_dns, this, &NVRSetWgt::set_net_dns);
    connect(m_net, &NetManage::get_netcard_info, this, &NVRSetWgt::get_netcard_info);
}

void NVRSetWgt::initPage_2()
{
    // The disk page and the storage settings page share stack page 1 through their own stack.
    // Index 0 is disk and 1 is storage settings, which is id minus 4 in switchPages.
    m_storageStack = new QStackedLayout(m_page2);
    m_disk = new DiskStorage(m_page2);
    m_storage = new StorageSetting(m_page2);
    m_storageStack->addWidget(m_disk);
    m_storageStack->addWidget(m_storage);
    m_page2->hide();
    // Rows 4 and 5 start hidden to match m_collapsed being true. The first toggle click shows
    // them.
    entryRow(4)->hide();
    entryRow(5)->hide();
    connect(m_disk, &DiskStorage::formatdisk, this, &NVRSetWgt::formatDisk);
    connect(m_storage, &StorageSetting::set_cycle_record, this, &NVRSetWgt::set_cycle_record);
    connect(m_storage, &StorageSetting::set_record_expired, this, &NVRSetWgt::set_record_expired);
    connect(m_storage, &StorageSetting::set_schedule_record, this, &NVRSetWgt::set_schedule_record);
    // Each poll tick runs formatPollTick. The timer itself is started by the format sequence, not
    // here.
    connect(&m_poll, &QTimer::timeout, this, &NVRSetWgt::formatPollTick);
}
