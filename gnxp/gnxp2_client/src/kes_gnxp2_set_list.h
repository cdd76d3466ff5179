#ifndef KES_GNXP2_SET_LIST_H
#define KES_GNXP2_SET_LIST_H
/* The Set actions whose integer arguments go to int_value1.. in argument order:
 * X(name, action, number of integers). */
#define KES_GNXP2_SET_LIST(X) \
    X(set_languages, 1, 1) \
    X(set_show_wifi_signal, 4, 1) \
    X(set_boot_wizard, 5, 1) \
    X(set_camera_sound, 6, 1) \
    X(set_date_format, 7, 1) \
    X(set_time_format, 8, 1) \
    X(set_time_sync, 9, 1) \
    X(set_time_zone, 10, 1) \
    X(set_idst, 11, 1) \
    X(set_ipc_mic_by_winidx, 13, 2) \
    X(set_ipc_daynight_by_winidx, 14, 2) \
    X(set_ipc_flip_by_winidx, 15, 2) \
    X(set_schedule_record_enable, 16, 1) \
    X(set_cycle_record_enable, 17, 1) \
    X(set_md_level, 18, 2) \
    X(set_md_timeseg, 19, 5) \
    X(set_md_trigger, 20, 3) \
    X(set_reset_weekday, 21, 2) \
    X(set_reset_time, 22, 2) \
    X(set_speeker_on_off, 23, 2) \
    X(set_speeker_vol, 24, 1) \
    X(set_speeker_winidx, 25, 1) \
    X(set_zoom_winidx, 26, 4) \
    X(set_wifi_channel, 30, 1) \
    X(set_wifi_better, 31, 1) \
    X(set_utc_time_sec, 32, 1) \
    X(set_ad_hoc_networks, 34, 1) \
    X(set_chan_video_bitrate, 35, 3) \
    X(set_login_status, 36, 1) \
    X(set_chan_video_encode, 37, 3) \
    X(set_nn_person_onoff, 40, 2) \
    X(set_nn_person_score, 41, 2) \
    X(set_nn_person_draw, 42, 2) \
    X(set_nn_person_timeseg, 43, 5) \
    X(set_type_chan_light, 45, 2) \
    X(set_db_dect_level, 47, 2) \
    X(set_db_dect_timeseg, 48, 5) \
    X(set_db_dect_trigger, 49, 3) \
    X(set_nn_person_trigger, 49, 3) \
    X(set_record_expired, 50, 1) \
    X(set_ipc_cover_by_winidx, 54, 2) \
    X(set_ipc_human_filter, 55, 2) \
    X(set_ipc_sound_light_alarm_enable, 56, 2) \
    X(set_ipc_sound_light_alarm_type, 57, 2) \
    X(set_ipc_sound_light_alarm_volum, 58, 2) \
    X(set_ipc_mic, 59, 2) \
    X(set_ipc_flip, 60, 2) \
    X(set_ipc_daynight, 61, 2) \
    X(call_preset_point, 62, 2) \
    X(set_preset_point, 63, 2) \
    X(set_ipc_cover, 65, 2) \
    X(set_ipc_force_i_frame, 66, 2) \
    X(set_ipc_status_led, 67, 1) \
    X(set_resolution, 68, 3) \
    X(set_comm_mode, 70, 2) \
    X(set_audio_aec, 71, 2) \
    X(set_audio_in_sample_rate, 72, 2) \
    X(set_tracking_enable, 75, 2) \
    X(set_antiflicker_freq, 76, 2) \
    X(set_warning_siren_enable, 77, 2) \
    X(set_whitelight_enable, 78, 2) \
    X(set_whitelight_sec, 79, 2) \
    X(ota_do, 141, 0) \
    X(set_reboot, 188, 0) \
    X(set_ptz_move_by_winidx, 300, 2) \
    X(set_ptz_move, 302, 2) \
    X(set_formatdisk, 10000, 1)


#endif
