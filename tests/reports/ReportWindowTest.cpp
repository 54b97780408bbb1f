// The report window over a small collection: its template list, its datasets, the preview, the
// Stop box and the exports.

#include "StatisticsPageTestSupport.h"

#include "data/ZentaroReportSql.h"
#include "framework/ZentaroOpenUrl.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/report/ReportTemplate.h"
#include "platform/ui/Backstage.h"
#include "platform/ui/ReportPreview.h"
#include "platform/ui/Ribbon.h"
#include "reports/FormZentaroExportDialog.h"
#include "reports/FormZentaroMainReport.h"
#include "reports/FormZentaroReportEditor.h"
#include "reports/ZentaroReportList.h"
#include "support/ScriptedMessageService.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QSet>
#include <QLabel>
#include <QMap>
#include <QLineEdit>
#include <QCheckBox>
#include <QProcess>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Checks the report window from its template list to its exported files. The first tests need no
// window: they scan template folders, parse the shipped templates and check how a sort order is
// translated. The window tests seed a few items, write a template to the user folder and call
// FillOnShow(), which lists the templates, opens the datasets and prepares the preview. Two data
// tests call OpenReportDataSets() instead and compare each dataset with its full statement run
// through a Query. Dialogs, messages and opened files go through callbacks and scripted services,
// so a test can answer them inside the blocking call.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// ---- the template list

struct ListCase
{
    // Printed with a failed comparison to tell which case it was.
    const char* what;
    // In both file lists a name that ends with a slash makes a folder instead of a file.
    QStringList systemFiles;
    QStringList userFiles;
    QStringList names;   // listed, in order
    int userRows;        // rows whose path lies in the user folder
};

// Joins the temporary folder of TempDirTest with the parameter interface; both bases are needed
// for TEST_P.
class ReportListRules : public TempDirTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ReportListRules, ListsBothFoldersInNameOrder)
{
    const ListCase& c = GetParam();
    // Both paths end with a slash because file names are appended to them directly, and because
    // the user prefix is compared below.
    const QString system = tempPath(QStringLiteral("system/"));
    const QString user = tempPath(QStringLiteral("user/"));
    QDir().mkpath(system);
    QDir().mkpath(user);
    // The cast gives both branches of the conditional the type void, as writeFile() returns
    // nothing.
    for (const QString& f : c.systemFiles)
        f.endsWith(u'/') ? void(QDir().mkpath(system + f)) : writeFile(system + f, "<report/>");
    for (const QString& f : c.userFiles)
        f.endsWith(u'/') ? void(QDir().mkpath(user + f)) : writeFile(user + f, "<report/>");
    const auto entries = ScanReportFolders(system, user);
    QStringList names;
    int userRows = 0;
    for (const auto& e : entries) {
        names << e.name;
        // Names alone cannot tell where a row came from when both folders hold the same name, so
        // the rows are counted by path prefix.
        userRows += e.filePath.startsWith(user) ? 1 : 0;
        EXPECT_TRUE(QFileInfo(e.filePath).isFile()) << e.filePath.toStdString();
    }
    // The comparison includes the order. Capitals sort before small letters, so B, a, b is right.
    EXPECT_EQ(names, c.names) << c.what;
    EXPECT_EQ(userRows, c.userRows) << c.what;
}

// Only the lower-case extension is cut off, and it is cut repeatedly: x.zrt.zrt is listed as x,
// while Old.ZRT keeps its ending. The case with b.zrt and B.zrt needs a file system that tells the
// two apart.
INSTANTIATE_TEST_SUITE_P(Report, ReportListRules, ::testing::Values(
    ListCase{"merged", {"Price List.zrt", "Balance.zrt"}, {"Mine.zrt"},
             {"Balance", "Mine", "Price List"}, 1},
    ListCase{"same name twice", {"Balance.zrt"}, {"Balance.zrt"}, {"Balance", "Balance"}, 1},
    ListCase{"case-sensitive order", {"b.zrt", "B.zrt", "a.zrt"}, {}, {"B", "a", "b"}, 0},
    ListCase{"upper-case extension kept", {"Old.ZRT"}, {}, {"Old.ZRT"}, 0},
    ListCase{"extension twice", {"x.zrt.zrt"}, {}, {"x"}, 0},
    ListCase{"folder and other files skipped", {"Folder.zrt/", "notes.txt"}, {"Sub.zrt/"}, {}, 0},
    ListCase{"none", {}, {}, {}, 0}));

// ---- the shipped reports

TEST(SystemReports, EveryShippedTemplateReadsAndTheyUseEveryDataSet)
{
    // The folder is found from the source directory given at compile time, so the test reads the
    // templates of the source tree and not an installed copy.
    const QDir folder(QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).filePath(QStringLiteral("../../Resource/Reports")));
    const QStringList files = folder.entryList({QStringLiteral("*.zrt")}, QDir::Files);
    // Guards against a wrong path: an empty folder would otherwise pass the loop without a single
    // check.
    EXPECT_GE(files.size(), 8);
    QSet<QString> used;
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray xml = file.readAll();
        report::TemplateError error;
        EXPECT_TRUE(report::parseTemplate(xml, &error).has_value()) << name.toStdString() << ": " << error.text().toStdString();
        // The pattern takes the longest run of letters, so frDBDatasetPurchases counts as its own
        // name and not as frDBDataset.
        static const QRegularExpression dataSet(QStringLiteral("frDB[A-Za-z]*"));
        for (auto it = dataSet.globalMatch(QString::fromUtf8(xml)); it.hasNext();)
            used.insert(it.next().captured());
    }
    // The number of different names over all templates is fixed. A misspelt dataset raises it and
    // a dataset that no template uses any more lowers it; the joined names are printed to show
    // which.
    EXPECT_EQ(used.size(), 10) << QStringList(used.begin(), used.end()).join(u' ').toStdString();
}

