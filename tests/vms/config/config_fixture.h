#pragma once
// A store in a fresh working directory under a known file key, and helpers that read and write
// the stored files the way the store does, independently of the store.
#include "config/configinfo.h"
#include "config/filekey.h"
#include "home_test.h"
#include "toolWidget/encryption.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace velkor::test {

// The constructor is protected: every test makes its own store, as a fresh start would.
class Store : public ConfigInfo
{
public:
    Store() = default;
    using ConfigInfo::readAccountBytes;
    using ConfigInfo::readSettingsBytes;
};

inline const encryption::Key kTestKey = {0x0badf00du, 0x12345678u, 0x9abcdef0u, 0x0fedcba9u};

class ConfigTest : public HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        qputenv("VELKOR_FILE_KEY", "0badf00d123456789abcdef00fedcba9");
    }
    void TearDown() override
    {
        qunsetenv("VELKOR_FILE_KEY");
        HomeTest::TearDown();
    }

    QByteArray plainText(const QString &file) const
    {
        return encryption::decipherFileBytes(readFile(file), kTestKey);
    }
    QJsonObject readJson(const QString &file) const
    {
        return QJsonDocument::fromJson(plainText(file)).object();
    }
    void writeJson(const QString &file, const QJsonObject &obj) const
    {
        writeFile(file, encryption::encipherFileBytes(QJsonDocument(obj).toJson(), kTestKey));
    }
};

} // namespace velkor::test
