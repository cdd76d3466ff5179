// Arbitrary bytes as a cloud push payload (read within its length) and as the connection-state
// report (a text that ends at its zero).
#include "13_LoginPage/cloudlogic.h"
#include "fuzz_common.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::quiet();
    // The payload is handed over without a terminating zero: any read past it is an overflow.
    char *payload = static_cast<char *>(std::malloc(size ? size : 1));
    if (!payload)
        std::abort();
    if (size)
        std::memcpy(payload, data, size);
    const cloudlogic::Push push = cloudlogic::classifyPush(payload, size);
    std::free(payload);
    if (push.action != cloudlogic::Push::Alarm && (!push.name.isEmpty() || !push.key.isEmpty()))
        fuzzing::broken("only an alarm carries a name or key");

    const std::string text(reinterpret_cast<const char *>(data), size);
    const cloudlogic::ConnectionReport report = cloudlogic::parseConnectionReport(text.c_str());
    if (!report.ok && (report.iotLogin != 0 || !report.devices.isEmpty()))
        fuzzing::broken("a refused report carries nothing");
    for (const auto &device : report.devices)
        if (device.first.size() >= 32 || device.second.size() >= 32)
            fuzzing::broken("serial and state fit their 32-byte fields");
    return 0;
}
