#pragma once
// Bounded copies of one member of a cJSON object. type is the bit position of the cJSON type
// (3 = number, 4 = string). The default is used when the item or member is missing or of
// another type. Text copies write at most size-1 bytes and always a terminating NUL.
#include <cjson/cJSON.h>

#ifdef __cplusplus
extern "C" {
#endif

void cJSON_CopyChar(const cJSON *item, const char *name, int type, char *buf, int size,
                    const char *def);
void cJSON_CopyInt(const cJSON *item, const char *name, int type, int *out, int def);

#ifdef __cplusplus
}
#endif
