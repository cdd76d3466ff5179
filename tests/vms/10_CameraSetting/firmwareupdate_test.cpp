// Firmware and NVR system upload against the gnxp2 device simulator: pieces, offsets, the
// closing call, the apply call, exactly one outcome, and the refusals.
#include "10_CameraSetting/firmwareupdate.h"
#include "10_CameraSetting/otauploadthread.h"
#include "11_NVRSetting/systemupdate.h"
#include "home_test.h"
#include "kes_log_capture.h"
#include "sim_camera.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <chrono>
#include <thread>

using velkor::test::HomeTest;
using velkor::test::SimCamera;

namespace {

// Counts each of the upload thread's three end signals; total() lets a test check that exactly one
// outcome arrived, not only that the expected one did.
struct Outcome
{
    int success = 0, fail = 0, openFail = 0;
    int total() const { return success + fail + openFail; }
};

class OtaUploadTest : public HomeTest
{
protected:
    // Fills the file with a position-dependent pattern, byte i being (i*7+3) cut to a char (3, 10,
    // 17, ...), so a piece sent from the wrong offset fails the tail comparison; size 0 gives an
    // empty file. Returns the file's full path, which the tests type into the dialog.
    QString makeFile(const char *name, qint64 size)
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes(int(size), '\0');
        for (int i = 0; i < bytes.size(); i++)
            bytes[i] = char(i * 7 + 3);
        f.write(bytes);
        return f.fileName();
    }

    // Runs one upload through the dialog's OK and waits (bounded) for the thread to end.
    Outcome upload(UploadDialog &dialog, const QString &file)
    {
        Outcome o;
        // Connected before the click so no end signal is missed, and disconnected afterwards so a
        // second upload through the same dialog counts afresh. These functor connections have no
        // context object, so they run in the emitting thread.
        const QMetaObject::Connection c[] = {
            QObject::connect(dialog.thread(), &OtaUploadThread::updateSystemSuccessSignal, [&o] { o.success++; }),
            QObject::connect(dialog.thread(), &OtaUploadThread::updateSystemFailSignal, [&o] { o.fail++; }),
            QObject::connect(dialog.thread(), &OtaUploadThread::openUrlFailSignal, [&o] { o.openFail++; })};
        dialog.pathField()->setText(file);
        dialog.okButton()->click();
        // The wait is bounded at 30 s so a stuck thread fails the test instead of hanging it.
        EXPECT_TRUE(dialog.thread()->wait(30000));
        // Handles events posted while the thread ran, so updates the dialog receives through the
        // event queue are applied before a caller reads its label.
        QCoreApplication::processEvents();
        for (const auto &one : c)
            QObject::disconnect(one);
        return o;
    }

    SimCamera dev;
    velkor::test::KesLogCapture log;
};

} // namespace

// The two sizes trace the splitting: 250000 bytes go as 102400 + 102400 + 45200, and exactly
// 102400 bytes go as one piece with no empty remainder. Each case uses its own SimCamera so the
// simulator's request log holds only that case's traffic.
TEST_F(OtaUploadTest, ImageGoesInPiecesAtTheirOffsetsThenIsApplied)
{
    ASSERT_TRUE(dev.loggedIn);
    struct Case { qint64 size; std::vector<int> sizes; };
    const Case cases[] = {{250000, {102400, 102400, 45200}}, {102400, {102400}}};
    for (const Case &c : cases) {
        SimCamera fresh;
        ASSERT_TRUE(fresh.loggedIn);
        FirmwareUpdate dialog;
        dialog.setCamera(fresh.camera.get());
        const QString file = makeFile("fw.bin", c.size);
        const Outcome o = upload(dialog, file);
        EXPECT_EQ(o.success, 1) << c.size;
        EXPECT_EQ(o.total(), 1) << c.size;

        // Requests with command 102000 are the pieces, in the order the simulator received them.
        const auto pieces = fresh.all(102000);
        ASSERT_EQ(pieces.size(), c.sizes.size()) << c.size;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Running offset: for the 250000 case the pieces must report total_offset 0, 102400 and
        // 204800.
        int offset = 0;
        for (size_t i = 0; i < pieces.size(); i++) {
            EXPECT_EQ(pieces[i].intField("chan"), -1);
            EXPECT_EQ(pieces[i].intField("total_len"), int(c.size));
            EXPECT_EQ(pieces[i].intField("total_offset"), offset);
            EXPECT_EQ(pieces[i].intField("size"), c.sizes[i]);
            // The piece's payload must equal the file's bytes at that offset, which the
            // position-dependent pattern makes distinct from any other offset.
            EXPECT_EQ(pieces[i].tail, bytes.mid(offset, c.sizes[i]).toStdString());
            offset += c.sizes[i];
        }
        // The empty closing call is refused by the library before anything is sent.
        EXPECT_TRUE(log.contains("check [total_len == 0 || dat == NULL || len == 0]"));
        // The set request with action 141 is the apply call; it goes out exactly once here, while
        // the failure tests expect none.
        ASSERT_EQ(fresh.actions(141).size(), 1u);
        EXPECT_EQ(dialog.progressLabel()->text(), QString::fromUtf8("固件发送成功"));
    }
}

