// The storage page of the camera settings dialog: capacity of a stand-alone LAN camera, format
// of every partition and the poll that follows it.
#include "camerastorage.h"

#include "10_CameraSetting/landevice.h"
#include "10_CameraSetting/slidebutton.h"
#include "config/configinfo.h"
#include "kes_gnxp2_client_cmd.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/placeover.h"
#include "toolWidget/widgetsheets.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Makes a label on parent with the given object name, geometry and application font size in px;
// later code finds some of these labels again by that name.
QLabel *label(QWidget *parent, const char *name, const QString &text, QRect geometry, int px)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    l->setFont(velkor::appFont(px));
    return l;
}

// Turns a size in megabytes into gigabytes with two decimals and a G suffix: 10240 gives 10.00G,
// 1536 gives 1.50G.
QString gigabytes(float megabytes)
{
    return QString::number(double(megabytes) / 1024.0, 'f', 2) + "G";
}
} // namespace

// Builds the storage page on m_page3: a disk summary with an ID, a usage bar and free and total
// figures, the format button with its state line, and a recording switch that reveals the two
// record modes. Nothing is read from the camera here; showCapacity fills the figures later.
void CameraStorage::initStoragePage()
{
    QWidget *page = m_page3;
    label(page, "CameraStorage_label_3", tr("存储管理"), {41, 46, 300, 33}, 24)
        ->setStyleSheet("color: rgba(51, 51, 51, 1);");
    auto *disk = new QWidget(page);
    disk->setObjectName("CameraStorage_widget_5");
    disk->setGeometry(41, 114, 500, 108);
    auto *iconBox = new QWidget(disk);
    iconBox->setObjectName("CameraStorage_widget_6");
    iconBox->setGeometry(0, 20, 63, 63);
    label(iconBox, "CameraStorage_label_10", QString(), {0, 0, 60, 60}, 20);
    auto *summary = new QWidget(disk);
    summary->setObjectName("CameraStorage_widget_7");
    summary->setGeometry(80, 0, 420, 108);
    label(summary, "CameraStorage_label_4", "ID", {0, 10, 30, 27}, 20);
    label(summary, "CameraStorage_label_13", QString(), {40, 10, 80, 27}, 20);
    m_bar = new QProgressBar(summary);
    m_bar->setObjectName("CameraStorage_progressBar");
    m_bar->setGeometry(0, 48, 360, 8);
    m_bar->setTextVisible(false);
    auto *figures = new QWidget(summary);
    figures->setObjectName("CameraStorage_widget_22");
    figures->setGeometry(0, 64, 420, 30);
    auto *row = new QHBoxLayout(figures);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The figures row, left to right: the free amount (label_5), the available caption, the total
    // caption (label_6) and the total amount (label_11).
    const struct { const char *name; QString text; int width; int px; } cells[] = {
        {"CameraStorage_label_5", QString(), 70, 20}, {"CameraStorage_label_12", tr("可用"), 90, 20},
        {"CameraStorage_label_6", tr("总容量："), 120, 20}, {"CameraStorage_label_11", QString(), 70, 20}};
    for (const auto &c : cells) {
        QLabel *l = label(figures, c.name, c.text, {}, c.px);
        l->setFixedWidth(c.width);
        row->addWidget(l);
    }
    // These lookups need the labels made just above. storageLabel finds them by name under
    // m_page3, so the names must stay unique there.
    storageLabel("CameraStorage_label_5")->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    storageLabel("CameraStorage_label_6")->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addStretch();
    m_formatBtn = new QPushButton(tr("格式化"), page);
    m_formatBtn->setObjectName("CameraStorage_pushButton_5");
    m_formatBtn->setGeometry(41, 240, 120, 34);
    m_formatBtn->setFont(velkor::appFont(16));
    m_formatState = label(page, "CameraStorage_format_state", QString(), {180, 240, 360, 34}, 16);

    label(page, "CameraStorage_label_7", tr("录像设置"), {41, 370, 300, 33}, 24)
        ->setStyleSheet("color: rgba(51, 51, 51, 1);");
    label(page, "CameraStorage_label_8", tr("开启"), {41, 420, 200, 25}, 18);
    m_recordSwitch = new SlideButton(page);
    m_recordSwitch->setMaximumSize(44, 27);
    m_recordSwitch->setGeometry(41, 455, 44, 27);
    m_recordSwitch->show();
    m_recordModes = new QWidget(page);
    m_recordModes->setObjectName("CameraStorage_widget_9");
    m_recordModes->setGeometry(41, 500, 400, 80);
    label(m_recordModes, "CameraStorage_label_9", tr("录像模式"), {0, 0, 200, 25}, 20);
    auto *event = new QRadioButton(tr("事件录像"), m_recordModes);
    event->setObjectName("CameraStorage_radioButton");
    event->setGeometry(0, 40, 180, 25);
    auto *allDay = new QRadioButton(tr("全天录像"), m_recordModes);
    allDay->setObjectName("CameraStorage_radioButton_2");
    allDay->setGeometry(190, 40, 180, 25);
    for (QRadioButton *r : {event, allDay})
        r->setFont(velkor::appFont(20));
    // The record modes start hidden; recordIsOpen shows them when the switch turns on.
    m_recordModes->hide();

    connect(m_recordSwitch, &SlideButton::statusChanged, this, &CameraStorage::recordIsOpen);
    connect(m_recordSwitch, &SlideButton::statusChanged, this, &CameraStorage::recordEnable);
    connect(m_formatBtn, &QPushButton::clicked, this, [this] {
        CustomMessageDialog *box = formatConfirmation();
        velkor::placeOver(box, this);
        box->show();
        box->activateWindow();
    });
    // The poll ticks once a second while a format is in progress; formatClicked starts it and
    // stopFormatPoll ends it.
    m_pollTimer.setInterval(1000);
    connect(&m_pollTimer, &QTimer::timeout, this, &CameraStorage::formatPollTick);
}

