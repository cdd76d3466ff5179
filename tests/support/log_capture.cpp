/*
 * Routes Qt's message handler into a global stack of live LogCapture instances. The first
 * construction installs the shared static handler and keeps the one it replaced, and the last
 * destruction puts that handler back. Each message is appended to every live capture and then
 * passed once to the saved handler.
 */
#include "log_capture.h"

#include <algorithm>
#include <vector>

namespace velkor::test {

namespace {
// Captures may nest: every live capture gets each line, and the handler that was installed
// before the first capture still receives it once.
QMutex g_stackMutex;
std::vector<LogCapture *> g_stack;
QtMessageHandler g_outer = nullptr;
} // namespace

LogCapture::LogCapture()
{
    QMutexLocker lock(&g_stackMutex);
    if (g_stack.empty())
        g_outer = qInstallMessageHandler(&LogCapture::handler);
    g_stack.push_back(this);
}

LogCapture::~LogCapture()
{
    QMutexLocker lock(&g_stackMutex);
    // Removing by value rather than popping lets captures be destroyed in any order.
    g_stack.erase(std::remove(g_stack.begin(), g_stack.end(), this), g_stack.end());
    if (g_stack.empty())
        qInstallMessageHandler(g_outer);
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    QtMessageHandler outer = nullptr;
    {
        // The stack mutex is taken before each capture's own mutex. g_outer is copied under the
        // lock but called only after the lock is released.
        QMutexLocker lock(&g_stackMutex);
        for (LogCapture *capture : g_stack) {
            QMutexLocker own(&capture->m_mutex);
            capture->m_lines << msg;
        }
        outer = g_outer;
    }
    if (outer)
        outer(type, ctx, msg);
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

bool LogCapture::contains(const QString &text) const
{
    return count(text) > 0;
}

// This counts lines, not occurrences: a line holding the text twice counts once.
int LogCapture::count(const QString &text) const
{
    QMutexLocker lock(&m_mutex);
    int n = 0;
    for (const QString &line : m_lines)
        n += line.contains(text) ? 1 : 0;
    return n;
}

void LogCapture::clear()
{
    QMutexLocker lock(&m_mutex);
    m_lines.clear();
}

} // namespace velkor::test
