// Feeds arbitrary bytes to the LAN registry file reader, both as a stored file (deciphered
// first) and as the plain JSON text it deciphers to; what it accepts must save and read back.
#include "camera/deviceinfofile.h"
#include "config/filekey.h"
#include "config/storedfile.h"
#include "toolWidget/encryption.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

const velkor::FileKey kKey{0x01234567u, 0x89abcdefu, 0x00112233u, 0x44556677u};

void check(const QJsonObject &root)
{
    QList<velkor::SavedDevice> devices;
    if (!velkor::parseDeviceInfo(root, devices))
        return;
    // What was read writes back to a file that reads the same.
    QJsonObject again;
    if (!velkor::parseStoredBytes(velkor::storedBytes(velkor::deviceInfoJson(devices), kKey), kKey, again))
        abort();
    QList<velkor::SavedDevice> back;
    if (!velkor::parseDeviceInfo(again, back) || back.size() != devices.size())
        abort();
    for (int i = 0; i < back.size(); ++i)
        if (back[i].ip != devices[i].ip || back[i].psk != devices[i].psk || back[i].kind != devices[i].kind ||
            back[i].channels.size() != devices[i].channels.size())
            abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool once = (qInstallMessageHandler(quiet), true);
    (void)once;
    const QByteArray raw(reinterpret_cast<const char *>(data), int(size));
    // As a stored file, and as the plain text a stored file deciphers to.
    for (const QByteArray &bytes : {raw, encryption::encipherFileBytes(raw, kKey)}) {
        QJsonObject root;
        if (velkor::parseStoredBytes(bytes, kKey, root))
            check(root);
    }
    return 0;
}
