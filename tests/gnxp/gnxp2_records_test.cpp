// Getters, whole-record setters, firmware chunks, the settings pages' calls (each accepted and
// refused), paged record search and playback control against the device simulator.
#include "gnxp2_sim_fixture.h"
#include "kes_gnxp2_client_cmd.h"

#include <cstring>
#include <functional>

using namespace gnxp2test;
using gnxp2sim::Kind;
using gnxp2sim::Reply;

namespace {

// Tests against the device simulator with a logged-in handle. An ASSERT failure in SetUp stops the
// test before any body runs on a handle that is not logged in.
class Records : public SimTest
{
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        ASSERT_EQ(login(), 0);
    }
    // Every request the simulator has recorded with this command, in arrival order. Tests take the
    // size before and after a call to count only that call's exchanges.
    std::vector<gnxp2sim::Request> all(uint32_t cmd)
    {
        std::vector<gnxp2sim::Request> out;
        for (const auto &r : sim.requests())
            if (r.cmd == cmd)
                out.push_back(r);
        return out;
    }
    // A scripted reply carrying a result code (1004 unless given) for a single use. The loop in
    // SettingsPageCalls depends on it being spent after one exchange, because the next row with
    // the same command again expects 0.
    static Reply refused(int result = 1004)
    {
        Reply r;
        r.result = result;
        r.uses = 1;
        return r;
    }
};

TEST_F(Records, GettersCopyTheWholeRecord)
{
    Reply storage;
    // Extra JSON members for the simulated reply, so the getter has non-default values to copy.
    storage.fields = R"("bCycle":1,"n_record_expired_days":30,"nparts":1,"part":[{"path":"/mnt/sd"}])";
    storage.uses = 1;
    sim.script(101015, storage);
    NV_ResponseStorageSet set;
    // Fills the record with 0x5a so that a field the getter never wrote cannot pass by reading as
    // zero by chance.
    memset(&set, 0x5a, sizeof set);
    ASSERT_EQ(kes_gnxp2_client_get_storage_set_info(handle, &set, false), 0);
    EXPECT_EQ(set.result, 1000);
    EXPECT_EQ(set.bCycle, 1);
    EXPECT_EQ(set.n_record_expired_days, 30);
    EXPECT_STREQ(set.part[0].path, "/mnt/sd");
    // No buffer: the exchange runs, nothing is copied.
    EXPECT_EQ(kes_gnxp2_client_get_storage_set_info(handle, nullptr, false), 0);
    // One exchange with a buffer and one without: both reached the simulator.
    EXPECT_EQ(all(101015).size(), 2u);

    NV_ResponseUserinfo users;
    EXPECT_EQ(kes_gnxp2_client_get_user_info(handle, &users, false), 0);
    // The user-info request carries the body version, ball 0 and an empty user.
    gnxp2sim::Request req = all(101027).at(0);
    EXPECT_EQ(req.intField("version"), NV_BODY_VERSION);
    EXPECT_EQ(req.intField("ball"), 0);
    EXPECT_EQ(req.textField("user"), "");

    NV_ResponseState state;
    // The channel argument is sent as "chan".
    EXPECT_EQ(kes_gnxp2_client_get_state(handle, 6, &state, false), 0);
    EXPECT_EQ(all(102002).at(0).intField("chan"), 6);
    auto motion = std::make_unique<NV_ResponseMotionDect>();
    EXPECT_EQ(kes_gnxp2_client_get_cpas_and_status(handle, motion.get(), false), 0);
    EXPECT_EQ(motion->main_encode_max, 1); // the reader's default

    // The log is cleared so the next check sees only the null-handle call, which must log the
    // "!handle" form of the check.
    log.clear();
    EXPECT_EQ(kes_gnxp2_client_get_state(nullptr, 0, &state, false), -1);
    EXPECT_TRUE(log.contains("check [!handle]"));
    EXPECT_FALSE(log.contains("check [handle == NULL]"));
}

