#pragma once
// The demo cloud with its published client package changed for a test: a small package served
// at full speed unless the test paces it.
#include "../13_LoginPage/session_fixture.h"
#include "12_ClientSetting/vmsupdatedialog.h"
#include "12_ClientSetting/vmsupgradedownloading.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace velkor::test {

class UpdateTest : public SessionTest
{
protected:
    void TearDown() override
    {
        // The one update dialog outlives the test; left open it is the next test's modal window,
        // and its notices would be counted by the next test.
        VmsUpdateDialog *d = VmsUpdateDialog::GetInstance();
        for (CustomMessageDialog *m : messages(d)) {
            m->hide();
            m->deleteLater();
        }
        d->progressDialog()->hide();
        d->hide();
        SessionTest::TearDown();
    }
    static void loadUpdate(const std::function<void(QJsonObject &)> &change)
    {
        QFile file(QStringLiteral(VELKOR_SOURCE_DIR "/platform/qvplayer/fixture/demo_fixture.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
        fixture.remove("live"); // the same answers at any hour
        QJsonObject update = fixture.value("update").toObject();
        update["packageBytes"] = 300000;
        update["packageKBps"] = 0;
        change(update);
        fixture["update"] = update;
        fixture["latencyMs"] = QJsonObject{{"default", 5}};
        std::string error;
        ASSERT_TRUE(qvemu::control().loadFixture(QJsonDocument(fixture).toJson().toStdString(), &error)) << error;
    }

    static bool waitFor(const std::function<bool()> &condition, int ms = 30000)
    {
        return QTest::qWaitFor(condition, ms);
    }

    // The message boxes a widget has open, newest last.
    static QList<CustomMessageDialog *> messages(QWidget *parent)
    {
        QList<CustomMessageDialog *> out;
        for (CustomMessageDialog *d : parent->findChildren<CustomMessageDialog *>())
            if (d->isVisible())
                out << d;
        return out;
    }
};

} // namespace velkor::test
