// Every setter against the device simulator: the action code and where each value lands in the
// recorded Set body; the result rule; the setters that place texts; getters and month queries.
#include "gnxp2_sim_fixture.h"
#include "kes_gnxp2_client_cmd.h"

#include <cstring>

using namespace gnxp2test;
using gnxp2sim::Reply;

namespace {

// Each test starts with a handle already logged in to the simulator; tests then read the Set
// requests the simulator recorded.
class Commands : public SimTest
{
protected:
    void SetUp() override
    {
        // Creates the handle first; login needs it.
        SimTest::SetUp();
        // A failed login stops the test before it runs.
        ASSERT_EQ(login(), 0);
    }
    // The nth Set body the device received.
    gnxp2sim::Request lastSet()
    {
        // Scans every recorded request and keeps the last one with code 100700; it stays
        // default-constructed when no Set was recorded.
        gnxp2sim::Request last;
        for (const auto &r : sim.requests())
            if (r.cmd == 100700)
                last = r;
        // Returned by value, so later requests do not change it.
        return last;
    }
    // Counts every 100700 request recorded so far.
    int sets()
    {
        int n = 0;
        for (const auto &r : sim.requests())
            n += r.cmd == 100700;
        return n;
    }
    // Checks one Set body against an action and the values given, with every slot that is not
    // given expected to be 0 or empty.
    void expectSet(const gnxp2sim::Request &r, int action, std::vector<int> ints,
                   std::vector<std::string> texts = {})
    {
        EXPECT_EQ(r.intField("action"), action);
        // Pads missing integers with 0, e.g. {5} becomes {5, 0, 0, 0, 0}.
        ints.resize(5, 0);
        // Pads missing texts with empty strings up to three.
        texts.resize(3);
        // int_value1 to int_value5, compared in order with the padded list.
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(r.intField(("int_value" + std::to_string(i + 1)).c_str()), ints[size_t(i)])
                << "int_value" << i + 1;
        // string_value1 to string_value3, compared with the padded list.
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(r.textField(("string_value" + std::to_string(i + 1)).c_str()),
                      texts[size_t(i)])
                << "string_value" << i + 1;
    }
};

// One setter under test: its name for traces, the action code it must send, how many integer
// arguments it takes, and its function pointer stored with its type erased.
struct Setter
{
    // Printed by SCOPED_TRACE to name the failing setter.
    const char *name;
    // The action value the recorded Set body must carry.
    int action;
    // Picks the signature callSetter casts the pointer back to; 0 to 5.
    int ints;
    // Stored without its real type; callSetter casts it back before any call.
    void (*fn)();
};

// Pastes the name onto kes_gnxp2_client_ to form the function, e.g. set_reboot becomes
// kes_gnxp2_client_set_reboot.
#define SETTER(name, action, n) {#name, action, n, reinterpret_cast<void (*)()>(&kes_gnxp2_client_##name)}

// Written from the action table: the general rule puts the integers in argument order.
const Setter kSetters[] = {
    SETTER(set_languages, 1, 1),
    SETTER(set_show_wifi_signal, 4, 1),
    SETTER(set_boot_wizard, 5, 1),
    SETTER(set_camera_sound, 6, 1),
    SETTER(set_date_format, 7, 1),
    SETTER(set_time_format, 8, 1),
    SETTER(set_time_sync, 9, 1),
    SETTER(set_time_zone, 10, 1),
    SETTER(set_idst, 11, 1),
    SETTER(set_ipc_mic_by_winidx, 13, 2),
    SETTER(set_ipc_daynight_by_winidx, 14, 2),
    SETTER(set_ipc_flip_by_winidx, 15, 2),
    SETTER(set_schedule_record_enable, 16, 1),
    SETTER(set_cycle_record_enable, 17, 1),
    SETTER(set_md_level, 18, 2),
    SETTER(set_md_timeseg, 19, 5),
    SETTER(set_md_trigger, 20, 3),
    SETTER(set_reset_weekday, 21, 2),
    SETTER(set_reset_time, 22, 2),
    SETTER(set_speeker_on_off, 23, 2),
    SETTER(set_speeker_vol, 24, 1),
    SETTER(set_speeker_winidx, 25, 1),
    SETTER(set_zoom_winidx, 26, 4),
    SETTER(set_wifi_channel, 30, 1),
    SETTER(set_wifi_better, 31, 1),
    SETTER(set_utc_time_sec, 32, 1),
    SETTER(set_ad_hoc_networks, 34, 1),
    SETTER(set_chan_video_bitrate, 35, 3),
    SETTER(set_login_status, 36, 1),
    SETTER(set_chan_video_encode, 37, 3),
    SETTER(set_nn_person_onoff, 40, 2),
    SETTER(set_nn_person_score, 41, 2),
    SETTER(set_nn_person_draw, 42, 2),
    SETTER(set_nn_person_timeseg, 43, 5),
    SETTER(set_type_chan_light, 45, 2),
    SETTER(set_db_dect_level, 47, 2),
    SETTER(set_db_dect_timeseg, 48, 5),
    SETTER(set_db_dect_trigger, 49, 3),
    SETTER(set_nn_person_trigger, 49, 3),
    SETTER(set_record_expired, 50, 1),
    SETTER(set_ipc_cover_by_winidx, 54, 2),
    SETTER(set_ipc_human_filter, 55, 2),
    SETTER(set_ipc_sound_light_alarm_enable, 56, 2),
    SETTER(set_ipc_sound_light_alarm_type, 57, 2),
    SETTER(set_ipc_sound_light_alarm_volum, 58, 2),
    SETTER(set_ipc_mic, 59, 2),
    SETTER(set_ipc_flip, 60, 2),
    SETTER(set_ipc_daynight, 61, 2),
    SETTER(call_preset_point, 62, 2),
    SETTER(set_preset_point, 63, 2),
    SETTER(set_ipc_cover, 65, 2),
    SETTER(set_ipc_force_i_frame, 66, 2),
    SETTER(set_ipc_status_led, 67, 1),
    SETTER(set_resolution, 68, 3),
    SETTER(set_comm_mode, 70, 2),
    SETTER(set_audio_aec, 71, 2),
    SETTER(set_audio_in_sample_rate, 72, 2),
    SETTER(set_tracking_enable, 75, 2),
    SETTER(set_antiflicker_freq, 76, 2),
    SETTER(set_warning_siren_enable, 77, 2),
    SETTER(set_whitelight_enable, 78, 2),
    SETTER(set_whitelight_sec, 79, 2),
    SETTER(ota_do, 141, 0),
    SETTER(set_reboot, 188, 0),
    SETTER(set_ptz_move_by_winidx, 300, 2),
    SETTER(set_ptz_move, 302, 2),
    SETTER(set_formatdisk, 10000, 1),
};

// Casts the setter back to handle, s.ints integers and a trailing bool, and passes false so the
// call waits for the answer. Every count above 4 uses the five-integer form.
int callSetter(const Setter &s, void *h, const int *v)
{
    // 0 gives (h, false); 1 gives (h, v[0], false); and so on up to five integers.
    switch (s.ints) {
    case 0:
        return reinterpret_cast<int (*)(void *, bool)>(s.fn)(h, false);
    case 1:
        return reinterpret_cast<int (*)(void *, int, bool)>(s.fn)(h, v[0], false);
    case 2:
        return reinterpret_cast<int (*)(void *, int, int, bool)>(s.fn)(h, v[0], v[1], false);
    case 3:
        return reinterpret_cast<int (*)(void *, int, int, int, bool)>(s.fn)(h, v[0], v[1], v[2],
                                                                           false);
    case 4:
        return reinterpret_cast<int (*)(void *, int, int, int, int, bool)>(s.fn)(
            h, v[0], v[1], v[2], v[3], false);
    default:
        return reinterpret_cast<int (*)(void *, int, int, int, int, int, bool)>(s.fn)(
            h, v[0], v[1], v[2], v[3], v[4], false);
    }
}

TEST_F(Commands, EverySetterPlacesItsValues)
{
    // Distinct values, one of them negative, so a swapped slot or a lost sign shows.
    const int values[5] = {11, -22, 33, 44, 55};
    for (const Setter &s : kSetters) {
        SCOPED_TRACE(s.name);
        // Returns 0 when the simulator's default answer is accepted.
        ASSERT_EQ(callSetter(s, handle, values), 0);
        // Only the first s.ints values are expected in order, e.g. 2 gives {11, -22} and zeros
        // after.
        expectSet(lastSet(), s.action, std::vector<int>(values, values + s.ints));
    }
    // One Set request per setter, so no setter sends twice or not at all.
    EXPECT_EQ(sets(), int(sizeof kSetters / sizeof kSetters[0]));
    // A null handle is refused before anything is sent, with the setter's own check line.
    log.clear();
    // The handle check comes before anything is sent.
    EXPECT_EQ(kes_gnxp2_client_set_reboot(nullptr, false), -1);
    EXPECT_TRUE(log.contains("check [handle == NULL]"));
}

TEST_F(Commands, SettersThatPlaceTexts)
{
    // The name goes to string_value1 with no integers.
    ASSERT_EQ(kes_gnxp2_client_set_nvr_name(handle, "Front door", false), 0);
    expectSet(lastSet(), 3, {}, {"Front door"});
    ASSERT_EQ(kes_gnxp2_client_set_ipc_devname(handle, 5, "Yard", false), 0);
    // The channel goes to int_value1 and the name to string_value1.
    expectSet(lastSet(), 12, {5}, {"Yard"});
    ASSERT_EQ(kes_gnxp2_client_set_net_dhcp(handle, 3, 1, false), 0);
    // The card argument 3 is dropped: int_value1 is 0 and the second argument becomes int_value2.
    expectSet(lastSet(), 27, {0, 1}); // the card is not sent
    ASSERT_EQ(kes_gnpx2_client_set_net_ipv4(handle, 2, "192.168.1.20", "255.255.255.0",
                                            "192.168.1.1", false), 0);
    // The card argument 2 is dropped as well; the three addresses fill the three texts in argument
    // order.
    expectSet(lastSet(), 28, {0}, {"192.168.1.20", "255.255.255.0", "192.168.1.1"});
    ASSERT_EQ(kes_gnxp2_client_set_net_dns(handle, "8.8.8.8", "1.1.1.1", false), 0);
    expectSet(lastSet(), 29, {}, {"8.8.8.8", "1.1.1.1"});
    // A null text is sent as an empty string_value1, not refused.
    ASSERT_EQ(kes_gnxp2_client_set_factory(handle, nullptr, false), 0);
    expectSet(lastSet(), 20000, {}, {""});
    ASSERT_EQ(kes_gnxp2_client_set_factory(handle, "keep-net", false), 0);
    expectSet(lastSet(), 20000, {}, {"keep-net"});

    // 144 cells; every third cell, starting at cell 0, is nonzero.
    int grid[144];
    for (int i = 0; i < 144; i++)
        grid[i] = (i % 3 == 0) ? 7 : 0;
    // The region is sent as texts, with the second argument in int_value1.
    ASSERT_EQ(kes_gnxp2_client_set_md_region(handle, 2, grid, false), 0);
    std::string rows[3];
    // Any nonzero cell becomes '1' and zero becomes '0', 48 cells per text; cell 0 gives
    // "100100...", and since 48 is a multiple of 3 all three rows are the same.
    for (int i = 0; i < 144; i++)
        rows[i / 48] += grid[i] ? '1' : '0';
    expectSet(lastSet(), 39, {2}, {rows[0], rows[1], rows[2]});
}

// Texts that do not fit their 64-byte field are refused before anything is sent.
TEST_F(Commands, OverlongTextsAreRefusedUnsent)
{
    // A 64-byte field holds 63 characters plus the terminator, so 64 characters do not fit.
    const std::string ok(63, '1'), longer(64, '1');
    // The Set count before the refused calls; it must not change.
    int before = sets();
    // An overlong text in any of the three address arguments is refused.
    EXPECT_EQ(kes_gnpx2_client_set_net_ipv4(handle, 0, longer.c_str(), "m", "g", false), -1);
    EXPECT_EQ(kes_gnpx2_client_set_net_ipv4(handle, 0, "i", "m", longer.c_str(), false), -1);
    // A null address is refused as well.
    EXPECT_EQ(kes_gnpx2_client_set_net_ipv4(handle, 0, "i", nullptr, "g", false), -1);
    EXPECT_EQ(kes_gnxp2_client_set_net_dns(handle, "d", longer.c_str(), false), -1);
    EXPECT_EQ(kes_gnxp2_client_set_nvr_name(handle, longer.c_str(), false), -1);
    EXPECT_EQ(kes_gnxp2_client_set_ipc_devname(handle, 0, longer.c_str(), false), -1);
    EXPECT_EQ(kes_gnxp2_client_set_factory(handle, longer.c_str(), false), -1);
    // A null grid is refused with its own check line.
    EXPECT_EQ(kes_gnxp2_client_set_md_region(handle, 0, nullptr, false), -1);
    EXPECT_TRUE(log.contains("check [grid == NULL]"));
    // No refused call sent a request.
    EXPECT_EQ(sets(), before);
    // The 63-character limit itself is accepted and sent unchanged.
    EXPECT_EQ(kes_gnxp2_client_set_nvr_name(handle, ok.c_str(), false), 0);
    expectSet(lastSet(), 3, {}, {ok});
}

TEST_F(Commands, ResultRule)
{
    // An accepted Set returns 0.
    EXPECT_EQ(kes_gnxp2_client_set_ipc_flip(handle, 0, 1, false), 0);
    Reply refused;
    // The simulator answers the next Set with result 1004.
    refused.result = 1004;
    refused.uses = 1;
    sim.script(100700, refused);
    // The device's result code is returned to the caller unchanged.
    EXPECT_EQ(kes_gnxp2_client_set_ipc_flip(handle, 0, 1, false), 1004);
    EXPECT_TRUE(log.contains("ret[16] rsp_ns.result[1004]"));
    bool named = false;
    for (const auto &l : log.lines())
        named |= l.func == "kes_gnxp2_client_set" && l.text == "ret[16] rsp_ns.result[1004]";
    EXPECT_TRUE(named);
    // Queued without waiting: 0.
    EXPECT_EQ(kes_gnxp2_client_set_ipc_flip(handle, 0, 1, true), 0);
}

TEST_F(Commands, MonthQueries)
{
    Reply days;
    // Raw JSON text added to the reply, setting int_value1 to 1234567.
    days.fields = "\"int_value1\":1234567";
    days.uses = 1;
    sim.script(100700, days);
    int mask = -1;
    // The arguments go in order into int_value1 to int_value4 under action 5002.
    EXPECT_EQ(kes_gnxp2_client_query_recmonth(handle, 0, 2026, 12, 1, &mask, false), 0);
    expectSet(lastSet(), 5002, {0, 2026, 12, 1});
    // The mask is read from the reply's int_value1.
    EXPECT_EQ(mask, 1234567);
    Reply refused;
    refused.result = 1002;
    refused.uses = 1;
    sim.script(100700, refused);
    // A refused query returns the device's code and sets the mask to 0.
    EXPECT_EQ(kes_gnxp2_client_query_recmonth(handle, 0, 2026, 12, 1, &mask, false), 1002);
    EXPECT_EQ(mask, 0);
    EXPECT_TRUE(log.contains("ret[16] rsp_ns.result[1002]"));
    mask = -1;
    // The by-window form uses action 5000 with three integers.
    EXPECT_EQ(kes_gnxp2_client_query_recmonth_by_winidx(handle, 3, 2026, 11, &mask, false), 0);
    expectSet(lastSet(), 5000, {3, 2026, 11});
    // With the simulator's default reply the mask comes back 0.
    EXPECT_EQ(mask, 0);
    // A null mask pointer is accepted; the query still returns 0.
    EXPECT_EQ(kes_gnxp2_client_query_recmonth(handle, 0, 1, 2, 3, nullptr, false), 0);
}

} // namespace
