#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Gives each test a fresh temporary folder, removed when the test ends.
class TempDirTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()) << "no temporary folder"; }

    QString tempPath(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    QString tempDir() const { return m_dir.path(); }
    // The path of a database file in this test's folder; the file is not created.
    QString dbPath(const QString& name = QStringLiteral("test.fdb")) const { return tempPath(name); }

private:
    // Database files live in memory where the machine offers it: every commit of the engine
    // waits for the disk otherwise, and that wait is most of a database test's time.
    static QString folderTemplate()
    {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
        return base + QStringLiteral("/zentaro-test-XXXXXX");
    }

    QTemporaryDir m_dir{folderTemplate()};
};
