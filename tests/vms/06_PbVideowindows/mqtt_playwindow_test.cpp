// The alarm clip player page: form, playing a clip (and its key kept as a copy), pause and
// resume, the end and a replay, seeking, volume pictures, the calendar and the back button.
#include "pbtile_fixture.h"

#include "06_PbVideowindows/cuatomcalendar.h"
#include "06_PbVideowindows/mqtt_playwindow.h"
#include "media/hls.h"
#include "StandardPlayer.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

using namespace velkor::test;

namespace {

// Every test gets a fresh page, sized and shown, and a temporary folder laid out as
// UserData/Alarm/<n>/<day>/video and image, so clip paths follow the page's folder layout.
class MqttPageTest : public PbTileTest
{
protected:
    void SetUp() override
    {
        PbTileTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The day folder 20260302 is what the calendar label later shows as 2026-03-02 when an
        // image path under it is played.
        video = dir.filePath("UserData/Alarm/2/20260302/video");
        QDir().mkpath(video);
        QDir().mkpath(dir.filePath("UserData/Alarm/2/20260302/image"));
        page = std::make_unique<MqttPlayWindow>();
        page->resize(1085, 682);
        page->show();
        // Lets show and layout take effect before the tests read sizes and visibility.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The page goes first, before the base fixture tears down.
        page.reset();
        PbTileTest::TearDown();
    }

    // Writes an HLS clip of the given length as segment files plus an m3u8 playlist, then has
    // ffmpegprocess copy it with -qvdec into the MP4 whose path is returned; failures are
    // non-fatal EXPECTs, so the path comes back anyway.
    QString mp4(int seconds)
    {
        std::vector<qvemu::media::HlsClipSegment> segs;
        // The key given to makeHlsClip must be the same one passed to -qvdec below, or the copy
        // cannot read the segments.
        EXPECT_TRUE(qvemu::media::makeHlsClip("20260302100000", {0}, 100, seconds, 2, "alarm-key-31", &segs));
        QStringList lines{"#EXTM3U", "#EXT-X-TARGETDURATION:7", "#EXT-X-MEDIA-SEQUENCE:0", "#EXT-X-VERSION:3"};
        for (const auto &s : segs) {
            QDir().mkpath(video + "/clip");
            const QString p = video + "/clip/" + QString::fromStdString(s.name);
            QFile f(p);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(s.bytes);
            // Each segment adds its EXTINF length line followed by its absolute path.
            lines << QString("#EXTINF:%1,").arg(s.seconds) << p;
        }
        lines << "#EXT-X-ENDLIST";
        // The playlist is named <stamp>_<n>_1.m3u8 next to <stamp>_<n>.mp4, the same pairing the
        // page is given as x_1.m3u8 and x.mp4.
        const QString list = video + "/20260302100000_77_1.m3u8";
        QFile f(list);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join('\n').toUtf8() + "\n");
        f.close();
        const QString out = video + "/20260302100000_77.mp4";
        // The first argument fills argv[0] as a program name would; argv points into these
        // QByteArrays, so args must live until ffmpegprocess returns.
        std::vector<QByteArray> args = {"x", "-qvdec", "alarm-key-31", "-i", list.toUtf8(), "-vcodec", "copy", out.toUtf8()};
        std::vector<char *> argv;
        for (QByteArray &a : args)
            argv.push_back(a.data());
        // A null entry ends argv, as it does for main.
        argv.push_back(nullptr);
        EXPECT_EQ(ffmpegprocess(int(args.size()), argv.data(), nullptr), 0);
        return out;
    }
    template <typename T>
    T *child(const char *name) const
    {
        // Searches the whole child tree by object name and gives null when nothing matches;
        // callers that dereference it assume the child exists.
        return page->findChild<T *>(QLatin1String(name));
    }
    QString icon(const char *name) const
    {
        // Reads the dynamic property "volumeIcon", the resource path of the current picture, not
        // the button's QIcon.
        return child<QPushButton>(name)->property("volumeIcon").toString();
    }

    QTemporaryDir dir;
    QString video;
    std::unique_ptr<MqttPlayWindow> page;
};

