#pragma once
// What a cloud camera row and a cloud NVR row share: the platform record behind the row, the
// name field with the whole name behind its elided text, and the device picture; both follow
// the session's rename and picture-download announcements.
#include <QString>
#include <QWidget>

#include "01_DeviceTree/cloudrows.h"
#include "qv_records.h"

class QLabel;
class QLineEdit;

class CloudRowBase : public QWidget
{
    Q_OBJECT
public:
    QString GetNameLabelText() const;
    // Shows a name the tree gives, translated in the row's own context.
    void SetCameraName(const QString &name);
    // Shows the record's name again (its serial when it has none).
    void changeName();
    QString fullName() const { return m_name.full(); }
    QString iconFile() const { return m_iconFile; }
    QLineEdit *nameField() const { return m_nameLabel; }

signals:
    // Sent by a row that is about to delete itself, while it is still whole: every list that
    // holds it lets go of it first.
    void leaving(CloudRowBase *row);

public slots:
    void changeName(unsigned long long deviceId);
    void changeIotName(QVDevice *qvcamera, QString name);
    // A downloaded picture, announced by the device's serial.
    void SetIconLabelPixmap(QString serial);
    void closeCameraWgt();

protected:
    // A rename announced for the row's device is elided `renameElideMargin` short of the row.
    CloudRowBase(unsigned long long deviceId, int renameElideMargin, QWidget *parent);
    void fitName(const QString &text);
    // Finds the record's picture in the icon folder; it is read and shown when the row is
    // polished, unless a picture was put into the label before (after the form is built).
    void loadPicture();
    void showPicture();
    // The label got its picture from elsewhere: the device picture is not read for it.
    void dropDuePicture() { m_pictureDue = false; }
    bool event(QEvent *event) override;
    // Tells the lists holding this row (leaving), then deletes it.
    void deleteNow();
    // Whether closing the camera settings dialog unbinds the row's device from it.
    virtual bool releasesSettingsDevice() const { return false; }

    QVDevice *const m_record;
    const unsigned long long m_deviceId;
    cloudrows::NameField m_name;
    QString m_iconFile;
    // The device picture: a label (NVR row) or a slot the row draws (camera row).
    QLabel *m_iconLabel = nullptr;
    cloudrows::PictureSlot *m_iconSlot = nullptr;
    QLineEdit *m_nameLabel = nullptr;

private:
    const int m_renameElideMargin;
    bool m_pictureDue = false;
};
