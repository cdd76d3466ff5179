// Cloud requests that stay unanswered: the logout, the manual list refresh and the storage
// credentials each end after their bound, say so in the log, and the session goes on.
#include "13_LoginPage/diagupload.h"
#include "cloud_flow_fixture.h"
#include "log_capture.h"

#include <QFileInfo>

using velkor::test::CloudFlowTest;

// Logs in by password and settles in SetUp, so each test starts from a live session; a failed
// login stops the test before its body runs.
class UnansweredRequests : public CloudFlowTest
{
protected:
    void SetUp() override
    {
        CloudFlowTest::SetUp();
        ASSERT_TRUE(passwordLogin());
        settle();
    }
};

TEST_F(UnansweredRequests, LogoutEndsLocallyAndTheNextLogoutRuns)
{
    IOTLogin *login = session();
    velkor::test::LogCapture log;
    // The emulated cloud keeps the logout request unanswered until the hold is lifted below.
    qvemu::control().holdAnswers("logout");
    QSignalSpy ended(login, &IOTLogin::restartOrClose);
    QSignalSpy results(login, &IOTLogin::sigCallBackLoginResult);
    login->userQVHttpLoginOut(true);
    // Waits past the logout bound plus a 5 s margin; the count check covers an end signal emitted
    // before the wait began.
    ASSERT_TRUE(ended.wait(IOTLogin::kLogoutAnswerMaxMs + 5000) || ended.count());
    EXPECT_EQ(ended.count(), 1);
    ASSERT_FALSE(results.isEmpty());
    // The login result reports the missing answer with kNoAnswer, yet the session still resets
    // locally: idle status and no stored token.
    EXPECT_EQ(results.last().at(0).toInt(), IOTLogin::kNoAnswer);
    EXPECT_EQ(login->loginStatus, IOTLogin::LoginIdle);
    EXPECT_TRUE(ConfigInfo::GetInstance()->getUserToken().isEmpty());
    EXPECT_TRUE(log.contains("logout : no answer after"));

    // The session is not stuck "logging out": a new login logs out again, answered this time.
    qvemu::control().holdAnswers("logout", false);
    ASSERT_TRUE(passwordLogin());
    settle();
    results.clear();
    login->userQVHttpLoginOut(true);
    ASSERT_TRUE(ended.wait(30000) || ended.count() == 2);
    EXPECT_EQ(ended.count(), 2);
    // Two logout calls reached the cloud, so the unanswered one left nothing that blocks a later
    // logout.
    EXPECT_EQ(calls("logout").size(), 2u);
    ASSERT_FALSE(results.isEmpty());
    // An answered logout reports 1001.
    EXPECT_EQ(results.last().at(0).toInt(), 1001);
}

TEST_F(UnansweredRequests, ListRefreshEndsAndLaterPushesRefreshAgain)
{
    IOTLogin *login = session();
    velkor::test::LogCapture log;
    QSignalSpy refreshed(login, &IOTLogin::userQVHttpGetDeviceListSuccessManual);
    qvemu::control().clearJournal();
    qvemu::control().holdAnswers("getAllDeviceList");
    // A push whose numeric msgid is 170 asks the session for a list refresh.
    const char *push = R"({"params":{"result":{"msgid":170}}})";
    qvemu::control().publish(1, push);
    ASSERT_TRUE(waitFor([] { return calls("getAllDeviceList").size() == 1; }));
    // While the refresh waits, further pushes are folded into it.
    qvemu::control().publish(1, push);
    settle();
    EXPECT_EQ(calls("getAllDeviceList").size(), 1u);

    // Waits past the list bound plus 5 s for the timeout to be logged.
    ASSERT_TRUE(waitFor([&] { return log.contains("no answer after"); }, IOTLogin::kListAnswerMaxMs + 5000));
    EXPECT_TRUE(log.contains("getAllDeviceList (refresh) : no answer after"));
    qvemu::control().holdAnswers("getAllDeviceList", false);
    std::string error;
    // Adding a device makes the cloud push again; the refresh this starts shows the timed-out one
    // no longer holds later ones back, and the new record shows its answer was taken.
    ASSERT_TRUE(qvemu::control().addDevice(R"({"list":0,"serial":"EMUNEW0001","deviceId":991,"name":"New"})", &error))
        << error;
    ASSERT_TRUE(refreshed.wait(30000) || refreshed.count());
    EXPECT_EQ(calls("getAllDeviceList").size(), 2u);
    EXPECT_NE(record("EMUNEW0001"), nullptr);
}

TEST_F(UnansweredRequests, StorageCredentialsEndAndTheNextLogUploadRuns)
{
    IOTLogin *login = session();
    velkor::test::LogCapture log;
    writeFile("log/vms-2026-01-05_09-07-03.log", "a log line\n");
    QSignalSpy uploaded(login, &IOTLogin::getCloudSourceOssTokenFinished);
    qvemu::control().holdAnswers("getCloudSourceOssToken");
    // With the credentials request held, no upload can start.
    login->getCloudLogSourceOssToken();
    ASSERT_TRUE(waitFor([&] { return log.contains("storage credentials : no answer after"); },
                        DiagnosticsUpload::kTokenAnswerMaxMs + 10000));
    // No finished signal and the log file still on disk: the timed-out attempt neither uploaded
    // nor deleted anything.
    EXPECT_TRUE(uploaded.isEmpty());
    EXPECT_TRUE(QFile::exists(path("log/vms-2026-01-05_09-07-03.log"))) << "kept for the next attempt";

    qvemu::control().holdAnswers("getCloudSourceOssToken", false);
    login->getCloudLogSourceOssToken();
    ASSERT_TRUE(uploaded.wait(20000) || uploaded.count());
    // The finished signal's first argument is the uploaded archive's path; its file name must be
    // stored under the cloud's log prefix.
    const QString zip = QFileInfo(uploaded.at(0).at(0).toString()).fileName();
    EXPECT_TRUE(qvemu::control().storedObject("common/app/config/log/mac/39/1234567/" + zip.toStdString()));
    // One credentials request per attempt, two in all.
    EXPECT_EQ(calls("getCloudSourceOssToken").size(), 2u);
}
