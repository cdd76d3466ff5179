/*
 * The network page. The combo chooses dynamic or static addressing, and five IPv4 fields hold the
 * address, mask, gateway and two DNS servers. The page never talks to a device: it emits requests
 * and settings as signals and gets the card back through set_netcard_info. In static mode, Save
 * checks every field with checkStatic before anything is sent and shows any error in the red state
 * line. Refresh, and any change of the combo, asks for the card again and redraws.
 */
#include "netmanage.h"

#include "toolWidget/widgetsheets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

namespace {
QString text(const char *field)
{
    // Device fields may fill the whole array without a zero byte, so the length is bounded by
    // NV_TEXT.
    return QString::fromUtf8(field, int(strnlen(field, NV_TEXT)));
}
} // namespace

NetManage::NetManage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("NetManage");
    resize(596, 700);
    initUi();
    // Changing the mode asks for the card again and redraws, just like the Update button.
    connect(m_combo, &QComboBox::currentTextChanged, this, &NetManage::comboxChange);
    connect(m_save, &QPushButton::clicked, this, &NetManage::saveBtnClicked);
    connect(m_update, &QPushButton::clicked, this, &NetManage::updateBtnClicked);
    velkor::applyStyleSheets({this}, {"./qss/NetManageDHCP.qss", "./qss/setting.qss"});
}

void NetManage::initUi()
{
    auto caption = [this](const char *name, const QString &text, int y, int px) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        // The 24-pixel title gets a width of 400, all other captions 240. The tooltip carries the
        // full text when a translation is cut off.
        l->setGeometry(20, y, px == 24 ? 400 : 240, 30);
        l->setToolTip(text);
        l->setFont(velkor::appFont(px));
        return l;
    };
    caption("NetManage_label", tr("网络管理"), 46, 24);
    caption("NetManage_label_2", tr("连接方式"), 122, 20);
    caption("NetManage_label_3", tr("IP协议类型"), 182, 20);
    caption("NetManage_label_5", tr("IP地址"), 242, 20);
    caption("NetManage_label_6", tr("子网掩码"), 302, 20);
    caption("NetManage_label_7", tr("网关地址"), 362, 20);
    caption("NetManage_label_8", tr("首选DNS服务器"), 422, 20);
    caption("NetManage_label_9", tr("备选DNS服务器"), 482, 20);
    m_combo = new QComboBox(this);
    m_combo->setObjectName("NetManage_comboBox");
    m_combo->setGeometry(262, 122, 220, 28);
    m_combo->setFont(velkor::appFont(20));
    // Index 0 means dynamic. redraw and saveBtnClicked treat every other index as static.
    m_combo->addItems({tr("动态IP"), tr("静态IP")});
    auto *protocol = new QLabel("     IPV4", this);
    protocol->setObjectName("NetManage_label_4");
    protocol->setGeometry(262, 182, 220, 28);
    protocol->setFont(velkor::appFont(20));
    const char *names[5] = {"NetManage_lineEdit", "NetManage_lineEdit_2", "NetManage_lineEdit_3",
                            "NetManage_lineEdit_4", "NetManage_lineEdit_5"};
    // The order is address, mask, gateway, primary DNS, secondary DNS, each 60 pixels apart so it
    // lines up with its caption. Example: i = 2 gives y 362.
    for (int i = 0; i < 5; i++) {
        m_inputs[i] = new QLineEdit(this);
        m_inputs[i]->setObjectName(names[i]);
        m_inputs[i]->setGeometry(262, 242 + 60 * i, 220, 28);
        m_inputs[i]->setFont(velkor::appFont(20));
        QMargins margins = m_inputs[i]->textMargins();
        margins.setLeft(20);
        m_inputs[i]->setTextMargins(margins);
        m_inputs[i]->setInputMask("000.000.000.000;");
    }
    // The "(optional)" marks beside the gateway and both DNS fields appear only in the static
    // view.
    const struct { const char *name; int y; } optional[] = {
        {"NetManage_label_12", 360}, {"NetManage_label_11", 422}, {"NetManage_label_10", 482}};
    for (const auto &o : optional) {
        auto *l = new QLabel(tr("(可选)"), this);
        l->setObjectName(o.name);
        l->setGeometry(486, o.y, 110, 30);
        l->setFont(velkor::appFont(20));
        m_optional << l;
    }
    m_state = new QLabel(this);
    m_state->setObjectName("NetManage_state");
    m_state->setGeometry(20, 516, 560, 30);
    m_state->setFont(velkor::appFont(16));
    m_state->setStyleSheet("color: #E64340;");
    auto *buttons = new QWidget(this);
    buttons->setObjectName("NetManage_widget_8");
    buttons->setGeometry(160, 550, 220, 40);
    m_save = new QPushButton(tr("保存"), buttons);
    m_save->setObjectName("NetManage_pushButton");
    m_save->setGeometry(10, 6, 95, 28);
    m_update = new QPushButton(tr("更新"), buttons);
    m_update->setObjectName("NetManage_ip_pushbutton_2");
    m_update->setGeometry(110, 6, 95, 28);
    for (QPushButton *b : {m_save, m_update})
        b->setFont(velkor::appFont(20));
}

