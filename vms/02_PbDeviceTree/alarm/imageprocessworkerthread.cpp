/*
 * Decodes downloaded event pictures on its own thread. commit queues a job under m_mutex and wakes
 * the thread; run takes one job at a time and passes it to processImage outside the lock, then
 * sleeps on m_idle while the queue is empty. processImage reads a download only when its file name
 * has the cache form and asks decPic for the pictures it holds. It writes picture i to pictureFile
 * and draws that picture's boxes with drawBoxes. A download whose pictures could not be opened
 * stays on disk and is reported with pictureFailed; otherwise it is removed. Both outcomes emit
 * saveLocalPicPathListAdd.
 */
#include "imageprocessworkerthread.h"

#include "qvplayer.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>

ImageProcessWorkerThread::ImageProcessWorkerThread(QObject *parent)
    : QThread(parent)
{
}

ImageProcessWorkerThread::~ImageProcessWorkerThread()
{
    Stop();
    wait();
}

void ImageProcessWorkerThread::commit(const processInfo_t &job)
{
    // commit never starts the thread; commitAndStart does.
    m_running = true;
    QMutexLocker lock(&m_mutex);
    m_queue.push_back(job);
    m_idle.wakeAll();
}

void ImageProcessWorkerThread::commitAndStart(const processInfo_t &job)
{
    commit(job);
    if (!isRunning())
        start();
}

void ImageProcessWorkerThread::Stop()
{
    // run checks m_running under the same mutex before waiting. A Stop that lands after that check
    // must wait for the mutex, which the wait releases, so its wakeAll still reaches the thread.
    m_running = false;
    QMutexLocker lock(&m_mutex);
    m_idle.wakeAll();
}

void ImageProcessWorkerThread::run()
{
    while (m_running) {
        processInfo_t job;
        bool have = false;
        {
            QMutexLocker lock(&m_mutex);
            if (!m_queue.empty()) {
                job = m_queue.front();
                m_queue.pop_front();
                have = true;
            }
        }
        if (have)
            processImage(job);
        QMutexLocker lock(&m_mutex);
        // The wait releases the mutex atomically, so a commit or Stop made after this check still
        // finds the thread waiting and wakes it.
        if (m_queue.empty() && m_running)
            m_idle.wait(&m_mutex); // a job or Stop wakes it
    }
}

QString ImageProcessWorkerThread::pictureFile(const QString &downloadPath, int index)
{
    // Picture 0 keeps the plain name and the others get their index. For ".../S_m", index 0 gives
    // ".../S_m.jpg" and index 2 gives ".../S_m_2.jpg".
    return index == 0 ? downloadPath + QStringLiteral(".jpg")
                      : downloadPath + QLatin1Char('_') + QString::number(index) + QStringLiteral(".jpg");
}

int ImageProcessWorkerThread::drawBoxes(QImage *img, const QList<aiLocationInfo> &boxes, const QString &downloadPath,
                                        int count, int lensId)
{
    QPainter p;
    int drawn = 0;
    for (const aiLocationInfo &b : boxes) {
        // Boxes without width are skipped. So are boxes whose eventTime does not appear in the
        // download's path, since those belong to another event.
        if (b.width <= 0 || !downloadPath.contains(b.eventTime))
            continue;
        // With several pictures, a box goes only to the picture whose id, written as decimal text,
        // equals its cameraID. A single picture takes every remaining box.
        if (count > 1 && b.cameraID != QString::number(lensId))
            continue;
        // The painter starts only at the first box drawn. A picture with no box of its own is
        // never painted on, and the caller then leaves its file as written.
        if (!drawn++) {
            p.begin(img);
            p.setPen(QPen(QBrush(Qt::red), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            p.setBrush(Qt::NoBrush);
        }
        // Corners (left, top) and (left + width - 1, top + height - 1), in picture pixels: four
        // lines, since a rectangle outline would reach one pixel further right and down.
        const int r = b.left + b.width - 1, bottom = b.top + b.height - 1;
        // For example, left 10 and width 4 give r = 13, covering columns 10 to 13, four pixels.
        const QPoint corners[] = {{b.left, b.top}, {r, b.top}, {r, bottom}, {b.left, bottom}};
        for (int i = 0; i < 4; i++)
            p.drawLine(corners[i], corners[(i + 1) % 4]);
    }
    // The caller uses this count to decide whether to save the picture again. The painter ends
    // when it goes out of scope.
    return drawn;
}

bool ImageProcessWorkerThread::processImage(const processInfo_t &job)
{
    const QString url = job.alarmInfo.imageUrl;
    const bool marker = alarmcache::hasMarker(url);
    const int level = alarmcache::pictureLevel(url);
    // Only a cache download (stamp_msgID) is read, written beside and deleted.
    static const QRegularExpression cacheName(QStringLiteral("^(\\d{14})?_[A-Za-z0-9_-]{1,64}$"));
    // Only the file name is matched, and the stamp is optional. Both "_abc" and 14 digits followed
    // by "_abc" pass.
    const bool named = cacheName.match(QFileInfo(job.downloadPath).fileName()).hasMatch();
    QByteArray data;
    QFile f(job.downloadPath);
    // A missing file reports size 0, so nothing is read and the job takes the failure path.
    const qint64 size = f.size();
    // Read what the file holds: a read of the limit itself would reserve 160 MB per picture.
    if (named && size <= MAX_DOWNLOAD_BYTES && f.open(QIODevice::ReadOnly))
        data = f.read(size);
    f.close();

    AlarmImage *images = nullptr;
    const QByteArray key = job.alarmInfo.key.toUtf8();
    // With no data, decPic is not called and n stays 0.
    const int n = data.isEmpty() ? 0 : decPic(key.constData(), data.constData(), data.size(), level, marker, &images);
    // No array or no pictures counts as failure. The download stays for the next pass, and both
    // signals tell the panel.
    if (!images || n <= 0) {
        freeAlarmImage(images);
        qDebug() << "alarm picture not opened (level" << level << "), download kept";
        emit pictureFailed(job.snKey, job.picturePath);
        emit saveLocalPicPathListAdd(job.snKey);
        return false;
    }
    int written = 0;
    for (int i = 0; i < n; i++) {
        const QString file = pictureFile(job.downloadPath, i);
        // Each output name is checked on its own. A symlink, or a name the folder check refuses,
        // is skipped while the other pictures are still written.
        if (QFileInfo(file).isSymLink() || !alarmcache::insideFolder(QFileInfo(job.downloadPath).path(), file)) {
            qDebug() << "alarm picture not written: its name leads out of the image folder";
            continue;
        }
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(reinterpret_cast<const char *>(images[i].jpeg), images[i].len) != images[i].len) {
            qDebug() << "alarm picture cannot be written:" << file;
            continue;
        }
        out.close();
        written++;
        QImage img;
        // The written JPEG is loaded back to draw on. If it does not load, the file stays as
        // decoded.
        if (!img.load(file))
            continue;
        // n and images[i].id select this picture's boxes. The file is saved again only when at
        // least one box was drawn.
        if (drawBoxes(&img, job.alarmInfo.aiBoxes, job.downloadPath, n, images[i].id) > 0)
            img.save(file, "JPG");
    }
    freeAlarmImage(images);
    // The download is removed once every picture has been tried, even if none could be written;
    // written only decides the return value.
    QFile::remove(job.downloadPath);
    emit saveLocalPicPathListAdd(job.snKey);
    return written > 0;
}
