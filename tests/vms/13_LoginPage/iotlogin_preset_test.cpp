// The session's preset service and diagnostics uploads against the emulated cloud and its
// object storage on 127.0.0.1.
#include "13_LoginPage/iotlogin.h"
#include "home_test.h"
#include "log_capture.h"
#include "qvemu_control.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Emulated cloud data. The account's userId 7001 appears in the upload keys below. Camera CAMZ has
// the preset capability and a position property 2360330 that starts at p 0, t 0. NVR NVRZ has a
// channel 2 with its own serial NVRZCH2.
const char kFixture[] = R"({
  "latencyMs": {"default": 1},
  "accounts": [{"account": "p@test", "password": "preset-pw-1", "userId": 7001}],
  "devices": [
    {"list": 0, "serial": "CAMZ", "deviceId": 11, "caps": {"ptz": 1, "zmf": 1, "preset": 1},
     "dp": {"2360330": "{\"p\":0,\"t\":0,\"v_id\":0}"}},
    {"list": 8, "serial": "NVRZ", "deviceId": 21,
     "channels": [{"index": 2, "state": 1, "serial": "NVRZCH2", "caps": {"zmf": 1}}]}
  ]
})";

// Each test starts logged in on the fixture account, with camera describing CAMZ on channel 0.
// session points at the object returned by getIotUser, which owns the preset lists the tests read
// and edit.
class SessionPresetTest : public velkor::test::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        copyResources();
        makeQvHttpCallbackOnCurrentThread();
        makeQvPlayerCallbackOnCurrentThread();
        // The fixture must be loaded before the login, because the login request is answered from
        // it.
        ASSERT_TRUE(qvemu::control().loadFixture(kFixture));
        int code = 0;
        // Zero marks "not yet answered" for the wait below. The login answers 1001 for this
        // fixture account, and SetUp stops the test on any other code.
        getQVHttpReqInterface()->login("", "", "p@test", "preset-pw-1", [&code](int c) { code = c; });
        ASSERT_TRUE(QTest::qWaitFor([&code] { return code != 0; }, 30000));
        ASSERT_EQ(code, 1001);
        // Every test below talks to this one session object.
        session = getIotUser();
        camera.mdevice.deviceId = 11;
        std::strcpy(camera.mdevice.snNum, "CAMZ");
        camera.channel = 0;
    }

    // The channel's list as the cloud gives it, once it arrived.
    QList<presetPointInfo> *fetch(QVPlayer *player)
    {
        QSignalSpy spy(session, &IOTLogin::downloadPressPointPointImageSignal);
        // The journal is cleared first, so the wait only sees the answer to this request and not
        // one left from SetUp or an earlier fetch.
        qvemu::control().clearJournal();
        session->getPresetPoint(player);
        EXPECT_TRUE(QTest::qWaitFor([] {
            for (const std::string &l : qvemu::control().journal())
                if (l.find("answer getPresetPoint") != std::string::npos)
                    return true;
            return false;
        }, 10000));
        // The journal line appears when the emulator answers. The short wait lets the session's
        // queued handling fill its list before it is read.
        QTest::qWait(20);
        // Returns the session's own list for the player's device and channel, or null when nothing
        // was filed for them. Callers append to it directly.
        return session->getPresetPointInfoList(player);
    }
    std::pair<int, std::string> upload(QVPlayer *player, const QString &file)
    {
        // "unset" is a sentinel kept apart from the empty key that a failed token request reports.
        std::pair<int, std::string> r{0, "unset"};
        bool guiThread = false;
        session->getAppOssToken(player, file, [&](int code, const std::string &key) {
            r = {code, key};
            // Records whether the callback came back on the GUI thread, because the test fails
            // otherwise.
            guiThread = QThread::currentThread() == qApp->thread();
        });
        EXPECT_TRUE(QTest::qWaitFor([&r] { return r.second != "unset"; }, 20000));
        EXPECT_TRUE(guiThread);
        return r;
    }
    // Turns a call that takes a result callback into a blocking call. It relies on every result
    // being nonzero, as 1001 and -1 are.
    int write(const std::function<void(ResultCodeCallBack)> &call)
    {
        int code = 0;
        call([&code](int c) { code = c; });
        EXPECT_TRUE(QTest::qWaitFor([&code] { return code != 0; }, 30000));
        return code;
    }

    IOTLogin *session = nullptr;
    QVPlayer camera;
};

} // namespace