QLabel *CameraStorage::storageLabel(const char *name) const
{
    return m_page3->findChild<QLabel *>(QString::fromLatin1(name));
}

// Returns the format question box, making it first if there is none. Its confirm signal leads to
// formatClicked.
CustomMessageDialog *CameraStorage::formatConfirmation()
{
    // The box deletes itself when cancelled; a new one is made for the next question.
    if (!m_formatConfirm) {
        m_formatConfirm = new CustomMessageDialog;
        m_formatConfirm->setDialogKind(CUS_MESSAGE_SURE_FORMAT);
        connect(m_formatConfirm, &CustomMessageDialog::sendSureFormat, this, &CameraStorage::formatClicked);
        m_formatConfirm->hide();
    }
    return m_formatConfirm;
}

// Sums total and free size over the counted partitions, in the megabytes gigabytes() expects. For
// example, parts of 30720 and 30720 with 10240 and 0 free give a total of 61440 and free of 10240.
CameraStorage::Capacity CameraStorage::capacityOf(const NV_ResponseStorageSet &record)
{
    Capacity c;
    // The count is clamped to 0..16, so a large count reads at most 16 entries and a negative one
    // reads none.
    c.parts = qBound(0, record.nparts, 16);
    for (int i = 0; i < c.parts; i++) {
        c.total += float(record.part[i].totalsize);
        c.free += float(record.part[i].freesize);
    }
    return c;
}

void CameraStorage::showCapacity(const NV_ResponseStorageSet &record)
{
    const Capacity c = capacityOf(record);
    // With no partition or a zero total, the bar shows empty on a 0..100 range rather than a 0..0
    // range.
    if (c.parts < 1 || c.total == 0.0f) {
        m_bar->setRange(0, 100);
        m_bar->setValue(0);
    } else {
        // Otherwise the bar counts used megabytes out of the total. With a total of 61440 and
        // 10240 free it reads 51200 of 61440, and the labels read 10.00G and 60.00G.
        m_bar->setRange(0, int(c.total));
        m_bar->setValue(int(c.total - c.free));
    }
    storageLabel("CameraStorage_label_5")->setText(gigabytes(c.free));
    storageLabel("CameraStorage_label_11")->setText(gigabytes(c.total));
    storageLabel("CameraStorage_label_13")->setText(QString::number(record.part[0].uniqueID));
}