void NetManage::set_netcard_info(const NV_ResponseNetCard &card)
{
    // Always stored. When no redraw is awaited, the card only updates the values a later redraw
    // will use.
    m_card = card;
    // A card asked for a view that answers later (a cloud NVR) is drawn when it arrives.
    if (m_awaitingView) {
        m_awaitingView = false;
        redraw();
    }
}

void NetManage::updateBtnClicked()
{
    m_state->clear();
    // The flag is raised before the emit, so an answer delivered inside the emit is drawn at once.
    // The redraw that follows shows the current card until a later answer arrives.
    m_awaitingView = true;
    emit get_netcard_info();
    redraw();
}

void NetManage::comboxChange()
{
    updateBtnClicked();
}

void NetManage::redraw()
{
    if (m_combo->currentIndex() != 0)
        showStaIP();
    else
        showDHCP();
}

void NetManage::showDHCP()
{
    velkor::applyStyleSheets({this}, {"./qss/NetManageDHCP.qss", "./qss/setting.qss"});
    for (QLineEdit *e : m_inputs)
        e->setReadOnly(true);
    for (QLabel *l : qAsConst(m_optional))
        l->hide();
    // Any non-zero value is DHCP: the page itself sets it with 2, a device reports 1.
    const bool dhcp = m_card.netCard[0].dhcp != 0;
    // In the dynamic view the fields appear only when the card reports DHCP. Example: a card with
    // dhcp 0 while "dynamic" is selected hides all five fields until a save takes effect.
    for (QLineEdit *e : m_inputs)
        e->setVisible(dhcp);
    if (!dhcp)
        return;
    const char *fields[5] = {m_card.netCard[0].ip, m_card.netCard[0].mask, m_card.netCard[0].gw,
                             m_card.dns0, m_card.dns1};
    for (int i = 0; i < 5; i++)
        m_inputs[i]->setText(text(fields[i]));
}

void NetManage::showStaIP()
{
    velkor::applyStyleSheets({this}, {"./qss/NetManageIP.qss", "./qss/setting.qss"});
    for (QLineEdit *e : m_inputs) {
        e->show();
        e->setReadOnly(false);
    }
    for (QLabel *l : qAsConst(m_optional))
        l->show();
    const char *fields[5] = {m_card.netCard[0].ip, m_card.netCard[0].mask, m_card.netCard[0].gw,
                             m_card.dns0, m_card.dns1};
    for (int i = 0; i < 5; i++)
        m_inputs[i]->setText(m_card.netCard[0].dhcp ? QString() : text(fields[i]));
}

void NetManage::saveBtnClicked()
{
    m_state->clear();
    if (m_combo->currentIndex() == 0) {
        // Emits set_net_dhcp(2), then asks for the card. m_awaitingView stays unchanged, so the
        // answer updates m_card without a redraw.
        emit set_net_dhcp(2);
        emit get_netcard_info();
        return;
    }
    // Wrong text can cut the NVR off the network: nothing is sent unless every field holds.
    const StaticSetup s = checkStatic(m_inputs[0]->text(), m_inputs[1]->text(), m_inputs[2]->text(),
                                      m_inputs[3]->text(), m_inputs[4]->text());
    if (!s.error.isEmpty()) {
        m_state->setText(s.error);
        return;
    }
    // Here too no redraw is awaited: the answer only refreshes m_card.
    emit get_netcard_info();
    emit set_net_dhcp(0);
    emit set_net_ipv4(s.ip, s.mask, s.gateway);
    // DNS servers are sent only when the first one is non-empty.
    if (!s.dns1.isEmpty())
        emit set_net_dns(s.dns1, s.dns2);
}
