// Arbitrary bytes as a preset point's stored pan-tilt position.
#include "13_LoginPage/presetcache.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::quiet();
    presetPointInfo point;
    // The nonzero markers let the check below tell whether a failed read sets all three fields
    // back to zero.
    point.p = point.t = point.v_id = 99;
    const bool read = presets::readPosition(std::string(reinterpret_cast<const char *>(data), size), &point);
    if (!read && (point.p || point.t || point.v_id))
        fuzzing::broken("an unreadable position reads as all zeros");
    return 0;
}
