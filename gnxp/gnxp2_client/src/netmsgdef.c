/* The message catalogue: one field table per structure, the generic JSON writer and reader
 * they drive, and the named readers "<structure>_json2stru". */
#include <limits.h>
#include <stdio.h>
#include <string.h>

#include "nv_codec.h"

/* Used only inside sizeof, where the null pointer is never dereferenced; it yields a member's type
   without needing an object. */
#define NV_MEMBER(S, f) (((S *)0)->f)
/* Element count of an array member: 8 for a member declared int x[8]. */
#define NV_ENTRIES(S, f) (uint32_t)(sizeof(NV_MEMBER(S, f)) / sizeof(NV_MEMBER(S, f)[0]))
/* A 32-bit integer field with width 4 and one entry. d is the default the reader stores when the
   key is missing or not a number. */
#define NV_INT(S, f, d) {#f, offsetof(S, f), NV_K_INT, 4, 1, (d), NULL, NULL}
/* A text field whose width is the whole char array, so the reader keeps at most width - 1
   characters and a terminator. */
#define NV_STR(S, f, dt) {#f, offsetof(S, f), NV_K_TEXT, sizeof(NV_MEMBER(S, f)), 1, 0, (dt), NULL}
/* An integer array: count comes from the declaration, and entries lie 4 bytes apart. */
#define NV_INTS(S, f, d) {#f, offsetof(S, f), NV_K_INTS, 4, NV_ENTRIES(S, f), (d), NULL, NULL}
/* An array of fixed-width strings: width is the size of one element and count the number of
   elements. */
