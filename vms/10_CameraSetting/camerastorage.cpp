#include "camerastorage.h"

#include "10_CameraSetting/basefunc.h"
#include "10_CameraSetting/custombutton.h"
#include "10_CameraSetting/motiondectect.h"
#include "10_CameraSetting/onvif.h"
#include "10_CameraSetting/slidebutton.h"
#include "10_CameraSetting/systeminfo.h"
#include "mainvms.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/widgetsheets.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

CameraStorage *CameraStorage::m_instance = nullptr;
std::mutex CameraStorage::m_mtx;

namespace {
struct Entry
{
    int id;
    const char *text;
    const char *icon;
};
// Side-bar order; the texts' leading blanks indent the sub-entries.
const Entry kEntries[] = {
    {1, QT_TRANSLATE_NOOP("CameraStorage", " 系统信息"), ":/image-velkor/camera_system.png"},
    {2, QT_TRANSLATE_NOOP("CameraStorage", " 相机设置"), ":/image/camera_setting.png"},
    {4, QT_TRANSLATE_NOOP("CameraStorage", "         基本功能"), nullptr},
    {5, QT_TRANSLATE_NOOP("CameraStorage", "         移动侦测"), nullptr},
    {6, QT_TRANSLATE_NOOP("CameraStorage", "         包裹检测"), nullptr},
    {7, QT_TRANSLATE_NOOP("CameraStorage", "         声光报警"), nullptr},
    {8, QT_TRANSLATE_NOOP("CameraStorage", "         报警设置"), nullptr},
    {9, QT_TRANSLATE_NOOP("CameraStorage", "         码流设置"), nullptr},
    {10, "     ONVIF", nullptr},
    {3, QT_TRANSLATE_NOOP("CameraStorage", " 存储管理"), ":/image/camera_storage.png"},
};
} // namespace

CameraStorage *CameraStorage::GetInstance()
{
    if (m_instance)
        return m_instance;
    std::lock_guard<std::mutex> lock(m_mtx);
    if (!m_instance)
        m_instance = new CameraStorage(gMainVmsHandel);
    return m_instance;
}

CameraStorage::CameraStorage(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    initStoragePage();
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::FramelessWindowHint
                   | Qt::WindowMinimizeButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_TranslucentBackground);
    for (QWidget *c : m_containers.mid(1))
        c->hide();
    connect(entry(1), &QPushButton::clicked, this, &CameraStorage::pageshow);
    connect(entry(2), &QPushButton::clicked, this, &CameraStorage::page_2show);
    connect(entry(3), &QPushButton::clicked, this, &CameraStorage::page_3show);
    connect(m_systemInfo, &SystemInfo::sureDeleteDevice, this, &CameraStorage::toDeleteDevice);
    connect(m_systemInfo, &SystemInfo::sureRebootDevice, this, &CameraStorage::toRebootDevice);
    initCameraSetting();
    for (int id : {1, 2, 3}) {
        CustomButton *b = entry(id);
        b->setToolTip(b->text());
        b->setText(b->fontMetrics().elidedText(b->text(), Qt::ElideRight, b->width() - 28));
    }
    velkor::applyStyleSheets({this}, {"./qss/CameraStorage.qss", "./qss/setting.qss"});
    hide();
}

CameraStorage::~CameraStorage()
{
    m_pollTimer.stop();
    delete m_onvifPopup;
    if (m_formatConfirm)
        delete m_formatConfirm;
    if (m_instance == this)
        m_instance = nullptr;
}

void CameraStorage::buildForm()
{
    setObjectName("CameraStorage");
    setFixedSize(870, 774);
    setWindowTitle("Velkor");
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    auto *top = new QWidget(this);
    top->setObjectName("CameraStorage_top_widget");
    top->setFixedSize(850, 754);
    outer->addWidget(top);
    velkor::addPanelShadow(top, this);

    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *side = new QWidget(top);
    side->setObjectName("CameraStorage_widget");
    side->setFixedSize(222, 754);
    auto *sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    auto *titleArea = new QWidget(side);
    titleArea->setObjectName("CameraStorage_widget_3");
    titleArea->setFixedSize(220, 106);
    m_title = new QLabel(tr("相机设置"), titleArea);
    m_title->setObjectName("CameraStorage_title_label");
    m_title->setGeometry(12, 40, 200, 33);
    m_title->setFont(velkor::appFont(24));
    sideColumn->addWidget(titleArea);
    auto *entries = new QWidget(side);
    entries->setObjectName("CameraStorage_widget_4");
    entries->setFixedSize(220, 648);
    sideColumn->addWidget(entries);
    buildSideBar(entries);
    row->addWidget(side);

    auto *line = new QLabel(top);
    line->setObjectName("CameraStorage_height_line");
    line->setFixedSize(1, 700);
    row->addWidget(line);

    auto *pageColumn = new QWidget(top);
    pageColumn->setObjectName("CameraStorage_widget_2");
    row->addWidget(pageColumn);
    auto *pageRow = new QHBoxLayout(pageColumn);
    pageRow->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(pageColumn);
    m_pages->setObjectName("stackedWidget");
    pageRow->addWidget(m_pages);
    m_systemInfo = new SystemInfo;
    m_page = m_systemInfo;
    m_page->setObjectName("page");
    m_page2 = new QWidget;
    m_page2->setObjectName("page_2");
    m_page3 = new QWidget;
    m_page3->setObjectName("page_3");
    for (QWidget *p : {m_page, m_page2, m_page3}) {
        p->setMinimumSize(560, 754);
        m_pages->addWidget(p);
    }
    m_pages->setCurrentWidget(m_page);

    auto *closeColumn = new QWidget(pageColumn);
    closeColumn->setObjectName("CameraStorage_widget_8");
    closeColumn->setFixedSize(60, 754);
    pageRow->addWidget(closeColumn);
    auto *close = new QPushButton(closeColumn);
    close->setObjectName("CameraStorage_pushButton_4");
    close->setFlat(true);
    close->setGeometry(18, 18, 24, 24);
    close->setIcon(QIcon(":/image-velkor/white_close.png"));
    close->setIconSize(QSize(24, 24));
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
}

