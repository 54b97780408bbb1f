// The merge of a partner's record file: item rows and child rows, by GUID and by the partner's
// change marks, checked in the database after the file's datasets were saved. Lines come from
// the export of a second database, or are written here for the odd cases.

#include "DataModuleZentaroTestSupport.h"

#include "data/ZentaroSave.h"
#include "data/ZentaroSynchroExport.h"
#include "data/ZentaroSynchroFile.h"
#include "data/ZentaroSynchroMerge.h"
#include "framework/HvxFunctions.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"

#include <QDir>
#include <QLocale>
#include <QMap>

#include <gtest/gtest.h>

namespace {

using Fields = QMap<int, QString>;

// Lookup rows both databases share (the partner made the same lists earlier).
const char* const kLookups[] = {
    "INSERT INTO CON_COUNTRY (ID, UNIQUE_GUID, NAME, UNIQUE_NUMBER, SYS) VALUES (9001, '{C1}', 'Ærø', 77, 0)",
    "INSERT INTO CON_COUNTRY (ID, UNIQUE_GUID, NAME, UNIQUE_NUMBER, SYS) VALUES (9002, '{C2}', 'Other', NULL, 0)",
    "INSERT INTO CON_KEYWORDS (ID, UNIQUE_GUID, NAME, UNIQUE_NUMBER, SYS) VALUES (9001, '{KW1}', 'Ships', NULL, 0)",
    "INSERT INTO CON_KEYWORDS (ID, UNIQUE_GUID, NAME, UNIQUE_NUMBER, SYS) VALUES (9002, '{KW2}', 'Birds', 500, 0)",
    "INSERT INTO CON_STATUS (ID, UNIQUE_GUID, NAME, IS_GROUP, SYS) VALUES (9001, '{S1}', 'Red album', 0, 0)",
    "INSERT INTO CON_CONDITIONS (ID, UNIQUE_GUID, NAME, SYS) VALUES (9001, '{CO1}', ' Mint ', 0)",
    "INSERT INTO CON_PEOPLE (ID, UNIQUE_GUID, NAME) VALUES (9001, '{P1}', 'Dealer Dan')",
};

QByteArray esc(const QString& AText) { return EscapeUnicodeText(AText).toLatin1(); }

// One row: the fields escaped, but APictures taken as they are (Base64).
QByteArray rowText(const QStringList& AFields, const QList<int>& APictures = {})
{
    // Base64 has no # in its alphabet, so a picture can stand unescaped without being mistaken for
    // a separator. The single mark "]" used for pictures passes through the same way.
    QByteArrayList out;
    for (int i = 0; i < AFields.size(); ++i)
        out << (APictures.contains(i) ? AFields[i].toLatin1() : esc(AFields[i]));
    return out.join("#/#");
}

// The item of the hand-made lines: a full row of 63 fields with AChanges applied.
QStringList itemFields(const Fields& AChanges, int ACount = 63)
{
    // The row is built at full length and cut at the end, so a change to a field beyond ACount is
    // accepted and then falls away. With ACount 56, a change to field 56 never reaches the line.
    QStringList f(63);
    f[0] = QStringLiteral("{K1}");
    // Field 1 is the partner's change mark. The base item carries "1", so a test that wants the
    // item row left alone has to set it to "0".
    f[1] = QStringLiteral("1");
    f[3] = QStringLiteral("4711");
    f[4] = QStringLiteral("Krone");
    f[5] = QStringLiteral("Krone");
    // 77 is the number of country {C1}, so the country is found by number here; the name in field
    // 9 comes into play when this field is empty.
    f[8] = QStringLiteral("77");
    f[9] = QStringLiteral("Ærø");
    f[12] = QStringLiteral("1875");
    f[13] = QStringLiteral("1 Krone");
    f[14] = QStringLiteral("2.5");
    // Too large for 32 bits, so a conversion through a plain int would show.
    f[16] = QStringLiteral("5000000000");
    f[23] = QStringLiteral("18750601000000");
    f[49] = QStringLiteral("first note");
    f[50] = QStringLiteral("0");
    f[52] = QStringLiteral("0");
    f[56] = QStringLiteral("KM 7");
    f[60] = QStringLiteral("900");
    for (auto it = AChanges.begin(); it != AChanges.end(); ++it)
        f[it.key()] = it.value();
    return f.mid(0, ACount);
}

// An item line: the item and sections 1 to 5 (6 when given), each a list of rows.
QByteArray itemLine(const QStringList& AItem, const QList<QList<QStringList>>& ASections = {})
{
    // Fields 54 and 55 are the front and back pictures of the item and go in as Base64.
    QByteArray line = rowText(AItem, {54, 55}) + "#$#";
    // Five sections are written even when fewer are given, the rest empty. A sixth appears when
    // the caller passes six lists. The index counts from 0, so s == 5 is section 6, whose field 8
    // holds the picture.
    for (int s = 0; s < std::max<qsizetype>(5, ASections.size()); ++s) {
        QByteArrayList rows;
        if (s < ASections.size())
            for (const QStringList& r : ASections[s])
                rows << rowText(r, s == 5 ? QList<int>{8} : QList<int>{});
        line += rows.join("#|#") + "#$#";
    }
    return line + "#*#";
}

// Fixture that plays the part of the import around TSynchroCollectionMerge. SetUp fills the shared
// lists, opens them as datasets and hands them to the merge; applyFile then parses, sorts, merges
// and saves one file's lines. The checks read the database afterwards, so they see what was really
// saved.
class SynchroMergeTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // Decimal texts such as "2.5" depend on the default locale, so it is fixed before anything
        // is read or compared.
        QLocale::setDefault(QLocale::c());
        path = newDatabase();
        // The list rows go in before the datasets are opened below, otherwise the lookups would
        // not contain them.
        for (const char* sql : kLookups)
            execIn(path, QString::fromUtf8(sql));
        ASSERT_TRUE(dm->SetConnection(path));
        openLookups();
        merge = std::make_unique<TSynchroCollectionMerge>();
        // The merge gets plain pointers and the fixture keeps ownership, so the lookups have to
        // outlive the merge.
        merge->tabSynchroCountry = lookups[0].get();
        merge->tabSynchroKeywords = lookups[1].get();
        merge->tabSynchroStatus = lookups[2].get();
        merge->tabSynchroConditions = lookups[3].get();
        merge->tabSynchroPeople = lookups[4].get();
        // Needs the connection made above. Items merged later enter the key cache through the
        // merge itself, so the tests do not load the keys again.
        merge->LoadSynchroCollectionKeys();
    }
    void TearDown() override
    {
        // The merge goes first because it points at the lookup datasets, and these go before the
        // base class takes down what they were opened on.
        merge.reset();
        for (auto& q : lookups)
            q.reset();
        QLocale::setDefault(QLocale::system());
        DataModuleTest::TearDown();
    }

    // The lookup datasets of the import, each with every row of its table.
    void openLookups()
    {
        // The order must match the indexes used in SetUp, where lookups[0] is handed over as the
        // countries and lookups[4] as the people.
        const char* const tables[] = {"CON_COUNTRY", "CON_KEYWORDS", "CON_STATUS", "CON_CONDITIONS", "CON_PEOPLE"};
        for (int i = 0; i < 5; ++i) {
            lookups[i] = std::make_unique<Query>();
            const QString table = QString::fromLatin1(tables[i]);
            dm->DefineDataSet(*lookups[i], table, table + QStringLiteral("_ID_GEN"), QStringLiteral("SELECT * FROM ") + table);
            lookups[i]->open();
        }
    }

    // One line as the import merges it; the result counts it as changed.
    bool importLine(const TSynchroRecord& ARecord, bool AIsNew)
    {
        // Stays -1 when the merge finds or creates no item. Child rows need the key of their
        // parent, so they are skipped in that case.
        qint64 id = -1;
        bool changed = merge->ImportSynchroCollection(ARecord.item, AIsNew, id);
        lastId = id;
        if (id == -1)
            return changed;
        // Child rows of an item that was really added are merged whatever their own mark says. For
        // a known item, or a new one that was not taken, the mark of each row decides.
        const bool parentNew = changed && AIsNew;
        for (int s = 1; s <= 6; ++s) {
            for (const TSynchroRow& row : ARecord.rows(s)) {
                switch (s) {
                // With |= the call is made even when changed is already true. Writing changed ||
                // ... would stop merging at the first row that changed something.
                case 1: changed |= merge->ImportSynchroKeywordLinks(row, parentNew, id); break;
                case 2: changed |= merge->ImportSynchroStatusLinks(row, parentNew, id); break;
                case 3: changed |= merge->ImportSynchroQuantities(row, parentNew, id); break;
                case 4: changed |= merge->ImportSynchroPurchases(row, parentNew, id); break;
                case 5: changed |= merge->ImportSynchroSales(row, parentNew, id); break;
                default: changed |= merge->ImportSynchroImages(row, parentNew, id); break;
                }
            }
        }
        return changed;
    }
    void save()
    {
        // Writes the pending rows of all datasets the merge reports; until then the changes are
        // not in the database for value() to find.
        TZentaroSave saving(QStringLiteral("frmZentaroSynchro"), merge->CollectionDataSets());
        saving.run();
    }

    // One record file: known items first, then new ones, each group saved; the changed lines.
    QList<bool> applyFile(const QList<QByteArray>& ALines)
    {
        // The result follows this split and not the order of the file: first the answers for known
        // items, then those for new ones. A line that does not parse has no entry at all.
        std::vector<TSynchroRecord> known, fresh;
        QList<qint64> ids;
        for (const QByteArray& line : ALines) {
            std::optional<TSynchroRecord> record = ParseSynchroRecordLine(line);
            if (!record)
                continue;
            // A negative id means the GUID is not in the key cache, which makes the item a new
            // one.
            const qint64 id = merge->SynchroCollectionKeyId(record->item.text(0));
            if (id >= 0) {
                ids << id;
                known.push_back(std::move(*record));
            } else {
                fresh.push_back(std::move(*record));
            }
        }
        // The tables are opened after the sorting because the ids of the known items are needed
        // for it. With no known item the flag is false and the list empty.
        merge->OpenSynchroCollectionTables(!ids.isEmpty(), ids);
        QList<bool> changed;
        for (const TSynchroRecord& r : known)
            changed << importLine(r, false);
        // The known items are written before the first new one is added, so the two groups do not
        // mix in one save.
        save();
        for (const TSynchroRecord& r : fresh)
            changed << importLine(r, true);
        save();
        return changed;
    }
    // value(0) gives false when the line was rejected and the list is empty, where at(0) would
    // fail.
    bool applyOne(const QByteArray& ALine) { return applyFile({ALine}).value(0); }

    // Asks the database at path directly and not the datasets of the merge, so a change that was
    // merged but not saved does not show.
    QVariant value(const QString& ASql) { return valueIn(path, ASql); }
    QVariant item(const char* AColumn, const char* AGuid = "{K1}")
    {
        return value(QStringLiteral("SELECT %1 FROM CON_COLLECTION WHERE UNIQUE_GUID = '%2'")
                         .arg(QLatin1String(AColumn), QLatin1String(AGuid)));
    }

    QString path;
    std::unique_ptr<Query> lookups[5];
    // Declared after the lookups, so destruction in reverse order also frees the merge before the
    // datasets it points at.
    std::unique_ptr<TSynchroCollectionMerge> merge;
    qint64 lastId = -1;
};

