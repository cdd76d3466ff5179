/*
 * Tests the log sink: how a line and a file name are laid out, the enciphered line form, which
 * messages each mode lets into the file, platform lines, starting a new file on a new day,
 * clearing, and pointing standard output at the file. The fixture gives the sink a stream of its
 * own and a settable clock starting at kDay1, so file names and timestamps are known in advance.
 * TearDown stops file output, then drops the clock, then restores stdout, and only after that
 * closes the test's stream. Tests that encipher copy the resources first, so a file key exists.
 */
#include "vmslog.h"

#include "home_test.h"
#include "kes_platform_log.h"
#include "qvemu_control.h"
#include "config/configinfo.h"
#include "config/storeevents.h"
#include "startup.h"
#include "config/filekey.h"
#include "toolWidget/encryption.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using velkor::test::HomeTest;

// The fixture clock starts here, which names the first file vms-2026-01-05_09-07-03.log.
const QDateTime kDay1(QDate(2026, 1, 5), QTime(9, 7, 3));

// A final newline leaves an empty last element after split, which is dropped: "a\nb\n" gives two
// lines. A missing file gives an empty list.
QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList logFiles()
{
    // Sorted by name. The names carry the creation time in fixed-width fields, so name order is
    // also time order.
    return QDir("log").entryList({"*.log"}, QDir::Files, QDir::Name);
}

qint64 thisThread()
{
    // The thread id as an integer, in the form the sink writes after the process id, so expected
    // lines can be built with formatLine.
    return qint64(reinterpret_cast<quintptr>(QThread::currentThreadId()));
}

// Each test owns the process's sink (one process per test). The sink writes through a stream of
// the test's own, which it reopens onto the log file just as it does with standard output.
class VmsLogTest : public HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        stream = fopen("/dev/null", "wb");
        ASSERT_NE(stream, nullptr);
        log = VmsLog::instance();
        log->setOutputStream(stream);
        // The sink asks the fixture for the time, so clock.set moves it, even while other threads
        // are logging.
        log->setClock([this] { return clock.load(); });
    }
    void TearDown() override
    {
        // File output stops before stdout is restored, and the test's stream is closed last, once
        // the sink no longer writes through it.
        log->toFile(false);
        log->setClock({});
        log->setOutputStream(stdout);
        fclose(stream);
        HomeTest::TearDown();
    }
    struct AtomicTime
    {
        // Atomic because the sink may read the clock from several logging threads at once.
        std::atomic<qint64> ms{kDay1.toMSecsSinceEpoch()};
        QDateTime load() const { return QDateTime::fromMSecsSinceEpoch(ms.load()); }
        void set(const QDateTime &t) { ms.store(t.toMSecsSinceEpoch()); }
    } clock;
    FILE *stream = nullptr;
    VmsLog *log = nullptr;
};

QMessageLogContext context(const char *file, int line)
{
    // The function and category are fixed, so only the file and line vary between expected lines.
    return QMessageLogContext(file, line, "func", "default");
}

TEST(VmsLogFormat, LineCarriesTimeIdsMarkTextAndSource)
{
    const QDateTime t(QDate(2026, 1, 5), QTime(9, 7, 3, 42));
    const QMessageLogContext ctx = context("src/a.cpp", 17);
    const struct
    {
        QtMsgType type;
        const char *expected;
    } cases[] = {
        {QtDebugMsg, "2026-01-05 09:07:03.042 [100:-5] D  hello [src/a.cpp:17]"},
        {QtWarningMsg, "2026-01-05 09:07:03.042 [100:-5] W  hello [src/a.cpp:17]"},
        {QtCriticalMsg, "2026-01-05 09:07:03.042 [100:-5] E hello [src/a.cpp:17]"},
        {QtFatalMsg, "2026-01-05 09:07:03.042 [100:-5] E hello [src/a.cpp:17]"},
        {QtInfoMsg, "2026-01-05 09:07:03.042 [100:-5] I hello [src/a.cpp:17]"},
        // An unnamed type still inside the enumeration's range (a value beyond it cannot be held).
        {QtMsgType(7), "2026-01-05 09:07:03.042 [100:-5]   hello [src/a.cpp:17]"},
    };
    // Critical and fatal share the E mark. A type with no name gets a blank mark, followed by the
    // same two spaces as D and W.
    for (const auto &c : cases)
        EXPECT_EQ(VmsLog::formatLine(t, 100, -5, c.type, ctx, "hello"), QByteArray(c.expected)) << c.type;
}