// ---- the main list's order

TEST(ReportOrder, KeepsKnownTermsAndMapsTheStatus)
{
    // Terms are judged one by one: an unknown one is dropped and the rest stays, so
    // COL.NOT_A_COLUMN goes and INDEX_AUTO_SHOW remains. STATUS_NAME becomes STATUS, DESC is kept,
    // and the commas are written anew. When no term is left, ORDER BY goes too. The text with the
    // semicolon is one term that matches nothing, so its result is empty.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {" ORDER BY COL.NAME", " ORDER BY COL.NAME"},
        {" ORDER BY COL.NAME DESC ,Q.SUM_QUANTITY_HAVE", " ORDER BY COL.NAME DESC, Q.SUM_QUANTITY_HAVE"},
        {" ORDER BY STATUS_NAME,COL.ID", " ORDER BY STATUS, COL.ID"},
        {" ORDER BY STATUS_CUSTOM,STATUS_CUSTOM_NAME,COLOR_INDEX_LIST", ""},
        {" ORDER BY COL.NAME; DROP TABLE X", ""},
        {" ORDER BY COL.NOT_A_COLUMN,INDEX_AUTO_SHOW", " ORDER BY INDEX_AUTO_SHOW"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ReportOrderBy(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

// The main list is read in parts unless it sorts by a column of its derived tables.
TEST(ReportOrder, MainListReadsInPartsUnlessSortedByASumOrList)
{
    // A single term on a sum or on the status list is enough to rule out reading in parts,
    // wherever it stands. STATUS_CUSTOM does not count, since ReportOrderBy() drops it and only
    // COL.NAME remains.
    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {" ORDER BY COL.NAME", true},
        {" ORDER BY NAME_YEAR DESC, INDEX_AUTO_SHOW, COL.ID", true},
        {" ORDER BY COL.NAME, Q.SUM_QUANTITY_HAVE", false},
        {" ORDER BY P.SUM_PURCHASE_SUM", false},
        {" ORDER BY S.SUM_SALE_SUM DESC", false},
        {" ORDER BY STATUS_NAME", false},
        {" ORDER BY STATUS_ID", false},
        {" ORDER BY STATUS_CUSTOM, COL.NAME", true},
    };
    for (const auto& [order, inParts] : cases)
        EXPECT_EQ(ReportMainListReadsInParts(QString::fromLatin1(order)), inParts) << order;
}

// ---- the window

const QByteArray kItemList = R"(<report>
  <page paper="A5" margins="10"/>
  <masterData dataset="frDBDataset" height="8">
    <text x="0" y="0" width="60" height="6">[frDBDataset."NAME"]</text>
    <text x="60" y="0" width="40" height="6">[frDBDataset."SUM_QUANTITY_HAVE"]</text>
    <detail dataset="frDBDatasetQunatities">
      <data height="6"><text x="5" y="0" width="60" height="5">[frDBCustomFieldsNames."CUSTOM1" ?? "Grade"] [frDBDatasetQunatities."CONDITION"]</text></data>
    </detail>
    <detail dataset="frDBDatasetPurchases">
      <data height="6"><text x="5" y="0" width="60" height="5">from [frDBDatasetPurchases."PEO_NAME"]</text></data>
    </detail>
  </masterData>
  <pageFooter height="8"><text x="0" y="0" width="100" height="6">Page [Page] of [TotalPages]</text></pageFooter>
</report>)";

// Adds to the statistics fixture a template, three items with a few detail rows, and a window that
// sorts by id downwards. OpenUrl is replaced by a recorder, so an export that opens its file
// leaves the path in opened instead of starting a program.
class ReportWindowTest : public StatisticsPageTest
{
protected:
    void SetUp() override
    {
        StatisticsPageTest::SetUp();
        // The folder and its one template must exist before FillOnShow() reads the list.
        Settings->UserReporsPath = tempPath(QStringLiteral("reports/"));
        writeFile(Settings->UserReporsPath + QStringLiteral("Items.zrt"), kItemList);
        for (int id : {1, 2, 3})
            addItem(id, QStringLiteral("Austria"));
        // Item 2 gets two quantity rows, 3 and 1, so its sum is 4 and its detail band has two
        // lines. Item 1 gets no detail rows at all.
        exec(QStringLiteral("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION, QUANTITY_HAVE) VALUES (2, 'VF', 3)"));
        exec(QStringLiteral("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION, QUANTITY_HAVE) VALUES (2, 'XF', 1)"));
        // The name holds the characters that markup formats must escape; the export tests look for
        // it in each format.
        exec(QStringLiteral("INSERT INTO CON_PEOPLE (ID, NAME) VALUES (7, 'Dealer <A&B>')"));
        exec(QStringLiteral("INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, PEO_ID, PURCHASE_SUM) VALUES (3, 7, 12.5)"));
        // OpenUrl is shared by the whole program and the replacement refers to this fixture, so
        // the former value is kept for TearDown().
        savedOpen = OpenUrl;
        OpenUrl = [this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        };
        window = std::make_unique<TfrmZentaroMainReport>();
        window->FsMainOrderBy = QStringLiteral(" ORDER BY COL.ID DESC ");
    }
    void TearDown() override
    {
        window.reset();
        // Undoes the system folder that a test may have set, so the next test lists only its own
        // templates.
        SetSystemReportsFolder(QString());
        OpenUrl = savedOpen;
        StatisticsPageTest::TearDown();
    }

    // The texts of one page from top to bottom as they are read, with empty ones included, so a
    // blank cell shows up as an empty string.
    QStringList pageTexts(int page) const
    {
        QStringList out;
        for (const auto* p : window->Document().textsInReadingOrder(page))
            out << p->text;
        return out;
    }

    std::unique_ptr<TfrmZentaroMainReport> window;
    ScriptedMessageService messages;
    std::function<bool(const QUrl&)> savedOpen;
    QStringList opened;
};

TEST_F(ReportWindowTest, PreviewShowsTheItemsWithTheirDetailRows)
{
    window->FillOnShow();
    // Comes first because a failed query leaves no pages; the message then explains more than a
    // wrong page count.
    ASSERT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(window->lcbReportList->currentText(), QStringLiteral("Items"));
    EXPECT_EQ(window->cdsReportList->recordCount(), 1);
    ASSERT_EQ(window->Document().pageCount(), 1);
    // Items come in the order 3, 2, 1. Item 2 shows its sum 3 + 1 = 4 and then its two quantity
    // rows, each with "Grade", the template's fallback for a custom caption that is not set. Item
    // 3 shows an empty sum and its one purchase, item 1 an empty sum and no detail line.
    EXPECT_EQ(pageTexts(0), (QStringList{
        QStringLiteral("Item 3"), QString(), QStringLiteral("from Dealer <A&B>"),
        QStringLiteral("Item 2"), QStringLiteral("4"), QStringLiteral("Grade VF"), QStringLiteral("Grade XF"),
        QStringLiteral("Item 1"), QString(),
        QStringLiteral("Page 1 of 1")}));
    EXPECT_EQ(window->lblPageCount->text(), QStringLiteral("1"));
    EXPECT_EQ(window->lblPageNumber->text(), QStringLiteral("1"));
    // One query for each of the eight kinds of detail; TReportDetail is the index into this list.
    EXPECT_EQ(window->detailQueries.size(), 8u);
}

// The rows of a dataset in its order: the sort key of each row (texts case-folded, as the
// collation compares them, so rows that tie may come in either order) and every value of each
// row by its key column.
struct OrderedRows
{
    // One entry per row in reading order, made from the sort columns alone.
    QStringList keys;
    // The full rows by key value, without regard to their order.
    QMap<QString, QString> rows;
    // Counted apart from the map, because rows with the same key value would replace each other
    // there and go unnoticed.
    int count = 0;
};

OrderedRows orderedRows(DataSet& ds, const QStringList& sortFields, const QString& idField)
{
    OrderedRows out;
    // Moves the dataset's own cursor and leaves it at the end.
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList key;
        for (const QString& f : sortFields) {
            const QVariant v = ds.fieldByName(f).value();
            // A null gets a text of its own, so it is not taken for an empty string that sorts
            // elsewhere.
            key << (v.isNull() ? QStringLiteral("<null>") : v.toString().toCaseFolded());
        }
        out.keys << key.join(u'|');
        QStringList values;
        // The field name is written with each value, so a column that is missing, renamed or in
        // another place also makes the rows differ.
        for (int i = 0; i < ds.fieldCount(); ++i)
            values << ds.field(i).fieldName() + u'=' + ds.field(i).value().toString();
        out.rows.insert(ds.fieldByName(idField).value().toString(), values.join(u'|'));
        ++out.count;
    }
    return out;
}

