// The rules of editing many items at once: how the ticked values reach an item row, the keys of
// the catalogue numbers, the outside-data stamp, and the quantity rows edited, appended and
// dropped per item.

#include "data/ZentaroMultiEdit.h"
#include "platform/data/MemDataSet.h"

#include <gtest/gtest.h>

namespace {

// An item row with the columns the rules touch.
struct ItemRow
{
    // Holds a single row, which write changes and value reads.
    MemDataSet row;
    ItemRow()
    {
        for (const char* text : {"NAME", "SERIES", "COU_NAME", "NAME_YEAR", "FIRST_ISSUED_YEAR", "LAST_ISSUED_YEAR",
                                 "DENOMINATION", "WORLD_COINS_NUMBER", "CATALOG_NUMBER", "CATALOG_NUMBER_2", "NOTE",
                                 "WEIGHT", "IMAGE_FRONT_ID", "IMAGE_BACK_ID"})
            row.addFieldDef(QString::fromLatin1(text), DataType::String, 200);
        for (const char* number : {"COU_ID", "WORLD_COINS_NUMBER_K", "CATALOG_NUMBER_K", "CATALOG_NUMBER_2_K"})
            row.addFieldDef(QString::fromLatin1(number), DataType::Integer);
        row.addFieldDef(QStringLiteral("DENOMINATION_SORT"), DataType::Float);
        row.addFieldDef(QStringLiteral("RECORD_LAST_COLNECT_DATA_EDIT"), DataType::DateTime);
        for (const char* blob : {"IMAGE_FRONT_SMALL", "IMAGE_FRONT_LARGE", "IMAGE_BACK_SMALL", "IMAGE_BACK_LARGE"})
            row.addFieldDef(QString::fromLatin1(blob), DataType::Blob);
        row.createDataSet();
        row.open();
        row.append();
        // The starting values let a test tell a kept value from a cleared or replaced one: country
        // 7 is "Seven", the catalogue key is 5 and the picture columns are filled. The first year
        // also feeds NAME_YEAR.
        row.fieldByName("NAME").setAsString("Old");
        row.fieldByName("COU_ID").setValue(7);
        row.fieldByName("COU_NAME").setAsString("Seven");
        row.fieldByName("FIRST_ISSUED_YEAR").setAsString("1990");
        row.fieldByName("WORLD_COINS_NUMBER_K").setValue(5);
        for (const char* blob : {"IMAGE_FRONT_SMALL", "IMAGE_FRONT_LARGE", "IMAGE_BACK_SMALL", "IMAGE_BACK_LARGE"})
            row.fieldByName(QString::fromLatin1(blob)).setValue(QByteArray("picture"));
        row.fieldByName("IMAGE_FRONT_ID").setAsString("F");
        row.fieldByName("IMAGE_BACK_ID").setAsString("B");
        // Posting first makes these the stored values of the row; edit then reopens it, so that
        // WriteItemRow finds a row it can change.
        row.post();
        row.edit();
    }
    void write(const QList<MultiEdit::TValue>& values, MultiEdit::TPictures pictures = {})
    {
        // The country lookup knows only id 3 and returns a null text for others. The time is fixed
        // so that the stamp can be compared exactly.
        MultiEdit::WriteItemRow(row, values, pictures,
                                [](const QString& id) { return id == QLatin1String("3") ? QStringLiteral("Three") : QString(); },
                                QDateTime(QDate(2026, 12, 18), QTime(1, 2, 3)));
    }
    QVariant value(const char* column) { return row.fieldByName(QString::fromLatin1(column)).value(); }
};

} // namespace