// ---- a partner's own export

class NullSink : public TSynchroExportSink
{
public:
    void setProgressMaximum(int) override {}
    void setProgressPosition(int) override {}
    void stepProgress() override {}
    void setCaption(const QString&) override {}
    // The export asks this to learn whether to stop; false lets it run through to the end.
    bool canceled() const override { return false; }
    void processEvents() override {}
};

TEST_F(SynchroMergeTest, NewItemFromPartnerExportArrivesWithEveryChildRow)
{
    // The partner: the same lists, one item with a row in every section.
    const QString partner = newDatabase(QStringLiteral("partner.fdb"));
    {
        auto att = attach(partner);
        for (const char* sql : kLookups)
            att->execute(QString::fromUtf8(sql));
        // The marks are mixed on purpose: the item and {NL1} carry 1, the other children 0. As the
        // item is new on this side, all of them have to arrive.
        const char* const rows[] = {
            "INSERT INTO CON_COLLECTION (ID, UNIQUE_GUID, SYNC, NAME, COU_ID, COU_NAME, ISSUED_YEAR, DENOMINATION_SORT) "
            "VALUES (50, '{NEW}', 1, 'Seal', 9001, 'Ærø', 1901, 0.5)",
            "INSERT INTO CON_COL_KEY_LINK (ID, UNIQUE_GUID, KEY_ID, COL_ID, SYNC) VALUES (60, '{NL1}', 9001, 50, 1)",
            "INSERT INTO CON_COL_KEY_LINK (ID, UNIQUE_GUID, KEY_ID, COL_ID, SYNC) VALUES (61, '{NL2}', 9002, 50, 0)",
            "INSERT INTO CON_COL_STA_LINK (ID, UNIQUE_GUID, COL_ID, STA_ID, SYNC) VALUES (60, '{NT1}', 50, 9001, 0)",
            "INSERT INTO CON_COLLECTION_QUANTITES (ID, UNIQUE_GUID, COL_ID, CON_ID, CONDITION, QUANTITY_HAVE, VALUE_SELL, "
            "LOCATION_ALBUM_PAGE, SYNC) VALUES (60, '{NQ1}', 50, 9001, 'Mint', 3, 12.25, '7', 0)",
            "INSERT INTO CON_COLLECTION_PURCHASES (ID, UNIQUE_GUID, COL_ID, PURCHASE_DATE, PURCHASE_VALUE, PURCHASE_QUANTITY, "
            "PEO_ID, CON_ID, CERTIFICAT_NO, SYNC) VALUES (60, '{NU1}', 50, '2020-02-29', 4.5, 2, 9001, 9001, 'C-1', 0)",
            "INSERT INTO CON_COLLECTION_SALES (ID, UNIQUE_GUID, COL_ID, SALE_DATE, SALE_QUANTITY, PEO_ID, SYNC) "
            "VALUES (60, '{NE1}', 50, '2021-03-01', 1, 9001, 0)",
        };
        for (const char* sql : rows)
            att->execute(QString::fromUtf8(sql));
        NullSink sink;
        TSynchroExportOptions options;
        options.records = true;
        options.recordCount = GetSynchroRecordCount(*att, false);
        options.workFolder = tempPath(QStringLiteral("partner-out"));
        // The work folder is created before the export is asked to write into it.
        QDir().mkpath(options.workFolder);
        const TSynchroExportResult exported = ExportSynchroFiles(*att, options, sink);
        ASSERT_EQ(exported.records, 1);
        // The export gives two files here and the record file is the second, which the check of
        // the extension confirms before it is read.
        ASSERT_EQ(exported.files.size(), 2);
        ASSERT_TRUE(exported.files[1].endsWith(QLatin1String(SynchroRecordFileExt)));
        const QList<bool> changed = applyFile(ReadSynchroFileLines(exported.files[1]));
        ASSERT_EQ(changed, QList<bool>{true});
    }

    const qint64 id = item("ID", "{NEW}").toLongLong();
    EXPECT_NE(id, 50) << "the partner's key means nothing here";
    EXPECT_EQ(item("NAME", "{NEW}").toString(), QStringLiteral("Seal"));
    EXPECT_EQ(item("COU_ID", "{NEW}").toInt(), 9001) << "country by its number";
    EXPECT_TRUE(item("SYNC", "{NEW}").isNull());
    EXPECT_FALSE(item("RECORD_ADDED", "{NEW}").isNull());
    EXPECT_TRUE(item("RECORD_LAST_EDIT", "{NEW}").isNull());
    // Child rows are looked up under the local key, which also shows that they were attached to
    // the new item and not to 50.
    const QString where = QStringLiteral(" WHERE COL_ID = %1").arg(id);
    // Keywords by name and by number, every child row whatever its mark.
    EXPECT_EQ(value("SELECT LIST(KEY_ID, ',') FROM (SELECT KEY_ID FROM CON_COL_KEY_LINK" + where + " ORDER BY KEY_ID)")
                  .toString(),
              QStringLiteral("9001,9002"));
    EXPECT_EQ(value("SELECT STA_ID FROM CON_COL_STA_LINK" + where).toInt(), 9001);
    // Joining with || gives NULL as soon as one part is NULL, so a single lost value makes the
    // whole comparison fail.
    EXPECT_EQ(value("SELECT CON_ID || '|' || CONDITION || '|' || QUANTITY_HAVE || '|' || LOCATION_ALBUM_PAGE "
                    "FROM CON_COLLECTION_QUANTITES" + where).toString(),
              QStringLiteral("9001|Mint|3|7"));
    EXPECT_EQ(value("SELECT PEO_ID || '|' || CON_ID || '|' || CERTIFICAT_NO || '|' || PURCHASE_DATE "
                    "FROM CON_COLLECTION_PURCHASES" + where).toString(),
              QStringLiteral("9001|9001|C-1|2020-02-29"));
    EXPECT_EQ(value("SELECT PEO_ID FROM CON_COLLECTION_SALES" + where).toInt(), 9001);
    EXPECT_TRUE(value("SELECT SYNC FROM CON_COLLECTION_QUANTITES" + where).isNull());

    // The key cache knows it now: a later file of the same import updates it.
    EXPECT_EQ(merge->SynchroCollectionKeyId(QStringLiteral("{NEW}")), id);
    // This time applyFile finds the GUID in the key cache and takes the line as a known item. A
    // second row with the same GUID would mean that the cache had missed it.
    applyOne(itemLine(itemFields({{0, "{NEW}"}, {4, "Seal II"}})));
    EXPECT_EQ(value("SELECT COUNT(*) FROM CON_COLLECTION WHERE UNIQUE_GUID = '{NEW}'").toInt(), 1);
    EXPECT_EQ(item("NAME", "{NEW}").toString(), QStringLiteral("Seal II"));
    EXPECT_FALSE(item("RECORD_LAST_EDIT", "{NEW}").isNull());
}