TEST_F(MqttPageTest, FormNamesTextsAndSizes)
{
    EXPECT_EQ(page->objectName(), "MqttPlayWindow");
    // The streamed name tells which container is missing.
    for (const char *name : {"widget", "widget_2", "widget_3", "widget_4", "widget_5", "widget_6", "widget_7"})
        EXPECT_NE(child<QWidget>(name), nullptr) << name;
    EXPECT_EQ(child<QLabel>("startTimeLab")->text(), "00:00:00");
    // Before any clip the label shows today's date.
    EXPECT_EQ(child<QLabel>("calendar_label")->text(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(child<QPushButton>("backToPlayBack")->size(), QSize(76, 34));
    EXPECT_EQ(page->volumeSlider()->objectName(), "audio_slider");
    EXPECT_EQ(page->volumeSlider()->size(), QSize(60, 240));
    EXPECT_TRUE(page->volumeSlider()->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_EQ(page->calendar()->size(), QSize(500, 400));
    EXPECT_EQ(page->getWidgetHeight(), child<QWidget>("widget")->height());
}

TEST_F(MqttPageTest, EmptyAndMissingClips)
{
    // A null key and empty paths: nothing plays and the inset image stays hidden.
    page->playVideo(nullptr, "", "", "", 10);
    EXPECT_FALSE(page->isPlaying());
    EXPECT_FALSE(page->insetImage()->isVisible());
    // Files that are not there: the day and the playing state still show, nothing plays.
    page->playVideo(nullptr, dir.filePath("UserData/Alarm/2/20260302/image/x.jpg"), video + "/x_1.m3u8",
                    video + "/x.mp4", 10);
    EXPECT_TRUE(page->isPlaying());
    EXPECT_EQ(child<QLabel>("calendar_label")->text(), "2026-03-02");
    EXPECT_EQ(child<QLabel>("endTimeLab")->text(), "00:00:00");
}

TEST_F(MqttPageTest, PlaysPausesResumesEndsAndReplaysWithACopiedKey)
{
    const QString file = mp4(2);
    QSignalSpy render(page.get(), &MqttPlayWindow::rendersuccess);
    QSignalSpy ends(page.get(), &MqttPlayWindow::videoPlayEnd_cb_Signal);
    QSignalSpy positions(page.get(), &MqttPlayWindow::getVideoPosition_cb_Signal);
    QByteArray key("clip-key");
    // The caller's buffer is overwritten right after the call; hasKey and the later successful
    // render show the page kept its own copy.
    page->playVideo(key.data(), "", "", file, 2);
    key.fill('#');
    EXPECT_TRUE(page->hasKey());
    ASSERT_TRUE(waitUntil([&] { return render.count() > 0; }, 30000));
    EXPECT_TRUE(page->mainImage()->isVisible());
    // A 2-second clip gives a maximum of 20, ten slider steps per second; the 6-second clip below
    // gives 60.
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QSlider *>("timeSlider")->maximum() == 20; }, 30000));
    EXPECT_EQ(child<QLabel>("endTimeLab")->text(), "00:00:02");

    // Pause, then play goes on (a resume, not a second pause).
    page->setPlayerPause();
    EXPECT_FALSE(page->isPlaying());
    QTest::qWait(150);
    const int paused = positions.count();
    QTest::qWait(400);
    // One more position report may already be in flight when the pause lands, so at most one is
    // allowed.
    EXPECT_LE(positions.count(), paused + 1);
    page->setPlayerPause();
    EXPECT_TRUE(page->isPlaying());
    ASSERT_TRUE(waitUntil([&] { return ends.count() > 0; }, 30000));
    EXPECT_TRUE(page->isEnded());
    // At the end the start label reads the whole clip length.
    EXPECT_EQ(child<QLabel>("startTimeLab")->text(), "00:00:02");
    // Play at the end replays the clip.
    page->setPlayerPause();
    EXPECT_FALSE(page->isEnded());
    EXPECT_TRUE(page->isPlaying());
    ASSERT_TRUE(waitUntil([&] { return render.count() > 1; }, 30000));
}

TEST_F(MqttPageTest, SeekNeedsAnMp4AndAKnownLength)
{
    QSlider *slider = child<QSlider>("timeSlider");
    // No MP4 path, and no length: nothing reaches the player (no NaN seek).
    page->videoSeek(5);
    const QString file = mp4(6);
    QSignalSpy positions(page.get(), &MqttPlayWindow::getVideoPosition_cb_Signal);
    page->playVideo(nullptr, "", "", file, 6);
    ASSERT_TRUE(waitUntil([&] { return slider->maximum() == 60; }, 30000));
    // Only positions reported after the seek count.
    positions.clear();
    // 30 slider steps are 3.0 seconds; 2.9 leaves room for where the player lands.
    page->videoSeek(30);
    ASSERT_TRUE(waitUntil([&] {
        for (const auto &p : positions)
            if (p.at(0).toDouble() >= 2.9)
                return true;
        return false;
    }, 10000));
}

