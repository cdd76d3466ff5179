#pragma once
// The panel's clip export worker: runs the platform's converter for one queued job at a time.
// Each job writes its own temporary file beside the final one and renames it only when the
// conversion is complete; results under 5 KB are removed. Stop lets a running export finish and
// drops the queued ones.
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct ffmpegParams
{
    std::vector<std::string> args; // the command line, argument 0 the program's name
    QString finalPath;
    QString tempPath;
};

class DownloadDetectThread : public QThread
{
    Q_OBJECT
public:
    explicit DownloadDetectThread(QObject *parent = nullptr);
    ~DownloadDetectThread() override;

    void commit(const ffmpegParams &job);
    void Stop();

    // The converter; tests put a recorder in its place.
    using Converter = std::function<int(const std::vector<std::string> &args, const std::atomic<bool> *abort)>;
    void setConverter(Converter c) { m_convert = std::move(c); }
    static int runPlatformConverter(const std::vector<std::string> &args, const std::atomic<bool> *abort);

    enum { MIN_CLIP_BYTES = 5120 };

signals:
    // The final file of a finished export; empty when it failed or was too small.
    void exportFinished(QString finalPath, bool ok);

protected:
    void run() override;

private:
    void runJob(const ffmpegParams &job);

    std::deque<ffmpegParams> m_queue;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_running{true};
    std::atomic<bool> m_abort{false}; // set only when the worker itself is destroyed
    Converter m_convert;
};