// ---- the item row

// The known item {K1} as the hand-made base line leaves it.
class SynchroItemMergeTest : public SynchroMergeTest
{
protected:
    // The base line is merged as a new item, which leaves RECORD_LAST_EDIT empty. A filled edit
    // time later on therefore proves that a merge changed the row.
    void SetUp() override
    {
        SynchroMergeTest::SetUp();
        ASSERT_TRUE(applyOne(itemLine(itemFields({}))));
        ASSERT_TRUE(item("RECORD_LAST_EDIT").isNull());
    }
};

struct FieldCase
{
    const char* name;
    Fields changes;
    int count;
    const char* column;
    const char* expected;  // the column's text afterwards ("" for NULL)
};

// What an unusable value does depends on the column. The integer year keeps its local value, while
// an empty date or text and an unreadable decimal clear theirs. For the country, a number in field
// 8 settles the matter: 99999 with the name "Other" leaves 9001, although that name alone would
// lead to 9002.
TEST_F(SynchroItemMergeTest, FieldRulesOfAKnownItemMarkedChanged)
{
    const FieldCase cases[] = {
        {"the partner's name wins", {{4, "Crown"}}, 63, "NAME", "Crown"},
        {"an empty integer keeps the local year", {{12, ""}}, 63, "ISSUED_YEAR", "1875"},
        {"a text that is no integer keeps the local year", {{12, "18x5"}}, 63, "ISSUED_YEAR", "1875"},
        {"a 64-bit mintage", {{16, "6000000000"}}, 63, "MINTAGE", "6000000000"},
        {"an empty date clears it", {{23, ""}}, 63, "FIRST_ISSUED_DATE", ""},
        {"a new date", {{23, "19000102000000"}}, 63, "FIRST_ISSUED_DATE", "1900-01-02"},
        {"empty fields 8 and 9 clear the country", {{8, ""}, {9, ""}}, 63, "COU_ID", ""},
        {"and its name", {{8, ""}, {9, ""}}, 63, "COU_NAME", ""},
        {"an unknown country number leaves it", {{8, "99999"}, {9, "Other"}}, 63, "COU_ID", "9001"},
        {"no number: the country by name", {{8, ""}, {9, "Other"}}, 63, "COU_ID", "9002"},
        {"an unknown name leaves it", {{8, ""}, {9, "Nowhere"}}, 63, "COU_ID", "9001"},
        {"a decimal comma reads as the number", {{14, "3,75"}}, 63, "DENOMINATION_SORT", "3.75"},
        {"a denomination key that is no number clears it", {{14, "n/a"}}, 63, "DENOMINATION_SORT", ""},
        {"an empty text clears the note", {{49, ""}}, 63, "NOTE", ""},
        {"a line of 56 fields leaves CATALOG_NUMBER_2", {{56, "KM 8"}}, 56, "CATALOG_NUMBER_2", "KM 7"},
        {"and the percentages", {{60, "500"}}, 56, "COMPOSITION_SILVER", "900"},
        {"a line of 63 fields takes them", {{60, "500"}}, 63, "COMPOSITION_SILVER", "500"},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the base line again.
        applyOne(itemLine(itemFields({})));
        // Runs against the values the base line has just restored. That line is complete, with all
        // 63 fields filled from the same defaults, so no earlier case can leak into this one.
        applyOne(itemLine(itemFields(c.changes, c.count)));
        const QVariant v = item(c.column);
        const bool decimal = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
        // Decimals are compared in the notation of the file and dates in ISO form; a cleared
        // column ends as empty text, which is what "" stands for in the table.
        const QString text = decimal ? SynchroDecimalText(v.toDouble())
                           : v.typeId() == QMetaType::QDate  ? v.toDate().toString(Qt::ISODate)
                                                             : v.toString();
        EXPECT_EQ(text, QString::fromUtf8(c.expected));
    }
}