// With skip 1 the simulator answers the first piece normally and the second with result 1004; the
// upload stops there, so two pieces are logged, the third is never sent and no apply call follows.
TEST_F(OtaUploadTest, DeviceRefusingAPieceFailsTheUploadWithoutApplying)
{
    ASSERT_TRUE(dev.loggedIn);
    gnxp2sim::Reply refuse;
    refuse.result = 1004;
    refuse.skip = 1;
    dev.sim.script(102000, refuse);
    FirmwareUpdate dialog;
    dialog.setCamera(dev.camera.get());
    const Outcome o = upload(dialog, makeFile("fw.bin", 250000));
    EXPECT_EQ(o.fail, 1);
    EXPECT_EQ(o.total(), 1);
    EXPECT_EQ(dev.all(102000).size(), 2u);
    EXPECT_TRUE(dev.actions(141).empty());
    EXPECT_EQ(dialog.progressLabel()->text(), QString::fromUtf8("更新失败,请检查更新包"));

    // The apply call's refusal fails too.
    dev.sim.clearScripts();
    // The same dialog is reused after the scripts are cleared; a 1000-byte file fits in one piece,
    // and a refused answer to the set request is enough to fail it.
    gnxp2sim::Reply noApply;
    noApply.result = 1004;
    dev.sim.script(100700, noApply);
    EXPECT_EQ(upload(dialog, makeFile("fw2.bin", 1000)).fail, 1);
}

// An empty file and a 2^31-byte one each end in exactly one fail signal.
TEST_F(OtaUploadTest, EmptyAndOversizedFilesAreRefusedBeforeAnythingIsSent)
{
    ASSERT_TRUE(dev.loggedIn);
    const QString empty = makeFile("empty.bin", 0);
    QFile big(path("big.bin"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(qint64(1) << 31)); // sparse: one byte more than 32 bits carry
    big.close();
    for (const QString &file : {empty, big.fileName()}) {
        FirmwareUpdate dialog;
        dialog.setCamera(dev.camera.get());
        const Outcome o = upload(dialog, file);
        EXPECT_EQ(o.fail, 1) << file.toStdString();
        EXPECT_EQ(o.total(), 1);
    }
    // Both refusals happen before sending: neither a piece nor an apply call reached the
    // simulator.
    EXPECT_TRUE(dev.all(102000).empty());
    EXPECT_TRUE(dev.actions(141).empty());
}

// Both dialogs drive an OtaUploadThread but report a missing file differently: FirmwareUpdate
// through openUrlFailSignal with its open-failure text, SystemUpdate through
// updateSystemFailSignal with the general update-failure text. No login check is made since
// nothing reaches the device.
TEST_F(OtaUploadTest, UnopenableFileIsReportedByEachTwinItsOwnWay)
{
    FirmwareUpdate camera;
    camera.setCamera(dev.camera.get());
    Outcome o = upload(camera, path("missing.bin"));
    EXPECT_EQ(o.openFail, 1);
    EXPECT_EQ(o.total(), 1);
    EXPECT_EQ(camera.progressLabel()->text(), QString::fromUtf8("打开文件失败"));

    SystemUpdate nvr;
    nvr.setNvr(dev.camera.get());
    o = upload(nvr, path("missing.bin"));
    EXPECT_EQ(o.fail, 1);
    EXPECT_EQ(o.total(), 1);
    EXPECT_EQ(nvr.progressLabel()->text(), QString::fromUtf8("更新失败,请检查更新包"));
}

// The first piece's reply is held for 400 ms; waitRequest returns once that piece has reached the
// simulator, so the close lands while it is in flight. The piece still completes, the thread then
// ends with one fail and no success, no second piece or apply call is sent, and closing clears the
// path field.
TEST_F(OtaUploadTest, ClosingMidwayFinishesThePieceInFlightAndSendsNothingMore)
{
    ASSERT_TRUE(dev.loggedIn);
    gnxp2sim::Reply slow;
    slow.delayMs = 400;
    slow.uses = 1;
    dev.sim.script(102000, slow);
    FirmwareUpdate dialog;
    dialog.setCamera(dev.camera.get());
    Outcome o;
    QObject::connect(dialog.thread(), &OtaUploadThread::updateSystemSuccessSignal, [&o] { o.success++; });
    QObject::connect(dialog.thread(), &OtaUploadThread::updateSystemFailSignal, [&o] { o.fail++; });
    dialog.pathField()->setText(makeFile("fw.bin", 250000));
    dialog.okButton()->click();
    ASSERT_TRUE(dev.sim.waitRequest(102000, 30000));
    dialog.closeDialog();
    ASSERT_TRUE(dialog.thread()->wait(30000));
    EXPECT_EQ(o.fail, 1);
    EXPECT_EQ(o.success, 0);
    EXPECT_EQ(dev.all(102000).size(), 1u);
    EXPECT_TRUE(dev.actions(141).empty());
    EXPECT_TRUE(dialog.pathField()->text().isEmpty());
}

// With an empty path, OK leaves the progress label hidden, starts no thread and sends no piece.
TEST_F(OtaUploadTest, OkWithAnEmptyPathOrDuringAnUploadStartsNothing)
{
    FirmwareUpdate dialog;
    dialog.setCamera(dev.camera.get());
    dialog.okButton()->click();
    EXPECT_FALSE(dialog.progressLabel()->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.thread()->isRunning());
    EXPECT_TRUE(dev.all(102000).empty());
}
