// The tool bar, the calendar with marked days and the clip bar as the user sees them, in English.
// With VELKOR_PLAYBACK_SCREENSHOTS set to a folder, each is saved there.
#include "06_PbVideowindows/cloudsetting.h"
#include "06_PbVideowindows/cuatomcalendar.h"
#include "06_PbVideowindows/playbacksetting.h"
#include "home_test.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>

namespace {

// Each test gets the home fixture with its resources copied and the English translation installed,
// so texts and tooltips compare against English strings.
class BarShots : public velkor::test::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        copyResources();
        // ASSERT stops SetUp when the translation is missing from the resources, rather than
        // letting every text check fail later.
        ASSERT_TRUE(english.load(":/Translations/lang_English.qm"));
        QApplication::installTranslator(&english);
    }
    void TearDown() override
    {
        // The translator is removed before the base TearDown, so the application keeps no pointer
        // to this member once the fixture is gone.
        QApplication::removeTranslator(&english);
        HomeTest::TearDown();
    }
    static QImage shoot(QWidget *w, const char *name)
    {
        // Pending layout and paint events run first, so the grab shows the widget as the test set
        // it up.
        QApplication::processEvents();
        const QImage image = w->grab().toImage();
        const QByteArray folder = qgetenv("VELKOR_PLAYBACK_SCREENSHOTS");
        // Without the variable nothing is written, and the image is still returned for pixel
        // checks.
        if (!folder.isEmpty()) {
            EXPECT_TRUE(image.save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name) + ".png")));
        }
        return image;
    }
    QTranslator english;
};

TEST_F(BarShots, ToolBarCalendarAndClipBar)
{
    PlayBackSetting bar;
    bar.resize(1006, 53);
    bar.show();
    bar.playBackSetCurrDate(QDate(2026, 1, 5));
    bar.setPlayVideoStatus(true);
    bar.playBackSetPlaybackSpeed("2x");
    EXPECT_EQ(bar.findChild<QLabel *>("event_label")->text(), "Event");
    EXPECT_EQ(bar.button("pushButton_9")->toolTip(), "Pause");
    const QImage toolBar = shoot(&bar, "playback-toolbar");
    EXPECT_EQ(QColor(toolBar.pixel(2, 2)), QColor("#21252B"));

    CalendarWidget calendar(nullptr, "pushButton_5", 2026, 1);
    calendar.resize(500, 400);
    // The first argument is a bitmask of days that hold recordings (five bits set here) for month
    // 1 of 2026.
    emit calendar.sig_VideoList((1 << 2) | (1 << 5) | (1 << 6) | (1 << 9) | (1 << 20), 1, 2026);
    emit calendar.sig_selectTimeday(QDate(2026, 1, 5));
    calendar.currSelectHide();
    EXPECT_EQ(calendar.titleText(), "Jan 2026 ");
    EXPECT_EQ(calendar.table()->horizontalHeaderItem(0)->text(), "Sun");
    const QImage cal = shoot(&calendar, "playback-calendar");
    // The picked day's cell rectangle is in viewport coordinates, so its corner plus two pixels is
    // mapped into the calendar before the grabbed image is read there.
    const QRect picked = calendar.table()->visualItemRect(calendar.table()->itemOf(QDate(2026, 1, 5)));
    const QPoint corner = calendar.table()->viewport()->mapTo(&calendar, picked.topLeft() + QPoint(2, 2));
    EXPECT_EQ(QColor(cal.pixel(corner)), QColor("#FEA403"));

    cloudSetting clip;
    clip.resize(1063, 160);
    clip.show();
    clip.setTimeLabel(95, false);
    clip.setcalendarLabel("/home/u/UserData/Alarm/100001/20260105/image/1767600000_EMUPTZ0001.jpg");
    clip.setPlayerStart();
    clip.getVideoPosition_cb_void(30.0, 95.0);
    clip.getVideoPosition_cb_void(31.0, 95.0);
    EXPECT_EQ(clip.button("downloadBtn")->toolTip(), "Download");
    shoot(&clip, "playback-clipbar");
}

} // namespace
