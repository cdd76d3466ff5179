#pragma once
// A test home whose account list holds "admin" (password "admin-pw"), with helpers to add users,
// read the stored account file and make writes fail.
#include "12_ClientSetting/accountinfo.h"
#include "12_ClientSetting/adminset.h"
#include "12_ClientSetting/permissionbyte.h"
#include "12_ClientSetting/userset.h"
#include "../13_LoginPage/session_fixture.h"
#include "config/configinfo.h"
#include "config/passwordhash.h"
#include "config/storedfile.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace velkor::test {

class AccountsTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        accounts = ConfigInfo::GetInstance()->getAccountVec();
        accounts->resize(1);
        (*accounts)[0].account = "admin";
        (*accounts)[0].password = velkor::hashPassword("admin-pw");
    }
    void addUser(const QString &name, uint8_t permission = 0x08)
    {
        account_info_t entry;
        entry.account = name;
        entry.password = velkor::hashPassword(name + "-pw");
        entry.permission = permission;
        accounts->append(entry);
    }
    QStringList names() const
    {
        QStringList out;
        for (const account_info_t &e : qAsConst(*accounts))
            out << e.account;
        return out;
    }
    // The account list as "./vms_account.json" holds it.
    QJsonArray storedAccounts() const
    {
        QJsonObject obj;
        EXPECT_EQ(velkor::readStoredJson(path("vms_account.json"), obj), velkor::StoredRead::Ok);
        return obj.value("account").toArray();
    }
    static void fill(UserSet &u, const QString &name, const QString &pw, const QString &confirm)
    {
        u.nameEdit()->setText(name);
        u.passwordEdit()->setText(pw);
        u.confirmEdit()->setText(confirm);
    }
    // Writes fail from here on: files may not grow past 64 bytes.
    static void failWrites()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    static void allowWrites()
    {
        const rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    static bool highlighted(QPushButton *b) { return b->styleSheet() == AccountInfo::highlightedSheet(); }
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QVector<account_info_t> *accounts = nullptr;
};

} // namespace velkor::test