// The calls of the device settings pages: each accepted, and refused with the device's code.
TEST_F(Records, SettingsPageCalls)
{
    // Every row is called twice. The default reply gives 0, and then a scripted refusal gives
    // 1005, so these calls return the device's result code on refusal, not -1. Many rows share
    // command 100700.
    NV_ResponseStorageSet storage;
    NV_ResponseNetCard card;
    // A 1000-byte firmware chunk, sent as the whole of a 5000-byte image at offset 0.
    const std::string chunk(1000, '\x01');
    struct Row
    {
        const char *name;
        uint32_t cmd;
        std::function<int()> call;
    } rows[] = {
        {"storage settings", 101015,
         [&] { return kes_gnxp2_client_get_storage_set_info(handle, &storage, false); }},
        {"format", 100700, [&] { return kes_gnxp2_client_set_formatdisk(handle, 1, false); }},
        {"schedule recording", 100700,
         [&] { return kes_gnxp2_client_set_schedule_record_enable(handle, 1, false); }},
        {"cycle recording", 100700,
         [&] { return kes_gnxp2_client_set_cycle_record_enable(handle, 0, false); }},
        {"expiry", 100700, [&] { return kes_gnxp2_client_set_record_expired(handle, 7, false); }},
        {"network card", 101021, [&] { return kes_gnxp2_client_get_netcard_info(handle, &card, false); }},
        {"dhcp", 100700, [&] { return kes_gnxp2_client_set_net_dhcp(handle, 0, 1, false); }},
        {"ipv4", 100700,
         [&] { return kes_gnpx2_client_set_net_ipv4(handle, 0, "10.0.0.9", "255.0.0.0", "10.0.0.1", false); }},
        {"dns", 100700, [&] { return kes_gnxp2_client_set_net_dns(handle, "10.0.0.1", "", false); }},
        {"firmware chunk", 102000,
         [&] { return kes_gnxp2_client_send_ota_package(handle, -1, 5000, 0, chunk.data(), 1000, false); }},
        {"firmware apply", 100700, [&] { return kes_gnxp2_client_ota_do(handle, false); }},
        {"reboot", 100700, [&] { return kes_gnxp2_client_set_reboot(handle, false); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.call(), 0);
        // Scripted after the first call, so only the second call of this row meets the refusal.
        sim.script(row.cmd, refused(1005));
        EXPECT_EQ(row.call(), 1005);
    }
    // Reboot: action 188, every integer 0, every text empty.
    gnxp2sim::Request reboot = all(100700).back();
    EXPECT_EQ(reboot.intField("action"), 188);
    for (const char *k : {"int_value1", "int_value2", "int_value3", "int_value4", "int_value5"})
        EXPECT_EQ(reboot.intField(k), 0) << k;
    for (const char *k : {"string_value1", "string_value2", "string_value3"})
        EXPECT_EQ(reboot.textField(k), "") << k;
}

TEST_F(Records, FirmwareChunk)
{
    const char bytes[2] = {'\xff', '\x01'};
    // Sent with total length 4096, offset 2048 and two tail bytes.
    ASSERT_EQ(kes_gnxp2_client_send_ota_package(handle, -1, 4096, 2048, bytes, 2, false), 0);
    gnxp2sim::Request ota = all(102000).at(0);
    EXPECT_EQ(ota.intField("version"), NV_BODY_VERSION);
    EXPECT_EQ(ota.intField("chan"), -1);
    EXPECT_EQ(ota.intField("total_len"), 4096);
    EXPECT_EQ(ota.intField("total_offset"), 2048);
    EXPECT_EQ(ota.intField("size"), 2);
    // 0xff + 0x01 = 255 + 1 = 256, so the sum treats the bytes as unsigned.
    EXPECT_EQ(ota.intField("check_sum"), 256);
    // The raw chunk travels as the packet tail after the JSON.
    EXPECT_EQ(ota.tail, std::string(bytes, 2));

    // The largest chunk that fits the command connection's send ring goes; one more is refused.
    const std::string big(GNXP2_OTA_CHUNK_MAX, '\x02');
    EXPECT_EQ(kes_gnxp2_client_send_ota_package(handle, -1, 1 << 20, 0, big.data(), int(big.size()), false), 0);
    EXPECT_EQ(all(102000).at(1).tail.size(), big.size());
    // GNXP2_OTA_CHUNK_MAX + 1 bytes: refused with -1.
    EXPECT_EQ(kes_gnxp2_client_send_ota_package(handle, -1, 1 << 20, 0, big.data(), int(big.size()) + 1, false), -1);
    // Total length 0 is refused, and the check is logged.
    EXPECT_EQ(kes_gnxp2_client_send_ota_package(handle, -1, 0, 0, bytes, 2, false), -1);
    EXPECT_TRUE(log.contains("check [total_len == 0 || dat == NULL || len == 0]"));
    // Null data with a non-zero length is refused too.
    EXPECT_EQ(kes_gnxp2_client_send_ota_package(handle, -1, 10, 0, nullptr, 2, false), -1);
    // Only the two accepted chunks reached the simulator, so the three refused calls sent nothing.
    EXPECT_EQ(all(102000).size(), 2u);
}

TEST_F(Records, WholeRecordSetters)
{
    NV_RequestAdmIPC adm;
    // Zeroed first, so fields the test leaves unset go out as 0 and empty text.
    memset(&adm, 0, sizeof adm);
    adm.action = 2;
    adm.chan = 4;
    snprintf(adm.ip, sizeof adm.ip, "%s", "10.1.1.4");
    ASSERT_EQ(kes_gnxp2_client_set_adm_chan(handle, &adm, false), 0);
    gnxp2sim::Request r = all(100805).at(0);
    EXPECT_EQ(r.intField("action"), 2);
    EXPECT_EQ(r.intField("chan"), 4);
    EXPECT_EQ(r.textField("ip"), "10.1.1.4");
    auto gb = std::make_unique<NV_RequestGb28181Set>();
    memset(gb.get(), 0, sizeof *gb);
    gb->server_port = 5060;
    ASSERT_EQ(kes_gnxp2_client_set_Gb28181_param(handle, gb.get(), false), 0);
    EXPECT_EQ(all(103000).at(0).intField("server_port"), 5060);
    sim.script(100805, refused(1003));
    // A refusal returns the device's code 1003, and the log line carries it as rsp_ns.result.
    EXPECT_EQ(kes_gnxp2_client_set_adm_chan(handle, &adm, false), 1003);
    EXPECT_TRUE(log.contains("ret[4] rsp_ns.result[1003]"));
    // A null record gives -1.
    EXPECT_EQ(kes_gnxp2_client_set_adm_chan(handle, nullptr, false), -1);
}

// Builds n records one minute apart from 1700000000, each lasting 59 seconds. Record i is named
// rec_i.mp4 and has nLen 1000 + i, so its position in the result can be checked. Every fifth
// record (i = 0, 5, 10, ...) has fileType 4; the others have 1.
std::vector<gnxp2sim::Record> records(int n, int chan = 3)
{
    std::vector<gnxp2sim::Record> out;
    for (int i = 0; i < n; i++) {
        gnxp2sim::Record r;
        r.chan = chan;
        r.name = "rec_" + std::to_string(i) + ".mp4";
        r.startTime = 1700000000 + i * 60;
        r.endTime = r.startTime + 59;
        r.nLen = 1000 + i;
        r.fileType = i % 5 == 0 ? 4 : 1;
        out.push_back(r);
    }
    return out;
}

TEST_F(Records, SearchPages)
{
    sim.setRecords(records(150));
    // 200 slots, but the row's capacity caps how many the search may fill.
    std::vector<S_RECORD_FILEINFO> files(200);
    struct Row
    {
        const char *name;
        int capacity;
        int want;
        std::vector<int> offsets;
    } rows[] = {
        {"three pages", 200, 150, {0, 64, 128}},
        {"capacity 100", 100, 100, {0, 64}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        size_t before = all(100402).size();
        EXPECT_EQ(kes_gnxp2_client_search_record(handle, 3, 1, 0, 1700000000, 1800000000,
                                                 files.data(), row.capacity), row.want);
        auto reqs = all(100402);
        ASSERT_EQ(reqs.size() - before, row.offsets.size());
        for (size_t i = 0; i < row.offsets.size(); i++) {
            const auto &r = reqs[before + i];
            EXPECT_EQ(r.intField("nRecordCnt"), row.offsets[i]);
            EXPECT_EQ(r.intField("nMaxNum"), 64);
            // Channel 3 becomes bit 3 of the mask: 1 << 3 = 8.
            EXPECT_EQ(r.intField("chan_mask"), 8); // chan 3
            EXPECT_EQ(r.intField("startTime"), 1700000000);
        }
        // Entries arrive in the device's order, so entry i is record i.
        for (int i = 0; i < row.want; i++) {
            EXPECT_EQ(files[size_t(i)].nLen, 1000 + i);
            EXPECT_EQ(std::string(files[size_t(i)].szRecordName), "rec_" + std::to_string(i) + ".mp4");
        }
    }
    // A device may page by fewer than 64: every record still arrives.
    struct Paged
    {
        int pageSize, records, capacity, want;
        size_t exchanges;
    } paged[] = {
        {10, 150, 200, 150, 15},
        {63, 150, 200, 150, 3},
        {1, 70, 200, 70, 70},
        {10, 288, 1440, 288, 29},
        {10, 150, 45, 45, 5}, // the capacity ends it inside a page
    };
    for (const Paged &p : paged) {
        SCOPED_TRACE("page size " + std::to_string(p.pageSize) + ", " + std::to_string(p.records) +
                     " records, capacity " + std::to_string(p.capacity));
        sim.setRecords(records(p.records));
        sim.setSearchPageSize(p.pageSize);
        // One slot past the capacity, zero-initialized by the vector, which the check after the
        // loop requires to stay 0.
        std::vector<S_RECORD_FILEINFO> got(size_t(p.capacity) + 1);
        size_t before = all(100402).size();
        EXPECT_EQ(kes_gnxp2_client_search_record(handle, 3, 1, 0, 0, 0, got.data(), p.capacity), p.want);
        auto reqs = all(100402);
        ASSERT_EQ(reqs.size() - before, p.exchanges);
        for (size_t i = 0; i < p.exchanges; i++)
            EXPECT_EQ(reqs[before + i].intField("nRecordCnt"), int(i) * p.pageSize);
        for (int i = 0; i < p.want; i++)
            ASSERT_EQ(got[size_t(i)].nLen, 1000 + i) << i;
        EXPECT_EQ(got[size_t(p.want)].nLen, 0) << "nothing beyond the capacity";
    }
    // The default page size and record set again, for the refusal checks below.
    sim.setSearchPageSize(64);
    sim.setRecords(records(150));

    // The second page refused: the device's code, the first 64 entries kept.
    std::vector<S_RECORD_FILEINFO> kept(200);
    Reply second = refused(1002);
    // skip 1 lets the first page through, so the refusal hits the second page.
    second.skip = 1;
    sim.script(100402, second);
    // The device's code 1002 comes back in place of a count, while the 64 entries already copied
    // stay.
    EXPECT_EQ(kes_gnxp2_client_search_record(handle, 3, 1, 0, 0, 0, kept.data(), 200), 1002);
    EXPECT_EQ(kept[63].nLen, 1063);
    // Slot 64 was never written, so it keeps its zero.
    EXPECT_EQ(kept[64].nLen, 0);
    // The variant tells that refusal from a count of 1002 records.
    int code = 0;
    sim.clearScripts();
    sim.script(100402, refused(1002));
    // A refusal gives -1 here and puts 1002 in code, so it cannot be confused with 1002 records
    // found.
    EXPECT_EQ(kes_gnxp2_client_search_record_ex(handle, 3, 1, 0, 0, 0, kept.data(), 200, &code), -1);
    EXPECT_EQ(code, 1002);
    sim.clearScripts();
    // Set to 7 first, to show that success overwrites it with 0.
    code = 7;
    EXPECT_EQ(kes_gnxp2_client_search_record_ex(handle, 3, 1, 0, 0, 0, kept.data(), 200, &code), 150);
    EXPECT_EQ(code, 0);
}

TEST_F(Records, SearchEnds)
{
    std::vector<S_RECORD_FILEINFO> files(64);
    // Channel 0 with no stored records ends after one exchange with a count of 0.
    EXPECT_EQ(kes_gnxp2_client_search_record(handle, 0, 1, 0, 0, 0, files.data(), 64), 0);
    EXPECT_EQ(all(100402).size(), 1u); // ntotal 0: one exchange
    // ntotal 10 but no files: stops instead of asking again for ever.
    Reply empty;
    // The whole reply body: ntotal claims 10 records, but the page is empty.
    empty.body = R"({"result":1000,"ntotal":10,"nfiles":0,"files":[]})";
    empty.uses = 1;
    sim.script(100402, empty);
    EXPECT_EQ(kes_gnxp2_client_search_record(handle, 0, 1, 0, 0, 0, files.data(), 64), 0);
    EXPECT_EQ(all(100402).size(), 2u);
    EXPECT_TRUE(log.contains("search ended short count[0] ntotal[10] capacity[64] empty page"));
    // Channel 31 sets bit 31, which as a signed 32-bit mask reads INT32_MIN.
    EXPECT_EQ(kes_gnxp2_client_search_record(handle, 31, 1, 0, 0, 0, files.data(), 64), 0);
    EXPECT_EQ(all(100402).back().intField("chan_mask"), INT32_MIN); // bit 31
    EXPECT_EQ(kes_gnxp2_client_search_record(handle, -1, 1, 0, 0, 0, files.data(), 64), -1);
    EXPECT_EQ(kes_gnxp2_client_search_record(nullptr, 0, 1, 0, 0, 0, files.data(), 64), -1);
    // Channel -1 and a null handle were refused unsent, so only the channel-31 call added a
    // request: 2 -> 3.
    EXPECT_EQ(all(100402).size(), 3u);
}

TEST_F(Records, PlaybackControl)
{
    sim.setStream(Kind::Playback, smallStream(7));
    Collector media;
    // Media frames go to Collector::onMedia, with the collector as its user pointer.
    void *pb = kes_gnxp2_client_open_playback(handle, 3, 1, Collector::onMedia, &media);
    ASSERT_NE(pb, nullptr);
    ASSERT_EQ(kes_gnxp2_client_start_playback_byfile(pb, 3, "rec_1.mp4", 100, 200), 0);
    // Waits until at least three frames have arrived, so the controls act on a running stream.
    ASSERT_TRUE(media.waitFor([&] { return media.media.size() >= 3; }));
    struct Row
    {
        int action;
        std::function<int()> call;
        int speed, seek;
    } rows[] = {
        {3, [&] { return kes_gnxp2_client_pause_playback(pb); }, 0, 0},
        {4, [&] { return kes_gnxp2_client_continue_playback(pb); }, 0, 0},
        {5, [&] { return kes_gnxp2_client_locate_playback(pb, 1700000123); }, 0, 1700000123},
        {6, [&] { return kes_gnxp2_client_fast_playback(pb, 4); }, 4, 0},
        {7, [&] { return kes_gnxp2_client_slow_playback(pb, 2); }, 2, 0},
        {8, [&] { return kes_gnxp2_client_back_playback(pb); }, 0, 0},
        {9, [&] { return kes_gnxp2_client_normal_playback(pb); }, 0, 0},
        {12, [&] { return kes_gnxp2_client_step_playback(pb); }, 0, 0},
        {10, [&] { return kes_gnxp2_client_start_download_byfile(pb, 3, "rec_2.mp4", 5, 6); }, 0, 0},
        {11, [&] { return kes_gnxp2_client_stop_download_byfile(pb); }, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.action);
        EXPECT_EQ(row.call(), 0);
        gnxp2sim::Request r = all(100404).back();
        EXPECT_EQ(r.intField("action"), row.action);
        EXPECT_EQ(r.intField("speed"), row.speed);
        EXPECT_EQ(r.intField("seek_time"), row.seek);
        // All actions but 10 send chan 0, an empty file name and start time 0. Download by file
        // (10) fills those in, so it is left out of the check.
        if (row.action != 10) {
            EXPECT_EQ(r.intField("chan"), 0);
            EXPECT_EQ(r.textField("filename"), "");
            EXPECT_EQ(r.intField("file_start_time"), 0);
        }
    }
    // Index 1, not 0: one 100404 request comes before the start call in this test, and index 1 is
    // the start call's action 1.
    gnxp2sim::Request start = all(100404).at(1);
    EXPECT_EQ(start.intField("action"), 1);
    EXPECT_EQ(start.intField("chan"), 3);
    EXPECT_EQ(start.textField("filename"), "rec_1.mp4");
    EXPECT_EQ(start.intField("file_start_time"), 100);
    EXPECT_EQ(start.intField("file_stop_time"), 200);

    sim.script(100404, refused(1007));
    // The refusal code 1007 is returned and logged as rsp_pb.result.
    EXPECT_EQ(kes_gnxp2_client_pause_playback(pb), 1007);
    EXPECT_TRUE(log.contains("ret[4] rsp_pb.result[1007]"));
    size_t sent = all(100404).size();
    // A cut name would ask for another file: refused unsent.
    EXPECT_EQ(kes_gnxp2_client_start_playback_byfile(pb, 3, std::string(70, 'n').c_str(), 0, 0), -1);
    EXPECT_EQ(kes_gnxp2_client_pause_playback(nullptr), -1);
    EXPECT_TRUE(log.contains("check [playback_handle == NULL]"));
    // The request count is unchanged, so the long-name call and the null-handle call sent nothing.
    EXPECT_EQ(all(100404).size(), sent);
    EXPECT_EQ(kes_gnxp2_client_close_playback(pb), 0);
    // The frame list is read under the collector's mutex, since the callback fills it from another
    // thread.
    std::lock_guard<std::mutex> lock(media.m);
    // Every frame delivered names this playback handle.
    for (const Got &g : media.media)
        EXPECT_EQ(g.handle, pb);
}

} // namespace
