#pragma once
// The NVR settings window's network page: DHCP or a static IPv4 address with mask, gateway and
// two DNS servers for the NVR's first network card. It emits what the user asks for; the
// window makes the calls and hands the card record back.
#include "netmsgdef.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class NetManage : public QWidget
{
    Q_OBJECT
public:
    explicit NetManage(QWidget *parent = nullptr);

    // A static set-up in the plain dotted form the device takes, or an error text.
    struct StaticSetup
    {
        QString ip, mask, gateway, dns1, dns2, error;
    };
    static StaticSetup checkStatic(const QString &ip, const QString &mask, const QString &gateway,
                                   const QString &dns1, const QString &dns2);
    // Typed dotted text ("192.168.001.010", mask blanks allowed) in plain form; empty when it is
    // no whole IPv4 address.
    static QString plainIpv4(const QString &typed);

    void comboxChange();
    void saveBtnClicked();
    void updateBtnClicked();
    void showDHCP();
    void showStaIP();
    void set_netcard_info(const NV_ResponseNetCard &card);

    QComboBox *combo() const { return m_combo; }
    QLineEdit *input(int i) const { return m_inputs[i]; }
    QLabel *stateLabel() const { return m_state; }
    QList<QLabel *> optionalLabels() const { return m_optional; }

signals:
    void set_net_dhcp(int flag);
    void set_net_ipv4(QString ip_str, QString mask_str, QString gateway_str);
    void set_net_dns(QString dns1_str, QString dns2_str);
    void get_netcard_info();

private:
    void initUi();
    void redraw();

    NV_ResponseNetCard m_card{};
    bool m_awaitingView = false;
    QComboBox *m_combo = nullptr;
    QLineEdit *m_inputs[5] = {};
    QList<QLabel *> m_optional;
    QLabel *m_state = nullptr;
    QPushButton *m_save = nullptr, *m_update = nullptr;
};