#define NV_STRS(S, f, dt) \
    {#f, offsetof(S, f), NV_K_TEXTS, sizeof(NV_MEMBER(S, f)[0]), NV_ENTRIES(S, f), 0, (dt), NULL}
/* An array of nested structures. width is the size of one element, and elem points at that
   element's table L##_desc, which must be defined earlier in the file. */
#define NV_OBJS(S, f, L) \
    {#f, offsetof(S, f), NV_K_OBJS, sizeof(NV_MEMBER(S, f)[0]), NV_ENTRIES(S, f), 0, NULL, &L##_desc}
/* Expands S first, so a table can name its structure through a short macro. */
#define NV_LAYOUT(S, ...) NV_LAYOUT_I(S, __VA_ARGS__)
/* Defines S_fields and S_desc. The layout records the structure's name, its size, which the reader
   requires out_len to equal, and its field table. */
#define NV_LAYOUT_I(S, ...)                                            \
    static const nv_field S##_fields[] = {__VA_ARGS__};                \
    static const nv_layout S##_desc = {#S, sizeof(S), S##_fields,      \
                                       sizeof(S##_fields) / sizeof(S##_fields[0])};
/* Answers that carry only the device's result code. */
#define NV_RESULT_ONLY(S) NV_LAYOUT(S, NV_INT(S, result, 1001))

/* ---- requests ---- */
#define S NV_RequestNoce
/* S stands for NV_RequestNoce here. Without NV_LAYOUT's extra expansion step, the paste would
   build S_fields and S_desc literally, and every table would clash. */
NV_LAYOUT(S, NV_STR(S, usr_name, ""))
#undef S
#define S NV_RequestAuth
NV_LAYOUT(S, NV_STR(S, usr_name, ""), NV_STR(S, pasw_md5, ""))
#undef S
#define S NV_RequestLogin
NV_LAYOUT(S, NV_STR(S, usr_name, ""), NV_INT(S, loginType, 0))
#undef S
#define S NV_RequestLogout
NV_LAYOUT(S, NV_STR(S, usr_name, ""))
#undef S
#define S NV_RequestVersion
NV_LAYOUT(S, NV_INT(S, version, 0))
#undef S
#define S NV_RequestRecord
NV_LAYOUT(S, NV_INT(S, chan, 0), NV_INT(S, stream, 0), NV_INT(S, action, 0))
#undef S
#define S NV_RequestSearchRec
NV_LAYOUT(S, NV_INT(S, chan_mask, 0), NV_INT(S, stream, 0), NV_INT(S, fileType, 0),
          NV_INT(S, startTime, 0), NV_INT(S, endTime, 0), NV_INT(S, nMaxNum, 0),
          NV_INT(S, nRecordCnt, 0))
#undef S
#define S NV_RequestPlayback
NV_LAYOUT(S, NV_INT(S, chan, 0), NV_STR(S, filename, ""), NV_INT(S, file_start_time, 0),
          NV_INT(S, file_stop_time, 0), NV_INT(S, action, 0), NV_INT(S, speed, 0),
          NV_INT(S, seek_time, 0))
#undef S
#define S NV_RequestPreview
NV_LAYOUT(S, NV_INT(S, chan, 0), NV_INT(S, stream, 0), NV_INT(S, action, 0))
#undef S
#define S NV_RequestSnapshot
NV_LAYOUT(S, NV_INT(S, version, 0), NV_INT(S, chan, 0), NV_INT(S, parm, 0))
#undef S
#define S NV_RequestSet
NV_LAYOUT(S, NV_INT(S, action, 0), NV_INT(S, int_value1, 0), NV_INT(S, int_value2, 0),
          NV_INT(S, int_value3, 0), NV_INT(S, int_value4, 0), NV_INT(S, int_value5, 0),
          NV_STR(S, string_value1, ""), NV_STR(S, string_value2, ""), NV_STR(S, string_value3, ""))
#undef S
#define S NV_RequestAdmIPC
NV_LAYOUT(S, NV_INT(S, action, 0), NV_INT(S, chan, 0), NV_STR(S, ip, ""), NV_INT(S, port, 0),
          NV_INT(S, protocl, 0), NV_INT(S, factory, 0), NV_STR(S, name, ""), NV_STR(S, pass, ""),
          NV_STR(S, dev, ""))
#undef S
#define S NV_RequestScreen
NV_LAYOUT(S, NV_INT(S, action, 0), NV_INT(S, wins, 0), NV_INT(S, winIdx, 0),
          NV_INT(S, winIdx_dst, 0), NV_INT(S, chan, 0), NV_INT(S, stream, 0), NV_INT(S, xpos, 0),
          NV_INT(S, ypos, 0), NV_INT(S, width, 0), NV_INT(S, height, 0))
#undef S
#define S NV_RequestPlayScreen
NV_LAYOUT(S, NV_INT(S, action, 0), NV_INT(S, wins, 0), NV_INT(S, winIdx, 0), NV_INT(S, chan, 0),
          NV_INT(S, stream, 0), NV_INT(S, year, 0), NV_INT(S, month, 0), NV_INT(S, day, 0),
          NV_INT(S, hour, 0), NV_INT(S, minute, 0), NV_INT(S, second, 0), NV_INT(S, xpos, 0),
          NV_INT(S, ypos, 0), NV_INT(S, width, 0), NV_INT(S, height, 0), NV_INT(S, pb_action, 0),
          NV_INT(S, pb_speed, 0), NV_INT(S, download_start_time, 0),
          NV_INT(S, download_stop_time, 0))
#undef S
#define S NV_RequestWinRec
NV_LAYOUT(S, NV_INT(S, winidx, 0), NV_INT(S, nMaxNum, 0), NV_INT(S, nRecordCnt, 0))
#undef S
#define S NV_RequestStorage
NV_LAYOUT(S, NV_INT(S, version, 0), NV_INT(S, stoage_type, 0))
#undef S
#define S NV_RequestUserinfo
NV_LAYOUT(S, NV_INT(S, version, 0), NV_INT(S, ball, 0), NV_STR(S, user, ""))
#undef S
#define S NV_RequestADMuser
NV_LAYOUT(S, NV_INT(S, action, 0), NV_STR(S, user_name, ""), NV_STR(S, group, ""),
          NV_STR(S, user_psw, ""), NV_INTS(S, playchan, 0), NV_INTS(S, sysconfig, 0))
#undef S
#define S NV_RequestSyslog
NV_LAYOUT(S, NV_INT(S, loghandler, 0), NV_INT(S, page_logidx, 0), NV_INT(S, page_lognums, 0))
#undef S
#define S NV_RequestOpenLog
NV_LAYOUT(S, NV_INT(S, begin_year, 0), NV_INT(S, begin_month, 0), NV_INT(S, begin_day, 0),
          NV_INT(S, end_year, 0), NV_INT(S, end_month, 0), NV_INT(S, end_day, 0),
          NV_INT(S, mtype, 0), NV_INT(S, stype, 0))
#undef S
#define S NV_RequestOTA
NV_LAYOUT(S, NV_INT(S, version, 0), NV_INT(S, chan, 0), NV_INT(S, total_len, 0),
          NV_INT(S, total_offset, 0), NV_INT(S, size, 0), NV_INT(S, check_sum, 0))
#undef S
#define S NV_RequestState
NV_LAYOUT(S, NV_INT(S, version, 0), NV_INT(S, chan, 0))
#undef S

/* The GB28181 settings: the request, and the answer behind its result code. */
#define NV_GB28181_FIELDS(S)                                                                     \
    NV_INT(S, enable, 0), NV_STR(S, server_ip, ""), NV_INT(S, server_port, 5060),                \
        NV_STR(S, server_id, ""), NV_STR(S, server_area, ""), NV_STRS(S, alarm_in_id, ""),       \
        NV_STRS(S, video_in_id, ""), NV_STRS(S, audio_out_id, ""), NV_STR(S, username, ""),      \
        NV_STR(S, user_id, ""), NV_STR(S, password, ""), NV_INT(S, heartbeat_num, 0),            \
        NV_INT(S, heartbeat_time, 0), NV_INT(S, transport_type, 0), NV_INT(S, expires, 0)
NV_LAYOUT(NV_RequestGb28181Set, NV_GB28181_FIELDS(NV_RequestGb28181Set))
NV_LAYOUT(NV_ResponseGb28181Get, NV_INT(NV_ResponseGb28181Get, result, 1001),
          NV_GB28181_FIELDS(NV_ResponseGb28181Get))

/* ---- answers ---- */
NV_RESULT_ONLY(NV_ResponseAuth)
NV_RESULT_ONLY(NV_ResponseLogout)
NV_RESULT_ONLY(NV_ResponseKeeplive)
NV_RESULT_ONLY(NV_ResponseRecord)
NV_RESULT_ONLY(NV_ResponsePlayback)
NV_RESULT_ONLY(NV_ResponsePreview)
NV_RESULT_ONLY(NV_ResponseSnapshot)
NV_RESULT_ONLY(NV_ResponseAdmIPC)
NV_RESULT_ONLY(NV_ResponseScreen)
NV_RESULT_ONLY(NV_ResponsePlayScreen)
NV_RESULT_ONLY(NV_ResponseADMuser)
NV_RESULT_ONLY(NV_ResponseOTA)
NV_RESULT_ONLY(NV_ResponseGb28181Set)

#define S NV_ResponseNoce
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_STR(S, noce, ""))
#undef S
#define S NV_ResponseLogin
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_STR(S, hard_ver, ""), NV_STR(S, soft_ver, ""),
          NV_STR(S, serial, ""), NV_STR(S, soft_build, ""), NV_INT(S, firm_ver, 0),
          NV_INT(S, video_in, 0), NV_INT(S, video_out, 0), NV_INT(S, audio_in, 0),
          NV_INT(S, alarm_in, 0), NV_INT(S, alarm_out, 0), NV_INT(S, talk_in, 0),
          NV_INT(S, talk_out, 0), NV_INT(S, dev_type, 0), NV_INT(S, preview_max_wins, 0),
          NV_INT(S, playback_max_wins, 0), NV_INT(S, support_network, 0),
          NV_INT(S, support_ai_body, 0), NV_INT(S, support_4k, 0),
          NV_INT(S, support_audio_rate, 0), NV_STR(S, custom_hard_ver, ""),
          NV_STR(S, firmware_ver, ""), NV_STR(S, tp_pid, ""), NV_STR(S, mac, ""),
          NV_STR(S, hard_platform, ""), NV_STR(S, license, ""), NV_INT(S, platform_id, 0))
#undef S
#define S S_RECORD_FILEINFO
NV_LAYOUT(S, NV_INT(S, chan, -1), NV_INT(S, stream, -1), NV_STR(S, szRecordName, ""),
          NV_INT(S, startTime, -1), NV_INT(S, endTime, -1), NV_INT(S, nLen, -1),
          NV_INT(S, fileType, -1))
#undef S
#define S NV_ResponseSearchRec
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_INT(S, ntotal, 0), NV_INT(S, nfiles, 0),
          NV_OBJS(S, files, S_RECORD_FILEINFO))