TEST_F(MqttPageTest, VolumeBandsPickTheirPictures)
{
    // Bands: 0 is mute, 1 to 33, 34 to 66, and 67 to 100, each checked at its edges.
    struct { int value; const char *icon; } cases[] = {
        {0, ":/image/is_mute.png"}, {33, ":/image/second_gear.png"}, {34, ":/image/third_gear.png"},
        {66, ":/image/third_gear.png"}, {67, ":/image/max_gear.png"}, {100, ":/image/max_gear.png"}};
    for (const auto &c : cases) {
        page->changeVolumeValue(c.value);
        EXPECT_EQ(icon("pushButton_6"), c.icon) << c.value;
        // Each change is stored in the config and shown on the slider.
        EXPECT_EQ(ConfigInfo::GetInstance()->getConfigAudoValue(), page->volumeSlider()->value());
    }
    const int level = page->volumeLevel();
    // Values outside 0 to 100 leave the level unchanged.
    page->changeVolumeValue(101);
    page->changeVolumeValue(-1);
    EXPECT_EQ(page->volumeLevel(), level);
    // The slider opens above the volume button and closes on a press elsewhere.
    page->showAudioSlider();
    EXPECT_TRUE(page->volumeSlider()->isVisible());
    // A press inside "widget" counts as elsewhere and hides the slider.
    QTest::mouseClick(child<QWidget>("widget"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(page->volumeSlider()->isVisible());
}

TEST_F(MqttPageTest, CalendarPickShowsAndAsksForTheDay)
{
    QSignalSpy refresh(page.get(), &MqttPlayWindow::refreshDetectDate);
    QSignalSpy marked(page->calendar(), &CalendarWidget::sig_selectTimeday);
    // Emitting the calendar's signal directly acts as a user pick; the label gets yyyy-MM-dd while
    // refreshDetectDate carries yyyyMMdd.
    emit page->calendar()->sig_calendarCurrDate(QDate(2026, 3, 5));
    EXPECT_EQ(child<QLabel>("calendar_label")->text(), "2026-03-05");
    ASSERT_EQ(refresh.count(), 1);
    EXPECT_EQ(refresh.at(0).at(0).toString(), "20260305");
    // changeTime hands the day on to the calendar as sig_selectTimeday.
    page->changeTime(QDate(2026, 3, 2));
    ASSERT_EQ(marked.count(), 1);
    EXPECT_EQ(marked.at(0).at(0).toDate(), QDate(2026, 3, 2));
}

TEST_F(MqttPageTest, BackLeavesFullAreaFirstThenResets)
{
    const QString file = mp4(4);
    page->playVideo(nullptr, "", "", file, 4);
    page->setMaxPlay();
    ASSERT_TRUE(page->isFullScreen());
    std::vector<std::string> order;
    // Each lambda records the page's state when its signal fires, so the order shows the height
    // change comes after full screen is left and the back signal after play and key are cleared.
    QObject::connect(page.get(), &MqttPlayWindow::widgetHeightChange, [&] {
        order.push_back(page->isFullScreen() ? "height (still full)" : "height");
    });
    QObject::connect(page.get(), &MqttPlayWindow::backToPbpageSignal, [&] {
        order.push_back(page->isPlaying() || page->hasKey() ? "back (not reset)" : "back");
    });
    page->backToPbpage();
    EXPECT_EQ(order, (std::vector<std::string>{"height", "back"}));
    EXPECT_FALSE(page->isFullScreen());
    EXPECT_FALSE(page->mainImage()->isVisible());
    // The reset empties the slider and the end label.
    EXPECT_EQ(child<QSlider>("timeSlider")->maximum(), 0);
    EXPECT_EQ(child<QLabel>("endTimeLab")->text(), "00:00:00");
    // A seek now (no MP4 path) does nothing; stopping an idle page does nothing.
    page->videoSeek(3);
    page->stopVideoPlay();
    EXPECT_FALSE(page->isPlaying());
}

} // namespace
