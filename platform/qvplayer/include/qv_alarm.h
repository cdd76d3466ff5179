#pragma once
// Alarm media functions of the SDK: enciphered event pictures and the key fingerprint the
// picture addresses carry. The media converter the clip exports use: ffmpegprocess.h.
#include "ffmpegprocess.h"

// One picture of an event: the lens that took it and its JPEG bytes (owned by the SDK).
struct AlarmImage
{
    int id;
    unsigned char *jpeg;
    int len;
};

// Opens an event picture. level: 1..3 from ".jpgx1/2/3" in its address, -1 for a plain JPEG;
// marker: the address carries ".5656". Returns the number of pictures and sets *out to an
// array that freeAlarmImage releases; 0 and *out null when the key or the data do not fit.
int decPic(const char *key, const char *data, int len, int level, bool marker, AlarmImage **out);
void freeAlarmImage(AlarmImage *images);

// Writes the fingerprint of `text` (lowercase hex MD5, 32 characters) into out, NUL-terminated.
void md5name(const char *text, char out[64]);
