#pragma once
// The command thread of one recording download: opens the playback connection, asks for the
// file, stops and closes, then gives an H.265 result the sample tag "hvc1".
#include "camera/devicebase.h"

#include <QList>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class DownloadDevice;
struct DownloadContext;

class DownloadWorkerThread : public QThread
{
    Q_OBJECT
public:
    enum Command { Open = 1, Stop = 2, Start = 3 };

    explicit DownloadWorkerThread(QObject *parent = nullptr);
    ~DownloadWorkerThread() override;

    void setOwner(DownloadDevice *owner) { m_owner = owner; }
    void setVoidChoose(int cmd, void *handle, int chan, DownloadContext *ctx);
    // The same with the camera's handle slot: the command asks it for the handle when it runs.
    void setVoidChoose(int cmd, std::shared_ptr<const HandleSlot> slot, int chan,
                       DownloadContext *ctx);
    void addFileRequest(const char *name, int start, int end); // the name is copied
    void setOutputFileName(const QString &name);
    QString outputFileName() const;
    void stopAndDiscard();
    bool getRunEnable() const { return m_run; }
    // Converts the output file (H.265 only); true when the file is in its final form.
    bool ffmpegToHVC1(int codec);

signals:
    void toDeleteDownLoadDevice(DownloadDevice *device);

protected:
    void run() override;

private:
    struct CommandRecord
    {
        int cmd;
        void *handle;
        int chan;
        DownloadContext *ctx;
        std::shared_ptr<const HandleSlot> slot;
    };
    struct FileRequest
    {
        std::string name;
        int start, end;
    };
    void execute(const CommandRecord &c);
    // A started download that gets no frame for the stall limit fails (a device gone mid-file).
    void checkStall();
    void *openPlayback(const CommandRecord &c);

    DownloadDevice *m_owner = nullptr;
    void *m_playback = nullptr;
    DownloadContext *m_started = nullptr; // the download asked for, until its stop
    int64_t m_startedMs = 0;
    std::atomic<bool> m_run{true};
    std::mutex m_fileMutex;
    QList<FileRequest> m_files;
    mutable std::mutex m_nameMutex;
    QString m_output;
    std::mutex m_cmdMutex;
    QList<CommandRecord> m_commands;
};
