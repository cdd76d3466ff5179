#pragma once
// The client's single log writer: every Qt message and every platform log line becomes one line
// in the current daily file "./log/vms-<created>.log", written through standard output.
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <functional>
#include <mutex>

class VmsLog
{
public:
    static VmsLog *instance();
    VmsLog();

    void toFile(bool enabled);
    void Message(QtMsgType type, const QMessageLogContext &context, const QString &msg);
    void creatFile();
    void printRedirect2File();
    void clearLog();

    // Writes one platform line (the platform callback's work); level below 3 is dropped in clear mode.
    void platformLine(int level, const char *text);

    // The parts of a line, exposed so the exact format has one home.
    static QByteArray formatLine(const QDateTime &now, qint64 pid, qint64 tid, QtMsgType type,
                                 const QMessageLogContext &context, const QString &msg);
    // "[ENCRYPTED] " + Base64 of the line padded with zero bytes to whole words and enciphered.
    static QByteArray encipherLine(const QByteArray &line);
    static QString fileNameFor(const QDateTime &createdAt);

    QString currentFileName() const;

    // Seams: the clock that names files and stamps lines, and the stream that stands for
    // standard output (tests hand in a stream of their own so the runner's output stays put).
    void setClock(std::function<QDateTime()> clock);
    void setOutputStream(FILE *stream);

private:
    QDateTime now() const;
    void writeLocked(const QByteArray &line, bool flush);
    void creatFileLocked();

    static VmsLog *_instance;

    // One lock around the day test, the file switch and every write, so two threads never start
    // two files for one day. Recursive: starting a file logs a line of its own.
    mutable std::recursive_mutex m_mutex;
    QFile file;
    QDateTime createdAt;
    bool toFileEnabled = false;
    FILE *m_out = stdout;
    std::function<QDateTime()> m_clock;
};

// Registered with the platform log; level, an unused text, and the line (may be null).
void my_log_callback(int level, const char *unused, const char *text);
