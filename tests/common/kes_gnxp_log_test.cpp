/*
 * Checks log_output three ways. A KesLogCapture hook receives each call's level, tag, function and
 * formatted text. A level threshold, set directly or reread from KES_GNXP_LOG_LEVEL, decides which
 * calls reach standard error. Lines written by eight threads at once arrive whole. StderrToFile
 * points descriptor 2 at a temporary file, and the tests read the lines back only after restore()
 * has put the real descriptor in place.
 */
#include "kes_gnxp_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kes_log_capture.h"

using velkor::test::KesLogCapture;

namespace {

// Sends standard error to a file while alive; lines() reads what was written.
class StderrToFile
{
public:
    StderrToFile()
        : m_path(std::filesystem::temp_directory_path() /
                 ("kes_log_" + std::to_string(getpid()) + ".txt"))
    {
        // Flushing first makes anything already buffered for standard error go to the real
        // descriptor, not into the file.
        fflush(stderr);
        // This duplicate keeps the original standard error open so restore() can put it back
        // later.
        m_saved = dup(STDERR_FILENO);
        FILE *f = fopen(m_path.c_str(), "w");
        // After dup2, descriptor 2 refers to the file itself, so closing the FILE only drops its
        // own descriptor and later writes still land in the file.
        dup2(fileno(f), STDERR_FILENO);
        fclose(f);
    }
    ~StderrToFile()
    {
        restore();
        std::filesystem::remove(m_path);
    }
    void restore()
    {
        // Setting m_saved to -1 makes restore() run only once, so the destructor may call it again
        // after a test already did.
        if (m_saved >= 0) {
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
            m_saved = -1;
        }
    }
    std::vector<std::string> lines()
    {
        std::ifstream in(m_path);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);)
            out.push_back(l);
        return out;
    }

private:
    std::filesystem::path m_path;
    int m_saved = -1;
};

TEST(KesGnxpLog, HookGetsEveryLineWithItsOrigin)
{
    KesLogCapture capture;
    // Even with threshold 0 the hook receives both the level-1 and the level-5 call, so the
    // capture sees lines whatever the threshold.
    kes_gnxp_log_set_level(0);
    log_output(1, "client", "common/src/kes_client.c", "kes_client_connect", 42, "check [%s]", "handle == NULL");
    log_output(5, nullptr, nullptr, nullptr, 7, "n=%d", 3);
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, 1);
    EXPECT_EQ(lines[0].tag, "client");
    EXPECT_EQ(lines[0].func, "kes_client_connect");
    EXPECT_EQ(lines[0].text, "check [handle == NULL]");
    // A null tag is reported as NO_TAG, and the formatted text is still produced.
    EXPECT_EQ(lines[1].tag, "NO_TAG");
    EXPECT_EQ(lines[1].text, "n=3");
}

TEST(KesGnxpLog, OnlyLevelsUpToTheThresholdReachStandardError)
{
    // With threshold 2, levels 0, 1 and 2 pass, which is three of the six lines below.
    setenv("KES_GNXP_LOG_LEVEL", "2", 1);
    kes_gnxp_log_set_level(-1); // read the environment again
    EXPECT_EQ(kes_gnxp_log_get_level(), 2);
    StderrToFile err;
    for (int level = 0; level <= 5; level++)
        log_output(level, "wlan", "x.c", "f", 1, "level %d", level);
    // Restoring before reading makes sure nothing more is written to the file while it is read.
    err.restore();
    auto lines = err.lines();
    ASSERT_EQ(lines.size(), 3u);
    for (int level = 0; level < 3; level++)
        EXPECT_NE(lines[level].find("level " + std::to_string(level)), std::string::npos);
}

// Lines from many threads come out whole, one per call.
TEST(KesGnxpLog, ConcurrentCallersNeverInterleave)
{
    kes_gnxp_log_set_level(5);
    StderrToFile err;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; t++)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; i++)
                log_output(3, "client", "x.c", "pump", i, "thread %d line %d %s", t, i,
                           std::string(100, 'a' + t).c_str());
        });
    for (auto &t : threads)
        t.join();
    err.restore();
    auto lines = err.lines();
    // 8 threads times 200 calls each gives 1600 lines.
    ASSERT_EQ(lines.size(), 1600u);
    // Each line ends "thread <t> line <n> " and the hundred letters of thread t, whole.
    for (const std::string &l : lines) {
        // rfind takes the last "thread ", the one in the message text itself, not anything the
        // logger puts in front of it.
        const size_t at = l.rfind("thread ");
        ASSERT_NE(at, std::string::npos) << l;
        const char t = l[at + 7];
        ASSERT_TRUE(t >= '0' && t <= '7') << l;
        ASSERT_GE(l.size(), 100u) << l;
        ASSERT_EQ(l.substr(l.size() - 100), std::string(100, char('a' + (t - '0')))) << l;
        const std::string middle = l.substr(at + 8, l.size() - 100 - at - 8);
        ASSERT_EQ(middle.rfind(" line ", 0), 0u) << l;
        ASSERT_EQ(middle.back(), ' ') << l;
        ASSERT_EQ(middle.find_first_not_of("0123456789", 6), middle.size() - 1) << l;
    }
}

} // namespace
