// Arbitrary bytes as an enciphered event picture: decPic either opens them or answers 0 with
// no array, never reads past the input, and every picture it gives back is a JPEG.
#include "alarm/alarm_picture.h"
#include "qv_alarm.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    // Half the inputs carry a valid head, so random bytes reach the picture entries.
    if (size > 1 && (data[0] & 1)) {
        QByteArray head("VKAP\x01", 5);
        head.append(static_cast<char>(1 + data[1] % 3));
        bytes = head + bytes.mid(2);
    }
    const int level = size > 2 ? (data[size - 1] % 5) - 1 : 1;
    AlarmImage *out = reinterpret_cast<AlarmImage *>(&bytes); // must be reset
    const int n = decPic("fuzz-key", bytes.constData(), bytes.size(), level, size % 2 == 0, &out);
    if (n < 0 || (n == 0) != (out == nullptr))
        std::abort();
    for (int i = 0; i < n; i++)
        if (out[i].len < 3 || out[i].jpeg[0] != 0xFF || out[i].jpeg[1] != 0xD8)
            std::abort();
    freeAlarmImage(out);
    return 0;
}
