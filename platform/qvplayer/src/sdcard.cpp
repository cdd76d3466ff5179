// SD cards of the emulated cloud: record search through a logged-in player, the day's event
// times, and the card state that data point 114 answers. Everything goes through the cloud seam.
#include "QVHttpReq.h"
#include "json.h"
#include "QVPlayer.h"

#include "emu_cloud.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace qvemu;

namespace {

// Runs a card search for the player's logged-in target. day 0 asks for the month, giving one 0/1
// flag per day; a day number asks for that day's spans. The answer is -1 when the player has no
// target or the target has no card. It is also -1 when year and month are not valid or the day
// lies past the month's end.
void playerSearch(QVPlayer *p, const std::string &name, int year, int month, int day,
                  QVPlayerCallback cb)
{
    // Journal text only: (2024, 2, 0) gives "(2024,2)" and (2024, 2, 5) gives "(2024,2,5)".
    std::string args = "(" + std::to_string(year) + "," + std::to_string(month) +
                       (day ? "," + std::to_string(day) : std::string()) + ")";
    Cloud::get().call(name, args, Lane::Player, true, [p, year, month, day] {
        Cloud &c = Cloud::get();
        const std::string sn = playerTarget(p);
        const FxSd *sd = sn.empty() ? nullptr : c.sdOf(sn);
        // daysInMonth gives 0 for a bad month. For February 2024 it gives 29, so day 30 answers
        // -1.
        if (!sd || !daysInMonth(year, month) || (day && day > daysInMonth(year, month)))
            return playerResult(-1);
        Json arr(cJSON_CreateArray());
        if (day) {
            // The cloud's cut-off goes in as notAfter, so spans stop at that moment and any later
            // day comes back empty.
            for (const std::string &span : sdDay(*sd, sn, year, month, day, c.liveCutoff()).spans)
                cJSON_AddItemToArray(arr.get(), cJSON_CreateString(span.c_str()));
        } else {
            for (int flag : sdMonth(*sd, sn, year, month, c.liveCutoff()))
                cJSON_AddItemToArray(arr.get(), cJSON_CreateNumber(flag));
        }
        return playerResult(0, printJson(arr.get()));
    }, playerReply(p, std::move(cb)));
}

// Answers a day's event times for a device, or for one channel of a multi-channel device, as a
// comma-separated text.
void eventTimes(QVHttpReq *h, const char *name, int64_t deviceId, int channel, int year, int month,
                int day, QVTextCallback cb)
{
    // The token may fill its array without a terminator, so strnlen bounds it. The credentials are
    // copied now, and the queued lambda never reads h.
    Creds cr{std::string(h->token, strnlen(h->token, sizeof h->token)), h->userId};
    std::string args = "(" + std::to_string(deviceId) + "," + std::to_string(channel) + "," +
                       std::to_string(year) + "," + std::to_string(month) + "," + std::to_string(day) + ")";
    Cloud::get().call(name, args, Lane::Http, false, [cr, deviceId, channel, year, month, day] {
        Cloud &c = Cloud::get();
        if (!c.sessionValid(cr))
            return c.refused();
        Answer a;
        // BAD_REQUEST stays when no device has this id, or when a multi-channel device lacks the
        // channel or the channel has no serial.
        a.code = BAD_REQUEST;
        for (const FxDevice &d : c.fx.devices) {
            if (d.deviceId != deviceId)
                continue;
            std::string sn = d.serial;
            const FxSd *sd = &d.sd;
            // On a multi-channel device, the channel's own serial and card take the place of the
            // device's.
            if (!d.channels.empty()) {
                const FxChannel *ch = c.channelAt(d.serial, channel);
                if (!ch || ch->serial.empty())
                    break;
                sn = ch->serial;
                sd = &ch->sd;
            }
            a.code = OK;
            // For example, "20240105081500,20240105093000". No events gives OK with empty text.
            for (const std::string &e : sdDay(*sd, sn, year, month, day, c.liveCutoff()).events)
                a.text += (a.text.empty() ? "" : ",") + e;
            break;
        }
        return a;
    }, textReply(cb));
}

} // namespace

void QVPlayer::search_sd_month(int year, int month, int channel, QVPlayerCallback cb)
{
    (void)channel; // the card is the one of the device or channel the player is logged in to
    playerSearch(this, "player.search_sd_month", year, month, 0, std::move(cb));
}

void QVPlayer::search_sd_day(int year, int month, int day, int channel, QVPlayerCallback cb)
{
    (void)channel;
    // day 0 would turn the search into a month search, so a nonpositive day becomes 32, which the
    // day check always rejects.
    if (day < 1)
        day = 32; // never a day of any month: answered -1
    playerSearch(this, "player.search_sd_day", year, month, day, std::move(cb));
}

void QVHttpReq::getIotTodayTime_v1(int64_t deviceId, int channel, int year, int month, int day,
                                   QVTextCallback cb)
{
    eventTimes(this, "getIotTodayTime_v1", deviceId, channel, year, month, day, std::move(cb));
}

void QVHttpReq::getIotTodayTime_v2(int64_t deviceId, int channel, int year, int month, int day,
                                   QVTextCallback cb)
{
    eventTimes(this, "getIotTodayTime_v2", deviceId, channel, year, month, day, std::move(cb));
}

namespace qvemu {

// Devices are searched before channels; a serial found in neither gives nullptr.
const FxSd *Cloud::sdOf(const std::string &sn) const
{
    if (const FxDevice *d = device(sn))
        return &d->sd;
    if (const FxChannel *c = channel(sn))
        return &c->sd;
    return nullptr;
}

// Sets data point 114 from the card's scripted answers. A device with channels and channel > 0
// uses that channel's card; otherwise the serial's own card is used. With no answers listed, dp is
// left as it was.
void Cloud::sdCardRead(const std::string &sn, int channel, QVMap *dp)
{
    std::string target = sn;
    if (const FxDevice *d = device(sn))
        if (!d->channels.empty() && channel > 0)
            if (const FxChannel *c = channelAt(sn, channel))
                target = c->serial;
    const FxSd *sd = sdOf(target);
    if (!sd || sd->card.empty())
        return;
    // Each target has its own read count, created at 0. With answers {"a", "b"}, reads 0, 1 and 2
    // give "a", "b", "b".
    size_t &reads = cardReads[target];
    (*dp)["114"] = sd->card[std::min(reads, sd->card.size() - 1)];
    reads++;
}

} // namespace qvemu
