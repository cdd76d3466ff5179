// The picture worker: opening enciphered pictures, the files written, the boxes drawn on the
// pixels (one and two lenses), failures, and stopping.
#include "02_PbDeviceTree/alarm/imageprocessworkerthread.h"
#include "alarm_test_util.h"
#include "home_test.h"
#include "log_capture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

using namespace alarmtest;

namespace {

class ImageWorkerTest : public velkor::test::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        QDir().mkpath(path("image"));
        white = QImage(320, 180, QImage::Format_RGB32);
        white.fill(Qt::white);
    }

    processInfo_t job(const QByteArray &bytes, const QString &url, const QString &key,
                      const QList<aiLocationInfo> &boxes, const QString &name = "20260302101010_m1")
    {
        processInfo_t j;
        j.snKey = "SN1";
        j.downloadPath = path("image/" + name);
        j.picturePath = j.downloadPath + ".jpg";
        j.alarmInfo.imageUrl = url;
        j.alarmInfo.key = key;
        j.alarmInfo.aiBoxes = boxes;
        writeFile("image/" + name, bytes);
        return j;
    }

    QImage white;
};

aiLocationInfo box(int l, int t, int w, int h, const QString &camera = QString(), const QString &time = QString())
{
    aiLocationInfo b;
    b.left = l;
    b.top = t;
    b.width = w;
    b.height = h;
    b.cameraID = camera;
    b.eventTime = time;
    return b;
}

} // namespace

TEST_F(ImageWorkerTest, SingleLensBoxesAreDrawnExactlyAndTheDownloadIsDeleted)
{
    const QString url = "http://h/d/p1-20260302101010-x.jpgx2.5656"; // level 2 with the marker
    const QByteArray sealed = seal({{0, jpegOf(white)}}, "SN1", 2, true);
    processInfo_t j = job(sealed, url, "SN1",
                          {box(10, 20, 30, 40), box(100, 50, 60, 30), box(200, 100, 50, 50), box(250, 10, 0, 40)});
    ImageProcessWorkerThread worker;
    QSignalSpy done(&worker, &ImageProcessWorkerThread::saveLocalPicPathListAdd);
    QSignalSpy failed(&worker, &ImageProcessWorkerThread::pictureFailed);
    ASSERT_TRUE(worker.processImage(j));
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(done.at(0).at(0).toString(), "SN1");
    EXPECT_EQ(failed.count(), 0);
    EXPECT_FALSE(QFile::exists(j.downloadPath));
    QImage img(j.picturePath);
    ASSERT_EQ(img.size(), QSize(320, 180));
    EXPECT_EQ(boxCheck(img, 10, 20, 30, 40), "");
    EXPECT_EQ(boxCheck(img, 100, 50, 60, 30), "");
    EXPECT_EQ(boxCheck(img, 200, 100, 50, 50), "");
    for (int y = 10; y < 50; y += 3) // width 0: not drawn
        EXPECT_FALSE(isRed(img.pixelColor(250, y)));
}

TEST_F(ImageWorkerTest, TwoLensesGetTheirOwnBoxesInTheirOwnFiles)
{
    const QString time = "20260302101010";
    const QByteArray sealed = seal({{1, jpegOf(white)}, {2, jpegOf(white)}}, "DUO", 3, false);
    processInfo_t j = job(sealed, "http://h/d/p2-" + time + "-x.jpgx3", "DUO",
                          {box(10, 10, 40, 30, "1", time), box(100, 60, 30, 50, "2", time),
                           box(200, 20, 40, 40, "3", time),                  // no such lens
                           box(150, 120, 40, 40, "1", "20990101000000")}); // another event's time
    ImageProcessWorkerThread worker;
    ASSERT_TRUE(worker.processImage(j));
    QImage first(j.downloadPath + ".jpg"), second(j.downloadPath + "_1.jpg");
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(boxCheck(first, 10, 10, 40, 30), "");
    EXPECT_EQ(boxCheck(second, 100, 60, 30, 50), "");
    // Each lens's boxes stay off the other picture; the unmatched ones are drawn nowhere.
    for (const QImage *img : {&first, &second})
        for (QPoint p : {QPoint(200, 40), QPoint(220, 20), QPoint(150, 140), QPoint(170, 120)})
            EXPECT_FALSE(isRed(img->pixelColor(p))) << p.x() << "," << p.y();
    EXPECT_FALSE(isRed(first.pixelColor(100, 80)));
    EXPECT_FALSE(isRed(second.pixelColor(10, 20)));
}

