// The download list: its close clean-up (finished rows out at once, deleted later, running rows
// kept), the tiles told when their device's download is over, rows that end while the list is
// hidden (a failure told at once) or shown, the row's own button, the folder button and dragging.
#include "clipdownload_fixture.h"

#include "toolWidget/languagetranslator.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>

using namespace velkor::test;

namespace {

// Takes the place of the desktop's handler for "file" URLs, so the folder button's URL is recorded
// and no file manager is started.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL passed to the handler, in order. The folder test expects exactly one.
    QList<QUrl> urls;
public slots:
    // Has to be a slot because setUrlHandler calls it by its name, "open".
    void open(const QUrl &url) { urls << url; }
};

// One download list and one player named CAM1. Every row added belongs to that player unless
// another player is passed.
class ListTest : public ClipDownloadTest
{
protected:
    void SetUp() override
    {
        ClipDownloadTest::SetUp();
        list = std::make_unique<PlaybackDownload>();
        // The close test needs removed rows still alive right after the click and gone within its
        // wait. This value bounds that wait.
        list->setDeferredDeleteMs(200);
        // The tests compare the collected ids with "CAM1", the name given here.
        name(player, "CAM1");
        // Records each qvplayerDownloadFinish id as text. The list is the context object, so the
        // connection ends when TearDown resets the list.
        QObject::connect(list.get(), &PlaybackDownload::qvplayerDownloadFinish, list.get(),
                         [this](char *id) { ids << QString::fromLatin1(id); });
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the list, built after the base fixture, is destroyed
        // before the base tears down.
        list.reset();
        ClipDownloadTest::TearDown();
    }

    // A row that has reached `p` percent (100: ended) or failed (-1).
    DownloadVideo *addRow(int p, QVPlayer *on = nullptr)
    {
        // A failure needs one scripted error code. A progress value is scripted 60 times so
        // answers keep coming while the row polls. An ended row needs a single 100.
        if (p < 0)
            scriptCode(-1);
        else
            for (int i = 0; i < (p == 100 ? 1 : 60); ++i)
                script(percent(p));
        // The number is the row count before the add, so the first row gets /tmp/clip_0.mp4, the
        // next /tmp/clip_1.mp4.
        QByteArray path = QByteArray("/tmp/clip_") + QByteArray::number(list->rows().count()) + ".mp4";
        list->createIotDownloadVideo(path.data(), QStringLiteral("Front"), QStringLiteral("a"), QStringLiteral("b"),
                                     on ? on : &player, 0);
        // New rows are appended to rows(), so the one just made is the last.
        DownloadVideo *r = list->rows().last();
        // Waits up to 30 s. A failed or finished row must end; a running row's bar must show p.
        // For example, addRow(50) returns once the bar reads 50.
        EXPECT_TRUE(waitUntil([&] { return p < 0 || p == 100 ? ended(r) : r->progressBar()->value() == p; }, 30000));
        return r;
    }

    QVPlayer player;
    std::unique_ptr<PlaybackDownload> list;
    QStringList ids; // device ids of qvplayerDownloadFinish
};

