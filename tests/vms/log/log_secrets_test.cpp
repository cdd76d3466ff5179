// No password or token reaches the log folder, whatever the log mode: a login through the
// platform with known secrets, then every line of every file is read back (deciphered where
// enciphered) and searched.
#include "vmslog.h"

#include "QVHttpReq.h"
#include "config/configinfo.h"
#include "config/filekey.h"
#include "home_test.h"
#include "kes_platform_log.h"
#include "qvemu_control.h"
#include "qvplayer.h"
#include "toolWidget/encryption.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <atomic>
#include <cstdio>

namespace {

// The secrets are fixed byte strings, so the log can be searched for them verbatim. The wrong
// password is included as well, because a refused login must not leak what was typed either.
const char kAccount[] = "leak-check@velkor.test";
const char kPassword[] = "Pw-7f3Kq9-Leak";
const char kWrongPassword[] = "Wrong-Pw-2k8Zx";

// Sends every Qt message to the log sink, as the client's own handler would, so qInfo lines land
// in the log files.
void toSink(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    VmsLog::instance()->Message(type, context, msg);
}

// The emulated platform holds one account whose password is kPassword. Only that login succeeds,
// and the kWrongPassword attempt is refused.
std::string fixture()
{
    return std::string(R"({"accounts":[{"account":")") + kAccount + R"(","password":")" + kPassword
           + R"(","country":"US","phone":"1","userId":4242,"nickName":"Leak","iotServer":"emu-usce-01"}],
             "devices":[]})";
}

// Waits, bounded, for one answer of the platform.
int await(const std::function<void(std::function<void(int)>)> &call)
{
    // -100000 means no answer yet. Each of up to 500 rounds waits about 10 ms on the emulator and
    // up to 10 ms on the event loop, so a call that never answers returns the marker after roughly
    // 5 to 10 seconds.
    std::atomic<int> code{-100000};
    call([&code](int c) { code = c; });
    for (int i = 0; i < 500 && code == -100000; ++i) {
        qvemu::control().waitIdle(10);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return code;
}

QByteArray everythingLogged()
{
    QByteArray all;
    // Walks the relative log folder and its subfolders, reading every file, not just the current
    // log file.
    QDirIterator it("log", QDir::Files, QDirIterator::Subdirectories);
    velkor::FileKey key;
    const bool haveKey = velkor::fileKey(key);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // An enciphered line is the 12-byte "[ENCRYPTED] " prefix followed by Base64. It is
        // deciphered only when a file key can be had; without one, the line is searched as
        // written.
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.startsWith("[ENCRYPTED] ") && haveKey)
                all += encryption::decipherFileBytes(QByteArray::fromBase64(line.mid(12)), key);
            else
                all += line;
            all += '\n';
        }
    }
    return all;
}

class LogSecrets : public velkor::test::HomeTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(LogSecrets, NoPasswordOrTokenReachesTheLog)
{
    copyResources();
    ConfigInfo::GetInstance()->setConfigLogEncryptEnabled(GetParam());
    // The sink's console copy is thrown away, and toFile then points the sink at the log folder.
    FILE *stream = fopen("/dev/null", "wb");
    ASSERT_NE(stream, nullptr);
    VmsLog *log = VmsLog::instance();
    log->setOutputStream(stream);
    log->toFile(true);
    const QtMessageHandler previous = qInstallMessageHandler(toSink);
    // As start-up sets the platform log.
    kes_set_level_print(3);
    // The platform's own log is switched to encrypted output, as at start-up, so its lines go
    // through the same search.
    kes_enable_log_encrypt(1);

    ASSERT_TRUE(qvemu::control().loadFixture(fixture()));
    QVHttpReq *req = getQVHttpReqInterface();
    // 1001 is the success code throughout. The redirect has to succeed before login can reach the
    // account's server.
    EXPECT_EQ(await([&](auto done) { req->redirect(39, "https://api.velkor.test", "US", "1", kAccount, done); }), 1001);
    // A refused login runs first, so whatever the failure path logs is also checked for the wrong
    // password.
    EXPECT_NE(await([&](auto done) { req->login("US", "1", kAccount, kWrongPassword, done); }), 1001);
    EXPECT_EQ(await([&](auto done) { req->login("US", "1", kAccount, kPassword, done); }), 1001);
    // The token is copied now, because logout follows and the search needs the value that was
    // issued.
    const QByteArray token(req->token);
    ASSERT_GE(token.size(), 8);
    // What a successful login keeps: the token and the typed password, written to the files.
    ConfigInfo *config = ConfigInfo::GetInstance();
    EXPECT_EQ(config->setUserToken(QString::fromLatin1(token)), 0);
    EXPECT_EQ(config->setConfigPassword(QString::fromLatin1(kPassword)), 0);
    EXPECT_EQ(config->wirteConfig(), 0);
    EXPECT_EQ(await([&](auto done) { req->logout(done); }), 1001);
    qInfo() << "login check done";
    // Gives the platform time to write its last lines before the handler and file output are taken
    // down.
    qvemu::control().waitIdle(2000);

    // The previous handler is put back and file output is stopped before the files are read, so
    // nothing is still being written during the search.
    qInstallMessageHandler(previous);
    log->toFile(false);
    log->setOutputStream(stdout);
    fclose(stream);

    const QByteArray all = everythingLogged();
    // Without this marker, an empty or unread log would pass the secret checks without proving
    // anything.
    EXPECT_TRUE(all.contains("login check done"));  // the log was really read
    for (const QByteArray &secret : {QByteArray(kPassword), QByteArray(kWrongPassword), token})
        EXPECT_FALSE(all.contains(secret)) << "found in the log: " << secret.constData();
}

// Runs the whole test once with log encryption off and once with it on. The name suffix says which
// mode failed.
INSTANTIATE_TEST_SUITE_P(LogModes, LogSecrets, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Encrypted" : "Clear"; });

} // namespace
