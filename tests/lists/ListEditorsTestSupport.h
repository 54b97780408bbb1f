#pragma once

// A collection file with a few countries, keywords, people and items, the reference lists the
// editors work on, and helpers to read the file behind the editors' backs.

#include "data/DataModuleZentaroTestSupport.h"

#include "lists/ZentaroListEditor.h"

#include <QUuid>

class ListEditorTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        path = newDatabase();
        auto att = attach(path);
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
        att.reset();
        ASSERT_TRUE(dm->SetConnection(path));
    }
    void TearDown() override
    {
        lists.clear();
        DataModuleTest::TearDown();
    }

    // A reference list as the lookup-list module defines it: cached updates, ID from the
    // generator, a GUID at insert and SYNC = 1 at post.
    Query* defineList(const QString& name, const QString& table, const QString& sql)
    {
        auto q = std::make_shared<Query>();
        q->setObjectName(name);
        dm->DefineDataSet(*q, table, table + "_ID_GEN", sql);
        q->afterInsert = [](DataSet& ds) {
            ds.fieldByName("UNIQUE_GUID").setAsString(QUuid::createUuid().toString().toUpper());
        };
        q->beforePost = [](DataSet& ds) { ds.fieldByName("SYNC").setAsInteger(1); };
        q->open();
        lists << q;
        return q.get();
    }
    bool used(const QString& sql, int id)
    {
        return !dm->FDCommand1.scalar(sql, {id}).isNull();
    }

    TZentaroListSource countrySource()
    {
        TZentaroListSource s;
        s.list = defineList("tabCountry", "CON_COUNTRY", "SELECT * FROM CON_COUNTRY ORDER BY NAME");
        s.reopen = [q = s.list](const QString&) { q->close(); q->open(); };
        s.isUsed = [this](int id) { return used("SELECT FIRST 1 ID FROM CON_COLLECTION WHERE COU_ID = ?", id); };
        return s;
    }
    TZentaroListSource keywordSource()
    {
        TZentaroListSource s;
        s.list = defineList("tabKeywords", "CON_KEYWORDS", "SELECT * FROM CON_KEYWORDS ORDER BY NAME");
        s.reopen = [q = s.list](const QString&) { q->close(); q->open(); };
        s.isUsed = [this](int id) { return used("SELECT FIRST 1 ID FROM CON_COL_KEY_LINK WHERE KEY_ID = ?", id); };
        return s;
    }
    TZentaroListSource peopleSource()
    {
        TZentaroListSource s;
        s.list = defineList("tabPeople", "CON_PEOPLE", "SELECT * FROM CON_PEOPLE ORDER BY NAME");
        s.reopen = [this, q = s.list](const QString& filter) {
            QString sql = "SELECT * FROM CON_PEOPLE";
            QVariantList params;
            if (!filter.trimmed().isEmpty()) {
                const QString pattern = "%" + QString(filter).remove(QRegularExpression("^\\s+")) + "%";
                sql += " WHERE NAME COLLATE UNICODE_CI LIKE ? OR ADDRESS COLLATE UNICODE_CI LIKE ? OR PHONE "
                       "COLLATE UNICODE_CI LIKE ? OR EMAIL COLLATE UNICODE_CI LIKE ? OR NOTE COLLATE UNICODE_CI LIKE ?";
                params = {pattern, pattern, pattern, pattern, pattern};
            }
            dm->DefineDataSet(*q, "CON_PEOPLE", "CON_PEOPLE_ID_GEN", sql + " ORDER BY NAME");
            q->setParams(params);
            q->open();
        };
        s.isUsed = [this](int id) {
            return used("SELECT FIRST 1 ID FROM CON_COLLECTION_PURCHASES WHERE PEO_ID = ?", id)
                || used("SELECT FIRST 1 ID FROM CON_COLLECTION_SALES WHERE PEO_ID = ?", id);
        };
        s.afterClose = [this] { ++peopleListsReloaded; };
        return s;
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

    QString path;
    QList<std::shared_ptr<Query>> lists;
    int peopleListsReloaded = 0;
};