// An empty list still counts its spacer, so each row adds one to the count: four rows give 5 in
// the close test.
TEST_F(ListTest, EmptyListCountsItsSpacer)
{
    EXPECT_EQ(list->getCurrVideoCount(), 1);
    EXPECT_EQ(list->objectName(), QStringLiteral("PlaybackDownload"));
    EXPECT_EQ(list->size(), QSize(1326, 766));
    EXPECT_TRUE(list->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(list->windowModality(), Qt::ApplicationModal);
}

TEST_F(ListTest, ClosingRemovesFinishedRowsAndDeletesThemLater)
{
    list->show();
    QList<QPointer<DownloadVideo>> done;
    // Rows 0 and 2 finish and row 1 fails. All three end before the running row is added.
    for (int i = 0; i < 3; ++i)
        done << addRow(i == 1 ? -1 : 100);
    DownloadVideo *running = addRow(50); // last: its answers are scripted until the test ends
    // Four rows plus the spacer.
    ASSERT_EQ(list->getCurrVideoCount(), 5);
    // Ended while shown: they stay until the window closes.
    EXPECT_EQ(list->rows().count(), 4);
    EXPECT_EQ(list->pathOf(done[0]), QStringLiteral("/tmp/clip_0.mp4"));

    // destoryDownloadWidget must fire once per close click.
    QSignalSpy closed(list.get(), &PlaybackDownload::destoryDownloadWidget);
    list->closeButton()->click();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(closed.count(), 1);
    // One id for each ended row, the failed one included. The running row tells nobody on close.
    EXPECT_EQ(ids, (QStringList{"CAM1", "CAM1", "CAM1"}));
    // Only the running row remains, so the count is that row plus the spacer.
    EXPECT_EQ(list->rows(), QList<DownloadVideo *>{running});
    EXPECT_EQ(list->getCurrVideoCount(), 2);
    // Each removed row is hidden but still alive right after the click. Its QPointer turns null
    // only once the row is deleted.
    for (const QPointer<DownloadVideo> &r : done) {
        ASSERT_FALSE(r.isNull()) << "deleted later, not now";
        EXPECT_FALSE(r->isVisible());
    }
    ASSERT_TRUE(waitUntil([&] { return done[0].isNull() && done[1].isNull() && done[2].isNull(); }, 30000));
    // Closing the list leaves the running row's poll thread going.
    EXPECT_TRUE(running->pollThread()->isRunning());
}

TEST_F(ListTest, RowEndingWhileHiddenFreesItsTileAtOnceAndAFailureIsToldByAToast)
{
    PlayBackLabel *tile = makeTile(0);
    ASSERT_TRUE(bind(tile, record("CAM1")));
    // The list's finish signal reaches the tile, which clears its downloading flag.
    QObject::connect(list.get(), &PlaybackDownload::qvplayerDownloadFinish, tile, &PlayBackLabel::downloadFinish);
    const struct
    {
        int percent; // -1: the cut failed
        QStringList toasts;
    } cases[] = {{-1, {QString::fromUtf8("下载失败")}}, {100, {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.percent);
        ids.clear();
        // Marks the tile busy again each round, so the wait below sees the finish clear the flag.
        tile->setIsDownloading(true);
        QPointer<DownloadVideo> r = addRow(c.percent, tile->getQVPlayer());
        // The list is never shown here, so a row that ends frees its tile at once, without a
        // close.
        ASSERT_TRUE(waitUntil([&] { return !tile->getIsDownloading(); }));
        EXPECT_EQ(ids, QStringList{"CAM1"});
        // Unlike the shown list in the close test, an ended row leaves a hidden list at once,
        // leaving only the spacer.
        EXPECT_TRUE(list->rows().isEmpty());
        EXPECT_EQ(list->getCurrVideoCount(), 1);
        // Nobody saw the row end: a failure is told at once, a finished clip is not.
        EXPECT_EQ(toasts(), c.toasts);
        // The row is also deleted later. Waiting for that keeps the next round's counts free of
        // it.
        ASSERT_TRUE(waitUntil([&] { return r.isNull(); }, 30000));
        // Toasts are top-level CustomTip widgets. Deleting them here keeps this round's toast out
        // of the next round's check.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<CustomTip *>(w))
                delete w;
    }
}

TEST_F(ListTest, RowButtonRemovesTheRowAndFreesTheTile)
{
    list->show();
    DownloadVideo *running = addRow(50);
    // QPointer shows when the row is deleted.
    QPointer<DownloadVideo> gone(running);
    // A running row's own button removes it, and its tile is told, just as for an ended row.
    running->button()->click();
    EXPECT_EQ(ids, QStringList{"CAM1"});
    EXPECT_TRUE(list->rows().isEmpty());
    EXPECT_EQ(list->getCurrVideoCount(), 1);
    // The row cannot be deleted inside its own button's click, so it survives until deferred
    // deletes are handled.
    EXPECT_FALSE(gone.isNull()) << "still in its button's click";
    ASSERT_TRUE(waitUntil([&] {
        // Delivers pending deleteLater requests explicitly, so the wait can see the row go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return gone.isNull();
    }));
    // Removing the running row stops the player's crop history exactly once.
    ASSERT_TRUE(waitCalls("player.stop_crop_history", 1));
    // Unlike the close button, the row button leaves the list shown.
    EXPECT_TRUE(list->isVisible());
}

TEST_F(ListTest, FolderButtonOpensTheDownloadFolder)
{
    UrlCatcher catcher;
    // The catcher handles "file" URLs only for the click. Unsetting right after leaves later tests
    // with the normal handler.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    list->openFolderButton()->click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.urls.size(), 1);
    // The button opens the configured download path as a local-file URL.
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(ConfigInfo::GetInstance()->getConfigDownloadPath()));
}

TEST_F(ListTest, OnlyTheLeftButtonDragsTheWindow)
{
    list->move(100, 100);
    list->show();
    auto drag = [&](Qt::MouseButton button) {
        // The window sits at (100,100), so local (50,20) is global (150,120). The move goes to
        // local (90,50), global (190,150): a step of 40 by 30.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 20), QPointF(150, 120), button, button, Qt::NoModifier);
        QApplication::sendEvent(list.get(), &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(90, 50), QPointF(190, 150), Qt::NoButton, button, Qt::NoModifier);
        QApplication::sendEvent(list.get(), &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(90, 50), QPointF(190, 150), button, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(list.get(), &release);
    };
    // A right-button drag moves nothing.
    drag(Qt::RightButton);
    EXPECT_EQ(list->pos(), QPoint(100, 100));
    drag(Qt::LeftButton);
    // A left-button drag moves the window by the pointer's step: (100,100) + (40,30) = (140,130).
    EXPECT_EQ(list->pos(), QPoint(140, 130));
}

TEST_F(ListTest, TextsInEnglishAndKorean)
{
    const struct
    {
        int language;
        const char *title, *folder, *status, *interrupted;
    } cases[] = {{1, "Download", "Open download folder", "Downloading", "Interrupted"},
                 {2, "다운로드", "다운로드 폴더 열기", "다운로드 중", "중단됨"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        // A new list and a new row are built after each switch, so their texts come from the
        // language just set.
        LanguageTranslator::GetInstance()->startWith(c.language, {});
        PlaybackDownload w;
        EXPECT_EQ(w.findChild<QLabel *>("PlaybackDownload_label")->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(w.openFolderButton()->text(), QString::fromUtf8(c.folder));
        // One scripted error makes the row fail. Its status label shows the downloading text
        // first, and its end label later shows the interrupted text.
        scriptCode(-1);
        auto r = row(&player);
        EXPECT_EQ(r->findChild<QLabel *>("DownloadVideo_label_6")->text(), QString::fromUtf8(c.status));
        ASSERT_TRUE(waitUntil([&] { return ended(r.get()); }));
        EXPECT_EQ(r->endLabel()->text(), QString::fromUtf8(c.interrupted));
    }
    // Switches back to language 0 so later tests see the default texts.
    LanguageTranslator::GetInstance()->startWith(0, {});
}

} // namespace

#include "playbackdownload_test.moc"
