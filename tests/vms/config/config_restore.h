#pragma once
// The one configuration outlives a test: a test that changes the permission byte or the saved
// device records through these gets what it found back when the guard goes. The configuration is
// only touched once the test's home is set up.
#include "config/configinfo.h"

#include <QVector>

#include <optional>

namespace velkor::test {

class PermissionRestore
{
public:
    PermissionRestore() = default;
    PermissionRestore(const PermissionRestore &) = delete;
    PermissionRestore &operator=(const PermissionRestore &) = delete;
    ~PermissionRestore()
    {
        if (m_saved)
            ConfigInfo::GetInstance()->setConfigPermission(*m_saved);
    }
    void set(int byte)
    {
        if (!m_saved)
            m_saved = ConfigInfo::GetInstance()->getConfigPermission();
        ConfigInfo::GetInstance()->setConfigPermission(byte);
    }

private:
    std::optional<int> m_saved;
};

class DeviceRecordsRestore
{
public:
    DeviceRecordsRestore() = default;
    DeviceRecordsRestore(const DeviceRecordsRestore &) = delete;
    DeviceRecordsRestore &operator=(const DeviceRecordsRestore &) = delete;
    ~DeviceRecordsRestore()
    {
        // The records are the current account's; a test may have left another or none current.
        ConfigInfo *config = ConfigInfo::GetInstance();
        QVector<device_num_info_t> *records = config->getDeviceNumVec();
        if (m_saved && records && config->getConfigAccount() == m_account)
            *records = *m_saved;
    }
    // Keeps the records aside; the test starts with none.
    void startEmpty()
    {
        QVector<device_num_info_t> *records = ConfigInfo::GetInstance()->getDeviceNumVec();
        if (!records)
            return;
        if (!m_saved) {
            m_saved = *records;
            m_account = ConfigInfo::GetInstance()->getConfigAccount();
        }
        records->clear();
    }

private:
    std::optional<QVector<device_num_info_t>> m_saved;
    QString m_account;
};

} // namespace velkor::test
