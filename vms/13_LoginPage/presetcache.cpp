/*
 * Keeps heap-allocated preset records per serial and channel, plus the helpers that read and write
 * the preset service's JSON, name picture files and object keys, and prepare picture folders.
 * PresetPointStore owns its records through a list of raw pointers and deletes them only in its
 * destructor, so record addresses stay fixed. Text reaches the fixed-size char fields only through
 * copyField, which refuses rather than truncates. parsePresetList fills a list from the service
 * answer; buildPresetListJson serialises it back and can store a new key into one point on the
 * way.
 */
#include "presetcache.h"

#include "config/jsoncheck.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>

#include <cjson/cJSON.h>

#include <cstring>
#include <memory>

PresetPointStore::~PresetPointStore()
{
    qDeleteAll(m_records);
}

presetPointDeviceInfo *PresetPointStore::find(const char *serial, int channel) const
{
    // Linear search; a null serial matches nothing.
    if (!serial)
        return nullptr;
    for (presetPointDeviceInfo *r : m_records)
        if (r->channel == channel && std::strcmp(r->serial, serial) == 0)
            return r;
    return nullptr;
}

presetPointDeviceInfo *PresetPointStore::findOrAdd(const char *serial, int channel)
{
    if (presetPointDeviceInfo *r = find(serial, channel))
        return r;
    auto *r = new presetPointDeviceInfo;
    // A serial of 32 bytes or more does not fit the 32-byte field with its NUL; the half-made
    // record is freed and nothing is appended.
    if (!presets::copyField(r->serial, sizeof r->serial, serial)) {
        delete r;
        return nullptr;
    }
    r->channel = channel;
    m_records.append(r);
    return r;
}

namespace presets {

namespace {

using JsonPtr = std::unique_ptr<cJSON, void (*)(cJSON *)>;

int numberItem(const cJSON *obj, const char *name)
{
    const cJSON *item = cJSON_GetObjectItemCaseSensitive(obj, name);
    // When obj is null, e.g. a point without "ptz", cJSON's lookup finds nothing, so the result is
    // 0 as well.
    return cJSON_IsNumber(item) ? item->valueint : 0;
}

void textItem(const cJSON *obj, const char *name, char *field, size_t cap)
{
    const cJSON *item = cJSON_GetObjectItemCaseSensitive(obj, name);
    const char *text = cJSON_IsString(item) && item->valuestring ? item->valuestring : "null";
    // "null" takes 5 bytes and fits both text fields, so the fallback copy after a refusal
    // succeeds.
    if (!copyField(field, cap, text)) {
        qDebug() << "preset item too long, refused:" << name << std::strlen(text);
        copyField(field, cap, "null");
    }
}

bool plainName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9._-]+$"));
    // "." and ".." match the character class, so they are excluded separately.
    return re.match(name).hasMatch() && name != QLatin1String(".") && name != QLatin1String("..");
}

bool inside(const QString &path, const QString &root)
{
    // Requires the root plus a slash as a prefix, so neither the root itself nor a sibling such as
    // "PresetPoint2" counts; an empty root, as for a base that does not resolve, never matches.
    return !root.isEmpty() && path.startsWith(root + QLatin1Char('/'));
}

} // namespace

bool copyField(char *field, size_t cap, const char *text)
{
    const size_t n = text ? std::strlen(text) : 0;
    // One byte is kept for the NUL: with cap 128 a 127-byte text fits and a 128-byte one is
    // refused. The rest of the field is zero-filled; a null text stores an empty string.
    if (n >= cap)
        return false;
    std::memcpy(field, text ? text : "", n);
    std::memset(field + n, 0, cap - n);
    return true;
}

bool readPosition(const std::string &text, presetPointInfo *point)
{
    QJsonObject pos;
    const bool ok = velkor::parseStrictJsonObject(QByteArray::fromStdString(text), pos);
    // The members are read even when parsing failed; the object is then empty and each toInt gives
    // 0.
    point->p = pos.value(QStringLiteral("p")).toInt();
    point->t = pos.value(QStringLiteral("t")).toInt();
    point->v_id = pos.value(QStringLiteral("v_id")).toInt();
    return ok;
}

bool parsePresetList(const std::string &text, QList<presetPointInfo> *points)
{
    JsonPtr root(cJSON_ParseWithLength(text.data(), text.size()), cJSON_Delete);
    // JsonPtr frees the tree on every return; points is cleared only once the list has been found.
    const cJSON *list = root ? cJSON_GetObjectItemCaseSensitive(root.get(), "presetPointList") : nullptr;
    if (!list)
        return false;
    points->clear();
    const cJSON *item = nullptr;
    cJSON_ArrayForEach(item, list)
    {
        presetPointInfo info;
        info.idx = numberItem(item, "idx");
        textItem(item, "url", info.url, sizeof info.url);
        textItem(item, "imageUrl", info.imageUrl, sizeof info.imageUrl);
        const cJSON *ptz = cJSON_GetObjectItemCaseSensitive(item, "ptz");
        info.p = numberItem(ptz, "p");
        info.v_id = numberItem(ptz, "v_id");
        info.t = numberItem(ptz, "t");
        points->append(info);
    }
    return true;
}

