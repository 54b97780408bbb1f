// The synchronisation question on a new collection: which marked rows make it answer yes.

#include "DataBaseTestSupport.h"

#include "data/ZentaroSynchroState.h"

#include <gtest/gtest.h>

namespace {

class SynchroStateTest : public NewDatabaseTest
{
protected:
    // A copy of the new collection with one item and, in each lookup list, an own row and a
    // system row, none of them marked.
    std::unique_ptr<fb::Attachment> freshCollection(const QString& name)
    {
        EXPECT_TRUE(QFile::copy(patternDatabase(), dbPath(name)));
        QFile::setPermissions(dbPath(name), QFile::ReadOwner | QFile::WriteOwner);
        fb::ConnectParams params;
        params.database = dbPath(name);
        auto db = fb::Attachment::attach(params);
        db->execute(QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME, SYNC) VALUES (1, 'Item', 0)"));
        for (const char* table : {"CON_COUNTRY", "CON_KEYWORDS"})
            for (int sys : {0, 1})
                db->execute(QStringLiteral("INSERT INTO %1 (NAME, SYS, SYNC) VALUES ('Row', ?, 0)").arg(QString::fromLatin1(table)),
                            {sys});
        db->execute(QStringLiteral("INSERT INTO CON_CONDITIONS (NAME, POS, SYNC) VALUES ('Fine', 1, 0)"));
        db->execute(QStringLiteral("INSERT INTO CON_PEOPLE (NAME, SYNC) VALUES ('Dealer', 0)"));
        db->execute(QStringLiteral("INSERT INTO CON_STATUS (NAME, IS_GROUP, POS, SYS, SYNC) VALUES ('Own', 1, 9, 0, 0)"));
        db->execute(QStringLiteral("UPDATE CON_STATUS SET SYNC = 0"));
        db->execute(QStringLiteral("UPDATE CON_COLLECTION SET SYNC = 0"));
        return db;
    }
};

TEST_F(SynchroStateTest, AMarkedRowOfAWatchedTableIsWaiting)
{
    const struct
    {
        const char* mark;  // run on a fresh collection
        bool lookup;       // the lookup lists' question answers yes
        bool waiting;      // the whole question, without the additional pictures
        bool withImages;   // the whole question, with them
    } cases[] = {
        {"UPDATE CON_COLLECTION SET SYNC = 0", false, false, false},
        {"UPDATE CON_COUNTRY SET SYNC = 1 WHERE SYS = 0", true, true, true},
        {"UPDATE CON_COUNTRY SET SYNC = 1 WHERE SYS = 1", false, false, false},
        {"UPDATE CON_KEYWORDS SET SYNC = 1 WHERE SYS = 0", true, true, true},
        {"UPDATE CON_KEYWORDS SET SYNC = 1 WHERE SYS = 1", false, false, false},
        {"UPDATE CON_CONDITIONS SET SYNC = 1", true, true, true},
        {"UPDATE CON_PEOPLE SET SYNC = 1", true, true, true},
        {"UPDATE CON_STATUS SET SYNC = 1 WHERE SYS = 0", true, true, true},
        {"UPDATE CON_STATUS SET SYNC = 1 WHERE SYS = 1", false, false, false},
        {"UPDATE CON_COLLECTION SET SYNC = 1", false, true, true},
        {"INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID, SYNC) SELECT 1, ID, 1 FROM CON_STATUS WHERE SYS_INDEX = 1",
         false, true, true},
        {"INSERT INTO CON_COL_KEY_LINK (KEY_ID, COL_ID, SYNC) VALUES (1, 1, 1)", false, true, true},
        {"INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, SYNC) VALUES (1, 1)", false, true, true},
        {"INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, SYNC) VALUES (1, 1)", false, true, true},
        {"INSERT INTO CON_COLLECTION_SALES (COL_ID, SYNC) VALUES (1, 1)", false, true, true},
        // A marked row of an item that no longer exists waits for nothing.
        {"INSERT INTO CON_COLLECTION_SALES (COL_ID, SYNC) VALUES (77, 1)", false, false, false},
        {"INSERT INTO CON_IMAGE (COL_ID, SYNC) VALUES (1, 1)", false, false, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mark);
        auto db = freshCollection(QStringLiteral("case%1.fdb").arg(++n));
        db->execute(QString::fromLatin1(c.mark));
        EXPECT_EQ(HasSynchroLookupChanges(*db), c.lookup);
        EXPECT_EQ(SynchroRowsWaiting(*db, false), c.waiting);
        EXPECT_EQ(SynchroRowsWaiting(*db, true), c.withImages);
        // Every table that can change the answer is among the watched ones.
        const QString table = QString::fromLatin1(c.mark).section(QLatin1Char(' '), c.mark[0] == 'U' ? 1 : 2, c.mark[0] == 'U' ? 1 : 2);
        if (c.withImages) {
            EXPECT_TRUE(SynchroStateTables().contains(table)) << table.toStdString();
        }
    }
}

} // namespace
