// The live tile's controls of a LAN camera: flip, day/night, pan-tilt, microphone, the local
// recording and the snapshot, with their notices.
#include "camera/cameradevice.h"

#include "06_PbVideowindows/playbackhelpers.h"
#include "camera/handleguard.h"
#include "camera/nvrdevice.h"
#include "config/configinfo.h"
#include "ffmpeg/recoder.h"
#include "kes_gnxp2_client_cmd.h"
#include "toolWidget/custom_tip/customtip.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <atomic>
#include <memory>

namespace {

// Shows a notice with the given title and text. No pointer to the tip is kept here.
void showTip(const QString &title, const QString &text)
{
    auto *tip = new CustomTip;
    tip->setText(title, text);
    tip->setWidgetTransparent();
}

// The path of name in folder, or empty when it would not lie directly in the folder.
QString pathInFolder(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    const QString path = dir.absoluteFilePath(name);
    // The resolved path must sit directly in the folder. For example, "../a.mp4" resolves into the
    // parent folder and "sub/a.mp4" resolves into a subfolder, so both give an empty path.
    if (QFileInfo(path).absolutePath() != dir.absolutePath())
        return {};
    return path;
}

} // namespace

// Builds "<NVR part>_<camera part>_yyyy-MM-dd_HH-mm-ss<ext>". The NVR part and its underscore
// appear only for a channel camera. For example, a time of 09:05:30 becomes "09-05-30", so the
// name holds no colon.
QString CameraDevice::localFileName(const QDateTime &when, const QString &ext) const
{
    QString name;
    if (m_parentNvr)
        name = pbhelpers::safeNamePart(m_parentNvr->getName(), QStringLiteral("NVR")) + '_';
    name += pbhelpers::safeNamePart(m_name, QStringLiteral("camera"));
    QString time = when.toString(QStringLiteral("HH:mm:ss")).replace(':', '-');
    return name + '_' + when.toString(QStringLiteral("yyyy-MM-dd")) + '_' + time + ext;
}

void CameraDevice::cameraReversed()
{
    if (m_currRsp.bconnect != 1)
        return;
    // Any value other than 0 becomes 0. Writing the same value into both the previous and the
    // current record keeps compareCameraRsp from emitting a flip change for this local toggle.
    m_flipState = m_flipState == 0 ? 1 : 0;
    lanhandle::Lease lease(this, nullptr);
    kes_gnxp2_client_set_ipc_flip(lease.handle(), m_chan, m_flipState, false);
    m_preRsp.bflip = m_flipState;
    m_currRsp.bflip = m_flipState;
}

void CameraDevice::cameraDayNightMode()
{
    if (m_currRsp.bconnect != 1)
        return;
    // The modes cycle 0→1→2→0. For example, a stored 2 sends 0. Storing the result in both records
    // keeps compareCameraRsp from emitting a day/night change.
    static const int next[] = {1, 2, 0};
    int stored = m_currRsp.daynightmode;
    int mode = 1; // outside the cycle (-1 before any report): send what follows 0, store nothing
    if (stored >= 0 && stored <= 2) {
        mode = next[stored];
        m_preRsp.daynightmode = mode;
        m_currRsp.daynightmode = mode;
    }
    emit sendDayNightMode(mode);
    lanhandle::Lease lease(this, nullptr);
    kes_gnxp2_client_set_ipc_daynight(lease.handle(), m_chan, mode, false);
}

void CameraDevice::cameraSetPtz(int direction)
{
    if (m_currRsp.bconnect != 1)
        return;
    qDebug() << "cameraSetPtz" << direction;
    lanhandle::Lease lease(this, nullptr);
    kes_gnxp2_client_set_ptz_move(lease.handle(), m_chan, direction, false);
}

void CameraDevice::cameraControlMic()
{
    if (m_currRsp.bconnect != 1)
        return;
    // The state toggles and is emitted whatever the device command returns.
    m_micState = m_micState == 0 ? 1 : 0;
    lanhandle::Lease lease(this, nullptr);
    kes_gnxp2_client_set_ipc_mic(lease.handle(), m_chan, m_micState, false);
    emit sendMicState(m_micState);
}

void CameraDevice::cameraRecording()
{
    // The state toggles before any checks, so a failed start has to switch it back and emit false
    // again.
    m_localRecording = !m_localRecording;
    emit sendRecordingState(m_localRecording);
    ConfigInfo *config = ConfigInfo::GetInstance();
    if (m_localRecording) {
        QString name = localFileName(QDateTime::currentDateTime(), QStringLiteral(".mp4"));
        qDebug() << "local_recording = " << m_name;
        m_recordPath = pathInFolder(config->getConfigVideoPath(), name);
        qDebug() << "file_path" << m_recordPath;
        emit sendRecordingState(m_localRecording);
        if (m_recordPath.isEmpty()) {
            m_localRecording = false;
            emit sendRecordingState(false);
            showTip(tr("录制失败"), QString());
            return;
        }
        {
            // A camera bound to no tile yet has no recorder: it gets one here.
            std::lock_guard<std::mutex> bind(m_bindMutex);
            // This runs under the same lock as connectCamera, so the recorder and the context
            // pointer are created and set exactly once, whichever of the two runs first.
            if (!m_recorder)
                m_recorder = new Recoder;
            m_preCtx.recorder = m_recorder;
        }
        m_recorder->start_record(m_recordPath);
        return;
    }
    if (m_recorder)
        m_recorder->stop_record();
    // Success is judged by the file being on disk after stop_record, not by the start having been
    // attempted.
    if (!m_recordPath.isEmpty() && QFileInfo::exists(m_recordPath))
        showTip(tr("录制成功"), tr("视频已保存在%1").arg(config->getConfigVideoPath()));
    else
        showTip(tr("录制失败"), QString());
}

void CameraDevice::cameraSnapshot()
{
    QString name = localFileName(QDateTime::currentDateTime(), QStringLiteral(".jpeg"));
    qDebug() << "local_recording = " << m_name;
    QString path = pathInFolder(ConfigInfo::GetInstance()->getConfigPicPath(), name);
    MemPlayer *player = nullptr;
    {
        // The first bound player takes the snapshot. The list is read under the lock that
        // connectCamera and disconnectCamera use.
        std::lock_guard<std::mutex> lock(m_preCtx.playerMutex);
        if (!m_preCtx.players.isEmpty())
            player = m_preCtx.players.first();
    }
    if (!player || path.isEmpty()) {
        emit snapshotStatus(-1);
        return;
    }
    // The file system's own encoding, so names and folders in any script work.
    QByteArray native = QFile::encodeName(path);
    // The callback and a synchronous failure share this flag, so exactly one status is emitted for
    // each snapshot.
    auto reported = std::make_shared<std::atomic<bool>>(false);
    MPlayCallBack cb;
    // The callback may come after the camera is destroyed. The guard then drops the status instead
    // of emitting it on a dead object.
    QPointer<CameraDevice> self(this);
    cb.first = [self, reported](int code, HBuf) {
        if (self && !reported->exchange(true))
            emit self->snapshotStatus(code);
    };
    cb.second = [](int, HBuf) {};
    if (player->SnapshotJpg(native.data(), cb) != 0 && !reported->exchange(true))
        emit snapshotStatus(-1);
}

void CameraDevice::snapshotResult(int ret)
{
    // A result of 0 means success. Any other value shows the failure notice.
    if (ret == 0)
        showTip(tr("抓拍成功"), tr("图片已保存在%1").arg(ConfigInfo::GetInstance()->getConfigPicPath()));
    else
        showTip(tr("抓拍失败"), QString());
}
