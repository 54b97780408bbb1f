// The delimited-text export over a small collection: the lines it writes, the pages it reads,
// the items each records choice takes, the named settings, the pickers and the name dialogs.

#include "../data/DataModuleZentaroTestSupport.h"

#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroCollectionFilter.h"
#include "data/ZentaroExportText.h"
#include "platform/data/MemDataSet.h"
#include "platform/ui/GridView.h"
#include "reports/FormZentaroExportDataToTXT.h"
#include "reports/FormZentaroExportLoadSettings.h"
#include "reports/FormZentaroExportSaveSettings.h"
#include "reports/FormZentaroMultiSelectFieldsExport.h"
#include "reports/ZentaroExportFieldGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QTableView>
#include <QTimer>

namespace {

class ExportTXTTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        Settings->IniExportTXTUserSettings = Settings->UserStuffPath + QStringLiteral("ExportTXT.ini");
        Settings->BackupFolder = tempPath(QStringLiteral("out/"));
        QDir().mkpath(Settings->BackupFolder);
        path = newDatabase();
        ASSERT_TRUE(dm->SetConnection(path));
        temp = std::make_unique<TDMZentaroTemp>();
    }
    void TearDown() override
    {
        temp.reset();
        DataModuleTest::TearDown();
    }

    void exec(const QString& sql, const QVariantList& params = {}) { execIn(path, sql, params); }
    // Items 1..n named "Item 00001" ...
    void addItems(int n)
    {
        exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INT = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                            "INSERT INTO CON_COLLECTION (ID, NAME) VALUES (:I, 'Item ' || LPAD(:I, 5, '0')); "
                            "I = I + 1; END END")
                 .arg(n));
    }

    TExportTXTRequest request(const QStringList& AMain) const
    {
        TExportTXTRequest r;
        r.mainFields = AMain;
        r.mainList = ExportFieldListOf(*temp->cdsExportFieldParametersMain);
        r.quantityList = ExportFieldListOf(*temp->cdsExportFieldParametersQuantites);
        r.purchaseList = ExportFieldListOf(*temp->cdsExportFieldParametersPurchase);
        r.saleList = ExportFieldListOf(*temp->cdsExportFieldParametersSales);
        return r;
    }
    QStringList run(const TExportTXTRequest& r, QList<int>* pages = nullptr)
    {
        QStringList lines;
        TExportTXTSink sink;
        sink.line = [&](const QString& l) { lines << l; };
        sink.pageRead = [&](int s) {
            if (pages)
                *pages << s;
        };
        ExportTXTRun(dm->FDConnection1->attachment(), r, sink);
        return lines;
    }

    // The dialog as the browser opens it, shown (its first preview drawn).
    std::unique_ptr<TfrmZentaroExportDataToTXT> openDialog(int AMainItems, int AAllItems,
                                                           const QStringList& AIds = {})
    {
        auto d = std::make_unique<TfrmZentaroExportDataToTXT>();
        d->FiMainFormItems = AMainItems;
        d->FiAllItems = AAllItems;
        d->FiSelectedItems = int(AIds.size());
        d->FstItemsIDs = AIds;
        d->FstExportFieldsMainForm = {QStringLiteral("NAME")};
        d->show();
        return d;
    }
    QByteArray fileBytes(const QString& AFile)
    {
        QFile f(AFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString path;
    std::unique_ptr<TDMZentaroTemp> temp;
};

// ---- the lines

TEST_F(ExportTXTTest, TheFiveLineExampleByteForByte)
{
    exec(QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME, COU_NAME) VALUES (1, 'Euro', 'Germany')"));
    exec(QStringLiteral("INSERT INTO CON_COLLECTION_QUANTITES (ID, COL_ID, CONDITION, QUANTITY_HAVE) VALUES (1, 1, 'Fine', 2)"));
    struct Case { QRadioButton* TfrmZentaroExportDataToTXT::*qualifier; const char* bytes; };
    const Case cases[] = {
        {&TfrmZentaroExportDataToTXT::rbPar51,
         "\"Name\";\"Country\"\r\n\"Condition\";\"Have - Quantity\"\r\n\"Euro\";\"Germany\"\r\n\"Quantities\"\r\n\"Fine\";\"2\";\r\n"},
        {&TfrmZentaroExportDataToTXT::rbPar53, "Name;Country\r\nCondition;Have - Quantity\r\nEuro;Germany\r\nQuantities:\r\nFine;2;\r\n"},
    };
    for (const Case& c : cases) {
        auto d = openDialog(1, 1);
        d->FstExportFieldsCustom = {QStringLiteral("NAME"), QStringLiteral("COU_ID")};
        d->FstExportFieldsQuantitiesCustom = {QStringLiteral("CONDITION"), QStringLiteral("QUANTITY_HAVE")};
        d->FstExportFieldsPurchasesCustom.clear();
        d->FstExportFieldsSalesCustom.clear();
        d->rbPar23->setChecked(true);
        d->chkIncludeAdditionalTables->setChecked(true);
        (d.get()->*c.qualifier)->setChecked(true);
        const QString file = Settings->BackupFolder + QStringLiteral("example.txt");
        QFile::remove(file);
        d->dbeDestinationFile->setText(file);
        d->acnExport->trigger();
        EXPECT_EQ(fileBytes(file), QByteArray(c.bytes));
        ASSERT_FALSE(messages.shown().isEmpty());
        EXPECT_EQ(messages.shown().last().text, QStringLiteral("1 Records exported to \"%1\"").arg(file));
        EXPECT_EQ(d->result(), QDialog::Accepted);
        messages.clear();
    }
}

TEST_F(ExportTXTTest, ValuesBlocksAndLookups)
{
    exec(QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME, COU_NAME) VALUES (1, 'A 12\" coin', 'France')"));
    exec(QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME) VALUES (2, 'Bare')"));
    exec(QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, SYS, SYS_INDEX, COLOR_INDEX) VALUES (9001, 'Owned', 1, 1, -1)"));
    exec(QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, SYS, SYS_INDEX, COLOR_INDEX) VALUES (9002, 'Wanted', 1, 2, -1)"));
    exec(QStringLiteral("INSERT INTO CON_COL_STA_LINK (ID, COL_ID, STA_ID) VALUES (1, 1, 9001)"));
    exec(QStringLiteral("INSERT INTO CON_COL_STA_LINK (ID, COL_ID, STA_ID) VALUES (2, 1, 9002)"));
    exec(QStringLiteral("INSERT INTO CON_KEYWORDS (ID, NAME) VALUES (9001, 'zinc')"));
    exec(QStringLiteral("INSERT INTO CON_KEYWORDS (ID, NAME) VALUES (9002, 'Alloy')"));
    exec(QStringLiteral("INSERT INTO CON_COL_KEY_LINK (ID, COL_ID, KEY_ID) VALUES (1, 1, 9001)"));
    exec(QStringLiteral("INSERT INTO CON_COL_KEY_LINK (ID, COL_ID, KEY_ID) VALUES (2, 1, 9002)"));
    exec(QStringLiteral("INSERT INTO CON_PEOPLE (ID, NAME) VALUES (9001, 'Dealer')"));
    exec(QStringLiteral("INSERT INTO CON_COLLECTION_PURCHASES (ID, COL_ID, PURCHASE_QUANTITY, PEO_ID) VALUES (1, 1, 3, 9001)"));
    exec(QStringLiteral("INSERT INTO CON_COLLECTION_PURCHASES (ID, COL_ID, PURCHASE_QUANTITY) VALUES (2, 1, 4)"));
    exec(QStringLiteral("INSERT INTO CON_COLLECTION_PURCHASES (ID, COL_ID, PURCHASE_QUANTITY) VALUES (3, 2, 5)"));

    TExportTXTRequest r = request({"NAME", "IMAGE_FRONT_SMALL", "SERIES", "COU_ID", "STATUS_NAME", "KEYWORDS"});
    r.additional = true;
    r.quantityFields = {"CONDITION"};
    r.purchaseFields = {"PURCHASE_QUANTITY", "PEO_ID"};
    r.orderBy = QStringLiteral("ORDER BY COL.ID");
    const QStringList lines = run(r);
    ASSERT_EQ(lines.size(), 7) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("\"Name\";\"Series\";\"Country\";\"Status\";\"Keywords\""));
    EXPECT_EQ(lines[1], QStringLiteral("\"Condition\""));
    EXPECT_EQ(lines[2], QStringLiteral("\"Purchase Quantity\";\"Purchased From\""));
    // A quote doubled, a missing value as two qualifiers, the country's name, statuses with "/",
    // keywords in name order with "|", no cell for the picture.
    EXPECT_TRUE(lines[3] == QStringLiteral("\"A 12\"\" coin\";\"\";\"France\";\"Owned/Wanted\";\"Alloy|zinc\"")
                || lines[3] == QStringLiteral("\"A 12\"\" coin\";\"\";\"France\";\"Wanted/Owned\";\"Alloy|zinc\""))
        << lines[3].toStdString();
    // No quantity rows: no label; the purchase without a person is left out.
    EXPECT_EQ(lines[4], QStringLiteral("\"Purchases\""));
    EXPECT_EQ(lines[5], QStringLiteral("\"3\";\"Dealer\";"));
    EXPECT_EQ(lines[6], QStringLiteral("\"Bare\";\"\";\"\";\"\";\"\""));
}

