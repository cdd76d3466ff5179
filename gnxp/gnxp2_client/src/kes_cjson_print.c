#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "nv_codec.h"

/* Debian's cJSON has no length-reporting print: print from the start size, then measure. */
char *kes_cjson_print_buffered_len(const cJSON *item, int *len, cJSON_bool fmt)
{
    if (item == NULL || len == NULL)
        return NULL;
    char *text = cJSON_PrintBuffered(item, *len > 0 ? *len : 512, fmt);
    if (text == NULL)
        return NULL;
    size_t n = strlen(text);
    if (n > INT_MAX) {
        free(text);
        return NULL;
    }
    *len = (int)n;
    return text;
}
