#pragma once
// The session test home plus what the login, IoT and device-list tests share: the emulated
// cloud with short latencies, the platform log captured, form filling, a full password login,
// and the journal read as a call sequence.
#include "../../platform/cloud_test_util.h"
#include "13_LoginPage/iotlogin.h"
#include "13_LoginPage/iotloginform.h"
#include "config/configinfo.h"
#include "kes_platform_log.h"
#include "session_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <set>

namespace velkor::test {

class CloudFlowTest : public SessionTest
{
protected:
    static constexpr const char *kAccount = "demo@velkor.test";
    static constexpr const char *kPassword = "Velkor-demo-2026";
    static constexpr const char *kExpired = "登录信息已过期，请重新登录!";

    void SetUp() override
    {
        SessionTest::SetUp();
        fastCloud();
        {
            QMutexLocker lock(&logMutex());
            logLines().clear();
        }
        kes_set_callback(&onPlatformLine);
    }

    void TearDown() override
    {
        kes_set_callback(nullptr);
        SessionTest::TearDown();
    }

    // The demo's slow answers (account login, QR polls) made quick.
    static void fastCloud()
    {
        for (const char *call : {"login", "getQrCodeLoginInfo"})
            qvemu::control().setLatency(call, 20);
    }

    // The demo fixture with changes, loaded in its place.
    static void loadDemoWith(const std::function<void(QJsonObject &)> &change)
    {
        QFile file(QStringLiteral(VELKOR_SOURCE_DIR "/platform/qvplayer/fixture/demo_fixture.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
        fixture.remove("live"); // the same answers at any hour
        change(fixture);
        std::string error;
        ASSERT_TRUE(qvemu::control().loadFixture(QJsonDocument(fixture).toJson().toStdString(), &error)) << error;
        fastCloud();
    }

    static IOTLogin *session() { return getIotUser(); }

    static void fillForm(const QString &accountText, const QString &passwordText)
    {
        session()->form()->IOTLogin_account->setText(accountText);
        session()->form()->IOTLogin_password->setText(passwordText);
    }

    static bool waitFor(const std::function<bool()> &condition, int ms = 30000)
    {
        return QTest::qWaitFor(condition, ms);
    }

    // Password login with the demo account, until the device lists arrived.
    static bool passwordLogin()
    {
        QSignalSpy lists(session(), &IOTLogin::userQVHttpGetDeviceListSuccess);
        fillForm(kAccount, kPassword);
        session()->userQVHttpRedirect();
        return lists.wait(30000) || lists.count() > 0;
    }

    // Names of the journalled calls among `names`, in order.
    static std::vector<std::string> callSequence(const std::set<std::string> &names)
    {
        std::vector<std::string> out;
        for (const std::string &line : qvemu::control().journal()) {
            const size_t at = line.find(" call ");
            if (at == std::string::npos)
                continue;
            const size_t begin = at + 6;
            const size_t end = line.find_first_of(" (", begin);
            const std::string name = line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
            if (names.count(name))
                out.push_back(name);
        }
        return out;
    }

    static QStringList platformLog()
    {
        qvemu::control().waitIdle(2000);
        QMutexLocker lock(&logMutex());
        return logLines();
    }

    // A platform log line matching the pattern exists.
    static bool logged(const QStringList &log, const QString &pattern)
    {
        return log.indexOf(QRegularExpression(pattern)) >= 0;
    }

    static QStringList texts(const QSignalSpy &spy)
    {
        QStringList out;
        for (const QList<QVariant> &args : spy)
            out << args.at(0).toString();
        return out;
    }

    // The listed record of a serial, or null.
    static QVDevice *record(const char *sn)
    {
        return cloudtest::listedRecord(getQVHttpReqInterface(), sn);
    }

private:
    static QMutex &logMutex()
    {
        static QMutex mutex;
        return mutex;
    }
    static QStringList &logLines()
    {
        static QStringList lines;
        return lines;
    }
    static void onPlatformLine(int, const char *, const char *line)
    {
        QMutexLocker lock(&logMutex());
        logLines() << QString::fromUtf8(line ? line : "");
    }
};

} // namespace velkor::test
