// Platform log: lines are formatted on the caller's thread and handed, in order, to the
// callback on the SDK's own log thread. The print level and the encryption switch only govern
// what the SDK prints by itself; the callback always gets every line in clear.
#include "kes_platform_log.h"
#include "hv_compat.h"
#include "platform_log.h"
#include "emu_cloud.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct LogQueue
{
    std::mutex mutex;
    std::condition_variable cv;
    struct Line
    {
        int level;
        std::string text;
        std::string tag;
    };
    std::deque<Line> lines;
    bool busy = false;
    kes_log_callback_t callback = nullptr;
    int printLevel = 3;
    bool encrypt = false;

    LogQueue()
    {
        std::thread([this] { run(); }).detach();
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            cv.wait(lock, [this] { return !lines.empty(); });
            auto line = std::move(lines.front());
            lines.pop_front();
            kes_log_callback_t cb = callback;
            bool quiet = encrypt || line.level < printLevel;
            busy = true;
            lock.unlock();
            if (cb)
                cb(line.level, nullptr, line.text.c_str());
            else if (!quiet)
                std::fprintf(stderr, "[%s] %s\n", line.tag.c_str(), line.text.c_str());
            lock.lock();
            busy = false;
            cv.notify_all();
        }
    }
};

LogQueue &queue()
{
    static LogQueue *q = new LogQueue; // never destroyed: its thread outlives static teardown
    return *q;
}

std::string vformat(const char *fmt, va_list ap)
{
    if (!fmt)
        return {};
    va_list copy;
    va_copy(copy, ap);
    char small[512];
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0)
        return {};
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, ap);
    return std::string(big.data(), static_cast<size_t>(n));
}

struct HvLogger
{
    std::mutex mutex;
    logger_handler handler = nullptr;
    int level = 2;
    std::string format = "%s";
};

HvLogger &hvLogger()
{
    static HvLogger *l = new HvLogger;
    return *l;
}

} // namespace

struct logger_t
{
};

extern "C" {

void kes_print_log(int level, const char *tag, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string text = vformat(fmt, ap);
    va_end(ap);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    // The callback gets the text alone; the tag only prefixes what the SDK prints itself.
    LogQueue &q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.lines.push_back({level, std::move(text), tag ? tag : ""});
    q.cv.notify_all();
}

void kes_set_level_print(int level)
{
    qvemu::Cloud::get().journalLine("call", "kes_set_level_print", std::to_string(level));
    LogQueue &q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.printLevel = level;
}

void kes_enable_log_encrypt(int on)
{
    qvemu::Cloud::get().journalLine("call", "kes_enable_log_encrypt", std::to_string(on));
    LogQueue &q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.encrypt = on != 0;
}

void kes_set_callback(kes_log_callback_t cb)
{
    LogQueue &q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.callback = cb;
}

logger_t *hv_default_logger(void)
{
    static logger_t logger;
    return &logger;
}

void logger_set_handler(logger_t *, logger_handler fn)
{
    std::lock_guard<std::mutex> lock(hvLogger().mutex);
    hvLogger().handler = fn;
}

void logger_set_level(logger_t *, int level)
{
    std::lock_guard<std::mutex> lock(hvLogger().mutex);
    hvLogger().level = level;
}

void logger_set_format(logger_t *, const char *format)
{
    std::lock_guard<std::mutex> lock(hvLogger().mutex);
    hvLogger().format = format ? format : "%s";
}

} // extern "C"

namespace qvemu {

void sdkLog(int level, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string text = vformat(fmt, ap);
    va_end(ap);
    logger_handler handler;
    int minLevel;
    {
        std::lock_guard<std::mutex> lock(hvLogger().mutex);
        handler = hvLogger().handler;
        minLevel = hvLogger().level;
    }
    // The SDK's own lines pass through the libhv-style logger when one is routed; only the
    // bare "%s" format is offered, which is what the client sets.
    if (handler) {
        if (level >= minLevel)
            handler(level, text.c_str(), static_cast<int>(text.size()));
    } else {
        kes_print_log(level, "qvsdk", "%s", text.c_str());
    }
}

bool flushLog(int timeoutMs)
{
    LogQueue &q = queue();
    std::unique_lock<std::mutex> lock(q.mutex);
    return q.cv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                         [&q] { return q.lines.empty() && !q.busy; });
}

} // namespace qvemu
