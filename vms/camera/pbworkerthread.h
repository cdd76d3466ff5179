#pragma once
// The playback command thread of a LAN camera object: opens and closes its playback
// connection and sends every playback request, one at a time, so the GUI thread never waits
// for the device.
#include "netmsgdef.h"

#include <QList>
#include <QThread>

#include <atomic>
#include <mutex>
#include <string>

struct camera_playback_cb_ctx_t;

class PbWorkerThread : public QThread
{
    Q_OBJECT
public:
    enum Command {
        Open = 1, Close, StartByFile, Pause, Continue, Fast, Slow, Normal, Locate, Step,
        MonthQuery, Search
    };

    explicit PbWorkerThread(QObject *parent = nullptr);
    ~PbWorkerThread() override;

    // Queues one command. Each command asks the context's camera for its handle when it runs;
    // the handle given here serves only a context without a camera.
    void setVoidChoose(int cmd, int chan, void *handle, camera_playback_cb_ctx_t *ctx);
    // Arguments, appended before their command is queued. The name is copied.
    void addFileRecord(const char *name, int start, int end);
    void addSeekPosition(int utc);
    void addMonthRecord(int stream, int year, int month, int mask);
    void addSearchRecord(int start, int end, S_RECORD_FILEINFO *files);
    void setSpeed(int speed) { m_speed = speed; }
    int getSpeed() const { return m_speed; }
    void setClosePending(bool pending) { m_closePending = pending; }
    bool getClosePending() const { return m_closePending; }

    // Clears the run flag and drops the queued commands; the loop then closes what is open.
    void stopAndDiscard();
    bool isPlaying() const { return m_playing; }
    bool isOpen() const { return m_conn.load() != nullptr; }
    int queuedFileRecords() const;

signals:
    void pbResultReady1();
    void pbResultReady2();
    void pbResultReady12(int ret);
    void sendCurrCameraMonthQueryThread(int mask, int month, int year);

protected:
    void run() override;

private:
    struct CommandRecord
    {
        int cmd;
        int chan;
        void *handle;
        camera_playback_cb_ctx_t *ctx;
    };
    struct FileRecord
    {
        std::string name;
        int start, end;
    };
    struct MonthRecord
    {
        int stream, year, month, mask;
    };
    struct SearchRecord
    {
        int start, end;
        S_RECORD_FILEINFO *files;
    };

    void execute(const CommandRecord &c);
    void startByFile(const CommandRecord &c);
    void closeConnection();
    void *openConnection(const CommandRecord &c);
    void monthQuery(const CommandRecord &c);
    void search(const CommandRecord &c);

    std::atomic<bool> m_closePending{false};
    std::atomic<bool> m_run{true};
    std::atomic<void *> m_conn{nullptr};
    std::atomic<bool> m_playing{false};
    std::mutex m_seekMutex;
    QList<int> m_seeks;
    mutable std::mutex m_fileMutex;
    QList<FileRecord> m_files;
    std::mutex m_monthMutex;
    QList<MonthRecord> m_months;
    std::mutex m_searchMutex;
    QList<SearchRecord> m_searches;
    std::mutex m_cmdMutex;
    QList<CommandRecord> m_commands;
    std::atomic<int> m_speed{0};
};
