#pragma once
// Sends an update image to a LAN device piece by piece over its gnxp2 handle, then tells the
// device to apply it. Reports exactly one outcome per run. The camera firmware and the NVR
// system twins differ only in their log texts and in how an unopenable file is reported.
#include "camera/devicebase.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

class OtaUploadThread : public QThread
{
    Q_OBJECT
public:
    static constexpr int kPieceSize = 102400;

    struct Texts
    {
        const char *start;      // first log line
        const char *length;     // before the image size
        const char *total;      // before the bytes delivered
        bool openFailIsOwnSignal; // false: an unopenable file is a failed update
    };

    OtaUploadThread(const Texts &texts, QObject *parent);
    ~OtaUploadThread() override;

    void setUrl(const QString &path) { m_path = path; }
    // Where the device keeps its protocol handle, given by the dialog when the upload starts;
    // the upload takes the handle it holds when it runs.
    void setHandleSlot(std::shared_ptr<const HandleSlot> slot) { m_slot = std::move(slot); }
    void SetRunning(bool running) { m_running.store(running); }
    bool isRunningFlag() const { return m_running.load(); }

signals:
    void openUrlFailSignal();
    void updateSystemSuccessSignal();
    void updateSystemFailSignal();

protected:
    void run() override;

private:
    bool upload(void *handle, FILE *file, qint64 size, qint64 *delivered);

    const Texts m_texts;
    QString m_path;
    std::shared_ptr<const HandleSlot> m_slot;
    std::atomic<bool> m_running{false};
};

class ThreadForFirmwareUpdatee : public OtaUploadThread
{
    Q_OBJECT
public:
    explicit ThreadForFirmwareUpdatee(QObject *parent = nullptr);
};

class ThreadNvrSystemUpdate : public OtaUploadThread
{
    Q_OBJECT
public:
    explicit ThreadNvrSystemUpdate(QObject *parent = nullptr);
};
