/*
 * Gives the page tests a fresh database, settings files of their own and helpers that insert rows
 * and open the page. A test first adds its items, then calls openPage, which waits until the page
 * has loaded, and then reads the rows through names. The database is reached both by the page
 * through the module's connection and by the helpers through its path, so rows can change without
 * the page knowing.
 */
#pragma once

// A statistics page over a small collection opened through the database module.

#include "../data/DataModuleZentaroTestSupport.h"

#include "reports/FormZentaroStatistics.h"

#include <QTest>

// Answers the save dialog with a fixed file.
class ScriptedSaveDialogs : public HvxFileDialogs
{
public:
    // Registers itself as the program's file dialogs for as long as it lives. The destructor sets
    // null and not the previous object, so two of them must not overlap.
    ScriptedSaveDialogs() { SetFileDialogs(this); }
    ~ScriptedSaveDialogs() override { SetFileDialogs(nullptr); }
    QString getOpenFileName(const QString&, const QString&, const QString&) override { return QString(); }
    QString getSaveFileName(const QString&, const QString& startFolder, const QString& filter) override
    {
        starts << startFolder;
        filters << filter;
        return answer;
    }
    QString answer;
    QStringList starts;
    QStringList filters;
};

class StatisticsPageTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
        Settings->IniGridUserSettings = Settings->UserStuffPath + QStringLiteral("GridCustom_Test.ini");
        Settings->IniGridUserSettingsDefault = Settings->UserStuffPath + QStringLiteral("GridDefault_Test.ini");
        path = newDatabase();
        ASSERT_TRUE(dm->SetConnection(path));
    }
    void TearDown() override
    {
        // The page goes first, because it stores its settings and uses the connection that the
        // base class takes down.
        page.reset();
        DataModuleTest::TearDown();
    }

    void exec(const QString& sql, const QVariantList& params = {}) { execIn(path, sql, params); }
    void addItem(int AId, const QString& ACountry)
    {
        // A null string becomes SQL NULL while a blank one is stored as it is, so tests can create
        // both kinds of missing country.
        exec(QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME, COU_NAME) VALUES (?, ?, ?)"),
             {AId, QStringLiteral("Item %1").arg(AId), ACountry.isNull() ? QVariant() : QVariant(ACountry)});
    }
    void addQuantity(int AItem, double ACatalog, int AHave)
    {
        exec(QStringLiteral("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, VALUE_CATALOG, QUANTITY_HAVE) VALUES (?, ?, ?)"),
             {AItem, ACatalog, AHave});
    }

    // Creates the page and lets its first show load the statistics.
    void openPage()
    {
        // Reset an open page before calling this again: the assignment builds the new page first
        // and destroys the old one afterwards, too late for its settings to be read.
        page = std::make_unique<TfrmZentaroStatistics>();
        page->resize(1000, 700);
        page->show();
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow; }, 5000));
    }
    // The statistics rows' NAME values, in dataset order.
    QStringList names() const
    {
        QStringList out;
        const int name = page->tabStatistics->fieldByName(QStringLiteral("NAME")).index();
        for (int r = 0; r < page->tabStatistics->recordCount(); ++r)
            out << page->tabStatistics->valueAt(r, name).toString();
        return out;
    }

    QString path;
    ScriptedWaitUi waits;
    std::unique_ptr<TfrmZentaroStatistics> page;
};
