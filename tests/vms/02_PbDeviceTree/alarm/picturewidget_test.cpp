// The alarm tiles: texts, event names, the thumbnail crop, the placeholder, icons and heights.
#include "02_PbDeviceTree/alarm/picturelabel.h"
#include "02_PbDeviceTree/alarm/picturewidget.h"
#include "home_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// Adds nothing to HomeTest, so each tile test uses the home fixture's per-test directory, which
// `path()` resolves against.
class PictureWidgetTest : public velkor::test::HomeTest
{
};

// Renders the icon at 32x32 and converts it to ARGB32, so two icons compare equal exactly when
// their pixels do at that size.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Loads the resource through a QIcon and renders it at the same size and format as iconImage, so a
// button's icon can be compared pixel for pixel with the resource it should show.
QImage resourceImage(const char *path)
{
    return QIcon(QString::fromLatin1(path)).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Under an hour is mm:ss; from an hour up it is hh:mm:ss, and the hour is not capped (360000 s
// gives 100:00:00). Zero, negative, non-numeric or empty input gives an empty text.
TEST_F(PictureWidgetTest, DurationAndTimeTexts)
{
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"59", "00:59"}, {"60", "01:00"}, {"3599", "59:59"}, {"3600", "01:00:00"},
        {"86399", "23:59:59"}, {"360000", "100:00:00"}, {"0", ""}, {"-5", ""}, {"abc", ""}, {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PictureWidget::durationText(c.first), QString(c.second)) << c.first;

    // The tile is shown so that isVisible reflects the label's own state, which is then checked
    // against the "yun" label.
    PictureWidget tile;
    tile.show();
    tile.setDuration("59");
    EXPECT_EQ(tile.durationLabel()->text(), "00:59");
    EXPECT_TRUE(tile.durationLabel()->isVisible());
    EXPECT_TRUE(tile.yunLabel()->isVisible());
    const int right = tile.durationLabel()->geometry().right();
    // 3725 s is 1 h 2 min 5 s; the label keeps its right edge and widens to the left, at least to
    // the text's advance width.
    tile.setDuration("3725"); // hours: the label grows to the left and shows the whole text
    EXPECT_EQ(tile.durationLabel()->text(), "01:02:05");
    EXPECT_GE(tile.durationLabel()->width(), tile.durationLabel()->fontMetrics().horizontalAdvance("01:02:05"));
    EXPECT_EQ(tile.durationLabel()->geometry().right(), right);
    // An unreadable duration hides both the duration label and the yun label, rather than showing
    // an empty text.
    tile.setDuration("x");
    EXPECT_FALSE(tile.durationLabel()->isVisible());
    EXPECT_FALSE(tile.yunLabel()->isVisible());

    // The time label takes a yyyyMMddHHmmss stamp and shows only HH:mm:ss; month 13 fails to parse
    // and leaves the label empty.
    tile.setTimeLabel("20260105083005");
    EXPECT_EQ(tile.timeLabel()->text(), "08:30:05");
    tile.setTimeLabel("20261305083005");
    EXPECT_EQ(tile.timeLabel()->text(), "");
}

// The English translation is installed so that event names are compared as readable text; it is
// removed before the Korean one is loaded, so only one translator answers at a time.
TEST_F(PictureWidgetTest, EventNamesInEnglish)
{
    QTranslator english;
    ASSERT_TRUE(english.load(":/Translations/lang_English.qm"));
    QCoreApplication::installTranslator(&english);
    PictureWidget tile;
    EXPECT_EQ(tile.infoLabel()->text(), "");
    // Code 21 is one of the codes that leave the label unchanged, so on a fresh tile the text
    // stays empty.
    tile.setInfoLabel("21"); // keeps the label's text: empty on a new tile
    EXPECT_EQ(tile.infoLabel()->text(), "");
    // Several codes share one name (1, 2, 8 and 12 are all motion). Unlisted codes, an empty code
    // and non-numeric input all fall back to "Unknown event".
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"1", "Motion detected"}, {"2", "Motion detected"}, {"8", "Motion detected"}, {"12", "Motion detected"},
        {"3", "Visitor at door"}, {"6", "Noise detected"}, {"7", "Crying detected"}, {"9", "Call message"},
        {"10", "Tampering"}, {"11", "Person detected"}, {"14", "Dog barking"},
        {"17", "Smart: vehicle"}, {"18", "Smart: pet"}, {"19", "Smart: package"},
        {"20", "Smart: person"}, {"22", "High temp."}, {"23", "Low temp."},
        {"24", "Dryness alarm"}, {"25", "Humidity alarm"}, {"28", "Face covered"},
        {"29", "Prone sleeping"}, {"38", "No face seen"}, {"5", "Unknown event"},
        {"", "Unknown event"}, {"x2", "Unknown event"},
    };
    for (const auto &c : cases) {
        tile.setInfoLabel(c.first);
        EXPECT_EQ(tile.infoLabel()->text(), QString(c.second)) << c.first;
    }
    // Each of these codes is set after 11, and the label must still read 11's name, which shows
    // that they keep the previous text.
    for (const char *keep : {"21", "27", "39", "40"}) {
        tile.setInfoLabel("11");
        tile.setInfoLabel(keep);
        EXPECT_EQ(tile.infoLabel()->text(), "Person detected") << keep;
    }
    QCoreApplication::removeTranslator(&english);
    // Korean has every name too.
    QTranslator korean;
    ASSERT_TRUE(korean.load(":/Translations/lang_Korean.qm"));
    QCoreApplication::installTranslator(&korean);
    tile.setInfoLabel("2");
    EXPECT_EQ(tile.infoLabel()->text(), QString::fromUtf8("동작 감지"));
    QCoreApplication::removeTranslator(&korean);
}