QString fileNameOfKey(const char *key)
{
    // \z: the end of the text itself, not a line's.
    static const QRegularExpression lastSegment(QStringLiteral("/([^/]+)\\z"));
    const QRegularExpressionMatch m = key ? lastSegment.match(QString::fromUtf8(key)) : QRegularExpressionMatch();
    // A key without a slash, or ending in one, has no last segment and gives an empty name;
    // "appV2/preset-point/X/pp_1.jpg" gives "pp_1.jpg".
    if (!m.hasMatch()) {
        qDebug() << "没有找到匹配项";
        return QString();
    }
    const QString name = m.captured(1);
    if (!plainName(name)) {
        qDebug() << "preset picture name refused:" << name;
        return QString();
    }
    return name;
}

bool validSerial(const char *serial)
{
    if (!serial)
        return false;
    const QString s = QString::fromUtf8(serial);
    // plainName admits only ASCII, so 31 characters are 31 bytes and fit the 32-byte serial field
    // with its NUL.
    return s.size() <= 31 && plainName(s);
}

QString createSlotDir(const QString &root, const char *serial, int channel, int index)
{
    if (!validSerial(serial)) {
        qDebug() << "preset folder refused for serial" << QString::fromUtf8(serial ? serial : "");
        return QString();
    }
    const QString base = root + QStringLiteral("/UserData/PresetPoint");
    const QString path = base + QLatin1Char('/') + QString::fromUtf8(serial) + QLatin1Char('/')
                         + QString::number(channel) + QLatin1Char('/') + QString::number(index);
    QDir dir(path);
    // The folder must exist before the check below, since canonicalFilePath is empty for a missing
    // path.
    if (!dir.exists() && !QDir().mkpath(path)) {
        qDebug() << " create dir err";
        return QString();
    }
    // A link planted anywhere on the way must not lead the clean-up out of the picture folders.
    const QString canonBase = QFileInfo(base).canonicalFilePath();
    if (!inside(QFileInfo(path).canonicalFilePath(), canonBase)) {
        qDebug() << " create dir err";
        return QString();
    }
    // Only files matching *.jpg, hidden ones included, are removed; subfolders and other files
    // stay.
    const QFileInfoList pictures = dir.entryInfoList({QStringLiteral("*.jpg")}, QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo &fi : pictures) {
        if (QFile::remove(fi.absoluteFilePath()))
            qDebug() << "已删除：" << fi.fileName();
        else
            qWarning() << "删除失败：" << fi.fileName();
    }
    return path;
}

int nextFreeIndex(const presetPointDeviceInfo *record)
{
    if (!record)
        return -1;
    // Six points count as full even if their idx values repeat. Slot 0 of used stays unused, and
    // points with idx {1, 2, 4} give 3.
    if (record->presetList.size() == 6)
        return 7;
    bool used[7] = {};
    for (const presetPointInfo &p : record->presetList)
        if (p.idx >= 1 && p.idx <= 6)
            used[p.idx] = true;
    for (int i = 1; i <= 6; i++)
        if (!used[i]) {
            qDebug() << "idx_list" << i;
            return i;
        }
    return -1;
}

bool buildPresetListJson(presetPointDeviceInfo *record, int setIndex, const char *key, std::string *json)
{
    JsonPtr array(cJSON_CreateArray(), cJSON_Delete);
    auto print = [&array, json]() {
        char *t = cJSON_PrintUnformatted(array.get());
        *json = t ? t : "";
        cJSON_free(t);
    };
    // A null record yields "[]" and true.
    for (int k = 1; record && k <= 6; k++) {
        presetPointInfo *point = nullptr;
        for (presetPointInfo &p : record->presetList)
            if (p.idx == k) {
                point = &p;
                break;
            }
        if (!point)
            continue;
        cJSON *obj = cJSON_CreateObject();
        cJSON_AddItemToArray(array.get(), obj);
        // The key is written into the record's own point, so the cache keeps it even when the JSON
        // is not sent; a key that is too long leaves the old url in place.
        if (k == setIndex && key && !copyField(point->url, sizeof point->url, key))
            qDebug() << "preset key too long, not stored:" << std::strlen(key);
        cJSON_AddStringToObject(obj, "url", point->url);
        // The check runs after the url is added, so the partial array printed on failure ends with
        // an object that holds only that url.
        if (!containsAppV2(point->url)) {
            print();
            return false;
        }
        cJSON_AddNumberToObject(obj, "idx", k);
        cJSON *ptz = cJSON_AddObjectToObject(obj, "ptz");
        cJSON_AddNumberToObject(ptz, "v_id", point->v_id);
        cJSON_AddNumberToObject(ptz, "p", point->p);
        cJSON_AddNumberToObject(ptz, "t", point->t);
    }
    print();
    return true;
}

QString objectKey(const char *nvrSerial, qint64 userId, const QString &localPath)
{
    // An empty NVR serial counts as none: with user id 42 and local path ".../pp_1.jpg" the key is
    // "appV2/preset-point/42/pp_1.jpg".
    const QString owner = nvrSerial && *nvrSerial ? QString::fromUtf8(nvrSerial) : QString::number(userId);
    return QStringLiteral("appV2/preset-point/") + owner + QLatin1Char('/') + QFileInfo(localPath).fileName();
}

QString snapshotName(const QDateTime &localTime)
{
    // Without an AP marker, hh is the 24-hour clock, so 14:05:09 ends in "140509".
    return QStringLiteral("pp_") + localTime.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".jpg");
}

bool containsAppV2(const char *text)
{
    return text && std::strstr(text, "appV2") != nullptr;
}

} // namespace presets
