/*
 * Defines the byte layouts the gnxp2 code relies on. Every packet begins with NV_MsgHead, whose
 * msg_len and dat_len give the sizes of the body and tail that follow it. A 100602 body starts
 * with NV_DataHead, while other bodies are JSON mapped onto the request and answer records. Two
 * X-macro lists pair each command code with its record, and the answer list generates one
 * _json2stru reader declaration per record. The static asserts at the end pin sizes and offsets,
 * so changing a field means updating the matching check, or the build fails.
 */
#ifndef NETMSGDEF_H
#define NETMSGDEF_H
/* gnxp2 wire structures: the packet header, the media frame head, every request record and
 * every answer record. Layouts are part of the interface (answers are copied whole into the
 * caller's buffer), so sizes and key offsets are checked at compile time below.
 * All integers are 32-bit little-endian, texts are zero-terminated in fixed fields. */
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
/* C++ needs the keyword form and C11 the underscore form, so the layout checks below compile in
   either language; this branch also opens the extern "C" block that the closing #ifdef at the end
   of the file ends. */
#define NV_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define NV_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

/* Equals sizeof(NV_MsgHead), which the checks pin at 48. A whole packet is NV_MsgHead_L + msg_len
   + dat_len bytes, so a 100-byte JSON body with no tail makes a 148-byte packet. */
#define NV_MsgHead_L 48
#define RESULT_COMMON_OK 1000
#define NV_BODY_VERSION 20210326     /* every request field named "version" */
/* Stored little-endian at offset 4, so the bytes on the wire read 0x24, 0x01, 0x21, 0x20. */
#define NV_HEAD_VERSION 0x20210124u  /* written into every header */
#define NV_CMD_MEDIA 100602u         /* raw body: NV_DataHead + payload, no JSON */
/* No receive ring is larger than 1 MiB, so a longer packet could never arrive whole: a header
 * announcing one is treated as a bad header. */
#define NV_PACKET_MAX (1024u * 1024u)

/* Fixed header in front of every packet; the checks below pin cmd at 8, async at 12, msg_len at
   36, dat_len at 40 and check_sum at 44. */
typedef struct NV_MsgHead {
    /* Four bytes with no terminator; the packet finder scans received bytes for this pattern to
       locate a packet start. */
    unsigned char start_code[4]; /* "NVNV" */
    uint32_t head_ver;           /* NV_HEAD_VERSION */
    uint32_t cmd;
    uint32_t async;              /* 1: no answer wanted, or a push */
    /* Fills offsets 16 to 35 so that msg_len lands at 36. */
    unsigned char reserved[20];
    /* Together with dat_len this sizes the packet as 48 + msg_len + dat_len. A header whose total
       exceeds NV_PACKET_MAX is handled like a bad header. */
    uint32_t msg_len;            /* body bytes */
    uint32_t dat_len;            /* raw tail bytes */
    /* Covers every field before it, both lengths included, so a corrupted length or command fails
       the check. */
    uint32_t check_sum;          /* Adler-32 of bytes 0..43 */
} NV_MsgHead;

/* Values for NV_DataHead.stream_type; 256 still fits in that 16-bit field. */
typedef enum gnxp_stream_type_e {
    GNXP_STREAM_H264 = 1,
    GNXP_STREAM_H265 = 2,
    GNXP_STREAM_AUDIO_PCMU = 256,
} gnxp_stream_type_e;

/* Head of every media and talk frame (body of command 100602). */
typedef struct NV_DataHead {
    int32_t head0;       /* 0 in talk frames */
    int32_t head1;       /* 1 in talk frames */
    /* The character constant fills a full 32-bit integer, so 'I' reads as 73 (0x49) followed by
       three zero bytes in little-endian order. */
    int32_t frame_type;  /* 'I', 'P', 'A' or 'X' */
    uint32_t sec;
    uint32_t usec;
    uint32_t seq;
    /* Only 16 bits wide; paired with zero, it keeps info at offset 28 as the checks require. */
    int16_t stream_type; /* gnxp_stream_type_e */
    int16_t zero;
    /* Four bytes whichever member applies; frame_type selects the member, and the comments name
       neither member for 'P' frames. */
    union {
        struct {
            uint16_t width;
            uint16_t height;
        } video;         /* 'I' frames */
        int32_t value;   /* 'A'/'X' frames: sample rate in talk frames */
    } info;
    /* Brings the frame head to 48 bytes, the same as NV_MsgHead, so in a 100602 packet the payload
       starts 96 bytes after the start code. */
    unsigned char reserved[16];
} NV_DataHead;

/* Width of every short text field: at most 63 characters plus the terminator. */
#define NV_TEXT 64

