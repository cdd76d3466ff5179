#include "01_DeviceTree/cloudrowbase.h"

#include "10_CameraSetting/camerastorage.h"
#include "13_LoginPage/iotlogin.h"
#include "config/configinfo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>

CloudRowBase::CloudRowBase(unsigned long long deviceId, int renameElideMargin, QWidget *parent)
    : QWidget(parent)
    , m_record(reinterpret_cast<QVDevice *>(static_cast<quintptr>(deviceId)))
    , m_deviceId(deviceId)
    , m_renameElideMargin(renameElideMargin)
{
    IOTLogin *session = getIotUser();
    connect(session, &IOTLogin::toChangeItemNameSingal, this, &CloudRowBase::changeIotName);
    connect(session, &IOTLogin::downloadItemIconSuccessSignal, this, &CloudRowBase::SetIconLabelPixmap);
}

void CloudRowBase::deleteNow()
{
    emit leaving(this);
    delete this;
}

QString CloudRowBase::GetNameLabelText() const
{
    return m_nameLabel->text();
}

void CloudRowBase::fitName(const QString &text)
{
    m_name.show(text, width());
}

void CloudRowBase::SetCameraName(const QString &name)
{
    fitName(QCoreApplication::translate(metaObject()->className(), name.toUtf8().constData()));
}

void CloudRowBase::changeName()
{
    fitName(cloudrows::recordName(m_record));
}

void CloudRowBase::changeName(unsigned long long)
{
    changeName();
    m_nameLabel->setCursorPosition(0);
}

void CloudRowBase::changeIotName(QVDevice *qvcamera, QString name)
{
    if (qvcamera && qvcamera == m_record)
        m_name.showRenamed(name, width(), m_renameElideMargin);
}

void CloudRowBase::loadPicture()
{
    const QString folder = ConfigInfo::GetInstance()->getConfigDownloadIconPath();
    m_iconFile = cloudrows::iconFilePath(folder, m_record ? m_record->iconUrl : nullptr);
    // A tree's camera row shows the default picture right after it is made: reading the file
    // for it would be thrown away.
    m_pictureDue = true;
}

bool CloudRowBase::event(QEvent *event)
{
    if (event->type() == QEvent::Polish && m_pictureDue)
        showPicture();
    return QWidget::event(event);
}

void CloudRowBase::showPicture()
{
    m_pictureDue = false;
    // Each device has a picture of its own: read for this row, not kept in the shared cache.
    if (m_iconSlot)
        m_iconSlot->setPixmap(cloudrows::filePicture(m_iconFile, m_iconSlot->size()));
    else
        m_iconLabel->setPixmap(cloudrows::filePicture(m_iconFile, m_iconLabel->size()));
}

void CloudRowBase::SetIconLabelPixmap(QString serial)
{
    if (!m_record || serial != QString::fromUtf8(m_record->snNum))
        return;
    showPicture();
}

void CloudRowBase::closeCameraWgt()
{
    qDebug() << "close camera setting widget";
    CameraStorage *dialog = CameraStorage::GetInstance();
    // The camera row lets go of its device there; the NVR row leaves the binding as it is.
    if (releasesSettingsDevice())
        dialog->setCurrQVCamera(nullptr);
    dialog->hide();
    disconnect(dialog, &CameraStorage::closeSelf, this, &CloudRowBase::closeCameraWgt);
}
