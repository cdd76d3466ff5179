/*
 * Collects the lines that the C libraries pass to their log hook while an instance is alive, so a
 * test can read or search them. The constructor registers the static hook with this as its user
 * pointer, and the destructor clears it. The mutex keeps the hook's appends from overlapping
 * lines(), contains() and clear().
 */
#pragma once
// Captures log_output lines of the C libraries for assertions (RAII: hook removed on exit).
#include "kes_gnxp_log.h"

#include <mutex>
#include <string>
#include <vector>

namespace velkor::test {

class KesLogCapture
{
public:
    struct Line
    {
        int level;
        std::string tag;
        std::string func;
        std::string text;
    };

    KesLogCapture() { kes_gnxp_log_set_hook(&KesLogCapture::hook, this); }
    // This sets the hook to null rather than restoring one that was installed earlier.
    ~KesLogCapture() { kes_gnxp_log_set_hook(nullptr, nullptr); }
    KesLogCapture(const KesLogCapture &) = delete;
    KesLogCapture &operator=(const KesLogCapture &) = delete;

    std::vector<Line> lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    // Only the text field is searched. An empty search text matches any line.
    bool contains(const std::string &text) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Line &l : m_lines)
            if (l.text.find(text) != std::string::npos)
                return true;
        return false;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }

private:
    // The third and fifth arguments are ignored. The user argument is the instance that the
    // constructor registered.
    static void hook(int level, const char *tag, const char *, const char *func, int,
                     const char *text, void *user)
    {
        auto *self = static_cast<KesLogCapture *>(user);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_lines.push_back({level, tag, func, text});
    }
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
};

} // namespace velkor::test
