#pragma once
// The account's permission byte lives in the one configuration, which outlives a test: a test
// that sets it through this gets the value it found back when the guard goes.
#include "config/configinfo.h"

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
    // The configuration is only touched here, inside the test's home.
    void set(int byte)
    {
        if (!m_saved)
            m_saved = ConfigInfo::GetInstance()->getConfigPermission();
        ConfigInfo::GetInstance()->setConfigPermission(byte);
    }

private:
    std::optional<int> m_saved;
};

} // namespace velkor::test
