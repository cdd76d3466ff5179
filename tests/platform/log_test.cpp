// Platform log lines reach the registered callback on the SDK's log thread, in order.
#include "cloud_test_util.h"

#include <thread>

namespace {

// Shared by capture on the log thread and the test body on its own thread, so every access holds
// g_mutex.
std::mutex g_mutex;
std::vector<std::pair<int, std::string>> g_lines;
std::vector<std::thread::id> g_threads;

// A null line is stored as "(null)"; each entry is paired with the calling thread's id so tests
// can check where delivery happened.
void capture(int level, const char *, const char *line)
{
    std::lock_guard<std::mutex> l(g_mutex);
    g_lines.emplace_back(level, line ? line : "(null)");
    g_threads.push_back(std::this_thread::get_id());
}

// Forwards libhv's handler output through the platform log; "%.*s" prints exactly len bytes, so
// buf need not be null-terminated.
void hvRoute(int level, const char *buf, int len)
{
    kes_print_log(level, "qvsdk-jni", "%.*s", len, buf);
}

// The callback and the switches these tests set are the whole process's.
class PlatformLog : public ::testing::Test
{
protected:
    cloudtest::PlatformLogRestore restoreLog;
};

TEST_F(PlatformLog, EveryLineReachesTheCallbackInOrderOnTheLogThread)
{
    kes_set_callback(capture);
    kes_set_level_print(3);
    kes_enable_log_encrypt(1); // the SDK's own switches never filter or encipher callback lines
    // The expected text shows the format is expanded and the trailing newline removed before the
    // callback sees it.
    kes_print_log(2, "qvsdk-jni", "[http] redirect %s => ok [%s:%d:%s]\n", "a@b", "x.cpp", 7, "f");
    kes_print_log(4, "qvsdk-jni", "%s", std::string(3000, 'z').c_str());
    // Joined before the wait, so this line is queued third and must arrive third.
    std::thread([] { kes_print_log(3, "qvsdk-jni", "ab"); }).join();
    // Returns once the log thread has delivered the queued lines, so the checks below see all
    // three.
    ASSERT_TRUE(qvemu::control().waitIdle());
    std::lock_guard<std::mutex> l(g_mutex);
    ASSERT_EQ(g_lines.size(), 3u);
    EXPECT_EQ(g_lines[0], (std::pair<int, std::string>{2, "[http] redirect a@b => ok [x.cpp:7:f]"}));
    EXPECT_EQ(g_lines[1].second, std::string(3000, 'z'));
    EXPECT_EQ(g_lines[2], (std::pair<int, std::string>{3, "ab"}));
    for (auto id : g_threads)
        EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(PlatformLog, SdkLinesFollowTheRoutedLibhvLogger)
{
    kes_set_callback(capture);
    logger_t *logger = hv_default_logger();
    logger_set_handler(logger, hvRoute);
    // Level 2 and the bare "%s" format make libhv pass only the message text, which hvRoute logs
    // at the same level.
    logger_set_level(logger, 2);
    logger_set_format(logger, "%s");
    qvplayer_init();
    ASSERT_TRUE(qvemu::control().waitIdle());
    std::lock_guard<std::mutex> l(g_mutex);
    ASSERT_FALSE(g_lines.empty());
    EXPECT_EQ(g_lines.back(), (std::pair<int, std::string>{2, "qvplayer_init: emulated cloud ready"}));
}

} // namespace