#undef S
#define S NV_ResponseSet
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_INT(S, int_value1, -1), NV_INT(S, int_value2, -1),
          NV_INT(S, int_value3, -1))
#undef S
#define S NV_ResponseNormalset
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_INT(S, language, 0), NV_INT(S, resolution, 0),
          NV_STR(S, name, ""), NV_INT(S, showWifiSignal, 0), NV_INT(S, bootWizard, 0),
          NV_INT(S, cameraSound, 0), NV_INT(S, dateFormat, 0), NV_INT(S, timeFormat, 0),
          NV_INT(S, timeSync, 0), NV_INT(S, timeZone, 0), NV_INT(S, idst, 0),
          NV_STR(S, lang_option, ""))
#undef S
#define S NV_PagePreviewChan
NV_LAYOUT(S, NV_INT(S, chan, -1), NV_INT(S, stream, -1), NV_STR(S, name, ""), NV_INT(S, connect, 0))
#undef S
#define S NV_PagePreviewWin
NV_LAYOUT(S, NV_INT(S, chan, -1), NV_INT(S, stream, -1), NV_INT(S, wifi_db, -1),
          NV_INT(S, bRecord, -1), NV_INT(S, bPreview, -1), NV_INT(S, bmic, -1),
          NV_INT(S, bflip, -1), NV_INT(S, daynight_mode, -1), NV_INT(S, bMotionDect, -1),
          NV_INT(S, vwidth, 0), NV_INT(S, vheight, 0), NV_INT(S, sup_ptz, 0), NV_INT(S, bsleep, 0),
          NV_INT(S, bcover, 0), NV_INT(S, day_night_cap, 0))
