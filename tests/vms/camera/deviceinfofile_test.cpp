// The registry file "DeviceInfo.json": what a save writes (read back by a reader of our own),
// what a load registers, empty and damaged files, and a kill during a save.
#include "registry_fixture.h"

#include "log_capture.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSignalSpy>

#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace registrytest;
using velkor::SavedDevice;

namespace {

// XXTEA as published (Wheeler and Needham), written apart from the client's routine.
void referenceDecrypt(uint32_t *v, uint32_t n, const uint32_t k[4])
{
    // XXTEA has no cipher for fewer than two words, so one word or none is left as it is.
    if (n < 2)
        return;
    const uint32_t delta = 0x9E3779B9;
    // For example, 10 words give 6 + 5 = 11 rounds. sum starts at rounds times delta and drops by
    // delta after each round, so it ends at zero.
    uint32_t rounds = 6 + 52 / n, sum = rounds * delta, y = v[0], z;
    while (rounds--) {
        const uint32_t e = (sum >> 2) & 3;
        // Each word from the last down to the second is undone using the word before it. Word 0
        // then uses the last word, closing the ring. The uint32_t arithmetic wraps modulo 2^32, as
        // the cipher needs.
        for (uint32_t p = n - 1; p > 0; p--) {
            z = v[p - 1];
            y = v[p] -= ((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
        }
        z = v[n - 1];
        y = v[0] -= ((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (k[e] ^ z));
        sum -= delta;
    }
}

// Only whole 4-byte words are deciphered: 103 bytes give 25 words, 100 bytes are deciphered and
// the last 3 are copied through unchanged. The key is read from kKeyHex as four 8-digit hex words.
QByteArray referenceDecipher(QByteArray bytes)
{
    uint32_t key[4];
    for (int i = 0; i < 4; ++i)
        key[i] = uint32_t(std::stoul(std::string(kKeyHex + 8 * i, 8), nullptr, 16));
    std::vector<uint32_t> words(size_t(bytes.size() / 4));
    std::memcpy(words.data(), bytes.constData(), words.size() * 4); // little-endian machine
    referenceDecrypt(words.data(), uint32_t(words.size()), key);
    std::memcpy(bytes.data(), words.data(), words.size() * 4);
    return bytes;
}

using DeviceFile = RegistryTest;

TEST_F(DeviceFile, SaveIsSortedIndentedEncipheredWithPlainTailAndPrivate)
{
    // A closed port keeps both devices offline, so the save writes what was loaded.
    const int closed = closedPort();
    // An offline NVR with two saved names for channel 3, and a camera.
    QJsonObject nvr{{"device_info", deviceInfo(1, "127.0.0.1", closed, "Shop NVR", "NVR-1", "nvr-secret")},
                    {"camera", QJsonArray{QJsonObject{{"chan", 3}, {"name", "Old"}},
                                          QJsonObject{{"chan", 3}, {"name", "Door"}}}}};
    writeRegistry({nvr, QJsonObject{{"device_info", deviceInfo(0, "127.0.0.2", closed, "Cam", "CAM-1", "cam-secret")}}});
    velkor::test::LogCapture log;
    load(2);
    CameraDevice *cam = nullptr;
    for (int i = 0; i < 2; ++i)
        if (list()->getDevice(i)->dev_type == 1)
            cam = list()->getDevice(i)->ipc_item;
    ASSERT_NE(cam, nullptr);

    // Names of four lengths give every text length modulo 4.
    QSet<int> tails;
    // Each extra letter in the name adds one byte to the file, so the four names make the file
    // size modulo 4 take all four values, as checked after the loop.
    for (const QString name : {"A", "AB", "ABC", "ABCD"}) {
        cam->setName(name);
        list()->saveListLocally();
        const QByteArray raw = readFile("DeviceInfo.json");
        const QByteArray text = referenceDecipher(raw);
        // The bytes after the last whole word are not enciphered and must match the plain text.
        const int tail = raw.size() % 4;
        tails.insert(tail);
        EXPECT_EQ(raw.right(tail), text.right(tail)) << "the last bytes stay plain";
        if (tail) {
            EXPECT_NE(raw.left(raw.size() - tail), text.left(raw.size() - tail));
        }
        const QJsonDocument doc = QJsonDocument::fromJson(text);
        ASSERT_TRUE(doc.isObject()) << "our own XXTEA reader decodes the file";
        // The text must be byte for byte what Qt's indented output gives, which writes object keys
        // in sorted order.
        EXPECT_EQ(text, doc.toJson(QJsonDocument::Indented)) << "indented, keys sorted";
        const QJsonArray devices = doc.object().value("device").toArray();
        ASSERT_EQ(devices.size(), 2);
        for (const QJsonValue &v : devices) {
            const QJsonObject info = v.toObject().value("device_info").toObject();
            if (info.value("is_nvr").toInt() == 1) {
                EXPECT_EQ(info.value("psk").toString(), "nvr-secret");
                EXPECT_EQ(info.value("name").toString(), "Shop NVR");
                // Offline since the load: its saved channels are written back as they were.
                EXPECT_EQ(v.toObject().value("camera").toArray(), nvr.value("camera").toArray());
            } else {
                EXPECT_EQ(info.value("name").toString(), name);
                EXPECT_EQ(info.value("sn").toString(), "CAM-1");
                EXPECT_EQ(info.value("port").toInt(), closed);
            }
        }
    }
    EXPECT_EQ(tails, (QSet<int>{0, 1, 2, 3}));
    struct stat st;
    ASSERT_EQ(stat("DeviceInfo.json", &st), 0);
    // The file must be readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // No password may appear in any log line written during the load or the saves.
    for (const QString &line : log.lines()) {
        EXPECT_FALSE(line.contains("nvr-secret")) << line.toStdString();
        EXPECT_FALSE(line.contains("cam-secret")) << line.toStdString();
    }
    EXPECT_TRUE(log.contains("File open!"));
    EXPECT_EQ(log.count("~~~~~~~~~~~~~~~~~~~~~~~~~~~~"), 2);
}

TEST_F(DeviceFile, EmptyRegistryWritesAZeroByteFileThatLoadsAsNothing)
{
    list()->ParseJsonLocally(); // no file: an empty registry may be written
    list()->saveListLocally();
    EXPECT_TRUE(QFileInfo::exists("DeviceInfo.json"));
    // An empty registry is saved as a zero-byte file. Loading it still emits one refresh, and it
    // is not set aside as damaged.
    EXPECT_EQ(QFileInfo("DeviceInfo.json").size(), 0);
    QSignalSpy refreshed(list(), &DeviceTotalList::itemListRefresh);
    list()->ParseJsonLocally();
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_EQ(list()->getDeviceNum(), 0);
    EXPECT_FALSE(QFileInfo::exists("DeviceInfo.json.bad"));
}

TEST_F(DeviceFile, MissingFileRegistersNothingAndSaysSo)
{
    velkor::test::LogCapture log;
    QSignalSpy refreshed(list(), &DeviceTotalList::itemListRefresh);
    list()->ParseJsonLocally();
    EXPECT_TRUE(log.contains("file_not_exists"));
    // Unlike the zero-byte file, a missing file emits no refresh at all.
    EXPECT_EQ(refreshed.count(), 0);
}

TEST_F(DeviceFile, DamagedFileIsKeptAsideAndTheNextSaveLosesNothing)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    velkor::FileKey key;
    ASSERT_TRUE(velkor::fileKey(key));
    // good is a valid stored empty registry. Half of it makes the truncated case.
    const QByteArray good = velkor::storedBytes(QJsonObject{{"device", QJsonArray{}}}, key);
    for (const Case &c : {Case{"not enciphered JSON", "{\"device\":[]}"},
                          Case{"truncated", good.left(good.size() / 2)},
                          Case{"no device array", velkor::storedBytes(QJsonObject{{"devices", 1}}, key)}}) {
        SCOPED_TRACE(c.what);
        // Removed so that each case checks only its own set-aside copy.
        QFile::remove("DeviceInfo.json.bad");
        DeviceTotalList::releaseInstance(); // saves its own (empty) list first
        writeFile("DeviceInfo.json", c.bytes);
        QSignalSpy refreshed(list(), &DeviceTotalList::itemListRefresh);
        list()->ParseJsonLocally();
        EXPECT_EQ(refreshed.count(), 1);
        EXPECT_EQ(list()->getDeviceNum(), 0);
        // The damaged bytes are kept verbatim in DeviceInfo.json.bad.
        EXPECT_EQ(readFile("DeviceInfo.json.bad"), c.bytes);
        list()->saveListLocally();
        // Saving over the damaged file writes the empty registry, while the original bytes stay in
        // the .bad copy.
        EXPECT_EQ(QFileInfo("DeviceInfo.json").size(), 0);
    }
}

TEST(DeviceInfoElements, UsedSkippedAndDefaulted)
{
    const QJsonArray elements{
        QJsonObject{{"device_info", QJsonObject{{"is_nvr", "1"}, {"ip", "a"}, {"usr", "u"}, {"psk", "p"}}}},
        QJsonObject{{"device_info", QJsonObject{{"is_nvr", 1}, {"ip", "b"}, {"usr", "u"}, {"psk", "p"}}}},
        QJsonObject{{"device_info", QJsonObject{{"is_nvr", 2}, {"ip", "c"}, {"usr", "u"}, {"psk", "p"}}}},
        QJsonObject{{"device_info", QJsonObject{{"is_nvr", 0}, {"ip", "d"}, {"usr", "u"}}}},
        QJsonObject{{"device_info", QJsonObject{{"ip", "e"}, {"usr", "u"}, {"psk", "p"}}}},
        QJsonObject{{"device_info", QJsonObject{{"is_nvr", 0}, {"ip", 5}, {"usr", "u"}, {"psk", "p"}}}},
        QJsonValue("not an object"),
        QJsonObject{{"device_info", QJsonObject{{"is_nvr", 0}, {"ip", "f"}, {"usr", "u"}, {"psk", "p"}, {"port", 8000},
                                                {"name", "N"}, {"sn", "S"}}}},
    };
    QList<SavedDevice> out;
    ASSERT_TRUE(velkor::parseDeviceInfo(QJsonObject{{"device", elements}}, out));
    // Only a, b and f are kept. Elements are skipped for: is_nvr 2, a missing psk, a missing
    // is_nvr, an ip given as a number, and an element that is not an object. Yet is_nvr given as
    // the text "1" is accepted.
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out[0].ip, "a");
    EXPECT_EQ(out[0].kind, SavedDevice::Camera) << "\"is_nvr\" as the text \"1\" reads as 0";
    EXPECT_TRUE(out[0].name.isEmpty());
    EXPECT_TRUE(out[0].sn.isEmpty());
    EXPECT_EQ(out[0].port, 0);
    EXPECT_EQ(out[1].kind, SavedDevice::Nvr);
    EXPECT_EQ(out[2].ip, "f");
    EXPECT_EQ(out[2].port, 8000);
    EXPECT_EQ(out[2].name, "N");
    // A "device" value that is not an array makes the parse fail.
    EXPECT_FALSE(velkor::parseDeviceInfo(QJsonObject{{"device", 1}}, out));
    // When a channel is listed twice, the later entry wins. A channel with no entry gives a null
    // string.
    EXPECT_EQ(velkor::savedChannelName({{3, "A"}, {5, "X"}, {3, "B"}}, 3), "B");
    EXPECT_TRUE(velkor::savedChannelName({{3, "A"}}, 4).isNull());
}

TEST_F(DeviceFile, OnlineNvrNamesItsChannelsAfterTheLastSavedEntry)
{
    gnxp2sim::Simulator sim;
    scriptDevice(sim, 1, "NVR-7", {3, 5, 6});
    QJsonObject nvr{{"device_info", deviceInfo(1, "127.0.0.1", sim.port(), "NVR", "NVR-7")},
                    {"camera", QJsonArray{QJsonObject{{"chan", 3}, {"name", "First"}},
                                          QJsonObject{{"chan", 5}, {"name", "Yard"}},
                                          QJsonObject{{"chan", 3}, {"name", "Door"}}}}};
    writeRegistry({nvr});
    load(1);
    NvrDevice *n = list()->getDevice(0)->nvr_item;
    ASSERT_EQ(n->getCameraNum(), 3);
    QMap<int, QString> names;
    for (int i = 0; i < 3; ++i)
        names.insert(n->getSelectCamera(i)->getChan(), n->getSelectCamera(i)->getName());
    // Channel 3 takes "Door", its last saved entry, not "First".
    EXPECT_EQ(names.value(3), "Door");
    EXPECT_EQ(names.value(5), "Yard");
    // The channel cameras send through the NVR's own command handle.
    EXPECT_EQ(n->getSelectCamera(0)->getHandle(), n->getHandle());
    list()->saveListLocally();
    const QJsonArray cams = readRegistry().value("device").toArray().at(0).toObject().value("camera").toArray();
    // The camera list is written from the three live channels, 3, 5 and 6, not from the three
    // saved entries.
    EXPECT_EQ(cams.size(), 3) << "written from the channel cameras";
}

TEST_F(DeviceFile, AKillDuringASaveLeavesAReadableFile)
{
    const int closed = closedPort();
    QJsonArray devices;
    // Forty devices make each save long enough that a kill can land in the middle of a write.
    for (int i = 0; i < 40; ++i)
        devices.append(QJsonObject{{"device_info", deviceInfo(0, QString("127.0.1.%1").arg(i), closed,
                                                              QString("Camera %1").arg(i), QString("SN%1").arg(i))}});
    writeRegistry(devices);
    load(40);
    for (int round = 0; round < 5; ++round) {
        // The child inherits the loaded registry and saves it again and again.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves as fast as it can until killed (bounded in case it is not).
            for (int i = 0; i < 5000; ++i)
                DeviceTotalList::getInstance()->saveListLocally();
            // _exit leaves without running the parent's exit handlers and static destructors in
            // the child.
            _exit(0);
        }
        // The delay grows by 3 ms a round (2, 5, 8, 11, 14 ms) so the kill lands at different
        // points in a save.
        usleep(useconds_t(2000 + round * 3000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        QJsonObject obj;
        // After each kill the file must still read as Ok and list all 40 devices.
        ASSERT_EQ(velkor::readStoredJson("DeviceInfo.json", obj), velkor::StoredRead::Ok);
        EXPECT_EQ(obj.value("device").toArray().size(), 40);
    }
}

} // namespace
