// Arbitrary bytes as the cloud's HTTP answers the client reads: the first byte picks the answer
// (SD month and day records, preset list, storage credentials, update offer, live login data,
// capability map, watch position, a cloud NVR's settings), the rest is its body, read within
// its length.
#include "05_VideoWindow/watchtowerposition.h"
#include "11_NVRSetting/cloudnvr.h"
#include "13_LoginPage/cloudupload.h"
#include "13_LoginPage/liveauth.h"
#include "13_LoginPage/presetcache.h"
#include "13_LoginPage/sdrecords.h"
#include "fuzz_common.h"
#include "loginpage.h"
#include "qvplayer.h"

#include <cstring>
#include <string>

namespace {

void month(const QByteArray &body)
{
    const sdrecords::MonthAnswer a = sdrecords::parseMonth(body);
    // Bit 0 of the mask would stand for day 0, so only bits 1 and up may be set.
    if (a.mask & 1u)
        fuzzing::broken("day 0 never has recordings");
}

void day(const QByteArray &body, uint8_t pick)
{
    // The selector byte gives month 1 to 12 and day 1 to 28, a date valid in every month; for
    // example pick 10 gives month 11, day 11.
    const sdrecords::DayAnswer a = sdrecords::parseDay(body, 2026, 1 + pick % 12, 1 + pick % 28);
    if (a.spans.size() > QV_DAY_TABLE_CAPACITY || a.skipped < 0)
        fuzzing::broken("day table within its capacity");
    (void)sdrecords::eventTimes(QString::fromUtf8(body));
}

void presetList(const QByteArray &body)
{
    QList<presetPointInfo> points;
    // A refused list must not leave points added part way through.
    if (!presets::parsePresetList(body.toStdString(), &points) && !points.isEmpty())
        fuzzing::broken("a refused preset list adds no point");
}

void credentials(const QByteArray &body)
{
    const cloudupload::OssCredentials c = cloudupload::parseCredentials(body.toStdString());
    (void)cloudupload::maskKeyId(c.ak);
}

void updateOffer(const QByteArray &body)
{
    // The reply is judged against a running version of 2.0.8.
    const LoginPage::UpdateOffer offer = LoginPage::evaluateUpdateReply(body, QStringLiteral("2.0.8"));
    if (offer.show && !offer.upgradeUrl.startsWith(QLatin1String("https"), Qt::CaseInsensitive))
        fuzzing::broken("an offer shown comes over https");
}

void loginData(const QByteArray &body)
{
    // Exact-size heap copy without a zero: parsed within its length.
    char *copy = static_cast<char *>(std::malloc(size_t(body.size()) + 1));
    // One byte more than the body, so a terminator fits for the second call; the first call sees
    // only the length and must not read that unset byte.
    if (!copy)
        std::abort();
    std::memcpy(copy, body.constData(), size_t(body.size()));
    (void)liveauth::needsPassword(copy, size_t(body.size()));
    // The zero goes after the copied bytes, so the second call reads the same body as a C string.
    copy[body.size()] = '\0';
    (void)liveauth::needsPassword(copy);
    std::free(copy);
}

void capabilities(const QByteArray &body)
{
    QVMap caps;
    // The capability text is cut to 255 bytes before the analysis.
    const std::string text = body.left(255).toStdString();
    getQVHttpReqInterface()->analysis_dev_cap(text.c_str(), caps);
    bool considered = false;
    // Whatever the map holds, the chosen stream must be one of the four the client knows.
    const int stream = liveauth::chooseStream(caps, 100, &considered);
    if (stream != 100 && stream != 101 && stream != 102 && stream != 105)
        fuzzing::broken("a stream the client knows");
}

void watchPosition(const QByteArray &body)
{
    // Parsed only to catch crashes or overreads; the setting is not checked.
    const WatchTowerPosition::Setting s = WatchTowerPosition::parseSetting(body);
    (void)s;
}

void nvrSettings(const QByteArray &body)
{
    NV_ResponseStorageSet storage{};
    NV_ResponseNetCard card{};
    // Only accepted settings are checked; a refusal may leave the records part filled.
    if (!CloudNvr::parseSettings(body, &storage, &card))
        return;
    if (storage.nparts < 0 || storage.nparts > 16 || card.ncards != 1)
        fuzzing::broken("the records' counts within their tables");
    // The last byte of each fixed char field must be zero, so the texts end inside their arrays.
    if (card.netCard[0].ip[sizeof card.netCard[0].ip - 1] != '\0' || card.dns1[sizeof card.dns1 - 1] != '\0')
        fuzzing::broken("the records' texts end in their fields");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::quiet();
    // Empty input has no selector byte, so there is nothing to read.
    if (size < 1)
        return 0;
    const QByteArray body = fuzzing::bytesOf(data + 1, size - 1);
    // The first byte modulo 9 picks the reader, e.g. 14 gives 5, the login data; 8, 17 and so on
    // fall to the NVR settings.
    switch (data[0] % 9) {
    case 0: month(body); break;
    case 1: day(body, data[0]); break;
    case 2: presetList(body); break;
    case 3: credentials(body); break;
    case 4: updateOffer(body); break;
    case 5: loginData(body); break;
    case 6: capabilities(body); break;
    case 7: watchPosition(body); break;
    default: nvrSettings(body); break;
    }
    return 0;
}
