// The session's preset-point service: the per-channel cache, pictures on disk, snapshot,
// upload, list writes, jump and watch position. Everything runs on the GUI thread; answers are
// filed under the serial and channel the request was made for.
#include "iotlogin.h"

#include "cloudupload.h"
#include "picturedownload.h"
#include "presetcache.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <utility>

namespace {

int resultOf(const QVMap &map)
{
    auto it = map.find("result");
    return it == map.end() ? 0 : std::atoi(it->second.c_str());
}

} // namespace

presetPointDeviceInfo *IOTLogin::presetRecordOf(QVPlayer *qvplayer) const
{
    return qvplayer ? presetPointDeviceList.find(qvplayer->mdevice.snNum, qvplayer->channel) : nullptr;
}

void IOTLogin::getPresetPoint(QVPlayer *qvplayer)
{
    if (!qvplayer)
        return;
    // The unique connection keeps repeated refreshes from wiring the download slot more than once,
    // so each listed picture is fetched once per answer rather than once per earlier call.
    connect(this, &IOTLogin::downloadPressPointPointImageSignal, this, &IOTLogin::downloadPresetPointImage,
            Qt::UniqueConnection);
    // The serial is copied out of the player now, bounded by the field size, and the callback
    // never touches the player, so the answer is filed under the serial and channel that were
    // asked for.
    const QByteArray serial = cloudlogic::fieldText(qvplayer->mdevice.snNum, sizeof qvplayer->mdevice.snNum);
    const int channel = qvplayer->channel;
    QPointer<IOTLogin> self(this);
    getQVHttpReqInterface()->getPresetPoint(qvplayer->mdevice.deviceId, channel,
                                            [self, serial, channel](int, const std::string &text) {
        if (!self)
            return;
        qDebug() << "getPresetPoint" << serial << channel;
        QList<presetPointInfo> points;
        // A list that fails to parse leaves the cached points as they were.
        if (!presets::parsePresetList(text, &points))
            return;
        // An existing record's list is emptied in place, so a pointer from getPresetPointInfoList
        // keeps pointing at the same list. A new record is added only when none exists, and
        // findOrAdd returns null when the serial does not fit.
        presetPointDeviceInfo *record = self->presetPointDeviceList.find(serial.constData(), channel);
        if (record) {
            qDebug() << "getPresetPoint erase";
            record->presetList.clear();
        } else if (!(record = self->presetPointDeviceList.findOrAdd(serial.constData(), channel))) {
            qDebug() << "getPresetPoint: serial too long" << serial;
            return;
        }
        for (presetPointInfo &point : points) {
            const QString name = presets::fileNameOfKey(point.url);
            const QString folder = self->createPresetPointDownloadDir(const_cast<char *>(serial.constData()), channel, point.idx);
            // An empty local path marks a point whose folder could not be made;
            // downloadPresetPointImage would refuse it anyway.
            point.localPath = folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
            // Only a named file inside a checked folder is ever written.
            if (!folder.isEmpty() && !name.isEmpty())
                emit self->downloadPressPointPointImageSignal(point.imageUrl, point.localPath);
            record->presetList.append(point);
        }
    });
}

// Returns a pointer into the cache, or null when the player is null or its serial and channel have
// no record yet.
QList<presetPointInfo> *IOTLogin::getPresetPointInfoList(QVPlayer *qvplayer)
{
    presetPointDeviceInfo *record = presetRecordOf(qvplayer);
    return record ? &record->presetList : nullptr;
}

int IOTLogin::checkPresetPointImageNextUid(QVPlayer *qvplayer)
{
    // The record may be null here; the result for that case comes from nextFreeIndex.
    return presets::nextFreeIndex(presetRecordOf(qvplayer));
}

