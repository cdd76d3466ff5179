// Clip playlists and the MP4 export queue: exact texts, local segments, argument lists, the
// size rule, and stopping the export worker.
#include "02_PbDeviceTree/alarm/alarmclip.h"
#include "02_PbDeviceTree/alarm/downloaddetectthread.h"
#include "home_test.h"
#include "log_capture.h"
#include "qvemu_control.h"
#include "qvplayer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

// Each test starts with a video folder inside the test home, which the writer's segment folders,
// playlists and exports go into, and with the player set up on the test's own thread.
class AlarmClipTest : public velkor::test::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        QDir().mkpath(path("video"));
        qvplayer_init();
        makeQvHttpCallbackOnCurrentThread();
    }
};

// Builds a segment list from (duration, address) pairs, reading each address as Latin-1; an empty
// text gives an empty address.
QList<videoUrlInfo> segs(std::initializer_list<std::pair<int, const char *>> list)
{
    QList<videoUrlInfo> out;
    for (const auto &p : list) {
        videoUrlInfo v;
        v.duration = p.first;
        v.url = QString::fromLatin1(p.second);
        out.append(v);
    }
    return out;
}

// Runs the event loop in 10 ms slices until pred holds or ms milliseconds pass, so that signals
// queued for objects on this thread get delivered.
template <typename Pred>
bool waitFor(Pred pred, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more after the loop, so a condition that became true during the last slice still
    // counts as success.
    return pred();
}

// Both addresses share one stamp and differ only in the index after it; the local-segment test
// expects the name before the query, such as 20260302101010-0.ts, to become the local file name.
const char *U1 = "https://c.test/a/20260302101010-0.ts?x=1";
const char *U2 = "https://c.test/a/20260302101010-1.ts?x=1";

} // namespace

TEST_F(AlarmClipTest, PlaylistTextIsExact)
{
    AlarmClipWriter w;
    // With no device kind set, the addresses stay remote in the text; the longest segment is 6 and
    // the expected target duration is 7.
    const QString text = w.generateM3U8Content(segs({{6, U1}, {4, U2}}), path("video/c"), path("video/c_1.m3u8"));
    EXPECT_EQ(text, QString("#EXTM3U\n#EXT-X-TARGETDURATION:7\n#EXT-X-MEDIA-SEQUENCE:0\n#EXT-X-VERSION:3\n"
                            "#EXTINF:6,\n") + U1 + "\n#EXTINF:4,\n" + U2 + "\n#EXT-X-ENDLIST");
    ASSERT_TRUE(AlarmClipWriter::writePlaylist(path("video/c_1.m3u8"), text));
    // The file on disk is the text plus one trailing newline.
    EXPECT_EQ(readFile("video/c_1.m3u8"), (text + "\n").toUtf8());

    // No playlist: no segments, an empty address, an address that is not http(s).
    EXPECT_TRUE(w.generateM3U8Content({}, "b", "p").isNull());
    // One bad segment anywhere refuses the whole list, not just that entry.
    EXPECT_TRUE(w.generateM3U8Content(segs({{6, U1}, {4, ""}}), "b", "p").isNull());
    EXPECT_TRUE(w.generateM3U8Content(segs({{6, U1}, {4, "file:///etc/passwd"}}), "b", "p").isNull());
    EXPECT_TRUE(w.generateM3U8Content(segs({{6, "null"}}), "b", "p").isNull());
    // None of the refused lists starts a download.
    EXPECT_EQ(w.downloadsStarted(), 0);
}

