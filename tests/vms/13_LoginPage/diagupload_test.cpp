/*
 * Drives DiagnosticsUpload end to end. It packs the top level of the log or crash folder into a
 * zip, gets storage credentials through an injected request callback, PUTs the archive to a local
 * HTTP server that checks the signed request, and deletes what it packed only after a success.
 * Each test supplies the credential answer, which is delivered later from the event loop, and a
 * user-id getter. The tests then read back the standard output, the captured log, the server's
 * requests, the zip's entry names and what is left in the folder. Archive names and object keys
 * are checked on their own.
 */
#include "13_LoginPage/diagupload.h"
#include "home_test.h"
#include "http_test_server.h"
#include "log_capture.h"
#include "oss_test_verifier.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <unzip.h>

#include <atomic>

using velkor::test::HttpTestServer;

namespace {

// The server checks request signatures against these keys, and the log must never contain any of
// them.
const velkor::test::OssKeys kKeys{"STS.diagKeyId", "diag-secret-9Kq2", "diag-sts-token-Zx81/+=="};

// Builds the credential answer. The endpoint points at the local server, so the PUT lands there,
// and diag-bkt shows up as the first path segment of its target.
std::string credentials(const std::string &endpoint)
{
    return R"({"result":{"ak":")" + kKeys.accessKeyId + R"(","sk":")" + kKeys.accessKeySecret + R"(","token":")"
           + kKeys.securityToken + R"(","endpoint":")" + endpoint + R"(","bucket":"diag-bkt"}})";
}

