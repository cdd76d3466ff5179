/*
 * Checks the preset-point rules. These are the store that keys device records by serial and
 * channel, parsing and writing the preset list JSON, the free-index search, object keys and file
 * names, the per-slot picture folder and the picture download. Two small helpers build points and
 * records for the table-driven cases. The folder and download cases run in the temporary home that
 * HomeTest provides. The download case answers from a local HTTP server, so no real network is
 * used.
 */
#include "13_LoginPage/presetcache.h"
#include "13_LoginPage/picturedownload.h"
#include "home_test.h"
#include "http_test_server.h"
#include "log_capture.h"

#include <QTest>
#include <QDir>
#include <QFile>

#include <vector>

using namespace presets;
using velkor::test::HttpTestServer;

namespace {

// Builds one point with the given slot index, key and ptz values, leaving the other fields at
// their defaults. The key is copied into the fixed char field through copyField, bounded by sizeof
// info.url.
presetPointInfo point(int idx, const char *url = "appV2/preset-point/7/a.jpg", int p = 0, int t = 0, int v = 0)
{
    presetPointInfo info;
    info.idx = idx;
    info.p = p;
    info.t = t;
    info.v_id = v;
    copyField(info.url, sizeof info.url, url);
    return info;
}

// Keeps the points in the order given, duplicates included, so cases can feed unsorted or repeated
// indices.
presetPointDeviceInfo record(const std::vector<presetPointInfo> &points)
{
    presetPointDeviceInfo r;
    for (const presetPointInfo &p : points)
        r.presetList.append(p);
    return r;
}

} // namespace

TEST(PresetStore, RecordsAreKeyedBySerialAndChannelAndStayPut)
{
    PresetPointStore store;
    EXPECT_EQ(store.find("CAM1", 0), nullptr);
    // The fifty records added after a and b would make a later lookup return a different pointer
    // if the store moved its records as it grew; the pointer checks below rule that out.
    presetPointDeviceInfo *a = store.findOrAdd("CAM1", 0);
    presetPointDeviceInfo *b = store.findOrAdd("CAM1", 1);
    for (int i = 0; i < 50; i++)
        store.findOrAdd(QByteArray::number(i).constData(), 0);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(store.findOrAdd("CAM1", 0), a);
    EXPECT_EQ(store.find("CAM1", 1), b);
    // CAM is a prefix of CAM1 yet finds nothing, because serials match whole.
    EXPECT_EQ(store.find("CAM", 0), nullptr);
    // A 32-character serial is refused and adds no record, so size counts CAM1/0, CAM1/1 and the
    // fifty numbered serials: 52.
    EXPECT_EQ(store.findOrAdd(std::string(32, 'S').c_str(), 0), nullptr);
    EXPECT_EQ(store.size(), 52);
}

TEST(PresetList, ParseAnswers)
{
    QList<presetPointInfo> points{point(3)};
    // A failed parse leaves the list as it was, while a successful one replaces it, even with an
    // empty list.
    EXPECT_FALSE(parsePresetList("not json", &points));
    EXPECT_FALSE(parsePresetList(R"({"other":[]})", &points));
    ASSERT_EQ(points.size(), 1); // untouched

    ASSERT_TRUE(parsePresetList(R"({"presetPointList":[]})", &points));
    EXPECT_TRUE(points.isEmpty());

    // 200 characters exceed the url field, so the third point keeps the text null rather than a
    // truncated key.
    const std::string longUrl(200, 'u');
    const std::string text = R"({"presetPointList":[
        {"idx":2,"url":"appV2/preset-point/1/pp_20240101120000.jpg","imageUrl":"http://h/p.jpg","ptz":{"p":-12,"v_id":1,"t":34}},
        {"idx":"5","url":7,"ptz":"x"},
        {"idx":4,"url":")" + longUrl + R"(","imageUrl":"i"}]})";
    ASSERT_TRUE(parsePresetList(text, &points));
    ASSERT_EQ(points.size(), 3);
    EXPECT_EQ(points[0].idx, 2);
    EXPECT_STREQ(points[0].url, "appV2/preset-point/1/pp_20240101120000.jpg");
    EXPECT_STREQ(points[0].imageUrl, "http://h/p.jpg");
    EXPECT_EQ(points[0].p, -12);
    EXPECT_EQ(points[0].t, 34);
    EXPECT_EQ(points[0].v_id, 1);
    // Wrongly typed fields still yield a point, with idx 0, url and imageUrl set to null and ptz
    // zeroed.
    EXPECT_EQ(points[1].idx, 0);
    EXPECT_STREQ(points[1].url, "null");
    EXPECT_STREQ(points[1].imageUrl, "null");
    EXPECT_EQ(points[1].p, 0);
    EXPECT_STREQ(points[2].url, "null"); // too long for its field: refused, not cut
}

