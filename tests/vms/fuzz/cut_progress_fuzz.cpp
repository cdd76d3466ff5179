// Arbitrary bytes as the "params" text of a clip cut's progress answer.
#include "06_PbVideowindows/downloadvideo.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::quiet();
    int percent = -7;
    const bool read = DownloadVideoThread::readProgress(fuzzing::bytesOf(data, size), &percent);
    if (!read && percent != -7)
        fuzzing::broken("an unreadable answer leaves the percent alone");
    return 0;
}