// ---- pages and records choices

TEST_F(ExportTXTTest, AFileRunReadsEveryPageOnceAndWritesEachItemOnce)
{
    addItems(2500);
    TExportTXTRequest r = request({"ID", "NAME"});
    r.preview = false;
    r.count = 2500;
    QList<int> pages;
    const QStringList lines = run(r, &pages);
    EXPECT_EQ(pages, (QList<int>{0, 1000, 2000, 2500}));
    ASSERT_EQ(lines.size(), 2501);
    EXPECT_EQ(lines.count(QStringLiteral("\"Name\"")), 1);
    QSet<QString> seen(lines.begin() + 1, lines.end());
    EXPECT_EQ(seen.size(), 2500);
}

TEST_F(ExportTXTTest, RecordsChoicesTakeTheirItemsInTheirOrder)
{
    addItems(30);
    auto d = openDialog(10, 30);
    d->FsMainFormFilter = QStringLiteral(" WHERE COL.ID <= 10");
    d->FsMainFormSortOrder = BuildOrderByClause({QStringLiteral("NAME")}, {QStringLiteral("NAME")});
    d->rbPar11->click();
    const QStringList main = d->memPreview->toPlainText().split('\n');
    ASSERT_EQ(main.size(), 11);
    EXPECT_EQ(main[1], QStringLiteral("\"Item 00010\""));
    EXPECT_EQ(main[10], QStringLiteral("\"Item 00001\""));

    d->rbPar12->click();  // all records: no filter, the browser's order still
    const QStringList all = d->memPreview->toPlainText().split('\n');
    ASSERT_EQ(all.size(), 16);
    EXPECT_EQ(all[1], QStringLiteral("\"Item 00030\""));
}

