// Reading the update answer and the checks an offered package passes: forced only on "Y", the
// version id as a plain file name, https (plain http only on 127.0.0.1), percentages.
#include "12_ClientSetting/updateoffer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velkor::update;

TEST(UpdateOffer, AnswersAreReadWithinTheirFields)
{
    // Each row holds an update answer and what parseOffer must give for it: whether it parsed,
    // whether it is forced, and the version id and package address kept.
    const struct
    {
        const char *answer;
        bool parsed, forced;
        const char *version, *url;
    } cases[] = {
        {R"({"result":{"versionId":"2.0.9","upgradeUrl":"https://u/p","upgradeRequire":"Y","des":"d"}})", true, true,
         "2.0.9", "https://u/p"},
        {R"({"result":{"versionId":"2.0.9","upgradeUrl":"https://u/p","upgradeRequire":"y"}})", true, false, "2.0.9",
         "https://u/p"},
        {R"({"result":{"versionId":"2.0.9","upgradeUrl":"https://u/p","upgradeRequire":"N"}})", true, false, "2.0.9",
         "https://u/p"},
        {R"({"result":{"versionId":"2.0.9","upgradeRequire":"YES"}})", true, false, "2.0.9", ""},
        {R"({"result":{"versionId":"2.0.9","upgradeRequire":"Y "}})", true, false, "2.0.9", ""},
        {R"({"result":{"versionId":"2.0.9","upgradeUrl":"","des":"x"}})", true, false, "2.0.9", ""},
        {R"({"other":{}})", false, false, "", ""},
        {"not json", false, false, "", ""},
        {"", false, false, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        // The rows pin the rules. Only an exact "Y" forces; "y", "YES" and "Y " do not. A missing
        // or empty upgradeUrl gives an empty address. No result object, text that is not JSON, and
        // empty input all give parsed false with empty fields.
        const Offer offer = parseOffer(c.answer);
        EXPECT_EQ(offer.parsed, c.parsed);
        EXPECT_EQ(offer.forced(), c.forced);
        EXPECT_EQ(offer.versionId, QString(c.version));
        EXPECT_EQ(offer.upgradeUrl, QString(c.url));
    }
}

TEST(UpdateOffer, AValueThatDoesNotFitIsDroppedNotCut)
{
    const QString longUrl = "https://h/" + QString(300, 'a');
    Offer offer = parseOffer(QString(R"({"result":{"versionId":"%1","upgradeUrl":"%2","sha256":"ABCDEF"}})")
                                 .arg(QString(64, 'v'), longUrl)
                                 .toUtf8());
    EXPECT_TRUE(offer.upgradeUrl.isEmpty());
    EXPECT_TRUE(offer.versionId.isEmpty());
    EXPECT_EQ(offer.sha256, "abcdef");
    // A 63-letter version id is kept whole, so the version limit lies between 63 and 64
    // characters.
    offer = parseOffer(QString(R"({"result":{"versionId":"%1","upgradeUrl":"https://h/p"}})").arg(QString(63, 'v')).toUtf8());
    EXPECT_EQ(offer.versionId.size(), 63);
    EXPECT_EQ(offer.upgradeUrl, "https://h/p");
}

TEST(UpdateOffer, VersionIdsMustBePlainFileNames)
{
    for (const char *ok : {"2.0.9.20260301", "v2_0-9", "a"})
        EXPECT_TRUE(validVersionId(ok)) << ok;
    // Refused are dot names, either slash, a space, a newline and the empty string, so a version
    // id can only ever name a file inside one folder.
    for (const char *bad : {"../x", "..", ".", "", "a/b", "a\\b", "2.0 9", "/etc/passwd", "x\n"})
        EXPECT_FALSE(validVersionId(bad)) << bad;
    EXPECT_TRUE(validVersionId(QString(63, 'a')));
    EXPECT_FALSE(validVersionId(QString(64, 'a')));
}

TEST(UpdateOffer, PackagesComeOverHttpsOrFromLoopback)
{
    for (const char *ok : {"https://cdn.example.com/p.pkg", "HTTPS://cdn.example.com/p", "http://127.0.0.1:8080/b/p.pkg"})
        EXPECT_TRUE(acceptablePackageUrl(ok)) << ok;
    for (const char *bad : {"http://cdn.example.com/p.pkg", "http://localhost/p", "http://127.0.0.2/p", "ftp://h/p",
                            "file:///etc/passwd", "https://user:pw@h/p", "https:///p", "", "p.pkg"})
        EXPECT_FALSE(acceptablePackageUrl(bad)) << bad;
}

TEST(UpdateOffer, PercentagesAreWholeAndNeedATotal)
{
    // Percentages are rounded down: 5999999 of 6000000 gives 99, so 100 appears only once every
    // byte has arrived.
    EXPECT_EQ(downloadPercent(3000000, 6000000), 50);
    EXPECT_EQ(downloadPercent(5999999, 6000000), 99);
    EXPECT_EQ(downloadPercent(6000000, 6000000), 100);
    EXPECT_EQ(downloadPercent(0, 6000000), 0);
    // A total of zero cannot give a share and yields -1 instead of dividing.
    EXPECT_EQ(downloadPercent(100, 0), -1);
    // Sizes past 4 GiB stay exact in 64-bit arithmetic.
    EXPECT_EQ(downloadPercent(uint64_t(3) << 32, uint64_t(4) << 32), 75);
}

TEST(UpdateOffer, DigestsAreComparedWholeAndCaseInsensitive)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.pkg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();
    // This is the SHA-256 of the three bytes "abc" written above. fileSha256 returns it as
    // lowercase hex.
    const QString digest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_EQ(fileSha256(path), digest);
    EXPECT_TRUE(packageMatches(path, digest));
    EXPECT_TRUE(packageMatches(path, digest.toUpper()));
    // A wrong digest, a 63-character prefix of the right one, an empty digest and a missing file
    // all fail. Only the full 64 characters, in either case, match.
    EXPECT_FALSE(packageMatches(path, QString(64, '0')));
    EXPECT_FALSE(packageMatches(path, digest.left(63)));
    EXPECT_FALSE(packageMatches(path, QString()));
    EXPECT_FALSE(packageMatches(dir.filePath("missing"), digest));
}
