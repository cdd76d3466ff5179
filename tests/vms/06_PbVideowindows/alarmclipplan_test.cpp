// The rules of alarm clips: which file plays and how, and the saving plans with the converter's
// exact argument vectors.
#include "06_PbVideowindows/alarmclipplan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace alarmclip;

namespace {

// One row gives which of the mp4, playlist and picture exist, the multi and csf flags, and the
// play plan expected for them.
struct PlayCase
{
    const char *name;
    bool mp4, m3u8, picture, multi, csf;
    PlayKind kind;
    bool withKey;
    int lensCount;
    Inset inset;
    bool secondPicture;
    int timeLabel;
};

// With multi or csf set, a playlist wins over mp4 and picture and gives MultiPlaylist with the
// key: 2 lenses for multi, 1 for csf. An mp4 wins only for a single lens. With multi and no
// playlist, the picture shows with its second-lens picture at once. timeLabel is the 30 passed in
// for played video, 0 for a picture and -1 when nothing exists.
TEST(AlarmClipPlan, PlayCaseTable)
{
    const PlayCase cases[] = {
        {"mp4 single lens", true, true, true, false, false, PlayKind::Mp4, false, 0, Inset::Hide, false, 30},
        {"mp4 two lenses goes to the playlist", true, true, true, true, false, PlayKind::MultiPlaylist, true, 2,
         Inset::Rect, false, 30},
        {"mp4 two lenses, no playlist: the picture", true, false, true, true, false, PlayKind::Picture, false, 0,
         Inset::ShowNow, true, 0},
        {"playlist two lenses", false, true, false, true, false, PlayKind::MultiPlaylist, true, 2, Inset::Rect, false, 30},
        {"playlist csf", false, true, false, false, true, PlayKind::MultiPlaylist, true, 1, Inset::Hide, false, 30},
        {"playlist plain", false, true, true, false, false, PlayKind::Playlist, true, 0, Inset::Hide, false, 30},
        {"picture single lens", false, false, true, false, false, PlayKind::Picture, false, 0, Inset::Hide, false, 0},
        {"picture two lenses", false, false, true, true, false, PlayKind::Picture, false, 0, Inset::ShowNow, true, 0},
        {"nothing", false, false, false, true, true, PlayKind::None, false, 0, Inset::Hide, false, -1},
    };
    for (const PlayCase &c : cases) {
        const PlayPlan p = planPlay(c.mp4, c.m3u8, c.picture, c.multi, c.csf, 30);
        EXPECT_EQ(p.kind, c.kind) << c.name;
        EXPECT_EQ(p.withKey, c.withKey) << c.name;
        EXPECT_EQ(p.lensCount, c.lensCount) << c.name;
        EXPECT_EQ(p.inset, c.inset) << c.name;
        EXPECT_EQ(p.secondPicture, c.secondPicture) << c.name;
        EXPECT_EQ(p.timeLabel, c.timeLabel) << c.name;
    }
}

TEST(AlarmClipPlan, SecondLensPictureAndClipNames)
{
    // "_1" goes only before a trailing lowercase ".jpg". A ".jpg" inside a directory name is left
    // alone, and ".JPG" or ".png" names come back unchanged.
    EXPECT_EQ(secondLensPicture("/a/b/12_3.jpg"), "/a/b/12_3_1.jpg");
    EXPECT_EQ(secondLensPicture("/a.jpg/b/12.jpg"), "/a.jpg/b/12_1.jpg");
    EXPECT_EQ(secondLensPicture("/a/b/12.JPG"), "/a/b/12.JPG");
    EXPECT_EQ(secondLensPicture("/a/b/12.png"), "/a/b/12.png");

    // The clip is the base name before its last "_", and the part is what follows up to the next
    // dot, so "clip_9.x.m3u8" gives "clip" and "9". Without "_" the whole base name is the clip
    // and the part is empty.
    struct { const char *path, *clip, *part; } names[] = {
        {"/c/video/20260302100000_77_1.m3u8", "20260302100000_77", "1"},
        {"/c/video/clip_9.x.m3u8", "clip", "9"},
        {"/c/video/plain.m3u8", "plain", ""},
        {"/c/video/.m3u8", "", ""},
    };
    for (const auto &n : names) {
        QString clip, part;
        splitClipName(n.path, &clip, &part);
        EXPECT_EQ(clip, n.clip) << n.path;
        EXPECT_EQ(part, n.part) << n.path;
    }
}

// Turns C strings into the QByteArray list that SaveJob::args holds, so a whole vector compares in
// one EXPECT_EQ.
QList<QByteArray> bytes(std::initializer_list<const char *> list)
{
    QList<QByteArray> out;
    for (const char *s : list)
        out << s;
    return out;
}

TEST(AlarmClipPlan, ArgumentVectorsHaveExactLengthAndOrder)
{
    // The vector has 16 arguments. After a first slot "x" come the part after -qvvn, the key after
    // -qvdec and the input after -i. Then video and audio maps, copied video, aac audio and the
    // output path last.
    const SaveJob one = oneOutputJob("1", "k3y", "/c/v/a_1.m3u8", "/d/a.mp4");
    EXPECT_EQ(one.args, bytes({"x", "-qvvn", "1", "-qvdec", "k3y", "-i", "/c/v/a_1.m3u8", "-map", "0:v", "-map", "0:a",
                               "-vcodec", "copy", "-acodec", "aac", "/d/a.mp4"}));
    EXPECT_EQ(one.outputs, QStringList{"/d/a.mp4"});

    const SaveJob two = twoOutputJob("1", "k3y", "/c/v/a_1.m3u8", 3, 7, "/d/a_3.mp4", "/d/a_7.mp4");
    // 35 is the first slot plus two 17-argument groups, one per output. Each group names both lens
    // ids in -qv but maps only its own video stream.
    ASSERT_EQ(two.args.size(), 35);
    const QList<QByteArray> group = bytes({"-qvvn", "1", "-qvdec", "k3y", "-qv", "qv_type=3:qv_v_id=3,7", "-i",
                                           "/c/v/a_1.m3u8", "-map", "0:v:#3", "-map", "0:a:0", "-vcodec", "copy",
                                           "-acodec", "aac", "/d/a_3.mp4"});
    EXPECT_EQ(two.args.mid(1, 17), group);
    QList<QByteArray> second = group;
    // The second group differs from the first only in its video map and its output path.
    second[9] = "0:v:#7";
    second[16] = "/d/a_7.mp4";
    EXPECT_EQ(two.args.mid(18, 17), second);
    EXPECT_EQ(two.outputs, (QStringList{"/d/a_3.mp4", "/d/a_7.mp4"}));

    // A long path stays whole: no argument is cut to a fixed slot.
    const QString deep = "/d/" + QString(400, 'p') + ".mp4";
    // A 400-character name comes back whole as the last argument.
    EXPECT_EQ(oneOutputJob("", "", "/i.m3u8", deep).args.last(), deep.toUtf8());
    // The key never reaches a log line.
    for (int i = 0; i < one.args.size(); i++)
        EXPECT_NE(logArgument(one.args, i), "k3y");
    // Only the argument after -qvdec, at index 4, is masked as "***"; the rest, such as the part
    // at index 2, are logged as they are.
    EXPECT_EQ(logArgument(one.args, 4), "***");
    EXPECT_EQ(logArgument(one.args, 2), "1");
}

// Every test starts in an empty temporary tree with cache, down and pics folders. plan() builds a
// save plan for the fixed clip files, with videos going under down and pictures under pics. A null
// lenses pointer means one lens.
class AlarmSavePlan : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char *d : {"cache", "down", "pics"})
            QDir(dir.path()).mkpath(d);
    }
    QString path(const QString &rel) const { return dir.filePath(rel); }
    // Writes size bytes of 'x', so a touched file exists and is not empty.
    void touch(const QString &rel, int size = 10)
    {
        QFile f(path(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
    }
    ClipFiles clip() const
    {
        return {path("cache/20260302_1.jpg"), path("cache/20260302_77_1.m3u8"), path("cache/20260302_77.mp4"), "key"};
    }
    SavePlan plan(const int *lenses = nullptr) const
    {
        return planSave(clip(), lenses, path("down"), path("pics"));
    }
    QTemporaryDir dir;
};

TEST_F(AlarmSavePlan, SingleLensCopiesTheExportConvertsOtherwiseAndReusesTheOutput)
{
    // With no cache file nothing can be saved. The playlist alone gives a 16-argument conversion
    // whose part argument "1" comes from its name and whose output takes the clip name. A cached
    // mp4 is then copied instead, and once the output exists the plan reports it as saved.
    EXPECT_EQ(plan().action, SaveAction::NotSupported);
    touch("cache/20260302_77_1.m3u8");
    SavePlan p = plan();
    EXPECT_EQ(p.action, SaveAction::Convert);
    EXPECT_EQ(p.job.outputs, QStringList{path("down/20260302_77.mp4")});
    EXPECT_EQ(p.job.args.size(), 16);
    EXPECT_EQ(p.job.args.at(2), "1");
    touch("cache/20260302_77.mp4");
    p = plan();
    EXPECT_EQ(p.action, SaveAction::CopyMp4);
    EXPECT_EQ(p.source, path("cache/20260302_77.mp4"));
    EXPECT_EQ(p.target, path("down/20260302_77.mp4"));
    touch("down/20260302_77.mp4");
    EXPECT_EQ(plan().action, SaveAction::AlreadySaved);
}

TEST_F(AlarmSavePlan, TwoLensesAlwaysConvertUntilBothOutputsExist)
{
    // With lenses 3 and 7 the cached mp4 is ignored and each lens gets its own
    // "<clip>_<lens>.mp4". One existing output is not enough to skip the conversion.
    const int lenses[2] = {3, 7};
    touch("cache/20260302_77_1.m3u8");
    touch("cache/20260302_77.mp4");
    SavePlan p = plan(lenses);
    EXPECT_EQ(p.action, SaveAction::Convert);
    EXPECT_EQ(p.job.outputs, (QStringList{path("down/20260302_77_3.mp4"), path("down/20260302_77_7.mp4")}));
    touch("down/20260302_77_3.mp4");
    EXPECT_EQ(plan(lenses).action, SaveAction::Convert);
    touch("down/20260302_77_7.mp4");
    EXPECT_EQ(plan(lenses).action, SaveAction::AlreadySaved);
}

TEST_F(AlarmSavePlan, PictureWithoutPlaylistAndUnsafeNames)
{
    touch("cache/20260302_1.jpg");
    SavePlan p = plan();
    // With only the picture present, it is copied under the clip name taken from the playlist
    // name, though that playlist file does not exist.
    EXPECT_EQ(p.action, SaveAction::CopyPicture);
    EXPECT_EQ(p.target, path("pics/20260302_77.jpg"));
    // Without a playlist name the picture's own name is used: never a hidden ".jpg".
    ClipFiles bare = clip();
    bare.m3u8.clear();
    EXPECT_EQ(planSave(bare, nullptr, path("down"), path("pics")).target, path("pics/20260302_1.jpg"));

    // A name without "_" keeps its whole base name; a name of dots alone saves nothing.
    ClipFiles c = clip();
    c.m3u8 = path("cache/plain.m3u8");
    touch("cache/plain.m3u8");
    EXPECT_EQ(planSave(c, nullptr, path("down"), path("pics")).job.outputs, QStringList{path("down/plain.mp4")});
    c.m3u8 = path("cache/.._7.m3u8");
    touch("cache/.._7.m3u8");
    // The name ".._7.m3u8" gives the clip "..", which is refused rather than used as a file name.
    EXPECT_EQ(planSave(c, nullptr, path("down"), path("pics")).action, SaveAction::NotSupported);
}

} // namespace