TEST_F(SessionPresetTest, AddedPointTravelsToTheCloudAndItsPictureComesBack)
{
    QList<presetPointInfo> *list = fetch(&camera);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isEmpty());
    // On an empty list the next free point number is 1.
    ASSERT_EQ(session->checkPresetPointImageNextUid(&camera), 1);

    // What the tile does after its snapshot: the picture is in the slot, the point appended.
    const QString folder = session->createPresetPointDownloadDir(camera.mdevice.snNum, 0, 1);
    // The picture goes into the slot folder made for serial CAMZ, channel 0, point 1.
    const QString picture = folder + "/pp_20260105090703.jpg";
    const QByteArray jpeg("\xFF\xD8 preset picture \xFF\xD9", 19);
    writeFile(QDir(home()).relativeFilePath(picture), jpeg);
    presetPointInfo point;
    point.idx = 1;
    point.p = 120;
    point.t = -30;
    point.localPath = picture;
    // The point is appended straight into the session's list, as the tile does, so the upload and
    // the write below both see it.
    list->append(point);

    velkor::test::LogCapture log;
    const auto up = upload(&camera, picture);
    EXPECT_EQ(up.first, 1001);
    // The key is the prefix, then the account's userId 7001, then the picture's file name.
    EXPECT_EQ(up.second, "appV2/preset-point/7001/pp_20260105090703.jpg");
    std::string stored;
    ASSERT_TRUE(qvemu::control().storedObject(up.second, &stored));
    EXPECT_EQ(QByteArray::fromStdString(stored), jpeg);
    // Writes point 1 with the uploaded key as its url. The logged JSON shows the point's p 120 and
    // t -30 under ptz, with v_id 0.
    EXPECT_EQ(write([&](ResultCodeCallBack cb) { session->setPresetPoint(&camera, QString::fromStdString(up.second), 1, cb); }), 1001);
    EXPECT_TRUE(log.contains(R"(add presetPointInfo [{"url":"appV2/preset-point/7001/pp_20260105090703.jpg","idx":1,"ptz":{"v_id":0,"p":120,"t":-30}}])"));

    // A fresh list from the cloud replaces the points and fetches the picture from the storage.
    QFile::remove(picture);
    // The local picture was removed first, so the match below proves that the fresh list fetched
    // it again from storage to the same localPath.
    list = fetch(&camera);
    ASSERT_EQ(list->size(), 1);
    EXPECT_EQ(list->at(0).localPath, picture);
    // The picture download runs after the list arrives, so the test waits for it instead of
    // checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(picture); }, 20000));
    EXPECT_EQ(readFile(QDir(home()).relativeFilePath(picture)), jpeg);

    // Jump: the camera's position follows the stored point. Watch position: stored as sent.
    session->jumpPresetPoint(&camera, 1);
    char watch[] = R"({"v_id":0,"enable":1,"preset_no":0,"time":10})";
    session->saveWatchTowerPosition(&camera, watch);
    QVHttpReq *h = getQVHttpReqInterface();
    // The watch-position property 1310998 is compared with the exact text that was sent.
    EXPECT_TRUE(QTest::qWaitFor([&] { return h->getDeviceDpValueFromCache("CAMZ", "1310998") == watch; }, 30000));
    // After the jump, the camera's position property holds the stored point's p and t.
    EXPECT_TRUE(QTest::qWaitFor([&] { return h->getDeviceDpValueFromCache("CAMZ", "2360330") == R"({"v_id":0,"p":120,"t":-30})"; }, 30000));

    // Delete: the cache first, then the whole (now empty) list is written.
    session->deletePresetPoint(&camera, 1);
    // deletePresetPoint only edits the cached list, and does so at once. Nothing reaches the cloud
    // until saveDeletePresetPoint runs.
    EXPECT_TRUE(list->isEmpty());
    EXPECT_EQ(write([&](ResultCodeCallBack cb) { session->saveDeletePresetPoint(&camera, 1, cb); }), 1001);
    // A fresh fetch proves that the empty list is what the cloud now stores.
    EXPECT_TRUE(fetch(&camera)->isEmpty());

    // Every log line captured since just before the upload is checked, across the whole add,
    // fetch, jump and delete sequence.
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains("emu-sts.")) << line.toStdString();
}

TEST_F(SessionPresetTest, NvrChannelPicturesAreFiledUnderTheNvr)
{
    // The player describes NVR channel 2 by the channel's own serial plus the NVR serial.
    QVPlayer channel;
    channel.mdevice.deviceId = 21;
    std::strcpy(channel.mdevice.snNum, "NVRZCH2");
    std::strcpy(channel.nvrSnNum, "NVRZ");
    channel.channel = 2;
    ASSERT_NE(fetch(&channel), nullptr);
    writeFile("pp_1.jpg", "jpg");
    const auto up = upload(&channel, path("pp_1.jpg"));
    EXPECT_EQ(up.first, 1001);
    // For an NVR channel the key's folder is the NVR serial NVRZ, not the userId 7001.
    EXPECT_EQ(up.second, "appV2/preset-point/NVRZ/pp_1.jpg");
}

TEST_F(SessionPresetTest, AnswerIsFiledUnderTheChannelItWasAskedFor)
{
    // The request is made while camera is on channel 0.
    session->getPresetPoint(&camera);
    camera.channel = 5; // the tile moved on before the answer came
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QVPlayer probe;
        std::strcpy(probe.mdevice.snNum, "CAMZ");
        // The probe carries only the serial, so the lookup finds the list filed under the channel
        // the request was made with.
        return session->getPresetPointInfoList(&probe) != nullptr;
    }, 10000));
    // Changing the channel after the request did not move the answer to channel 5.
    EXPECT_EQ(session->getPresetPointInfoList(&camera), nullptr);
}

