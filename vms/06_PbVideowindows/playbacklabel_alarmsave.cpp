// Saving the alarm clip last played: the MP4 export copied, the playlist converted on the tile's
// own worker, or the picture copied when the clip has no playlist. Every outcome is a notice.
#include "06_PbVideowindows/playbacklabel.h"

#include "06_PbVideowindows/alarmclipplan.h"
#include "06_PbVideowindows/downloadalarmvideothread.h"
#include "config/configinfo.h"
#include "toolWidget/custom_tip/customtip.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace {

void notice(const QString &title, const QString &text)
{
    auto *tip = new CustomTip;
    tip->setText(title, text);
    tip->setWidgetTransparent();
}

// A copy that is there and whole: a target of the same name holds the same clip already.
bool copied(const QString &from, const QString &to, qint64 minBytes)
{
    const bool had = QFile::exists(to);
    if (!had && !QFile::copy(from, to)) {
        qWarning() << "alarm clip copy failed" << to;
        return false;
    }
    if (QFileInfo(to).size() >= minBytes)
        return true;
    // A stub copied here would pass for a saved clip on the next save.
    if (!had)
        QFile::remove(to);
    return false;
}

} // namespace

void PlayBackLabel::downloadAlarmVideo()
{
    ConfigInfo *config = ConfigInfo::GetInstance();
    if (!current_qvcamera) {
        notice(tr("不支持下载"), QString());
        return;
    }
    alarmclip::ClipFiles clip{picturePath, m3u8Path, mp4Path, videoKey};
    int *ids = twoLenses() ? getQVHttpReqInterface()->get_v_id(current_qvcamera->snNum) : nullptr;
    const int fallback[2] = {0, 1};
    const alarmclip::SavePlan plan = alarmclip::planSave(clip, twoLenses() ? (ids ? ids : fallback) : nullptr,
                                                         config->getConfigDownloadPath(), config->getConfigPicPath());
    switch (plan.action) {
    case alarmclip::SaveAction::NotSupported:
        notice(tr("不支持下载"), QString());
        return;
    case alarmclip::SaveAction::CopyPicture:
        if (copied(plan.source, plan.target, 1))
            notice(tr("下载成功"), tr("图片已保存在%1").arg(config->getConfigPicPath()));
        else
            notice(tr("下载失败"), QString());
        return;
    case alarmclip::SaveAction::AlreadySaved:
        downloadAlarmVideoFinish(0);
        return;
    case alarmclip::SaveAction::CopyMp4:
        downloadAlarmVideoFinish(copied(plan.source, plan.target, alarmclip::kMinOutputBytes) ? 0 : -100);
        return;
    case alarmclip::SaveAction::Convert: {
        downloadAlarmffmpegParams job{plan.job.args, plan.job.outputs};
        downloadAlarmVideoThread->commit(std::move(job));
        if (!downloadAlarmVideoThread->isRunning())
            downloadAlarmVideoThread->start(QThread::InheritPriority);
        return;
    }
    }
}

void PlayBackLabel::downloadAlarmVideoFinish(int ret)
{
    if (ret == 0)
        notice(tr("下载成功"), tr("视频已保存在%1").arg(ConfigInfo::GetInstance()->getConfigDownloadPath()));
    else
        notice(tr("下载失败"), QString());
}