/* ---- requests ---- */
typedef struct NV_RequestNoce { char usr_name[NV_TEXT]; } NV_RequestNoce;
/* Two 64-byte texts, so the password field starts at offset 64. */
typedef struct NV_RequestAuth { char usr_name[NV_TEXT]; char pasw_md5[NV_TEXT]; } NV_RequestAuth;
typedef struct NV_RequestLogin { char usr_name[NV_TEXT]; int loginType; } NV_RequestLogin;
typedef struct NV_RequestLogout { char usr_name[NV_TEXT]; } NV_RequestLogout;
/* Body of each request that carries only a version; sixteen codes in NV_REQUEST_LIST use it,
   100104 among them, whose answer is NV_ResponseKeeplive. */
typedef struct NV_RequestVersion { int version; } NV_RequestVersion;
typedef struct NV_RequestRecord { int chan, stream, action; } NV_RequestRecord;
/* Seven ints in 28 bytes; the matching answer NV_ResponseSearchRec has room for 64 files. */
typedef struct NV_RequestSearchRec {
    int chan_mask, stream, fileType, startTime, endTime, nMaxNum, nRecordCnt;
} NV_RequestSearchRec;
/* filename sits between chan and the times, so file_start_time is at offset 68 and seek_time, the
   last field, at 84. */
typedef struct NV_RequestPlayback {
    int chan;
    char filename[NV_TEXT];
    int file_start_time, file_stop_time, action, speed, seek_time;
} NV_RequestPlayback;
typedef struct NV_RequestPreview { int chan, stream, action; } NV_RequestPreview;
typedef struct NV_RequestSnapshot { int version, chan, parm; } NV_RequestSnapshot;
/* A generic shape: an action code, five ints and three texts at offsets 24, 88 and 152. Its
   answer, NV_ResponseSet, returns three ints beside result. */
typedef struct NV_RequestSet {
    int action;
    int int_value1, int_value2, int_value3, int_value4, int_value5;
    char string_value1[NV_TEXT], string_value2[NV_TEXT], string_value3[NV_TEXT];
} NV_RequestSet;
/* ip is 64 bytes wide here, while a discovery entry's ip is 24 bytes, so a discovered address
   always fits. */
typedef struct NV_RequestAdmIPC {
    int action, chan;
    char ip[NV_TEXT];
    int port, protocl, factory;
    char name[NV_TEXT], pass[NV_TEXT], dev[NV_TEXT];
} NV_RequestAdmIPC;
typedef struct NV_RequestScreen {
    int action, wins, winIdx, winIdx_dst, chan, stream, xpos, ypos, width, height;
} NV_RequestScreen;
/* Nineteen ints and no texts, 76 bytes, with download_stop_time last at 72. */
typedef struct NV_RequestPlayScreen {
    int action, wins, winIdx, chan, stream, year, month, day, hour, minute, second;
    int xpos, ypos, width, height, pb_action, pb_speed, download_start_time, download_stop_time;
} NV_RequestPlayScreen;
typedef struct NV_RequestWinRec { int winidx, nMaxNum, nRecordCnt; } NV_RequestWinRec;
typedef struct NV_RequestStorage { int version, stoage_type; } NV_RequestStorage;
typedef struct NV_RequestUserinfo { int version, ball; char user[NV_TEXT]; } NV_RequestUserinfo;
/* Same playchan[16] and sysconfig[4] tail as NV_UserItem, preceded by action and three 64-byte
   texts: 4 + 192 + 64 + 16 = 276 bytes. */
typedef struct NV_RequestADMuser {
    int action;
    char user_name[NV_TEXT], group[NV_TEXT], user_psw[NV_TEXT];
    int playchan[16];
    int sysconfig[4];
} NV_RequestADMuser;
/* loghandler has the same name as the field that NV_ResponseOpenLog returns for request 101037.
   One NV_ResponseSyslog answer holds at most 50 entries. */
typedef struct NV_RequestSyslog { int loghandler, page_logidx, page_lognums; } NV_RequestSyslog;
typedef struct NV_RequestOpenLog {
    int begin_year, begin_month, begin_day, end_year, end_month, end_day, mtype, stype;
} NV_RequestOpenLog;
/* Six ints, with check_sum last at offset 20. */
typedef struct NV_RequestOTA { int version, chan, total_len, total_offset, size, check_sum; } NV_RequestOTA;
typedef struct NV_RequestState { int version, chan; } NV_RequestState;

/* Entries in each id table: 32 × 64 = 2048 bytes per table. */
#define NV_GB28181_IDS 32
/* One field list shared by request 103000 and answer 103003, so the two records keep the same
   fields in the same order. The answer puts result in front, so each of its offsets is 4 higher
   (server_port 68 against 72, expires 6548 against 6552). */
