// The real client started as its own process: the order of its start-up steps as the
// platform stand-in records them.
#include "event_wait.h"
#include "home_test.h"
#include "real_client.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

using velkor::test::HomeTest;
using velkor::test::kClientStartMs;

namespace {

// Each journal line is split on single spaces, and a line whose second field is "call" yields its
// third field, plus the fourth after one space when there is one. So a line whose fields two to
// four are "call kes_set_level_print 3" gives "kes_set_level_print 3", and any fields after the
// fourth are dropped.
QStringList journalCalls(const QString &path)
{
    QFile f(path);
    QStringList calls;
    // A journal that does not exist yet gives an empty list, so the wait below keeps polling until
    // the client writes it.
    if (!f.open(QIODevice::ReadOnly))
        return calls;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() >= 3 && parts[1] == "call")
            calls << QString::fromUtf8(parts[2] + (parts.size() > 3 ? " " + parts[3] : QByteArray()));
    }
    return calls;
}

} // namespace

class StartupOrder : public HomeTest
{
};

TEST_F(StartupOrder, PlatformStartsInOrderBeforeTheSessionAsksForItsFirstQrCode)
{
    copyResources();
    const QString journal = path("journal.txt");
    QProcess client;
    client.setProcessEnvironment(velkor::test::clientEnvironment(home(), journal));
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(velkor::test::clientProgram(), QStringList());
    ASSERT_TRUE(client.waitForStarted(kClientStartMs));

    // The client is killed as soon as getQrCodeInfo appears, so the journal holds the start-up
    // steps up to the first QR code request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return journalCalls(journal).contains("getQrCodeInfo"); }, kClientStartMs));
    client.kill();
    client.waitForFinished(5000);

    // The journal is read again after the process has ended, so lines written after the last poll
    // are counted as well.
    const QStringList calls = journalCalls(journal);
    const QStringList expected = {"setLngType", "kes_set_level_print 3", "kes_enable_log_encrypt 1",
                                  "qvplayer_init", "makeQvPlayerCallbackOnCurrentThread",
                                  "makeQvHttpCallbackOnCurrentThread",
                                  "makeAovPlayerLoginOnCurrentThread", "getQrCodeInfo"};
    // Each expected step must first appear later than the step before it. For example,
    // qvplayer_init at index 3 after kes_enable_log_encrypt at index 2 passes.
    int previous = -1;
    for (const QString &step : expected) {
        int at = -1;
        // Only the first match counts. A call matches when it equals the step or is the step
        // followed by a space, so "setLngType 1" matches "setLngType", but "kes_set_level_print 4"
        // does not match "kes_set_level_print 3".
        for (int i = 0; i < calls.size() && at < 0; ++i)
            if (calls[i] == step || calls[i].startsWith(step + " "))
                at = i;
        // This is a fatal assertion because a missing step has no index to compare.
        ASSERT_GE(at, 0) << step.toStdString() << " missing from " << calls.join(", ").toStdString();
        // This is only an expectation, so the remaining steps are still checked against the index
        // just found.
        EXPECT_GT(at, previous) << step.toStdString() << " out of order: " << calls.join(", ").toStdString();
        previous = at;
    }
}