TEST_F(ExportTXTTest, SelectedRecordsExportExactlyTheHandedIds)
{
    addItems(4000);
    QStringList ids;
    for (int i = 2; i <= 4000; i += 2)
        ids << QString::number(i);
    ASSERT_EQ(ids.size(), 2000);
    auto d = openDialog(4000, 4000, ids);
    ASSERT_TRUE(d->rbPar13->isEnabled());
    d->rbPar13->click();
    d->rbPar53->click();
    d->FstExportFieldsMainForm = {QStringLiteral("ID")};
    const QString file = Settings->BackupFolder + QStringLiteral("selected.txt");
    d->dbeDestinationFile->setText(file);
    d->chkFieldNames->setChecked(false);
    d->acnExport->trigger();
    const QList<QByteArray> lines = fileBytes(file).split('\n');
    QSet<int> got;
    for (const QByteArray& l : lines)
        if (!l.trimmed().isEmpty())
            got.insert(l.trimmed().toInt());
    EXPECT_EQ(got.size(), 2000);
    for (int id : got)
        EXPECT_EQ(id % 2, 0);

    // One selected row hands no ids: the choice is off.
    auto one = openDialog(5, 5);
    one->FiSelectedItems = 1;
    EXPECT_FALSE(one->rbPar13->isEnabled());
}

TEST_F(ExportTXTTest, StopLeavesWholeLinesAndSaysSo)
{
    addItems(200);
    auto d = openDialog(200, 200);
    const QString file = Settings->BackupFolder + QStringLiteral("stopped.txt");
    d->dbeDestinationFile->setText(file);
    // The Stop is pressed at the first moment the window takes events during the run.
    QTimer::singleShot(0, d.get(), [&] { d->acnStop->trigger(); });
    d->acnExport->trigger();
    const QByteArray bytes = fileBytes(file);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    const int lines = int(bytes.count("\r\n"));
    EXPECT_GT(lines, 1);
    EXPECT_LT(lines, 201);
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_TRUE(messages.shown().last().text.contains(QStringLiteral("stopped"))) << messages.shown().last().text.toStdString();
    EXPECT_TRUE(messages.shown().last().text.contains(QString::number(lines - 1)));
    EXPECT_NE(d->result(), QDialog::Accepted);
}

