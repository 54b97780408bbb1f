#include "framework/HvxFunctions.h"
#include "platform/data/MemDataSet.h"

#include <gtest/gtest.h>

namespace {

// A dataset that stands for a database query: rows given up front, columns read from tables.
class TableDataSet : public DataSet
{
public:
    TableDataSet(std::vector<FieldDef> defs, std::vector<QVariantList> rows)
        : m_defs(std::move(defs)), m_rows(std::move(rows))
    {
    }

protected:
    // Rows are rebuilt from the constructor's copies at each open, so edits made through the
    // dataset never reach m_rows.
    void doOpen() override
    {
        setFieldDefsInternal(m_defs);
        clearRows();
        for (const QVariantList& r : m_rows)
            appendStoredRow(std::vector<QVariant>(r.begin(), r.end()));
    }

private:
    std::vector<FieldDef> m_defs;
    std::vector<QVariantList> m_rows;
};

FieldDef column(const QString& name, DataType type, const QString& table = QStringLiteral("CON_COLLECTION"))
{
    FieldDef d;
    d.name = name;
    d.type = type;
    d.size = type == DataType::String ? 100 : 0;
    // An empty table name marks a computed column: it has neither an origin table nor an origin
    // field, which is how the NAME_SHOWN column below is set up.
    d.originTable = table;
    d.originField = table.isEmpty() ? QString() : name;
    return d;
}

// Walks the dataset from first to last and leaves it at the end, so a check of the current row has
// to come before this call. Nulls become "<null>" to keep them apart from empty texts.
QStringList column(DataSet& ds, const QString& name)
{
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << (ds.fieldByName(name).isNull() ? QStringLiteral("<null>") : ds.fieldByName(name).asString());
    return out;
}

// Austria appears twice, so a sort by country alone leaves a tie that only a second key can
// settle. The ids run in a different order from the country names, which shows whether COU_ID was
// sorted by number or by name.
void fillCountries(MemDataSet& cds)
{
    cds.addFieldDef("ID", DataType::Integer);
    cds.addFieldDef("COU_ID", DataType::Integer);
    cds.addFieldDef("COU_NAME", DataType::String, 150);
    cds.addFieldDef("NAME", DataType::String, 200);
    cds.createDataSet();
    cds.appendRecord({1, 1, "Zambia", "Kwacha"});
    cds.appendRecord({2, 2, "Austria", "Schilling"});
    cds.appendRecord({3, 3, "Mexico", "Peso"});
    cds.appendRecord({4, 4, "Austria", "Euro"});
}

TEST(HvxSortDataSet, CountryKeySortsByCountryNameAndKeepsTheCurrentRow)
{
    MemDataSet cds;
    fillCountries(cds);
    ASSERT_TRUE(cds.locate("NAME", "Peso"));

    // The second list names the keys that run downwards. COU_ID is replaced by COU_NAME, giving
    // Zambia, Mexico, Austria, Austria; NAME runs upwards and puts Euro before Schilling within
    // Austria.
    SortDataSet(&cds, {"COU_ID", "NAME"}, {"COU_ID"});
    EXPECT_EQ(cds.indexName(), "SortFields");
    EXPECT_EQ(cds.fieldByName("NAME").asString(), "Peso") << "the current row stays current";
    EXPECT_EQ(column(cds, "NAME"), QStringList({"Kwacha", "Peso", "Euro", "Schilling"}));

    // A new sort replaces the old; an empty field list leaves an in-memory dataset unsorted.
    SortDataSet(&cds, {"NAME"}, {});
    EXPECT_EQ(column(cds, "NAME"), QStringList({"Euro", "Kwacha", "Peso", "Schilling"}));
    SortDataSet(&cds, {}, {"NAME"}, true, true);
    EXPECT_EQ(cds.indexName(), "");

    SortDataSet(&cds, {"ID"}, {"ID"});
    ClearDataSetSort(&cds);
    EXPECT_EQ(cds.indexName(), "");
    EXPECT_FALSE(cds.hasIndex("SortFields"));
    // A null dataset is accepted by both calls and nothing happens.
    SortDataSet(nullptr, {"ID"}, {});
    ClearDataSetSort(nullptr);
}

TEST(HvxSortDataSet, QueriesPutNewRowsFirstAndNullsFirst)
{
    TableDataSet query({column("ID", DataType::Integer), column("NEW_SORT", DataType::Integer),
                        column("COU_NAME", DataType::String)},
                       {{1, 1, "Zambia"}, {2, 0, "Austria"}, {3, 1, QVariant()}, {4, 0, "Mexico"}});
    query.open();

    SortDataSet(&query, {"COU_ID"}, {"COU_ID"});
    // The null country comes first although the key runs downwards, so nulls do not change sides
    // with the direction.
    EXPECT_EQ(column(query, "COU_NAME"), QStringList({"<null>", "Zambia", "Mexico", "Austria"}));

    // New rows (NEW_SORT 0) first only when both flags are set.
    SortDataSet(&query, {"COU_NAME"}, {}, true, true);
    // Rows 2 (Austria) and 4 (Mexico) have NEW_SORT 0 and lead; rows 3 (null) and 1 (Zambia)
    // follow. With the first flag off, below, NEW_SORT is ignored and the null row leads.
    EXPECT_EQ(column(query, "ID"), QStringList({"2", "4", "3", "1"}));
    SortDataSet(&query, {"COU_NAME"}, {}, false, true);
    EXPECT_EQ(column(query, "ID"), QStringList({"3", "2", "4", "1"}));

    // No fields and no "allow": the index goes and nothing replaces it.
    SortDataSet(&query, {}, {});
    EXPECT_EQ(query.indexName(), "");
}

TEST(HvxIsRecordChanged, OnlyRealColumnChangesCount)
{
    TableDataSet query({column("ID", DataType::Integer), column("NAME", DataType::String),
                        column("RECORD_LAST_EDIT", DataType::DateTime), column("STATUS_NAME", DataType::String),
                        column("IMAGE_FRONT_SMALL", DataType::Blob), column("NAME_SHOWN", DataType::String, QString())},
                       {{1, QVariant(), QDateTime(QDate(2024, 1, 1), QTime(0, 0)), "Have", QByteArray("a"), "x"}});
    query.open();
    EXPECT_FALSE(IsRecordChanged(&query));

    // The four columns edited here each stand for a different reason to be ignored, and the row is
    // checked while still in edit state, before any post.
    query.edit();
    query.fieldByName("RECORD_LAST_EDIT").setAsDateTime(QDateTime::currentDateTime());
    query.fieldByName("STATUS_NAME").setAsString("Wish");
    query.fieldByName("IMAGE_FRONT_SMALL").setAsBytes("other");
    query.fieldByName("NAME_SHOWN").setAsString("computed");
    EXPECT_FALSE(IsRecordChanged(&query)) << "stamps, status names, pictures and computed columns";

    query.fieldByName("NAME").setAsString("");
    EXPECT_TRUE(IsRecordChanged(&query)) << "an empty text is a change from null";
    query.cancel();
    EXPECT_FALSE(IsRecordChanged(&query));

    query.append();
    EXPECT_TRUE(IsRecordChanged(&query)) << "a new row";
    query.post();
    EXPECT_TRUE(IsRecordChanged(&query)) << "a posted new row is still a cached insert";
    EXPECT_FALSE(IsRecordChanged(nullptr));
}

} // namespace

