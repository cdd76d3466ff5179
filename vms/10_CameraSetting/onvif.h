#pragma once
// The ONVIF page (a switch and the camera's address) and the password popup its switch opens.
// Both are forms only: nothing reaches a device.
#include <QWidget>

class QLabel;
class QLineEdit;
class SlideButton;

class OnVif : public QWidget
{
    Q_OBJECT
public:
    explicit OnVif(QWidget *parent = nullptr);
    void initUi();
    void setIPAddress(const QString &text);

    SlideButton *onvifSwitch() const { return m_switch; }
    QLabel *addressLabel() const { return m_address; }

signals:
    void ONVIFIsOpen(bool on);

private:
    SlideButton *m_switch = nullptr;
    QWidget *m_column = nullptr;
    QLabel *m_address = nullptr;
};

class OnVifChildWgt : public QWidget
{
    Q_OBJECT
public:
    explicit OnVifChildWgt(QWidget *parent = nullptr);
    void initUi();
    QString GetPassword() const { return m_password; }
    QLineEdit *passwordField() const { return m_field; }

signals:
    void onVifChildWgtClose(bool value);

public slots:
    void sendChangeStatusSignal();
    void HidePasswordFunc();
    void DisplayPasswordFunc();

protected:
    // A typed password is not kept for the next showing.
    void hideEvent(QHideEvent *event) override;

private:
    QString m_password;
    QLineEdit *m_field = nullptr;
};
