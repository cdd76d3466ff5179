/*
 * Builds the settings window singleton. GetInstance creates it on the first call, with
 * gMainVmsHandel as its parent, under m_mtx with a second check. The constructor builds the form
 * and the storage page, makes the window frameless and application-modal, hides every side-bar
 * container but the first, connects entries 1 to 3 to the three pages, and fills the settings
 * stack. Side-bar entries are found by id through the index-paired lists m_entries and
 * m_containers. A left-button drag moves the window.
 */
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
#include "toolWidget/panelwindow.h"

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

CameraStorage *CameraStorage::GetInstance()
{
    // After the first creation, the instance is returned without taking the lock.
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
    velkor::setPanelWindow(this, findChild<QWidget *>("CameraStorage_top_widget"), {"CameraStorage_widget"});
    // Only the first side-bar container stays visible at start.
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
        // The full text moves to the tooltip, and the button shows it elided to its width less 28.
        b->setText(b->fontMetrics().elidedText(b->text(), Qt::ElideRight, b->width() - 28));
    }
    velkor::applyStyleSheets({this}, {"./qss/CameraStorage.qss", "./qss/setting.qss"});
    hide();
}

CameraStorage::~CameraStorage()
{
    m_pollTimer.stop();
    // The popup has no parent, so it is deleted here. m_formatConfirm is a QPointer and reads null
    // once the dialog is gone, so the dialog is not deleted twice.
    delete m_onvifPopup;
    if (m_formatConfirm)
        delete m_formatConfirm;
    // Clearing the static lets a later GetInstance build a new window.
    if (m_instance == this)
        m_instance = nullptr;
}

// Returns null for an id that no entry has; entryContainer relies on m_entries and m_containers
// sharing indices.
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
    // Index 1 is m_baseFunc: the stack holds m_motion at 0, m_baseFunc at 1 and m_onvif at 2.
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
    // Each showing toggles the tree: the first sets m_expanded, and the next hides containers 10,
    // 4, 5, 6, 7 and 9 and clears it.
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
    // Any other id leaves the stack as it is.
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
        // The offset keeps the grabbed point under the cursor while the window moves.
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
