#pragma once

// Collection database files as older programs left them, schema versions 100 to 109, with the
// rows the upgrade has to carry over. Each version's schema is written out here from the history
// of every column (the version that added it, dropped it or widened it), independently of the
// upgrade code, so the upgrade is checked against files it did not make itself.
//
// The rows (ids fixed):
//   items 1..9   old quantity/purchase columns up to version 101 (conditions "Excellent",
//                "Very Good" with two sell values, a user's own grade, " Average ", "mint"; purchases
//                from "Smith", "Smith " and "smith"), their quantity, purchase, sale and people rows
//                from version 102 on; catalogue numbers "KM# 123a", "1234567890", "abc"
//   statuses     the system group and statuses under other names ("Zustand", "Habe", ...), a
//                user status; "Sell" from 102; "Custom Tags"/"For replace" from 106
//   lookups      two countries, one keyword, links, a picture; language rows from 105

#include "platform/firebird/Firebird.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

#include <gtest/gtest.h>

namespace upgradefixtures {

// A fresh folder per test for database files, in memory (/dev/shm) where the system has it:
// these tests create and change many files, and every commit of the engine waits for the disk.
class DatabaseFolderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()) << "no temporary folder"; }
    QString tempPath(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    QString tempDir() const { return m_dir.path(); }
    QString dbPath(const QString& name = QStringLiteral("test.fdb")) const { return tempPath(name); }

private:
    static QString base()
    {
        const QDir shm(QStringLiteral("/dev/shm"));
        return (shm.exists() && QFileInfo(shm.path()).isWritable() ? shm.path() : QDir::tempPath())
             + QStringLiteral("/zentaro-test-XXXXXX");
    }
    QTemporaryDir m_dir{base()};
};

// The schema objects of a version: every table with its key, indexes, generator, before-insert
// trigger; the item counter triggers; the delete-logging triggers from 106; the foreign keys.
QString SchemaScript(int version);

// Creates the file at path with the schema and rows of version (100 to 109) and returns it
// attached. No seed file is needed.
std::unique_ptr<fb::Attachment> CreateOldDatabase(const QString& path, int version);

// A comparable description of a database's schema: one line per table, column (type, length,
// character set, collation, nullability, default), generator, trigger, index, key and foreign key.
struct SchemaSnapshot
{
    QStringList tables;
    QStringList columns;      // "TABLE.COLUMN type=.. len=.. cs=.. coll=.. notnull=.. default=.."
    QStringList generators;
    QStringList triggers;     // "NAME on TABLE type=.. pos=.. inactive=.."
    QStringList indexes;      // user indexes: "NAME on TABLE (COLS)"
    QStringList keys;         // primary keys: "TABLE (COLS)"
    QStringList foreignKeys;  // "NAME TABLE.COL -> TABLE"
};
SchemaSnapshot TakeSnapshot(fb::Attachment& att);

// The lines of a that b lacks.
QStringList Missing(const QStringList& a, const QStringList& b);

} // namespace upgradefixtures