// Splits the comparison in three: the count finds lost or doubled rows, the keys check the order
// and the map checks the contents. Rows that tie in their sort columns may change places without a
// failure.
void expectSameRowsAndOrder(DataSet& ours, DataSet& engine, const QStringList& sortFields, const QString& idField)
{
    const OrderedRows a = orderedRows(ours, sortFields, idField);
    const OrderedRows b = orderedRows(engine, sortFields, idField);
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.keys, b.keys);
    EXPECT_EQ(a.rows, b.rows);
}

// The window reads each order as a narrow statement of keys and stores the wide rows in that
// order, and the quantity selections share the rows of all quantity rows: every dataset holds
// the rows and order of its statement as the engine runs it whole, with ties, nulls, case and
// accents in the sort columns.
TEST_F(ReportWindowTest, DataSetsHoldTheRowsAndOrderOfTheirStatements)
{
    // The names differ only in case or accent within two groups, apple and eclair, and a missing
    // name or country and a year of 0 are stored as NULL. The year 1990 appears three times to
    // give ties.
    const struct
    {
        int id;
        const char* name;  // null: no name
        const char* country;
        int year;
    } items[] = {{4, "apple", "Belgium", 1990}, {5, "Apple", nullptr, 1990}, {6, "\u00c4pple", "austria", 0},
                 {7, nullptr, "Chile", 2001}, {8, "\u00e9clair", "Belgium", 0}, {9, "Eclair", "belgium", 1990},
                 {10, "eclair", nullptr, 0}};
    for (const auto& i : items)
        exec(QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME, COU_NAME, FIRST_ISSUED_YEAR) VALUES (?, ?, ?, ?)"),
             {i.id, i.name ? QVariant(QString::fromUtf8(i.name)) : QVariant(),
              i.country ? QVariant(QString::fromLatin1(i.country)) : QVariant(), i.year ? QVariant(i.year) : QVariant()});
    // The rows are spread so that each quantity selection, the purchases, the sales and the sums
    // find something for items 4 to 6. The case that filters on ids above 3 loses the rows of
    // SetUp(), and the check for a non-empty result below must hold there too.
    for (const char* sql : {
             "INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION, QUANTITY_HAVE) VALUES (4, 'vf', 1)",
             "INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION, CERTIFIED_BY, VALUE_SELL) VALUES (4, 'VF', 'NGC', 5)",
             "INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION) VALUES (4, 'VF')",
             "INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, LOCATION_ALBUM) VALUES (4, 'A1')",
             "INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION, QUANTITY_HAVE, VALUE_PRICE) VALUES (5, '\u00c9f', 2, 2)",
             "INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION, CERTIFIED_BY, VALUE_ESTIMATE_VALUE) VALUES (5, 'ef', 'pcgs', 3)",
             "INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION, CERTIFIED_BY, QUANTITY_HAVE, VALUE_SELL) VALUES (6, 'XF', 'PCGS', 1, 1)",
             "INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, PURCHASE_DATE, PURCHASE_SUM, PURCHASE_QUANTITY) VALUES (4, '2020-01-02', 3, 1)",
             "INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, PURCHASE_SUM, PURCHASE_QUANTITY) VALUES (4, 1, 1)",
             "INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, PURCHASE_DATE, PURCHASE_SUM, PEO_ID) VALUES (5, '2019-05-05', 7, 7)",
             "INSERT INTO CON_COLLECTION_SALES (COL_ID, SALE_DATE, SALE_SUM, SALE_QUANTITY) VALUES (4, '2021-01-01', 10, 1)",
             "INSERT INTO CON_COLLECTION_SALES (COL_ID, SALE_SUM, SALE_QUANTITY) VALUES (6, 2, 1)",
             "INSERT INTO CON_STATUS (ID, NAME, SYS, SYS_INDEX) VALUES (901, 'Zeta', 1, 5)",
             "INSERT INTO CON_STATUS (ID, NAME, SYS, SYS_INDEX) VALUES (902, 'alpha', 1, 6)",
             "INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (4, 901)",
             "INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (5, 902)",
             "INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (9, 902)"})
        exec(QString::fromUtf8(sql));

    // The sort fields name the columns of the dataset, which can differ from the terms of the
    // order: STATUS_NAME is sorted and read as STATUS. Without an order the list is empty, each
    // key is an empty string, and only count and contents are compared.
    const struct
    {
        const char* filter;
        const char* order;
        QStringList sortFields;
    } cases[] = {
        {"", " ORDER BY COL.NAME", {"NAME"}},
        {"", " ORDER BY COL.NAME DESC", {"NAME"}},
        {"", " ORDER BY COL.NAME, COL.ID DESC", {"NAME", "ID"}},
        {"", " ORDER BY NAME_YEAR DESC, COL.ID", {"NAME_YEAR", "ID"}},
        {"", " ORDER BY COL.COU_NAME, Q.SUM_QUANTITY_HAVE DESC", {"COU_NAME", "SUM_QUANTITY_HAVE"}},
        {"", " ORDER BY P.SUM_PURCHASE_SUM, S.SUM_SALE_SUM DESC, COL.ID", {"SUM_PURCHASE_SUM", "SUM_SALE_SUM", "ID"}},
        {"", " ORDER BY STATUS_NAME, COL.ID", {"STATUS", "ID"}},
        {"", " ORDER BY INDEX_AUTO_SHOW DESC", {"INDEX_AUTO_SHOW"}},
        {"", "", {}},
        {" WHERE COL.ID > 3", " ORDER BY COL.NAME", {"NAME"}},
    };
    // The order shared by all five quantity selections, from the item's id to the certifier.
    const QStringList quantityOrder{"COL_ID", "CONDITION", "CERTIFIED_BY"};
    const std::pair<TReportDetail, QStringList> details[] = {
        {TReportDetail::Qunatities, quantityOrder},      {TReportDetail::QunatitiesAll, quantityOrder},
        {TReportDetail::QunatitiesSell, quantityOrder},  {TReportDetail::QunatitiesPersonal, quantityOrder},
        {TReportDetail::QunatitiesAlbum, quantityOrder}, {TReportDetail::Purchases, {"COL_ID", "PURCHASE_DATE"}},
        {TReportDetail::Sales, {"COL_ID", "SALE_DATE"}}, {TReportDetail::Sum, {"COL_ID"}},
    };
    // Both settings of MultiTreating must lead to the same rows, so each case runs twice.
    for (bool worker : {false, true}) {
        Settings->MultiTreating = worker;
        for (const auto& c : cases) {
            SCOPED_TRACE(QString("worker %1: %2 %3").arg(worker).arg(c.filter, c.order).toStdString());
            window->FsMainFormFilter = QString::fromLatin1(c.filter);
            window->FsMainOrderBy = QString::fromLatin1(c.order);
            // Opens the datasets without preparing a preview, which keeps the many combinations
            // quick and the comparison free of the template.
            window->OpenReportDataSets();
            Query engine;
            engine.setConnection(dm->FDConnection1);
            // The reference runs the complete statement on dm's connection, with the same filter,
            // order and display format as the window.
            engine.setSQL(ReportMainListSQL(window->FsMainFormFilter, window->FsMainOrderBy, Settings->DisplayFormatShow));
            engine.open();
            expectSameRowsAndOrder(*window->tabCollectionList, engine, c.sortFields, QStringLiteral("ID"));
            for (const auto& [detail, sortFields] : details) {
                SCOPED_TRACE(int(detail));
                // One Query serves all statements, so it is closed before it gets a new text.
                engine.close();
                engine.setSQL(ReportDetailSQL(detail, window->FsMainFormFilter));
                engine.open();
                // Two empty results would agree without proving anything.
                EXPECT_GT(engine.recordCount(), 0);
                expectSameRowsAndOrder(*window->detailQueries[size_t(detail)], engine, sortFields,
                                       ReportDetailKeyField(detail));
            }
        }
    }
}

