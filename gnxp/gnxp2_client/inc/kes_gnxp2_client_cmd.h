#ifndef KES_GNXP2_CLIENT_CMD_H
#define KES_GNXP2_CLIENT_CMD_H
/* Command functions on a logged-in command handle, record search and playback control.
 * Result of every command (unless noted): with async set, the exchange's result (0 once
 * queued); otherwise 0 when the device answered result 1000 (the answer then copied whole into
 * the caller's buffer, when given), the device's own result code when it answered otherwise,
 * -1 when refused, not sent or not answered within 6000 ms. */
#include "kes_gnxp2_client.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- record getters: the buffer (may be null) receives the whole answer record ---- */
KES_API int kes_gnxp2_client_get_normal_set_info(void *handle, NV_ResponseNormalset *out,
                                                 bool async);
KES_API int kes_gnxp2_client_get_storage_set_info(void *handle, NV_ResponseStorageSet *out,
                                                  bool async);
KES_API int kes_gnxp2_client_get_netcard_info(void *handle, NV_ResponseNetCard *out, bool async);
KES_API int kes_gnxp2_client_get_ipclist_info(void *handle, NV_ResponseIPCList *out, bool async);
KES_API int kes_gnxp2_client_get_online_ipc_info(void *handle, NV_ResponseOnlineIPC *out,
                                                 bool async);
KES_API int kes_gnxp2_client_get_user_info(void *handle, NV_ResponseUserinfo *out, bool async);
KES_API int kes_gnxp2_client_get_Gb28181_param(void *handle, NV_ResponseGb28181Get *out,
                                               bool async);
KES_API int kes_gnxp2_client_get_cpas_and_status(void *handle, NV_ResponseMotionDect *out,
                                                 bool async);
KES_API int kes_gnxp2_client_get_state(void *handle, int chan, NV_ResponseState *out, bool async);

/* ---- Set actions (request 100700); the action code follows each declaration ---- */
/* Texts longer than 63 characters are refused (-1) before anything is sent. */
KES_API int kes_gnxp2_client_set_nvr_name(void *handle, const char *name, bool async); /* 3 */
KES_API int kes_gnxp2_client_set_ipc_devname(void *handle, int chan, const char *name,
                                             bool async); /* 12 */
/* The card is not sent (int_value1 is always 0). */
KES_API int kes_gnxp2_client_set_net_dhcp(void *handle, int card, int dhcp, bool async); /* 27 */
KES_API int kes_gnpx2_client_set_net_ipv4(void *handle, int card, const char *ip,
                                          const char *mask, const char *gateway,
                                          bool async); /* 28 */
KES_API int kes_gnxp2_client_set_net_dns(void *handle, const char *dns1, const char *dns2,
                                         bool async); /* 29 */
/* grid: 144 ints, 9 rows of 16; a cell is on when non-zero. */
KES_API int kes_gnxp2_client_set_md_region(void *handle, int chan, const int *grid,
                                           bool async); /* 39 */
/* text may be null (sent empty). */
KES_API int kes_gnxp2_client_set_factory(void *handle, const char *text, bool async); /* 20000 */
KES_API int kes_gnxp2_client_set_languages(void *handle, int value, bool async); /* 1 */
KES_API int kes_gnxp2_client_set_show_wifi_signal(void *handle, int value, bool async); /* 4 */
KES_API int kes_gnxp2_client_set_boot_wizard(void *handle, int value, bool async); /* 5 */
KES_API int kes_gnxp2_client_set_camera_sound(void *handle, int value, bool async); /* 6 */
KES_API int kes_gnxp2_client_set_date_format(void *handle, int value, bool async); /* 7 */
KES_API int kes_gnxp2_client_set_time_format(void *handle, int value, bool async); /* 8 */
KES_API int kes_gnxp2_client_set_time_sync(void *handle, int value, bool async); /* 9 */
KES_API int kes_gnxp2_client_set_time_zone(void *handle, int value, bool async); /* 10 */
KES_API int kes_gnxp2_client_set_idst(void *handle, int value, bool async); /* 11 */
KES_API int kes_gnxp2_client_set_ipc_mic_by_winidx(void *handle, int winidx, int value,
                                                   bool async); /* 13 */
