// The deletions of a partner's delete file: each table's rows with what hangs on them, the
// references to deleted list entries cleared, and nothing for a line that names no known table.

#include "DataModuleZentaroTestSupport.h"

#include "data/ZentaroSchemaServices.h"
#include "data/ZentaroSynchroDeletes.h"
#include "framework/HvxFunctions.h"

#include <gtest/gtest.h>

namespace {

// Two items on one country; item 1 has a row in every child table; item 2 refers to the person,
// the condition, the keyword and both statuses.
const char* const kRows[] = {
    "INSERT INTO CON_COUNTRY (ID, UNIQUE_GUID, NAME) VALUES (9001, '{C1}', 'Ærø')",
    "INSERT INTO CON_KEYWORDS (ID, UNIQUE_GUID, NAME) VALUES (9001, '{KW1}', 'Ships')",
    "INSERT INTO CON_KEYWORDS (ID, UNIQUE_GUID, NAME) VALUES (9002, '{KW2}', 'Birds')",
    "INSERT INTO CON_STATUS (ID, UNIQUE_GUID, NAME, IS_GROUP) VALUES (9001, '{G1}', 'Albums', 1)",
    "INSERT INTO CON_STATUS (ID, UNIQUE_GUID, NAME, IS_GROUP, GROUP_ID) VALUES (9002, '{S1}', 'Red album', 0, 9001)",
    "INSERT INTO CON_PEOPLE (ID, UNIQUE_GUID, NAME) VALUES (9001, '{P1}', 'Dealer Dan')",
    "INSERT INTO CON_CONDITIONS (ID, UNIQUE_GUID, NAME) VALUES (9001, '{CO1}', 'Mint')",
    "INSERT INTO CON_QUANTITES (ID, UNIQUE_GUID, POS, CON_ID, CONDITION) VALUES (9001, '{QT1}', 90, 9001, 'Mint')",
    "INSERT INTO CON_COLLECTION (ID, UNIQUE_GUID, NAME, COU_ID, COU_NAME) VALUES (1, '{I1}', 'One', 9001, 'Ærø')",
    "INSERT INTO CON_COLLECTION (ID, UNIQUE_GUID, NAME, COU_ID, COU_NAME) VALUES (2, '{I2}', 'Two', 9001, 'Ærø')",
    "INSERT INTO CON_COL_KEY_LINK (UNIQUE_GUID, KEY_ID, COL_ID) VALUES ('{L1}', 9002, 1)",
    "INSERT INTO CON_COL_STA_LINK (UNIQUE_GUID, COL_ID, STA_ID) VALUES ('{T1}', 1, 9002)",
    "INSERT INTO CON_COLLECTION_QUANTITES (UNIQUE_GUID, COL_ID, QUANTITY_HAVE) VALUES ('{Q1}', 1, 1)",
    "INSERT INTO CON_COLLECTION_PURCHASES (UNIQUE_GUID, COL_ID) VALUES ('{U1}', 1)",
    "INSERT INTO CON_COLLECTION_SALES (UNIQUE_GUID, COL_ID) VALUES ('{E1}', 1)",
    "INSERT INTO CON_IMAGE (UNIQUE_GUID, COL_ID, NAME) VALUES ('{M1}', 1, 'Box')",
    "INSERT INTO CON_COL_KEY_LINK (UNIQUE_GUID, KEY_ID, COL_ID) VALUES ('{L2}', 9001, 2)",
    "INSERT INTO CON_COL_KEY_LINK (UNIQUE_GUID, KEY_ID, COL_ID) VALUES ('{L3}', 9002, 2)",
    "INSERT INTO CON_COL_STA_LINK (UNIQUE_GUID, COL_ID, STA_ID) VALUES ('{T2}', 2, 9001)",
    "INSERT INTO CON_COL_STA_LINK (UNIQUE_GUID, COL_ID, STA_ID) VALUES ('{T3}', 2, 9002)",
    "INSERT INTO CON_COLLECTION_QUANTITES (UNIQUE_GUID, COL_ID, CON_ID, CONDITION) VALUES ('{Q2}', 2, 9001, 'Mint')",
    "INSERT INTO CON_COLLECTION_PURCHASES (UNIQUE_GUID, COL_ID, PEO_ID, CON_ID) VALUES ('{U2}', 2, 9001, 9001)",
    "INSERT INTO CON_COLLECTION_SALES (UNIQUE_GUID, COL_ID, PEO_ID, CON_ID) VALUES ('{E2}', 2, 9001, 9001)",
};

// What the database holds, row by row, in one text to compare.
const char kSnapshot[] =
    "SELECT CAST(LIST(T, ';') AS VARCHAR(8000)) FROM ("
    " SELECT 'COL ' || UNIQUE_GUID || ' ' || COALESCE(CAST(COU_ID AS VARCHAR(12)), '-') || ' ' || COALESCE(COU_NAME, '-') AS T FROM CON_COLLECTION"
    " UNION ALL SELECT 'COU ' || UNIQUE_GUID FROM CON_COUNTRY WHERE ID = 9001"
    " UNION ALL SELECT 'KEY ' || UNIQUE_GUID FROM CON_KEYWORDS WHERE ID >= 9001"
    " UNION ALL SELECT 'STA ' || UNIQUE_GUID FROM CON_STATUS WHERE ID >= 9001"
    " UNION ALL SELECT 'PEO ' || UNIQUE_GUID FROM CON_PEOPLE WHERE ID = 9001"
    " UNION ALL SELECT 'CON ' || UNIQUE_GUID FROM CON_CONDITIONS WHERE ID = 9001"
    " UNION ALL SELECT 'TPL ' || UNIQUE_GUID FROM CON_QUANTITES WHERE ID = 9001"
    " UNION ALL SELECT 'KL ' || UNIQUE_GUID || ' ' || KEY_ID FROM CON_COL_KEY_LINK"
    " UNION ALL SELECT 'SL ' || UNIQUE_GUID || ' ' || STA_ID FROM CON_COL_STA_LINK"
    " UNION ALL SELECT 'Q ' || UNIQUE_GUID || ' ' || COALESCE(CAST(CON_ID AS VARCHAR(12)), '-') || ' ' || COALESCE(CONDITION, '-')"
    "   FROM CON_COLLECTION_QUANTITES"
    " UNION ALL SELECT 'U ' || UNIQUE_GUID || ' ' || COALESCE(CAST(PEO_ID AS VARCHAR(12)), '-') || ' ' || COALESCE(CAST(CON_ID AS VARCHAR(12)), '-')"
    "   FROM CON_COLLECTION_PURCHASES"
    " UNION ALL SELECT 'E ' || UNIQUE_GUID || ' ' || COALESCE(CAST(PEO_ID AS VARCHAR(12)), '-') || ' ' || COALESCE(CAST(CON_ID AS VARCHAR(12)), '-')"
    "   FROM CON_COLLECTION_SALES"
    " UNION ALL SELECT 'M ' || UNIQUE_GUID FROM CON_IMAGE"
    " ORDER BY 1)";

// Builds one line as a delete file holds it: table name and GUID parted by "#/#" and closed by
// "#*#". Both are escaped before toLatin1(), which cannot hold characters beyond Latin-1.
QByteArray deleteLine(const QString& ATable, const QString& AGuid)
{
    return EscapeUnicodeText(ATable).toLatin1() + "#/#" + EscapeUnicodeText(AGuid).toLatin1() + "#*#";
}

// A test calls openCollection() first. It stores the file in path, which snapshot() and logRows()
// then read, while the deletions themselves run through the connection of the data module.
class SynchroDeletesTest : public DataModuleTest
{
protected:
    // A fresh collection with the rows above, delete logging switched on in the file and then
    // off as the import switches it.
    void openCollection(const QString& AName, bool ALogging = false)
    {
        path = newDatabase(AName);
        // The sample rows go in before the data module connects and before delete logging is set
        // up.
        for (const char* sql : kRows)
            execIn(path, QString::fromUtf8(sql));
        // ASSERT_TRUE returns from the function it stands in, which is why this helper returns
        // void.
        ASSERT_TRUE(dm->SetConnection(path));
        dm->FDCommand1.execute(QStringLiteral("UPDATE CON_SYNC_PARAM_CONFIG SET ACTIVE = 1, DELETE_TRIGGERS_ACTIVE = 1"));
        dm->SetSynchroParameters();
        // This call comes last, so ALogging decides whether deletions are logged, whatever the
        // file says.
        MngDatabaseDeleteTriggers(ALogging);
    }
    QStringList snapshot()
    {
        // The query returns all rows as one text joined with semicolons, so no sample value may
        // contain one.
        QStringList rows = valueIn(path, QString::fromUtf8(kSnapshot)).toString().split(u';');
        // Sorted here so that two snapshots compare equal whatever order the engine delivers the
        // rows in.
        rows.sort();
        return rows;
    }
    int logRows() { return valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_SYNC_DELETE_LOG")).toInt(); }

    QString path;
};

TEST_F(SynchroDeletesTest, EachTableTakesItsRowAndWhatHangsOnIt)
{
    const struct
    {
        // Shown by SCOPED_TRACE, so a failure tells which case it belongs to.
        const char* name;
        QList<QByteArray> lines;
        // Written exactly as kSnapshot prints a row. A NULL shows as '-': "Q {Q1} - -" is a
        // quantity without condition id and condition name.
        QStringList gone;     // rows of the snapshot that go
        // A cleared country turns "COL {I1} 9001 Ærø" into "COL {I1} - ": the id becomes NULL and
        // prints as '-', while the name becomes an empty text and prints as nothing after the
        // blank. The same holds for the condition of a quantity, "Q {Q2} - ".
        QStringList changed;  // and what takes their place (rows that stay with cleared references)
    } cases[] = {
        {"a keyword with its links, also under its MOB_ name",
         {deleteLine("MOB_CON_KEYWORDS", "{KW1}")},
         {"KEY {KW1}", "KL {L2} 9001"}, {}},
        {"an item with every dependant",
         {deleteLine("CON_COLLECTION", "{I1}")},
         {"COL {I1} 9001 Ærø", "KL {L1} 9002", "SL {T1} 9002", "Q {Q1} - -", "U {U1} - -", "E {E1} - -", "M {M1}"}, {}},
        {"a country: its items stay without it",
         {deleteLine("CON_COUNTRY", "{C1}")},
         {"COU {C1}", "COL {I1} 9001 Ærø", "COL {I2} 9001 Ærø"}, {"COL {I1} - ", "COL {I2} - "}},
        {"a person: purchases and sales stay without it",
         {deleteLine("CON_PEOPLE", "{P1}")},
         {"PEO {P1}", "U {U2} 9001 9001", "E {E2} 9001 9001"}, {"U {U2} - 9001", "E {E2} - 9001"}},
        {"a condition: quantities lose it, its template rows go, purchases keep it",
         {deleteLine("CON_CONDITIONS", "{CO1}")},
         {"CON {CO1}", "TPL {QT1}", "Q {Q2} 9001 Mint"}, {"Q {Q2} - "}},
        {"a status group: only its own row and links",
         {deleteLine("CON_STATUS", "{G1}")},
         {"STA {G1}", "SL {T2} 9001"}, {}},
        {"a single child row",
         {deleteLine("CON_IMAGE", "{M1}")},
         {"M {M1}"}, {}},
        {"two lines for one GUID: the second finds nothing",
         {deleteLine("CON_KEYWORDS", "{KW1}"), deleteLine("CON_KEYWORDS", "{KW1}")},
         {"KEY {KW1}", "KL {L2} 9001"}, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a file of its own, so the deletions of one never show up in the next.
        openCollection(QStringLiteral("deletes-%1.fdb").arg(++n));
        // The expectation starts from the real state before the deletions. A row that a case does
        // not mention must therefore survive; deleting the group {G1}, for example, must leave its
        // member {S1} and the links to that member.
        QStringList expected = snapshot();
        // A row listed as gone has to exist beforehand; otherwise a misspelt line in the table
        // above would go unnoticed.
        for (const QString& row : c.gone)
            ASSERT_TRUE(expected.removeOne(row)) << row.toStdString();
        expected += c.changed;
        // The replacement rows were appended at the end, while snapshot() returns sorted rows.
        expected.sort();
        // True is also expected in the last case, where the second line finds its row already
        // deleted.
        EXPECT_TRUE(ApplySynchroDeletes(c.lines));
        EXPECT_EQ(snapshot(), expected);
        EXPECT_EQ(logRows(), 0) << "the partner's deletions are not logged here";
    }
}

TEST_F(SynchroDeletesTest, LinesThatNameNoKnownTableOrRowChangeNothing)
{
    openCollection(QStringLiteral("deletes-odd.fdb"));
    const QStringList before = snapshot();
    // In turn: an unknown table, SQL after a table name, a table name in lower case, a line
    // without a GUID field, SQL inside the GUID, an empty GUID, a GUID no row has, and an empty
    // line. Table names must match exactly, and a GUID is only ever compared as a value.
    const QList<QByteArray> lines = {
        deleteLine("CON_SECRET", "{I1}"),
        deleteLine("CON_COLLECTION WHERE 1=1 --", "{I1}"),
        deleteLine("con_collection", "{I1}"),
        EscapeUnicodeText(QStringLiteral("CON_COLLECTION")).toLatin1() + "#*#",
        deleteLine("CON_COLLECTION", "{I1}' OR '1'='1"),
        deleteLine("CON_COLLECTION", ""),
        deleteLine("CON_COLLECTION", "{UNKNOWN}"),
        "",
    };
    // Only the absence of an exception is asked for; the return value is left open for such lines.
    EXPECT_NO_THROW(ApplySynchroDeletes(lines));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(SynchroDeletesTest, WithDeleteLoggingOnTheTriggersWouldLog)
{
    // The counterpart of the checks above: the rows they delete are logged when logging is on.
    openCollection(QStringLiteral("deletes-logged.fdb"), true);
    ApplySynchroDeletes({deleteLine("CON_KEYWORDS", "{KW1}")});
    // Two rows go and both are logged: the keyword {KW1} and its link {L2}. This shows that the
    // zero in the checks above comes from logging being off and not from triggers that never fire.
    EXPECT_EQ(logRows(), 2);
}

TEST_F(SynchroDeletesTest, OnlyTheFixedTablesHaveStatements)
{
    for (const char* table : {"CON_COLLECTION", "CON_COUNTRY", "CON_KEYWORDS", "CON_STATUS", "CON_PEOPLE",
                              "CON_CONDITIONS", "CON_COLLECTION_QUANTITES", "CON_COLLECTION_PURCHASES",
                              "CON_COLLECTION_SALES", "CON_COL_KEY_LINK", "CON_COL_STA_LINK", "CON_IMAGE", "CON_QUANTITES"}) {
        // The list holds the statements for one table in the order they have to run.
        const QStringList statements = SynchroDeleteStatements(QString::fromLatin1(table));
        ASSERT_FALSE(statements.isEmpty()) << table;
        // The row itself goes last, after what hangs on it.
        EXPECT_EQ(statements.last(), QStringLiteral("DELETE FROM %1 WHERE (UNIQUE_GUID = ?)").arg(QLatin1String(table)));
        // One placeholder in each statement lets the GUID be bound as the single parameter,
        // whichever statement of the list is run.
        for (const QString& s : statements)
            EXPECT_EQ(s.count(u'?'), 1) << s.toStdString();
    }
    // The delete log is a real table, but a partner's file must not be able to remove rows from
    // it.
    EXPECT_TRUE(SynchroDeleteStatements(QStringLiteral("CON_SYNC_DELETE_LOG")).isEmpty());
    // The name is not trimmed: a leading blank already makes it unknown.
    EXPECT_TRUE(SynchroDeleteStatements(QStringLiteral(" CON_IMAGE")).isEmpty());
}

} // namespace
