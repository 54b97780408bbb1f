#pragma once

// The catalog record: one coin type of the catalog server as a row of 36 fields (a list reply's
// row split at ","), and how the catalog search turns it into one row of the web-search buffer
// (cdsImportCoinData of TDMZentaroTemp).
//
// Fields, numbered from 0 (text: Base64, "\u" escapes decoded, trimmed; identifier: Base64,
// trimmed; picture: Base64 to the JPEG bytes):
//    0 item number         text        UNIQUE_NUMBER
//    1 name                text        NAME, NAME_SORT
//    2 country number      text        COU_UNIQUE_NUMBER, COU_ID, COU_NAME
//    3 series              text        SERIES, SERIES_SORT
//    4 catalogue codes     text        CATALOG_CODES
//    5 world-coins number  text        WORLD_COINS_NUMBER, WORLD_COINS_NUMBER_K
//    6 / 7 first year / first date (yyyy-mm-dd or shorter)   FIRST_ISSUED_*
//    8 / 9 last year / last date                               LAST_ISSUED_*
//   10 mintage             text        MINTAGE
//   11 currency            text        CURRENCY (one leading "-" dropped)
//   12 denomination        text        DENOMINATION, DENOMINATION_SORT, DENOMINATION_SHOW
//   13-17 distribution, mint, composition, weight, diameter
//   18 keyword numbers separated by "|"                        KEYWORDS_ID, KEYWORDS
//   19 front flag (identifier "1"), 20 front address, 21 front small, 22 front large
//   23 back flag, 24 back address, 25 back small, 26 back large
//   27, 28 not read
//   29-32 edge, rim, shape, orientation
//   33 additional flag, 34 additional address, 35 additional picture
//
// StoreCatalogRecord works on plain values only (the row's fields and copies of the lookup
// data), so the search's worker thread runs it without touching a dataset or the database.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// Copies of what a record is matched against, taken on the user-interface thread before the
// search starts.
struct TCatalogLookups
{
    struct Entry
    {
        int id = 0;      // ID of the local row
        QString name;    // its NAME
    };
    QHash<QString, Entry> countries;   // the system countries by UNIQUE_NUMBER (the server's number)
    QHash<QString, Entry> keywords;    // the system keywords by UNIQUE_NUMBER
    QSet<QString> collectionNumbers;   // UNIQUE_NUMBER of every item in the collection, as text
    QStringList sortOmitWords;         // leading words the sort names drop (SortOmitWord)
};

// One complete row of the web-search buffer, column by column. A text left empty, or an integer
// or number without a value, is an empty column. Text columns hold at most the buffer's widths.
// COMPOSITION_DETAILS, MOTIF_OBVERSE, MOTIF_REVERSE, PCGS_CODE, RARITY_SCALE, FIND_LOCATION,
// DESCRIPTION and NAME_EN stay empty; CHECKED is the buffer's own.
struct TCatalogRecordRow
{
    QString ID;                     // a new GUID in braces
    QString UNIQUE_NUMBER;
    QString NAME, NAME_SORT, NAME_YEAR;
    QString COU_UNIQUE_NUMBER;
    std::optional<int> COU_ID;      // -1 when no system country has the number
    QString COU_NAME;
    QString SERIES, SERIES_SORT;
    QString CATALOG_CODES;
    QString WORLD_COINS_NUMBER;
    std::optional<int> WORLD_COINS_NUMBER_K;
    QString FIRST_ISSUED_DATE, FIRST_ISSUED_YEAR, FIRST_ISSUED_DATE_SHOW;
    QString LAST_ISSUED_DATE, LAST_ISSUED_YEAR, LAST_ISSUED_DATE_SHOW;
    std::optional<qint64> MINTAGE;
    QString DENOMINATION;
    std::optional<double> DENOMINATION_SORT;
    QString DENOMINATION_SHOW;
    QString CURRENCY, DISTRIBUTION, MINT, COMPOSITION, WEIGHT, DIAMETER;
    QString EDGE, RIM, SHAPE, ORIENTATION;
    int IN_COLLECTION = -1;         // 1 when the item number is in the collection
    bool IMAGE_FRONT_EXISTS = false;
    QString IMAGE_FRONT_URL;
    QByteArray IMAGE_FRONT_SMALL, IMAGE_FRONT_LARGE;
    bool IMAGE_BACK_EXISTS = false;
    QString IMAGE_BACK_URL;
    QByteArray IMAGE_BACK_SMALL, IMAGE_BACK_LARGE;
    bool IMAGE_ADD_EXISTS = false;
    QString IMAGE_ADD_URL;
    QByteArray IMAGE_ADD;
    QString KEYWORDS_ID, KEYWORDS;

    // Every column above by its name, for writing the row into the buffer; empty columns are
    // null values.
    QVariantMap columnValues() const;
};

// The number of fields of a catalog record.
inline constexpr int kCatalogRecordFieldCount = 36;

// The buffer row of one record (the raw fields of a list reply's row). Nothing for a row with
// fewer than 36 fields. A value that does not convert (a mintage that is no whole number, a
// denomination that looks numeric but is no number, a text with a malformed "\u" escape) leaves
// its column empty; the row is still complete.
std::optional<TCatalogRecordRow> StoreCatalogRecord(const QStringList& AFields, const TCatalogLookups& ALookups);
