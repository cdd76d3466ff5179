// Construction of the cloud session: one instance, the stored login forgotten without automatic
// login, the first QR request, the language sent to the cloud and the login-result slot.
#include "13_LoginPage/iotlogin.h"
#include "13_LoginPage/iotloginform.h"
#include "config/configinfo.h"
#include "session_fixture.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

using velkor::test::SessionTest;

namespace {

// A stored cloud login: token, IoT server, user id, the account's device records and the
// muted-alarm list, written to disk.
void storeCloudLogin(bool automatic)
{
    // Fills both the global login fields and the first account record, because the tests later
    // check that both are cleared or kept.
    ConfigInfo *config = ConfigInfo::GetInstance();
    config->setConfigAutomaticLogin(automatic);
    config->setUserToken("stored-token");
    config->setIotServer("emu-usce-01");
    config->setUserID(1234567);
    // Edits the record by reference so the changes land in the configuration itself; the assertion
    // stops early if record 0 is not the configured account.
    account_info_t &entry = (*config->getAccountVec())[0];
    ASSERT_EQ(entry.account, config->getConfigAccount());
    entry.userToken = "stored-token";
    entry.userID = 1234567;
    device_num_info_t device;
    ASSERT_TRUE(device.setSerial("EMUPWD0001"));
    entry.deviceNumVec.append(device);
    // One serial goes into the record's device list and another into the muted-alarm list, so both
    // lists start non-empty.
    config->getIsMessageShowSNList()->append("EMUPTZ0001");
    // Writing to disk lets the later byte comparison of vms_account.json show whether construction
    // wrote the file again; a nonzero return fails the helper.
    ASSERT_EQ(config->wirteConfig(), 0);
}

} // namespace

class IotLoginSession : public SessionTest
{
};

// getIotUser builds the session on first call and returns the same pointer afterwards; the new
// window is hidden, idle and 520 by 534.
TEST_F(IotLoginSession, OneSessionCreatedOnFirstUse)
{
    IOTLogin *first = getIotUser();
    EXPECT_EQ(getIotUser(), first);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(first->loginStatus, IOTLogin::LoginIdle);
    EXPECT_EQ(first->size(), QSize(520, 534));
}

TEST_F(IotLoginSession, WithoutAutomaticLoginTheStoredLoginIsForgotten)
{
    storeCloudLogin(false);
    const QDateTime before = QFileInfo(path("vms_config.json")).lastModified();
    const QByteArray beforeBytes = readFile("vms_account.json");
    // Construction happens only here, after the stored login exists, so the clearing runs on that
    // data.
    getIotUser();
    ConfigInfo *config = ConfigInfo::GetInstance();
    EXPECT_TRUE(config->getUserToken().isEmpty());
    EXPECT_TRUE(config->getIotServer().isEmpty());
    EXPECT_EQ(config->getUserID(), 0);
    const account_info_t &entry = config->getAccountVec()->at(0);
    EXPECT_TRUE(entry.userToken.isEmpty());
    EXPECT_EQ(entry.userID, 0);
    EXPECT_TRUE(entry.deviceNumVec.isEmpty());
    EXPECT_TRUE(config->getIsMessageShowSNList()->isEmpty());
    // Construction writes the emptied account back to disk, so the file's bytes change.
    EXPECT_NE(readFile("vms_account.json"), beforeBytes) << "the files are written back";
    Q_UNUSED(before);
    // The automatic-login box comes up unchecked, following the stored flag.
    EXPECT_FALSE(getIotUser()->form()->IOTLogin_checkBox->isChecked());
}