// Reads the current camera's storage record again into the camera's own cached record, shows it,
// and returns the free space in whole gigabytes, truncated: 10240 MB gives 10, 1000 MB gives 0.
// Without a camera it returns 0 and changes nothing.
int CameraStorage::setBarValue()
{
    if (!m_currCamera)
        return 0;
    NV_ResponseStorageSet *record = m_currCamera->getIpcStorageInfo();
    // The record is shown whatever this call returns.
    m_currCamera->withHandle(
        [record](void *h) { return kes_gnxp2_client_get_storage_set_info(h, record, false); });
    m_storage = record;
    showCapacity(*record);
    return int(capacityOf(*record).free / 1024.0f);
}

void CameraStorage::recordIsOpen(bool on)
{
    qDebug() << "flag = " << (on ? "true" : "false");
    if (on) {
        m_recordModes->raise();
        m_recordModes->show();
    } else {
        m_recordModes->hide();
    }
}

// Formats every partition of the current camera once the user confirms, then starts the poll that
// waits for the camera to report free space again.
void CameraStorage::formatClicked()
{
    if (m_formatConfirm)
        m_formatConfirm->hide();
    // A running poll means a format is already under way, so a second confirmation does nothing.
    if (!m_currCamera || m_pollTimer.isActive())
        return;
    if (!permissionAllows(ConfigInfo::GetInstance()->getConfigPermission(), PERMISSION_CHECK_DEVICE_CONFIG)) {
        qDebug() << "format refused: no device configuration right";
        return;
    }
    m_formatState->clear();
    // The partitions come from the cached record, that is, from the last storage read. Before any
    // read it is all zero, counts no partition, and the format ends as failed.
    const NV_ResponseStorageSet *record = m_currCamera->getIpcStorageInfo();
    const int parts = qBound(0, record->nparts, 16);
    if (parts < 1) {
        qDebug() << "format: the camera reports no partition";
        stopFormatPoll(true);
        return;
    }
    m_formatBtn->setText(tr("格式化中..."));
    // Partitions are formatted in record order. The first nonzero result stops the loop, reports
    // failure and leaves later partitions untouched.
    for (int i = 0; i < parts; i++) {
        const int id = record->part[i].uniqueID;
        const int ret = m_currCamera->withHandle(
            [id](void *h) { return kes_gnxp2_client_set_formatdisk(h, id, false); });
        if (ret != 0) {
            qDebug() << "format of partition" << record->part[i].uniqueID << "failed" << ret;
            stopFormatPoll(true);
            return;
        }
    }
    // The poll is tied to this camera; formatPollTick drops it silently if the current camera
    // changes.
    m_ticks = 0;
    m_pollCamera = m_currCamera;
    m_pollTimer.start(1000);
}

// Each tick rereads the storage. The format counts as done once at least five ticks have passed
// and at least 1 GB is free, so free space seen at tick 2 still waits until tick 5. It counts as
// failed at kFormatPollLimit ticks.
void CameraStorage::formatPollTick()
{
    // The poll belongs to the camera it started for.
    if (!m_currCamera || m_currCamera != m_pollCamera) {
        stopFormatPoll(false);
        return;
    }
    m_ticks++;
    const int freeGb = setBarValue();
    if (m_ticks >= 5 && freeGb > 0)
        stopFormatPoll(false);
    else if (m_ticks >= kFormatPollLimit)
        stopFormatPoll(true);
}

// Ends the poll and restores the button text. A failure also writes the failure text, while
// success leaves the state line empty, as formatClicked cleared it.
void CameraStorage::stopFormatPoll(bool failed)
{
    m_pollTimer.stop();
    m_pollCamera = nullptr;
    m_formatBtn->setText(tr("格式化"));
    if (failed) {
        qDebug() << "format did not complete";
        m_formatState->setText(tr("格式化失败"));
    }
}
