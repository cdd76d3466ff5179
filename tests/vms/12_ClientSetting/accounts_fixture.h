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
        // The one configuration outlives the test: its accounts and signed-in user go back after.
        m_savedAccounts = *accounts;
        m_savedAccount = ConfigInfo::GetInstance()->getConfigAccount();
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
    void TearDown() override
    {
        allowWrites();
        if (accounts) {
            *accounts = m_savedAccounts;
            ConfigInfo::GetInstance()->setConfigAccount(m_savedAccount);
        }
        SessionTest::TearDown();
    }
    // Writes fail from here on: files may not grow past 64 bytes. Only the soft limit is lowered:
    // a lowered hard limit cannot be raised again and would fail every later test's writes.
    void failWrites()
    {
        ASSERT_FALSE(m_writesFail);
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &m_oldLimit), 0);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_writesFail = true;
        rlimit limit = m_oldLimit;
        limit.rlim_cur = 64;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    void allowWrites()
    {
        if (!m_writesFail)
            return;
        m_writesFail = false;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &m_oldLimit), 0);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    static bool highlighted(QPushButton *b) { return b->styleSheet() == AccountInfo::highlightedSheet(); }
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QVector<account_info_t> *accounts = nullptr;

private:
    QVector<account_info_t> m_savedAccounts;
    QString m_savedAccount;
    bool m_writesFail = false;
    rlimit m_oldLimit{};
    void (*m_oldHandler)(int) = SIG_DFL;
};

} // namespace velkor::test
