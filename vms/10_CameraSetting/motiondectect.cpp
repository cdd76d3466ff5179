/*
 * Builds the motion detection settings page from absolutely placed labels, combo boxes, check
 * boxes and two slide switches. The page switch sits outside m_motionGroup and shows or hides it.
 * The human switch sits inside that group and shows or hides the nested m_humanGroup. m_humanOpen
 * remembers the human switch, so reopening the motion group restores the human group as it was
 * left. The combo and check box values are only held by their widgets here.
 */
#include "motiondectect.h"

#include "10_CameraSetting/slidebutton.h"
#include "toolWidget/widgetsheets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>

namespace {
// Creates a label owned by parent; the object name is what initFont matches to pick a font size.
QLabel *label(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    return l;
}

QComboBox *combo(QWidget *parent, const char *name, const QStringList &items, QRect geometry)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setGeometry(geometry);
    return c;
}

// Returns two-digit strings from 00 up to last inclusive: last 12 gives 13 items, 00 to 12, and
// width 2 with fill '0' turns 7 into 07.
QStringList numbers(int last)
{
    QStringList out;
    for (int i = 0; i <= last; i++)
        out << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return out;
}
} // namespace

MotionDectect::MotionDectect(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("MotionDectect");
    setFixedSize(596, 754);
    label(this, "label", tr("移动侦测"), {40, 43, 200, 33});
    label(this, "label_2", tr("移动侦测"), {40, 111, 200, 25});
    m_motionGroup = new QWidget(this);
    m_motionGroup->setObjectName("widget");
    // The group starts at y 201 and is 553 high, filling the 754 px page; the human group inside
    // it ends at 365 + 188 = 553.
    m_motionGroup->setGeometry(0, 201, 596, 553);
    label(m_motionGroup, "label_3", tr("移动侦测灵敏度"), {40, 0, 300, 25});
    m_sensitivity = combo(m_motionGroup, "comboBox", {tr("关"), tr("低"), tr("中"), tr("高")}, {40, 33, 300, 42});
    label(m_motionGroup, "label_4", tr("移动侦测区域设置"), {40, 105, 300, 25});
    auto *area = new QPushButton(tr("设置"), m_motionGroup);
    area->setObjectName("MotionDectect_pushButton");
    area->setGeometry(40, 138, 76, 34);
    label(m_motionGroup, "label_5", tr("布防时间"), {40, 211, 100, 42});
    m_hours = combo(m_motionGroup, "comboBox_2", numbers(12), {141, 211, 80, 42});
    auto *colon = label(m_motionGroup, "label_6", ":", {228, 218, 8, 27});
    colon->setStyleSheet("font: 20pt \"Agency FB\";");
    colon->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_minutes = combo(m_motionGroup, "comboBox_3", numbers(59), {246, 211, 80, 42});
    label(m_motionGroup, "label_7", tr("人形过滤"), {40, 275, 300, 25});
    m_humanGroup = new QWidget(m_motionGroup);
    m_humanGroup->setObjectName("widget_2");
    m_humanGroup->setGeometry(0, 365, 596, 188);
    label(m_humanGroup, "label_8", tr("检测目标"), {40, 0, 300, 25});
    label(m_humanGroup, "label_9", tr("联动触发"), {40, 94, 300, 25});
    // The order here is the order of m_checks: indices 0 to 2 are the detection targets, 3 and 4
    // the linked actions.
    const struct { const char *name; QString text; int x, y; } boxes[] = {
        {"checkBox", tr("机动车"), 40, 38}, {"checkBox_2", tr("非机动车"), 171, 38},
        {"checkBox_3", tr("人形"), 317, 38}, {"checkBox_4", tr("录像"), 40, 131},
        {"checkBox_5", tr("消息上报"), 170, 131}};
    for (const auto &b : boxes) {
        auto *box = new QCheckBox(b.text, m_humanGroup);
        box->setObjectName(b.name);
        box->move(b.x, b.y);
        m_checks << box;
    }
    // The same three init calls run again if initUi is called; initCustomButton guards itself, so
    // only one pair of switches ever exists.
    initFont();
    initCustomButton();
    initComboBox();
    velkor::applyStyleSheets({this}, {"./qss/MotionDectect.qss", "./qss/setting.qss"});
}

void MotionDectect::initFont()
{
    // findChildren searches the whole tree, so labels inside both groups are sized too. label_6,
    // the colon, keeps its own stylesheet font, and the page title "label" gets 24 instead of 16.
    for (QLabel *l : findChildren<QLabel *>())
        if (l->objectName() != "label_6")
            l->setFont(velkor::appFont(l->objectName() == "label" ? 24 : 16));
    for (QCheckBox *c : m_checks)
        c->setFont(velkor::appFont(18));
    m_sensitivity->setFont(velkor::appFont(18));
}

void MotionDectect::initCustomButton()
{
    // Without this guard, a second call from initUi would add a second pair of switches and
    // duplicate the connections.
    if (m_motionSwitch)
        return;
    m_motionSwitch = new SlideButton(this);
    m_motionSwitch->setGeometry(40, 144, 44, 27);
    // The human switch is a child of m_motionGroup, so it disappears together with that group.
    m_humanSwitch = new SlideButton(m_motionGroup);
    m_humanSwitch->setGeometry(40, 308, 44, 27);
    connect(m_motionSwitch, &SlideButton::statusChanged, this, &MotionDectect::isOpenMotionDetectWgt);
    connect(m_humanSwitch, &SlideButton::statusChanged, this, &MotionDectect::isOpenHumanDetectWgt);
}

void MotionDectect::initUi()
{
    initFont();
    initCustomButton();
    initComboBox();
}

void MotionDectect::initComboBox()
{
    m_sensitivity->setView(new QListView(m_sensitivity));
}

// Hiding m_motionGroup also hides the human group and switch inside it, without changing their own
// visibility flags.
void MotionDectect::isOpenMotionDetectWgt(bool on)
{
    if (!on) {
        m_motionGroup->hide();
        return;
    }
    m_motionGroup->show();
    // The human group follows the remembered switch state, not whatever it showed before the
    // motion group was hidden.
    m_humanGroup->setVisible(m_humanOpen);
}

void MotionDectect::isOpenHumanDetectWgt(bool on)
{
    m_humanGroup->setVisible(on);
    // Stored so isOpenMotionDetectWgt can restore the human group when the motion group is
    // reopened.
    m_humanOpen = on;
}
