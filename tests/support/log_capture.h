#pragma once
// Captures the client's log lines (everything sent through Qt's message handler) while alive,
// so tests can assert on exact log texts. Captures may nest; lines still reach the handler
// installed before the first capture.
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace velkor::test {

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    bool contains(const QString &text) const;
    int count(const QString &text) const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg);
    mutable QMutex m_mutex;
    QStringList m_lines;
};

} // namespace velkor::test