TEST_F(SessionPresetTest, FailedUploadsReportTheirKeyOrNothing)
{
    writeFile("pp_2.jpg", "jpg");
    // A failed token request (code 1023, forced once) yields -1 and an empty key, since nothing
    // was uploaded.
    qvemu::control().failNext("getAppOssToken", 1023, 1);
    EXPECT_EQ(upload(&camera, path("pp_2.jpg")), std::make_pair(-1, std::string()));

    // Credentials whose secret the storage does not know.
    std::string good;
    getQVHttpReqInterface()->getCloudSourceOssToken([&good](int, const std::string &t) { good = t; });
    ASSERT_TRUE(QTest::qWaitFor([&good] { return !good.empty(); }, 30000));
    // sk points at the first character of the secret's value: the position of the six-character
    // text "sk":" plus six. The replaced span runs up to the next quote.
    const size_t sk = good.find("\"sk\":\"") + 6;
    std::string bad = good;
    bad.replace(sk, good.find('"', sk) - sk, "wrong-secret");
    // The token request succeeds and hands back these credentials, so the failure has to come from
    // the storage write.
    qvemu::control().failNext("getAppOssToken", 1001, 1, bad);

    const QString out = path("stdout.txt");
    // stdout is flushed before and after the redirect so that only output from the upload lands in
    // the file. The saved descriptor restores stdout afterwards.
    std::fflush(stdout);
    const int saved = dup(1);
    const int fd = open(QFile::encodeName(out).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    close(fd);
    const auto r = upload(&camera, path("pp_2.jpg"));
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    // The key is reported together with -1, because it was assigned before the write failed.
    EXPECT_EQ(r, std::make_pair(-1, std::string("appV2/preset-point/7001/pp_2.jpg")));
    // The storage failure is printed to stdout rather than to the log, which is why stdout was
    // redirected.
    EXPECT_TRUE(readFile("stdout.txt").startsWith("PutObject fail,code:SignatureDoesNotMatch,message:"));
    EXPECT_FALSE(qvemu::control().storedObject("appV2/preset-point/7001/pp_2.jpg"));
}

TEST_F(SessionPresetTest, PointWithoutOurKeyIsNeverWritten)
{
    ASSERT_NE(fetch(&camera), nullptr);
    presetPointInfo cloudPoint;
    cloudPoint.idx = 2;
    // The point's url is the text "null", not a key this session uploaded.
    std::strcpy(cloudPoint.url, "null");
    session->getPresetPointInfoList(&camera)->append(cloudPoint);
    velkor::test::LogCapture log;
    qvemu::control().clearJournal();
    // Deleting point 2 is refused with -1, and the failure is logged.
    EXPECT_EQ(write([&](ResultCodeCallBack cb) { session->saveDeletePresetPoint(&camera, 2, cb); }), -1);
    EXPECT_TRUE(log.contains("delete presetPointInfo fail"));
    // The journal was cleared just before, so any setPresetPoint line here would have come from
    // this delete.
    for (const std::string &l : qvemu::control().journal())
        EXPECT_EQ(l.find("setPresetPoint"), std::string::npos) << l;
}

TEST_F(SessionPresetTest, LogAndDumpUploadsReachTheStorage)
{
    // writeFile paths are relative to the test home.
    writeFile("log/vms-2026-01-05_09-07-03.log", "a log line\n");
    writeFile("crash/core.dmp", "dump bytes");
    QSignalSpy logDone(session, &IOTLogin::getCloudSourceOssTokenFinished);
    QSignalSpy dumpDone(session, &IOTLogin::getCloudSourceDumpFinished);
    // Both uploads run at the same time. Each finish signal carries the local zip path as its
    // first argument.
    session->getCloudLogSourceOssToken();
    session->zipDumpFolderInThread();
    ASSERT_TRUE(QTest::qWaitFor([&] { return logDone.size() == 1 && dumpDone.size() == 1; }, 30000));
    const QString logZip = QFileInfo(logDone.at(0).at(0).toString()).fileName();
    const QString dumpZip = QFileInfo(dumpDone.at(0).at(0).toString()).fileName();
    // Object keys put brand 39 and userId 7001 in front of the zip's file name.
    EXPECT_TRUE(qvemu::control().storedObject("common/app/config/log/mac/39/7001/" + logZip.toStdString()));
    EXPECT_TRUE(qvemu::control().storedObject("common/app/config/dump/mac/39/7001/" + dumpZip.toStdString()));
    // The short wait lets the cleanup that follows the signals finish before the crash folder and
    // the log file are checked.
    QTest::qWait(150);
    EXPECT_TRUE(QDir(path("crash")).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFile::exists(path("log/vms-2026-01-05_09-07-03.log")));
}
