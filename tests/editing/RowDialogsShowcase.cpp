// Not a check: shows one of the quantity, purchase and sale dialogs on the sample collection, in
// German, filled with a row, for a look under a real display. ZENTARO_DIALOG: quantity (the
// default), purchase, sale, or multi (the purchase dialog's empty row for many items);
// ZENTARO_ENGLISH=1 keeps English.
//
//   screenshot out.png 8 -- env QT_QPA_PLATFORM=xcb ZENTARO_DIALOG=purchase build/tests/test_editing --gtest_also_run_disabled_tests --gtest_filter='RowDialogsShowcase.*'

#include "../data/DataBaseTestSupport.h"
#include "../data/DataModuleZentaroTestSupport.h"

#include "data/DataModuleZentaroList.h"
#include "editing/FormZentaroCollectionAddPurchase.h"
#include "editing/FormZentaroCollectionAddQuantity.h"
#include "editing/FormZentaroCollectionAddSale.h"
#include "framework/DataModuleHalvard.h"
#include "platform/data/MemDataSet.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

namespace {

// A fixture of its own gives the showcase a suite name that the filter in the command above can
// pick out.
class RowDialogsShowcase : public DataModuleTest
{
};

// The DISABLED_ prefix keeps this out of normal runs, where it would only hold things up in its
// event loop. It builds a sample database, connects the data module to it, fills one row in memory
// and lets the chosen dialog edit that row.
TEST_F(RowDialogsShowcase, DISABLED_ShowsADialog)
{
    // Created only when no such module exists yet, and held here until the test ends, so an
    // existing one is neither replaced nor destroyed.
    std::unique_ptr<TDMHalvard> halvard;
    if (!DMHalvard)
        halvard = std::make_unique<TDMHalvard>();
    DMHalvard->siLangDispatcher->loadAllFromFile(
        QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil"));
    // Only the number 1 keeps English. An unset variable or a text that is no number reads as 0
    // and gives German.
    if (qEnvironmentVariableIntValue("ZENTARO_ENGLISH") != 1)
        DMHalvard->siLangDispatcher->setActiveLanguage(10);
    Settings->DisplayFormatShow = QStringLiteral(",0.00 \u20AC");

    const QString path = dbPath("sample.fdb");
    CreateDatabaseOptions options;
    options.facts = NewDatabaseFacts::make();
    options.lookupSeedFile = sourceResourceFile("DatabaseInfo.dat");
    options.sampleFile = sourceResourceFile("SampleData.dat");
    CreateDatabaseFile(path, options);
    // Declared outside the block because the rows below need both values after the attachment is
    // gone.
    QVariant person, condition;
    {
        // The block ends this attachment before the data module connects to the same file.
        auto att = attach(path);
        // MATCHING (ID) overwrites a row that already has this ID, so the fixed numbers cannot
        // fail on a duplicate key.
        att->execute(QStringLiteral("UPDATE OR INSERT INTO CON_PEOPLE (ID, NAME) VALUES (9101, 'Anna Berger') MATCHING (ID)"));
        att->execute(QStringLiteral("UPDATE OR INSERT INTO CON_PEOPLE (ID, NAME) VALUES (9102, 'Coin Shop Linz') MATCHING (ID)"));
        person = 9102;
        // Takes the first condition by position from the seeded table instead of assuming an ID.
        condition = att->queryValue(QStringLiteral("SELECT FIRST 1 ID FROM CON_CONDITIONS ORDER BY POS"));
        const QVariant item = att->queryValue(QStringLiteral("SELECT FIRST 1 ID FROM CON_COLLECTION"));
        att->execute(QStringLiteral("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, LOCATION_ALBUM, CERTIFIED_BY, LOCATION1) "
                                    "VALUES (?, 'Album 1', 'PCGS', 'Safe')"),
                     {item});
    }
    ASSERT_TRUE(dm->SetConnection(path));
    // Built once the connection stands, and declared before the dialog so that it is destroyed
    // after it.
    auto lists = std::make_unique<TDMZentaroList>();

    // Anything other than purchase, sale or multi, including an unset variable, ends in the
    // quantity branch.
    const QByteArray kind = qgetenv("ZENTARO_DIALOG");
    // The dialog is given a pointer to this data set. It has to be declared first so that it
    // outlives the dialog.
    MemDataSet rows;
    std::unique_ptr<QDialog> dialog;
    if (kind == "purchase" || kind == "sale" || kind == "multi") {
        // Only the four fields DATE, QUANTITY, VALUE and SUM carry the prefix: the date is
        // SALE_DATE for a sale and PURCHASE_DATE for purchase and multi.
        const QString prefix = kind == "sale" ? QStringLiteral("SALE_") : QStringLiteral("PURCHASE_");
        rows.addFieldDef(QStringLiteral("ID"), DataType::Integer);
        rows.addFieldDef(prefix + QStringLiteral("DATE"), DataType::Date);
        rows.addFieldDef(prefix + QStringLiteral("QUANTITY"), DataType::Integer);
        rows.addFieldDef(prefix + QStringLiteral("VALUE"), DataType::Float);
        rows.addFieldDef(prefix + QStringLiteral("SUM"), DataType::Float);
        rows.addFieldDef(QStringLiteral("PEO_ID"), DataType::Integer);
        rows.addFieldDef(QStringLiteral("CON_ID"), DataType::Integer);
        rows.addFieldDef(QStringLiteral("CERTIFICAT_NO"), DataType::String, 200);
        rows.addFieldDef(QStringLiteral("NOTE"), DataType::String, 4000);
        rows.createDataSet();
        // Opens a new row that is never posted here; the dialog gets the data set while that row
        // is still being edited.
        rows.insert();
        if (kind != "multi") {
            rows.fieldByName(prefix + QStringLiteral("DATE")).setAsDate(QDate(2024, 5, 18));
            rows.fieldByName(prefix + QStringLiteral("QUANTITY")).setAsInteger(2);
            rows.fieldByName(prefix + QStringLiteral("VALUE")).setAsFloat(12.5);
            // Written by hand to match the other two fields, 2 x 12.5 = 25, as the memory data set
            // does not work it out.
            rows.fieldByName(prefix + QStringLiteral("SUM")).setAsFloat(25);
            rows.fieldByName(QStringLiteral("PEO_ID")).setValue(person);
            rows.fieldByName(QStringLiteral("CON_ID")).setValue(condition);
            rows.fieldByName(QStringLiteral("CERTIFICAT_NO")).setAsString(QStringLiteral("NGC 4711-002"));
            rows.fieldByName(QStringLiteral("NOTE")).setAsString(QStringLiteral("Bought at the spring fair."));
        }
        if (kind == "sale") {
            // Kept as its own type until SetDataSource has been called, since the QDialog pointer
            // that then takes ownership does not offer that method.
            auto* sale = new TfrmZentaroCollectionAddSale;
            sale->SetDataSource(&rows);
            dialog.reset(sale);
        } else {
            auto* purchase = new TfrmZentaroCollectionAddPurchase;
            purchase->SetDataSource(&rows);
            // Puts the line together from two translated parts and a fixed count, in English "You
            // have 3 selected records".
            if (kind == "multi")
                purchase->SetMultiAddText(QCoreApplication::translate("TfrmZentaroCollection", "You have") + QStringLiteral(" 3 ")
                                          + QCoreApplication::translate("TfrmZentaroCollection", "selected records"));
            dialog.reset(purchase);
        }
    } else {
        for (const char* f : {"ID", "CON_ID", "QUANTITY_HAVE", "QUANTITY_WISH", "QUANTITY_TRADE", "QUANTITY_SELL"})
            rows.addFieldDef(QString::fromLatin1(f), DataType::Integer);
        for (const char* f : {"VALUE_SELL", "VALUE_PRICE", "VALUE_ESTIMATE_VALUE", "VALUE_CATALOG", "VALUE_CATALOG_2"})
            rows.addFieldDef(QString::fromLatin1(f), DataType::Float);
        for (const char* f : {"CERTIFIED_BY", "LOCATION_ALBUM", "LOCATION_ALBUM_PAGE", "LOCATION1"})
            rows.addFieldDef(QString::fromLatin1(f), DataType::String, 100);
        rows.addFieldDef(QStringLiteral("NOTE"), DataType::String, 4000);
        rows.createDataSet();
        rows.insert();
        // ID, QUANTITY_WISH, QUANTITY_TRADE and VALUE_CATALOG_2 are left out on purpose of no
        // value, so the dialog also shows fields that were never filled. Each name listed must
        // have been defined above.
        const std::pair<const char*, QVariant> values[] = {
            {"CON_ID", condition},      {"QUANTITY_HAVE", 2},        {"QUANTITY_SELL", 1},
            {"VALUE_SELL", 14.0},       {"VALUE_PRICE", 12.5},       {"VALUE_ESTIMATE_VALUE", 15.0},
            {"VALUE_CATALOG", 1250.0},  {"CERTIFIED_BY", "PCGS"},    {"LOCATION_ALBUM", "Album 2 (sold off)"},
            {"LOCATION_ALBUM_PAGE", "3"}, {"LOCATION1", "Safe"},     {"NOTE", "Two pieces, one with a small scratch."},
        };
        for (const auto& [field, value] : values)
            rows.fieldByName(QString::fromLatin1(field)).setValue(value);
        auto* quantity = new TfrmZentaroCollectionAddQuantity;
        quantity->SetDataSource(&rows);
        dialog.reset(quantity);
    }
    // Shown without blocking, so the timer below can still be started before the event loop takes
    // over.
    dialog->show();
    dialog->activateWindow();
    // The variable adds to a base of 9 seconds: unset gives 9000 ms, 6000 gives 15000 ms. The
    // timer must be set before exec, which returns only when the application quits.
    QTimer::singleShot(qEnvironmentVariableIntValue("ZENTARO_SHOW_MS") + 9000, qApp, &QApplication::quit);
    QApplication::exec();
}

} // namespace
