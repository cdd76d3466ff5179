#include "uploaddialog.h"

#include "10_CameraSetting/landevice.h"
#include "10_CameraSetting/otauploadthread.h"
#include "config/configinfo.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/widgetsheets.h"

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
const char *const kWarning = QT_TRANSLATE_NOOP("FirmwareUpdate", "如果关闭窗口,更新将中断");
const char *const kBrowse = QT_TRANSLATE_NOOP("FirmwareUpdate", "浏览");
const char *const kCancel = QT_TRANSLATE_NOOP("FirmwareUpdate", "取消");
const char *const kOk = QT_TRANSLATE_NOOP("FirmwareUpdate", "确定");
} // namespace

UploadDialog::UploadDialog(const Texts &texts, OtaUploadThread *thread, QWidget *parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_thread(thread)
{
    m_thread->setParent(this);
    buildForm();
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle("Velkor");
    velkor::applyStyleSheets({this}, {QStringLiteral("./qss/%1.qss").arg(m_texts.context),
                                      "./qss/setting.qss"});

    connect(m_close, &QPushButton::clicked, this, &UploadDialog::closeDialog);
    connect(m_cancel, &QPushButton::clicked, this, &UploadDialog::closeDialog);
    connect(m_browse, &QPushButton::clicked, this, &UploadDialog::getFilePath);
    connect(m_ok, &QPushButton::clicked, this, &UploadDialog::okClicked);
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

QString UploadDialog::text(const char *source) const
{
    // The shared texts live in the camera dialog's context; the rest in each dialog's own.
    QString own = QCoreApplication::translate(m_texts.context, source);
    if (own != QString::fromUtf8(source))
        return own;
    return QCoreApplication::translate("FirmwareUpdate", source);
}

void UploadDialog::buildForm()
{
    const QString p = QString::fromLatin1(m_texts.context);
    setObjectName(p);
    setFixedSize(520, 352);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    auto *top = new QWidget(this);
    top->setObjectName(p + "_top_widget");
    top->setFixedSize(500, 332);
    outer->addWidget(top);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 1);
    shadow->setBlurRadius(7);
    shadow->setColor(m_texts.shadow);
    top->setGraphicsEffect(shadow);

    auto *title = new QWidget(top);
    title->setObjectName(p + "_widget");
    title->setGeometry(0, 0, 500, 40);
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 10, 12, 0);
    auto *titleLabel = new QLabel(text(m_texts.title), title);
    titleLabel->setObjectName(p + "_label");
    titleLabel->setFont(velkor::appFont(24));
    m_close = new QPushButton(title);
    m_close->setObjectName(p + "_pushButton");
    m_close->setFixedSize(24, 24);
    m_close->setFlat(true);
    m_close->setIcon(QIcon(":/image/camera_setting_close.png"));
    titleRow->addStretch();
    titleRow->addWidget(titleLabel);
    titleRow->addStretch();
    titleRow->addWidget(m_close);

    auto *content = new QWidget(top);
    content->setObjectName(p + "_widget_2");
    content->setGeometry(0, 40, 500, 292);
    auto *hint = new QLabel(text(m_texts.hint), content);
    hint->setObjectName(p + "_label_2");
    hint->setAlignment(Qt::AlignCenter);
    hint->setGeometry(20, 30, 460, 30);
    m_path = new QLineEdit(content);
    m_path->setObjectName(p + "_lineEdit");
    m_path->setPlaceholderText(text(m_texts.placeholder));
    m_path->setGeometry(20, 100 - 40, 380, 42);
    m_browse = new QPushButton(text(kBrowse), content);
    m_browse->setObjectName(p + "_pushButton_4");
    m_browse->setGeometry(410, 105 - 40, 76, 34);
    m_progress = new QLabel(text(m_texts.progress), content);
    m_progress->setObjectName(p + "_label_3");
    m_progress->setGeometry(20, 158 - 40, 420, m_texts.labelHeight);
    m_progress->setWordWrap(true);
    m_progress->hide();
    m_warning = new QLabel(text(kWarning), content);
    m_warning->setObjectName(p + "_label_4");
    m_warning->setGeometry(20, 194 - 40, 420, m_texts.labelHeight);
    m_warning->hide();
    m_cancel = new QPushButton(text(kCancel), content);
    m_cancel->setObjectName(p + "_cancel_updateBtn");
    m_cancel->setGeometry(302, 238 - 40 + 30, 76, 30);
    m_ok = new QPushButton(text(kOk), content);
    m_ok->setObjectName(p + "_sure_updateBtn");
    m_ok->setGeometry(396, 238 - 40 + 30, 76, 30);
    for (QWidget *w : {static_cast<QWidget *>(hint), static_cast<QWidget *>(m_progress),
                       static_cast<QWidget *>(m_warning), static_cast<QWidget *>(m_browse),
                       static_cast<QWidget *>(m_cancel), static_cast<QWidget *>(m_ok),
                       static_cast<QWidget *>(m_path)})
        w->setFont(velkor::appFont(18));
}

void UploadDialog::bindDevice(LanDevice *device)
{
    if (m_device)
        disconnect(m_device, nullptr, this, nullptr);
    m_device = device;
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
    m_path->setText(QFileDialog::getOpenFileName(this, QString(), "./", QString()));
}

void UploadDialog::okClicked()
{
    if (m_path->text().isEmpty())
        return;
    if (!permissionAllows(ConfigInfo::GetInstance()->getConfigPermission(),
                          PERMISSION_CHECK_DEVICE_CONFIG)) {
        qDebug() << "upload refused: no device configuration right";
        auto *box = new CustomMessageDialog;
        box->setDialogKind(CUS_MESSAGE_NO_PERMISSION);
        box->show();
        return;
    }
    m_progress->show();
    m_warning->show();
    updateFirmWare();
}

void UploadDialog::updateFirmWare()
{
    if (m_thread->isRunning())
        return;
    if (!m_device) {
        qDebug() << "upload refused: no device";
        updateSystemFail();
        return;
    }
    m_progress->setText(text(m_texts.progress));
    m_thread->setUrl(m_path->text());
    m_thread->setHandle(m_device->getHandle());
    m_thread->SetRunning(true);
    m_thread->start(QThread::InheritPriority);
}

void UploadDialog::closeDialog()
{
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