TEST_F(AlarmClipTest, LocalSegmentsForMultiLensDevices)
{
    AlarmClipWriter w;
    // With the first kind set, each segment is fetched into a folder named by base, and the
    // playlist names the local files.
    w.setDeviceKinds(true, false);
    const QString base = path("video/20260302101010_m1"), list = path("video/20260302101010_m1_2.m3u8");
    const QString text = w.generateM3U8Content(segs({{6, U1}, {4, U2}}), base, list);
    EXPECT_EQ(text, "#EXTM3U\n#EXT-X-TARGETDURATION:7\n#EXT-X-MEDIA-SEQUENCE:0\n#EXT-X-VERSION:3\n#EXTINF:6,\n" + base +
                        "/20260302101010-0.ts\n#EXTINF:4,\n" + base + "/20260302101010-1.ts\n#EXT-X-ENDLIST");
    // One download per segment: two here.
    EXPECT_EQ(w.downloadsStarted(), 2);
    EXPECT_TRUE(QFileInfo(base).isDir());

    // Segments already there are not fetched again, and a playlist that names them is left alone.
    writeFile("video/20260302101010_m1/20260302101010-0.ts", "a");
    writeFile("video/20260302101010_m1/20260302101010-1.ts", "b");
    AlarmClipWriter::writePlaylist(list, text);
    const QDateTime before = QFileInfo(list).lastModified();
    const QByteArray bytes = readFile("video/20260302101010_m1_2.m3u8");
    // A fresh writer with the other kind also uses local paths, so either kind alone is enough.
    AlarmClipWriter again;
    again.setDeviceKinds(false, true);
    EXPECT_EQ(again.generateM3U8Content(segs({{6, U1}, {4, U2}}), base, list), text);
    EXPECT_EQ(again.downloadsStarted(), 0);
    EXPECT_EQ(readFile("video/20260302101010_m1_2.m3u8"), bytes);
    // An unchanged modification time shows the playlist was not written again, not just that it
    // was rewritten with the same bytes.
    EXPECT_EQ(QFileInfo(list).lastModified(), before);
    // A playlist still naming the address gets the local path.
    writeFile("video/old.m3u8", QByteArray("#EXTM3U\n#EXTINF:6,\n") + U1 + "\n");
    // Only the line that equals the address is replaced; the header lines are kept as they were.
    AlarmClipWriter::updateM3U8File(U1, base + "/20260302101010-0.ts", path("video/old.m3u8"));
    EXPECT_EQ(readFile("video/old.m3u8"), "#EXTM3U\n#EXTINF:6,\n" + (base + "/20260302101010-0.ts\n").toUtf8());

    // An address without a segment name gives no playlist rather than a folder as a segment.
    EXPECT_TRUE(w.generateM3U8Content(segs({{6, "https://c.test/a/clip.ts"}}), base, list).isNull());
}

TEST_F(AlarmClipTest, ExportArgumentLists)
{
    const QString tmp = path("video/downloading_1_x.mp4");
    // Argument lists start with a placeholder program name, "x"; in this copy list the input path
    // is always at index 6 (x, -qvdec, KEY, -qvvn, 3, -i, path).
    const std::vector<std::string> reader =
        AlarmClipWriter::exportArgs(true, true, 0, "/v/p.m3u8", 3, "KEY", tmp);
    EXPECT_EQ(reader, (std::vector<std::string>{"x", "-qvdec", "KEY", "-qvvn", "3", "-i", "/v/p.m3u8", "-acodec",
                                                "copy", "-vcodec", "copy", "-y", tmp.toStdString()}));
    const std::vector<std::string> encode =
        AlarmClipWriter::exportArgs(false, false, 25, "/v/p.m3u8", -1, "KEY", tmp);
    // The second call has both flags false, a rate of 25 and a lens of -1: audio goes to 32k AAC
    // and video to libx264 at 25 frames a second, and -qvvn is left out.
    EXPECT_EQ(encode, (std::vector<std::string>{"x", "-qvdec", "KEY", "-i", "/v/p.m3u8", "-acodec", "aac", "-b:a",
                                                "32k", "-vcodec", "libx264", "-r", "25", "-y", tmp.toStdString()}));
    // Each job has a temporary file of its own beside the final one.
    const QString a = AlarmClipWriter::tempPathFor(path("video/20260302101010_m1.mp4"));
    const QString b = AlarmClipWriter::tempPathFor(path("video/20260302101010_m1.mp4"));
    // Two calls for the same final path give different names, so two jobs on one clip do not share
    // a temporary file.
    EXPECT_NE(a, b);
    EXPECT_EQ(QFileInfo(a).path(), path("video"));
    EXPECT_TRUE(QFileInfo(a).fileName().startsWith("downloading_"));
    // Long paths are carried whole, never cut.
    const QString deep = path("video/" + QString(300, 'd') + ".m3u8");
    // A 300-character file name is passed whole at index 6.
    EXPECT_EQ(AlarmClipWriter::exportArgs(true, true, 0, deep, 0, "K", tmp)[6], deep.toStdString());

    EXPECT_EQ(AlarmClipWriter::analysisMP4PathUrl("/v/20260302101010.mp4"), "20260302101010");
    // A name that is not a 14-digit stamp gives an empty stamp.
    EXPECT_EQ(AlarmClipWriter::analysisMP4PathUrl("/v/x.mp4"), "");
    // The path parts after Alarm give the device number, the day and the picture stamp.
    EXPECT_EQ(AlarmClipWriter::analysisImagePathUrl("/w/UserData/Alarm/77/20260302/image/20260302101010.jpg"),
              QStringList({"77", "20260302", "20260302101010"}));
}