// The fields of a dataset: names and types, in order.
QStringList fieldTypes(const DataSet& ds)
{
    // Comparing values as text would not notice a sum that arrives with another numeric type; this
    // list does, and it also fixes the order of the columns.
    QStringList out;
    for (int i = 0; i < ds.fieldCount(); ++i)
        out << ds.field(i).fieldName() + u':' + QString::number(int(ds.field(i).def().type));
    return out;
}

// Read in parts (the items, then one grouped pass per derived table joined by id), the main list
// holds the columns, values and order of its statement as the engine runs it whole: items
// without status, keyword or quantity rows, statuses outside the system set, several statuses
// and keywords per item with case and accents, sums over NULL values.
TEST_F(ReportWindowTest, MainListReadInPartsHoldsTheRowsOfItsStatement)
{
    // Item 4 becomes the one with many rows in each table, while item 7 stays without any.
    for (int id : {4, 5, 6, 7})
        addItem(id, QStringLiteral("Belgium"));
    exec(QStringLiteral("UPDATE CON_COLLECTION SET NAME = NULL WHERE ID = 6"));
    // Status 905 has SYS 0 and is linked to items 4 and 5, so item 4 has four links of which three
    // count, and item 5 has a link but no status to show. Status 903 has no SYS_INDEX. NULL
    // amounts stand both beside real ones and alone, to test the sums in both situations.
    for (const char* sql : {
             "INSERT INTO CON_STATUS (ID, NAME, SYS, SYS_INDEX) VALUES (901, 'Zeta', 1, 5)",
             "INSERT INTO CON_STATUS (ID, NAME, SYS, SYS_INDEX) VALUES (902, 'alpha', 1, 6)",
             "INSERT INTO CON_STATUS (ID, NAME, SYS, SYS_INDEX) VALUES (903, '\u00c4rger', 1, NULL)",
             "INSERT INTO CON_STATUS (ID, NAME, SYS, SYS_INDEX) VALUES (904, '\u00e9clat', 1, 8)",
             "INSERT INTO CON_STATUS (ID, NAME, SYS, SYS_INDEX) VALUES (905, 'Own status', 0, 9)",
             "INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (4, 903)",
             "INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (4, 901)",
             "INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (4, 902)",
             "INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (4, 905)",
             "INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (2, 904)",
             "INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (2, 902)",
             "INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (5, 905)",
             "INSERT INTO CON_KEYWORDS (ID, NAME, SYS) VALUES (801, 'Tiere', 1)",
             "INSERT INTO CON_KEYWORDS (ID, NAME, SYS) VALUES (802, '\u00f6l', 1)",
             "INSERT INTO CON_KEYWORDS (ID, NAME, SYS) VALUES (803, 'Ships', 0)",
             "INSERT INTO CON_COL_KEY_LINK (COL_ID, KEY_ID) VALUES (4, 802)",
             "INSERT INTO CON_COL_KEY_LINK (COL_ID, KEY_ID) VALUES (4, 801)",
             "INSERT INTO CON_COL_KEY_LINK (COL_ID, KEY_ID) VALUES (6, 803)",
             "INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, QUANTITY_HAVE, VALUE_PRICE, VALUE_CATALOG) VALUES (4, 2, 1.25, NULL)",
             "INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, QUANTITY_HAVE, QUANTITY_SELL, VALUE_SELL, VALUE_CATALOG_2) "
             "VALUES (4, NULL, 3, 2.5, 7)",
             "INSERT INTO CON_COLLECTION_QUANTITES (COL_ID) VALUES (5)",
             "INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, QUANTITY_WISH, QUANTITY_TRADE, VALUE_ESTIMATE_VALUE) "
             "VALUES (6, 1, 2, 4)",
             "INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, PURCHASE_SUM) VALUES (4, 3)",
             "INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, PURCHASE_SUM) VALUES (4, NULL)",
             "INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, PURCHASE_SUM) VALUES (5, NULL)",
             "INSERT INTO CON_COLLECTION_SALES (COL_ID, SALE_SUM) VALUES (6, NULL)",
             "INSERT INTO CON_COLLECTION_SALES (COL_ID, SALE_SUM) VALUES (4, 10.5)",
             "INSERT INTO CON_COLLECTION_SALES (COL_ID, SALE_SUM) VALUES (4, 1)"})
        exec(QString::fromUtf8(sql));

    // These orders use only columns of the items. The last filter has an OR inside its own
    // brackets and a test for NULL, so it keeps item 6, which has no name, and leaves out item 5.
    const struct
    {
        const char* filter;
        const char* order;
        QStringList sortFields;
    } cases[] = {
        {"", " ORDER BY COL.NAME", {"NAME"}},
        {"", " ORDER BY NAME_YEAR DESC, COL.ID", {"NAME_YEAR", "ID"}},
        {"", "", {}},
        {" WHERE COL.ID IN (2, 4, 6)", " ORDER BY COL.ID DESC", {"ID"}},
        {" WHERE (COL.ID > 4) AND (COL.NAME IS NULL OR COL.NAME <> 'Item 5')", " ORDER BY COL.NAME", {"NAME"}},
    };
    for (bool worker : {false, true}) {
        Settings->MultiTreating = worker;
        for (const auto& c : cases) {
            SCOPED_TRACE(QString("worker %1: %2 %3").arg(worker).arg(c.filter, c.order).toStdString());
            window->FsMainFormFilter = QString::fromLatin1(c.filter);
            window->FsMainOrderBy = QString::fromLatin1(c.order);
            // Without this a changed rule could send a case down the other path, and the test
            // would pass without having read anything in parts.
            ASSERT_TRUE(ReportMainListReadsInParts(window->FsMainOrderBy));
            window->OpenReportDataSets();
            Query engine;
            engine.setConnection(dm->FDConnection1);
            engine.setSQL(ReportMainListSQL(window->FsMainFormFilter, window->FsMainOrderBy, Settings->DisplayFormatShow));
            engine.open();
            // Checked before the rows, since a column with a wrong type is easier to recognise
            // here than in a long text of values.
            EXPECT_EQ(fieldTypes(*window->tabCollectionList), fieldTypes(engine));
            expectSameRowsAndOrder(*window->tabCollectionList, engine, c.sortFields, QStringLiteral("ID"));
        }
    }
    // What the items without rows hold, and the lists in the engine's order.
    window->FsMainFormFilter = QStringLiteral(" WHERE COL.ID IN (4, 5)");
    window->FsMainOrderBy = QStringLiteral(" ORDER BY COL.ID");
    window->OpenReportDataSets();
    DataSet& list = *window->tabCollectionList;
    list.first();
    // Item 4 comes first by id. Of its four status links three remain, because the one to status
    // 905 lies outside the system set.
    EXPECT_EQ(list.fieldByName(QStringLiteral("STATUS")).value().toString().split(u',').size(), 3);
    EXPECT_EQ(list.fieldByName(QStringLiteral("KEYWORDS")).value().toString().split(u',').size(), 2);
    // Quantity times price summed over the rows: 3 x 2.5 = 7.5, while the other row of item 4 has
    // neither value and adds nothing.
    EXPECT_EQ(list.fieldByName(QStringLiteral("SUM_VALUE_SELL")).value().toDouble(), 7.5);
    // The two sales of item 4, 10.5 + 1.
    EXPECT_EQ(list.fieldByName(QStringLiteral("SUM_SALE_SUM")).value().toDouble(), 11.5);
    list.next();
    // Item 5 has no sale, no keyword and only a status that does not count, so these columns are
    // null and not an empty text or 0.
    for (const char* field : {"STATUS_ID", "STATUS", "KEYWORDS", "SUM_SALE_SUM"})
        EXPECT_TRUE(list.fieldByName(QString::fromLatin1(field)).value().isNull()) << field;
    // Item 5 does have a quantity row, but without numbers. Its sum is then a real 0, and since
    // toInt() also turns a null into 0, the next line asks for null separately.
    EXPECT_EQ(list.fieldByName(QStringLiteral("SUM_QUANTITY_HAVE")).value().toInt(), 0);
    EXPECT_FALSE(list.fieldByName(QStringLiteral("SUM_QUANTITY_HAVE")).value().isNull());
    EXPECT_EQ(list.fieldByName(QStringLiteral("SUM_PURCHASE_SUM")).value().toInt(), 0);
}

