/*
 * Copies one named member of a cJSON object into a caller's buffer or int, with a default for a
 * missing member or one of the wrong type. Text is cut to fit and always NUL-terminated.
 */
#include "cjson_copy.h"

#include <cstring>

namespace {

const cJSON *member(const cJSON *item, const char *name, int type)
{
    if (!item || !name || type < 0 || type > 9)
        return nullptr;
    const cJSON *m = cJSON_GetObjectItemCaseSensitive(item, name);
    // type is the bit position of a cJSON type flag; the 0xFF mask drops cJSON's reference and
    // constant-string flags before comparing.
    if (!m || (m->type & 0xFF) != (1 << type))
        return nullptr;
    return m;
}

} // namespace

extern "C" {

void cJSON_CopyChar(const cJSON *item, const char *name, int type, char *buf, int size,
                    const char *def)
{
    if (!buf || size <= 0)
        return;
    const cJSON *m = member(item, name, type);
    const char *text = def ? def : "";
    if (m && m->valuestring)
        text = m->valuestring;
    size_t n = std::strlen(text);
    // Keeps room for the NUL: size 4 and "hello" give "hel".
    if (n > static_cast<size_t>(size - 1))
        n = static_cast<size_t>(size - 1);
    std::memcpy(buf, text, n);
    buf[n] = '\0';
}

void cJSON_CopyInt(const cJSON *item, const char *name, int type, int *out, int def)
{
    if (!out)
        return;
    const cJSON *m = member(item, name, type);
    *out = m ? m->valueint : def;
}

} // extern "C"
