#pragma once
// The NVR settings window's storage settings page: loop write, recording all the time and the
// expiry of recordings after 1..750 days. Each change goes out at once; no save button.
#include "netmsgdef.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class SlideButton;

class StorageSetting : public QWidget
{
    Q_OBJECT
public:
    explicit StorageSetting(QWidget *parent = nullptr);

    // Shows the NVR's record without emitting anything.
    void setStorageInfo(const NV_ResponseStorageSet *record);

    SlideButton *loopSwitch() const { return m_loop; }
    SlideButton *recordSwitch() const { return m_record; }
    SlideButton *expirySwitch() const { return m_expiry; }
    QLineEdit *daysField() const { return m_days; }
    QLabel *rangeHint() const { return m_hint; }

signals:
    void set_cycle_record(bool flag);
    void set_record_expired(int days);
    void set_schedule_record(bool flag);

private:
    void initUi();
    void resultCirWrite(bool on);
    void resultRecord(bool on);
    void resultSaveTime(bool on);
    void lineEdit();

    SlideButton *m_loop = nullptr, *m_record = nullptr, *m_expiry = nullptr;
    QLineEdit *m_days = nullptr;
    QLabel *m_hint = nullptr;
};