TEST_F(ReportWindowTest, FilterAndCustomCaptionReachTheReport)
{
    // The spaces around the caption must be gone in the report, where it takes the place of the
    // template's "Grade".
    Settings->RenameCustom1 = QStringLiteral("  Grade of coin ");
    window->FsMainFormFilter = QStringLiteral(" WHERE COL.ID = 2");
    window->FillOnShow();
    const QStringList texts = pageTexts(0);
    EXPECT_FALSE(texts.contains(QStringLiteral("Item 1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Grade of coin VF")));
    // The only purchase belongs to item 3, so no row is left here: the filter applies to the
    // detail queries and not just to the main list.
    EXPECT_EQ(window->detailQueries[size_t(TReportDetail::Purchases)]->recordCount(), 0);
}

TEST_F(ReportWindowTest, FailingDetailQueryShowsItsErrorAndNoPreview)
{
    // The quantity queries order by CERTIFIED_BY, which this collection lacks.
    exec(QStringLiteral("ALTER TABLE CON_COLLECTION_QUANTITES DROP CERTIFIED_BY"));
    // The error has to reach the user in the same way whether or not MultiTreating is set.
    for (bool worker : {false, true}) {
        SCOPED_TRACE(worker);
        Settings->MultiTreating = worker;
        messages.clear();
        // A new window for each pass, so the second does not start from what the first one left.
        window = std::make_unique<TfrmZentaroMainReport>();
        window->FillOnShow();
        // Several quantity queries need the missing column, yet the user gets one message.
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtError);
        EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("CERTIFIED_BY"))) << messages.texts().join(u'\n').toStdString();
        EXPECT_TRUE(window->Document().isEmpty());
        // The controls are locked during the preparation and have to come back after a failure, or
        // the window could not be used again.
        EXPECT_TRUE(window->lcbReportList->isEnabled());
        EXPECT_TRUE(window->ribbon->isEnabled());
    }
}

