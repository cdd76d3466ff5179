// The panel's binding guards, its more button, the refill of its tiles, its frame (edges, size
// limits, drag inside the screen) and the clip hand-off to the playback page.
#include "pbdetectpage_fixture.h"

#include "13_LoginPage/authlogin.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace paneltest;

namespace {

class PanelTileTest : public PanelCloudTest
{
protected:
    void SetUp() override
    {
        PanelCloudTest::SetUp();
        setCamera(cam, "PCAM1", 61, day0());
    }

    // n events read from a scripted page of the bound device, unlocked with its key.
    void listOf(int n, bool next)
    {
        QString items;
        const QString print = alarmcache::md5nameOf(QString::fromUtf8(panel->deviceKey()));
        for (int i = 0; i < n; i++)
            items += QString(R"(%1{"msgID":"M%2","eventTime":"20260302%3","eventType":"2","videoDuration":"%4",)"
                             R"("imageUrl":"http://127.0.0.1:1/alarm/PCAM1/20260302/p1-20260302%3-%5.jpgx2","videoUrl":[]})")
                         .arg(i ? "," : "")
                         .arg(i)
                         .arg(100000 + i, 6, 10, QChar('0'))
                         .arg(i + 5)
                         .arg(print);
        panel->clearList();
        panel->receiveJsonDataCbToAnalysis(
            1001, QString(R"({"hasNextPage":%1,"alertMsg":[%2]})").arg(next ? "true" : "false", items),
            QString::fromUtf8(panel->deviceKey()));
        // The pictures are not on the cloud: each fetch fails, and the tiles come with the last.
        if (n > 0) {
            ASSERT_TRUE(waitFor([&] { return tileCount() == n; }));
        }
    }
};

// A left-button press, move to `to` and release, sent to the panel itself.
void dragBy(QWidget *w, QPoint from, QPoint to)
{
    const QPoint g = w->mapToGlobal(from);
    const QPoint gTo = g + (to - from);
    QMouseEvent press(QEvent::MouseButtonPress, from, g, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &press);
    QMouseEvent move(QEvent::MouseMove, to, gTo, Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, w->mapFromGlobal(gTo), gTo, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(w, &release);
}

bool showsPause(PictureWidget *tile)
{
    const QImage pause = QIcon(":/image-velkor/alarm_pause.png").pixmap(16, 16).toImage();
    return tile->playButton()->icon().pixmap(16, 16).toImage() == pause;
}

} // namespace

TEST_F(PanelTileTest, FormAsDrawn)
{
    pbDetectPage fresh;
    EXPECT_EQ(fresh.size(), QSize(358, 322));
    EXPECT_EQ(fresh.maximumWidth(), 358);
    EXPECT_EQ(fresh.titleWidget()->size(), QSize(358, 60));
    EXPECT_EQ(fresh.findChild<QLabel *>("titleLabel")->text(), "报警消息");
    EXPECT_TRUE(fresh.showMoreButton()->isHidden());
    EXPECT_TRUE(fresh.windowFlags() & Qt::Tool);
    EXPECT_TRUE(fresh.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(fresh.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_EQ(fresh.playingIndex(), -1);
    QSignalSpy closed(&fresh, &pbDetectPage::pbDetectPageClose);
    fresh.closeButton()->click();
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(PanelTileTest, BindingGuards)
{
    const int asked = journalCount(" call getAlarmMessageList_v2");
    panel->hide();
    panel->setPbQvPlayer(cam.player.get(), &cam.device, 0);
    panel->setPbQvPlayer(cam.player.get(), nullptr, 0);
    EXPECT_EQ(panel->curDevice(), nullptr);
    EXPECT_EQ(panel->curPlayer(), nullptr);
    panel->setCurPreQvPlayer(cam.player.get(), &cam.device, false);
    EXPECT_EQ(panel->curPlayer(), nullptr);
    qvemu::control().waitIdle();
    EXPECT_EQ(journalCount(" call getAlarmMessageList_v2"), asked);

    panel->show();
    bind(cam, 10);
    panel->setPbQvPlayer(cam.player.get(), &cam.device, 0); // the bound device
    panel->selectDetectDate(day0());             // the shown day
    qvemu::control().waitIdle();
    EXPECT_EQ(journalCount(" call getAlarmMessageList_v2"), asked + 1);

    // With events listed, the owner's tile deletion keeps them; a released device clears them.
    panel->deletePicLabel();
    EXPECT_EQ(panel->findChildren<PictureWidget *>().size(), 10);
    QVDevice stranger{};
    panel->toCloseAlarmCurLab(&stranger);
    EXPECT_EQ(panel->curDevice(), &cam.device);
    panel->toCloseAlarmCurLab(&cam.device);
    EXPECT_EQ(panel->curDevice(), nullptr);
    EXPECT_EQ(panel->findChildren<PictureWidget *>().size(), 0);
    EXPECT_EQ(panel->curPlayer(), cam.player.get());
}

TEST_F(PanelTileTest, MoreButtonFollowsTheCountAndTheFlag)
{
    bind(cam, 10);
    struct Case { int n; bool next; bool shown; } cases[] = {{25, false, false}, {20, false, true}, {0, false, false},
                                                             {7, true, true}, {7, false, false}, {40, false, true}};
    for (const Case &c : cases) {
        listOf(c.n, c.next);
        ASSERT_EQ(panel->alarms().size(), c.n);
        if (c.n == 0)
            panel->refreshPicLabel(QString::fromUtf8(panel->deviceKey()));
        EXPECT_EQ(panel->showMoreButton()->isVisible(), c.shown) << c.n << " " << c.next;
    }
}

TEST_F(PanelTileTest, ClipHandOffSendsTheKeyAndMovesThroughTheList)
{
    bind(cam, 10);
    listOf(5, false);
    QSignalSpy icons(panel.get(), &pbDetectPage::sendPreAndNextButtonIcon);
    QByteArray key;
    QString picture, playlist, mp4;
    int duration = -1, index = -1, sent = 0;
    QObject::connect(panel.get(), &pbDetectPage::sendVideoFile, panel.get(),
            [&](char *k, QString p, QString m3u8, QString v, int d, int i) {
                key = QByteArray(k);
                std::memset(k, 'x', std::strlen(k)); // a receiver scribbling on it harms no one
                picture = p, playlist = m3u8, mp4 = v, duration = d, index = i;
                sent++;
            });
    panel->tiles()[2]->playButton()->click();
    ASSERT_EQ(icons.count(), 1);
    EXPECT_EQ(icons.last(), (QList<QVariant>{true, true}));
    EXPECT_EQ(key, "PCAM1");
    EXPECT_EQ(panel->deviceKey(), "PCAM1");
    EXPECT_EQ(index, 2);
    EXPECT_EQ(duration, 7);
    EXPECT_EQ(playlist, panel->alarms()[2].m3u8Path);
    EXPECT_EQ(mp4, panel->alarms()[2].mp4Path);
    EXPECT_EQ(picture, panel->alarms()[2].picturePath);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(showsPause(panel->tiles()[i]), i == 2) << i;

    panel->PlayNext();
    panel->PlayNext();
    EXPECT_EQ(index, 4);
    EXPECT_EQ(icons.last(), (QList<QVariant>{true, false})) << "the last event has no next";
    panel->PlayNext();
    EXPECT_EQ(sent, 3) << "nothing after the last";
    panel->picWidgetPlayStatusRestore();
    EXPECT_EQ(panel->playingIndex(), -1);
    panel->PlayNext();
    EXPECT_EQ(index, 0) << "with nothing playing the first plays";
    panel->PlayPre();
    EXPECT_EQ(sent, 4) << "nothing before the first";

    // A locked event is stepped onto without sending; the next press moves past it.
    listOf(3, false);
    const int before = sent;
    panel->receiveJsonDataCbToAnalysis(1001, "{\"alertMsg\":[]}", QString::fromUtf8(panel->deviceKey()));
    panel->picWidgetPlayStatusRestore();
    QList<alertMessageInfo> &list = const_cast<QList<alertMessageInfo> &>(panel->alarms());
    list[1].locked = true;
    panel->PlayNext();
    panel->PlayNext();
    EXPECT_EQ(panel->playingIndex(), 1);
    EXPECT_EQ(sent, before + 1);
    panel->PlayNext();
    EXPECT_EQ(index, 2);

    // A stale playing index from a longer list: exactly n stops without sending and moves the
    // index past the list; beyond n the list is stepped on from its first event.
    listOf(3, false);
    panel->picClick(2);
    ASSERT_EQ(index, 2);
    listOf(2, false);
    const int staleBefore = sent;
    panel->PlayNext();
    EXPECT_EQ(sent, staleBefore);
    EXPECT_EQ(panel->playingIndex(), 3);
    panel->PlayNext();
    EXPECT_EQ(sent, staleBefore + 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(panel->playingIndex(), 1);

    // One event: no previous, and the first event always offers a next one.
    listOf(1, false);
    panel->picClick(0);
    EXPECT_EQ(icons.last(), (QList<QVariant>{false, true}));
    const int single = sent;
    panel->PlayNext();
    EXPECT_EQ(sent, single) << "nothing after the only event";

    // The live grid's panel hands nothing on.
    panel->setIsWhichTree(true);
    const int now = sent;
    panel->picClick(0);
    EXPECT_EQ(sent, now);
}

TEST_F(PanelTileTest, FrameEdgesSizeLimitsAndDragInsideTheScreen)
{
    pbDetectPage p;
    p.resize(358, 400);
    const int w = p.width(), h = p.height();
    struct Case { QPoint at; Qt::Edges edges; Qt::CursorShape cursor; } cases[] = {
        {{3, 3}, Qt::TopEdge | Qt::LeftEdge, Qt::SizeFDiagCursor},
        {{w - 4, h - 4}, Qt::BottomEdge | Qt::RightEdge, Qt::SizeFDiagCursor},
        {{w - 4, 5}, Qt::TopEdge | Qt::RightEdge, Qt::SizeBDiagCursor},
        {{14, h - 10}, Qt::BottomEdge | Qt::LeftEdge, Qt::SizeBDiagCursor},
        {{150, 14}, Qt::TopEdge, Qt::SizeVerCursor},
        {{w - 10, 200}, Qt::RightEdge, Qt::SizeHorCursor},
        {{15, 15}, {}, Qt::ArrowCursor},
        {{w - 15, h - 15}, {}, Qt::ArrowCursor},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(p.edgesAt(c.at), c.edges) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(pbDetectPage::cursorForEdges(p.edgesAt(c.at)), c.cursor);
    }

    p.move(100, 100);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    // Widening by the right edge stops at 358.
    dragBy(&p, QPoint(w - 3, 200), QPoint(w - 3 + 200, 200));
    EXPECT_EQ(p.width(), 358);
    // Shrinking by the top edge stops at the layout's minimum height, the bottom staying put.
    const int bottom = p.geometry().bottom();
    dragBy(&p, QPoint(150, 3), QPoint(150, 3 + 1000));
    EXPECT_GE(p.height(), p.minimumHeight());
    EXPECT_LE(p.height(), p.minimumHeight() + 1);
    EXPECT_EQ(p.geometry().bottom(), bottom);
    EXPECT_EQ(p.rememberedSize(), p.size());

    // Dragged by the title far off screen, it stays inside the available area.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    dragBy(&p, QPoint(100, 30), QPoint(100 + 5000, 30 + 5000));
    EXPECT_LE(p.x() + p.width(), area.right() + 1);
    EXPECT_LE(p.y() + p.height(), area.bottom() + 1);
    dragBy(&p, QPoint(100, 30), QPoint(100 - 9000, 30 - 9000));
    EXPECT_EQ(p.pos(), area.topLeft());
    EXPECT_EQ(p.rememberedPos(), area.topLeft());
}

TEST_F(PanelTileTest, TheLivePanelShowsButtonsOnlyOnLockedEvents)
{
    panel->setIsWhichTree(true);
    bind(cam, 10);
    listOf(3, false);
    QList<alertMessageInfo> &list = const_cast<QList<alertMessageInfo> &>(panel->alarms());
    list[1].locked = true;
    panel->refreshPicLabel(QString::fromUtf8(panel->deviceKey()));
    ASSERT_EQ(tileCount(), 3);
    EXPECT_TRUE(panel->tiles()[0]->playButton()->isHidden());
    EXPECT_FALSE(panel->tiles()[1]->playButton()->isHidden()) << "the only way to unlock it";
    EXPECT_TRUE(panel->tiles()[2]->playButton()->isHidden());
}

namespace {

// What a tile shows, to compare a refilled tile with a new one.
struct Look
{
    QImage thumbnail, button;
    QString time, info, duration;
    bool durationShown, buttonShown;
    int index;
    bool operator==(const Look &o) const
    {
        return thumbnail == o.thumbnail && button == o.button && time == o.time && info == o.info &&
               duration == o.duration && durationShown == o.durationShown && buttonShown == o.buttonShown &&
               index == o.index;
    }
};

Look lookOf(PictureWidget *t)
{
    return {t->picLabel()->pixmap(Qt::ReturnByValue).toImage(),
            t->playButton()->icon().pixmap(32, 32).toImage(),
            t->timeLabel()->text(),
            t->infoLabel()->text(),
            t->durationLabel()->text(),
            !t->durationLabel()->isHidden(),
            !t->playButton()->isHidden(),
            t->index()};
}

// The tile a new column would hold for record i.
Look newTileLook(const pbDetectPage &panel, int i)
{
    const alertMessageInfo &r = panel.alarms()[i];
    PictureWidget fresh;
    fresh.setIndex(i);
    fresh.setDuration(r.videoDuration);
    fresh.setInfoLabel(r.eventType);
    fresh.isWhichTree(panel.isWhichTree() && !r.locked);
    fresh.setTimeLabel(alarmcache::analysisImageUrl(r.imageUrl).stamp);
    fresh.setIsLock(r.locked);
    fresh.setPicture(r.picturePath);
    return lookOf(&fresh);
}

} // namespace

TEST_F(PanelTileTest, ANextPageKeepsTheShownTilesAndEveryTileLooksAsANewOne)
{
    bind(cam, 10);
    QList<PictureWidget *> first = panel->tiles();
    // Tile 2 plays; the kind of event 4 keeps its name label, which a new tile has empty.
    panel->tiles()[2]->playButton()->click();
    ASSERT_TRUE(showsPause(panel->tiles()[2]));
    QList<alertMessageInfo> &list = const_cast<QList<alertMessageInfo> &>(panel->alarms());
    list[4].eventType = "21";

    panel->showMoreButton()->click();
    ASSERT_TRUE(waitFor([&] { return tileCount() == 20 && panel->alarms().size() == 20 && allPicturesThere(); }))
        << describe();
    ASSERT_TRUE(waitFor([&] { return panel->showMoreButton()->isEnabled(); }));
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(panel->tiles()[i], first[i]) << "tile " << i << " was built again";
    EXPECT_EQ(panel->playingIndex(), 2);
    EXPECT_TRUE(panel->tiles()[4]->infoLabel()->text().isEmpty());
    for (int i = 0; i < 20; i++)
        EXPECT_TRUE(lookOf(panel->tiles()[i]) == newTileLook(*panel, i)) << "tile " << i;

    // A picture whose file changed under its name is drawn again; a shorter list drops the rest.
    const QString picture = panel->alarms()[0].picturePath;
    QImage green(64, 36, QImage::Format_RGB32);
    green.fill(Qt::green);
    QFile::remove(picture);
    ASSERT_TRUE(green.save(picture, "JPG"));
    list[1].locked = true;
    list[1].picturePath.clear();
    while (list.size() > 12)
        list.removeLast();
    panel->refreshPicLabel(QString::fromUtf8(panel->deviceKey()));
    ASSERT_EQ(tileCount(), 12);
    EXPECT_EQ(panel->findChildren<PictureWidget *>().size(), 12);
    for (int i = 0; i < 12; i++)
        EXPECT_TRUE(lookOf(panel->tiles()[i]) == newTileLook(*panel, i)) << "tile " << i;
    const QImage shown = panel->tiles()[0]->picLabel()->pixmap(Qt::ReturnByValue).toImage();
    const QRgb middle = shown.pixel(shown.width() / 2, shown.height() / 2);
    EXPECT_GT(qGreen(middle), 200);
    EXPECT_LT(qRed(middle), 60);

    // The locked tile asks for the password; the others play.
    panel->tiles()[1]->playButton()->click();
    EXPECT_TRUE(getAuthLogin()->isVisible());
    getAuthLogin()->hide();
    QSignalSpy sent(panel.get(), &pbDetectPage::sendVideoFile);
    panel->tiles()[3]->playButton()->click();
    EXPECT_EQ(sent.count(), 1);
}