#define NV_GB28181_LAYOUT                            \
    int enable;                                      \
    char server_ip[NV_TEXT];                         \
    int server_port;                                 \
    char server_id[NV_TEXT];                         \
    char server_area[NV_TEXT];                       \
    char alarm_in_id[NV_GB28181_IDS][NV_TEXT];       \
    char video_in_id[NV_GB28181_IDS][NV_TEXT];       \
    char audio_out_id[NV_GB28181_IDS][NV_TEXT];      \
    char username[NV_TEXT];                          \
    char user_id[NV_TEXT];                           \
    char password[NV_TEXT];                          \
    int heartbeat_num, heartbeat_time, transport_type, expires;

/* enable at 0, then texts and the three id tables; expires ends the record at 6552 bytes. */
typedef struct NV_RequestGb28181Set { NV_GB28181_LAYOUT } NV_RequestGb28181Set;

/* ---- answers ---- */
typedef struct NV_ResponseNoce { int result; char noce[NV_TEXT]; } NV_ResponseNoce;
/* The result-only answers share one 4-byte shape but stay separate types, because every code in
   NV_ANSWER_LIST gets a reader named after its own structure. */
typedef struct NV_ResponseAuth { int result; } NV_ResponseAuth;
typedef struct NV_ResponseLogout { int result; } NV_ResponseLogout;
typedef struct NV_ResponseKeeplive { int result; } NV_ResponseKeeplive;
typedef struct NV_ResponseRecord { int result; } NV_ResponseRecord;
typedef struct NV_ResponsePlayback { int result; } NV_ResponsePlayback;
typedef struct NV_ResponsePreview { int result; } NV_ResponsePreview;
typedef struct NV_ResponseSnapshot { int result; } NV_ResponseSnapshot;
typedef struct NV_ResponseAdmIPC { int result; } NV_ResponseAdmIPC;
typedef struct NV_ResponseScreen { int result; } NV_ResponseScreen;
typedef struct NV_ResponsePlayScreen { int result; } NV_ResponsePlayScreen;
typedef struct NV_ResponseADMuser { int result; } NV_ResponseADMuser;
typedef struct NV_ResponseOTA { int result; } NV_ResponseOTA;
typedef struct NV_ResponseGb28181Set { int result; } NV_ResponseGb28181Set;

/* Four texts end at 260, fifteen ints run from 260 to 320, then six more texts end at 704 before
   platform_id, for 708 bytes. */
typedef struct NV_ResponseLogin {
    int result;
    char hard_ver[NV_TEXT], soft_ver[NV_TEXT], serial[NV_TEXT], soft_build[NV_TEXT];
    int firm_ver, video_in, video_out, audio_in, alarm_in, alarm_out, talk_in, talk_out;
    int dev_type, preview_max_wins, playback_max_wins, support_network, support_ai_body;
    int support_4k, support_audio_rate;
    char custom_hard_ver[NV_TEXT], firmware_ver[NV_TEXT], tp_pid[NV_TEXT], mac[NV_TEXT];
    char hard_platform[NV_TEXT], license[NV_TEXT];
    int platform_id;
} NV_ResponseLogin;

/* 88 bytes: two ints, a 64-byte name from offset 8, then four ints from 72. */
typedef struct S_RECORD_FILEINFO {
    int chan, stream;
    char szRecordName[NV_TEXT];
    int startTime, endTime, nLen, fileType;
} S_RECORD_FILEINFO;
/* Room for 64 files (12 + 64 × 88 = 5644 bytes). Entries past those the JSON array supplies keep
   whatever the buffer held unless the caller zeroed it. */
typedef struct NV_ResponseSearchRec {
    int result, ntotal, nfiles;
    S_RECORD_FILEINFO files[64];
} NV_ResponseSearchRec;

typedef struct NV_ResponseSet { int result, int_value1, int_value2, int_value3; } NV_ResponseSet;

/* name follows three ints at 12, eight ints run from 76, and lang_option ends the record at 108 to
   171. */
typedef struct NV_ResponseNormalset {
    int result, language, resolution;
    char name[NV_TEXT];
    int showWifiSignal, bootWizard, cameraSound, dateFormat, timeFormat, timeSync, timeZone, idst;
    char lang_option[NV_TEXT];
} NV_ResponseNormalset;

typedef struct NV_PagePreviewChan { int chan, stream; char name[NV_TEXT]; int connect; } NV_PagePreviewChan;
typedef struct NV_PagePreviewWin {
    int chan, stream, wifi_db, bRecord, bPreview, bmic, bflip, daynight_mode, bMotionDect;
    int vwidth, vheight, sup_ptz, bsleep, bcover, day_night_cap;
} NV_PagePreviewWin;
/* Ten ints put chan[32] at 40, and win[16] follows at 40 + 32 × 76 = 2472, giving 3432 bytes. */
typedef struct NV_ResponsePagePreview {
    int result, page_idx, page_nums, patrol_onff, volume_onff, volume_val, nchans, nwins;
    int ui_wifi_model, clound_online;
    NV_PagePreviewChan chan[32];
    NV_PagePreviewWin win[16];
} NV_ResponsePagePreview;