TEST_F(ReportWindowTest, CancelInTheStopBoxKeepsThePreviousPreview)
{
    // Gives the window a preview that the cancelled run can fall back on.
    window->FillOnShow();
    ASSERT_EQ(window->Document().pageCount(), 1);
    bool stopBoxShown = false;
    // Called while the report is prepared. The first steps may come before the box is visible, so
    // the callback simply waits for a later one, then checks the locked list and presses the
    // button as a user would.
    window->onProgressStep = [&] {
        auto* box = window->findChild<TfrmZentaroDlgMsgWithStopButton*>();
        if (!box || !box->isVisible())
            return;
        stopBoxShown = true;
        EXPECT_EQ(box->btnStop->text(), QStringLiteral("Cancel"));
        EXPECT_FALSE(window->lcbReportList->isEnabled());
        box->btnStop->click();
    };
    // Returns false for a cancelled run, and the document of the earlier run is still the one
    // shown.
    EXPECT_FALSE(window->PrepareReport());
    EXPECT_TRUE(stopBoxShown);
    EXPECT_EQ(window->Document().pageCount(), 1);
    EXPECT_TRUE(pageTexts(0).contains(QStringLiteral("Item 2")));
    // The box is gone from the window's children, not merely hidden.
    EXPECT_EQ(window->findChild<TfrmZentaroDlgMsgWithStopButton*>(), nullptr);
    EXPECT_TRUE(window->lcbReportList->isEnabled());
}