// ---- The same on a query of a real database ---------------------------------------------

#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "support/TempDirTest.h"

namespace {

// Token has no country, so the left join yields a null COU_NAME for it. The generator starts at
// 10, clear of the four ids inserted by hand.
const char* kItems = R"(
CREATE GENERATOR ITEM_ID_GEN;
CREATE TABLE CON_COUNTRY (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(150));
CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(100), COU_ID INTEGER,
  RECORD_LAST_EDIT TIMESTAMP, IMAGE_FRONT_SMALL BLOB SUB_TYPE 0);
INSERT INTO CON_COUNTRY VALUES (1, 'Austria');
INSERT INTO CON_COUNTRY VALUES (2, 'Zambia');
INSERT INTO CON_COUNTRY VALUES (3, 'Mexico');
INSERT INTO ITEM (ID, NAME, COU_ID) VALUES (1, 'Schilling', 1);
INSERT INTO ITEM (ID, NAME, COU_ID) VALUES (2, 'Kwacha', 2);
INSERT INTO ITEM (ID, NAME, COU_ID) VALUES (3, 'Peso', 3);
INSERT INTO ITEM (ID, NAME, COU_ID) VALUES (4, 'Token', NULL);
SET GENERATOR ITEM_ID_GEN TO 10;
)";

