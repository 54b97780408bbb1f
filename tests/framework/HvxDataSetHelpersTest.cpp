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
    d.originTable = table;
    d.originField = table.isEmpty() ? QString() : name;
    return d;
}

QStringList column(DataSet& ds, const QString& name)
{
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << (ds.fieldByName(name).isNull() ? QStringLiteral("<null>") : ds.fieldByName(name).asString());
    return out;
}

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
    EXPECT_EQ(column(query, "COU_NAME"), QStringList({"<null>", "Zambia", "Mexico", "Austria"}));

    // New rows (NEW_SORT 0) first only when both flags are set.
    SortDataSet(&query, {"COU_NAME"}, {}, true, true);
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
