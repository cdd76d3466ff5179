#pragma once
// Pure rules shared by live view and SD-card playback: whether a device wants an access
// password, which saved password to use, where a working password is saved, and which stream
// a camera is started with.
#include <QByteArray>
#include <QVector>

#include <cstddef>

#include "qv_records.h"

class ConfigInfo;
struct device_num_info_t;

namespace liveauth {

// "auth" of the login data; login data that is not JSON or has no number "auth" counts as
// wanting a password, so the road waits for a saved or typed one instead of guessing. The text
// is read within its terminating zero and at most kLoginDataMaxBytes; a longer one is refused.
constexpr size_t kLoginDataMaxBytes = 64 * 1024;
bool needsPassword(const char *loginData);
bool needsPassword(const char *loginData, size_t length);

// The newest saved password of the serial among the records; empty when none.
QByteArray savedPassword(const QVector<device_num_info_t> *records, const char *sn);

// Appends the password to the current account's record of sn (newest last, repeats too), or
// adds a record under nvrSn (when not empty) or sn with fourthGen 0. False when no account of
// the current name exists; records change in memory only.
bool savePassword(ConfigInfo *config, const char *sn, const char *nvrSn, const QByteArray &password);

// The stream a capability map chooses: 102, 101 or 100 from "bps2", then 105 when "ver" is 81
// or more and "adb" is "1". A "bps2" shorter than two characters leaves `current`; so does one
// that does not parse (the "ver"/"adb" rule still applies then). considered: "bps2" was long
// enough to be looked at.
int chooseStream(const QVMap &capMap, int current, bool *considered = nullptr);

// Puts a password into the device's fixed password field; one that does not fit is refused
// (false, field untouched) rather than cut into a different password.
bool setDevPassword(QVDevice &device, const QByteArray &password);

// "result" of a player answer; a missing entry reads as 0.
int resultOf(const QVMap &answer);

// Stream mode of a live start: the stream id, or id x 10000 + 1 for always-on video.
int liveMode(int streamId, bool alwaysOn);

} // namespace liveauth
