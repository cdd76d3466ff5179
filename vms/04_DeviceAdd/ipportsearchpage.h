#pragma once
// The device-add window's add-by-address page: an IPv4 field, a port field and an Add button.
// Adding is not defined yet; the button does nothing.
#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;

class IpPortSearchPage : public QWidget
{
    Q_OBJECT
public:
    explicit IpPortSearchPage(QWidget *parent = nullptr);

    void setFocuseWhenOpen();
    void deviceLogin();

    QLineEdit *ipField() const { return m_ip; }
    QLineEdit *portField() const { return m_port; }
    QPushButton *addButton() const { return m_add; }

signals:
    void windowClose();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QLineEdit *m_ip = nullptr;
    QLineEdit *m_port = nullptr;
    QPushButton *m_add = nullptr;
};

// Dotted-decimal IPv4 text in its plain form ("192.168.001.010" gives "192.168.1.10"), or an
// empty text when the address is not four groups of 0 to 255.
QString normalizedIpv4(const QString &text);

// Whether the address answers one ping. The address is checked first and handed to ping as one
// argument (no shell); the wait is bounded and a ping that does not end is killed.
bool judgementIp(const QString &address);