// Standard output (where a failed put is reported) redirected into a file while alive.
class StdoutCapture
{
public:
    explicit StdoutCapture(const QString &file)
        : m_file(file)
    {
        // Anything already buffered is written out before the swap, so it does not end up in the
        // file. The saved descriptor lets the original be put back.
        std::fflush(stdout);
        m_saved = dup(1);
        const int fd = open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        close(fd);
    }
    ~StdoutCapture() { restore(); }
    QByteArray text()
    {
        // Restores first, so all captured output is flushed into the file before it is read.
        // Calling text() ends the capture.
        restore();
        QFile f(m_file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    void restore()
    {
        // Guard so restore runs once, since both text() and the destructor call it.
        if (m_saved < 0)
            return;
        std::fflush(stdout);
        dup2(m_saved, 1);
        close(m_saved);
        m_saved = -1;
    }
    QString m_file;
    int m_saved = -1;
};

QStringList zipEntries(const QByteArray &zipBytes, const QString &scratch)
{
    QFile f(scratch);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(zipBytes);
    f.close();
    QStringList names;
    // minizip opens archives by path, hence the scratch file. If the open fails the loop does not
    // run, and the result is an empty list.
    unzFile uf = unzOpen64(QFile::encodeName(scratch).constData());
    for (int rc = uf ? unzGoToFirstFile(uf) : UNZ_END_OF_LIST_OF_FILE; rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
        char name[256];
        unzGetCurrentFileInfo64(uf, nullptr, name, sizeof name, nullptr, 0, nullptr, 0);
        names << QString::fromUtf8(name);
    }
    if (uf)
        unzClose(uf);
    names.sort();
    return names;
}

class DiagUploadTest : public velkor::test::HomeTest
{
protected:
    // The cloud's answer to the credential request, later on the GUI thread like the SDK's.
    DiagnosticsUpload::TokenRequest tokens(int code, std::function<std::string()> text)
    {
        // Counts every request and answers from a zero-delay timer, so the callback never runs
        // inside the request call itself. text is called at answer time, so the server's URL is
        // read then.
        return [this, code, text](std::function<void(int, const std::string &)> cb) {
            ++tokenRequests;
            QTimer::singleShot(0, [cb, code, text]() { cb(code, text()); });
        };
    }
    // Runs one pipeline to its end; the result of `finished`.
    bool run(DiagnosticsUpload &up)
    {
        QSignalSpy done(&up, &DiagnosticsUpload::finished);
        // start() must accept the run. The extra wait lets the post-success cleanup finish before
        // the folder is inspected.
        EXPECT_TRUE(up.start());
        EXPECT_TRUE(done.wait(20000));
        QTest::qWait(150); // the archive goes 100 ms after a success
        return !done.isEmpty() && done.first().first().toBool();
    }
    // Folders are listed too, so a surviving sub folder shows up.
    QStringList filesIn(const QString &dir) const { return QDir(path(dir)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }

    std::atomic<int> tokenRequests{0};
};

} // namespace

TEST(DiagUploadNames, ArchiveNamesAndKeys)
{
    // The hour is written in 24-hour form, so 21:07:03 becomes 21-07-03.
    const QDateTime t(QDate(2026, 1, 5), QTime(9, 7, 3));
    EXPECT_EQ(DiagnosticsUpload::archiveName(DiagnosticsUpload::Log, t), "log_2026-01-05_09-07-03.zip");
    EXPECT_EQ(DiagnosticsUpload::archiveName(DiagnosticsUpload::Dump, QDateTime(QDate(2026, 1, 5), QTime(21, 7, 3))),
              "dump_2026-01-05_21-07-03.zip");
    // The key is common/app/config, then log or dump, then mac/39, then the user id and the
    // archive name.
    EXPECT_EQ(DiagnosticsUpload::objectKey(DiagnosticsUpload::Log, 1234567, "log_2026-01-05_09-07-03.zip"),
              "common/app/config/log/mac/39/1234567/log_2026-01-05_09-07-03.zip");
    EXPECT_EQ(DiagnosticsUpload::objectKey(DiagnosticsUpload::Dump, 1234567, "dump_2026-01-05_09-07-03.zip"),
              "common/app/config/dump/mac/39/1234567/dump_2026-01-05_09-07-03.zip");
}

TEST_F(DiagUploadTest, LogFolderIsUploadedAndOnlyWhatWasPackedGoes)
{
    HttpTestServer server([](const HttpTestServer::Request &r) { return velkor::test::verifyOssPut(r, kKeys); });
    writeFile("log/vms-2026-01-05_09-07-03.log", "line 1\nline 2\n");
    writeFile("log/log_2026-01-01_00-00-00.zip", "left by a failed upload");
    writeFile("log/log_2026-01-02_00-00-00.zip", "left by another");
    writeFile("log/sub/keep.txt", "not packed");

    DiagnosticsUpload up(DiagnosticsUpload::Log, tokens(1001, [&server] { return credentials(server.baseUrl()); }),
                         [] { return qint64(1234567); });
    // Lines the client writes while the upload runs.
    QObject::connect(&up, &DiagnosticsUpload::zipFinished, [this]() {
        QFile f(path("log/vms-2026-01-05_09-07-03.log"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("line 3\n");
    });
    velkor::test::LogCapture log;
    StdoutCapture out(path("stdout.txt"));
    ASSERT_TRUE(run(up));
    // A successful PUT prints nothing to standard output.
    EXPECT_TRUE(out.text().isEmpty());

    ASSERT_EQ(server.requests().size(), 1u);
    const HttpTestServer::Request put = server.requests()[0];
    EXPECT_EQ(put.method, "PUT");
    // rfind(prefix, 0) == 0 is a starts-with check, since the time after "log_" varies.
    ASSERT_EQ(put.target.rfind("/diag-bkt/common/app/config/log/mac/39/1234567/log_", 0), 0u) << put.target;
    EXPECT_EQ(zipEntries(QByteArray::fromStdString(put.body), path("check.zip")), QStringList{"vms-2026-01-05_09-07-03.log"});
    EXPECT_TRUE(log.contains("上传成功"));

    // The old archives and the new one are gone, the sub-folder stays, and of the log only the
    // line written after zipping is left.
    EXPECT_EQ(filesIn("log"), (QStringList{"sub", "vms-2026-01-05_09-07-03.log"}));
    EXPECT_EQ(readFile("log/vms-2026-01-05_09-07-03.log"), "line 3\n");
    EXPECT_EQ(readFile("log/sub/keep.txt"), "not packed");

    // Nothing secret reached the log.
    for (const QString &line : log.lines()) {
        EXPECT_FALSE(line.contains(QString::fromStdString(kKeys.accessKeySecret))) << line.toStdString();
        EXPECT_FALSE(line.contains(QString::fromStdString(kKeys.securityToken))) << line.toStdString();
        EXPECT_FALSE(line.contains(QString::fromStdString(kKeys.accessKeyId))) << line.toStdString();
    }
}

TEST_F(DiagUploadTest, DumpsStayUntilTheirUploadSucceeded)
{
    std::atomic<bool> refuse{true};
    // While refuse is set, the server answers with an XML error. Its code, message and request id
    // come out as one line on standard output.
    HttpTestServer server([&refuse](const HttpTestServer::Request &r) -> HttpTestServer::Response {
        if (refuse)
            return {403, {}, "<?xml version=\"1.0\"?><Error><Code>AccessDenied</Code><Message>bucket policy</Message>"
                             "<RequestId>REQ-403</RequestId></Error>"};
        return velkor::test::verifyOssPut(r, kKeys);
    });
    writeFile("crash/a.dmp", "dump a");
    writeFile("crash/b.dmp", "dump b");
    writeFile("crash/sub/c.dmp", "not packed");
    DiagnosticsUpload up(DiagnosticsUpload::Dump, tokens(1001, [&server] { return credentials(server.baseUrl()); }),
                         [] { return qint64(42); });

    {
        StdoutCapture out(path("stdout.txt"));
        EXPECT_FALSE(run(up));
        EXPECT_EQ(out.text(), "PutObject fail,code:AccessDenied,message:bucket policy,requestId:REQ-403\n");
    }
    EXPECT_EQ(filesIn("crash"), (QStringList{"a.dmp", "b.dmp", "sub"})); // archive gone, dumps kept

    // A refused credential request keeps them too.
    DiagnosticsUpload noToken(DiagnosticsUpload::Dump, tokens(1023, [] { return std::string(); }), [] { return qint64(42); });
    {
        velkor::test::LogCapture log;
        EXPECT_FALSE(run(noToken));
        EXPECT_TRUE(log.contains("获取OSS token失败"));
    }
    EXPECT_EQ(readFile("crash/a.dmp"), "dump a");

    // The next run uploads them and only then deletes them.
    refuse = false;
    // The same object is run again: a finished pipeline can start over.
    ASSERT_TRUE(run(up));
    // Two requests in all, the refused PUT and this one, so the run with refused credentials sent
    // none.
    ASSERT_EQ(server.requests().size(), 2u);
    const HttpTestServer::Request put = server.requests()[1];
    EXPECT_EQ(put.target.rfind("/diag-bkt/common/app/config/dump/mac/39/42/dump_", 0), 0u) << put.target;
    EXPECT_EQ(zipEntries(QByteArray::fromStdString(put.body), path("check.zip")), (QStringList{"a.dmp", "b.dmp"}));
    EXPECT_EQ(filesIn("crash"), QStringList{"sub"});
    EXPECT_EQ(readFile("crash/sub/c.dmp"), "not packed");
}

TEST_F(DiagUploadTest, RefusedCredentialsEndTheLogUploadSilentlyAndKeepTheLog)
{
    writeFile("log/vms-1.log", "x\n");
    DiagnosticsUpload up(DiagnosticsUpload::Log, tokens(1023, [] { return std::string(); }), [] { return qint64(1); });
    velkor::test::LogCapture log;
    EXPECT_FALSE(run(up));
    EXPECT_FALSE(log.contains("获取OSS token失败"));
    EXPECT_EQ(readFile("log/vms-1.log"), "x\n");
    // A single request shows that a refusal is not retried.
    EXPECT_EQ(tokenRequests, 1);
}

TEST_F(DiagUploadTest, EmptyFolderAndUnreadableArchiveUploadNothing)
{
    HttpTestServer server([](const HttpTestServer::Request &r) { return velkor::test::verifyOssPut(r, kKeys); });
    DiagnosticsUpload up(DiagnosticsUpload::Dump, tokens(1001, [&server] { return credentials(server.baseUrl()); }),
                         [] { return qint64(1); });
    {
        velkor::test::LogCapture log;
        EXPECT_FALSE(run(up));
        EXPECT_TRUE(log.contains("crash 文件夹为空，无需打包"));
        EXPECT_TRUE(log.contains("dump文件打包失败"));
        // With nothing packed, no credentials are asked for.
        EXPECT_EQ(tokenRequests, 0);
    }
    // The archive vanishes between zipping and upload: stop, report no success.
    writeFile("crash/a.dmp", "dump a");
    QObject::connect(&up, &DiagnosticsUpload::zipFinished,
                     [](bool, QString zip) { QFile::remove(zip); });
    velkor::test::LogCapture log;
    EXPECT_FALSE(run(up));
    EXPECT_TRUE(log.contains("无法打开 ZIP 文件："));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(readFile("crash/a.dmp"), "dump a");
}

TEST_F(DiagUploadTest, OneUploadOfEachKindAtATime)
{
    writeFile("log/vms-1.log", "x\n");
    DiagnosticsUpload up(DiagnosticsUpload::Log, tokens(1023, [] { return std::string(); }), [] { return qint64(1); });
    QSignalSpy done(&up, &DiagnosticsUpload::finished);
    ASSERT_TRUE(up.start());
    // A second start while one is running is refused and causes no second credential request.
    EXPECT_FALSE(up.start());
    ASSERT_TRUE(done.wait(20000));
    // The short wait gives a stray second finished signal time to arrive before the count is
    // checked.
    QTest::qWait(50);
    EXPECT_EQ(done.size(), 1);
    EXPECT_EQ(tokenRequests, 1);
    EXPECT_TRUE(up.start()); // free again once it ended
    ASSERT_TRUE(done.wait(20000));
}