#undef S
#define S NV_ResponsePagePreview
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_INT(S, page_idx, -1), NV_INT(S, page_nums, -1),
          NV_INT(S, patrol_onff, 0), NV_INT(S, volume_onff, 0), NV_INT(S, volume_val, 0),
          NV_INT(S, nchans, 0), NV_INT(S, nwins, 0), NV_INT(S, ui_wifi_model, 0),
          NV_INT(S, clound_online, 0), NV_OBJS(S, chan, NV_PagePreviewChan),
          NV_OBJS(S, win, NV_PagePreviewWin))
#undef S
#define S NV_PagePlayChan
NV_LAYOUT(S, NV_INT(S, chan, -1), NV_INT(S, stream, -1), NV_STR(S, name, ""))
#undef S
#define S NV_PagePlayWin
NV_LAYOUT(S, NV_INT(S, chan, -1), NV_INT(S, stream, -1), NV_INT(S, year, -1), NV_INT(S, month, -1),
          NV_INT(S, day, -1), NV_INT(S, playstatus, -1), NV_INT(S, speed, -1))
#undef S
#define S NV_ResponsePagePlay
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_INT(S, nchans, 0), NV_INT(S, nwins, 0),
          NV_OBJS(S, chan, NV_PagePlayChan), NV_OBJS(S, win, NV_PagePlayWin))
#undef S
/* Also the record of the one-way client message 101044. */
#define S NV_ResponseUploadMsg
NV_LAYOUT(S, NV_INT(S, type, 0), NV_INT(S, int_chan, 0), NV_INT(S, int_stream, 0),
          NV_INT(S, int_value1, 0), NV_INT(S, int_value2, 0), NV_STR(S, str_value1, ""))
#undef S
#define S NV_WinRecFile
NV_LAYOUT(S, NV_INT(S, startTime, -1), NV_INT(S, endTime, -1), NV_INT(S, fileType, -1))
#undef S
#define S NV_ResponseWinRec
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_INT(S, ntotal, 0), NV_INT(S, nfiles, 0),
          NV_OBJS(S, files, NV_WinRecFile))
#undef S
#define S NV_DownloadTask
NV_LAYOUT(S, NV_INT(S, taskId, -1), NV_INT(S, chan, -1), NV_INT(S, stream, -1),
          NV_INT(S, tstart, -1), NV_INT(S, tend, -1), NV_INT(S, totalsize, -1),
          NV_INT(S, percent, -1), NV_INT(S, status, -1), NV_INT(S, speed, -1),
          NV_INT(S, taskerror, -1))
#undef S
#define S NV_ResponseDownload
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_INT(S, ntask, 0), NV_OBJS(S, task, NV_DownloadTask))
#undef S
#define S NV_StoragePart
NV_LAYOUT(S, NV_INT(S, uniqueID, -1), NV_INT(S, partno, -1), NV_INT(S, status, -1),
          NV_INT(S, type, -1), NV_INT(S, fs, -1), NV_INT(S, totalsize, -1),
          NV_INT(S, freesize, -1), NV_STR(S, path, "unkown"))
#undef S
#define S NV_ResponseStorage
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_INT(S, nparts, 0), NV_OBJS(S, part, NV_StoragePart))
#undef S
#define S NV_ResponseStorageSet
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_INT(S, bCycle, 0), NV_INT(S, bRecordAllTime, 0),
          NV_INT(S, nparts, 0), NV_INT(S, n_record_expired_days, 0),
          NV_OBJS(S, part, NV_StoragePart))
#undef S
#define S NV_IPCListItem
NV_LAYOUT(S, NV_INT(S, chan, -1), NV_STR(S, dev, "unkown"), NV_STR(S, ip, "unkown"),
          NV_INT(S, port, -1), NV_INT(S, factory, -1), NV_STR(S, username, "unkown"),
          NV_STR(S, model, "unkown"), NV_STR(S, serial, "unkown"), NV_STR(S, ver, "unkown"),
          NV_INT(S, bconnect, -1), NV_INT(S, brecord, -1), NV_INT(S, bflip, -1),
          NV_INT(S, daynightmode, -1))