// The rows trace the rule: the lowest index from 1 that no point holds ({1,2,4} gives 3, and
// {0,9,1} gives 2); six points give 7 whatever their indices, seven give -1, and a null record
// gives -1.
TEST(PresetList, NextFreeIndex)
{
    struct Row
    {
        std::vector<int> idx;
        int expected;
    } rows[] = {
        {{1, 2, 4}, 3}, {{}, 1}, {{1, 1, 1, 1, 1, 1}, 7}, {{6, 5, 4, 3, 2, 1}, 7},
        {{1, 2, 3, 4, 5, 6, 6}, -1}, {{0, 9, 1}, 2}, {{2, 3, 4, 5, 6}, 1}, {{1, 2, 3, 4, 5}, 6},
    };
    EXPECT_EQ(nextFreeIndex(nullptr), -1);
    for (const Row &r : rows) {
        presetPointDeviceInfo rec;
        for (int i : r.idx)
            rec.presetList.append(point(i));
        EXPECT_EQ(nextFreeIndex(&rec), r.expected) << ::testing::PrintToString(r.idx);
    }
}

TEST(PresetList, WrittenListIsCompactAndOrderedByIndex)
{
    presetPointDeviceInfo rec = record({point(4, "appV2/preset-point/7/d.jpg", 4, 40, 1), point(1, "appV2/x/a.jpg", -1, 10, 0),
                                        point(2, "appV2/x/b.jpg", 2, 20, 0), point(2, "appV2/x/dup.jpg", 99, 99, 9),
                                        point(9, "appV2/x/nine.jpg"), point(0, "appV2/x/zero.jpg")});
    std::string json;
    // Points are written sorted by idx. The points with idx 0 and 9 are left out, and of the two
    // with idx 2 only the first is written. Each object carries url, idx, then ptz with v_id, p
    // and t.
    ASSERT_TRUE(buildPresetListJson(&rec, 0, nullptr, &json));
    EXPECT_EQ(json, R"([{"url":"appV2/x/a.jpg","idx":1,"ptz":{"v_id":0,"p":-1,"t":10}},)"
                    R"({"url":"appV2/x/b.jpg","idx":2,"ptz":{"v_id":0,"p":2,"t":20}},)"
                    R"({"url":"appV2/preset-point/7/d.jpg","idx":4,"ptz":{"v_id":1,"p":4,"t":40}}])");

    // The key is stored in the point first; an index nobody has changes nothing.
    ASSERT_TRUE(buildPresetListJson(&rec, 2, "appV2/preset-point/7/new.jpg", &json));
    // The key goes into the first point holding index 2, and the duplicate keeps its own url;
    // index 5 matches no point, so the output is the same as before.
    EXPECT_STREQ(rec.presetList[2].url, "appV2/preset-point/7/new.jpg");
    EXPECT_STREQ(rec.presetList[3].url, "appV2/x/dup.jpg");
    std::string again;
    ASSERT_TRUE(buildPresetListJson(&rec, 5, "appV2/preset-point/7/five.jpg", &again));
    EXPECT_EQ(again, json);

    std::string empty;
    // A null record still succeeds and yields an empty array.
    EXPECT_TRUE(buildPresetListJson(nullptr, 1, "k", &empty));
    EXPECT_EQ(empty, "[]");
}