TEST_F(SynchroItemMergeTest, EqualValuesChangeNothingAndKeepTheEditTime)
{
    const struct
    {
        const char* name;
        Fields changes;
    } cases[] = {
        {"the same line", {}},
        {"the decimal key with a comma", {{14, "2,5"}}},
        {"the decimal key beyond the fourth place", {{14, "2.50001"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The merge is called directly here, without applyFile, so the tables have to be opened
        // for this item first.
        merge->OpenSynchroCollectionTables(true, {item("ID").toLongLong()});
        qint64 id = -1;
        const QByteArray line = itemLine(itemFields(c.changes));
        // False says that nothing changed, yet the id is still handed back, because child rows may
        // have to be merged under an unchanged item. The value 2.50001 differs from 2.5 by
        // 0.00001, which is too little to count.
        EXPECT_FALSE(merge->ImportSynchroCollection(ParseSynchroRecordLine(line)->item, false, id));
        EXPECT_EQ(id, item("ID").toLongLong());
        save();
        EXPECT_TRUE(item("RECORD_LAST_EDIT").isNull());
    }
}

TEST_F(SynchroItemMergeTest, OnlyAnItemMarkedChangedTakesNewValues)
{
    // Unmarked: the row stays, but its child row marked "1" is merged.
    const QStringList quantity = {"{Q1}", "1", "1", "1", "", "{CO1}", "", "2", "", "", "", "", "", "", "", "", "", "", "", ""};
    // The mark stands in field 1 of the item and of the child row alike, and each is judged by
    // itself. The third list is section 3, the quantities.
    const QList<bool> unmarked = applyFile({itemLine(itemFields({{1, "0"}, {4, "Crown"}}), {{}, {}, {quantity}})});
    EXPECT_EQ(unmarked, QList<bool>{true}) << "the child row counts as a change";
    EXPECT_EQ(item("NAME").toString(), QStringLiteral("Krone"));
    EXPECT_TRUE(item("RECORD_LAST_EDIT").isNull());
    EXPECT_EQ(value("SELECT QUANTITY_HAVE FROM CON_COLLECTION_QUANTITES WHERE UNIQUE_GUID = '{Q1}'").toInt(), 2);

    // An unmarked child of an unmarked item is left alone.
    QStringList unchangedQuantity = quantity;
    // Same GUID, but mark "0" and a quantity of 9 in field 7. If the mark were ignored, the stored
    // 2 would become 9.
    unchangedQuantity[1] = QStringLiteral("0");
    unchangedQuantity[7] = QStringLiteral("9");
    EXPECT_EQ(applyFile({itemLine(itemFields({{1, "0"}}), {{}, {}, {unchangedQuantity}})}), QList<bool>{false});
    EXPECT_EQ(value("SELECT QUANTITY_HAVE FROM CON_COLLECTION_QUANTITES WHERE UNIQUE_GUID = '{Q1}'").toInt(), 2);

    // Marked: the new name arrives and the edit time is set.
    EXPECT_EQ(applyFile({itemLine(itemFields({{4, "Crown"}}))}), QList<bool>{true});
    EXPECT_EQ(item("NAME").toString(), QStringLiteral("Crown"));
    EXPECT_FALSE(item("RECORD_LAST_EDIT").isNull());
    EXPECT_TRUE(item("SYNC").isNull()) << "the merge never marks a row";
}

TEST_F(SynchroItemMergeTest, APartnerChangeOverwritesEveryDifferingLocalColumn)
{
    // Here the user changed the note; there the partner changed only the name and marked the item.
    execIn(path, QStringLiteral("UPDATE CON_COLLECTION SET NOTE = 'my local note', SYNC = 1 WHERE UNIQUE_GUID = '{K1}'"));
    // The line holds the complete item, not just the changed name, and the mark covers the whole
    // row. The merge cannot tell which column the partner edited, so the old note in the line
    // replaces the local one.
    applyOne(itemLine(itemFields({{4, "Crown"}})));
    EXPECT_EQ(item("NAME").toString(), QStringLiteral("Crown"));
    EXPECT_EQ(item("NOTE").toString(), QStringLiteral("first note"));
    EXPECT_EQ(item("SYNC").toInt(), 1) << "the local mark stays";
}

TEST_F(SynchroItemMergeTest, PicturesAndTheRefetchLists)
{
    const QByteArray front = QByteArray::fromHex("FFD8FFE000104A464946");
    // The back pictures are set in the database directly. applyFile opens the tables again
    // afterwards, so the merge works on these values and not on older ones.
    execIn(path, QStringLiteral("UPDATE CON_COLLECTION SET IMAGE_BACK_SMALL = x'0102', IMAGE_BACK_LARGE = x'010203' "
                                "WHERE UNIQUE_GUID = '{K1}'"));
    // The one picture in field 54 has to fill both the small and the large column of the front.
    applyOne(itemLine(itemFields({{54, QString::fromLatin1(front.toBase64())}, {50, "1"}})));
    EXPECT_EQ(item("IMAGE_FRONT_SMALL").toByteArray(), front);
    EXPECT_EQ(item("IMAGE_FRONT_LARGE").toByteArray(), front);
    EXPECT_EQ(item("COLNECT_IMAGE_FRONT_EXISTS").toInt(), 1);
    EXPECT_EQ(item("IMAGE_BACK_SMALL").toByteArray(), QByteArray::fromHex("0102")) << "an empty back leaves the local one";
    EXPECT_EQ(item("IMAGE_BACK_LARGE").toByteArray(), QByteArray::fromHex("010203"));
    // This item has the front flag in field 50 set, but it brings its own picture and has no
    // number in field 2, so nothing is noted for fetching.
    EXPECT_TRUE(merge->SynchroImageNumbers.isEmpty());

    // A new catalog item with a catalog front and no pictures is fetched again.
    const Fields catalog = {{0, "{CAT}"}, {2, "12345"}, {50, "1"}, {51, "https://img.example/f.jpg"}};
    applyOne(itemLine(itemFields(catalog)));
    // The two lists are filled side by side: the catalog number from field 2 and the GUID of the
    // item it belongs to.
    EXPECT_EQ(merge->SynchroImageNumbers, QStringList{QStringLiteral("12345")});
    EXPECT_EQ(merge->SynchroImageGuids, QStringList{QStringLiteral("{CAT}")});
    EXPECT_EQ(item("COLNECT_IMAGE_FRONT_EXISTS", "{CAT}").toInt(), 1);
    EXPECT_EQ(item("COLNECT_IMAGE_FRONT_URL", "{CAT}").toString(), QStringLiteral("https://img.example/f.jpg"));

    // Known, with the same flags and URLs: not again.
    merge->SynchroImageNumbers.clear();
    merge->SynchroImageGuids.clear();
    applyOne(itemLine(itemFields(catalog)));
    EXPECT_TRUE(merge->SynchroImageNumbers.isEmpty());
    EXPECT_TRUE(merge->SynchroImageGuids.isEmpty());
    // A changed URL: again.
    Fields moved = catalog;
    // Apart from the URL the line is the same as before, so the new address alone brings the item
    // back on the list.
    moved[51] = QStringLiteral("https://img.example/g.jpg");
    applyOne(itemLine(itemFields(moved)));
    EXPECT_EQ(merge->SynchroImageGuids, QStringList{QStringLiteral("{CAT}")});
}

TEST_F(SynchroItemMergeTest, AFieldThatDoesNotConvertKeepsWhatCameBeforeIt)
{
    merge->OpenSynchroCollectionTables(true, {item("ID").toLongLong()});
    qint64 id = -1;
    // A broken escape in field 10, after a new name in field 4.
    QByteArray line = itemLine(itemFields({{4, "Crown"}}));
    // The sections are empty and contain no field separator, so piece 10 is field 10 of the item.
    // The last piece carries the rest of the line, and joining restores everything else unchanged.
    QList<QByteArrayView> parts = SplitSynchroText(line, "#/#");
    QByteArrayList fields;
    for (qsizetype i = 0; i < parts.size(); ++i)
        fields << (i == 10 ? QByteArray("\\u00zz") : parts[i].toByteArray());
    line = fields.join("#/#");
    // The failed conversion does not come out as an exception. The result is false, but the id is
    // set, the row is no longer in edit state, and the name from field 4 was taken before field 10
    // failed.
    EXPECT_FALSE(merge->ImportSynchroCollection(ParseSynchroRecordLine(line)->item, false, id));
    EXPECT_EQ(id, item("ID").toLongLong());
    EXPECT_FALSE(merge->tabSynchroCollection->isEditing());
    save();
    EXPECT_EQ(item("NAME").toString(), QStringLiteral("Crown"));
    // The row did get a new name, but the edit time belongs to a merge that ran to its end.
    EXPECT_TRUE(item("RECORD_LAST_EDIT").isNull());
}

// ---- child rows

TEST_F(SynchroItemMergeTest, ChildRowRules)
{
    const QByteArray picture = QByteArray::fromHex("FFD8FF01");
    // The local rows are made with the GUIDs the partner's line will use, so the merge has to
    // update them. Their values differ from the incoming ones, which shows what is replaced and
    // what is kept.
    execIn(path, QStringLiteral(
        "INSERT INTO CON_COLLECTION_QUANTITES (UNIQUE_GUID, COL_ID, CON_ID, CONDITION, QUANTITY_HAVE) "
        "SELECT '{Q9}', ID, 9001, 'Mint', 1 FROM CON_COLLECTION WHERE UNIQUE_GUID = '{K1}'"));
    execIn(path, QStringLiteral(
        "INSERT INTO CON_COLLECTION_PURCHASES (UNIQUE_GUID, COL_ID, PEO_ID, CON_ID, CERTIFICAT_NO, PURCHASE_VALUE) "
        "SELECT '{U9}', ID, 9001, 9001, 'C-9', 4 FROM CON_COLLECTION WHERE UNIQUE_GUID = '{K1}'"));
    execIn(path, QStringLiteral(
        "INSERT INTO CON_IMAGE (UNIQUE_GUID, COL_ID, NAME, IMAGE, POS) "
        "SELECT '{M9}', ID, 'Box', x'FFD8FF01', 1 FROM CON_COLLECTION WHERE UNIQUE_GUID = '{K1}'"));

    // Field 5 is the condition's GUID, 7 and 9 are quantities, 11 is a value with a decimal comma
    // and 17 the album page with a blank to be trimmed. The name "Mint" in field 4 does not rescue
    // the unknown GUID.
    const QStringList quantity = {"{Q9}", "1", "7", "7", "Mint", "{UNKNOWN}", "", "4", "", "x", "", "1,5", "", "", "", "", "", " 3", "", ""};
    // A purchase of 12 fields: no condition, no certificate.
    const QStringList purchase = {"{U9}", "1", "7", "7", "20240101000000", "4.5", "2", "9", "note", "3", "", "Dealer Dan"};
    // The "]" in field 8 stands where the Base64 picture would be. The name, the primary flag and
    // the position still come from the row.
    const QStringList image = {"{M9}", "1", "7", "7", "Lid", "", "1", "2", "]"};
    // The item itself is marked "0", so the reported change can come from its child rows alone.
    const QList<bool> changed = applyFile({itemLine(itemFields({{1, "0"}}), {{}, {}, {quantity}, {purchase}, {}, {image}})});
    EXPECT_EQ(changed, QList<bool>{true});

    const QString q = QStringLiteral("SELECT %1 FROM CON_COLLECTION_QUANTITES WHERE UNIQUE_GUID = '{Q9}'");
    EXPECT_TRUE(value(q.arg("CON_ID")).isNull()) << "an unknown condition clears the reference";
    EXPECT_TRUE(value(q.arg("CONDITION")).isNull()) << "and the condition's name";
    EXPECT_EQ(value(q.arg("QUANTITY_HAVE")).toInt(), 4);
    EXPECT_EQ(value(q.arg("QUANTITY_TRADE")).toInt(), 0) << "not an integer: 0";
    EXPECT_DOUBLE_EQ(value(q.arg("VALUE_SELL")).toDouble(), 1.5);
    EXPECT_EQ(value(q.arg("LOCATION_ALBUM_PAGE")).toString(), QStringLiteral("3"));

    const QString u = QStringLiteral("SELECT %1 FROM CON_COLLECTION_PURCHASES WHERE UNIQUE_GUID = '{U9}'");
    EXPECT_TRUE(value(u.arg("PEO_ID")).isNull()) << "an empty person GUID clears the person";
    EXPECT_EQ(value(u.arg("CON_ID")).toInt(), 9001) << "12 fields leave the condition";
    EXPECT_EQ(value(u.arg("CERTIFICAT_NO")).toString(), QStringLiteral("C-9")) << "and the certificate";
    EXPECT_EQ(value(u.arg("PURCHASE_DATE")).toDate(), QDate(2024, 1, 1));
    EXPECT_DOUBLE_EQ(value(u.arg("PURCHASE_VALUE")).toDouble(), 4.5);

    const QString m = QStringLiteral("SELECT %1 FROM CON_IMAGE WHERE UNIQUE_GUID = '{M9}'");
    EXPECT_EQ(value(m.arg("IMAGE")).toByteArray(), picture) << "\"]\" keeps the picture";
    EXPECT_EQ(value(m.arg("NAME")).toString(), QStringLiteral("Lid"));
    EXPECT_EQ(value(m.arg("POS")).toInt(), 2);
    EXPECT_EQ(value(m.arg("PRIMAR")).toInt(), 1);

    // A known condition gives its own trimmed name; the same values still count as a change.
    QStringList known = quantity;
    known[5] = QStringLiteral("{CO1}");
    EXPECT_EQ(applyFile({itemLine(itemFields({{1, "0"}}), {{}, {}, {known}})}), QList<bool>{true});
    EXPECT_EQ(value(q.arg("CON_ID")).toInt(), 9001);
    EXPECT_EQ(value(q.arg("CONDITION")).toString(), QStringLiteral("Mint"));
    // Here the quantity rows differ from the item row, for which equal values give false: a marked
    // quantity counts as changed even when the same line is merged twice.
    EXPECT_EQ(applyFile({itemLine(itemFields({{1, "0"}}), {{}, {}, {known}})}), QList<bool>{true});
}

TEST_F(SynchroItemMergeTest, LinksFindTheirListEntryOrAreSkipped)
{
    // A link row holds its GUID, the mark, the partner's key of the list entry, then a number
    // (keywords) or GUID (status), and the name. Each case has a link GUID of its own, so the rows
    // left by earlier cases do not matter.
    const struct
    {
        const char* name;
        int section;
        QStringList row;
        bool merged;
    } cases[] = {
        {"keyword by number", 1, {"{L1}", "1", "3", "500", "whatever"}, true},
        {"keyword by name", 1, {"{L2}", "1", "3", "", "Ships"}, true},
        {"keyword name in another case", 1, {"{L3}", "1", "3", "", "ships"}, false},
        {"unknown keyword number, no fall-back to the name", 1, {"{L4}", "1", "3", "501", "Ships"}, false},
        {"status by GUID", 2, {"{T1}", "1", "3", "{S1}", "Red album"}, true},
        {"status without GUID", 2, {"{T2}", "1", "3", "", "Red album"}, false},
        {"unmarked link of a known item", 2, {"{T3}", "0", "3", "{S1}", "Red album"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two empty lists for sections 1 and 2; the section number counts from 1 and the list from
        // 0.
        QList<QList<QStringList>> sections(2);
        sections[c.section - 1] << c.row;
        // The item is unmarked, so the answer depends on the link alone: true when its list entry
        // was found and the row written, false when it was skipped.
        EXPECT_EQ(applyFile({itemLine(itemFields({{1, "0"}}), sections)}), QList<bool>{c.merged});
        const char* table = c.section == 1 ? "CON_COL_KEY_LINK" : "CON_COL_STA_LINK";
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UNIQUE_GUID = '%2'")
                            .arg(QLatin1String(table), c.row[0])).toInt(),
                  c.merged ? 1 : 0);
    }
    // A link in place is written again when the partner numbers its keyword otherwise ("3"),
    // and left when its key equals the local one.
    EXPECT_EQ(applyFile({itemLine(itemFields({{1, "0"}}), {{{"{L2}", "1", "3", "", "Ships"}}})}), QList<bool>{true});
    EXPECT_EQ(applyFile({itemLine(itemFields({{1, "0"}}), {{{"{L2}", "1", "9001", "", "Ships"}}})}), QList<bool>{false});
}

TEST_F(SynchroItemMergeTest, AChildNumberThatDoesNotConvertRaises)
{
    // The child merge is called directly, so the datasets have to be opened here first.
    merge->OpenSynchroCollectionTables(true, {item("ID").toLongLong()});
    const QByteArray line = itemLine(itemFields({}), {{}, {}, {{"{Q5}", "1", "", "", "", "", "", "1", "", "", "", "1.2.3", "", "", "", "", "", "", ""}}});
    const std::optional<TSynchroRecord> record = ParseSynchroRecordLine(line);
    ASSERT_TRUE(record);
    // Unlike the item row, which takes in a failed conversion and returns false, a child row lets
    // the error out to its caller. The text "1.2.3" stands in field 11, where "1,5" is read as
    // 1.5.
    EXPECT_THROW(merge->ImportSynchroQuantities(record->rows(3)[0], false, item("ID").toLongLong()), EConvertError);
    // The row begun before the error must be given up completely: neither left open for editing
    // nor waiting to be written, or the next save would store it half filled.
    EXPECT_FALSE(merge->tabSynchroQuantites->isEditing());
    EXPECT_FALSE(merge->tabSynchroQuantites->updatesPending());
}

} // namespace