typedef struct NV_PagePlayChan { int chan, stream; char name[NV_TEXT]; } NV_PagePlayChan;
typedef struct NV_PagePlayWin { int chan, stream, year, month, day, playstatus, speed; } NV_PagePlayWin;
/* Three ints put chan[32] at 12 and win[16] at 12 + 32 × 72 = 2316, and 16 × 28 more bytes give
   2764. */
typedef struct NV_ResponsePagePlay {
    int result, nchans, nwins;
    NV_PagePlayChan chan[32];
    NV_PagePlayWin win[16];
} NV_ResponsePagePlay;

/* Listed both as the answer for 101008 and as the request record for 101044, so this 84-byte
   layout is both read from JSON and written to JSON. */
typedef struct NV_ResponseUploadMsg {
    int type, int_chan, int_stream, int_value1, int_value2;
    char str_value1[NV_TEXT];
} NV_ResponseUploadMsg;

typedef struct NV_WinRecFile { int startTime, endTime, fileType; } NV_WinRecFile;
/* 12 + 64 × 12 = 780 bytes; each file entry has only times and a type, with no name. */
typedef struct NV_ResponseWinRec { int result, ntotal, nfiles; NV_WinRecFile files[64]; } NV_ResponseWinRec;

typedef struct NV_DownloadTask {
    int taskId, chan, stream, tstart, tend, totalsize, percent, status, speed, taskerror;
} NV_DownloadTask;
/* 8 + 16 × 40 = 648 bytes. */
typedef struct NV_ResponseDownload { int result, ntask; NV_DownloadTask task[16]; } NV_ResponseDownload;

typedef struct NV_StoragePart {
    int uniqueID, partno, status, type, fs, totalsize, freesize;
    char path[NV_TEXT];
} NV_StoragePart;
typedef struct NV_ResponseStorage { int result, nparts; NV_StoragePart part[16]; } NV_ResponseStorage;
/* Five ints precede the part table here against two in NV_ResponseStorage, so part starts at 20
   instead of 8. */
typedef struct NV_ResponseStorageSet {
    int result, bCycle, bRecordAllTime, nparts, n_record_expired_days;
    NV_StoragePart part[16];
} NV_ResponseStorageSet;

/* 412 bytes: port at 132 after chan and two texts, and bconnect at 396 after four more texts. */
typedef struct NV_IPCListItem {
    int chan;
    char dev[NV_TEXT], ip[NV_TEXT];
    int port, factory;
    char username[NV_TEXT], model[NV_TEXT], serial[NV_TEXT], ver[NV_TEXT];
    int bconnect, brecord, bflip, daynightmode;
} NV_IPCListItem;
/* ui_tavel_name pushes ndevs to 72 and the 32-entry list to 76, so 76 + 32 × 412 = 13260. */
typedef struct NV_ResponseIPCList {
    int result, ui_online_device;
    char ui_tavel_name[NV_TEXT];
    int ndevs;
    NV_IPCListItem ipclist[32];
} NV_ResponseIPCList;

/* Unlike NV_IPCListItem, ip comes first and factory precedes port; 328 bytes. */
typedef struct NV_OnlineIPCItem {
    char ip[NV_TEXT];
    int factory, port;
    char manufacturer[NV_TEXT], model[NV_TEXT], serial[NV_TEXT], ver[NV_TEXT];
} NV_OnlineIPCItem;
typedef struct NV_ResponseOnlineIPC { int result, ndevs; NV_OnlineIPCItem ipclist[32]; } NV_ResponseOnlineIPC;

typedef struct NV_NetCardInfo { int dhcp; char ip[NV_TEXT], mask[NV_TEXT], gw[NV_TEXT]; } NV_NetCardInfo;
/* Four 196-byte card entries end at 792, where the two DNS texts follow. */
typedef struct NV_ResponseNetCard {
    int result, ncards;
    NV_NetCardInfo netCard[4];
    char dns0[NV_TEXT], dns1[NV_TEXT];
} NV_ResponseNetCard;

/* devname is 128 bytes, twice NV_TEXT, giving 136 bytes per node. */
typedef struct NV_NetNode { int superidx, devid; char devname[128]; } NV_NetNode;
typedef struct NV_ResponseNetTopology { int result, nnodes; NV_NetNode netnode[16]; } NV_ResponseNetTopology;

/* md_region alone is 1024 bytes (256 ints from offset 56), so the person, sound and light settings
   start at 1080; one entry is 1184 bytes. */
