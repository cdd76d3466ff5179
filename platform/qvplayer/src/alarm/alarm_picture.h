#pragma once
// The picture container of alarm events (our own format, described in platform/README.md):
// "VKAP", version 1, a count, then per picture the lens id, the enciphered length, a 16-byte
// IV and the JPEG under AES-128-CBC with PKCS#7 padding. Key: MD5 of
// "<key text>:<level>:<m or ->", m when the address carries the marker.
#include <QByteArray>

#include <string>
#include <utility>
#include <vector>

namespace qvemu {

enum {
    ALARM_PIC_MAX_PICTURES = 8,
    ALARM_PIC_MAX_JPEG = 16 << 20,
};

struct AlarmPicture
{
    int lens = 0;
    QByteArray jpeg;
};

// Seals pictures for (key, level 1..3, marker); the IVs are derived from `seed` so the same
// event always gives the same bytes. Empty on bad arguments.
QByteArray sealAlarmPictures(const std::vector<AlarmPicture> &pictures, const std::string &keyText, int level,
                             bool marker, const std::string &seed);
// Opens a container (or a plain JPEG at level -1). False when anything does not check out.
bool openAlarmPictures(const char *data, int len, const std::string &keyText, int level, bool marker,
                       std::vector<AlarmPicture> *out);

std::string md5Hex(const std::string &text);

} // namespace qvemu
