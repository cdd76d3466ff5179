#pragma once
// Owned cJSON trees and their text, shared by the emulated cloud's sources.
#include <cjson/cJSON.h>

#include <memory>
#include <string>

namespace qvemu {

struct JsonDeleter
{
    void operator()(cJSON *j) const { cJSON_Delete(j); }
};
using Json = std::unique_ptr<cJSON, JsonDeleter>;

inline Json parseJson(const std::string &text)
{
    return Json(cJSON_ParseWithLength(text.data(), text.size()));
}

// Unformatted text of j; "" when it cannot be printed.
inline std::string printJson(const cJSON *j)
{
    char *t = cJSON_PrintUnformatted(j);
    std::string s = t ? t : "";
    cJSON_free(t);
    return s;
}

} // namespace qvemu
