#pragma once
// Fixture: each test runs in its own working directory, named by VELKOR_HOME too, so the
// client's "./" files never touch the tree or another test. It holds empty rc/ and qss/ folders.
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace velkor::test {

class HomeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString home() const { return m_dir->path(); }
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    // Copies the shipped rc/ and qss/ folders into the test's home.
    void copyResources() const;
    void writeFile(const QString &relative, const QByteArray &bytes) const;
    QByteArray readFile(const QString &relative) const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldCwd;
    QByteArray m_oldHome;
    bool m_hadHome = false;
};

// Copies a folder tree; used by the fixture and by tests that build their own layouts.
bool copyTree(const QString &from, const QString &to);

} // namespace velkor::test