TEST(VmsLogFormat, TextIsUtf8CutAtZeroAndSourceMayBeMissing)
{
    const QDateTime t(QDate(2026, 12, 31), QTime(23, 59, 59, 999));
    QString text = QString::fromUtf8("中文 a");
    // Everything from the zero character on is cut off, so "hidden" must not appear in the line.
    text += QChar(0);
    text += "hidden";
    EXPECT_EQ(VmsLog::formatLine(t, 1, 2, QtInfoMsg, context("x.cpp", 3), text),
              QByteArray("2026-12-31 23:59:59.999 [1:2] I ") + QString::fromUtf8("中文 a").toUtf8() + " [x.cpp:3]");
    EXPECT_EQ(VmsLog::formatLine(t, 1, 2, QtInfoMsg, QMessageLogContext(), "t"),
              QByteArray("2026-12-31 23:59:59.999 [1:2] I t [:0]"));
}

TEST(VmsLogFormat, FileNameUsesCreationTimeWith24HourClock)
{
    // Each field is zero-padded on a 24-hour clock: 21:00:09 becomes 21-00-09.
    EXPECT_EQ(VmsLog::fileNameFor(kDay1), "./log/vms-2026-01-05_09-07-03.log");
    EXPECT_EQ(VmsLog::fileNameFor(QDateTime(QDate(2026, 11, 30), QTime(21, 0, 9))),
              "./log/vms-2026-11-30_21-00-09.log");
}

// Reverses the enciphered form: Base64, little-endian words, XXTEA under the file key.
QByteArray decipherLine(const QByteArray &written)
{
    // The prefix is 12 bytes, the same length the other tests skip with mid(12).
    const QByteArray prefix = "[ENCRYPTED] ";
    EXPECT_TRUE(written.startsWith(prefix)) << written.constData();
    QByteArray raw = QByteArray::fromBase64(written.mid(prefix.size()));
    // The cipher works on whole 32-bit words, so the raw form is always a multiple of 4 bytes.
    EXPECT_EQ(raw.size() % 4, 0);
    velkor::FileKey key;
    EXPECT_TRUE(velkor::fileKey(key));
    return encryption::decipherFileBytes(raw, key);
}

TEST_F(VmsLogTest, EncipheredFormIsPaddedToWholeWordsAndDeciphersBack)
{
    copyResources();
    // The lengths sit on and around word boundaries (0, 4, 8, 48) and one word count further, plus
    // a long line of many words.
    for (int length : {0, 1, 3, 4, 5, 7, 8, 10, 47, 48, 49, 301}) {
        QByteArray line;
        for (int i = 0; i < length; ++i)
            line += char('a' + i % 26);
        const QByteArray written = VmsLog::encipherLine(line);
        const QByteArray raw = QByteArray::fromBase64(written.mid(12));
        // Rounds up to whole words: length 5 gives 8, length 4 stays 4, length 0 stays 0.
        const int padded = (length + 3) / 4 * 4;
        ASSERT_EQ(raw.size(), padded) << length;
        EXPECT_EQ(written, "[ENCRYPTED] " + raw.toBase64()) << length;
        if (length <= 4)  // one word: encoded but left as it is
            EXPECT_EQ(raw, line + QByteArray(padded - length, '\0'));
        else
            EXPECT_NE(raw.left(length), line);
        // Deciphering does not strip the padding, so the zero bytes up to the word boundary are
        // part of the expected result.
        EXPECT_EQ(decipherLine(written), line + QByteArray(padded - length, '\0')) << length;
    }
}