typedef struct NV_MotionChan {
    int chan, md_level, start_hour, start_mins, end_hour, end_mins, btrigAPP, btrigRec;
    int human_fliter_support, human_fliter, main_bitrate, sub_bitrate, main_encode, sub_encode;
    int md_region[256];
    int nn_person_enable, nn_person_score, nn_person_start_hour, nn_person_start_mins;
    int nn_person_end_hour, nn_person_end_mins, nn_person_trigapp, nn_person_trigrec, nn_person_draw;
    int light_type, light_whiteled_support;
    int db_dect_support, db_dect_level, db_dect_start_hour, db_dect_start_mins, db_dect_end_hour;
    int db_dect_end_mins, db_dect_btrigAPP, db_dect_btrigRec;
    int sound_light_alarm_support, sound_light_alarm_enable, sound_light_alarm_type, sound_light_alarm_volum;
    int video_encode_cap, main_resolution, sub_resolution;
} NV_MotionChan;
/* The largest answer record: 20 + 36 × 1184 = 42644 bytes. */
typedef struct NV_ResponseMotionDect {
    int result, nnums, main_encode_max, sub_encode_max, nn_person_max;
    NV_MotionChan motions[36];
} NV_ResponseMotionDect;

typedef struct NV_UserItem { char name[NV_TEXT], group[NV_TEXT]; int playchan[16]; int sysconfig[4]; } NV_UserItem;
/* Sixteen users of 208 bytes after three ints: 3340 bytes. */
typedef struct NV_ResponseUserinfo {
    int result, ui_password_complexity, numuser;
    NV_UserItem users[16];
} NV_ResponseUserinfo;

typedef struct NV_GroupItem { char group[NV_TEXT], desc[NV_TEXT]; int playchan[16]; int sysconfig[4]; } NV_GroupItem;
/* At most four groups, 8 + 4 × 208 = 840 bytes. */
typedef struct NV_ResponseGroupinfo { int result, numgroup; NV_GroupItem groups[4]; } NV_ResponseGroupinfo;

/* week_day holds seven ints from offset 12, for 40 bytes. */
typedef struct NV_ResponseResetinfo { int result, reset_hour, reset_mins; int week_day[7]; } NV_ResponseResetinfo;

typedef struct NV_SyslogItem { int id, utc_time, mType, sType; char logDes[256]; } NV_SyslogItem;
/* Fifty entries of 272 bytes each, every one with a 256-byte logDes: 13608 bytes. */
typedef struct NV_ResponseSyslog { int result, items; NV_SyslogItem syslogs[50]; } NV_ResponseSyslog;

typedef struct NV_ResponseOpenLog { int result, loghandler; } NV_ResponseOpenLog;

/* The two texts are 128 bytes each, so wlan0_channel sits at 260. */
typedef struct NV_ResponseWIFI {
    int result;
    char wlan0_ssid[128], wlan0_pass[128];
    int wlan0_channel, wlan0_better, ad_hoc_networks;
} NV_ResponseWIFI;

typedef struct NV_IntelligenceObj { int cx, cy, w, h, score, label; } NV_IntelligenceObj;
/* Six ints, then up to 32 objects of six ints each: 24 + 32 × 24 = 792. */
typedef struct NV_ResponseIntelligenceDect {
    int result, nnums, nnImageSize_w, nnImageSize_h, chan, type;
    NV_IntelligenceObj nnResult[32];
} NV_ResponseIntelligenceDect;

typedef struct NV_WifiAp { char ssid[NV_TEXT]; int wpa_psk, level; } NV_WifiAp;
/* Up to 32 access points of 72 bytes: 2312 bytes. */
typedef struct NV_ResponseScanWifi { int result, naps; NV_WifiAp ap_info[32]; } NV_ResponseScanWifi;

/* Ten ints and no arrays; wifi_type is last at 36. */
typedef struct NV_ResponseState {
    int result, mic_status, day_night_status, flip_status, wifi_db, night_mode, cover_status;
    int ptz_cap, comm_mode, wifi_type;
} NV_ResponseState;

/* Same fields as NV_RequestGb28181Set behind a leading result, 6556 bytes. */
typedef struct NV_ResponseGb28181Get { int result; NV_GB28181_LAYOUT } NV_ResponseGb28181Get;

/* Every answer and push the reader knows: code, structure. One list drives the reader
 * declarations, the reader table and the tests. */