void IOTLogin::snapPhotoToLocalPresetPointImage(QVPlayer *qvplayer, int index, ResultCodeQStringCallBack callback)
{
    qDebug() << "snapPhotoToLocalPresetPointImage";
    const QString folder = qvplayer ? createPresetPointDownloadDir(qvplayer->mdevice.snNum, qvplayer->channel, index)
                                    : QString();
    const QString path = folder.isEmpty() ? QString()
                                          : folder + QLatin1Char('/') + presets::snapshotName(QDateTime::currentDateTime());
    // Failures are reported through a zero-delay timer, so the caller hears the result after this
    // method returns, just as it does when the snapshot answers. The path passed is empty in that
    // case.
    auto fail = [this, path, callback]() {
        QTimer::singleShot(0, this, [path, callback]() {
            if (callback)
                callback(-1, path);
        });
    };
    if (path.isEmpty()) {
        fail();
        return;
    }
    QPointer<IOTLogin> self(this);
    // The player is non-null here: a non-empty path needs a non-empty folder, and a null player
    // gives none.
    qvplayer->snapshot(path.toUtf8().constData(), [self, path, callback](QVMap result) {
        if (!self)
            return;
        // A missing or non-numeric "result" field gives 0.
        const int code = resultOf(result);
        qDebug() << "snapPhotoToLocalPresetPointImage" << path << code;
        if (callback)
            callback(code, path);
    });
}

void IOTLogin::getAppOssToken(QVPlayer *qvplayer, QString localPath, ResultCodeStrCallBack callback)
{
    // With no player, the callback still gets -1 and an empty key, deferred like every other
    // outcome.
    if (!qvplayer) {
        if (callback)
            QTimer::singleShot(0, this, [callback]() { callback(-1, std::string()); });
        return;
    }
    QVHttpReq *http = getQVHttpReqInterface();
    // The object key comes from the NVR serial, the user id and the local path, and is worked out
    // before the request. Each outcome past the token check hands this key back to the callback.
    const QString key = presets::objectKey(qvplayer->nvrSnNum, http->userId, localPath);
    QPointer<IOTLogin> self(this);
    http->getAppOssToken(qvplayer->mdevice.deviceId, [self, localPath, key, callback](int code, const std::string &text) {
        if (!self)
            return;
        qDebug() << "getAppOssToken" << localPath;
        // Only code 1001 counts as a granted token; any other code fails with an empty key.
        if (code != 1001) {
            if (callback)
                callback(-1, std::string());
            return;
        }
        const cloudupload::OssCredentials creds = cloudupload::parseCredentials(text);
        qDebug() << "filepath" << localPath;
        cloudupload::logTarget(creds, key);
        const std::string keyText = key.toStdString();
        QFile file(localPath);
        if (!file.open(QIODevice::ReadOnly)) {
            qDebug() << "getAppOssToken: cannot read" << localPath;
            if (callback)
                callback(-1, keyText);
            return;
        }
        // The put runs on the upload thread; the GUI goes on and hears the outcome later.
        cloudupload::putObject(creds, keyText, file.readAll().toStdString(), self.data(),
                               [keyText, callback](const objectstorage::PutObjectOutcome &o) {
            if (callback)
                callback(o.success ? 1001 : -1, keyText);
        });
    });
}

namespace {

// Serialises the cached list for the channel, folding in setIndex and key, and writes the whole
// list to the device in one call. A failed build reports -1 without any request; otherwise the
// callback gets the HTTP code.
void writePresetList(presetPointDeviceInfo *record, QVPlayer *qvplayer, int setIndex, const char *key,
                     const char *what, ResultCodeCallBack callback)
{
    std::string json;
    if (!presets::buildPresetListJson(record, setIndex, key, &json)) {
        // A point whose picture is not ours (the cloud gave none) cannot be written back.
        qDebug() << (QByteArray(what) + " presetPointInfo fail").constData() << json.c_str();
        if (callback)
            callback(-1);
        return;
    }
    qDebug() << (QByteArray(what) + " presetPointInfo").constData() << json.c_str();
    getQVHttpReqInterface()->setPresetPoint(qvplayer->mdevice.deviceId, qvplayer->channel, json.c_str(),
                                            [callback](int code) {
        qDebug() << "presetPointInfo" << code;
        if (callback)
            callback(code);
    });
}

} // namespace

