/*
 * Prepares a small collection file and opens the application's data module on it, so that an
 * editor test can drive an editor and then compare its lists with what the file holds. SetUp
 * writes the rows over a separate attachment and then connects dm. The lookup lists are opened on
 * demand by the source methods, or directly by openLookupLists, and are dropped before the base
 * fixture is torn down. idOf and namesIn query the file itself, while namesOf reads a data set in
 * memory.
 */
#pragma once

// A collection file with a few countries, keywords, people and items, the reference lists the
// editors work on, and helpers to read the file behind the editors' backs.

#include "data/DataModuleZentaroTestSupport.h"

#include "data/DataModuleZentaroList.h"
#include "lists/ZentaroListSources.h"

class ListEditorTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        path = newDatabase();
        auto att = attach(path);
        // Order matters: the collection rows look up their country by name and the link row looks
        // up keyword and item, so those must exist first. Austria ends up used by two items and
        // Silver by one, while Zembla and Gold stay unused.
        const QStringList statements = {
            "INSERT INTO CON_COUNTRY (NAME, SYS) VALUES ('Austria', 0)",
            "INSERT INTO CON_COUNTRY (NAME, NAME_EN, SYS) VALUES ('Germany', 'Germany', 1)",
            "INSERT INTO CON_COUNTRY (NAME, SYS) VALUES ('Zembla', 0)",
            "INSERT INTO CON_KEYWORDS (NAME, SYS) VALUES ('Silver', 0)",
            "INSERT INTO CON_KEYWORDS (NAME, SYS) VALUES ('Gold', 0)",
            "INSERT INTO CON_KEYWORDS (NAME, NAME_EN, SYS) VALUES ('Commemorative', 'Commemorative', 1)",
            "INSERT INTO CON_COLLECTION (NAME, COU_ID, COU_NAME) "
            "SELECT 'Schilling', ID, NAME FROM CON_COUNTRY WHERE NAME = 'Austria'",
            "INSERT INTO CON_COLLECTION (NAME, COU_ID, COU_NAME) "
            "SELECT 'Groschen', ID, NAME FROM CON_COUNTRY WHERE NAME = 'Austria'",
            "INSERT INTO CON_COL_KEY_LINK (KEY_ID, COL_ID) SELECT K.ID, C.ID FROM CON_KEYWORDS K, CON_COLLECTION C "
            "WHERE K.NAME = 'Silver' AND C.NAME = 'Schilling'",
        };
        for (const QString& sql : statements)
            att->execute(sql);
        // Gives up the seeding attachment before the data module connects to the same file.
        att.reset();
        ASSERT_TRUE(dm->SetConnection(path));
    }
    void TearDown() override
    {
        // The lists go first, since they were opened on the connection the base class is about to
        // tear down.
        lookupLists.reset();
        DataModuleTest::TearDown();
    }

    // The lookup-list module's lists, opened as after a database was opened.
    void openLookupLists()
    {
        lookupLists = std::make_unique<TDMZentaroList>();
        // Constructing the module also sets the global DMZentaroList, which must point to this
        // instance.
        ASSERT_EQ(DMZentaroList, lookupLists.get());
        lookupLists->SetDataSetApplicationStart();
    }
    TZentaroListSource countrySource()
    {
        if (!lookupLists)
            openLookupLists();
        return CountryListSource();
    }
    TZentaroListSource keywordSource()
    {
        if (!lookupLists)
            openLookupLists();
        return KeywordsListSource();
    }
    TZentaroListSource peopleSource()
    {
        if (!lookupLists)
            openLookupLists();
        return PeopleListSource();
    }

    int idOf(const QString& table, const QString& name)
    {
        return valueIn(path, "SELECT ID FROM " + table + " WHERE NAME = ?", {name}).toInt();
    }
    QStringList namesIn(const QString& sql, const QVariantList& params = {})
    {
        QStringList names;
        for (const auto& row : attach(path)->queryRows(sql, params))
            names << row[0].toString();
        return names;
    }
    static QStringList namesOf(const DataSet& ds, const QString& field = "NAME")
    {
        QStringList names;
        for (int i = 0; i < ds.recordCount(); ++i)
            names << ds.valueAt(i, ds.fieldIndex(field)).toString();
        return names;
    }

    // Set by SetUp; every query helper here goes to this file.
    QString path;
    std::unique_ptr<TDMZentaroList> lookupLists;
};
