/*
 * Builds Firebird databases as they stood at a chosen schema version, filled with sample rows, and
 * reads a schema back as text for comparison. One table of tables and columns, each marked with
 * the versions it belongs to, feeds both the CREATE script and the filter that decides which
 * values of a sample row are inserted. CreateOldDatabase() runs the script first, then inserts the
 * rows, moves the generators on and adds the foreign keys last, when the rows they refer to are in
 * place. TakeSnapshot() turns the system tables into sorted lines, and Missing() gives the lines
 * one list has and another lacks.
 */
#include "data/UpgradeFixtures.h"

#include <QDate>
#include <QSet>
#include <QVariant>

namespace upgradefixtures {

namespace {

// UNICODE_CI makes comparisons on the column ignore case, so 'Smith' equals 'smith' in SQL
// although the two differ in C++.
QString T(int n) { return QStringLiteral("VARCHAR(%1) CHARACTER SET UTF8 COLLATE UNICODE_CI").arg(n); }
// No character set or collation is named here, so the column takes the defaults of the database,
// while T(40) fixes both.
const QString G = QStringLiteral("VARCHAR(40)");  // identity columns of a table made at its version
const QString I = QStringLiteral("INTEGER");
const QString S = QStringLiteral("SMALLINT");
const QString F = QStringLiteral("FLOAT");
const QString D = QStringLiteral("DATE");
const QString TS = QStringLiteral("TIMESTAMP");
const QString B = QStringLiteral("BLOB SUB_TYPE 0 SEGMENT SIZE 1");
const QString NN = QStringLiteral("INTEGER NOT NULL");

// The column exists while since <= version < until, and has newType from retypedAt on. 999 stands
// for "not so far", as it lies above the versions used here. The helpers below and some entries of
// history() fill the members by position, so their order must not change.
struct Column
{
    QString name;
    QString type;          // the type when the column came
    int since = 100;       // the version that added it
    int until = 999;       // the first version without it
    int retypedAt = 999;   // the version that changed its type
    QString newType;
};

// The index list carries no version: SchemaScript() creates all indexes of a table as soon as the
// table exists. An index may therefore name just columns that are there from the table's first
// version on.
struct Table
{
    QString name;
    int since;
    QVector<Column> columns;
    // The second string is pasted between the parentheses of CREATE INDEX, so several columns are
    // written with commas, as in "NAME, ISSUED_YEAR".
    QVector<QPair<QString, QString>> indexes;  // name, columns
    QString generator;
    QString trigger;
    // Firebird runs the triggers of one event in ascending position.
    int triggerPosition = 0;
};

Column c(const QString& n, const QString& t, int since = 100) { return {n, t, since, 999, 999, QString()}; }
// Present at 100 and 101, absent from 102 on.
Column gone(const QString& n, const QString& t) { return {n, t, 100, 102, 999, QString()}; }
// Type t holds up to version at - 1 and nt from at on: WORLD_COINS_NUMBER has 50 characters at 102
// and 100 at 103.
Column widened(const QString& n, const QString& t, int at, const QString& nt) { return {n, t, 100, 999, at, nt}; }

// Derives the generator and trigger names from the table name: CON_IMAGE gives CON_IMAGE_ID_GEN
// and BI_CON_IMAGE_ID. Tables that break this pattern overwrite the members after the call.
Table table(const QString& name, int since, QVector<Column> columns, QVector<QPair<QString, QString>> indexes = {})
{
    return {name, since, std::move(columns), std::move(indexes), name + "_ID_GEN", "BI_" + name + "_ID", 0};
}

// Identity and sync columns that step 106 added to tables older than it.
Column guid106() { return c("UNIQUE_GUID", T(40), 106); }
Column sync106() { return c("SYNC", S, 106); }

// The list is built at the first call and shared by later ones. SchemaScript() and
// CreateOldDatabase() both read it, so a column added here with its version appears in the table
// and lets the values of that name in rows() through. The order of the columns is their order in
// the created table.
const QVector<Table>& history()
{
    static const QVector<Table> tables = [] {
        QVector<Table> t;
        // CONDITION is spelled out in braces because it both changes its type and goes: 30
        // characters at 100, 50 at 101, gone at 102. None of the helpers sets both.
        t << table("CON_COLLECTION", 100, {
            c("ID", NN), c("NAME", T(200)), c("NAME_SORT", T(200)), c("COU_ID", I), c("COU_NAME", T(150)),
            c("SERIES", T(200)), c("SERIES_SORT", T(200)), c("ISSUED_YEAR", I), c("DENOMINATION", T(50)),
            c("DENOMINATION_SORT", F), c("CURRENCY", T(150)), c("MINTAGE", "BIGINT"),
            c("COLNECT_CATALOG_NUMBER", T(200)), widened("WORLD_COINS_NUMBER", T(50), 103, T(100)),
            c("WORLD_COINS_NUMBER_K", I), c("FIRST_ISSUED_YEAR", I), c("FIRST_ISSUED_DATE", D),
            c("LAST_ISSUED_YEAR", I), c("LAST_ISSUED_DATE", D), c("DISTRIBUTION", T(150)), c("MINT", T(200)),
            c("COMPOSITION", T(100)), c("COMPOSITION_DETAILS", T(200), 106), c("COMPOSITION_SILVER", I, 110),
            c("COMPOSITION_GOLD", I, 110), c("COMPOSITION_PLATINUM", I, 110), c("WEIGHT", T(50)),
            c("DIAMETER", T(50)), widened("CATALOG_NUMBER", T(50), 103, T(100)), c("CATALOG_NUMBER_K", I, 106),
            c("CATALOG_NUMBER_2", T(100), 108), c("CATALOG_NUMBER_2_K", I, 108), c("NGC_CODE", T(200), 110),
            c("EDGE", T(100)), c("ORIENTATION", T(100), 104), c("RIM", T(100), 104),
            widened("SHAPE", T(50), 104, T(100)), c("MOTIF_OBVERSE", T(200), 106), c("MOTIF_REVERSE", T(200), 106),
            c("INDEX_CUSTOM", T(30)), c("PCGS_CODE", T(200), 106), c("CUSTOM_CODE", T(200), 108),
            c("RARITY_SCALE", T(200), 106), c("FIND_LOCATION", T(200), 106), c("GROUP_NAME", T(100)),
            c("CUSTOM1", T(50)), c("CUSTOM2", T(50)), c("CUSTOM3", T(150), 102), c("DESCRIPTION", T(4000)),
            c("NOTE", T(4000)), c("RECORD_ADDED", TS), c("RECORD_LAST_EDIT", TS),
            c("RECORD_LAST_COLNECT_DATA_EDIT", TS), c("RECORD_LAST_COLNECT_SEND", TS, 102),
            widened("WEB_LINK1", T(250), 108, T(350)), widened("WEB_LINK2", T(250), 108, T(350)),
            c("UNIQUE_NUMBER", I), c("UNIQUE_GUID", G), c("COLNECT_IMAGE_FRONT_EXISTS", S),
            c("COLNECT_IMAGE_FRONT_URL", T(500), 106), c("IMAGE_FRONT_ID", T(10)), c("IMAGE_FRONT_SMALL", B),
            c("IMAGE_FRONT_LARGE", B), c("COLNECT_IMAGE_BACK_EXISTS", S), c("COLNECT_IMAGE_BACK_URL", T(500), 106),
            c("IMAGE_BACK_ID", T(10)), c("IMAGE_BACK_SMALL", B), c("IMAGE_BACK_LARGE", B), c("SYNC", S, 106),
            // moved into their own tables by 102
            {"CONDITION", T(30), 100, 102, 101, T(50)}, gone("CERTIFIED_BY", T(100)), gone("UNUSED", T(50)),
            gone("LOCATION_ALBUM", T(100)), gone("LOCATION_ALBUM_PAGE", I), gone("LOCATION1", T(100)),
            gone("QUANTITY", I), gone("PURCHASE_DATE", D), gone("PURCHASE_VALUE", F), gone("PURCHASE_QUANTITY", I),
            gone("PURCHASE_FROM", T(200)), gone("SELL_VALUE1", F), gone("SELL_VALUE2", F), gone("SELL_VALUE3", F),
        }, {
            {"IDX_CON_COLLECTION01", "NAME"}, {"IDX_CON_COLLECTION02", "NAME_SORT"},
            {"IDX_CON_COLLECTION03", "SERIES"}, {"IDX_CON_COLLECTION04", "SERIES_SORT"},
            {"IDX_CON_COLLECTION05", "COU_NAME"}, {"IDX_CON_COLLECTION06", "ISSUED_YEAR"},
            {"IDX_CON_COLLECTION07", "NAME, ISSUED_YEAR"}, {"IDX_CON_COLLECTION08", "NAME_SORT, ISSUED_YEAR"},
            {"IDX_CON_COLLECTION09", "DENOMINATION_SORT"}, {"IDX_CON_COLLECTION10", "MINT"},
            {"IDX_CON_COLLECTION11", "CURRENCY"},
        });
        // LOCATION_ALBUM_PAGE changes its kind, not just its length: INTEGER up to 108, text of 50
        // characters from 109. That text names a character set but no collation, unlike T(50).
        t << table("CON_COLLECTION_QUANTITES", 102, {
            c("ID", NN, 102), c("UNIQUE_GUID", T(40), 106), c("COL_ID", NN, 102), c("CON_ID", I, 106),
            c("CONDITION", T(50), 102), c("CERTIFIED_BY", T(100), 102), c("QUANTITY_HAVE", I, 102),
            c("QUANTITY_WISH", I, 102), c("QUANTITY_TRADE", I, 102), c("QUANTITY_SELL", I, 102),
            c("VALUE_SELL", F, 102), c("VALUE_PRICE", F, 103), c("VALUE_ESTIMATE_VALUE", F, 103),
            c("VALUE_CATALOG", F, 102), c("VALUE_CATALOG_2", F, 102), c("LOCATION_ALBUM", T(100), 102),
            {"LOCATION_ALBUM_PAGE", I, 102, 999, 109, "VARCHAR(50) CHARACTER SET UTF8"},
            c("LOCATION1", T(100), 102), c("NOTE", T(4000), 109), c("SYNC", S, 106),
        }, {{"IDX_CON_COLLECTION_QUANTITES01", "COL_ID"}});
        // CON_ID is a SMALLINT here and in the sales but an INTEGER in CON_COLLECTION_QUANTITES.
        // The difference shows in a snapshot, whose column lines carry the field type.
        t << table("CON_COLLECTION_PURCHASES", 102, {
            c("ID", NN, 102), c("UNIQUE_GUID", T(40), 106), c("COL_ID", NN, 102), c("PURCHASE_DATE", D, 102),
            c("PURCHASE_VALUE", F, 102), c("PURCHASE_QUANTITY", I, 102), c("PURCHASE_SUM", F, 102),
            c("PEO_ID", I, 102), c("CON_ID", S, 109), c("CERTIFICAT_NO", T(200), 110), c("NOTE", T(4000), 102),
            c("SYNC", S, 106),
        }, {{"IDX_CON_COLLECTION_PURCHASES01", "COL_ID"}});
        t << table("CON_COLLECTION_SALES", 102, {
            c("ID", NN, 102), c("UNIQUE_GUID", T(40), 106), c("COL_ID", NN, 102), c("SALE_DATE", D, 102),
            c("SALE_VALUE", F, 102), c("SALE_QUANTITY", I, 102), c("SALE_SUM", F, 102), c("PEO_ID", I, 102),
            c("CON_ID", S, 109), c("CERTIFICAT_NO", T(200), 110), c("NOTE", T(4000), 102), c("SYNC", S, 106),
        }, {{"IDX_CON_COLLECTION_SALES01", "COL_ID"}});
        t << table("CON_COUNTRY", 100, {
            c("ID", NN), guid106(), c("NAME", T(150)), c("NAME_EN", T(150)), c("UNIQUE_NUMBER", I), c("SYS", S),
            sync106(),
        }, {{"IDX_CON_COUNTRY1", "NAME"}});
        // The language tables have neither UNIQUE_GUID nor SYNC and so stay out of kSyncTables.
        // UNIQUE_NUMBER ties a translated name to its country.
        t << table("CON_COUNTRY_LANGUAGE", 105, {
            c("ID", NN, 105), c("NAME", T(150), 105), c("LANGUAGE", T(5), 105), c("UNIQUE_NUMBER", I, 105),
        }, {{"IDX_CON_COUNTRY_LANGUAGE1", "NAME"}});
        t << table("CON_KEYWORDS", 100, {
            c("ID", NN), guid106(), c("NAME", T(150)), c("NAME_EN", T(150)), c("UNIQUE_NUMBER", I), c("SYS", S),
            sync106(),
        });
        t << table("CON_KEYWORDS_LANGUAGE", 105, {
            c("ID", NN, 105), c("NAME", T(150), 105), c("LANGUAGE", T(5), 105), c("UNIQUE_NUMBER", I, 105),
        });
        t << table("CON_COL_KEY_LINK", 100, {c("ID", NN), guid106(), c("KEY_ID", I), c("COL_ID", I), sync106()},
                   {{"IDX_CON_COL_KEY_LINK1", "COL_ID"}, {"IDX_CON_COL_KEY_LINK2", "KEY_ID"}});
        t << table("CON_IMAGE", 100, {
            c("ID", NN), guid106(), c("NAME", T(150)), c("COL_ID", I), c("NOTES", T(500)), c("PRIMAR", S),
            c("COLNECT_ADD", S, 107), c("COLNECT_ADD_URL", T(500), 107), c("IMAGE", B), c("POS", I), sync106(),
        }, {{"IDX_CON_IMAGE1", "COL_ID"}});
        // A type string is pasted whole behind the column name, which is why it can carry a
        // default, as SYS does.
        t << table("CON_STATUS", 100, {
            c("ID", NN), guid106(), c("NAME", T(150)), c("GROUP_ID", I), c("IS_GROUP", S), c("COLOR_INDEX", S, 107),
            c("POS", I), c("SYS", "SMALLINT DEFAULT 0"), c("SYS_INDEX", S), c("CHECKED", S), sync106(),
        });
        t << table("CON_COL_STA_LINK", 100, {c("ID", NN), guid106(), c("COL_ID", I), c("STA_ID", I), sync106()},
                   {{"IDX_CON_COL_STA_LINK1", "COL_ID"}, {"IDX_CON_COL_STA_LINK2", "STA_ID"}});
        t << table("CON_QUANTITES", 102, {
            c("ID", NN, 102), c("UNIQUE_GUID", T(40), 106), c("POS", NN, 102), c("CON_ID", I, 106),
            c("CONDITION", T(50), 102), c("SYNC", S, 106),
        });
        t << table("CON_PEOPLE", 102, {
            c("ID", NN, 102), c("UNIQUE_GUID", T(40), 106), c("NAME", T(200), 102), c("ADDRESS", T(4000), 102),
            c("PHONE", T(50), 102), c("EMAIL", T(500), 102), c("NOTE", T(4000), 102), c("SYNC", S, 106),
        });
        // The table and its UNIQUE_GUID both come with 106, hence the type G instead of T(40).
        t << table("CON_CONDITIONS", 106, {
            c("ID", NN, 106), c("UNIQUE_GUID", G, 106), c("NAME", T(50), 106), c("SYS", "SMALLINT DEFAULT 0", 106),
            c("SYS_INDEX", S, 106), c("POS", I, 106), c("SYNC", S, 106),
        });
        Table exportSettings = table("CON_CUSTOM_SETTINGS_EXPORT", 100, {
            c("ID", NN), c("NAME", T(150)), c("EXPORT_TYPE", S), c("PARAMETERS_CHECKED", T(20)),
            c("DESTINATION_FILE", T(4000)), c("FIELDS_EXPORT", T(4000)), c("FIELDS_SORT", T(4000)),
        });
        // The usual pattern would give a generator name of 33 characters and a trigger name of 32,
        // over the 31 that older Firebird releases allow for a name.
        exportSettings.generator = "CON_CUS_SETT_EXP_ID_GEN";
        exportSettings.trigger = "BI_CON_CUS_SETT_EXP_ID";
        t << exportSettings;
        Table statistics = table("CON_STATISTICS", 100, {c("ID", NN), c("REC_COUNT", "BIGINT"), c("COUNTRY_COUNT", I)});
        // The position is part of the trigger lines in TakeSnapshot(), so 0 instead of 1 would
        // show up in a comparison.
        statistics.triggerPosition = 1;
        t << statistics;
        t << table("CON_DEFAULT_VALUES", 102, {
            c("ID", NN, 102), c("TABLE_NAME", T(50), 102), c("FIELD_NAME", T(50), 102), c("FIELD_VALUE", T(4000), 102),
        });
        t << table("CON_SYNC_DB_CONFIG", 106, {
            c("ID", NN, 106), c("DATABASE_UNIQUE_GUID", G, 106), c("DATABASE_NAME", T(50), 106),
            c("LAST_SYNC_EXPORT", TS, 106), c("LAST_SYNC_IMPORT", TS, 106), c("SOURCE", T(50), 106),
        });
        t << table("CON_SYNC_PARAM_CONFIG", 106, {
            c("ID", NN, 106), c("ACTIVE", S, 106), c("TYPE", I, 106), c("PAR_DONT_EXPORT", S, 106),
            c("PAR_EXPORT_MAIN_IMAGES", S, 106), c("PAR_EXPORT_ADD_IMAGES", S, 106), c("PAR_DONT_IMPORT", S, 106),
            c("PAR_DONT_SHOW_SETTINGS", S, 106), c("DELETE_TRIGGERS_ACTIVE", S, 106),
        });
        // The default has to stand before NOT NULL in Firebird's column syntax.
        t << table("CON_SYNC_DB_LOG", 106, {
            c("ID", NN, 106), c("DATABASE_UNIQUE_GUID", G, 106), c("FILE_NAME", T(500), 106),
            c("SYNC_DATE", "TIMESTAMP DEFAULT 'NOW' NOT NULL", 106),
        });
        Table deleteLog = table("CON_SYNC_DELETE_LOG", 106, {
            c("ID", NN, 106), c("RECORD_UNIQUE_GUID", G, 106), c("TABLE_NAME", T(50), 106),
        });
        // This trigger name lacks the usual _ID at its end, while the generator keeps the pattern.
        deleteLog.trigger = "BI_CON_SYNC_DELETE_LOG";
        t << deleteLog;
        // Older files lack much of this row: the language columns come with 105, DATABASE_GUID
        // with 106, the last-run columns with 107.
        t << table("COM_DATABASE", 100, {
            c("ID", NN), c("DATABASE_GUID", T(40), 106), c("DATABASE_VERSION", I), c("DATABASE_LAST_BACKUP", D),
            c("DATABASE_LAST_RUN", D, 107), c("DATABASE_LAST_RUN_VERSION", I, 107),
            c("COLNECT_LOOKUP_LANGUAGE", T(5), 105), c("COLNECT_DATA_LANGUAGE", T(5), 105),
        });
        t << table("CON_UPDATE_RECORDS_LOG", 103, {
            c("ID", NN, 103), c("UPDATE_DATE", D, 103), c("RECORDS_UPDATED_COUNT", I, 103), c("LOG", B, 103),
        });
        return t;
    }();
    return tables;
}

// The upper bound is exclusive: a column with until = 102 exists at 101 and not at 102.
bool exists(const Column& col, int v) { return col.since <= v && v < col.until; }
// The version of the change counts as the new type: SHAPE has 50 characters at 103 and 100 at 104.
// Ask for the type after exists() has said yes, since the range of the column is not looked at
// here.
QString typeAt(const Column& col, int v) { return v >= col.retypedAt ? col.newType : col.type; }

// The delete triggers made for these tables read OLD.UNIQUE_GUID, so a table listed here must
// exist at 106 and have that column by then.
const QStringList kSyncTables = {
    "CON_COLLECTION", "CON_COLLECTION_QUANTITES", "CON_COLLECTION_PURCHASES", "CON_COLLECTION_SALES",
    "CON_COUNTRY", "CON_KEYWORDS", "CON_COL_KEY_LINK", "CON_IMAGE", "CON_STATUS", "CON_COL_STA_LINK",
    "CON_QUANTITES", "CON_PEOPLE", "CON_CONDITIONS",
};

using Row = QMap<QString, QVariant>;

// Pads n to twelve decimal digits, so guid(101) ends in 000000000101. The callers keep to separate
// ranges: items use 1 to 9, countries and keywords start at 101, conditions at 200, quantities at
// 301, people at 401, purchases at 501, sales at 601, links and the image at 701. A new row needs
// a number that is still free.
QString guid(int n) { return QStringLiteral("{00000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0')); }

// The order is part of the data: entry i gets ID and SYS_INDEX i + 1. "Very Good (VG)" at index 6
// has ID 7, and the CON_ID values written out in rows() rely on that.
const char* const kConditionNames[10] = {
    "Mint (FDC)", "Mint (UNC)", "About Uncirculated (UNC)", "Extra Fine (EF/XF)", "Very Fine (VF)",
    "Fine (F)", "Very Good (VG)", "Good (G)", "Fair", "Poor",
};
// The index equals the SYS_INDEX of the status, not its ID: entry 4 belongs to the row with ID 6.
const char* const kStatusGuids[5] = {
    "{A90658EE-C568-405F-AEEC-A26F04C18B2F}", "{61E4EEA1-64E1-4018-A285-DD1D645E8FB7}",
    "{B247A6C2-F4BD-449C-86BA-3BC764FF512B}", "{F6DFCF6F-EAB3-4CC4-8292-0C58B65DE105}",
    "{DF063F02-F2A5-4519-81CA-32813DB1C2E3}",
};

// The rows of a file at version v; columns the version lacks are left out when inserting.
QVector<QPair<QString, Row>> rows(int v)
{
    // A list of pairs instead of a map by table, because a table can have several rows and they
    // are inserted in the order added.
    QVector<QPair<QString, Row>> r;
    auto add = [&](const char* t, Row row) { r.append({QString::fromLatin1(t), std::move(row)}); };
    // From 102 on the quantities and purchases of the items lie in tables of their own. The rows
    // below take one form or the other, depending on this flag.
    const bool moved = v >= 102;

    add("COM_DATABASE", {{"ID", 1}, {"DATABASE_VERSION", v}, {"DATABASE_GUID", "6F1B2C3D-0000-4000-8000-000000000001"},
                         {"COLNECT_LOOKUP_LANGUAGE", "en"}, {"COLNECT_DATA_LANGUAGE", "en"},
                         {"DATABASE_LAST_RUN", QDate(2020, 1, 2)}, {"DATABASE_LAST_RUN_VERSION", v}});
    // The count starts at 0 because the insert trigger on CON_COLLECTION raises it by one per
    // item. The row must have ID 1, the one that trigger updates.
    add("CON_STATISTICS", {{"ID", 1}, {"REC_COUNT", 0}, {"COUNTRY_COUNT", 2}});

    add("CON_COUNTRY", {{"ID", 1}, {"NAME", "Germany"}, {"NAME_EN", "Germany"}, {"UNIQUE_NUMBER", 276}, {"SYS", 1},
                        {"UNIQUE_GUID", guid(101)}});
    // A country entered by the user: SYS is 0 and UNIQUE_NUMBER stays NULL, so no translation can
    // be tied to it.
    add("CON_COUNTRY", {{"ID", 2}, {"NAME", "Atlantis"}, {"SYS", 0}, {"UNIQUE_GUID", guid(102)}, {"SYNC", 1}});
    add("CON_KEYWORDS", {{"ID", 1}, {"NAME", "Animals"}, {"UNIQUE_NUMBER", 7}, {"SYS", 1}, {"UNIQUE_GUID", guid(103)}});
    // Leaving out unknown columns does not help with a table that does not exist yet: the INSERT
    // would still be sent, with an empty column list, and fail. Rows of tables newer than 100
    // therefore need a version check such as this one.
    if (v >= 105) {
        add("CON_COUNTRY_LANGUAGE", {{"ID", 1}, {"NAME", "Deutschland"}, {"LANGUAGE", "de"}, {"UNIQUE_NUMBER", 276}});
        add("CON_KEYWORDS_LANGUAGE", {{"ID", 1}, {"NAME", "Tiere"}, {"LANGUAGE", "de"}, {"UNIQUE_NUMBER", 7}});
    }

    // Statuses: the system rows under names of the user's language.
    const int color = -1;
    // Up to 105 the UNIQUE_GUID given here is dropped at insertion, so SYS_INDEX is what
    // identifies the system statuses, whose names give no fixed text to look for.
    add("CON_STATUS", {{"ID", 1}, {"NAME", "Zustand"}, {"IS_GROUP", 1}, {"POS", 1}, {"SYS", 1}, {"SYS_INDEX", 0},
                       {"COLOR_INDEX", color}, {"UNIQUE_GUID", kStatusGuids[0]}});
    add("CON_STATUS", {{"ID", 2}, {"NAME", "Habe"}, {"GROUP_ID", 1}, {"IS_GROUP", 0}, {"POS", 1}, {"SYS", 1},
                       {"SYS_INDEX", 1}, {"COLOR_INDEX", color}, {"UNIQUE_GUID", kStatusGuids[1]}});
    add("CON_STATUS", {{"ID", 3}, {"NAME", "Suche"}, {"GROUP_ID", 1}, {"IS_GROUP", 0}, {"POS", 2}, {"SYS", 1},
                       {"SYS_INDEX", 2}, {"COLOR_INDEX", color}, {"UNIQUE_GUID", kStatusGuids[2]}});
    add("CON_STATUS", {{"ID", 4}, {"NAME", "Tausch"}, {"GROUP_ID", 1}, {"IS_GROUP", 0}, {"POS", 3}, {"SYS", 1},
                       {"SYS_INDEX", 3}, {"COLOR_INDEX", color}, {"UNIQUE_GUID", kStatusGuids[3]}});
    // Position 5 leaves 4 free for the status Sell, which is added from 102 on. At 100 and 101 the
    // positions run 1, 2, 3, 5.
    add("CON_STATUS", {{"ID", 5}, {"NAME", "Gift"}, {"GROUP_ID", 1}, {"IS_GROUP", 0}, {"POS", 5}, {"SYS", 0},
                       {"COLOR_INDEX", 3}, {"UNIQUE_GUID", guid(105)}, {"SYNC", 1}});
    if (v >= 102) {
        add("CON_STATUS", {{"ID", 6}, {"NAME", "Sell"}, {"GROUP_ID", 1}, {"IS_GROUP", 0}, {"POS", 4}, {"SYS", 1},
                           {"SYS_INDEX", 4}, {"COLOR_INDEX", color}, {"UNIQUE_GUID", kStatusGuids[4]}});
    }
    if (v >= 106) {
        // The group has ID 7, and the next row points to it with GROUP_ID 7. Both have SYS 0 and
        // no SYS_INDEX, though their GUIDs are fixed like those of the system rows.
        add("CON_STATUS", {{"ID", 7}, {"NAME", "Custom Tags"}, {"IS_GROUP", 1}, {"POS", 2}, {"SYS", 0},
                           {"COLOR_INDEX", color}, {"UNIQUE_GUID", "{DB1014A6-F749-4F3D-ADBA-B5B31BF28CF7}"}});
        add("CON_STATUS", {{"ID", 8}, {"NAME", "For replace"}, {"GROUP_ID", 7}, {"IS_GROUP", 0}, {"POS", 1},
                           {"SYS", 0}, {"COLOR_INDEX", color}, {"UNIQUE_GUID", "{27DE172F-6A4B-436B-9E42-7D532D905F51}"}});
        for (int i = 0; i < 10; ++i) {
            // With i = 6 this gives ID 7, "Very Good (VG)" and guid(206).
            add("CON_CONDITIONS", {{"ID", i + 1}, {"NAME", kConditionNames[i]}, {"SYS", 1}, {"SYS_INDEX", i + 1},
                                   {"POS", i + 1}, {"UNIQUE_GUID", guid(200 + i)}, {"SYNC", 1}});
        }
    }

    // Items. Up to 101 they carry quantities and purchases themselves.
    struct Item
    {
        int id;
        const char* name;
        // A null pointer leaves CATALOG_NUMBER out of the row, so it is NULL in the file; "" as in
        // item 3 writes an empty text.
        const char* catalog;
        // Values for columns that go at 102; they are merged into the row just for 100 and 101.
        Row old;
    };
    // The grade is called Excellent at 100 and Extra Fine from 101 on, so a file at 101 must carry
    // the new word already.
    const QString excellent = v >= 101 ? QStringLiteral("Extra Fine") : QStringLiteral("Excellent");
    // Each item is one case for the move of 102, with its result in the rows further down. Item 2
    // skips SELL_VALUE2 and gives two quantity rows. Items 3 and 4 differ by a trailing blank and
    // share one person, while item 5 with a small s gets another. Item 7 has a blank condition and
    // gives no row. " Average " becomes "Fair", and "mint" stays as it is without a CON_ID.
    const QVector<Item> items = {
        {1, "Excellent coin", "KM# 123a", {{"CONDITION", excellent}, {"UNUSED", "old"}}},
        {2, "Two sell values", "1234567890", {{"CONDITION", "Very Good"}, {"QUANTITY", 2}, {"SELL_VALUE1", 10.0},
                                               {"SELL_VALUE3", 12.0}}},
        {3, "Bought from Smith", "", {{"PURCHASE_VALUE", 5.0}, {"PURCHASE_FROM", "Smith"}}},
        {4, "Bought from Smith again", "abc", {{"PURCHASE_VALUE", 3.0}, {"PURCHASE_QUANTITY", 2},
                                                {"PURCHASE_DATE", QDate(2001, 2, 3)}, {"PURCHASE_FROM", "Smith "}}},
        {5, "Bought from smith", nullptr, {{"PURCHASE_FROM", "smith"}}},
        {6, "Own grade", nullptr, {{"CONDITION", "My own grade"}, {"CERTIFIED_BY", "PCGS"},
                                   {"LOCATION_ALBUM", "Album A"}, {"LOCATION_ALBUM_PAGE", 7}, {"LOCATION1", "Shelf"}}},
        {7, "Nothing old", nullptr, {{"CONDITION", "   "}, {"UNUSED", "x"}}},
        {8, "Average", nullptr, {{"CONDITION", " Average "}}},
        {9, "Lower case", nullptr, {{"CONDITION", "mint"}}},
    };
    for (const Item& item : items) {
        Row row = {{"ID", item.id}, {"NAME", item.name}, {"UNIQUE_GUID", guid(item.id)}, {"SYNC", 1}};
        if (item.catalog)
            row["CATALOG_NUMBER"] = QString::fromLatin1(item.catalog);
        // Item 1 is the one item with a country; in the others COU_ID stays NULL, which the
        // foreign key added later allows.
        if (item.id == 1)
            row["COU_ID"] = 1;
        // The number out of "KM# 123a". The column comes with 106, and in older files the value is
        // dropped at insertion.
        if (item.id == 1)
            row["CATALOG_NUMBER_K"] = 123;
        // The texts "1234567890" and "abc" both go with -1. Item 3 with its empty text and the
        // items without a text keep NULL.
        if (item.id == 2 || item.id == 4)
            row["CATALOG_NUMBER_K"] = -1;
        if (!moved)
            row.insert(item.old);
        add("CON_COLLECTION", row);
    }

    if (moved) {
        // What the move of 102 made of the old columns.
        auto q = [&](int id, int col, const char* condition, Row more = {}) {
            // The quantity rows get GUIDs from 301 on. Version 102 to 105 files keep neither
            // UNIQUE_GUID nor SYNC, as both columns come with 106.
            Row row = {{"ID", id}, {"COL_ID", col}, {"UNIQUE_GUID", guid(300 + id)}, {"SYNC", 1}};
            if (condition)
                row["CONDITION"] = QString::fromLatin1(condition);
            // Inserted last, so a value in more would replace a default of the same name.
            row.insert(more);
            add("CON_COLLECTION_QUANTITES", row);
        };
        // "Extra Fine" of item 1 in its full form; it is the fourth condition, hence CON_ID 4.
        q(1, 1, "Extra Fine (EF/XF)", {{"CON_ID", 4}});
        // The first row of item 2 takes the quantity 2 along with SELL_VALUE1. The second has just
        // the other value, so the quantity is not counted twice.
        q(2, 2, "Very Good (VG)", {{"QUANTITY_HAVE", 2}, {"VALUE_SELL", 10.0}, {"CON_ID", 7}});
        q(3, 2, "Very Good (VG)", {{"VALUE_SELL", 12.0}, {"CON_ID", 7}});
        // A grade of the user's own matches no entry in kConditionNames, so its text stays and
        // CON_ID is left NULL.
        q(4, 6, "My own grade", {{"CERTIFIED_BY", "PCGS"}, {"LOCATION_ALBUM", "Album A"},
                                 {"LOCATION_ALBUM_PAGE", 7}, {"LOCATION1", "Shelf"}});
        q(5, 8, "Fair", {{"CON_ID", 9}});
        q(6, 9, "mint");
        add("CON_PEOPLE", {{"ID", 1}, {"NAME", "Smith"}, {"UNIQUE_GUID", guid(401)}, {"SYNC", 1}});
        add("CON_PEOPLE", {{"ID", 2}, {"NAME", "smith"}, {"UNIQUE_GUID", guid(402)}, {"SYNC", 1}});
        // Items bought or sold without a quantity stand at 0 up to 105 and at 1 from 106 on. The
        // sums of 5.0 and 7.0 are the same in both cases.
        const int boughtQuantity = v >= 106 ? 1 : 0;
        add("CON_COLLECTION_PURCHASES", {{"ID", 1}, {"COL_ID", 3}, {"PURCHASE_VALUE", 5.0},
                                         {"PURCHASE_QUANTITY", boughtQuantity}, {"PURCHASE_SUM", 5.0}, {"PEO_ID", 1},
                                         {"UNIQUE_GUID", guid(501)}});
        // The sum is 3.0 times 2. PEO_ID 1 is the same person as in the row before, because "Smith
        // " was matched without its trailing blank.
        add("CON_COLLECTION_PURCHASES", {{"ID", 2}, {"COL_ID", 4}, {"PURCHASE_VALUE", 3.0}, {"PURCHASE_QUANTITY", 2},
                                         {"PURCHASE_SUM", 6.0}, {"PEO_ID", 1}, {"PURCHASE_DATE", QDate(2001, 2, 3)},
                                         {"UNIQUE_GUID", guid(502)}});
        // Only the seller was known for item 5: the value and quantity are 0 in all versions from
        // 102 on, and PURCHASE_SUM stays NULL.
        add("CON_COLLECTION_PURCHASES", {{"ID", 3}, {"COL_ID", 5}, {"PURCHASE_VALUE", 0.0}, {"PURCHASE_QUANTITY", 0},
                                         {"PEO_ID", 2}, {"UNIQUE_GUID", guid(503)}});
        // The old columns of item 1 hold no sale; this row is here to give the sales table content
        // and to show the same step from 0 to 1.
        add("CON_COLLECTION_SALES", {{"ID", 1}, {"COL_ID", 1}, {"SALE_VALUE", 7.0}, {"SALE_QUANTITY", boughtQuantity},
                                     {"SALE_SUM", 7.0}, {"UNIQUE_GUID", guid(601)}});
        // The quantity template as 102 wrote it.
        add("CON_QUANTITES", {{"ID", 1}, {"POS", 1}, {"UNIQUE_GUID", "{2B2FF385-4A42-417D-A64A-2D512EE94471}"}});
        // The CON_ID values 2, 4 and 6 in these rows are the places of the names in
        // kConditionNames, counted from 1. The first row has no condition at all.
        add("CON_QUANTITES", {{"ID", 2}, {"POS", 2}, {"CONDITION", "Mint (UNC)"}, {"CON_ID", 2},
                              {"UNIQUE_GUID", "{2742D88A-0461-467C-B3B5-BEC1CD9DF34F}"}});
        add("CON_QUANTITES", {{"ID", 3}, {"POS", 3}, {"CONDITION", "Extra Fine (EF/XF)"}, {"CON_ID", 4},
                              {"UNIQUE_GUID", "{C6176E39-64BB-43ED-AD45-8929B4BDE911}"}});
        add("CON_QUANTITES", {{"ID", 4}, {"POS", 4}, {"CONDITION", "Fine (F)"}, {"CON_ID", 6},
                              {"UNIQUE_GUID", "{B91C99D4-CEA7-449F-954E-542477F6E761}"}});
    }

    // The link rows and the image all belong to item 1. The status link needs item 1 and status 2
    // to exist, since foreign keys are put on both of its columns afterwards.
    add("CON_COL_KEY_LINK", {{"ID", 1}, {"KEY_ID", 1}, {"COL_ID", 1}, {"UNIQUE_GUID", guid(701)}});
    add("CON_COL_STA_LINK", {{"ID", 1}, {"COL_ID", 1}, {"STA_ID", 2}, {"UNIQUE_GUID", guid(702)}});
    add("CON_IMAGE", {{"ID", 1}, {"COL_ID", 1}, {"NAME", "Back"}, {"POS", 1}, {"IMAGE", QByteArray("\xff\xd8", 2)},
                      {"UNIQUE_GUID", guid(703)}});
    return r;
}

} // namespace

// Walks through history() and writes, for each table known at that version, the table, its key,
// its indexes, its generator and its ID trigger. Triggers that touch other tables follow after the
// loop. Foreign keys are not part of the script; CreateOldDatabase() adds them after the rows.
QString SchemaScript(int version)
{
    QString s;
    for (const Table& t : history()) {
        if (t.since > version)
            continue;
        QStringList cols;
        QSet<QString> present;
        for (const Column& col : t.columns) {
            if (exists(col, version)) {
                cols << col.name + QLatin1Char(' ') + typeAt(col, version);
                present.insert(col.name);
            }
        }
        s += QStringLiteral("CREATE TABLE %1 (%2);\n").arg(t.name, cols.join(QStringLiteral(", ")));
        // Firebird accepts a primary key just on NOT NULL columns, so the ID of a table in
        // history() has to be declared with NN.
        s += QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY (ID);\n").arg(t.name);
        for (const auto& index : t.indexes)
            s += QStringLiteral("CREATE INDEX %1 ON %2 (%3);\n").arg(index.first, t.name, index.second);
        s += QStringLiteral("CREATE GENERATOR %1;\n").arg(t.generator);
        // The ID is drawn from the generator only when none is given, so the fixed ids of the
        // sample rows survive. SET TERM is needed because the trigger body itself contains
        // semicolons, which would otherwise end the statement too early.
        s += QStringLiteral("SET TERM ^ ;\nCREATE TRIGGER %1 FOR %2 ACTIVE BEFORE INSERT POSITION %3 AS\n"
                            "BEGIN IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(%4, 1); END^\nSET TERM ; ^\n")
                 .arg(t.trigger, t.name)
                 .arg(t.triggerPosition)
                 .arg(t.generator);
    }
    // These come after the loop because they refer to CON_STATISTICS, which is created later than
    // CON_COLLECTION. Position 1 puts the insert trigger behind the one that fills the ID.
    s += QStringLiteral(
        "SET TERM ^ ;\n"
        "CREATE TRIGGER CON_COLLECTION_INS FOR CON_COLLECTION ACTIVE BEFORE INSERT POSITION 1 AS\n"
        "BEGIN UPDATE CON_STATISTICS SET REC_COUNT = REC_COUNT + 1 WHERE ID = 1; END^\n"
        "CREATE TRIGGER CON_COLLECTION_DEL FOR CON_COLLECTION ACTIVE BEFORE DELETE POSITION 1 AS\n"
        "BEGIN UPDATE CON_STATISTICS SET REC_COUNT = REC_COUNT - 1 WHERE ID = 1; END^\n"
        "SET TERM ; ^\n");
    if (version >= 106) {
        for (const QString& t : kSyncTables) {
            // A deletion is logged only if both switches are 1. The sample rows put nothing into
            // CON_SYNC_PARAM_CONFIG, so both selects give NULL and a fresh fixture logs no
            // deletions. The table name is cut to 22 characters: with SYNC_ and _DEL that makes 31
            // at most, and the cut names of the list still differ from each other.
            s += QStringLiteral(
                     "SET TERM ^ ;\nCREATE TRIGGER SYNC_%1_DEL FOR %2 ACTIVE BEFORE DELETE POSITION 1 AS\n"
                     "BEGIN IF ((SELECT ACTIVE FROM CON_SYNC_PARAM_CONFIG) = 1 AND "
                     "(SELECT DELETE_TRIGGERS_ACTIVE FROM CON_SYNC_PARAM_CONFIG) = 1) THEN "
                     "INSERT INTO CON_SYNC_DELETE_LOG (RECORD_UNIQUE_GUID, TABLE_NAME) VALUES (OLD.UNIQUE_GUID, '%2'); END^\n"
                     "SET TERM ; ^\n")
                     .arg(t.left(22), t);
        }
    }
    return s;
}

// Creates the file at path and returns the open attachment, which the caller owns and should let
// go of before other code opens the file on its own. A failing schema statement is thrown as
// fb::Error with the first failure's message and text.
std::unique_ptr<fb::Attachment> CreateOldDatabase(const QString& path, int version)
{
    fb::ConnectParams params;
    params.database = path;
    auto att = fb::Attachment::create(params);
    const fb::ScriptResult result = fb::runScript(*att, SchemaScript(version), true);
    if (!result.ok())
        throw fb::Error(QStringLiteral("fixture schema %1: %2 in %3")
                            .arg(version)
                            .arg(result.failures[0].message, result.failures[0].statement));

    // The sample rows name columns of several versions; this map says which of them the file has.
    // A table the version lacks gets no entry at all.
    QMap<QString, QSet<QString>> columns;
    for (const Table& t : history()) {
        for (const Column& col : t.columns) {
            if (t.since <= version && exists(col, version))
                columns[t.name].insert(col.name);
        }
    }
    auto tx = att->startTransaction(fb::TxMode::ReadWrite);
    for (const auto& [tableName, row] : rows(version)) {
        QStringList names;
        QVariantList values;
        // Names and values are appended in the same step, so they stay in line with the question
        // marks built from the number of names.
        for (auto it = row.begin(); it != row.end(); ++it) {
            if (columns.value(tableName).contains(it.key())) {
                names << it.key();
                values << it.value();
            }
        }
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        // Table and column names cannot be passed as parameters, so they are pasted into the text,
        // while the values go through the marks.
        att->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tableName, names.join(","), marks.join(",")),
                     values, tx.get());
    }
    // Generators past the fixed ids, as the program's own inserts would have left them.
    for (const Table& t : history()) {
        // The highest fixed ID is 10, from the conditions, so the next row inserted without an ID
        // gets 51.
        if (t.since <= version)
            att->execute(QStringLiteral("SET GENERATOR %1 TO 50").arg(t.generator), {}, tx.get());
    }
    // Takes the count from the table itself, 9 for the nine items, so it does not depend on what
    // the insert trigger did.
    att->execute(QStringLiteral("UPDATE CON_STATISTICS SET REC_COUNT = (SELECT COUNT(*) FROM CON_COLLECTION)"), {},
                 tx.get());
    // Added after the rows, so they could be inserted without regard to which table comes first.
    // Creating the key checks the rows already there: item 1 points to country 1, the others hold
    // NULL.
    att->execute(QStringLiteral("ALTER TABLE CON_COLLECTION ADD CONSTRAINT FK_CON_COLLECTION1 FOREIGN KEY (COU_ID) "
                                "REFERENCES CON_COUNTRY (ID)"),
                 {}, tx.get());
    tx->commit();
    // Run after the commit, so that the link row and the rows it points to are visible to the
    // script.
    fb::runScript(*att, QStringLiteral(
                            "ALTER TABLE CON_COL_STA_LINK ADD CONSTRAINT FK_CON_COL_STA_LINK1 FOREIGN KEY (COL_ID) "
                            "REFERENCES CON_COLLECTION (ID);\n"
                            "ALTER TABLE CON_COL_STA_LINK ADD CONSTRAINT FK_CON_COL_STA_LINK2 FOREIGN KEY (STA_ID) "
                            "REFERENCES CON_STATUS (ID);\n"),
                  true);
    return att;
}

// Describes the schema as lists of text lines, which can be compared without knowing the order in
// which things were created. Trigger bodies, generator values and the position of columns within a
// table are not part of the lines, so differences in these go unnoticed.
SchemaSnapshot TakeSnapshot(fb::Attachment& att)
{
    SchemaSnapshot s;
    // Runs one query and joins the fields of a row with blanks. Names in the system tables are
    // padded with blanks, hence the trimming. Sorting at the end makes the result independent of
    // the order the server returns.
    auto lines = [&](const QString& sql) {
        QStringList out;
        for (const QVariantList& r : att.queryRows(sql)) {
            QStringList parts;
            for (const QVariant& v : r)
                parts << (v.isNull() ? QStringLiteral("null") : v.toString().trimmed());
            out << parts.join(QLatin1Char(' '));
        }
        out.sort();
        return out;
    };
    s.tables = lines(QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    // Collation, NOT NULL and default can be set on the column or on its domain, and the column
    // wins. The length is counted in characters where there is one, so VARCHAR(50) in UTF8 gives
    // 50 and not its bytes. Without COALESCE, one NULL would turn the whole part into NULL and
    // hide its label.
    s.columns = lines(QStringLiteral(
        "SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME), 'type=' || F.RDB$FIELD_TYPE, "
        "'sub=' || COALESCE(F.RDB$FIELD_SUB_TYPE, 0), 'len=' || COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH), "
        "'cs=' || COALESCE(F.RDB$CHARACTER_SET_ID, -1), "
        "'coll=' || COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, -1), "
        "'notnull=' || COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0), "
        "'default=' || COALESCE(CAST(RF.RDB$DEFAULT_SOURCE AS VARCHAR(100)), CAST(F.RDB$DEFAULT_SOURCE AS VARCHAR(100)), '') "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"));
    s.generators = lines(QStringLiteral(
        "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    s.triggers = lines(QStringLiteral(
        "SELECT TRIM(RDB$TRIGGER_NAME), 'on', TRIM(RDB$RELATION_NAME), 'type=' || RDB$TRIGGER_TYPE, "
        "'pos=' || RDB$TRIGGER_SEQUENCE, 'inactive=' || COALESCE(RDB$TRIGGER_INACTIVE, 0) "
        "FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    // Names starting with RDB$ are given by the server, with numbers that depend on the order of
    // creation, so they are left out. The primary keys they belong to are covered by the next
    // query.
    s.indexes = lines(QStringLiteral(
        "SELECT TRIM(I.RDB$INDEX_NAME), 'on', TRIM(I.RDB$RELATION_NAME), '(' || LIST(TRIM(S.RDB$FIELD_NAME), ',') || ')' "
        "FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
        "WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND I.RDB$INDEX_NAME NOT STARTING WITH 'RDB$' "
        "GROUP BY I.RDB$INDEX_NAME, I.RDB$RELATION_NAME"));
    // Lists the table and its key columns without the constraint name, which the server makes up
    // when the statement gives none.
    s.keys = lines(QStringLiteral(
        "SELECT TRIM(C.RDB$RELATION_NAME), '(' || LIST(TRIM(S.RDB$FIELD_NAME), ',') || ')' "
        "FROM RDB$RELATION_CONSTRAINTS C JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
        "WHERE C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' GROUP BY C.RDB$RELATION_NAME"));
    // The referenced table is found through the unique or primary key constraint that the foreign
    // key names. A key over two columns would give two lines, one for each.
    s.foreignKeys = lines(QStringLiteral(
        "SELECT TRIM(C.RDB$CONSTRAINT_NAME), TRIM(C.RDB$RELATION_NAME) || '.' || TRIM(S.RDB$FIELD_NAME), '->', "
        "TRIM(P.RDB$RELATION_NAME) FROM RDB$RELATION_CONSTRAINTS C "
        "JOIN RDB$REF_CONSTRAINTS R ON R.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME "
        "JOIN RDB$RELATION_CONSTRAINTS P ON P.RDB$CONSTRAINT_NAME = R.RDB$CONST_NAME_UQ "
        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME WHERE C.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'"));
    return s;
}

// Looks in one direction: for a = {X, Y} and b = {Y, Z} the result is {X}, and Z is not reported.
// Comparing two schemas fully takes a second call with the lists swapped. The order of a is kept.
QStringList Missing(const QStringList& a, const QStringList& b)
{
    QStringList out;
    for (const QString& line : a) {
        if (!b.contains(line))
            out << line;
    }
    return out;
}

} // namespace upgradefixtures