// Fixture with a fresh database per test and an open, updatable query on it. STATUS_NAME and
// NEW_SORT are constants in the SELECT and COU_NAME comes from the joined table, so the result
// mixes columns of ITEM with others that do not belong to it.
class HvxQueryHelpers : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        fb::ConnectParams params;
        params.database = dbPath();
        auto att = fb::Attachment::create(params);
        const fb::ScriptResult r = fb::runScript(*att, QString::fromUtf8(kItems));
        ASSERT_TRUE(r.ok()) << r.failures.first().message.toStdString();
        // The attachment that built the tables is closed before the query's own connection opens
        // the same database.
        att->detach();
        conn.setParams(params);
        conn.open();
        query.setConnection(&conn);
        query.setUpdateTable("ITEM");
        query.setKeyFields("ID");
        query.setGenerator("ID", "ITEM_ID_GEN");
        query.setSQL("SELECT I.*, C.NAME AS COU_NAME, 'Have' AS STATUS_NAME, 1 AS NEW_SORT "
                     "FROM ITEM I LEFT JOIN CON_COUNTRY C ON C.ID = I.COU_ID ORDER BY I.ID");
        query.open();
    }

    Connection conn;
    Query query;
};

TEST_F(HvxQueryHelpers, CountryKeySortsByNameDescendingWithNullsFirst)
{
    ASSERT_TRUE(query.locate("NAME", "Peso"));
    SortDataSet(&query, {"COU_ID"}, {"COU_ID"});
    EXPECT_EQ(query.fieldByName("NAME").asString(), "Peso");
    // Token has a null country and leads; then come Zambia, Mexico and Austria downwards.
    EXPECT_EQ(column(query, "NAME"), QStringList({"Token", "Kwacha", "Peso", "Schilling"}));
    ClearDataSetSort(&query);
    // Without the sort index the rows are back in the order of the SQL, ORDER BY I.ID.
    EXPECT_EQ(column(query, "ID"), QStringList({"1", "2", "3", "4"}));
}

TEST_F(HvxQueryHelpers, RecordChangedIgnoresStampsPicturesAndComputedColumns)
{
    query.first();
    EXPECT_FALSE(IsRecordChanged(&query));
    query.edit();
    query.fieldByName("RECORD_LAST_EDIT").setAsDateTime(QDateTime::currentDateTime());
    query.fieldByName("IMAGE_FRONT_SMALL").setAsBytes("bytes");
    EXPECT_FALSE(IsRecordChanged(&query));
    query.fieldByName("NAME").setAsString("Groschen");
    EXPECT_TRUE(IsRecordChanged(&query));
    query.post();
    // Posting only moves the edit into the update cache, so the row counts as changed until
    // cancelUpdates() drops it.
    EXPECT_TRUE(IsRecordChanged(&query)) << "a cached change not yet applied";
    query.cancelUpdates();
    EXPECT_FALSE(IsRecordChanged(&query));
    query.append();
    EXPECT_TRUE(IsRecordChanged(&query));
    query.cancel();
}

} // namespace
