// Feeds arbitrary bytes to the settings and account readers, both as a stored file (deciphered
// first, so mostly damaged) and as the plain JSON text a stored file deciphers to.
#include "config/configinfo.h"
#include "config/filekey.h"
#include "toolWidget/encryption.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

class FuzzStore : public ConfigInfo
{
public:
    using ConfigInfo::readAccountBytes;
    using ConfigInfo::readSettingsBytes;
};

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

struct Setup
{
    QTemporaryDir dir;
    velkor::FileKey key{};
    FuzzStore *store = nullptr;

    Setup()
    {
        qInstallMessageHandler(quiet);
        if (!dir.isValid() || !QDir::setCurrent(dir.path()))
            abort();
        qputenv("VELKOR_HOME", dir.path().toLocal8Bit());
        qputenv("VELKOR_FILE_KEY", "00112233445566778899aabbccddeeff");
        if (!velkor::fileKey(key))
            abort();
        store = new FuzzStore; // lives for the whole run, like the client's store
    }
};

void checkRecords(FuzzStore &s)
{
    for (const account_info_t &entry : *s.getAccountVec())
        for (const device_num_info_t &record : entry.deviceNumVec) {
            if (strnlen(record.snNum, sizeof record.snNum) >= sizeof record.snNum)
                abort();
            for (const auth_password_t &p : record.authPasswordVec)
                if (p.isEmpty() || strnlen(p.authPassword, sizeof p.authPassword) >= sizeof p.authPassword)
                    abort();
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Setup setup;
    FuzzStore &s = *setup.store;
    const QByteArray raw(reinterpret_cast<const char *>(data), int(size));
    const QByteArray asStored = encryption::encipherFileBytes(raw, setup.key);
    for (const QByteArray &bytes : {raw, asStored}) {
        s.readSettingsBytes(bytes);
        (void)s.getConfigVideoPath().isEmpty();
        s.readAccountBytes(bytes);
        checkRecords(s);
        (void)s.getDeviceNumVec();
    }
    return 0;
}
