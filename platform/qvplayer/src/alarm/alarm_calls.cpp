// The alarm side of the HTTP interface: event lists and red-point days through the cloud seam
// like every other request, and the cloud's own files its storage serves (transfer.cpp fetches them).
#include "QVHttpReq.h"

#include "alarm_content.h"
#include "emu_cloud.h"
#include "emu_storage.h"
#include "platform_log.h"

#include <algorithm>
#include <cstring>

using namespace qvemu;

namespace {

// The lens count is msc held to 1..QV_MAX_LENS, so msc 0 (or negative) still yields lensIds[0],
// and msc 12 yields the first 8 ids.
std::vector<int> lensesOf(const QVCaps &caps)
{
    std::vector<int> out;
    for (int i = 0; i < std::max(1, std::min<int>(caps.msc, QV_MAX_LENS)); i++)
        out.push_back(caps.lensIds[i]);
    return out;
}

// Under the cloud lock.
AlarmCamera cameraOf(const std::string &serial, const std::string &key, const QVCaps &caps)
{
    AlarmCamera cam;
    cam.serial = serial;
    cam.key = key;
    cam.lenses = lensesOf(caps);
    // A serial with no alarm entry in the fixture still yields a camera, whose source has perDay
    // 0.
    auto it = Cloud::get().fx.alarms.find(serial);
    if (it != Cloud::get().fx.alarms.end())
        cam.source = it->second;
    else
        cam.source.perDay = 0;
    cam.notAfter = Cloud::get().liveCutoff();
    return cam;
}

// The camera behind a device id and channel of the session's account.
bool cameraById(const Creds &c, int64_t deviceId, int channel, AlarmCamera *cam)
{
    // Only devices of the session's account are searched. A device without channels matches
    // whatever channel is asked and is keyed by its password, or by its serial when the password
    // is empty. An NVR matches only through an occupied channel (state non-zero) with that index,
    // keyed by the channel's serial.
    for (const FxDevice *d : Cloud::get().devicesOf(c.userId)) {
        if (d->deviceId != deviceId)
            continue;
        if (d->channels.empty()) {
            *cam = cameraOf(d->serial, d->password.empty() ? d->serial : d->password, d->caps);
            return true;
        }
        for (const FxChannel &ch : d->channels)
            if (ch.index == channel && ch.state != 0) {
                *cam = cameraOf(ch.serial, ch.serial, ch.caps);
                return true;
            }
    }
    return false;
}

bool cameraBySerial(const std::string &serial, AlarmCamera *cam)
{
    // Unlike cameraById, this searches every fixture device of every account with no session
    // check; the first device or occupied channel with the serial wins.
    for (const FxDevice &d : Cloud::get().fx.devices) {
        if (d.serial == serial && d.channels.empty()) {
            *cam = cameraOf(d.serial, d.password.empty() ? d.serial : d.password, d.caps);
            return true;
        }
        for (const FxChannel &ch : d.channels)
            if (ch.serial == serial && ch.state != 0) {
                *cam = cameraOf(ch.serial, ch.serial, ch.caps);
                return true;
            }
    }
    return false;
}

Answer withCode(int code, const std::string &text = std::string())
{
    Answer a;
    a.code = code;
    a.text = text;
    return a;
}

std::string cloudBase()
{
    return Storage::get().baseUrl();
}

// "http://127.0.0.1:<port>/alarm/<serial>/..." -> "alarm/<serial>/...", or "" when the address
// is not the cloud's own.
std::string cloudPath(const std::string &url)
{
    const std::string base = cloudBase();
    if (base.empty() || url.compare(0, base.size() + 1, base + "/") != 0)
        return {};
    const std::string path = url.substr(base.size() + 1);
    // A path holding ".." or "?" anywhere is refused, so query strings and parent steps never
    // reach cloudObject.
    if (path.find("..") != std::string::npos || path.find('?') != std::string::npos)
        return {};
    return path;
}

} // namespace

namespace qvemu {

// The cloud's own files, for its storage server and the converter.
bool cloudObject(const std::string &path, QByteArray *bytes)
{
    if (path.compare(0, 6, "alarm/") != 0)
        return false;
    // The serial is the text between "alarm/" and the next slash; "alarm/X" with no second slash
    // is refused.
    const size_t slash = path.find('/', 6);
    if (slash == std::string::npos)
        return false;
    AlarmCamera cam;
    {
        // The lock covers only the lookup; alarmObject then works on the copied camera outside the
        // cloud lock.
        std::lock_guard<std::recursive_mutex> lock(Cloud::get().mutex());
        if (!cameraBySerial(path.substr(6, slash - 6), &cam))
            return false;
    }
    return alarmObject(cam, path, bytes);
}

bool cloudObjectAt(const std::string &url, QByteArray *bytes)
{
    const std::string path = cloudPath(url);
    return !path.empty() && cloudObject(path, bytes);
}

bool isCloudUrl(const std::string &url)
{
    return !cloudPath(url).empty();
}

} // namespace qvemu

void QVHttpReq::getAlarmMessageList_v2(const char *day, int64_t deviceId, int channel, int64_t lastId, int refresh,
                                       QVTextCallback cb)
{
    // Credentials and the storage base are taken on the calling thread and captured, while the
    // session check runs only when the cloud answers, so a session revoked in between is refused.
    Creds cr = credsOf(this);
    const std::string d = str(day);
    const std::string base = cloudBase();
    Cloud::get().call("getAlarmMessageList_v2",
                      "(" + d + "," + std::to_string(deviceId) + "," + std::to_string(channel) + "," +
                          std::to_string(lastId) + "," + std::to_string(refresh) + ")",
                      Lane::Http, false,
                      [cr, d, deviceId, channel, lastId, base] {
                          if (!Cloud::get().sessionValid(cr))
                              return Cloud::get().refused();
                          AlarmCamera cam;
                          // BAD_REQUEST when the device id is not the account's or the NVR channel
                          // is empty.
                          if (!cameraById(cr, deviceId, channel, &cam))
                              return withCode(BAD_REQUEST);
                          return withCode(OK, alarmListReply(cam, d, lastId, base));
                      },
                      textReply(cb));
}

void QVHttpReq::getAlarmMessageListRedPoint(int64_t deviceId, int month, QVTextCallback cb)
{
    Creds cr = credsOf(this);
    Cloud::get().call("getAlarmMessageListRedPoint", "(" + std::to_string(deviceId) + "," + std::to_string(month) + ")",
                      Lane::Http, false,
                      [cr, deviceId, month] {
                          if (!Cloud::get().sessionValid(cr))
                              return Cloud::get().refused();
                          AlarmCamera cam;
                          // Channel 0 is tried, then 1: a camera matches on the first try, and an
                          // NVR answers for whichever of its channels 0 or 1 is occupied first.
                          if (!cameraById(cr, deviceId, 0, &cam) && !cameraById(cr, deviceId, 1, &cam))
                              return withCode(BAD_REQUEST);
                          return withCode(OK, alarmRedPointReply(cam, month));
                      },
                      textReply(cb));
}
