#pragma once

// A small collection with four items whose values cover every filter of the collection
// browser, for checks of the filter texts against the database.
//
//   Alpha  country C1, every text dimension "Alpha <column>", year 1990, status Have, keyword K1,
//          one quantity row (album "Album A", page 3, location "Safe", certified "PCGS",
//          condition "UNC", have 2, sell 1 at 5), a purchase from P1 on 2020-05-01 (7.5)
//   Beta   country C2, every text dimension "Beta's <column>", year 2000, status Wish, keyword K2,
//          two quantity rows (album '', condition "VF": have 1, sell 2 at 3; have 3, sell 0 at 4),
//          a sale to P2 on 2021-01-01 (12.25)
//   Gamma  no country, no text values (null), year 2010, nothing linked
//   Delta  country C1, every text dimension '' (empty), year 1995, statuses Have and Wish, one
//          quantity row without values (wish 1), a purchase without a person on 2019-02-02

#include "../data/DataModuleZentaroTestSupport.h"

#include "data/ZentaroCollectionFilter.h"

#include <QSet>

struct CollectionFixtureIds
{
    qint64 c1 = 9001, c2 = 9002;
    qint64 k1 = 9201, k2 = 9202;
    qint64 p1 = 9101, p2 = 9102;
    qint64 have = 0, wish = 0;  // the system statuses Have and Wish
};

// The text columns of the "View by" dimensions 1 and 6 to 19.
inline QStringList CollectionTextDimensionColumns()
{
    return {"SERIES", "DENOMINATION", "CURRENCY", "MINT", "DISTRIBUTION", "COMPOSITION", "COMPOSITION_DETAILS",
            "EDGE", "RIM", "SHAPE", "ORIENTATION", "MOTIF_OBVERSE", "MOTIF_REVERSE", "GROUP_NAME", "CUSTOM3"};
}