TEST_F(AlarmClipTest, SmallResultsAreRemovedAndFailuresLeaveNothing)
{
    DownloadDetectThread worker;
    int size = 0, result = 0;
    // Stands in for the converter: writes size bytes to the last argument, the temporary path, and
    // returns result as the exit code.
    worker.setConverter([&size, &result](const std::vector<std::string> &args, const std::atomic<bool> *) {
        QFile f(QString::fromStdString(args.back()));
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray(size, 'x'));
        return result;
    });
    // Counted on this thread: the worker emits on its own, and a spy would record it there.
    QObject here;
    int done = 0;
    // A queued connection to an object on this thread, so done is only changed while waitFor runs
    // the event loop.
    QObject::connect(&worker, &DownloadDetectThread::exportFinished, &here, [&done] { ++done; });
    // The size rule is 5 KB = 5120 bytes: 5120 is kept and 5119 is removed; a nonzero result, 3,
    // fails even for 9000 bytes.
    struct Case { int size, result; bool kept; const char *log; } cases[] = {
        {5120, 0, true, nullptr},
        {5119, 0, false, "File removed because it's smaller than 5KB: "},
        {9000, 3, false, "ffmpegprogress error.[3]"},
    };
    int i = 0;
    for (const Case &c : cases) {
        velkor::test::LogCapture log;
        size = c.size;
        result = c.result;
        ffmpegParams job;
        job.finalPath = path(QString("video/out%1.mp4").arg(i));
        job.tempPath = AlarmClipWriter::tempPathFor(job.finalPath);
        job.args = {"x", "-y", job.tempPath.toStdString()};
        worker.commit(job);
        // The worker is started once; later jobs are committed to the running thread.
        if (!worker.isRunning())
            worker.start();
        // Exactly one more finish signal per job, so the checks below see that job's outcome.
        ASSERT_TRUE(waitFor([&] { return done == i + 1; }));
        EXPECT_EQ(QFile::exists(job.finalPath), c.kept) << c.size;
        // In every case the temporary file is gone: moved into place, or removed.
        EXPECT_FALSE(QFile::exists(job.tempPath));
        if (c.log) {
            EXPECT_TRUE(log.contains(c.log)) << c.log;
        }
        i++;
    }
}

