// SD-card history playback and clip export: thin steps over the player; the playback page
// decides when to call them.
#include "iotlogin.h"

#include "13_LoginPage/liveauth.h"

#include <QDebug>

using liveauth::resultOf;

namespace {

// Answer sink for commands whose result nobody needs.
void ignored(QVMap) {}

} // namespace

void IOTLogin::QVplayerStartHistory(QVPlayer *qvplayer, REC_PLAY_INFO *info)
{
    if (!qvplayer || !info)
        return;
    qDebug() << "QVplayerStartHistory" << info->opt3 << info->startTime << info->endTime << info->channel
             << info->opt1 << info->opt2;
    QVHttpReq *http = getQVHttpReqInterface();
    // A lens count below 2 takes the single-stream path; otherwise the per-lens ids from get_v_id
    // are passed with that count.
    const int lenses = http->check_is_msc(qvplayer->mdevice.snNum);
    // The failure signal fires only for a negative result; success is not reported here.
    auto answered = [this, qvplayer](QVMap answer) {
        if (resultOf(answer) < 0) {
            emit qvplayerSDLoginFailed(qvplayer->mdevice.snNum, -1);
            qDebug() << " start sd history false";
        }
    };
    if (lenses < 2) {
        qvplayer->start_sd_history(info->opt3, info->startTime, info->endTime, info->channel, info->opt1,
                                   info->opt2, answered, [](int) {});
        return;
    }
    int *ids = http->get_v_id(qvplayer->mdevice.snNum);
    // Without lens ids the multi-lens start cannot be made, so the page sees the same -1 failure
    // as a refused start.
    if (!ids) {
        emit qvplayerSDLoginFailed(qvplayer->mdevice.snNum, -1);
        return;
    }
    qvplayer->start_sd_multi_history(info->opt3, info->startTime, info->endTime, info->channel, ids, lenses,
                                     info->opt1, info->opt2, answered, [](int) {});
}

void IOTLogin::QVplayerContinue(QVPlayer *qvplayer)
{
    if (qvplayer)
        qvplayer->send_sd_history_options(1, nullptr, ignored);
}

void IOTLogin::QVplayerPause(QVPlayer *qvplayer)
{
    if (qvplayer)
        qvplayer->send_sd_history_options(0, nullptr, ignored);
}

void IOTLogin::QVplayerStopHistory(QVPlayer *qvplayer)
{
    // The stop answer is discarded; callers get no confirmation.
    if (qvplayer)
        qvplayer->stop_sd_history(ignored);
}

void IOTLogin::QVplayerToStep(QVPlayer *qvplayer)
{
    if (!qvplayer)
        return;
    qvplayer->step_to_next_frame([](QVMap) {
        kes_print_log(2, "qvsdk-jni", "[HVideoWidget] stepplay => ok [%s:%d:%s]\n", "iotlogin_history.cpp",
                      __LINE__, "QVplayerToStep");
    });
}

void IOTLogin::QVplayerToSpeed(QVPlayer *qvplayer, double speed)
{
    if (qvplayer)
        qvplayer->set_sd_history_speed(speed, ignored);
}

void IOTLogin::QVplayerSeek(QVPlayer *qvplayer, char *time)
{
    if (!qvplayer)
        return;
    qDebug() << "start_sd_history " << time;
    // A seek uses option 2 with the time string.
    qvplayer->send_sd_history_options(2, time, [this](QVMap answer) {
        // The timeline only waits for the answer; a refused seek is logged, not shown.
        const int result = resultOf(answer);
        if (result < 0)
            qDebug() << "seek refused" << result;
        emit seekSuccess();
    });
}

void IOTLogin::crop_sd_history(QVPlayer *qvplayer, char *path, int opt, char *start, char *end,
                               ResultCodeCallBack callback)
{
    if (!qvplayer)
        return;
    // The export callback is optional and receives the resultOf code, for either outcome.
    qvplayer->crop_sd_history(path, opt, start, end, [callback](QVMap answer) {
        const int code = resultOf(answer);
        if (callback)
            callback(code);
        qDebug() << "crop_sd_history" << code;
    });
}

void IOTLogin::crop_sd_multi_history(QVPlayer *qvplayer, char *path0, char *path1, int *lensIds, int count,
                                     int opt, char *start, char *end, ResultCodeCallBack callback)
{
    if (!qvplayer)
        return;
    // The multi-lens export passes two output paths and the lens ids with their count.
    qvplayer->crop_sd_multi_history(path0, path1, lensIds, count, opt, start, end, [callback](QVMap answer) {
        const int code = resultOf(answer);
        if (callback)
            callback(code);
        qDebug() << "crop_sd_history" << code;
    });
}
