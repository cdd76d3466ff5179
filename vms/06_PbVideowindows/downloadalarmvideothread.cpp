/*
 * Runs queued conversion jobs one by one on this thread through a converter called like a
 * program's main. commit enqueues a job and wakes the loop, Stop clears the run flag and wakes it,
 * and run waits on the condition for work. The single mutex guards the queue, the run flag and the
 * converter, and run releases it while a conversion runs. When the loop ends, jobs left in the
 * queue are reported through jobDropped.
 */
#include "06_PbVideowindows/downloadalarmvideothread.h"

#include "ffmpegprocess.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <vector>

DownloadAlarmVideoThread::DownloadAlarmVideoThread(QObject *parent)
    : QThread(parent), converter([](int argc, char **argv) { return ffmpegprocess(argc, argv, nullptr); })
{
}

DownloadAlarmVideoThread::~DownloadAlarmVideoThread()
{
    // Stop then wait lets a running conversion finish before the thread object goes away.
    Stop();
    wait();
}

void DownloadAlarmVideoThread::setConverter(Converter c)
{
    QMutexLocker l(&lock);
    converter = std::move(c);
}

int DownloadAlarmVideoThread::queuedJobs() const
{
    QMutexLocker l(&lock);
    return queue.size();
}

void DownloadAlarmVideoThread::commit(downloadAlarmffmpegParams job)
{
    {
        QMutexLocker l(&lock);
        // A commit sets the run flag again, so a job committed after Stop, but before the loop
        // rechecks the flag, keeps the loop running.
        runFlag = true;
        queue.enqueue(std::move(job));
    }
    wake.wakeOne();
}

void DownloadAlarmVideoThread::Stop()
{
    {
        QMutexLocker l(&lock);
        runFlag = false;
    }
    wake.wakeAll();
}

int DownloadAlarmVideoThread::convert(downloadAlarmffmpegParams &job)
{
    for (int i = 0; i < job.args.size(); i++)
        if (!job.args.at(i).isEmpty())
            qDebug().noquote() << "ffmpegprogress  param[" << i << "]:" << alarmclip::logArgument(job.args, i);
    // argv of exactly the arguments, ended by a null as a program's main gets it.
    std::vector<char *> argv;
    argv.reserve(size_t(job.args.size()) + 1);
    for (QByteArray &a : job.args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    Converter run;
    {
        QMutexLocker l(&lock);
        // The converter is copied under the lock, so a setConverter call during a conversion does
        // not replace the function while it runs.
        run = converter;
    }
    QList<bool> existed;
    // Which outputs already existed is recorded before the run, so a failure removes only the
    // files this run created.
    for (const QString &out : job.outputs)
        existed << QFileInfo::exists(out);
    int ret = run(int(job.args.size()), argv.data());
    if (ret != 0) {
        qWarning("ffmpegprogress error.[%d]", ret);
        // A part written by the failed run would pass for a saved clip on the next save.
        for (int i = 0; i < job.outputs.size(); i++)
            if (!existed.at(i))
                QFile::remove(job.outputs.at(i));
        return ret;
    }
    // Success only when every output is there and holds more than a stub.
    for (const QString &out : job.outputs) {
        const QFileInfo info(out);
        // Any output that is missing or below kMinOutputBytes turns even a zero return into -100,
        // and each short file is removed.
        if (info.exists() && info.size() >= alarmclip::kMinOutputBytes)
            continue;
        qWarning() << "ffmpegprogress output missing or too small:" << out << info.size();
        if (info.exists())
            QFile::remove(out);
        ret = -100;
    }
    return ret;
}

void DownloadAlarmVideoThread::run()
{
    QMutexLocker l(&lock);
    while (runFlag) {
        if (queue.isEmpty()) {
            // wait releases the lock while sleeping. The continue rechecks runFlag first, so a
            // wake from Stop ends the loop instead of taking another job.
            wake.wait(&lock);
            continue;
        }
        downloadAlarmffmpegParams job = queue.dequeue();
        // The lock stays free during the conversion, so commit, Stop and queuedJobs never block on
        // a long run.
        l.unlock();
        const int ret = convert(job);
        emit downloadResultSignal(ret);
        l.relock();
    }
    // Jobs still queued are dropped unrun, oldest first.
    QStringList dropped;
    while (!queue.isEmpty())
        dropped << queue.dequeue().outputs.value(0);
    l.unlock();
    for (const QString &out : dropped)
        emit jobDropped(out);
}