TEST_F(ImageWorkerTest, PicturesThatDoNotOpenKeepTheirDownloadAndAreReported)
{
    const QByteArray sealed = seal({{0, jpegOf(white)}}, "SN1", 1, false);
    struct Case { const char *url; const char *key; bool written; } cases[] = {
        {"http://h/p1-x.jpgx1", "SN1", true},
        {"http://h/p1-x.jpgx1", "SN2", false},       // wrong key
        {"http://h/p1-x.jpgx2", "SN1", false},       // another level
        {"http://h/p1-x.jpgx1.5656", "SN1", false},  // the marker changes the key
        {"http://h/p1-x.jpg", "SN1", false},         // level -1 reads a plain picture
    };
    ImageProcessWorkerThread worker;
    QSignalSpy done(&worker, &ImageProcessWorkerThread::saveLocalPicPathListAdd);
    QSignalSpy failed(&worker, &ImageProcessWorkerThread::pictureFailed);
    int i = 0;
    for (const Case &c : cases) {
        const QString name = QString("20260302101010_m%1").arg(i++);
        processInfo_t j = job(sealed, c.url, c.key, {}, name);
        velkor::test::LogCapture log;
        EXPECT_EQ(worker.processImage(j), c.written) << c.url << c.key;
        EXPECT_EQ(QFile::exists(j.picturePath), c.written);
        EXPECT_EQ(QFile::exists(j.downloadPath), !c.written); // kept for the next pass
        for (const QString &line : log.lines())
            EXPECT_FALSE(line.contains(c.key)) << "a key reached the log";
    }
    EXPECT_EQ(done.count(), 5);
    EXPECT_EQ(failed.count(), 4);
    EXPECT_EQ(failed.at(1).at(1).toString(), path("image/20260302101010_m2.jpg"));

    // A plain picture at level -1 is written as it is; a missing download is still counted.
    processInfo_t plain = job(jpegOf(white), "http://h/p1-x.jpg", "", {}, "_m9");
    EXPECT_TRUE(worker.processImage(plain));
    processInfo_t missing = plain;
    missing.downloadPath = path("image/20260302101010_gone");
    EXPECT_FALSE(worker.processImage(missing));
    EXPECT_EQ(done.count(), 7);
    // A link in place of a picture file is not followed out of the folder.
    QDir().mkpath(path("outside"));
    writeFile("outside/target.jpg", "keep");
    ASSERT_TRUE(QFile::link(path("outside/target.jpg"), path("image/20260302101010_ln.jpg")));
    processInfo_t linked = job(jpegOf(white), "http://h/p1-x.jpg", "", {}, "20260302101010_ln");
    EXPECT_FALSE(worker.processImage(linked));
    EXPECT_EQ(readFile("outside/target.jpg"), "keep");
    ASSERT_TRUE(QFile::link(path("outside/new.jpg"), path("image/20260302101010_dl.jpg"))); // dangling
    processInfo_t dangling = job(jpegOf(white), "http://h/p1-x.jpg", "", {}, "20260302101010_dl");
    EXPECT_FALSE(worker.processImage(dangling));
    EXPECT_FALSE(QFile::exists(path("outside/new.jpg")));
    // A job whose file is not named like a cache download is neither read nor deleted.
    writeFile("image/notes.txt", jpegOf(white));
    processInfo_t odd = plain;
    odd.downloadPath = path("image/notes.txt");
    EXPECT_FALSE(worker.processImage(odd));
    EXPECT_TRUE(QFile::exists(path("image/notes.txt")));
}

TEST_F(ImageWorkerTest, JobsRunInOrderAndStopLeavesNoThread)
{
    auto *worker = new ImageProcessWorkerThread;
    QStringList order;
    QObject here; // the keys are taken on this thread: the worker's signal comes from its own
    QObject::connect(worker, &ImageProcessWorkerThread::saveLocalPicPathListAdd, &here,
                     [&order](const QString &key) { order << key; });
    for (int i = 0; i < 3; i++) {
        processInfo_t j = job(seal({{0, jpegOf(white)}}, "K", 1, false), "http://h/x.jpgx1", "K", {},
                              QString("20260302101010_j%1").arg(i));
        j.snKey = QString("key%1").arg(i);
        worker->commitAndStart(j);
    }
    QElapsedTimer t;
    t.start();
    while (order.size() < 3 && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(order, QStringList({"key0", "key1", "key2"}));
    // Idle, the worker sleeps until a job or Stop wakes it: Stop ends it.
    EXPECT_TRUE(worker->isRunning());
    worker->Stop();
    EXPECT_TRUE(worker->wait(30000));
    EXPECT_FALSE(worker->isRunning());

    // Queued jobs when Stop comes are not processed.
    for (int i = 0; i < 3; i++)
        worker->commit(job(seal({{0, jpegOf(white)}}, "K", 1, false), "http://h/x.jpgx1", "K", {},
                           QString("20260302101010_q%1").arg(i)));
    worker->Stop();
    worker->start();
    EXPECT_TRUE(worker->wait(30000));
    for (int i = 0; i < 3; i++)
        EXPECT_TRUE(QFile::exists(path(QString("image/20260302101010_q%1").arg(i))));
    delete worker;
}
