/*
 * Builds the storage settings page and turns its controls into signals. Each slide switch emits
 * its setting as soon as its status changes, and the days field emits a clamped day count when
 * editing finishes. setStorageInfo restores the switches from the NVR's record, and the days field
 * and range hint are visible only while expiry is on.
 */
#include "storagesetting.h"

#include "10_CameraSetting/slidebutton.h"
#include "toolWidget/qssmanager.h"
#include "toolWidget/widgetsheets.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

StorageSetting::StorageSetting(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("StorageSetting");
    resize(596, 700);
    initUi();
    connect(m_loop, &SlideButton::statusChanged, this, &StorageSetting::resultCirWrite);
    connect(m_record, &SlideButton::statusChanged, this, &StorageSetting::resultRecord);
    connect(m_expiry, &SlideButton::statusChanged, this, &StorageSetting::resultSaveTime);
    connect(m_days, &QLineEdit::editingFinished, this, &StorageSetting::lineEdit);
    setStyleSheet(QssManager().mergeQssFiles("./qss/StorageSetting.qss"));
}

void StorageSetting::initUi()
{
    auto label = [](QWidget *parent, const char *name, const QString &text, QRect geometry, int px) {
        auto *l = new QLabel(text, parent);
        l->setObjectName(name);
        l->setGeometry(geometry);
        l->setFont(velkor::appFont(px));
        return l;
    };
    auto row = [this](const char *name, QRect geometry) {
        auto *w = new QWidget(this);
        w->setObjectName(name);
        w->setGeometry(geometry);
        return w;
    };
    auto slide = [](QWidget *parent) {
        auto *s = new SlideButton(parent);
        s->setMaximumSize(44, 27);
        s->setGeometry(0, 34, 44, 27);
        return s;
    };
    label(this, "StorageSetting_label", tr("存储设置"), {40, 46, 400, 33}, 24);
    QWidget *loop = row("StorageSetting_widget", {40, 114, 300, 62});
    label(loop, "StorageSetting_label_2", tr("循环写入"), {0, 0, 300, 27}, 18);
    m_loop = slide(loop);
    QWidget *record = row("StorageSetting_widget_2", {40, 196, 300, 62});
    label(record, "StorageSetting_label_3", tr("录像"), {0, 0, 300, 27}, 18);
    m_record = slide(record);
    QWidget *expiry = row("StorageSetting_widget_3", {40, 278, 540, 70});
    label(expiry, "StorageSetting_label_4", tr("录像过期时间(天)"), {0, 0, 300, 27}, 18);
    m_expiry = slide(expiry);
    m_days = new QLineEdit(expiry);
    m_days->setObjectName("StorageSetting_lineEdit");
    m_days->setGeometry(60, 32, 70, 30);
    m_days->setFont(velkor::appFont(18));
    // The validator accepts 0..999 while typing; lineEdit then clamps the value to 1..750.
    m_days->setValidator(new QIntValidator(0, 999, m_days));
    m_hint = label(expiry, "StorageSetting_label_5", tr("(有效范围为1~750)"), {140, 35, 400, 25}, 18);
}

void StorageSetting::setStorageInfo(const NV_ResponseStorageSet *record)
{
    if (!record)
        return;
    m_loop->slideBtnrestore(record->bCycle != 0);
    m_record->slideBtnrestore(record->bRecordAllTime != 0);
    // Zero days means expiry is off. Any other value turns the switch on and is written into the
    // field.
    const bool expires = record->n_record_expired_days != 0;
    m_expiry->slideBtnrestore(expires);
    m_days->setVisible(expires);
    m_hint->setVisible(expires);
    if (expires)
        m_days->setText(QString::number(record->n_record_expired_days));
}

void StorageSetting::resultCirWrite(bool on)
{
    emit set_cycle_record(on);
}

void StorageSetting::resultRecord(bool on)
{
    emit set_schedule_record(on);
}

// Switching expiry on resets the field to 7 and sends 7. Switching it off hides the field and
// sends 0.
void StorageSetting::resultSaveTime(bool on)
{
    m_days->setVisible(on);
    m_hint->setVisible(on);
    if (on)
        m_days->setText("7");
    emit set_record_expired(on ? 7 : 0);
}

void StorageSetting::lineEdit()
{
    // With expiry off, finishing an edit sends nothing.
    if (!m_expiry->checked())
        return;
    const int typed = m_days->text().toInt();
    // For example, 0 or an empty field (toInt gives 0) becomes 1, 999 becomes 750, and 30 stays
    // 30. The clamped value is written back before it is sent.
    const int days = qBound(1, typed, 750);
    m_days->setText(QString::number(days));
    emit set_record_expired(days);
}
