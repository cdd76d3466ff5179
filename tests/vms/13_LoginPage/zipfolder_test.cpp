/*
 * Checks the folder zipper against a temporary home. Archives are read back with minizip's reader
 * and compared entry by entry, including the absence of attributes, extras and comments. zipFolder
 * reports each packed file with its size. removePackedFiles uses those sizes: it drops the packed
 * bytes of each file and keeps lines added since, and it leaves alone a file that shrank, a
 * missing file and the file named as still being written.
 */
#include "13_LoginPage/zipfolder.h"
#include "home_test.h"
#include "log_capture.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <unzip.h>

namespace {

// Entry name -> content, read back with minizip's own reader; also checks that entries carry no
// attributes, extras or comments and are deflated.
QMap<QString, QByteArray> readZip(const QString &path, bool *zeroInfo = nullptr)
{
    QMap<QString, QByteArray> out;
    // A missing or unreadable archive gives an empty map and leaves zeroInfo as the caller set it.
    unzFile uf = unzOpen64(path.toUtf8().constData());
    if (!uf)
        return out;
    if (zeroInfo)
        *zeroInfo = true;
    for (int rc = unzGoToFirstFile(uf); rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
        char name[512];
        unz_file_info64 info;
        unzGetCurrentFileInfo64(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        // One entry with attributes, an extra field, a comment or a method other than deflate
        // clears zeroInfo for the whole archive.
        if (zeroInfo && (info.external_fa != 0 || info.size_file_extra != 0
                         || info.size_file_comment != 0 || info.compression_method != Z_DEFLATED))
            *zeroInfo = false;
        QByteArray data;
        if (unzOpenCurrentFile(uf) == UNZ_OK) {
            char buf[4096];
            for (int n = unzReadCurrentFile(uf, buf, sizeof buf); n > 0; n = unzReadCurrentFile(uf, buf, sizeof buf))
                data.append(buf, n);
            unzCloseCurrentFile(uf);
        }
        out.insert(QString::fromUtf8(name), data);
    }
    unzClose(uf);
    return out;
}

class ZipFolderTest : public velkor::test::HomeTest
{
};

} // namespace

TEST_F(ZipFolderTest, EntriesAreExactlyThePlainFilesOfTheFolder)
{
    const QByteArray big(200000, 'L');
    writeFile("log/vms-2026-01-05_09-07-03.log", big);
    writeFile("log/notes.txt", "n");
    writeFile("log/.hidden", "h");
    writeFile("log/sub/deep.log", "d");
    writeFile("log/old.zip", "not really a zip");
    QFile::link(path("log/notes.txt"), path("log/link.txt"));

    QList<PackedFile> packed;
    const QString zip = path("log/log_now.zip");
    // Only regular files directly in the folder are packed, so the hidden file, the subfolder and
    // the symlink are left out, while old.zip goes in as plain data.
    ASSERT_TRUE(zipFolder(path("log"), zip, &packed));
    bool zeroInfo = false;
    const QMap<QString, QByteArray> entries = readZip(zip, &zeroInfo);
    EXPECT_EQ(entries.keys(), (QStringList{"notes.txt", "old.zip", "vms-2026-01-05_09-07-03.log"}));
    EXPECT_EQ(entries.value("vms-2026-01-05_09-07-03.log"), big);
    EXPECT_TRUE(zeroInfo);
    EXPECT_EQ(packed.size(), 3);
    for (const PackedFile &f : packed)
        EXPECT_EQ(f.bytes, QFileInfo(f.path).size()) << f.path.toStdString();

    // A second archive in the same folder never packs itself.
    ASSERT_TRUE(zipFolder(path("log"), zip));
    EXPECT_FALSE(readZip(zip).contains("log_now.zip"));
}

TEST_F(ZipFolderTest, ArchiveThatCannotBeCreatedFails)
{
    writeFile("crash/a.dmp", "x");
    velkor::test::LogCapture log;
    QList<PackedFile> packed;
    // A folder that cannot hold the archive makes zipFolder fail and log it, with nothing reported
    // as packed.
    EXPECT_FALSE(zipFolder(path("crash"), path("missing/dir/a.zip"), &packed));
    EXPECT_TRUE(packed.isEmpty());
    EXPECT_TRUE(log.contains("无法创建 ZIP 文件："));
}

TEST_F(ZipFolderTest, EmptyOrMissingFolderGivesAnEmptyArchive)
{
    EXPECT_TRUE(plainFilesIn(path("nothing")).isEmpty());
    QDir().mkpath(path("crash"));
    // An empty folder still yields a valid archive, one with no entries.
    ASSERT_TRUE(zipFolder(path("crash"), path("crash/dump.zip")));
    EXPECT_TRUE(readZip(path("crash/dump.zip")).isEmpty());
}

TEST_F(ZipFolderTest, PackedFilesGoButLinesWrittenAfterPackingStay)
{
    writeFile("log/old.log", "packed\n");
    writeFile("log/current.log", "packed\n");
    writeFile("log/writing.log", "packed\n");
    writeFile("log/changed.log", "packed and more\n");
    QList<PackedFile> packed;
    for (const char *name : {"old.log", "current.log", "writing.log", "changed.log"})
        packed.append({path(QString("log/") + name), 7});
    packed.append({path("log/gone.log"), 3});
    writeFile("log/changed.log", "short"); // changed under us: leave it alone
    {
        QFile f(path("log/current.log"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("after zipping\n");
    }
    // current.log keeps only the line appended after packing. changed.log shrank below its packed
    // size and is left as is, and gone.log is simply skipped.
    removePackedFiles(packed, path("log/writing.log"));
    EXPECT_FALSE(QFile::exists(path("log/old.log")));
    EXPECT_EQ(readFile("log/current.log"), "after zipping\n");
    EXPECT_EQ(readFile("log/writing.log"), "packed\n");
    EXPECT_EQ(readFile("log/changed.log"), "short");
}