TEST_F(VmsLogTest, ClearModeWritesOnlyInfoFatalAndPlatformLinesFromLevel3)
{
    // The file name comes from the clock at the moment file output starts.
    log->toFile(true);
    EXPECT_EQ(log->currentFileName(), "./log/vms-2026-01-05_09-07-03.log");
    EXPECT_EQ(logFiles(), QStringList{"vms-2026-01-05_09-07-03.log"});
    struct stat st = {};
    ASSERT_EQ(stat(QFile::encodeName(log->currentFileName()).constData(), &st), 0);
    // The file is created readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const QMessageLogContext ctx = context("f.cpp", 9);
    // The text carries the type's enum value: debug 0, warning 1, critical 2, fatal 3, info 4. In
    // clear mode only info and fatal get through, which is why "type 4" comes before "type 3"
    // below.
    for (QtMsgType type : {QtDebugMsg, QtWarningMsg, QtCriticalMsg, QtInfoMsg, QtFatalMsg})
        log->Message(type, ctx, QStringLiteral("type %1").arg(int(type)));
    // Level 2 is below 3 and is dropped. Level 3 is written as given. Level 5 with no text writes
    // an empty line.
    log->platformLine(2, "sdk level 2");
    log->platformLine(3, "sdk level 3");
    log->platformLine(5, nullptr);
    // The callback's second argument does not appear in the file; only the text does.
    my_log_callback(4, "unused", "via callback");

    const qint64 pid = QCoreApplication::applicationPid();
    // Platform lines go in bare, with no time, ids or source.
    const QStringList expected = {
        QString::fromUtf8(VmsLog::formatLine(kDay1, pid, thisThread(), QtInfoMsg, ctx, "type 4")),
        QString::fromUtf8(VmsLog::formatLine(kDay1, pid, thisThread(), QtFatalMsg, ctx, "type 3")),
        "sdk level 3",
        "",
        "via callback",
    };
    EXPECT_EQ(readLines(log->currentFileName()), expected);
}

TEST_F(VmsLogTest, EncryptedModeWritesEveryLineEnciphered)
{
    copyResources();
    // The resources copied above supply the file key, so this switch really enciphers lines.
    ConfigInfo::GetInstance()->setConfigLogEncryptEnabled(true);
    log->toFile(true);
    const QMessageLogContext ctx = context("f.cpp", 9);
    const QList<QtMsgType> types = {QtDebugMsg, QtWarningMsg, QtCriticalMsg, QtInfoMsg, QtFatalMsg};
    for (QtMsgType type : types)
        log->Message(type, ctx, QString::fromUtf8("secret-free text 中 %1").arg(int(type)));
    log->platformLine(2, "sdk level 2");
    // Even level 0 is written, and in enciphered form: encrypted mode lets every line in, with
    // none of the clear-mode filter.
    log->platformLine(0, "abc");
    // The switch is read for every line.
    ConfigInfo::GetInstance()->setConfigLogEncryptEnabled(false);
    // Written after the switch is turned off, this line comes out clear and filtered again.
    log->Message(QtInfoMsg, ctx, "clear again");

    const qint64 pid = QCoreApplication::applicationPid();
    QList<QByteArray> expected;
    for (QtMsgType type : types)
        expected << VmsLog::formatLine(kDay1, pid, thisThread(), type, ctx,
                                       QString::fromUtf8("secret-free text 中 %1").arg(int(type)));
    expected << "sdk level 2" << "abc";

    const QStringList lines = readLines(log->currentFileName());
    // Seven enciphered lines (five Qt types and two platform lines) plus the one clear line.
    ASSERT_EQ(lines.size(), expected.size() + 1);
    for (int i = 0; i < expected.size(); ++i) {
        const QByteArray plain = decipherLine(lines[i].toUtf8());
        // Zero bytes up to the next word boundary: a 10-byte line gets 2, an 8-byte line gets 0.
        const int pad = (4 - expected[i].size() % 4) % 4;
        EXPECT_EQ(plain, expected[i] + QByteArray(pad, '\0')) << i;
    }
    EXPECT_TRUE(lines.last().contains(" I clear again "));
}