#undef S
#define S NV_ResponseIPCList
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_INT(S, ui_online_device, 0),
          NV_STR(S, ui_tavel_name, ""), NV_INT(S, ndevs, 0), NV_OBJS(S, ipclist, NV_IPCListItem))
#undef S
#define S NV_OnlineIPCItem
NV_LAYOUT(S, NV_STR(S, ip, "unkown"), NV_INT(S, factory, -1), NV_INT(S, port, -1),
          NV_STR(S, manufacturer, "unkown"), NV_STR(S, model, "unkown"),
          NV_STR(S, serial, "unkown"), NV_STR(S, ver, "unkown"))
#undef S
#define S NV_ResponseOnlineIPC
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_INT(S, ndevs, 0), NV_OBJS(S, ipclist, NV_OnlineIPCItem))
#undef S
#define S NV_NetCardInfo
NV_LAYOUT(S, NV_INT(S, dhcp, 0), NV_STR(S, ip, ""), NV_STR(S, mask, ""), NV_STR(S, gw, ""))
#undef S
#define S NV_ResponseNetCard
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_INT(S, ncards, 0), NV_OBJS(S, netCard, NV_NetCardInfo),
          NV_STR(S, dns0, ""), NV_STR(S, dns1, ""))
#undef S
#define S NV_NetNode
NV_LAYOUT(S, NV_INT(S, superidx, -1), NV_INT(S, devid, -1), NV_STR(S, devname, ""))
#undef S
#define S NV_ResponseNetTopology
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_INT(S, nnodes, 0), NV_OBJS(S, netnode, NV_NetNode))
#undef S
#define S NV_MotionChan
NV_LAYOUT(S, NV_INT(S, chan, -1), NV_INT(S, md_level, 0), NV_INT(S, start_hour, 0),
          NV_INT(S, start_mins, 0), NV_INT(S, end_hour, 23), NV_INT(S, end_mins, 59),
          NV_INT(S, btrigAPP, -1), NV_INT(S, btrigRec, -1), NV_INT(S, human_fliter_support, 0),
          NV_INT(S, human_fliter, 0), NV_INT(S, main_bitrate, 1024), NV_INT(S, sub_bitrate, 512),
          NV_INT(S, main_encode, 1), NV_INT(S, sub_encode, 1), NV_INTS(S, md_region, 1),
          NV_INT(S, nn_person_enable, 0), NV_INT(S, nn_person_score, 50),
          NV_INT(S, nn_person_start_hour, 0), NV_INT(S, nn_person_start_mins, 0),
          NV_INT(S, nn_person_end_hour, 24), NV_INT(S, nn_person_end_mins, 0),
          NV_INT(S, nn_person_trigapp, 0), NV_INT(S, nn_person_trigrec, 0),
          NV_INT(S, nn_person_draw, 0), NV_INT(S, light_type, 0),
          NV_INT(S, light_whiteled_support, 0), NV_INT(S, db_dect_support, 0),
          NV_INT(S, db_dect_level, 0), NV_INT(S, db_dect_start_hour, 0),
          NV_INT(S, db_dect_start_mins, 0), NV_INT(S, db_dect_end_hour, 23),
          NV_INT(S, db_dect_end_mins, 59), NV_INT(S, db_dect_btrigAPP, -1),
          NV_INT(S, db_dect_btrigRec, -1), NV_INT(S, sound_light_alarm_support, 0),
          NV_INT(S, sound_light_alarm_enable, 0), NV_INT(S, sound_light_alarm_type, 0),
          NV_INT(S, sound_light_alarm_volum, 100), NV_INT(S, video_encode_cap, 0),
          NV_INT(S, main_resolution, 0), NV_INT(S, sub_resolution, 0))
#undef S
#define S NV_ResponseMotionDect
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_INT(S, nnums, 0), NV_INT(S, main_encode_max, 1),
          NV_INT(S, sub_encode_max, 1), NV_INT(S, nn_person_max, 0),
          NV_OBJS(S, motions, NV_MotionChan))
#undef S
#define S NV_UserItem
NV_LAYOUT(S, NV_STR(S, name, "unknow"), NV_STR(S, group, "unknow"), NV_INTS(S, playchan, -1),
          NV_INTS(S, sysconfig, -1))