TEST_F(ExportTXTTest, DestinationChecks)
{
    addItems(1);
    auto d = openDialog(1, 1);
    struct Case { const char* dest; const char* written; };
    const Case cases[] = {
        {".txt", nullptr},
        {"  ", nullptr},
        {"nofolder.txt", nullptr},
    };
    for (const Case& c : cases) {
        messages.clear();
        d->dbeDestinationFile->setText(QString::fromLatin1(c.dest));
        d->acnExport->trigger();
        ASSERT_EQ(messages.shown().size(), 1) << c.dest;
        EXPECT_TRUE(messages.shown()[0].text.startsWith(QStringLiteral("Could not create file: '"))) << c.dest;
    }
    EXPECT_FALSE(QFile::exists(QStringLiteral("nofolder.txt")));
    // An upper-case extension gets a lower-case one behind it.
    messages.clear();
    const QString upper = Settings->BackupFolder + QStringLiteral("OUT.TXT");
    d->dbeDestinationFile->setText(upper);
    d->acnExport->trigger();
    EXPECT_TRUE(QFile::exists(upper + QStringLiteral(".txt")));
}

// ---- named settings

TEST_F(ExportTXTTest, NamedSettingsReadBackAndOutsideSortEntriesAreDropped)
{
    addItems(3);
    auto d = openDialog(3, 3);
    d->rbPar12->click();
    d->rbPar23->click();
    d->rbPar32->click();
    d->rbPar43->click();
    d->chkIncludeAdditionalTables->click();
    d->TakeSortFields({QStringLiteral("ISSUED_YEAR"), QStringLiteral("NAME DESC ")});
    d->FstExportFieldsCustom = {QStringLiteral("NAME"), QStringLiteral("ID")};
    d->dbeDestinationFile->setText(QStringLiteral("/tmp/x.txt"));
    d->SaveSettings(QStringLiteral("Mine"));

    auto e = openDialog(3, 3);
    e->LoadSettings(QStringLiteral("Mine"));
    EXPECT_EQ(ExportParametersChecked(e->Options()), ExportParametersChecked(d->Options()));
    EXPECT_EQ(e->FstSortFieldsCustom, (QStringList{"ISSUED_YEAR", "NAME DESC "}));
    EXPECT_EQ(e->FstExportFieldsCustom, d->FstExportFieldsCustom);
    EXPECT_EQ(e->FstExportFieldsQuantitiesCustom, d->FstExportFieldsQuantitiesCustom);
    EXPECT_EQ(e->dbeDestinationFile->text(), QStringLiteral("/tmp/x.txt"));
    EXPECT_TRUE(e->memPreview->toPlainText().startsWith(QStringLiteral("\"Name\"\n\"Condition\"\t\"Certified By\"")))
        << e->memPreview->toPlainText().left(80).toStdString();

    IniFile ini(Settings->IniExportTXTUserSettings);
    ini.writeString(QStringLiteral("Edited"), QStringLiteral("PARAMETERS_CHECKED"), QStringLiteral("3121110"));
    ini.writeString(QStringLiteral("Edited"), QStringLiteral("FIELDS_SORT"), QStringLiteral("\"NAME; DROP TABLE X\",KEYWORDS,NAME"));
    ini.writeString(QStringLiteral("Bare"), QStringLiteral("DESTINATION_FILE"), QStringLiteral("/tmp/y.txt"));
    ASSERT_TRUE(ini.updateFile());
    messages.clear();
    e->LoadSettings(QStringLiteral("Edited"));
    EXPECT_EQ(e->FstSortFieldsCustom, QStringList{QStringLiteral("NAME")});
    EXPECT_TRUE(e->rbPar11->isChecked()) << "no selected rows: main-form records";
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(e->memPreview->toPlainText().split('\n').size(), 4);
    e->LoadSettings(QStringLiteral("Bare"));
    EXPECT_EQ(ExportParametersChecked(e->Options()), QStringLiteral("1111100"));
    EXPECT_FALSE(e->chkFieldNames->isChecked());
}

// ---- the pickers and the name dialogs