TEST_F(VmsLogTest, EncryptionWithoutAFileKeyKeepsToTheClearFilter)
{
    // No rc/security.json and no VELKOR_FILE_KEY: nothing can be enciphered.
    qunsetenv("VELKOR_FILE_KEY");
    ConfigInfo::GetInstance()->setConfigLogEncryptEnabled(true);
    log->toFile(true);
    log->Message(QtDebugMsg, context("f.cpp", 1), "debug stays out");
    log->Message(QtInfoMsg, context("f.cpp", 2), "info");
    log->platformLine(2, "dropped");
    const QStringList lines = readLines(log->currentFileName());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(" I info "));
}

TEST_F(VmsLogTest, PlatformLinesArriveThroughTheRegisteredCallback)
{
    log->toFile(true);
    // Level 3 is the threshold, so the level 2 print never reaches the sink.
    kes_set_level_print(3);
    kes_print_log(2, "qvsdk-jni", "below the level %d", 2);
    kes_print_log(3, "qvsdk-jni", "platform says %s", "hello");
    // Reads the file only after the emulated platform has gone idle, so the callback has already
    // run.
    ASSERT_TRUE(qvemu::control().waitIdle(5000));
    EXPECT_EQ(readLines(log->currentFileName()), QStringList{"platform says hello"});
}

TEST_F(VmsLogTest, FirstQtMessageOfANewDayStartsTheNextFile)
{
    log->toFile(true);
    const QString first = log->currentFileName();
    log->Message(QtInfoMsg, context("a.cpp", 1), "day one");

    const QDateTime midnight(QDate(2026, 1, 6), QTime(0, 0, 1));
    // One second past midnight on the next day.
    clock.set(midnight);
    log->platformLine(3, "sdk after midnight");  // no day test on the platform path
    // The platform line did not roll over, so there is still one file, and it holds that line.
    EXPECT_EQ(logFiles().size(), 1);
    // The first Qt message after the date changes opens a new file, named from the new time.
    log->Message(QtInfoMsg, context("a.cpp", 2), "day two");

    EXPECT_EQ(logFiles(), (QStringList{"vms-2026-01-05_09-07-03.log", "vms-2026-01-06_00-00-01.log"}));
    const QStringList old = readLines(first);
    ASSERT_EQ(old.size(), 2);
    EXPECT_TRUE(old[0].contains(" I day one "));
    EXPECT_EQ(old[1], "sdk after midnight");
    const QStringList fresh = readLines("./log/vms-2026-01-06_00-00-01.log");
    ASSERT_EQ(fresh.size(), 1);
    // The new file's lines use the moved clock, down to .000 milliseconds.
    EXPECT_TRUE(fresh[0].startsWith("2026-01-06 00:00:01.000 ["));
    EXPECT_TRUE(fresh[0].contains(" I day two "));
}

TEST_F(VmsLogTest, TwoThreadsAcrossARolloverMakeOneFilePerDay)
{
    log->toFile(true);
    // The clock turns to the next day after a few reads, while both threads are logging.
    std::atomic<int> reads{0};
    // The first 40 clock reads give day one and every read after that gives day two, so the change
    // lands while both threads are writing.
    const qint64 day2 = QDateTime(QDate(2026, 1, 6), QTime(0, 0, 0)).toMSecsSinceEpoch();
    log->setClock([&] {
        return QDateTime::fromMSecsSinceEpoch(reads.fetch_add(1) < 40 ? kDay1.toMSecsSinceEpoch() : day2);
    });
    const int perThread = 300;
    auto worker = [&](const char *name) {
        for (int i = 0; i < perThread; ++i)
            log->Message(QtInfoMsg, context(name, i), QStringLiteral("n%1").arg(i));
    };
    std::thread a(worker, "a.cpp"), b(worker, "b.cpp");
    a.join();
    b.join();

    const QStringList files = logFiles();
    // Both threads see the new day, yet only one new file is opened.
    ASSERT_EQ(files.size(), 2) << files.join(',').toStdString();
    const int total = readLines("log/" + files[0]).size() + readLines("log/" + files[1]).size();
    // All 600 lines survive the rollover, split between the two files.
    EXPECT_EQ(total, 2 * perThread);
    // The second file by name is the day-two file. Every line in it is stamped with day two, so no
    // day-one line was written there after the switch.
    for (const QString &line : readLines("log/" + files[1]))
        EXPECT_TRUE(line.startsWith("2026-01-06 ")) << line.toStdString();
}

