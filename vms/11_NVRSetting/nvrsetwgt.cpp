// The NVR settings window: construction, the side bar's pages, binding to an NVR, dragging.
#include "nvrsetwgt.h"

#include "10_CameraSetting/custombutton.h"
#include "11_NVRSetting/diskstorage.h"
#include "11_NVRSetting/netmanage.h"
#include "11_NVRSetting/nvrsysteminfo.h"
#include "11_NVRSetting/storagesetting.h"
#include "toolWidget/qssmanager.h"
#include "toolWidget/panelwindow.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QStackedWidget>

#include <cstring>

namespace {
QString recordText(const char *field)
{
    // Record text fields need not end in a NUL. strnlen stops at NV_TEXT bytes, so the read stays
    // inside the field.
    return QString::fromUtf8(field, int(strnlen(field, NV_TEXT)));
}
} // namespace

NVRSetWgt::NVRSetWgt(QWidget *parent)
    : QWidget(parent)
{
    // buildForm must come first, because the calls below find its children by object name and use
    // m_title, m_page2 and the entry rows.
    buildForm();
    setStyleSheet(QssManager().mergeQssFiles("./qss/NVRSetWgt.qss"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::FramelessWindowHint
                   | Qt::WindowMinimizeButtonHint);
    setWindowModality(Qt::ApplicationModal);
    velkor::setPanelWindow(this, findChild<QWidget *>("NVRSetWgt_top_widget"), {"NVRSetWgt_widget_4"});
    initLabs();
    initPage_2();
}

NVRSetWgt::~NVRSetWgt()
{
    m_poll.stop();
}

CustomButton *NVRSetWgt::entry(int id) const
{
    // Entries are matched by side-bar id, not list position, because kEntries lists them as 1, 3,
    // 4, 5, 2.
    for (CustomButton *b : m_entries)
        if (b->id() == id)
            return b;
    return nullptr;
}

QWidget *NVRSetWgt::entryRow(int id) const
{
    CustomButton *b = entry(id);
    return b ? b->parentWidget() : nullptr;
}

void NVRSetWgt::switchPages(int value)
{
    // Side-bar ids map to pages as follows: 1 is system info (index 0). 3 is the network page
    // (index 2), and the page is asked to reread the card. 4 and 5 are the storage page (index 1),
    // with disk (0) or storage settings (1) in its own stack. Id 2 does nothing here.
    switch (value) {
    case 1:
        m_pages->setCurrentIndex(0);
        break;
    case 3:
        m_pages->setCurrentIndex(2);
        m_net->updateBtnClicked();
        break;
    case 4:
    case 5:
        m_pages->setCurrentIndex(1);
        m_storageStack->setCurrentIndex(value - 4);
        break;
    default:
        break;
    }
}

void NVRSetWgt::displayStoragePage()
{
    // Expanding shows both storage rows and selects and shows disk storage. Collapsing only hides
    // the rows and leaves the current page.
    if (m_collapsed) {
        entryRow(4)->show();
        entryRow(5)->show();
        m_collapsed = false;
        for (CustomButton *b : qAsConst(m_entries))
            b->setPushButtonClickBackground(b->id() == 4 ? 4 : -1);
        m_pages->setCurrentIndex(1);
        m_storageStack->setCurrentIndex(0);
    } else {
        entryRow(4)->hide();
        entryRow(5)->hide();
        m_collapsed = true;
    }
}

void NVRSetWgt::displayCurrNVRInfo(NvrLink *nvr)
{
    if (!nvr)
        return;
    for (CustomButton *b : qAsConst(m_entries))
        b->setPushButtonClickBackground(b->id() == 1 ? 1 : -1);
    m_pages->setCurrentIndex(0);
    // A running format poll belongs to the NVR it started for, so binding another NVR ends it
    // without a notice.
    if (nvr != m_pollNvr && m_poll.isActive())
        stopFormatPoll(QString());
    m_nvr = nvr;
    m_systemInfo->setNvrDevice(nvr);
    const NV_ResponseLogin *info = nvr->getNvrInfo();
    // An empty hard_ver means the login record is not known yet, so the information labels are
    // left unchanged.
    if (info->hard_ver[0] != '\0') {
        m_systemInfo->setDeviceModel(recordText(info->hard_ver));
        m_systemInfo->setChanNumber(QString::number(info->video_in));
        m_systemInfo->setDeviceSerialNumber(recordText(info->serial));
        m_systemInfo->SetDeviceAddress(nvr->getIpAddr());
        m_systemInfo->setDeviceServiceNumber(recordText(info->serial));
        m_systemInfo->setSystemVersion(recordText(info->soft_ver));
    }
    if (!nvr->settingsAllowed()) {
        entryRow(3)->hide();
        m_toggle->hide();
    }
    if (!nvr->settingsAllowed() || !nvr->canUpgrade())
        m_systemInfo->setNvrDontUpdate();
    // The storage pages show the NVR's record as it is now, not as it was at login.
    QPointer<NVRSetWgt> self(this);
    QPointer<NvrLink> asked(nvr);
    // A cloud NVR may answer later. The storage pages are redrawn only if the window still exists,
    // the read succeeded and the same NVR is still bound.
    nvr->readStorage([self, asked](int result) {
        if (self && result == 0 && asked && asked == self->m_nvr)
            self->showStorage();
    });
}

void NVRSetWgt::openFor(NvrLink *nvr)
{
    if (!nvr)
        return;
    displayCurrNVRInfo(nvr);
    // Shows the cached storage record at once. The read started above redraws it when it succeeds.
    showStorage();
    show();
}

void NVRSetWgt::showStorage()
{
    displayCurrDiskInfo(m_nvr);
    storage_get_set(m_nvr);
}

void NVRSetWgt::displayCurrDiskInfo(NvrLink *nvr)
{
    if (nvr)
        m_disk->refreshdisplay(nvr->getNvrStorageInfo()->part[0]);
}

void NVRSetWgt::storage_get_set(NvrLink *nvr)
{
    if (nvr)
        m_storage->setStorageInfo(nvr->getNvrStorageInfo());
}

void NVRSetWgt::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // Keeps the grab point under the cursor. A window at (100,100) pressed at global (150,120)
        // gives an offset of (50,20). Moving the cursor to (300,200) then puts the window at
        // (250,180).
        m_dragOffset = event->globalPos() - pos();
    }
    QWidget::mousePressEvent(event);
}

void NVRSetWgt::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        move(event->globalPos() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

void NVRSetWgt::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