KES_API int kes_gnxp2_client_set_ipc_daynight_by_winidx(void *handle, int winidx, int value,
                                                        bool async); /* 14 */
KES_API int kes_gnxp2_client_set_ipc_flip_by_winidx(void *handle, int winidx, int value,
                                                    bool async); /* 15 */
KES_API int kes_gnxp2_client_set_schedule_record_enable(void *handle, int enable,
                                                        bool async); /* 16 */
KES_API int kes_gnxp2_client_set_cycle_record_enable(void *handle, int enable, bool async); /* 17 */
KES_API int kes_gnxp2_client_set_md_level(void *handle, int chan, int level, bool async); /* 18 */
KES_API int kes_gnxp2_client_set_md_timeseg(void *handle, int chan, int start_hour, int start_mins,
                                            int end_hour, int end_mins, bool async); /* 19 */
KES_API int kes_gnxp2_client_set_md_trigger(void *handle, int chan, int trig_app, int trig_rec,
                                            bool async); /* 20 */
KES_API int kes_gnxp2_client_set_reset_weekday(void *handle, int value1, int value2,
                                               bool async); /* 21 */
KES_API int kes_gnxp2_client_set_reset_time(void *handle, int hour, int mins, bool async); /* 22 */
KES_API int kes_gnxp2_client_set_speeker_on_off(void *handle, int winidx, int on,
                                                bool async); /* 23 */
KES_API int kes_gnxp2_client_set_speeker_vol(void *handle, int volume, bool async); /* 24 */
KES_API int kes_gnxp2_client_set_speeker_winidx(void *handle, int winidx, bool async); /* 25 */
KES_API int kes_gnxp2_client_set_zoom_winidx(void *handle, int winidx, int value2, int value3,
                                             int value4, bool async); /* 26 */
KES_API int kes_gnxp2_client_set_wifi_channel(void *handle, int channel, bool async); /* 30 */
KES_API int kes_gnxp2_client_set_wifi_better(void *handle, int value, bool async); /* 31 */
KES_API int kes_gnxp2_client_set_utc_time_sec(void *handle, int utc_sec, bool async); /* 32 */
KES_API int kes_gnxp2_client_set_ad_hoc_networks(void *handle, int value, bool async); /* 34 */
KES_API int kes_gnxp2_client_set_chan_video_bitrate(void *handle, int chan, int stream, int bitrate,
                                                    bool async); /* 35 */
KES_API int kes_gnxp2_client_set_login_status(void *handle, int value, bool async); /* 36 */
KES_API int kes_gnxp2_client_set_chan_video_encode(void *handle, int chan, int stream, int encode,
                                                   bool async); /* 37 */
KES_API int kes_gnxp2_client_set_nn_person_onoff(void *handle, int chan, int on,
                                                 bool async); /* 40 */
KES_API int kes_gnxp2_client_set_nn_person_score(void *handle, int chan, int score,
                                                 bool async); /* 41 */
KES_API int kes_gnxp2_client_set_nn_person_draw(void *handle, int chan, int draw,
                                                bool async); /* 42 */
KES_API int kes_gnxp2_client_set_nn_person_timeseg(void *handle, int chan, int start_hour,
                                                   int start_mins, int end_hour, int end_mins,
                                                   bool async); /* 43 */
KES_API int kes_gnxp2_client_set_type_chan_light(void *handle, int chan, int type,
                                                 bool async); /* 45 */
KES_API int kes_gnxp2_client_set_db_dect_level(void *handle, int chan, int level,
                                               bool async); /* 47 */