TEST_F(AlarmClipTest, ANewExportReplacesAnEarlierOneOnlyWhenItIsWhole)
{
    DownloadDetectThread worker;
    QByteArray next;
    worker.setConverter([&next](const std::vector<std::string> &args, const std::atomic<bool> *) {
        QFile f(QString::fromStdString(args.back()));
        if (f.open(QIODevice::WriteOnly))
            f.write(next);
        return 0;
    });
    QObject here;
    int done = 0;
    QObject::connect(&worker, &DownloadDetectThread::exportFinished, &here, [&done] { ++done; });
    const QString final = path("video/20260302101010_M1.mp4");
    // 6000 bytes is above the 5120-byte rule, so this stands for a good earlier export.
    const QByteArray earlier(6000, 'e');
    {
        QFile f(final);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    struct Case { QByteArray result; QByteArray expected; } cases[] = {
        {QByteArray(100, 's'), earlier},                    // too small: the earlier export stays
        {QByteArray(7000, 'n'), QByteArray(7000, 'n')},     // whole: put in its place
    };
    int i = 0;
    for (const Case &c : cases) {
        next = c.result;
        ffmpegParams job;
        job.finalPath = final;
        job.tempPath = AlarmClipWriter::tempPathFor(final);
        job.args = {"x", "-y", job.tempPath.toStdString()};
        worker.commit(job);
        if (!worker.isRunning())
            worker.start();
        ASSERT_TRUE(waitFor([&] { return done == i + 1; }));
        QFile f(final);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << i;
        EXPECT_EQ(f.readAll(), c.expected) << i;
        EXPECT_FALSE(QFile::exists(job.tempPath));
        i++;
    }
}

TEST_F(AlarmClipTest, StopLetsTheRunningExportFinishAndDropsTheQueue)
{
    // On the heap and deleted only after wait returns, so the thread is never destroyed while it
    // runs.
    auto *worker = new DownloadDetectThread;
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    std::vector<std::string> ran;
    std::atomic<bool> started{false};
    // The converter records its job and then blocks until the test sets release, or for at most 10
    // seconds, before writing a 6000-byte file that passes the size rule.
    worker->setConverter([&](const std::vector<std::string> &args, const std::atomic<bool> *) {
        {
            std::unique_lock<std::mutex> lock(m);
            ran.push_back(args.back());
            started = true;
            cv.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
        }
        QFile f(QString::fromStdString(args.back()));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(6000, 'x'));
        return 0;
    });
    // Three jobs are queued while the first one can only start and then block.
    for (int i = 0; i < 3; i++) {
        ffmpegParams job;
        job.finalPath = path(QString("video/s%1.mp4").arg(i));
        // Here the temporary path is the final path plus ".tmp", not one from tempPathFor.
        job.tempPath = job.finalPath + ".tmp";
        job.args = {"x", job.tempPath.toStdString()};
        worker->commit(job);
        if (!worker->isRunning())
            worker->start();
    }
    // Stop is only called once the first job is inside the converter, so the test checks a running
    // job and not an empty queue.
    ASSERT_TRUE(waitFor([&] { return started.load(); }));
    // Stop is called before the converter is released; the running job still finishes, while the
    // two queued ones never start.
    worker->Stop();
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    EXPECT_TRUE(worker->wait(10000));
    EXPECT_FALSE(worker->isRunning());
    // Only s0 reached the converter.
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_TRUE(QFile::exists(path("video/s0.mp4")));
    EXPECT_FALSE(QFile::exists(path("video/s1.mp4")));
    delete worker;
}

TEST_F(AlarmClipTest, TheWriterQueuesExportsOnItsWorker)
{
    AlarmClipWriter w;
    std::vector<std::vector<std::string>> seen;
    std::mutex m;
    w.exportWorker()->setConverter([&](const std::vector<std::string> &args, const std::atomic<bool> *) {
        std::lock_guard<std::mutex> lock(m);
        seen.push_back(args);
        // A failing exit code: the test only looks at the arguments the writer built.
        return 1;
    });
    // An empty final path is refused before anything is queued.
    EXPECT_FALSE(w.downloadMp4FromM3U8ByFFmpeg(true, true, 0, "", path("video/p.m3u8"), 1, "K"));
    ASSERT_TRUE(w.downloadMp4FromM3U8ByFFmpeg(true, true, 0, path("video/a.mp4"), path("video/p.m3u8"), 1, "K"));
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard<std::mutex> lock(m);
        return seen.size() == 1;
    }));
    // 13 arguments, the same shape as the copy list with a lens number.
    EXPECT_EQ(seen[0].size(), 13u);
    EXPECT_EQ(seen[0][6], path("video/p.m3u8").toStdString());
    // The last argument is a temporary file in the same folder as the final path.
    EXPECT_TRUE(QString::fromStdString(seen[0][12]).startsWith(path("video/downloading_")));
}
