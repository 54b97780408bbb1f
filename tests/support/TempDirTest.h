#pragma once

#include <QDir>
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
    QTemporaryDir m_dir;
};