KES_API int kes_gnxp2_client_set_db_dect_timeseg(void *handle, int chan, int start_hour,
                                                 int start_mins, int end_hour, int end_mins,
                                                 bool async); /* 48 */
KES_API int kes_gnxp2_client_set_db_dect_trigger(void *handle, int chan, int trig_app, int trig_rec,
                                                 bool async); /* 49 */
KES_API int kes_gnxp2_client_set_nn_person_trigger(void *handle, int chan, int trig_app,
                                                   int trig_rec, bool async); /* 49 */
KES_API int kes_gnxp2_client_set_record_expired(void *handle, int days, bool async); /* 50 */
KES_API int kes_gnxp2_client_set_ipc_cover_by_winidx(void *handle, int winidx, int on,
                                                     bool async); /* 54 */
KES_API int kes_gnxp2_client_set_ipc_human_filter(void *handle, int chan, int on,
                                                  bool async); /* 55 */
KES_API int kes_gnxp2_client_set_ipc_sound_light_alarm_enable(void *handle, int chan, int on,
                                                              bool async); /* 56 */
KES_API int kes_gnxp2_client_set_ipc_sound_light_alarm_type(void *handle, int chan, int type,
                                                            bool async); /* 57 */
KES_API int kes_gnxp2_client_set_ipc_sound_light_alarm_volum(void *handle, int chan, int volume,
                                                             bool async); /* 58 */
KES_API int kes_gnxp2_client_set_ipc_mic(void *handle, int chan, int on, bool async); /* 59 */
KES_API int kes_gnxp2_client_set_ipc_flip(void *handle, int chan, int on, bool async); /* 60 */
KES_API int kes_gnxp2_client_set_ipc_daynight(void *handle, int chan, int mode,
                                              bool async); /* 61 */
KES_API int kes_gnxp2_client_call_preset_point(void *handle, int chan, int point,
                                               bool async); /* 62 */
KES_API int kes_gnxp2_client_set_preset_point(void *handle, int chan, int point,
                                              bool async); /* 63 */
KES_API int kes_gnxp2_client_set_ipc_cover(void *handle, int chan, int on, bool async); /* 65 */
KES_API int kes_gnxp2_client_set_ipc_force_i_frame(void *handle, int chan, int stream,
                                                   bool async); /* 66 */
KES_API int kes_gnxp2_client_set_ipc_status_led(void *handle, int on, bool async); /* 67 */
KES_API int kes_gnxp2_client_set_resolution(void *handle, int chan, int stream, int resolution,
                                            bool async); /* 68 */
KES_API int kes_gnxp2_client_set_comm_mode(void *handle, int chan, int mode, bool async); /* 70 */
KES_API int kes_gnxp2_client_set_audio_aec(void *handle, int chan, int on, bool async); /* 71 */
KES_API int kes_gnxp2_client_set_audio_in_sample_rate(void *handle, int chan, int rate,
                                                      bool async); /* 72 */
KES_API int kes_gnxp2_client_set_tracking_enable(void *handle, int chan, int on,
                                                 bool async); /* 75 */
KES_API int kes_gnxp2_client_set_antiflicker_freq(void *handle, int chan, int freq,
                                                  bool async); /* 76 */
KES_API int kes_gnxp2_client_set_warning_siren_enable(void *handle, int chan, int on,
                                                      bool async); /* 77 */
KES_API int kes_gnxp2_client_set_whitelight_enable(void *handle, int chan, int on,
                                                   bool async); /* 78 */
KES_API int kes_gnxp2_client_set_whitelight_sec(void *handle, int chan, int seconds,
                                                bool async); /* 79 */
KES_API int kes_gnxp2_client_ota_do(void *handle, bool async); /* 141 */
KES_API int kes_gnxp2_client_set_reboot(void *handle, bool async); /* 188 */
KES_API int kes_gnxp2_client_set_ptz_move_by_winidx(void *handle, int winidx, int direction,
                                                    bool async); /* 300 */
