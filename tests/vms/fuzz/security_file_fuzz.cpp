// Arbitrary bytes as rc/security.json: the file key and the IoT credential read from it, and the
// file key's check of what was read.
#include "config/filekey.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::quiet();
    const QByteArray bytes = fuzzing::bytesOf(data, size);
    const QString keyText = velkor::securityValue(bytes, "file_key");
    velkor::FileKey key{};
    if (velkor::parseFileKey(keyText, key) && keyText.trimmed().size() != 32)
        fuzzing::broken("a file key is 32 hexadecimal digits");
    (void)velkor::securityValue(bytes, "iot_authcode");
    return 0;
}