// The source rectangle has the 126:70 aspect, about 1.8, and is centred. For 1920x1080 the height
// is 1920/1.8 = 1066, so (1080 - 1066)/2 = 7 rows are cut at the top. For 640x640 the height is
// 355 with an offset of 142. For 1000x100 the width is 180 with an offset of 410. A zero width
// yields an empty rect.
TEST_F(PictureWidgetTest, ThumbnailCropKeepsTheAspect)
{
    struct Case { QSize picture; QRect source; } cases[] = {
        {{1920, 1080}, {0, 7, 1920, 1066}}, // the whole width, a band 7 pixels from the top
        {{126, 70}, {0, 0, 126, 70}},
        {{640, 640}, {0, 142, 640, 355}},
        {{1000, 100}, {410, 0, 180, 100}},
        {{0, 10}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PictureWidget::thumbnailSource(c.picture, {126, 70}), c.source) << c.picture.width();

    // Drawn: a picture whose top and bottom rows are red and whose middle is blue shows blue
    // at the top of the thumbnail (the red rows are cut away).
    QImage pic(1920, 1080, QImage::Format_RGB32);
    pic.fill(Qt::blue);
    // Paints exactly the 7 rows the crop drops at the top, so red at the thumbnail's top row would
    // mean the crop was not applied.
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 1920; x++)
            pic.setPixel(x, y, qRgb(255, 0, 0));
    ASSERT_TRUE(pic.save(path("p.png")));
    PictureWidget tile;
    tile.setPicture(path("p.png"));
    const QImage shown = tile.picLabel()->pixmap(Qt::ReturnByValue).toImage();
    ASSERT_EQ(shown.size(), QSize(126, 70));
    const QColor top = shown.pixelColor(63, 0);
    EXPECT_GT(top.blue(), 200);
    EXPECT_LT(top.red(), 60);
    EXPECT_EQ(shown.pixelColor(0, 0).alpha(), 0); // the rounded corner is clipped
}

// Runs with the lock flag off and on. The flag is set before the empty path so the placeholder is
// drawn with that state.
TEST_F(PictureWidgetTest, EmptyPictureShowsABlackBoxWithTheLockWhenLocked)
{
    for (bool locked : {false, true}) {
        PictureWidget tile;
        tile.setIsLock(locked);
        tile.setPicture(QString());
        const QImage shown = tile.picLabel()->pixmap(Qt::ReturnByValue).toImage();
        ASSERT_EQ(shown.size(), QSize(126, 70));
        // A point left of the centre is sampled so the lock picture, drawn in the middle, cannot
        // affect it.
        EXPECT_EQ(shown.pixelColor(10, 35), QColor(Qt::black));
        EXPECT_EQ(shown.pixelColor(0, 0).alpha(), 0);
        // The lock picture is white in the middle.
        const bool white = shown.pixelColor(63, 40).lightness() > 200;
        EXPECT_EQ(white, locked);
    }
    PictureWidget tile;
    // A path that fails to load yields a fully transparent thumbnail, unlike the black placeholder
    // an empty path gives.
    tile.setPicture(path("missing.jpg")); // cannot be loaded: a transparent box
    EXPECT_EQ(tile.picLabel()->pixmap(Qt::ReturnByValue).toImage().pixelColor(63, 35).alpha(), 0);
}

