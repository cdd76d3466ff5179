#pragma once
// The few libhv names the client takes from the SDK: its logger, the HTTP request and
// response types and the MQTT message. Debian ships no libhv, so these are our own.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

extern "C" {

struct logger_t;
typedef void (*logger_handler)(int loglevel, const char *buf, int len);

logger_t *hv_default_logger(void);
void logger_set_handler(logger_t *logger, logger_handler fn);
void logger_set_level(logger_t *logger, int level);
void logger_set_format(logger_t *logger, const char *format);

struct mqtt_client_t;

// A received MQTT message. Neither topic nor payload is NUL-terminated.
struct mqtt_message_t
{
    unsigned int topic_len;
    const char *topic;
    unsigned int payload_len;
    const char *payload;
    int qos;
    int retain;
};

} // extern "C"

// A byte buffer handed to callbacks.
struct HBuf
{
    char *base;
    size_t len;
};

struct HttpRequest
{
    std::string method = "GET";
    std::string url;
    int timeout = 30; // seconds
    std::map<std::string, std::string> headers;
    std::string body;
};

struct HttpResponse
{
    int status_code = 0;
    std::map<std::string, std::string> headers;
    std::string body;
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;
using HttpResponsePtr = std::shared_ptr<HttpResponse>;