TEST(MultiEditRules, TheKeyOfACatalogueNumberIsItsFirstDigitRunElseMinusOneAndNullWhenEmpty)
{
    // Text without a usable number gives -1, blank text gives null. Ten digits are already too
    // many, so 1234567890 gives -1 while nine digits pass. ItemRules::CatalogNumberKey differs
    // here: it returns null in both situations, so one cannot replace the other.
    const struct
    {
        const char* number;
        QVariant key;
    } cases[] = {
        {"KM# 123a", 123}, {"A-12-7", 12}, {"none", -1}, {"1234567890", -1}, {"123456789", 123456789}, {"", QVariant()},
        {"   ", QVariant()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MultiEdit::CatalogNumberKey(QString::fromLatin1(c.number)), c.key) << c.number;
}

TEST(MultiEditRules, TickedValuesReachTheRowWithTheirDerivedColumns)
{
    {
        ItemRow r;
        // Besides real columns the list holds two names that are not columns: IMAGE, which must
        // neither fail nor touch the pictures, and an empty name, which is skipped.
        r.write({{"NAME", "krone"}, {"WORLD_COINS_NUMBER", "no digits"}, {"CATALOG_NUMBER", "KM 44"},
                 {"DENOMINATION", "1/2"}, {"NOTE", "a note"}, {"IMAGE", "1"}, {QString(), "skipped"}});
        EXPECT_EQ(r.value("NAME").toString(), QStringLiteral("Krone"));
        // Built from the corrected name and the year already in the row: krone becomes Krone, the
        // first year is 1990 and the last is empty. The two blanks before the parenthesis belong
        // to the stored form.
        EXPECT_EQ(r.value("NAME_YEAR").toString(), QStringLiteral("Krone  (1990 - )"));
        EXPECT_EQ(r.value("WORLD_COINS_NUMBER_K").toInt(), -1);
        EXPECT_EQ(r.value("CATALOG_NUMBER_K").toInt(), 44);
        // CATALOG_NUMBER_2 was not among the values, so its key is not derived and stays null
        // instead of becoming -1.
        EXPECT_TRUE(r.value("CATALOG_NUMBER_2_K").isNull());
        EXPECT_DOUBLE_EQ(r.value("DENOMINATION_SORT").toDouble(), 0.5);
        EXPECT_EQ(r.value("NOTE").toString(), QStringLiteral("a note"));
        EXPECT_FALSE(r.value("RECORD_LAST_COLNECT_DATA_EDIT").isNull());  // the name came from the catalogue
        EXPECT_FALSE(r.value("IMAGE_FRONT_SMALL").isNull());
    }
    {
        // An empty country clears the name too; an empty catalogue number clears its key; only
        // a note leaves the outside-data stamp alone.
        ItemRow r;
        // The blank country id is stored as null, not as 0 or as text.
        r.write({{"COU_ID", "  "}, {"WORLD_COINS_NUMBER", ""}});
        EXPECT_TRUE(r.value("COU_ID").isNull());
        EXPECT_TRUE(r.value("COU_NAME").isNull());
        EXPECT_TRUE(r.value("WORLD_COINS_NUMBER_K").isNull());
        ItemRow note;
        note.write({{"NOTE", "only this"}});
        EXPECT_TRUE(note.value("RECORD_LAST_COLNECT_DATA_EDIT").isNull());
        ItemRow weight;
        // The weight counts as outside data, unlike the note, and the stamp is the time handed in,
        // not the clock's.
        weight.write({{"WEIGHT", "5 g"}});
        EXPECT_EQ(weight.value("RECORD_LAST_COLNECT_DATA_EDIT").toDateTime(),
                  QDateTime(QDate(2026, 12, 18), QTime(1, 2, 3)));
    }
    {
        // A known country brings its name; an unknown one keeps the name there was.
        ItemRow known;
        known.write({{"COU_ID", "3"}});
        EXPECT_EQ(known.value("COU_NAME").toString(), QStringLiteral("Three"));
        ItemRow unknown;
        unknown.write({{"COU_ID", "99"}});
        // The new id is stored even though the lookup has no name for it, so the row then holds 99
        // beside "Seven".
        EXPECT_EQ(unknown.value("COU_ID").toInt(), 99);
        EXPECT_EQ(unknown.value("COU_NAME").toString(), QStringLiteral("Seven"));
    }
    {
        ItemRow r;
        // With no values at all the first flag alone clears the front side: both picture sizes and
        // the picture's id. The back side must keep all three.
        r.write({}, MultiEdit::TPictures{true, false, false});
        for (const char* gone : {"IMAGE_FRONT_SMALL", "IMAGE_FRONT_LARGE", "IMAGE_FRONT_ID"})
            EXPECT_TRUE(r.value(gone).isNull()) << gone;
        for (const char* kept : {"IMAGE_BACK_SMALL", "IMAGE_BACK_LARGE", "IMAGE_BACK_ID"})
            EXPECT_FALSE(r.value(kept).isNull()) << kept;
    }
    ItemRow r;
    // A name that is neither a column nor one of the skipped ones raises an exception and is not
    // silently ignored.
    EXPECT_ANY_THROW(r.write({{"NO_SUCH_COLUMN", "x"}}));
}

TEST(MultiEditRules, PictureDeletesAndQuantityReadsKeepTheirIdListsWithinTheEnginesLimit)
{
    // 3001 ids are two full groups of 1500 and one left over, which tests both the split and a
    // last group of a single id.
    QList<qint64> ids;
    for (qint64 id = 1; id <= 3001; ++id)
        ids << id;
    const QStringList deletes = MultiEdit::AdditionalPicturesDeleteSQL(ids);
    // The deletes come as separate statements, one per group, whereas the quantity read is one
    // statement with three IN lists. ASSERT guards the indexing below.
    ASSERT_EQ(deletes.size(), 3);
    EXPECT_TRUE(deletes[0].startsWith(QStringLiteral("DELETE FROM CON_IMAGE WHERE COL_ID IN (1,2,")));
    EXPECT_TRUE(deletes[2].endsWith(QStringLiteral("IN (3001)")));
    EXPECT_EQ(MultiEdit::QuantityRowsSQL(ids).count(QStringLiteral(" IN (")), 3);
    // No ids give no statement, so nothing can run without its id condition.
    EXPECT_TRUE(MultiEdit::QuantityRowsSQL({}).isEmpty());
    EXPECT_TRUE(MultiEdit::AdditionalPicturesDeleteSQL({}).isEmpty());
}

namespace {

// Quantity rows as QuantityRowsSQL reads them.
struct QuantityRows
{
    MemDataSet rows;
    QuantityRows()
    {
        rows.addFieldDef(QStringLiteral("ID"), DataType::Integer);
        for (const char* text : {"UNIQUE_GUID", "CONDITION_SEARCH", "CONDITION", "LOCATION_ALBUM", "LOCATION_ALBUM_PAGE",
                                 "LOCATION1", "CERTIFIED_BY", "NOTE"})
            rows.addFieldDef(QString::fromLatin1(text), DataType::String, 100);
        for (const char* number : {"COL_ID", "CON_ID", "QUANTITY_HAVE", "QUANTITY_WISH", "QUANTITY_TRADE",
                                   "QUANTITY_SELL", "SYNC"})
            rows.addFieldDef(QString::fromLatin1(number), DataType::Integer);
        for (const char* money : {"VALUE_SELL", "VALUE_PRICE", "VALUE_ESTIMATE_VALUE", "VALUE_CATALOG", "VALUE_CATALOG_2"})
            rows.addFieldDef(QString::fromLatin1(money), DataType::Float);
        rows.createDataSet();
        rows.open();
        // Item 10 has a Mint and a Fine row, item 20 only a Mint one, and item 30 has none. The
        // tests rely on these gaps to reach the edit, append and drop paths.
        add(1, 10, 2, "Mint", 3);
        add(2, 10, 3, "Fine", 1);
        add(3, 20, 2, "Mint", 5);
    }
    // UNIQUE_GUID and SYNC are left unset, so values found there later come from EditQuantityRows.
    void add(int id, int item, int condition, const char* name, int have)
    {
        rows.append();
        rows.fieldByName("ID").setValue(id);
        rows.fieldByName("COL_ID").setValue(item);
        rows.fieldByName("CON_ID").setValue(condition);
        rows.fieldByName("CONDITION").setAsString(QString::fromLatin1(name));
        rows.fieldByName("CONDITION_SEARCH").setAsString(QString::fromLatin1(name));
        rows.fieldByName("QUANTITY_HAVE").setValue(have);
        rows.post();
    }
    // Goes through the rows by number and matches the item and the exact condition name, so a
    // duplicate shows up as 2.
    int count(int item, const char* condition)
    {
        int n = 0;
        for (int r = 0; r < rows.recordCount(); ++r)
            if (rows.valueAt(r, rows.fieldIndex("COL_ID")).toInt() == item
                && rows.valueAt(r, rows.fieldIndex("CONDITION")).toString() == QLatin1String(condition))
                ++n;
        return n;
    }
    QVariant have(int item, const char* condition)
    {
        // The two key columns are separated by a semicolon and their values follow in the same
        // order. Only one value comes back, so count is needed to notice duplicates.
        return rows.lookup(QStringLiteral("COL_ID;CONDITION"), {item, QString::fromLatin1(condition)},
                           QStringLiteral("QUANTITY_HAVE"));
    }
};

} // namespace

TEST(MultiEditRules, QuantityRowsAreEditedAppendedOrDroppedPerItem)
{
    {
        // Edit existing: item 10 has "Fine", item 20 lacks it and gets a row of it.
        QuantityRows q;
        MultiEdit::TQuantityEdit edit;
        edit.values = {{"QUANTITY_HAVE", "4"}, {"NOTE", "checked"}};
        edit.conditionId = 3;
        // The blanks around the name must be trimmed; otherwise item 10's Fine row would not be
        // matched and a second one would be added.
        edit.conditionName = QStringLiteral(" Fine ");
        int steps = 0;
        // The callback runs once per item and returns true to go on, so two items give two steps
        // and the whole call returns true.
        EXPECT_TRUE(MultiEdit::EditQuantityRows(q.rows, {10, 20}, edit, [&] { return ++steps > 0; }));
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(q.count(10, "Fine"), 1);
        EXPECT_EQ(q.have(10, "Fine").toInt(), 4);
        EXPECT_EQ(q.count(20, "Fine"), 1);
        EXPECT_EQ(q.have(20, "Fine").toInt(), 4);
        // Makes the appended row the current one, which the three field checks below read.
        ASSERT_TRUE(q.rows.locate(QStringLiteral("COL_ID;CONDITION"), {20, QStringLiteral("Fine")}));
        EXPECT_EQ(q.rows.fieldByName("CON_ID").asInteger(), 3);
        EXPECT_EQ(q.rows.fieldByName("SYNC").asInteger(), 1);
        EXPECT_TRUE(q.rows.fieldByName("UNIQUE_GUID").asString().startsWith(QLatin1Char('{')));
    }
    {
        // Only zeros on an existing row: the row goes; a new row left empty is not kept.
        QuantityRows q;
        MultiEdit::TQuantityEdit edit;
        // Item 10's Mint row goes from 3 to 0 and has no other quantity, so it is removed. For
        // item 30 the same edit would create a row holding nothing.
        edit.values = {{"QUANTITY_HAVE", "0"}};
        edit.conditionId = 2;
        edit.conditionName = QStringLiteral("Mint");
        EXPECT_TRUE(MultiEdit::EditQuantityRows(q.rows, {10, 30}, edit));
        EXPECT_EQ(q.count(10, "Mint"), 0);
        EXPECT_EQ(q.count(30, "Mint"), 0);
        EXPECT_EQ(q.count(20, "Mint"), 1);  // not selected
    }
    {
        // "Add new record": a second row even where one of the condition exists; without a
        // condition CON_ID is -1 and the name empty. A stop ends after the first item.
        QuantityRows q;
        MultiEdit::TQuantityEdit edit;
        edit.values = {{"QUANTITY_WISH", "1"}};
        // Existing rows are edited unless this is switched off, as the two blocks above show by
        // leaving it alone.
        edit.editExisting = false;
        // The callback is asked after an item is done, so item 10 keeps its new row, item 20 gets
        // none, and the call reports the stop with false.
        EXPECT_FALSE(MultiEdit::EditQuantityRows(q.rows, {10, 20}, edit, [] { return false; }));
        EXPECT_EQ(q.count(10, ""), 1);
        EXPECT_EQ(q.count(20, ""), 0);
        EXPECT_EQ(q.rows.lookup(QStringLiteral("COL_ID;CON_ID"), {10, -1}, QStringLiteral("QUANTITY_WISH")).toInt(), 1);
    }
}
