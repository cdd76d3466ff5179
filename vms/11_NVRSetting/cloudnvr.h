#pragma once
// A cloud NVR of the signed-in account, its settings relayed by the cloud. Records follow the
// LAN protocol's shapes so the window treats both NVRs alike; answers arrive on the GUI thread.
#include "11_NVRSetting/nvrlink.h"

#include "qv_records.h"

#include <QJsonObject>

class CloudNvr : public NvrLink
{
    Q_OBJECT
public:
    explicit CloudNvr(QVDevice *record, QObject *parent = nullptr);

    QVDevice *record() const { return m_record; }
    std::shared_ptr<const HandleSlot> handleSlot() const override { return nullptr; }
    QString getIpAddr() const override;
    const NV_ResponseLogin *getNvrInfo() const override { return &m_login; }
    NV_ResponseStorageSet *getNvrStorageInfo() override { return &m_storage; }
    bool canUpgrade() const override { return false; }
    // The channels of a cloud NVR are no LAN cameras: no tile holds them as such.
    int getCameraNum() const override { return 0; }
    CameraDevice *camera(int) const override { return nullptr; }

    void readStorage(Done done) override;
    void formatDisk(int uniqueID, Done done) override;
    void setCycleRecord(bool on, Done done) override;
    void setScheduleRecord(bool on, Done done) override;
    void setRecordExpired(int days, Done done) override;
    void readNetCard(CardDone done) override;
    void setNetDhcp(int mode, Done done) override;
    void setNetIpv4(const QByteArray &ip, const QByteArray &mask, const QByteArray &gateway,
                    Done done) override;
    void setNetDns(const QByteArray &dns1, const QByteArray &dns2, Done done) override;
    void deviceReboot() override;

    // The parts of a settings answer, in the LAN records (false: not a settings answer).
    static bool parseSettings(const QByteArray &json, NV_ResponseStorageSet *storage,
                              NV_ResponseNetCard *card);

private:
    void fillLogin();
    void write(const QJsonObject &values, Done done, std::function<void()> kept = {});
    void read(std::function<void(int, const QByteArray &)> done);

    QVDevice *m_record;
    QByteArray m_serial;
    NV_ResponseLogin m_login{};
    NV_ResponseStorageSet m_storage{};
};