// These formats ask only for a file name, which ScriptedSaveDialogs answers. The PDF is opened
// afterwards, while the pictures are only written.
TEST_F(ReportWindowTest, ExportsWritePageOneAndOpenWhereTheyShould)
{
    window->FillOnShow();
    ScriptedSaveDialogs dialogs;
    struct Case
    {
        QAction* action;
        const char* file;
        bool opened;
    };
    for (const Case& c : {Case{window->acnExportPDF, "items.pdf", true}, Case{window->acnExportPNG, "items.png", false},
                          Case{window->acnExportJPEG, "items.jpg", false}, Case{window->acnExportBMP, "items.bmp", false}}) {
        SCOPED_TRACE(c.file);
        // The recorder collects over the whole test, so it is emptied to compare this case alone.
        opened.clear();
        dialogs.answer = tempPath(QString::fromLatin1(c.file));
        c.action->trigger();
        ASSERT_TRUE(QFileInfo::exists(dialogs.answer));
        EXPECT_EQ(opened, c.opened ? QStringList{dialogs.answer} : QStringList{});
        if (QByteArray(c.file).endsWith(".pdf")) {
            QFile pdf(dialogs.answer);
            ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
            // The program's name must stand in the file as plain bytes.
            EXPECT_TRUE(pdf.readAll().contains("Zentaro 2023"));
        } else {
            // One picture of the page's size (A5 at 150 dots per inch).
            const QImage image(dialogs.answer);
            // A5 is 148 x 210 mm: 148 / 25.4 x 150 gives 874 and 210 / 25.4 x 150 gives 1240.
            // Another paper in the template changes both numbers.
            EXPECT_EQ(image.size(), QSize(874, 1240));
        }
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

// These formats go through TfrmZentaroExportDialog, which is answered in onExportDialogShown while
// it is open. Each case looks for the dealer's name as its format writes it, escaped in the markup
// formats and plain in the others.
TEST_F(ReportWindowTest, ModelExportsWriteThroughTheirDialogAndOpenWhereTheyShould)
{
    window->FillOnShow();
    ASSERT_EQ(window->Document().pageCount(), 1);
    struct Case
    {
        QAction* action;
        const char* file;
        bool opened;
        const char* member;   // zipped formats: where the values are
        const char* value;    // a value of page 1 as the format writes it
    };
    const Case cases[] = {
        {window->acnExportXLS, "items.xlsx", true, "xl/sharedStrings.xml", "Dealer &lt;A&amp;B&gt;"},
        {window->acnExportRTF, "items.rtf", true, nullptr, "from Dealer <A&B>"},
        {window->acnExportXML, "items.xml", true, nullptr, "from Dealer &lt;A&amp;B&gt;"},
        {window->acnExportHTML, "items.html", true, nullptr, "from Dealer &lt;A&amp;B&gt;"},
        {window->acnExportTXT, "items.txt", true, nullptr, "from Dealer <A&B>"},
        {window->acnExportCSV, "items.csv", false, nullptr, "from Dealer <A&B>"},
        {window->acnExportDBF, "items.dbf", false, nullptr, "from Dealer <A&B>"},
        {window->acnExportODT, "items.odt", true, "content.xml", "from Dealer &lt;A&amp;B&gt;"},
        {window->acnExportODS, "items.ods", true, "content.xml", "from Dealer &lt;A&amp;B&gt;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_TRUE(c.action->isEnabled());
        opened.clear();
        const QString file = tempPath(QString::fromLatin1(c.file));
        bool shown = false;
        // Checks what the dialog proposes, a name taken from the report and the format's own
        // default for opening the file, and then replaces the name and accepts.
        window->onExportDialogShown = [&](TfrmZentaroExportDialog& dialog) {
            shown = true;
            EXPECT_TRUE(dialog.edtFileName->text().startsWith(QStringLiteral("Items.")));
            EXPECT_EQ(dialog.chkOpenAfterExport->isChecked(), c.opened);
            dialog.edtFileName->setText(file);
            dialog.accept();
        };
        // Takes the preview out of page width, so that finding page width again after the export
        // shows that the report was prepared anew.
        window->frxPreview->setZoom(1.0);
        c.action->trigger();
        EXPECT_TRUE(shown);
        // Prepared again after the export, at page width.
        EXPECT_EQ(window->frxPreview->zoomMode(), ReportPreview::ZoomMode::PageWidth);
        EXPECT_EQ(window->Document().pageCount(), 1);
        ASSERT_TRUE(QFileInfo::exists(file));
        EXPECT_EQ(opened, c.opened ? QStringList{file} : QStringList{});
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        // The spreadsheet and text documents are zip archives whose contents are compressed, so a
        // search in the raw bytes would find nothing. The unzip program prints the one member that
        // holds the texts and must be installed where the test runs.
        if (c.member) {
            QProcess unzip;
            unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QString::fromLatin1(c.member)});
            ASSERT_TRUE(unzip.waitForFinished());
            EXPECT_TRUE(unzip.readAllStandardOutput().contains(c.value));
        } else {
            EXPECT_TRUE(bytes.contains(c.value));
        }
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'\n').toStdString();

    // A cancelled dialog writes nothing and opens nothing.
    opened.clear();
    const QString file = tempPath(QStringLiteral("cancelled.csv"));
    // A file name is entered before the dialog is rejected, so a file that appears would be the
    // fault of the cancel path and not of a missing name.
    window->onExportDialogShown = [&](TfrmZentaroExportDialog& dialog) {
        dialog.edtFileName->setText(file);
        dialog.reject();
    };
    window->frxPreview->setZoom(1.0);
    window->acnExportCSV->trigger();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(opened.isEmpty());
    // The zoom set above is still there, so a cancelled export does not prepare the report again.
    EXPECT_EQ(window->frxPreview->zoomMode(), ReportPreview::ZoomMode::Custom);

    // Pages that are not pages of the report are refused with a message; the dialog stays.
    window->onExportDialogShown = [&](TfrmZentaroExportDialog& dialog) {
        dialog.edtFileName->setText(file);
        // The report has one page, so page 2 lies outside it; accept() then gives a message and
        // the dialog's result does not become Accepted.
        dialog.edtPageNumbers->setText(QStringLiteral("2"));
        dialog.rbPageNumbers->setChecked(true);
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    };
    window->acnExportCSV->trigger();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(messages.shown().size(), 1);
}

TEST_F(ReportWindowTest, SystemTemplateIsSavedAsACopyInTheUserFolder)
{
    const QString system = tempPath(QStringLiteral("system/"));
    // Set before FillOnShow(), which lists both folders. Balance sorts before Items and so becomes
    // the chosen report.
    SetSystemReportsFolder(system);
    writeFile(system + QStringLiteral("Balance.zrt"), kItemList);
    window->FillOnShow();
    ASSERT_EQ(window->lcbReportList->currentText(), QStringLiteral("Balance"));
    QByteArray changed = kItemList;
    // Changes only the footer, which is the last text of a page and so easy to recognise in the
    // preview.
    changed.replace("Page [Page]", "Copy [Page]");
    ScriptedSaveDialogs dialogs;
    // Cancel comes first, as it must leave nothing behind that the saving pass would then find.
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        messages.clear();
        // An empty answer stands for a cancelled file dialog. The other one has no extension; the
        // saved file gets .zrt, as the loaded file name shows further down.
        dialogs.answer = cancel ? QString() : Settings->UserReporsPath + QStringLiteral("My Balance");
        // Runs while EditPreview() has the editor open. Save() reports false when the user gives
        // no file name for the copy.
        window->onEditorShown = [&](TfrmZentaroReportEditor& editor) {
            editor.memTemplate->setPlainText(QString::fromUtf8(changed));
            EXPECT_EQ(editor.Save(), !cancel);
        };
        window->EditPreview();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown()[0].text, QStringLiteral("You cannot edit system reports."));
        EXPECT_EQ(window->NewReportSaved(), !cancel);
        // A copy does not count as a change of the report that was opened; NewReportSaved() alone
        // tells of it.
        EXPECT_FALSE(window->ReportChanged());
        // The system template must keep its bytes in both passes.
        QFile original(system + QStringLiteral("Balance.zrt"));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        EXPECT_EQ(original.readAll(), kItemList);
    }
    // The copy is listed, chosen and previewed.
    EXPECT_EQ(window->lcbReportList->count(), 3);
    EXPECT_EQ(window->lcbReportList->currentText(), QStringLiteral("My Balance"));
    // The new choice is loaded from the event loop after EditPreview() has returned, so the test
    // waits for the file name before it reads the page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->LoadedFile().endsWith(QStringLiteral("My Balance.zrt")); }, 5000));
    EXPECT_EQ(pageTexts(0).last(), QStringLiteral("Copy 1 of 1"));
}