#define NV_ANSWER_LIST(X)                         \
    X(100001, NV_ResponseNoce)                    \
    X(100003, NV_ResponseAuth)                    \
    X(100101, NV_ResponseLogin)                   \
    X(100103, NV_ResponseLogout)                  \
    X(100105, NV_ResponseKeeplive)                \
    X(100401, NV_ResponseRecord)                  \
    X(100403, NV_ResponseSearchRec)               \
    X(100405, NV_ResponsePlayback)                \
    X(100601, NV_ResponsePreview)                 \
    X(100604, NV_ResponseSnapshot)                \
    X(100701, NV_ResponseSet)                     \
    X(100801, NV_ResponseNormalset)               \
    X(100806, NV_ResponseAdmIPC)                  \
    X(101001, NV_ResponseScreen)                  \
    X(101003, NV_ResponsePagePreview)             \
    X(101005, NV_ResponsePlayScreen)              \
    X(101007, NV_ResponsePagePlay)                \
    X(101008, NV_ResponseUploadMsg)               \
    X(101010, NV_ResponseWinRec)                  \
    X(101012, NV_ResponseDownload)                \
    X(101014, NV_ResponseStorage)                 \
    X(101016, NV_ResponseStorageSet)              \
    X(101018, NV_ResponseIPCList)                 \
    X(101020, NV_ResponseOnlineIPC)               \
    X(101022, NV_ResponseNetCard)                 \
    X(101024, NV_ResponseNetTopology)             \
    X(101026, NV_ResponseMotionDect)              \
    X(101028, NV_ResponseUserinfo)                \
    X(101030, NV_ResponseGroupinfo)               \
    X(101032, NV_ResponseADMuser)                 \
    X(101034, NV_ResponseResetinfo)               \
    X(101036, NV_ResponseSyslog)                  \
    X(101038, NV_ResponseOpenLog)                 \
    X(101040, NV_ResponseWIFI)                    \
    X(101041, NV_ResponseIntelligenceDect)        \
    X(101043, NV_ResponseScanWifi)                \
    X(102001, NV_ResponseOTA)                     \
    X(102003, NV_ResponseState)                   \
    X(103001, NV_ResponseGb28181Set)              \
    X(103003, NV_ResponseGb28181Get)

/* Every request the serialiser knows: code, structure. */
#define NV_REQUEST_LIST(X)                        \
    X(100000, NV_RequestNoce)                     \
    X(100002, NV_RequestAuth)                     \
    X(100100, NV_RequestLogin)                    \
    X(100102, NV_RequestLogout)                   \
    X(100104, NV_RequestVersion)                  \
    X(100400, NV_RequestRecord)                   \
    X(100402, NV_RequestSearchRec)                \
    X(100404, NV_RequestPlayback)                 \
    X(100600, NV_RequestPreview)                  \
    X(100603, NV_RequestSnapshot)                 \
    X(100700, NV_RequestSet)                      \
    X(100800, NV_RequestVersion)                  \
    X(100805, NV_RequestAdmIPC)                   \
    X(101000, NV_RequestScreen)                   \
    X(101002, NV_RequestVersion)                  \
    X(101004, NV_RequestPlayScreen)               \
    X(101006, NV_RequestVersion)                  \
    X(101009, NV_RequestWinRec)                   \
    X(101011, NV_RequestVersion)                  \
    X(101013, NV_RequestStorage)                  \
    X(101015, NV_RequestVersion)                  \
    X(101017, NV_RequestVersion)                  \
    X(101019, NV_RequestVersion)                  \
    X(101021, NV_RequestVersion)                  \
    X(101023, NV_RequestVersion)                  \
    X(101025, NV_RequestVersion)                  \
    X(101027, NV_RequestUserinfo)                 \
    X(101029, NV_RequestVersion)                  \
    X(101031, NV_RequestADMuser)                  \
    X(101033, NV_RequestVersion)                  \
    X(101035, NV_RequestSyslog)                   \
    X(101037, NV_RequestOpenLog)                  \
    X(101039, NV_RequestVersion)                  \
    X(101042, NV_RequestVersion)                  \
    X(101044, NV_ResponseUploadMsg)               \
    X(102000, NV_RequestOTA)                      \
    X(102002, NV_RequestState)                    \
    X(103000, NV_RequestGb28181Set)               \
    X(103002, NV_RequestVersion)

/* Readers: the JSON text (json_len bytes, need not be zero-terminated) into the structure at
 * out, whose length must be exactly the structure's size. 0 or -1. Fields the JSON lacks take
 * their defaults; the structure is not cleared first (array entries past the JSON array keep
 * their contents). */
#define NV_DECLARE_READER(code, S) int S##_json2stru(const char *json, int json_len, void *out, unsigned long out_len);
/* Expands each answer entry into one declaration, for example NV_ResponseNoce_json2stru. The code
   argument goes unused here, and the extern "C" block keeps the names unmangled. Across both lists
   an answer code is the request code plus one, except 101008 and 101041, which have no request,
   and 101044, which has no answer. */
NV_ANSWER_LIST(NV_DECLARE_READER)
#undef NV_DECLARE_READER

/* ---- layout checks ---- */
#define NV_SIZE(S, n) NV_STATIC_ASSERT(sizeof(S) == (n), #S " size");
#define NV_AT(S, f, n) NV_STATIC_ASSERT(offsetof(S, f) == (n), #S "." #f " offset");
NV_STATIC_ASSERT(sizeof(int) == 4, "32-bit int");
/* Each NV_SIZE and NV_AT carries its own semicolon so several can share a line. A failing check
   names the structure and field, such as "NV_MsgHead.cmd offset". */