inline CollectionFixtureIds FillCollectionFixture(fb::Attachment& att)
{
    CollectionFixtureIds ids;
    ids.have = att.queryValue(QStringLiteral("SELECT ID FROM CON_STATUS WHERE SYS = 1 AND SYS_INDEX = 1")).toLongLong();
    ids.wish = att.queryValue(QStringLiteral("SELECT ID FROM CON_STATUS WHERE SYS = 1 AND SYS_INDEX = 2")).toLongLong();
    att.execute(QStringLiteral("INSERT INTO CON_COUNTRY (ID, NAME, NAME_EN, SYS) VALUES (9001, 'Countria', 'Countria', 0)"));
    att.execute(QStringLiteral("INSERT INTO CON_COUNTRY (ID, NAME, NAME_EN, SYS) VALUES (9002, 'Other''s Land', 'Other', 0)"));
    att.execute(QStringLiteral("INSERT INTO CON_KEYWORDS (ID, NAME, NAME_EN, SYS) VALUES (9201, 'K1', 'K1', 0)"));
    att.execute(QStringLiteral("INSERT INTO CON_KEYWORDS (ID, NAME, NAME_EN, SYS) VALUES (9202, 'K2', 'K2', 0)"));
    att.execute(QStringLiteral("INSERT INTO CON_PEOPLE (ID, NAME) VALUES (9101, 'P1')"));
    att.execute(QStringLiteral("INSERT INTO CON_PEOPLE (ID, NAME) VALUES (9102, 'P2')"));

    att.execute(QStringLiteral(
        "INSERT INTO CON_COLLECTION (ID, NAME, COU_ID, COU_NAME, ISSUED_YEAR, FIRST_ISSUED_YEAR, LAST_ISSUED_YEAR, "
        "FIRST_ISSUED_DATE, CATALOG_NUMBER, UNIQUE_NUMBER) VALUES (1, 'Alpha', 9001, 'Countria', 1990, 1990, 1991, "
        "'1990-03-01', 'KM# 12', 4711)"));
    att.execute(QStringLiteral(
        "INSERT INTO CON_COLLECTION (ID, NAME, COU_ID, COU_NAME, ISSUED_YEAR, FIRST_ISSUED_YEAR, LAST_ISSUED_YEAR, "
        "FIRST_ISSUED_DATE) VALUES (2, 'Beta O''Brien', 9002, 'Other''s Land', 2000, 2000, 2001, '2000-06-15')"));
    att.execute(QStringLiteral(
        "INSERT INTO CON_COLLECTION (ID, NAME, ISSUED_YEAR, FIRST_ISSUED_YEAR, LAST_ISSUED_YEAR) "
        "VALUES (3, 'Gamma', 2010, 2010, 2011)"));
    att.execute(QStringLiteral(
        "INSERT INTO CON_COLLECTION (ID, NAME, COU_ID, COU_NAME, ISSUED_YEAR, FIRST_ISSUED_YEAR, LAST_ISSUED_YEAR) "
        "VALUES (4, 'Delta', 9001, 'Countria', 1995, 1995, 1996)"));
    for (const QString& column : CollectionTextDimensionColumns()) {
        if (column == QLatin1String("DENOMINATION"))
            continue;  // numeric companions aside, denominations are texts like the others
        att.execute(QStringLiteral("UPDATE CON_COLLECTION SET %1 = ? WHERE ID = 1").arg(column),
                    {QVariant(QStringLiteral("Alpha ") + column)});
        att.execute(QStringLiteral("UPDATE CON_COLLECTION SET %1 = ? WHERE ID = 2").arg(column),
                    {QVariant(QStringLiteral("Beta's ") + column)});
        att.execute(QStringLiteral("UPDATE CON_COLLECTION SET %1 = '' WHERE ID = 4").arg(column));
    }
    att.execute(QStringLiteral("UPDATE CON_COLLECTION SET DENOMINATION = '1 Alpha' WHERE ID = 1"));
    att.execute(QStringLiteral("UPDATE CON_COLLECTION SET DENOMINATION = '2 Beta''s' WHERE ID = 2"));
    att.execute(QStringLiteral("UPDATE CON_COLLECTION SET DENOMINATION = '' WHERE ID = 4"));

    att.execute(QStringLiteral(
        "INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION, CERTIFIED_BY, LOCATION_ALBUM, LOCATION_ALBUM_PAGE, "
        "LOCATION1, QUANTITY_HAVE, QUANTITY_WISH, QUANTITY_TRADE, QUANTITY_SELL, VALUE_SELL, VALUE_PRICE) "
        "VALUES (1, 'UNC', 'PCGS', 'Album A', '3', 'Safe', 2, 0, 0, 1, 5, 10)"));
    att.execute(QStringLiteral(
        "INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION, LOCATION_ALBUM, QUANTITY_HAVE, QUANTITY_SELL, "
        "VALUE_SELL) VALUES (2, 'VF', '', 1, 2, 3)"));
    att.execute(QStringLiteral(
        "INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION, LOCATION_ALBUM, QUANTITY_HAVE, QUANTITY_SELL, "
        "VALUE_SELL) VALUES (2, 'VF', '', 3, 0, 4)"));
    att.execute(QStringLiteral("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, QUANTITY_WISH) VALUES (4, 1)"));
    att.execute(QStringLiteral(
        "INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, PEO_ID, PURCHASE_DATE, PURCHASE_VALUE, PURCHASE_QUANTITY, "
        "PURCHASE_SUM) VALUES (1, 9101, '2020-05-01', 7.5, 1, 7.5)"));
    att.execute(QStringLiteral(
        "INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, PURCHASE_DATE, PURCHASE_VALUE, PURCHASE_QUANTITY, PURCHASE_SUM) "
        "VALUES (4, '2019-02-02', 1, 1, 1)"));
    att.execute(QStringLiteral(
        "INSERT INTO CON_COLLECTION_SALES (COL_ID, PEO_ID, SALE_DATE, SALE_VALUE, SALE_QUANTITY, SALE_SUM) "
        "VALUES (2, 9102, '2021-01-01', 12.25, 1, 12.25)"));
    att.execute(QStringLiteral("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (1, ?)"), {ids.have});
    att.execute(QStringLiteral("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (2, ?)"), {ids.wish});
    att.execute(QStringLiteral("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (4, ?)"), {ids.have});
    att.execute(QStringLiteral("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (4, ?)"), {ids.wish});
    att.execute(QStringLiteral("INSERT INTO CON_COL_KEY_LINK (COL_ID, KEY_ID) VALUES (1, 9201)"));
    att.execute(QStringLiteral("INSERT INTO CON_COL_KEY_LINK (COL_ID, KEY_ID) VALUES (2, 9202)"));
    return ids;
}

// The names of the items a WHERE text selects, through the page statement, and its count.
inline QSet<QString> CollectionNamesSelected(fb::Attachment& att, const QString& where, qint64* count = nullptr)
{
    TCollectionPageWindow window;
    window.to = 1000;
    QSet<QString> names;
    // The page's columns begin with those of the item table: ID, NAME, ...
    const QVector<QVariantList> rows = att.queryRows(CollectionMainSQL(where, QString(), window));
    for (const QVariantList& row : rows)
        names.insert(row.value(1).toString());
    if (count)
        *count = att.queryValue(CollectionCountSQL(where)).toLongLong();
    return names;
}
