#pragma once
// The platform SDK: process-level functions and every public header in one include.
#include "QVHttpReq.h"
#include "MemPlayer.h"
#include "QVPlayer.h"
#include "QvplayerImage.h"
#include "StandardPlayer.h"
#include "cjson_copy.h"
#include "ffmpegprocess.h"
#include "hv_compat.h"
#include "kes_platform_log.h"
#include "qv_records.h"
#include "qv_alarm.h"

// Opaque connection manager read by get_all_library_connect_infos.
struct CamMngInterface;

QVHttpReq *getQVHttpReqInterface();
QVPlayer *getIotPlayer();
CamMngInterface *getCamMngInterface();

// A NUL-terminated JSON text allocated with malloc; the caller frees it with free():
// {"tavel":{"status":"{\"iotlogin\":0|1,\"iot\":[{\"uuid\":\"SN\",\"status\":\"online\"},...]}"}}
char *get_all_library_connect_infos(CamMngInterface *mgr);

void qvplayer_init();
void makeQvPlayerCallbackOnCurrentThread();
void makeQvHttpCallbackOnCurrentThread();
void makeAovPlayerLoginOnCurrentThread();
void disableQvPlayerCallbackSwitchThread();
void disableAovPlayerLoginSwitchThread();