void IOTLogin::setPresetPoint(QVPlayer *qvplayer, QString objectKey, int index, ResultCodeCallBack callback)
{
    if (!qvplayer) {
        if (callback)
            callback(-1);
        return;
    }
    // The index and object key go only into the JSON built from the cache; the cache itself is not
    // changed here.
    writePresetList(presetRecordOf(qvplayer), qvplayer, index, objectKey.toUtf8().constData(), "add", callback);
}

// Changes only the local cache, removing the first point with this idx. Nothing reaches the device
// until saveDeletePresetPoint writes the list.
void IOTLogin::deletePresetPoint(QVPlayer *qvplayer, int index)
{
    presetPointDeviceInfo *record = presetRecordOf(qvplayer);
    if (!record)
        return;
    for (int i = 0; i < record->presetList.size(); i++)
        if (record->presetList[i].idx == index) {
            record->presetList.removeAt(i);
            qDebug() << "deletePresetPoint idx" << index;
            return;
        }
}

void IOTLogin::saveDeletePresetPoint(QVPlayer *qvplayer, int index, ResultCodeCallBack callback)
{
    Q_UNUSED(index) // the caller removed the point already; the cached list is what goes
    if (!qvplayer) {
        if (callback)
            callback(-1);
        return;
    }
    // Index 0 and a null key ask the builder for the cached list as it stands, without adding a
    // point.
    writePresetList(presetRecordOf(qvplayer), qvplayer, 0, nullptr, "delete", callback);
}

void IOTLogin::jumpPresetPoint(QVPlayer *qvplayer, int index)
{
    // The index is sent as decimal text with no callback, so the outcome is never reported.
    if (qvplayer)
        getQVHttpReqInterface()->jumpPresetPoint(qvplayer->mdevice.snNum, QByteArray::number(index).constData(),
                                                 qvplayer->channel, nullptr);
}

void IOTLogin::saveWatchTowerPosition(QVPlayer *qvplayer, char *json)
{
    if (qvplayer && json)
        getQVHttpReqInterface()->saveWatchTowerPosition(qvplayer->mdevice.snNum, json, qvplayer->channel, nullptr);
}

QString IOTLogin::createPresetPointDownloadDir(char *serial, int channel, int index)
{
    // Slot folders live under the process's current directory, keyed by serial, channel and index.
    // Callers treat an empty string as failure.
    return presets::createSlotDir(QDir::currentPath(), serial, channel, index);
}

void IOTLogin::downloadPresetPointImage(char *imageUrl, QString localPath)
{
    // The address lives only during the emit: copy it now.
    const std::string url = imageUrl ? imageUrl : "";
    // A path ending in '/' has a folder but no file name, which happens when the key gave no name.
    if (url.empty() || localPath.isEmpty() || localPath.endsWith(QLatin1Char('/')))
        return;
    presets::downloadPicture(url, localPath, this);
}

bool IOTLogin::checkPresetPointImageIsExist(QString folder, QString fileName)
{
    const QString path = folder + QLatin1Char('/') + fileName;
    const bool exists = QFileInfo::exists(path);
    // Logs either "file exists" or "file does not exist" with the path.
    qDebug() << (exists ? "文件存在: " : "文件不存在: ") << path;
    return exists;
}

void IOTLogin::setPresetPointInfoUrl(QVPlayer *qvplayer, int index, const char *key)
{
    presetPointDeviceInfo *record = presetRecordOf(qvplayer);
    if (!record)
        return;
    // Only the first point with this idx is updated. The key must fit the fixed url field, and
    // copyField reports when it does not.
    for (presetPointInfo &p : record->presetList)
        if (p.idx == index) {
            if (!presets::copyField(p.url, sizeof p.url, key))
                qDebug() << "setPresetPointInfoUrl: key too long";
            qDebug() << "setPresetPointInfoUrl url" << key << p.url;
            return;
        }
}

bool IOTLogin::containsAppV2(const char *text)
{
    return presets::containsAppV2(text);
}
