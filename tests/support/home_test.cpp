/*
 * Gives each test a fresh temporary folder that is both the working directory and VELKOR_HOME, and
 * puts back the earlier directory and variable in TearDown. The file helpers resolve names against
 * that folder, and copyTree copies a tree, replacing files already there.
 */
#include "home_test.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace velkor::test {

void HomeTest::SetUp()
{
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    m_oldCwd = QDir::currentPath();
    // Set-but-empty and unset are told apart, so TearDown restores exactly the earlier state.
    m_hadHome = qEnvironmentVariableIsSet("VELKOR_HOME");
    m_oldHome = qgetenv("VELKOR_HOME");
    qputenv("VELKOR_HOME", m_dir->path().toLocal8Bit());
    ASSERT_TRUE(QDir::setCurrent(m_dir->path()));
    // Own (empty) rc/ and qss/ folders hide the shipped copies beside the test binary, so a test
    // sees only the resources it writes or copies.
    ASSERT_TRUE(QDir(m_dir->path()).mkpath("rc"));
    ASSERT_TRUE(QDir(m_dir->path()).mkpath("qss"));
}

void HomeTest::TearDown()
{
    // The working directory is moved back before m_dir.reset() deletes the folder it points into.
    QDir::setCurrent(m_oldCwd);
    if (m_hadHome)
        qputenv("VELKOR_HOME", m_oldHome);
    else
        qunsetenv("VELKOR_HOME");
    m_dir.reset();
}

void HomeTest::copyResources() const
{
    const QString src = QStringLiteral(VELKOR_SOURCE_DIR "/vms");
    for (const char *sub : {"rc", "qss"})
        ASSERT_TRUE(copyTree(src + "/" + sub, path(sub)));
}

void HomeTest::writeFile(const QString &relative, const QByteArray &bytes) const
{
    QFileInfo info(path(relative));
    QDir().mkpath(info.path());
    QFile f(info.filePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // An ASSERT in a void helper returns only from the helper. The test itself keeps running.
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray HomeTest::readFile(const QString &relative) const
{
    QFile f(path(relative));
    // A missing file gives an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool copyTree(const QString &from, const QString &to)
{
    QDir src(from);
    if (!src.exists())
        return false;
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + "/" + src.relativeFilePath(file);
        // Folders are created even when empty, so the copy keeps the source's layout.
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
        } else {
            // QFile::copy does not overwrite an existing file, so the old one is removed first.
            QFile::remove(target);
            if (!QFile::copy(file, target))
                return false;
        }
    }
    return true;
}

} // namespace velkor::test