TEST_F(VmsLogTest, ClearLogReplacesTheFileAndKeepsOneStartedInTheSameSecond)
{
    log->toFile(true);
    log->Message(QtInfoMsg, context("a.cpp", 1), "before");
    const QString first = log->currentFileName();

    // Same second: the new file has the old name, so it is emptied, not deleted.
    log->clearLog();
    EXPECT_EQ(log->currentFileName(), first);
    ASSERT_TRUE(QFile::exists(first));
    EXPECT_TRUE(readLines(first).isEmpty());

    // 30 seconds later the clock gives a different file name, 09-07-33.
    clock.set(kDay1.addSecs(30));
    log->Message(QtInfoMsg, context("a.cpp", 2), "kept");
    log->clearLog();
    // The old file is deleted along with its "kept" line, and the only file left is the new, empty
    // one.
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_EQ(logFiles(), QStringList{"vms-2026-01-05_09-07-33.log"});
    EXPECT_TRUE(readLines(log->currentFileName()).isEmpty());
    log->Message(QtInfoMsg, context("a.cpp", 3), "after");
    const QStringList lines = readLines(log->currentFileName());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(" I after "));
}

TEST_F(VmsLogTest, StandardOutputIsReopenedOntoTheLogFile)
{
    // The real standard output this time; the runner's stream is put back before any check.
    fflush(stdout);
    // A copy of the runner's stdout descriptor, so it can be put back after the sink has reopened
    // stdout onto the log file.
    const int saved = dup(STDOUT_FILENO);
    ASSERT_GE(saved, 0);
    // Given the real stdout, toFile reopens it onto the log file, so output from anything else in
    // the process lands there too.
    log->setOutputStream(stdout);
    log->toFile(true);
    printf("printed by someone else\n");
    log->Message(QtInfoMsg, context("a.cpp", 1), "from the sink");
    fflush(stdout);
    // Restores the runner's stdout before any check, so test output is not written into the log
    // file.
    dup2(saved, STDOUT_FILENO);
    close(saved);

    const QStringList lines = readLines(log->currentFileName());
    // The foreign printf line and the sink's line both arrive, in the order they were written.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "printed by someone else");
    EXPECT_TRUE(lines[1].contains(" I from the sink "));
}

} // namespace

// What the settings store met goes into the file in clear mode too, lines from before the sink
// included; other warnings keep to the clear-mode filter.
TEST_F(VmsLogTest, StoreEventsReachTheFileInClearModeEarlyOnesIncluded)
{
    // Clears store events left by earlier tests, so only the two lines below are counted.
    velkor::resetStoreEvents();
    // Recorded before the sink writes to a file and before storeLogReady. The check below expects
    // it in the file all the same.
    velkor::storeEvent("early store line");
    log->toFile(true);
    // Installs the client's handler, so qWarning goes through the sink's clear-mode filter.
    const QtMessageHandler previous = qInstallMessageHandler(vmsLogHandler);
    qWarning() << "plain warning stays out";
    velkor::storeLogReady();
    velkor::storeEvent("late store line");
    qInstallMessageHandler(previous);

    const QStringList lines = readLines(log->currentFileName());
    QStringList store;
    for (const QString &line : lines) {
        EXPECT_FALSE(line.contains("plain warning")) << qPrintable(line);
        if (line.contains("store line"))
            store.append(line);
    }
    ASSERT_EQ(store.size(), 2) << qPrintable(lines.join('\n'));
    // Store lines carry the warning mark, so they are warnings that still get past the clear
    // filter that drops plain ones.
    EXPECT_TRUE(store[0].contains(" W  early store line [")) << qPrintable(store[0]);
    EXPECT_TRUE(store[1].contains(" W  late store line [")) << qPrintable(store[1]);
}
