#pragma once
// The preview command thread of a LAN camera: opens, closes and pokes its live stream
// connections one command at a time, so the GUI thread never waits for the device. It also
// watches an open stream: one that stops delivering is closed and opened again, with a
// back-off between failed attempts.
#include <QList>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <mutex>

struct camera_preview_cb_ctx_t;

class WorkerThread : public QThread
{
    Q_OBJECT
public:
    enum Command { OpenMain = 1, OpenSub, CloseMain, CloseSub, KeyFrameMain, KeyFrameSub };

    explicit WorkerThread(QObject *parent = nullptr);
    ~WorkerThread() override;

    // Queues one command; the handle is the camera's command handle as it is now.
    void setVoidChoose(int cmd, int chan, void *handle, camera_preview_cb_ctx_t *ctx);
    // Clears the run flag and drops the queued commands; the loop then closes what is open.
    void stopAndDiscard();
    bool getRunEnable() const { return m_run.load(); }

    // Whether the main (1) or sub (2) stream connection is open now.
    bool isStreamOpen(int stream) const;
    // Times of the stall watch (defaults 3000 ms, first retry 1000 ms doubling to 10000 ms).
    static void setStallTimeouts(int stallMs, int firstRetryMs, int maxRetryMs);

signals:
    void resultReady1(void *result);

protected:
    void run() override;

private:
    struct CommandRecord
    {
        int cmd;
        int chan;
        void *handle;
        camera_preview_cb_ctx_t *ctx;
    };
    // One stream (main or sub): what the commands want and what is open. Thread-only.
    struct Stream
    {
        std::atomic<void *> conn{nullptr};
        bool wanted = false;
        void *handle = nullptr;
        int chan = 0;
        camera_preview_cb_ctx_t *ctx = nullptr;
        int64_t retryAtMs = 0;
        int backoffMs = 0;
    };

    void execute(const CommandRecord &c);
    void open(Stream &s, int stream);
    void close(Stream &s);
    void watch(Stream &s, int stream);

    std::atomic<bool> m_run{true};
    std::mutex m_cmdMutex;
    QList<CommandRecord> m_commands;
    Stream m_streams[2]; // main, sub
};
