#pragma once
// The panel's picture worker: opens each downloaded (enciphered) event picture with the
// platform, writes the pictures next to it, draws the detection boxes and reports back, one job
// at a time in arrival order. A picture that does not open keeps its download for the next
// pass and is reported.
#include "alarmrecord.h"

#include <QImage>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <deque>

struct processInfo_t
{
    QString snKey;
    QString downloadPath; // image folder + "/" + stamp + "_" + msgID
    QString picturePath;  // downloadPath + ".jpg"
    alertMessageInfo alarmInfo;
};

class ImageProcessWorkerThread : public QThread
{
    Q_OBJECT
public:
    explicit ImageProcessWorkerThread(QObject *parent = nullptr);
    ~ImageProcessWorkerThread() override;

    void commit(const processInfo_t &job);
    // commit, then start the thread when it is not running.
    void commitAndStart(const processInfo_t &job);
    void Stop();

    enum : qint64 { MAX_DOWNLOAD_BYTES = 160 << 20 }; // eight pictures of the largest size
    // One job; true when at least one picture was written.
    bool processImage(const processInfo_t &job);

    // The file of decoded picture i of a download.
    static QString pictureFile(const QString &downloadPath, int index);
    // Draws the boxes that belong to picture `lensId` (of `count` pictures) onto img.
    static int drawBoxes(QImage *img, const QList<aiLocationInfo> &boxes, const QString &downloadPath, int count,
                         int lensId);

signals:
    void saveLocalPicPathListAdd(QString snKey);
    // The picture of that download could not be opened; its download is kept.
    void pictureFailed(QString snKey, QString picturePath);
    void imageProcessed(int index, QString snKey);

protected:
    void run() override;

private:
    QMutex m_mutex;
    std::deque<processInfo_t> m_queue;
    std::atomic<bool> m_running{false};
    QWaitCondition m_idle; // wakes the idle worker on a job or Stop
};