void CameraStorage::buildSideBar(QWidget *column)
{
    m_group = new QButtonGroup(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(20, 0, 20, 0);
    int n = 11;
    for (const Entry &e : kEntries) {
        auto *container = new QWidget(column);
        container->setObjectName(QStringLiteral("CameraStorage_widget_%1").arg(n++));
        container->setFixedSize(180, 42);
        const QString text = e.id == 10 ? QString::fromLatin1(e.text) : tr(e.text);
        auto *button = e.icon ? new CustomButton(container, m_group, text, e.icon, e.id)
                              : new CustomButton(container, m_group, text, e.id);
        if (e.id != 5 && e.id != 6 && e.id != 7)
            button->setFont(velkor::appFont(20));
        m_entries << button;
        m_containers << container;
        layout->addWidget(container);
    }
    layout->addStretch();
}

CustomButton *CameraStorage::entry(int id) const
{
    for (CustomButton *b : m_entries)
        if (b->id() == id)
            return b;
    return nullptr;
}

QWidget *CameraStorage::entryContainer(int id) const
{
    for (int i = 0; i < m_entries.size(); i++)
        if (m_entries[i]->id() == id)
            return m_containers[i];
    return nullptr;
}

void CameraStorage::initCameraSetting()
{
    m_settingsStack = new QStackedLayout(m_page2);
    m_settingsStack->setStackingMode(QStackedLayout::StackOne);
    m_baseFunc = new BaseFunc(m_page2);
    m_onvif = new OnVif(m_page2);
    m_onvifPopup = new OnVifChildWgt;
    m_onvifPopup->hide();
    m_motion = new MotionDectect(m_page2);
    m_settingsStack->addWidget(m_motion);
    m_settingsStack->addWidget(m_baseFunc);
    m_settingsStack->addWidget(m_onvif);
    m_settingsStack->setCurrentIndex(1);
    connect(m_group, &QButtonGroup::idClicked, this, &CameraStorage::switchPages);
    connect(m_onvif->onvifSwitch(), &SlideButton::statusChanged, this, &CameraStorage::ChildWgtIsDisplay);
    connect(m_onvifPopup, &OnVifChildWgt::onVifChildWgtClose, m_onvif->onvifSwitch(),
            &SlideButton::slideBtnrestore);
}

void CameraStorage::pageshow()
{
    m_pages->setCurrentWidget(m_page);
}

void CameraStorage::page_2show()
{
    m_pages->setCurrentWidget(m_page2);
    refreshIndexTree();
}

void CameraStorage::page_3show()
{
    m_pages->setCurrentWidget(m_page3);
}

void CameraStorage::refreshIndexTree()
{
    if (m_expanded) {
        for (int id : {10, 4, 5, 6, 7, 9})
            entryContainer(id)->hide();
        m_expanded = false;
    } else {
        m_expanded = true;
    }
}

void CameraStorage::switchPages(int id)
{
    if (id == 4)
        m_settingsStack->setCurrentIndex(1);
    else if (id == 5)
        m_settingsStack->setCurrentIndex(0);
    else if (id == 10)
        m_settingsStack->setCurrentIndex(2);
}

void CameraStorage::ChildWgtIsDisplay(bool show)
{
    m_onvifPopup->setVisible(show);
}

void CameraStorage::highlightSystemInfo()
{
    for (CustomButton *b : m_entries)
        b->setPushButtonClickBackground(b->id() == 1 ? 1 : -1);
    pageshow();
}

void CameraStorage::setName(bool nvr)
{
    m_title->setText(nvr ? tr("NVR设置") : tr("相机设置"));
}

void CameraStorage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragOffset = event->globalPos() - pos();
    }
    QWidget::mousePressEvent(event);
}

void CameraStorage::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        move(event->globalPos() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

void CameraStorage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