TEST_F(IotLoginSession, WithAutomaticLoginTheStoredLoginStays)
{
    storeCloudLogin(true);
    const QByteArray beforeBytes = readFile("vms_account.json");
    // With the flag set, nothing is cleared, the account file stays byte-identical, and both
    // automatic-login boxes come up checked.
    getIotUser();
    ConfigInfo *config = ConfigInfo::GetInstance();
    EXPECT_EQ(config->getUserToken(), "stored-token");
    EXPECT_EQ(config->getIotServer(), "emu-usce-01");
    EXPECT_EQ(config->getUserID(), 1234567);
    EXPECT_EQ(config->getAccountVec()->at(0).deviceNumVec.size(), 1);
    EXPECT_EQ(readFile("vms_account.json"), beforeBytes);
    EXPECT_TRUE(getIotUser()->form()->IOTLogin_checkBox->isChecked());
    EXPECT_TRUE(getIotUser()->form()->IOTLogin_checkBox_2->isChecked());
}

TEST_F(IotLoginSession, TheFirstQrCodeIsRequestedAtConstruction)
{
    IOTLogin *login = getIotUser();
    // The spy is attached after construction, yet the journal already holds one request and the
    // answer arrives later through the event loop.
    QSignalSpy answers(login, &IOTLogin::getQrCodeInfoSignal);
    EXPECT_EQ(calls("getQrCodeInfo").size(), 1u);
    ASSERT_TRUE(answers.wait(30000));
    EXPECT_TRUE(answers.at(0).at(0).toString().contains("qrcode"));

    // The emulator fails the next getQrCodeInfo once; the signal still fires, with empty text, so
    // listeners get an answer either way.
    qvemu::control().failNext("getQrCodeInfo", 1023);
    login->requestQrCode();
    ASSERT_TRUE(answers.wait(30000));
    EXPECT_TRUE(answers.at(1).at(0).toString().isEmpty()) << "a failed request gives an empty text";
}

TEST_F(IotLoginSession, LanguageSentToTheCloud)
{
    IOTLogin *login = getIotUser();
    // Precondition: no stored language (-1), in which case updateLngType sends no request at all.
    ASSERT_EQ(ConfigInfo::GetInstance()->getVmsLngType(), -1);
    qvemu::control().clearJournal();
    login->updateLngType();
    EXPECT_TRUE(calls("updateLanguageType").empty()) << "no stored language sends nothing";
    struct Case { int type; const char *sent; };
    // Each stored type sends its code in parentheses; type 4, past the known ones, still sends a
    // request, with empty parentheses.
    for (const Case &c : {Case{0, "(zh)"}, Case{1, "(en)"}, Case{2, "(ko)"}, Case{3, "(cz)"}, Case{4, "()"}}) {
        qvemu::control().clearJournal();
        ASSERT_EQ(ConfigInfo::GetInstance()->setVmsLngType(c.type), 0);
        login->updateLngType();
        const auto sent = calls("updateLanguageType");
        ASSERT_EQ(sent.size(), 1u) << c.type;
        EXPECT_NE(sent[0].find(c.sent), std::string::npos) << sent[0];
    }
}

TEST_F(IotLoginSession, LoginResultHidesTheWindowOrClearsTheIotServer)
{
    IOTLogin *login = getIotUser();
    login->show();
    // The server is set before each emit so that clearing it, or keeping it, can be seen.
    ConfigInfo::GetInstance()->setIotServer("emu-usce-01");
    // Code 1005 keeps the window shown and empties the IoT server; code 1001 below hides the
    // window and leaves the server as it was.
    emit login->sigCallBackLoginResult(1005, QString());
    EXPECT_TRUE(login->isVisible());
    EXPECT_TRUE(ConfigInfo::GetInstance()->getIotServer().isEmpty());

    ConfigInfo::GetInstance()->setIotServer("emu-usce-01");
    emit login->sigCallBackLoginResult(1001, QString());
    EXPECT_FALSE(login->isVisible());
    EXPECT_EQ(ConfigInfo::GetInstance()->getIotServer(), "emu-usce-01");
}

TEST_F(IotLoginSession, NetworkChangeReconnectsTheIotLink)
{
    IOTLogin *login = getIotUser();
    qvemu::control().clearJournal();
    // A network change asks the IoT link to reconnect, once.
    login->IotNotifyNetworkChanged();
    EXPECT_EQ(calls("iot_reconnect").size(), 1u);
}