KES_API int kes_gnxp2_client_set_ptz_move(void *handle, int chan, int direction,
                                          bool async); /* 302 */
KES_API int kes_gnxp2_client_set_formatdisk(void *handle, int disk, bool async); /* 10000 */

/* ---- record-month queries: *days (when given) gets the answer's day mask, 0 on failure ---- */
KES_API int kes_gnxp2_client_query_recmonth_by_winidx(void *handle, int value1, int value2,
                                                      int value3, int *days, bool async); /* 5000 */
KES_API int kes_gnxp2_client_query_recmonth(void *handle, int value1, int value2, int value3,
                                            int value4, int *days, bool async); /* 5002 */

/* ---- whole-record setters: the caller's record is sent unchanged ---- */
KES_API int kes_gnxp2_client_set_adm_chan(void *handle, const NV_RequestAdmIPC *req, bool async);
KES_API int kes_gnxp2_client_set_Gb28181_param(void *handle, const NV_RequestGb28181Set *req,
                                               bool async);

/* ---- firmware upload ---- */
/* The whole packet (48-byte header, about 160 bytes of JSON, the chunk) must fit the command
 * connection's send ring (131071 bytes free at most): chunks above this are refused. */
#define GNXP2_OTA_CHUNK_MAX (127 * 1024)
/* One chunk of the image (request 102000, the chunk as raw tail, 15000 ms). 0 on result 1000,
 * else -1 or the device's code. Apply the image after the last chunk with ota_do. */
KES_API int kes_gnxp2_client_send_ota_package(void *handle, int chan, int total_len,
                                              int offset, const char *dat, int len, bool async);

/* ---- record search (command handle) ---- */
/* Pages of up to 64 (a device may send fewer) until ntotal entries or the capacity is reached,
 * or a page brings none; a search that ends below ntotal is logged. The entries written, or
 * -1 / the device's code (entries of earlier pages stay in the array). */
KES_API int kes_gnxp2_client_search_record(void *handle, int chan, int stream, int fileType,
                                           int startTime, int endTime, S_RECORD_FILEINFO *files,
                                           int capacity);
/* The same, telling a refusal apart from a count: the entries written, or -1; when the device
 * refused a page, -1 with its result code in *device_result (0 otherwise). */
KES_API int kes_gnxp2_client_search_record_ex(void *handle, int chan, int stream, int fileType,
                                              int startTime, int endTime,
                                              S_RECORD_FILEINFO *files, int capacity,
                                              int *device_result);

/* ---- playback control (playback sub-handle): 0 on result 1000, else -1 or the code ---- */
/* File names longer than 63 characters are refused. */
KES_API int kes_gnxp2_client_start_playback_byfile(void *playback_handle, int chan,
                                                   const char *filename, int start_time,
                                                   int stop_time); /* 1 */
KES_API int kes_gnxp2_client_pause_playback(void *playback_handle);              /* 3 */
KES_API int kes_gnxp2_client_continue_playback(void *playback_handle);           /* 4 */
KES_API int kes_gnxp2_client_locate_playback(void *playback_handle, int seek_time); /* 5 */
KES_API int kes_gnxp2_client_fast_playback(void *playback_handle, int speed);    /* 6 */
KES_API int kes_gnxp2_client_slow_playback(void *playback_handle, int speed);    /* 7 */
KES_API int kes_gnxp2_client_back_playback(void *playback_handle);               /* 8 */
KES_API int kes_gnxp2_client_normal_playback(void *playback_handle);             /* 9 */
KES_API int kes_gnxp2_client_start_download_byfile(void *playback_handle, int chan,
                                                   const char *filename, int start_time,
                                                   int stop_time); /* 10 */
KES_API int kes_gnxp2_client_stop_download_byfile(void *playback_handle);        /* 11 */
KES_API int kes_gnxp2_client_step_playback(void *playback_handle);               /* 12 */

#ifdef __cplusplus
}
#endif
#endif