NV_SIZE(NV_MsgHead, 48) NV_AT(NV_MsgHead, cmd, 8) NV_AT(NV_MsgHead, async, 12)
NV_AT(NV_MsgHead, msg_len, 36) NV_AT(NV_MsgHead, dat_len, 40) NV_AT(NV_MsgHead, check_sum, 44)
NV_SIZE(NV_DataHead, 48) NV_AT(NV_DataHead, frame_type, 8) NV_AT(NV_DataHead, seq, 20)
NV_AT(NV_DataHead, stream_type, 24) NV_AT(NV_DataHead, info, 28) NV_AT(NV_DataHead, reserved, 32)

NV_SIZE(NV_RequestNoce, 64) NV_SIZE(NV_RequestAuth, 128) NV_AT(NV_RequestAuth, pasw_md5, 64)
NV_SIZE(NV_RequestLogin, 68) NV_AT(NV_RequestLogin, loginType, 64) NV_SIZE(NV_RequestLogout, 64)
NV_SIZE(NV_RequestVersion, 4) NV_SIZE(NV_RequestRecord, 12)
NV_SIZE(NV_RequestSearchRec, 28) NV_AT(NV_RequestSearchRec, nRecordCnt, 24)
NV_SIZE(NV_RequestPlayback, 88) NV_AT(NV_RequestPlayback, file_start_time, 68) NV_AT(NV_RequestPlayback, seek_time, 84)
NV_SIZE(NV_RequestPreview, 12) NV_SIZE(NV_RequestSnapshot, 12)
NV_SIZE(NV_RequestSet, 216) NV_AT(NV_RequestSet, string_value1, 24) NV_AT(NV_RequestSet, string_value2, 88)
NV_AT(NV_RequestSet, string_value3, 152)
NV_SIZE(NV_RequestAdmIPC, 276) NV_AT(NV_RequestAdmIPC, port, 72) NV_AT(NV_RequestAdmIPC, name, 84)
NV_AT(NV_RequestAdmIPC, pass, 148) NV_AT(NV_RequestAdmIPC, dev, 212)
NV_SIZE(NV_RequestScreen, 40) NV_SIZE(NV_RequestPlayScreen, 76) NV_AT(NV_RequestPlayScreen, download_stop_time, 72)
NV_SIZE(NV_RequestWinRec, 12) NV_SIZE(NV_RequestStorage, 8)
NV_SIZE(NV_RequestUserinfo, 72) NV_AT(NV_RequestUserinfo, user, 8)
NV_SIZE(NV_RequestADMuser, 276) NV_AT(NV_RequestADMuser, user_psw, 132) NV_AT(NV_RequestADMuser, playchan, 196)
NV_AT(NV_RequestADMuser, sysconfig, 260)
NV_SIZE(NV_RequestSyslog, 12) NV_SIZE(NV_RequestOpenLog, 32) NV_SIZE(NV_RequestOTA, 24)
NV_AT(NV_RequestOTA, check_sum, 20) NV_SIZE(NV_RequestState, 8)
NV_SIZE(NV_RequestGb28181Set, 6552) NV_AT(NV_RequestGb28181Set, server_port, 68) NV_AT(NV_RequestGb28181Set, alarm_in_id, 200)
NV_AT(NV_RequestGb28181Set, video_in_id, 2248) NV_AT(NV_RequestGb28181Set, audio_out_id, 4296)
NV_AT(NV_RequestGb28181Set, username, 6344) NV_AT(NV_RequestGb28181Set, password, 6472)
NV_AT(NV_RequestGb28181Set, heartbeat_num, 6536) NV_AT(NV_RequestGb28181Set, expires, 6548)

