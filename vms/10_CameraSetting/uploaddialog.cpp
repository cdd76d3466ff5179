/*
 * The common base of the two update windows: it builds the form, sends a chosen file to the bound
 * LAN device on the given upload thread, and shows every outcome in the progress label. A subclass
 * passes in its texts and thread, then calls bindDevice; without a device, OK only reports
 * failure. OK needs a non-empty path and the device configuration right. The upload stops when the
 * window is destroyed or the device goes away. The window can be dragged with the left button.
 */
#include "uploaddialog.h"

#include "10_CameraSetting/landevice.h"
#include "10_CameraSetting/otauploadthread.h"
#include "config/configinfo.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/placeover.h"
#include "toolWidget/widgetsheets.h"
#include "toolWidget/panelwindow.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileDialog>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {
const char *const kSuccess = QT_TRANSLATE_NOOP("FirmwareUpdate", "固件发送成功");
const char *const kFail = QT_TRANSLATE_NOOP("FirmwareUpdate", "更新失败,请检查更新包");
const char *const kOpenFail = QT_TRANSLATE_NOOP("FirmwareUpdate", "打开文件失败");
} // namespace

UploadDialog::UploadDialog(const Texts &texts, OtaUploadThread *thread, QWidget *parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_thread(thread)
{
    // The window owns the thread. The destructor stops it and waits for it before Qt deletes its
    // children, because deleting a QThread that is still running aborts the program.
    m_thread->setParent(this);
    buildForm();
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setWindowModality(Qt::ApplicationModal);
    // Looks up the panel by the name "<context>_top_widget", which buildForm creates, so buildForm
    // must run before this line.
    velkor::setPanelWindow(this, findChild<QWidget *>(QString::fromLatin1(m_texts.context) + "_top_widget"));
    setWindowTitle("Velkor");
    velkor::applyStyleSheets({this}, {QStringLiteral("./qss/%1.qss").arg(m_texts.context),
                                      "./qss/setting.qss"});

    connect(m_close, &QPushButton::clicked, this, &UploadDialog::closeDialog);
    connect(m_cancel, &QPushButton::clicked, this, &UploadDialog::closeDialog);
    connect(m_browse, &QPushButton::clicked, this, &UploadDialog::getFilePath);
    connect(m_ok, &QPushButton::clicked, this, &UploadDialog::okClicked);
    // These signals come from the worker thread. Because the dialog lives in the GUI thread, Qt
    // queues them and the label changes happen on the GUI thread.
    connect(m_thread, &OtaUploadThread::updateSystemFailSignal, this, &UploadDialog::updateSystemFail);
    connect(m_thread, &OtaUploadThread::openUrlFailSignal, this, &UploadDialog::openUrlFail);
    connect(m_thread, &OtaUploadThread::updateSystemSuccessSignal, this,
            &UploadDialog::updateSystemSuccess);
}

UploadDialog::~UploadDialog()
{
    // The thread is a child: it stops before its next piece and is waited for when deleted.
    m_thread->SetRunning(false);
    m_thread->wait();
}

// If the dialog's own context has no translation, translate returns the source unchanged, and the
// FirmwareUpdate context is tried next. The shared kSuccess, kFail and kOpenFail strings are found
// there.
QString UploadDialog::text(const char *source) const
{
    // The shared texts live in the camera dialog's context; the rest in each dialog's own.
    QString own = QCoreApplication::translate(m_texts.context, source);
    if (own != QString::fromUtf8(source))
        return own;
    return QCoreApplication::translate("FirmwareUpdate", source);
}

void UploadDialog::bindDevice(LanDevice *device)
{
    // Drops every connection from the previous device, so destroying the old device no longer
    // stops the thread.
    if (m_device)
        disconnect(m_device, nullptr, this, nullptr);
    m_device = device;
    // Null is allowed: it leaves no device, and updateFirmWare then refuses.
    if (device)
        connect(device, &QObject::destroyed, this, &UploadDialog::deviceGone);
}

void UploadDialog::deviceGone()
{
    // The handle goes with the device: nothing may be sent on it afterwards.
    m_thread->SetRunning(false);
    m_thread->wait();
}

void UploadDialog::getFilePath()
{
    // A cancelled file dialog returns an empty string, which clears the path, so OK then does
    // nothing.
    m_path->setText(QFileDialog::getOpenFileName(this, QString(), "./", QString()));
}

void UploadDialog::okClicked()
{
    if (m_path->text().isEmpty())
        return;
    // The message dialog has no parent. placeOver positions it over this window.
    if (!permissionAllows(ConfigInfo::GetInstance()->getConfigPermission(),
                          PERMISSION_CHECK_DEVICE_CONFIG)) {
        qDebug() << "upload refused: no device configuration right";
        auto *box = new CustomMessageDialog;
        box->setDialogKind(CUS_MESSAGE_NO_PERMISSION);
        velkor::placeOver(box, this);
        box->show();
        return;
    }
    // The warning that closing interrupts the upload appears together with the progress line.
    m_progress->show();
    m_warning->show();
    updateFirmWare();
}

void UploadDialog::updateFirmWare()
{
    // A second OK while an upload is running is ignored, so the running upload is never restarted
    // with a new path or handle.
    if (m_thread->isRunning())
        return;
    // m_device is a QPointer, so a device that has been destroyed reads as null here.
    if (!m_device) {
        qDebug() << "upload refused: no device";
        updateSystemFail();
        return;
    }
    m_progress->setText(text(m_texts.progress));
    m_thread->setUrl(m_path->text());
    m_thread->setHandleSlot(m_device->handleSlot());
    // closeDialog and deviceGone leave the running flag false, so it is raised again before each
    // start.
    m_thread->SetRunning(true);
    m_thread->start(QThread::InheritPriority);
}

void UploadDialog::closeDialog()
{
    // Only lowers the flag and does not wait. Until the thread ends, a new OK is ignored by the
    // isRunning check.
    m_thread->SetRunning(false);
    m_path->clear();
    m_progress->hide();
    close();
}

void UploadDialog::updateSystemSuccess()
{
    m_progress->setText(text(kSuccess));
}

void UploadDialog::updateSystemFail()
{
    m_progress->setText(text(kFail));
}

void UploadDialog::openUrlFail()
{
    m_progress->setText(text(kOpenFail));
}

void UploadDialog::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // The offset is the cursor's distance from the window's top-left corner. Example: window
        // at (100,100) and press at (150,120) give (50,20); moving to (300,200) then places the
        // window at (250,180).
        m_dragOffset = event->globalPos() - pos();
    }
    QWidget::mousePressEvent(event);
}

void UploadDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPos() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

void UploadDialog::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
