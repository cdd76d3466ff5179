/*
 * Builds the page with fixed geometry: caption labels, two slide switches and an interval combo
 * that shows its items through its own list view. The LED caption and switch are created hidden
 * and share their places with the patrol ones. Toggling the patrol switch or changing the combo
 * emits InspectionTime with the selected seconds, or 0 when the switch is off. setInspectionTime
 * sets both controls with m_loading raised, so the combo change it causes is not reported through
 * IndexChanged.
 */
#include "basefunc.h"

#include "10_CameraSetting/slidebutton.h"
#include "toolWidget/qssmanager.h"
#include "toolWidget/widgetsheets.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>

namespace {
// Seconds per combo entry, in the order the items are added below: index 0 is 1800.
const int kSeconds[] = {1800, 3600, 7200, 14400};

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, int px, QRect geometry)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(velkor::appFont(px));
    label->setGeometry(geometry);
    return label;
}
} // namespace

BaseFunc::BaseFunc(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("BaseFunc");
    m_title = makeLabel(this, "lab_1", tr("基本功能"), 24, {41, 46, 200, 33});
    m_ledCaption = makeLabel(this, "lab_2", tr("状态指示灯"), 18, {41, 114, 89, 25});
    m_ledCaption->hide();
    m_patrolCaption = makeLabel(this, "lab_Inspection", tr("巡检模式开关"), 18, {41, 114, 300, 25});
    m_intervalCaption = makeLabel(this, "lab_InspectionTime", tr("巡检模式间隔时间"), 18, {41, 180, 300, 25});
    m_ledSwitch = new SlideButton(this);
    m_ledSwitch->setGeometry(41, 147, 44, 27);
    m_ledSwitch->hide();
    m_patrolSwitch = new SlideButton(this);
    m_patrolSwitch->setGeometry(41, 147, 44, 27);
    m_combo = new QComboBox(this);
    m_combo->setObjectName("combox_Inspection");
    m_combo->setGeometry(41, 213, 300, 42);
    m_combo->addItems({"30 m", "1 h", "2 h", "4 h"});
    velkor::useWindowsStyle(m_combo);
    m_list = new QListView(m_combo);
    m_list->setObjectName("listView");
    m_list->setSpacing(0);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setUniformItemSizes(true);
    m_combo->setView(m_list);
    setStyleSheet(QssManager().mergeQssFiles("./qss/BaseFunc.qss"));

    connect(m_ledSwitch, &SlideButton::statusChanged, this, &BaseFunc::statusLEDIsOpen);
    connect(m_patrolSwitch, &SlideButton::statusChanged, this, &BaseFunc::InspectionChanged);
    connect(m_combo, &QComboBox::currentTextChanged, this, &BaseFunc::IndexChanged);
}

BaseFunc::~BaseFunc() = default;

int BaseFunc::secondsOfIndex(int index)
{
    // An empty combo has index -1 and so yields -1.
    return index >= 0 && index < 4 ? kSeconds[index] : -1;
}

void BaseFunc::InspectionChanged(bool on)
{
    if (!on) {
        emit InspectionTime(0);
        return;
    }
    const int seconds = secondsOfIndex(m_combo->currentIndex());
    // A -1 from an out-of-range index emits nothing.
    if (seconds > 0)
        emit InspectionTime(seconds);
}

void BaseFunc::IndexChanged()
{
    if (m_loading)
        return;
    // The switch state decides the value: off emits 0 whatever the combo shows.
    InspectionChanged(m_patrolSwitch->checked());
}

void BaseFunc::setInspectionTime(int seconds)
{
    m_loading = true;
    if (seconds <= 0) {
        m_patrolSwitch->slideBtnrestore(false);
        // Off loads as the switch off, with the combo on index 1, 1 h.
        m_combo->setCurrentIndex(1);
    } else {
        m_patrolSwitch->slideBtnrestore(true);
        // An on value missing from the table, such as 600, turns the switch on but leaves the
        // combo where it was.
        for (int i = 0; i < 4; i++)
            if (kSeconds[i] == seconds)
                m_combo->setCurrentIndex(i);
    }
    m_loading = false;
}