// A report from the user folder is saved to its own file without a question, so the two flags are
// the reverse of those for a copied system report.
TEST_F(ReportWindowTest, UserTemplateIsSavedInPlaceAndPreviewedAgain)
{
    window->FillOnShow();
    window->onEditorShown = [](TfrmZentaroReportEditor& editor) {
        QString text = editor.memTemplate->toPlainText();
        text.replace(QStringLiteral("Page [Page]"), QStringLiteral("Sheet [Page]"));
        editor.memTemplate->setPlainText(text);
        // Saves the good text first; the text set afterwards is only validated, so it does not
        // reach the file or the preview.
        EXPECT_TRUE(editor.Save());
        // A text the reader refuses is shown with its line, and the editor says so.
        editor.memTemplate->setPlainText(QStringLiteral("<report>\n<title/>\n</report>"));
        EXPECT_FALSE(editor.Validate());
        // The element that is refused stands on the second line of the text, and the message
        // counts lines from 1.
        EXPECT_TRUE(editor.lblValidation->text().startsWith(QStringLiteral("Line 2:")));
    };
    window->EditPreview();
    EXPECT_TRUE(window->ReportChanged());
    EXPECT_FALSE(window->NewReportSaved());
    // The preview was prepared again from the saved file, without choosing the report anew.
    EXPECT_EQ(pageTexts(0).last(), QStringLiteral("Sheet 1 of 1"));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(ReportWindowTest, NoTemplateGivesAnEmptyPreview)
{
    // Removes the only template that SetUp() wrote, before the window reads the folder.
    QFile::remove(Settings->UserReporsPath + QStringLiteral("Items.zrt"));
    window->FillOnShow();
    EXPECT_EQ(window->lcbReportList->count(), 0);
    EXPECT_TRUE(window->Document().isEmpty());
    EXPECT_EQ(window->lblPageCount->text(), QStringLiteral("0"));
    // An empty list is a normal state and not an error, so the user is not told anything.
    EXPECT_TRUE(messages.shown().isEmpty());
}

} // namespace