#undef S
#define S NV_ResponseUserinfo
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_INT(S, ui_password_complexity, 0), NV_INT(S, numuser, 0),
          NV_OBJS(S, users, NV_UserItem))
#undef S
#define S NV_GroupItem
NV_LAYOUT(S, NV_STR(S, group, "unknow"), NV_STR(S, desc, "unknow"), NV_INTS(S, playchan, -1),
          NV_INTS(S, sysconfig, -1))
#undef S
#define S NV_ResponseGroupinfo
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_INT(S, numgroup, 0), NV_OBJS(S, groups, NV_GroupItem))
#undef S
#define S NV_ResponseResetinfo
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_INT(S, reset_hour, 0), NV_INT(S, reset_mins, 0),
          NV_INTS(S, week_day, 0))
#undef S
#define S NV_SyslogItem
NV_LAYOUT(S, NV_INT(S, id, 0), NV_INT(S, utc_time, 0), NV_INT(S, mType, 0), NV_INT(S, sType, 0),
          NV_STR(S, logDes, "unknown"))
#undef S
#define S NV_ResponseSyslog
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_INT(S, items, 0), NV_OBJS(S, syslogs, NV_SyslogItem))
#undef S
#define S NV_ResponseOpenLog
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_INT(S, loghandler, -1))
#undef S
#define S NV_ResponseWIFI
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_STR(S, wlan0_ssid, ""), NV_STR(S, wlan0_pass, ""),
          NV_INT(S, wlan0_channel, 6), NV_INT(S, wlan0_better, 0), NV_INT(S, ad_hoc_networks, 0))
#undef S
#define S NV_IntelligenceObj
NV_LAYOUT(S, NV_INT(S, cx, -1), NV_INT(S, cy, -1), NV_INT(S, w, -1), NV_INT(S, h, -1),
          NV_INT(S, score, -1), NV_INT(S, label, -1))
#undef S
#define S NV_ResponseIntelligenceDect
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_INT(S, nnums, 0), NV_INT(S, nnImageSize_w, 0),
          NV_INT(S, nnImageSize_h, 0), NV_INT(S, chan, 0), NV_INT(S, type, 0),
          NV_OBJS(S, nnResult, NV_IntelligenceObj))
#undef S
#define S NV_WifiAp
NV_LAYOUT(S, NV_STR(S, ssid, "unkown"), NV_INT(S, wpa_psk, -1), NV_INT(S, level, -1))
#undef S
#define S NV_ResponseScanWifi
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_INT(S, naps, 0), NV_OBJS(S, ap_info, NV_WifiAp))
#undef S
#define S NV_ResponseState
NV_LAYOUT(S, NV_INT(S, result, 1001), NV_INT(S, mic_status, 0), NV_INT(S, day_night_status, 0),
          NV_INT(S, flip_status, 0), NV_INT(S, wifi_db, 0), NV_INT(S, night_mode, 0),
          NV_INT(S, cover_status, 0), NV_INT(S, ptz_cap, 0), NV_INT(S, comm_mode, 0),
          NV_INT(S, wifi_type, 0))
#undef S

/* ---- writer ---- */

