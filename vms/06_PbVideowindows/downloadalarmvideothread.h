#pragma once
// A tile's queue of alarm clip conversions: jobs run one at a time, in the order they were
// committed, on this thread; each result comes back as downloadResultSignal. Stop() lets the
// running conversion finish and drops the jobs still queued.
#include "06_PbVideowindows/alarmclipplan.h"

#include <QMutex>
#include <QQueue>
#include <QThread>
#include <QWaitCondition>

#include <functional>

// One conversion: the converter's arguments (exact lengths) and the outputs it must write.
struct downloadAlarmffmpegParams
{
    QList<QByteArray> args;
    QStringList outputs;
};

class DownloadAlarmVideoThread : public QThread
{
    Q_OBJECT
public:
    // The converter, called like a program's main (tests put a stand-in here).
    using Converter = std::function<int(int, char **)>;

    explicit DownloadAlarmVideoThread(QObject *parent = nullptr);
    ~DownloadAlarmVideoThread() override;

    void commit(downloadAlarmffmpegParams job);
    void Stop();
    void setConverter(Converter c);
    int queuedJobs() const;

signals:
    // 0: every output written and large enough; otherwise the converter's code, or -100 when
    // an output is missing or too small.
    void downloadResultSignal(int ret);
    // A job dropped unrun by Stop (its first output), for the log and tests.
    void jobDropped(QString output);

protected:
    void run() override;

private:
    int convert(downloadAlarmffmpegParams &job);

    mutable QMutex lock;
    QWaitCondition wake;
    QQueue<downloadAlarmffmpegParams> queue;
    bool runFlag = true;
    Converter converter;
};