TEST(PresetList, KeyThatIsNotOursStopsTheWrite)
{
    presetPointDeviceInfo rec = record({point(1, "appV2/x/a.jpg"), point(3, "null"), point(5, "appV2/x/e.jpg")});
    std::string json;
    // The point keyed null makes the build fail. The JSON closes after that point with its url
    // alone, so point 5 is never written.
    EXPECT_FALSE(buildPresetListJson(&rec, 0, nullptr, &json));
    EXPECT_EQ(json, R"([{"url":"appV2/x/a.jpg","idx":1,"ptz":{"v_id":0,"p":0,"t":0}},{"url":"null"}])");
    // Setting a proper key on that point repairs the list.
    EXPECT_TRUE(buildPresetListJson(&rec, 3, "appV2/preset-point/7/c.jpg", &json));
}

TEST(PresetList, NamesAndKeys)
{
    struct Row
    {
        const char *key, *name;
    } rows[] = {
        {"appV2/preset-point/1234567/pp_20240101120000.jpg", "pp_20240101120000.jpg"},
        {"null", ""}, {"", ""}, {"a/", ""}, {"a/..", ""}, {"a/b c.jpg", ""}, {"/x.jpg", "x.jpg"},
    };
    // Only a plain last path part counts as a name. A trailing slash, a dot-dot or a space all
    // give an empty string, while a leading slash still yields x.jpg.
    for (const Row &r : rows)
        EXPECT_EQ(fileNameOfKey(r.key), QString(r.name)) << r.key;
    EXPECT_EQ(fileNameOfKey(nullptr), QString());

    // With an empty first argument the number forms the middle of the key, and with NVR1 the
    // serial takes its place; only the file name of the local path is kept.
    EXPECT_EQ(objectKey("", 1234567, "/w/UserData/PresetPoint/CAM/0/1/pp_20240101120000.jpg"),
              "appV2/preset-point/1234567/pp_20240101120000.jpg");
    EXPECT_EQ(objectKey("NVR1", 1234567, "/w/pp_1.jpg"), "appV2/preset-point/NVR1/pp_1.jpg");
    EXPECT_EQ(snapshotName(QDateTime(QDate(2026, 1, 5), QTime(21, 7, 3))), "pp_20260105210703.jpg");
    EXPECT_TRUE(containsAppV2("x/appV2/y"));
    // The match is case-sensitive and a null pointer gives false.
    EXPECT_FALSE(containsAppV2("appv2"));
    EXPECT_FALSE(containsAppV2(nullptr));
}

class PresetFolderTest : public velkor::test::HomeTest
{
};

TEST_F(PresetFolderTest, SlotFolderIsMadeOrClearedOfPictures)
{
    const QString dir = createSlotDir(home(), "CAM1", 0, 3);
    EXPECT_EQ(dir, home() + "/UserData/PresetPoint/CAM1/0/3");
    ASSERT_TRUE(QDir(dir).exists());
    writeFile("UserData/PresetPoint/CAM1/0/3/old.jpg", "j");
    writeFile("UserData/PresetPoint/CAM1/0/3/.x.jpg", "j");
    writeFile("UserData/PresetPoint/CAM1/0/3/keep.txt", "t");
    writeFile("UserData/PresetPoint/CAM1/0/3/sub/deep.jpg", "j");
    velkor::test::LogCapture log;
    // Making the same slot folder again deletes the .jpg files directly in it, hidden ones too.
    // Other extensions and subfolders stay, and each deletion is logged.
    EXPECT_EQ(createSlotDir(home(), "CAM1", 0, 3), dir);
    EXPECT_FALSE(QFile::exists(dir + "/old.jpg"));
    EXPECT_FALSE(QFile::exists(dir + "/.x.jpg"));
    EXPECT_TRUE(QFile::exists(dir + "/keep.txt"));
    EXPECT_TRUE(QFile::exists(dir + "/sub/deep.jpg"));
    EXPECT_TRUE(log.contains("已删除："));
}