static int32_t nv_get_int(const unsigned char *p)
{
    /* memcpy reads the int at any offset without alignment or aliasing trouble. */
    int32_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

static void nv_put_int(unsigned char *p, int32_t v)
{
    memcpy(p, &v, sizeof v);
}

/* A text field read "up to its terminator" must have one inside the field. */
static cJSON *nv_text_item(const nv_field *f, const unsigned char *p)
{
    /* A field with no terminator inside its width fails the whole conversion rather than being
       read past its end. */
    if (memchr(p, 0, f->width) == NULL) {
        KES_LOG(1, NV_TAG, "check [%s not terminated]", f->key);
        return NULL;
    }
    return cJSON_CreateString((const char *)p);
}

/* Converts the field stored at p into a cJSON item, or returns NULL on any failure. */
static cJSON *nv_field_item(const nv_field *f, const unsigned char *p)
{
    cJSON *arr;
    switch (f->kind) {
    case NV_K_INT:
        return cJSON_CreateNumber(nv_get_int(p));
    case NV_K_TEXT:
        return nv_text_item(f, p);
    case NV_K_INTS:
    case NV_K_TEXTS:
        arr = cJSON_CreateArray();
        /* Entries lie width bytes apart. The loop never runs if the array could not be created,
           and then NULL is returned. */
        for (uint32_t i = 0; arr && i < f->count; i++) {
            const unsigned char *e = p + (size_t)i * f->width;
            cJSON *item = f->kind == NV_K_INTS ? cJSON_CreateNumber(nv_get_int(e)) : nv_text_item(f, e);
            /* A failed entry discards the partly built array along with it. */
            if (item == NULL) {
                cJSON_Delete(arr);
                return NULL;
            }
            cJSON_AddItemToArray(arr, item);
        }
        return arr;
    case NV_K_OBJS:
        /* An object-array field gives NULL, so a layout that contains one cannot be written as a
           request. */
        break; /* no request carries an array of objects */
    }
    return NULL;
}

/* Builds one JSON object with a key for each table row, in table order: NV_RequestPreview {2, 1,
   1} becomes {"chan":2,"stream":1,"action":1}. Any failing field frees the object and gives NULL.
   The caller owns the result. */
cJSON *nv_struct_to_json(const nv_layout *layout, const void *msg)
{
    cJSON *root = cJSON_CreateObject();
    for (uint32_t i = 0; root && i < layout->nfields; i++) {
        const nv_field *f = &layout->fields[i];
        cJSON *item = nv_field_item(f, (const unsigned char *)msg + f->offset);
        if (item == NULL) {
            cJSON_Delete(root);
            return NULL;
        }
        /* The object takes over item, so a later cJSON_Delete on root frees it too. */
        cJSON_AddItemToObject(root, f->key, item);
    }
    return root;
}

/* ---- reader ---- */

static void nv_put_text(unsigned char *dst, uint32_t width, const cJSON *item, const char *def)
{
    /* A missing or non-string item takes def; a null def leaves the field empty. */
    const char *s = cJSON_IsString(item) && item->valuestring ? item->valuestring : def;
    /* At most width - 1 characters are kept: a 20-character string in a 16-byte field keeps 15
       plus the terminator. */
    size_t n = s ? strnlen(s, width - 1) : 0;
    if (n)
        memcpy(dst, s, n);
    /* Bytes after the terminator keep whatever the buffer held before. */
    dst[n] = '\0';
}

static int32_t nv_item_int(const cJSON *item, int32_t def)
{
    /* valueint is the number with its fraction cut off, saturated to the int range */
    return cJSON_IsNumber(item) ? item->valueint : def;
}

static void nv_read_object(const nv_layout *layout, const cJSON *obj, unsigned char *base);

/* Lists are written in full: the JSON elements, then the last element repeated, or the
 * default when the list is missing or empty. */
static void nv_read_list(const nv_field *f, const cJSON *arr, unsigned char *p)
{
    /* Anything but an array counts as missing, and then every entry gets the default. */
    const cJSON *el = cJSON_IsArray(arr) ? arr->child : NULL;
    const cJSON *last = NULL;
    /* With count 4, JSON [7, 9] gives 7, 9, 9, 9 and [] gives the default four times. A non-number
       element gives the default in its own slot only. */
    for (uint32_t i = 0; i < f->count; i++) {
        const cJSON *src = el ? el : last;
        unsigned char *e = p + (size_t)i * f->width;
        if (f->kind == NV_K_INTS)
            nv_put_int(e, src ? nv_item_int(src, f->def) : f->def);
        else
            nv_put_text(e, f->width, src, f->def_text);
        /* el becomes null at the array's end; from then on last is repeated. */
        if (el) {
            last = el;
            el = el->next;
        }
    }
}

/* Only the first count elements are read, and extras are ignored. A non-object element, the slots
   past the JSON array's end, and the whole field when arr is not an array all keep what the buffer
   already held. */
static void nv_read_objects(const nv_field *f, const cJSON *arr, unsigned char *p)
{
    if (!cJSON_IsArray(arr))
        return;
    uint32_t i = 0;
    for (const cJSON *el = arr->child; el && i < f->count; el = el->next, i++) {
        if (cJSON_IsObject(el))
            nv_read_object(f->elem, el, p + (size_t)i * f->width);
    }
}

/* Every scalar and list field is written, from the JSON or from its default. Only object arrays
   depend on what the buffer held before. Keys match case-sensitively. */
static void nv_read_object(const nv_layout *layout, const cJSON *obj, unsigned char *base)
{
    for (uint32_t i = 0; i < layout->nfields; i++) {
        const nv_field *f = &layout->fields[i];
        const cJSON *item = cJSON_GetObjectItemCaseSensitive(obj, f->key);
        unsigned char *p = base + f->offset;
        switch (f->kind) {
        case NV_K_INT:
            nv_put_int(p, nv_item_int(item, f->def));
            break;
        case NV_K_TEXT:
            nv_put_text(p, f->width, item, f->def_text);
            break;
        case NV_K_INTS:
        case NV_K_TEXTS:
            nv_read_list(f, item, p);
            break;
        case NV_K_OBJS:
            nv_read_objects(f, item, p);
            break;
        }
    }
}

/* Parses json and fills out through layout. Returns 0 on success, or -1 on a size mismatch, bad
   arguments, a parse error, or a root that is not an object. */
static int nv_json2stru(const nv_layout *layout, const char *json, int json_len, void *out,
                        unsigned long out_len, const char *func)
{
    /* out_len must equal the structure size exactly; package2struct passes that size. */
    if (out == NULL || out_len != layout->size) {
        log_output(1, NV_TAG, __FILE__, func, __LINE__, "len[%lu %llu] buf[%p] mismatch", out_len,
                   (unsigned long long)layout->size, out);
        return -1;
    }
    if (json == NULL || json_len < 0) {
        log_output(1, NV_TAG, __FILE__, func, __LINE__, "check [json == NULL || json_len < 0]");
        return -1;
    }
    /* The body lies in the receive ring without a terminator: parse within its length. */
    const char *end = NULL;
    cJSON *root = cJSON_ParseWithLengthOpts(json, (size_t)json_len, &end, 0);
    if (root == NULL) {
        /* For the message, copies up to 32 bytes from where parsing stopped, but only when that
           point lies inside the body. */
        char near[33] = "";
        if (end && end >= json && end < json + json_len) {
            size_t n = (size_t)(json + json_len - end);
            n = n < sizeof near - 1 ? n : sizeof near - 1;
            memcpy(near, end, n);
            near[n] = '\0';
        }
        printf("[%s %d]Error: [%s]\n", __FILE__, __LINE__, near);
        fflush(stdout);
        return -1;
    }
    /* JSON such as an array parses, but it cannot be mapped onto fields. */
    if (!cJSON_IsObject(root)) {
        log_output(1, NV_TAG, __FILE__, func, __LINE__, "check [!cJSON_IsObject(root)]");
        cJSON_Delete(root);
        return -1;
    }
    nv_read_object(layout, root, out);
    /* The tree can go once it has been read: text fields were copied into out, not referenced. */
    cJSON_Delete(root);
    return 0;
}

/* Generates one reader "<structure>_json2stru" per row of NV_ANSWER_LIST. The reader itself does
   not use code. */
#define NV_DEFINE_READER(code, S)                                                      \
    int S##_json2stru(const char *json, int json_len, void *out, unsigned long out_len) \
    {                                                                                  \
        return nv_json2stru(&S##_desc, json, json_len, out, out_len, __func__);        \
    }
NV_ANSWER_LIST(NV_DEFINE_READER)

/* ---- code tables ---- */

#define NV_ANSWER_ROW(code, S) {code, &S##_desc, S##_json2stru},
const nv_answer nv_answers[] = {NV_ANSWER_LIST(NV_ANSWER_ROW)};
const size_t nv_answer_count = sizeof nv_answers / sizeof nv_answers[0];

/* Request rows pair a command code with its layout, for nv_find_request. */
#define NV_REQUEST_ROW(code, S) {code, &S##_desc},
const nv_request nv_requests[] = {NV_REQUEST_LIST(NV_REQUEST_ROW)};
const size_t nv_request_count = sizeof nv_requests / sizeof nv_requests[0];

/* Both tables are sorted by code (a test holds them to it); each row starts with its code. */
static const void *nv_lookup(const void *table, size_t count, size_t stride, uint32_t cmd)
{
    /* Binary search over the rows. With codes 100, 200, 300 and cmd 300, mid 1 gives 200 < 300 so
       lo becomes 2, then mid 2 matches. A row out of order could make a code unfindable. */
    size_t lo = 0, hi = count;
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        const void *row = (const char *)table + mid * stride;
        uint32_t code;
        /* The code is copied from the first sizeof(uint32_t) bytes of the row, so each row type
           must begin with its code. */
        memcpy(&code, row, sizeof code);
        if (code == cmd)
            return row;
        if (code < cmd)
            lo = mid + 1;
        else
            hi = mid;
    }
    return NULL;
}

/* Returns the answer row for cmd, holding its layout and reader, or NULL when cmd has none. */
const nv_answer *nv_find_answer(uint32_t cmd)
{
    return nv_lookup(nv_answers, nv_answer_count, sizeof nv_answers[0], cmd);
}

/* Returns NULL for a command with no request layout; struct2package turns that into -1. */
const nv_layout *nv_find_request(uint32_t cmd)
{
    const nv_request *r = nv_lookup(nv_requests, nv_request_count, sizeof nv_requests[0], cmd);
    return r ? r->layout : NULL;
}
