#pragma once
// The session's preset-point cache: at most six pan-tilt points per camera channel, each with
// a local picture, and the pure pieces of the preset service (list parse and write, slot
// folders, next free index, names and object keys).
#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <string>

struct presetPointInfo
{
    int32_t p = 0;
    int32_t t = 0;
    int32_t v_id = 0;
    char imageUrl[256] = {};
    char url[128] = {};
    int32_t idx = 0;
    QString localPath;
};

struct presetPointDeviceInfo
{
    QList<presetPointInfo> presetList; // first member: a record pointer is a list pointer
    char serial[32] = {};
    int32_t channel = 0;
};

// Records by (serial, channel). A record, once made, stays at its address until the store is
// destroyed, so list pointers handed to the preset widgets stay valid.
class PresetPointStore
{
public:
    PresetPointStore() = default;
    ~PresetPointStore();
    PresetPointStore(const PresetPointStore &) = delete;
    PresetPointStore &operator=(const PresetPointStore &) = delete;

    presetPointDeviceInfo *find(const char *serial, int channel) const;
    // The record for the key, made and appended when missing; null for a serial of 32 bytes
    // or more (it would not fit the record).
    presetPointDeviceInfo *findOrAdd(const char *serial, int channel);
    int size() const { return m_records.size(); }

private:
    QList<presetPointDeviceInfo *> m_records;
};

namespace presets {

// A list answer {"presetPointList":[{"idx","url","imageUrl","ptz":{"p","v_id","t"}}]}. False
// (and nothing changed) when the text is not JSON or has no list. Missing or mistyped items give
// 0 or "null"; a text too long for its field is refused as "null" rather than cut.
bool parsePresetList(const std::string &text, QList<presetPointInfo> *points);

// A stored position {"p","t","v_id"} into the point's p, t and v_id (0 for a missing or mistyped
// member). False, with all three 0, when the text is not a JSON object.
bool readPosition(const std::string &text, presetPointInfo *point);

// The picture's file name: the last path segment of its object key, accepted only when it is a
// plain name ([A-Za-z0-9._-], not "." or ".."); empty otherwise.
QString fileNameOfKey(const char *key);

// Serials from the cloud name folders: [A-Za-z0-9._-], 1 to 31 characters, not "." or "..".
bool validSerial(const char *serial);

// <root>/UserData/PresetPoint/<serial>/<channel>/<index>, made when missing, emptied of its
// "*.jpg" pictures when present. Empty (nothing touched) for a refused serial, a folder that
// cannot be made, or one that resolves outside <root>/UserData/PresetPoint.
QString createSlotDir(const QString &root, const char *serial, int channel, int index);

// Lowest free index 1 to 6; 7 when the channel holds six points; -1 without a record or a free
// index.
int nextFreeIndex(const presetPointDeviceInfo *record);

// The channel's list as the cloud stores it: compact JSON array, one object per index 1 to 6
// (first point of each index), {"url","idx","ptz":{"v_id","p","t"}}. With setIndex 1 to 6 the
// key is first stored in that point. False, with the array built so far, when a written point's
// key is not one of ours ("appV2"): nothing may be sent then.
bool buildPresetListJson(presetPointDeviceInfo *record, int setIndex, const char *key, std::string *json);

// "appV2/preset-point/<owner>/<file name>", owner = the NVR serial for an NVR channel, else the
// user id.
QString objectKey(const char *nvrSerial, qint64 userId, const QString &localPath);

// "pp_yyyyMMddhhmmss.jpg"
QString snapshotName(const QDateTime &localTime);

bool containsAppV2(const char *text);

// Copies text into a field of cap bytes; refused (field left alone, false) when it does not fit.
bool copyField(char *field, size_t cap, const char *text);

} // namespace presets