NV_SIZE(NV_ResponseNoce, 68) NV_SIZE(NV_ResponseAuth, 4) NV_SIZE(NV_ResponseOTA, 4)
NV_SIZE(NV_ResponseLogin, 708) NV_AT(NV_ResponseLogin, soft_build, 196) NV_AT(NV_ResponseLogin, firm_ver, 260)
NV_AT(NV_ResponseLogin, support_audio_rate, 316) NV_AT(NV_ResponseLogin, custom_hard_ver, 320)
NV_AT(NV_ResponseLogin, license, 640) NV_AT(NV_ResponseLogin, platform_id, 704)
NV_SIZE(S_RECORD_FILEINFO, 88) NV_AT(S_RECORD_FILEINFO, szRecordName, 8) NV_AT(S_RECORD_FILEINFO, startTime, 72)
NV_AT(S_RECORD_FILEINFO, fileType, 84)
NV_SIZE(NV_ResponseSearchRec, 5644) NV_AT(NV_ResponseSearchRec, files, 12)
NV_SIZE(NV_ResponseSet, 16)
NV_SIZE(NV_ResponseNormalset, 172) NV_AT(NV_ResponseNormalset, showWifiSignal, 76) NV_AT(NV_ResponseNormalset, lang_option, 108)
NV_SIZE(NV_PagePreviewChan, 76) NV_SIZE(NV_PagePreviewWin, 60) NV_AT(NV_PagePreviewWin, vwidth, 36)
NV_SIZE(NV_ResponsePagePreview, 3432) NV_AT(NV_ResponsePagePreview, chan, 40) NV_AT(NV_ResponsePagePreview, win, 2472)
NV_SIZE(NV_PagePlayChan, 72) NV_SIZE(NV_PagePlayWin, 28)
NV_SIZE(NV_ResponsePagePlay, 2764) NV_AT(NV_ResponsePagePlay, chan, 12) NV_AT(NV_ResponsePagePlay, win, 2316)
NV_SIZE(NV_ResponseUploadMsg, 84) NV_AT(NV_ResponseUploadMsg, str_value1, 20)
NV_SIZE(NV_ResponseWinRec, 780) NV_SIZE(NV_ResponseDownload, 648) NV_SIZE(NV_DownloadTask, 40)
NV_SIZE(NV_StoragePart, 92) NV_AT(NV_StoragePart, path, 28)
NV_SIZE(NV_ResponseStorage, 1480) NV_AT(NV_ResponseStorage, part, 8)
NV_SIZE(NV_ResponseStorageSet, 1492) NV_AT(NV_ResponseStorageSet, part, 20)
NV_SIZE(NV_IPCListItem, 412) NV_AT(NV_IPCListItem, port, 132) NV_AT(NV_IPCListItem, bconnect, 396)
NV_SIZE(NV_ResponseIPCList, 13260) NV_AT(NV_ResponseIPCList, ndevs, 72) NV_AT(NV_ResponseIPCList, ipclist, 76)
NV_SIZE(NV_OnlineIPCItem, 328) NV_AT(NV_OnlineIPCItem, manufacturer, 72)
NV_SIZE(NV_ResponseOnlineIPC, 10504)
NV_SIZE(NV_NetCardInfo, 196) NV_SIZE(NV_ResponseNetCard, 920) NV_AT(NV_ResponseNetCard, dns0, 792)
NV_AT(NV_ResponseNetCard, dns1, 856)
NV_SIZE(NV_NetNode, 136) NV_SIZE(NV_ResponseNetTopology, 2184)
NV_SIZE(NV_MotionChan, 1184) NV_AT(NV_MotionChan, md_region, 56) NV_AT(NV_MotionChan, nn_person_enable, 1080)
NV_AT(NV_MotionChan, nn_person_end_hour, 1096) NV_AT(NV_MotionChan, db_dect_end_hour, 1140)
NV_AT(NV_MotionChan, sound_light_alarm_volum, 1168) NV_AT(NV_MotionChan, sub_resolution, 1180)
NV_SIZE(NV_ResponseMotionDect, 42644) NV_AT(NV_ResponseMotionDect, motions, 20)
NV_SIZE(NV_UserItem, 208) NV_AT(NV_UserItem, playchan, 128) NV_AT(NV_UserItem, sysconfig, 192)
NV_SIZE(NV_ResponseUserinfo, 3340) NV_AT(NV_ResponseUserinfo, users, 12)
NV_SIZE(NV_GroupItem, 208) NV_SIZE(NV_ResponseGroupinfo, 840)
NV_SIZE(NV_ResponseResetinfo, 40) NV_AT(NV_ResponseResetinfo, week_day, 12)
NV_SIZE(NV_SyslogItem, 272) NV_SIZE(NV_ResponseSyslog, 13608)
NV_SIZE(NV_ResponseOpenLog, 8)
NV_SIZE(NV_ResponseWIFI, 272) NV_AT(NV_ResponseWIFI, wlan0_pass, 132) NV_AT(NV_ResponseWIFI, wlan0_channel, 260)
NV_SIZE(NV_IntelligenceObj, 24) NV_SIZE(NV_ResponseIntelligenceDect, 792) NV_AT(NV_ResponseIntelligenceDect, nnResult, 24)
NV_SIZE(NV_WifiAp, 72) NV_SIZE(NV_ResponseScanWifi, 2312)
NV_SIZE(NV_ResponseState, 40) NV_AT(NV_ResponseState, wifi_type, 36)
NV_SIZE(NV_ResponseGb28181Get, 6556) NV_AT(NV_ResponseGb28181Get, enable, 4) NV_AT(NV_ResponseGb28181Get, server_port, 72)
NV_AT(NV_ResponseGb28181Get, video_in_id, 2252) NV_AT(NV_ResponseGb28181Get, expires, 6552)
#undef NV_SIZE
#undef NV_AT

#ifdef __cplusplus
}
#endif
#endif
