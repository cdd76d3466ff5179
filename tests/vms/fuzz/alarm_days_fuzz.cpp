// Arbitrary bytes as the alarm calendar's day answer: the marks stay on days 1 to 31 and only a
// readable day sets the month shown.
#include "06_PbVideowindows/pbpagerules.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::quiet();
    const pbrules::AlarmDays days = pbrules::alarmDays(fuzzing::bytesOf(data, size));
    if (days.mask & 1)
        fuzzing::broken("day 0 is never marked");
    if ((days.mask != 0) != (days.month != 0))
        fuzzing::broken("a marked day comes with its month");
    if (days.month < 0 || days.month > 12 || days.year < 0 || days.year > 9999)
        fuzzing::broken("month and year as the day text gives them");
    return 0;
}