TEST_F(PresetFolderTest, SerialsThatLeaveTheFolderAreRefused)
{
    writeFile("victim/photo.jpg", "keep me");
    // Empty, dot and dot-dot names, a slash, a space or 32 characters each give an empty path, and
    // no file outside is touched.
    for (const char *serial : {"../../victim", "..", ".", "", "a/b", "CAM 1", "abcdefghijabcdefghijabcdefghij12"})
        EXPECT_EQ(createSlotDir(home(), serial, 0, 1), QString()) << serial;
    EXPECT_EQ(createSlotDir(home(), nullptr, 0, 1), QString());
    // A link planted inside the picture folders does not lead the clean-up out either.
    QDir().mkpath(path("UserData/PresetPoint"));
    writeFile("victim/0/1/photo.jpg", "keep me");
    ASSERT_TRUE(QFile::link(path("victim"), path("UserData/PresetPoint/LINKED")));
    // A symlink standing in for the serial folder is refused, and the files it points to survive.
    EXPECT_EQ(createSlotDir(home(), "LINKED", 0, 1), QString());
    EXPECT_EQ(readFile("victim/photo.jpg"), "keep me");
    EXPECT_EQ(readFile("victim/0/1/photo.jpg"), "keep me");
}

namespace {

struct Download
{
    // Stays -1 when the callback never runs.
    long status = -1;
    bool written = false;
};

Download download(const std::string &url, const QString &file)
{
    Download d;
    bool done = false;
    QObject guard;
    // guard is the callback's context, and it lives in this frame until the wait below ends.
    downloadPicture(url, file, &guard, [&](long status, bool written) {
        d.status = status;
        d.written = written;
        done = true;
    });
    // Spins the event loop for up to 40 seconds until the callback has reported.
    EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, 40000));
    return d;
}

} // namespace

TEST_F(PresetFolderTest, PictureIsWrittenOnlyForASuccessfulAnswer)
{
    const QByteArray jpeg("\xFF\xD8\xFFpicture\xFF\xD9", 12);
    // A 200 answer with a body one byte over kPictureMaxBytes, and a 404 with an HTML body, show
    // which answers are written.
    HttpTestServer server([&jpeg](const HttpTestServer::Request &r) -> HttpTestServer::Response {
        if (r.target == "/ok.jpg")
            return {200, {{"Content-Type", "image/jpeg"}}, jpeg.toStdString()};
        if (r.target == "/huge.jpg")
            return {200, {}, std::string(kPictureMaxBytes + 1, 'x')};
        return {404, {}, "<html>not found</html>"};
    });
    const QString file = path("pic.jpg");
    Download ok = download(server.baseUrl() + "/ok.jpg", file);
    EXPECT_EQ(ok.status, 200);
    EXPECT_TRUE(ok.written);
    EXPECT_EQ(readFile("pic.jpg"), jpeg);

    Download missing = download(server.baseUrl() + "/missing.jpg", file);
    EXPECT_EQ(missing.status, 404);
    EXPECT_FALSE(missing.written);
    EXPECT_EQ(readFile("pic.jpg"), jpeg); // an error page never replaces the picture

    EXPECT_FALSE(download(server.baseUrl() + "/huge.jpg", file).written);
    EXPECT_FALSE(download("file:///etc/passwd", path("passwd.jpg")).written);
    EXPECT_FALSE(QFile::exists(path("passwd.jpg")));
    // After the refused downloads only pic.jpg remains in the home, so each attempt removes
    // whatever it wrote on the way.
    EXPECT_EQ(QDir(home()).entryList(QDir::Files), QStringList{"pic.jpg"}); // no temporary left
}