TEST_F(ExportTXTTest, FieldPickerOpensWithTheCallersOrderAndMoves)
{
    TfrmZentaroMultiSelectFieldsExport picker;
    picker.FstFieldNames = {QStringLiteral("SERIES"), QStringLiteral("NAME")};
    picker.show();
    EXPECT_EQ(picker.SelectedFields(), (QStringList{"SERIES", "NAME"}));
    const int exportable = temp->cdsExportFieldParametersMain->recordCount();
    EXPECT_EQ(picker.cdsFieldList->recordCount(), exportable);
    picker.cdsFieldList->first();
    picker.acnFieldUp->trigger();  // up on the top row
    EXPECT_EQ(picker.SelectedFields(), (QStringList{"SERIES", "NAME"}));
    picker.cdsFieldList->setRecNo(2);
    picker.acnFieldFirst->trigger();
    EXPECT_EQ(picker.SelectedFields(), (QStringList{"NAME", "SERIES"}));
    EXPECT_EQ(picker.cdsFieldList->fieldByName(QStringLiteral("ParameterFieldName")).asString(), QStringLiteral("NAME"));

    TfrmZentaroMultiSelectFieldsSortExport sort;
    sort.FstFieldNames = {QStringLiteral("NAME DESC "), QStringLiteral("DESCRIPTION")};
    sort.show();
    EXPECT_EQ(sort.SelectedSortEntries(), (QStringList{"NAME DESC ", "DESCRIPTION"}));
    EXPECT_EQ(sort.cdsFieldList->recordCount(), exportable - 1) << "KEYWORDS is no sort key";
}

TEST_F(ExportTXTTest, AdditionalPickerRefusesADragIntoAnotherList)
{
    TfrmZentaroMultiSelectFieldsExportAdditional picker;
    picker.FstFieldNamesPurchases = {QStringLiteral("PURCHASE_DATE"), QStringLiteral("PURCHASE_SUM")};
    picker.FstFieldNamesSales = {QStringLiteral("SALE_DATE"), QStringLiteral("SALE_SUM")};
    picker.show();
    auto drop = [](TZentaroExportFieldGrid* target, QMimeData* data, int row) {
        QWidget* vp = target->grid->tableView()->viewport();
        const QPoint at = target->grid->tableView()->visualRect(target->grid->model()->index(row, 1)).center();
        // As a drag does it: the enter first (the target must take it), then the drop.
        QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &enter);
        bool dropped = false;
        if (enter.isAccepted()) {
            QDropEvent ev(QPointF(at), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(vp, &ev);
            dropped = ev.isAccepted();
        }
        delete data;
        return dropped;
    };
    EXPECT_FALSE(drop(picker.sales, picker.purchases->createRowDragData(0), 1));
    EXPECT_EQ(picker.sales->selectedFieldNames(), (QStringList{"SALE_DATE", "SALE_SUM"}));
    // Within its own list the drop moves the row.
    EXPECT_TRUE(drop(picker.sales, picker.sales->createRowDragData(0), 1));
    EXPECT_EQ(picker.sales->selectedFieldNames(), (QStringList{"SALE_SUM", "SALE_DATE"}));
}

TEST_F(ExportTXTTest, SaveDialogChecksTheName)
{
    IniFile ini(Settings->IniExportTXTUserSettings);
    ini.writeString(QStringLiteral("Old"), QStringLiteral("DESTINATION_FILE"), QString());
    ASSERT_TRUE(ini.updateFile());
    struct Case { const char* name; TMsgDlgBtn answer; bool accepted; int messages; };
    const Case cases[] = {
        {"   ", TMsgDlgBtn::mbNone, false, 0},
        {"two\nlines", TMsgDlgBtn::mbNone, false, 1},
        {"Old", TMsgDlgBtn::mbNo, false, 1},
        {"Old", TMsgDlgBtn::mbYes, true, 1},
        {"New", TMsgDlgBtn::mbNone, true, 0},
    };
    for (const Case& c : cases) {
        messages.clear();
        if (c.answer != TMsgDlgBtn::mbNone)
            messages.queueAnswer(c.answer);
        TfrmZentaroExportSaveSettings dialog;
        dialog.dbeName->addItems(IniFile(Settings->IniExportTXTUserSettings).sections());
        dialog.show();
        dialog.dbeName->setCurrentText(QString::fromLatin1(c.name));
        dialog.btnOKClick();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.name;
        EXPECT_EQ(dialog.isVisible(), !c.accepted) << c.name;
        EXPECT_EQ(messages.shown().size(), c.messages) << c.name;
        EXPECT_EQ(dialog.dbeName->currentText(), QString::fromLatin1(c.name));
    }

    TfrmZentaroExportLoadSettings load;
    load.show();
    EXPECT_EQ(load.dbeName->count(), 0);
    EXPECT_TRUE(load.dbeName->currentText().trimmed().isEmpty());
}

} // namespace