TEST_F(PictureWidgetTest, PlayButtonIconsIndexAndTree)
{
    PictureWidget tile;
    tile.setIndex(4);
    int clicked = -1;
    // The click signal carries the index given to setIndex, here 4.
    QObject::connect(&tile, &PictureWidget::on_playButton_clicked, [&clicked](int i) { clicked = i; });
    tile.playButton()->click();
    EXPECT_EQ(clicked, 4);
    EXPECT_EQ(iconImage(tile.playButton()->icon()), resourceImage(":/image-velkor/alarm_play.png"));
    tile.setIsLock(true);
    EXPECT_EQ(iconImage(tile.playButton()->icon()), resourceImage(":/image-velkor/alarm_lock.png"));
    // Unlocking does not restore the play icon; only setPlayStatus changes it back.
    tile.setIsLock(false); // changes no icon
    EXPECT_EQ(iconImage(tile.playButton()->icon()), resourceImage(":/image-velkor/alarm_lock.png"));
    tile.setIsLock(true);
    // The play state overrides the lock icon: true shows pause and false shows play, even while
    // the tile is locked.
    tile.setPlayStatus(true);
    EXPECT_EQ(iconImage(tile.playButton()->icon()), resourceImage(":/image-velkor/alarm_pause.png"));
    tile.setPlayStatus(false);
    EXPECT_EQ(iconImage(tile.playButton()->icon()), resourceImage(":/image-velkor/alarm_play.png"));
    tile.show();
    // True hides the play button and false shows it again; the tile is shown first so that
    // isVisible can report this.
    tile.isWhichTree(true);
    EXPECT_FALSE(tile.playButton()->isVisible());
    tile.isWhichTree(false);
    EXPECT_TRUE(tile.playButton()->isVisible());
}

TEST_F(PictureWidgetTest, HeightsFollowTheWidth)
{
    // The tile's height depends only on its width. The widget applies the same rule on show,
    // overriding the 120 given to resize, and sets it as the minimum height too.
    EXPECT_EQ(PictureWidget::heightForTileWidth(336), 98);
    EXPECT_EQ(PictureWidget::heightForTileWidth(150), 42);
    PictureWidget tile;
    tile.resize(336, 120);
    tile.show();
    EXPECT_EQ(tile.height(), 98);
    EXPECT_EQ(tile.minimumHeight(), 98);

    QImage pic(400, 300, QImage::Format_RGB32);
    pic.fill(Qt::green);
    // The label reads the device number and the stamp from the path's
    // UserData/Alarm/<device>/<day>/image/<stamp>.jpg parts. The time text is the stamp's
    // HH:mm:ss.
    const QString file = path("UserData/Alarm/77/20260302/image/20260302101010.jpg");
    QDir().mkpath(QFileInfo(file).path());
    ASSERT_TRUE(pic.save(file));
    PictureLabel label(file);
    EXPECT_EQ(label.deviceNumber(), "77");
    EXPECT_EQ(label.pictureStamp(), "20260302101010");
    label.resize(200, 100);
    label.show();
    // Both picture labels come out 1.2 times their width tall (200 gives 240, 100 gives 120), and
    // the picture fills the whole label.
    EXPECT_EQ(label.height(), 240);
    EXPECT_EQ(label.timeLab()->text(), "10:10:10");
    EXPECT_EQ(label.picLab()->size(), QSize(200, 240));

    // With no picture path the time label is hidden. After setIsLock a 28x28 lock pixmap is shown,
    // and a left press emits clicked once.
    PictureLabel locked{QString()};
    EXPECT_FALSE(locked.timeLab()->isVisibleTo(&locked));
    locked.setIsLock();
    locked.resize(100, 50);
    locked.show();
    EXPECT_EQ(locked.height(), 120);
    EXPECT_TRUE(locked.lockLab()->pixmap(Qt::ReturnByValue).size() == QSize(28, 28));
    int clicks = 0;
    QObject::connect(&locked, &PictureLabel::clicked, [&clicks] { clicks++; });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&locked, &press);
    EXPECT_EQ(clicks, 1);
}
