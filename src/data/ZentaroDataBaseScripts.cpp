/*
 * Describes the collection database as C++ lists (tables, indexes, foreign keys, start rows) and
 * turns them into Firebird SQL script text; it runs no SQL itself. The table, key and trigger
 * lists are built on first use and then shared by reference. CreateDatabaseScript joins the parts
 * as objects, rows, foreign keys, and the row inserts depend on that order because they leave ID
 * to the triggers made before them. The upgrade code reads the same lists, so an edit to a table
 * here also changes what some upgrade steps create and which indexes are added to existing files.
 */
#include "data/ZentaroDataBaseScripts.h"

#include "framework/HvxFunctions.h"

#include <QCoreApplication>

namespace {

// Column types. Text columns compare without regard to case; GUID columns keep the
// database's default (binary) collation so that GUIDs differing in case stay different.
QString T(int length)
{
    // T(200) gives VARCHAR(200) CHARACTER SET UTF8 COLLATE UNICODE_CI. The length counts
    // characters, not bytes.
    return QStringLiteral("VARCHAR(%1) CHARACTER SET UTF8 COLLATE UNICODE_CI").arg(length);
}
// These constants are filled during static initialisation of this source file. A static
// initialiser in another source file must not call SchemaTables(), or it could build the tables
// from strings that are still empty.
const QString G = QStringLiteral("VARCHAR(40)");
const QString I = QStringLiteral("INTEGER");
const QString S = QStringLiteral("SMALLINT");
const QString BIG = QStringLiteral("BIGINT");
const QString F = QStringLiteral("FLOAT");
const QString D = QStringLiteral("DATE");
const QString TS = QStringLiteral("TIMESTAMP");
const QString B = QStringLiteral("BLOB SUB_TYPE 0 SEGMENT SIZE 1");
// NOT NULL is needed on ID because it becomes the primary key. The same definition serves other
// mandatory integers, such as COL_ID in the quantity, purchase and sale rows.
const QString ID = QStringLiteral("INTEGER NOT NULL");

// Derives the generator and trigger names from the table name: CON_IMAGE gets CON_IMAGE_ID_GEN and
// BI_CON_IMAGE_ID. The suffix _ID_GEN takes 7 characters, so a table name of 24, such as
// CON_COLLECTION_PURCHASES, just reaches the engine's limit of 31. A longer name needs its own
// names set after this call.
SchemaTable table(const QString& name, QVector<SchemaColumn> columns, QVector<SchemaIndex> indexes = {})
{
    SchemaTable t;
    t.name = name;
    t.columns = std::move(columns);
    t.indexes = std::move(indexes);
    t.generator = name + QStringLiteral("_ID_GEN");
    t.idTrigger = QStringLiteral("BI_") + name + QStringLiteral("_ID");
    return t;
}

// The order here is the order of creation. Upgrade steps that pass no column list of their own
// create a table straight from this definition. A column added here therefore reaches existing
// files through such a step or through an ALTER TABLE in a step of its own.
QVector<SchemaTable> buildTables()
{
    QVector<SchemaTable> tables;

    // The index names matter beyond this list: the upgrade finds missing indexes by name alone. An
    // index whose columns change under the same name is not rebuilt in existing files, whereas a
    // new name makes it appear there.
    tables << table(QStringLiteral("CON_COLLECTION"), {
        {"ID", ID}, {"NAME", T(200)}, {"NAME_SORT", T(200)}, {"COU_ID", I}, {"COU_NAME", T(150)},
        {"SERIES", T(200)}, {"SERIES_SORT", T(200)}, {"ISSUED_YEAR", I}, {"DENOMINATION", T(50)},
        {"DENOMINATION_SORT", F}, {"CURRENCY", T(150)}, {"MINTAGE", BIG},
        {"COLNECT_CATALOG_NUMBER", T(200)}, {"WORLD_COINS_NUMBER", T(100)}, {"WORLD_COINS_NUMBER_K", I},
        {"FIRST_ISSUED_YEAR", I}, {"FIRST_ISSUED_DATE", D}, {"LAST_ISSUED_YEAR", I}, {"LAST_ISSUED_DATE", D},
        {"DISTRIBUTION", T(150)}, {"MINT", T(200)}, {"COMPOSITION", T(100)}, {"COMPOSITION_DETAILS", T(200)},
        {"COMPOSITION_SILVER", I}, {"COMPOSITION_GOLD", I}, {"COMPOSITION_PLATINUM", I},
        {"WEIGHT", T(50)}, {"DIAMETER", T(50)}, {"CATALOG_NUMBER", T(100)}, {"CATALOG_NUMBER_K", I},
        {"CATALOG_NUMBER_2", T(100)}, {"CATALOG_NUMBER_2_K", I}, {"NGC_CODE", T(200)}, {"EDGE", T(100)},
        {"ORIENTATION", T(100)}, {"RIM", T(100)}, {"SHAPE", T(100)}, {"MOTIF_OBVERSE", T(200)},
        {"MOTIF_REVERSE", T(200)}, {"INDEX_CUSTOM", T(30)}, {"PCGS_CODE", T(200)}, {"CUSTOM_CODE", T(200)},
        {"RARITY_SCALE", T(200)}, {"FIND_LOCATION", T(200)}, {"GROUP_NAME", T(100)}, {"CUSTOM1", T(50)},
        {"CUSTOM2", T(50)}, {"CUSTOM3", T(150)}, {"DESCRIPTION", T(4000)}, {"NOTE", T(4000)},
        {"RECORD_ADDED", TS}, {"RECORD_LAST_EDIT", TS}, {"RECORD_LAST_COLNECT_DATA_EDIT", TS},
        {"RECORD_LAST_COLNECT_SEND", TS}, {"WEB_LINK1", T(350)}, {"WEB_LINK2", T(350)},
        {"UNIQUE_NUMBER", I}, {"UNIQUE_GUID", G}, {"COLNECT_IMAGE_FRONT_EXISTS", S},
        {"COLNECT_IMAGE_FRONT_URL", T(500)}, {"IMAGE_FRONT_ID", T(10)}, {"IMAGE_FRONT_SMALL", B},
        {"IMAGE_FRONT_LARGE", B}, {"COLNECT_IMAGE_BACK_EXISTS", S}, {"COLNECT_IMAGE_BACK_URL", T(500)},
        {"IMAGE_BACK_ID", T(10)}, {"IMAGE_BACK_SMALL", B}, {"IMAGE_BACK_LARGE", B}, {"SYNC", S},
    }, {
        {"IDX_CON_COLLECTION01", {"NAME"}}, {"IDX_CON_COLLECTION02", {"NAME_SORT"}},
        {"IDX_CON_COLLECTION03", {"SERIES"}}, {"IDX_CON_COLLECTION04", {"SERIES_SORT"}},
        {"IDX_CON_COLLECTION05", {"COU_NAME"}}, {"IDX_CON_COLLECTION06", {"ISSUED_YEAR"}},
        {"IDX_CON_COLLECTION07", {"NAME", "ISSUED_YEAR"}}, {"IDX_CON_COLLECTION08", {"NAME_SORT", "ISSUED_YEAR"}},
        {"IDX_CON_COLLECTION09", {"DENOMINATION_SORT"}}, {"IDX_CON_COLLECTION10", {"MINT"}},
        {"IDX_CON_COLLECTION11", {"CURRENCY"}},
        {"IDX_CON_COLLECTION12", {"SYNC"}}, {"IDX_CON_COLLECTION13", {"UNIQUE_GUID"}},
        {"IDX_CON_COLLECTION14", {"ID"}, true},
        // The item number of an item with a front picture, none otherwise: Home's newest items
        // with a picture walk it from the top and never meet an item without one.
        {"IDX_CON_COLLECTION15", {}, true, QStringLiteral("IIF(IMAGE_FRONT_SMALL IS NULL, NULL, ID)")},
    });

    // COL_ID holds the ID of the item and may not be null, but no entry of SchemaForeignKeys ties
    // it to CON_COLLECTION. The engine therefore neither checks it nor clears these rows when an
    // item goes. The condition is kept both as a reference, CON_ID, and as text, CONDITION.
    tables << table(QStringLiteral("CON_COLLECTION_QUANTITES"), {
        {"ID", ID}, {"UNIQUE_GUID", G}, {"COL_ID", ID}, {"CON_ID", I}, {"CONDITION", T(50)},
        {"CERTIFIED_BY", T(100)}, {"QUANTITY_HAVE", I}, {"QUANTITY_WISH", I}, {"QUANTITY_TRADE", I},
        {"QUANTITY_SELL", I}, {"VALUE_SELL", F}, {"VALUE_PRICE", F}, {"VALUE_ESTIMATE_VALUE", F},
        {"VALUE_CATALOG", F}, {"VALUE_CATALOG_2", F}, {"LOCATION_ALBUM", T(100)},
        {"LOCATION_ALBUM_PAGE", T(50)}, {"LOCATION1", T(100)}, {"NOTE", T(4000)}, {"SYNC", S},
    }, {{"IDX_CON_COLLECTION_QUANTITES01", {"COL_ID"}}, {"IDX_CON_COLLECTION_QUANTITES02", {"SYNC"}},
        {"IDX_CON_COLLECTION_QUANTITES03", {"UNIQUE_GUID"}},
        // Lets the opening's condition check look up (condition id, condition name) pairs.
        {"IDX_CON_COLLECTION_QUANTITES04", {"CON_ID", "CONDITION"}}});

    // CON_ID is SMALLINT here and in the sales, but INTEGER in the quantity rows. Upgrade step 109
    // adds it with the same SMALLINT, so a change of type has to be made in both places.
    tables << table(QStringLiteral("CON_COLLECTION_PURCHASES"), {
        {"ID", ID}, {"UNIQUE_GUID", G}, {"COL_ID", ID}, {"PURCHASE_DATE", D}, {"PURCHASE_VALUE", F},
        {"PURCHASE_QUANTITY", I}, {"PURCHASE_SUM", F}, {"PEO_ID", I}, {"CON_ID", S},
        {"CERTIFICAT_NO", T(200)}, {"NOTE", T(4000)}, {"SYNC", S},
    }, {{"IDX_CON_COLLECTION_PURCHASES01", {"COL_ID"}}, {"IDX_CON_COLLECTION_PURCHASES02", {"SYNC"}},
        {"IDX_CON_COLLECTION_PURCHASES03", {"UNIQUE_GUID"}}});

    tables << table(QStringLiteral("CON_COLLECTION_SALES"), {
        {"ID", ID}, {"UNIQUE_GUID", G}, {"COL_ID", ID}, {"SALE_DATE", D}, {"SALE_VALUE", F},
        {"SALE_QUANTITY", I}, {"SALE_SUM", F}, {"PEO_ID", I}, {"CON_ID", S},
        {"CERTIFICAT_NO", T(200)}, {"NOTE", T(4000)}, {"SYNC", S},
    }, {{"IDX_CON_COLLECTION_SALES01", {"COL_ID"}}, {"IDX_CON_COLLECTION_SALES02", {"SYNC"}},
        {"IDX_CON_COLLECTION_SALES03", {"UNIQUE_GUID"}}});

    tables << table(QStringLiteral("CON_COUNTRY"), {
        {"ID", ID}, {"UNIQUE_GUID", G}, {"NAME", T(150)}, {"NAME_EN", T(150)}, {"UNIQUE_NUMBER", I},
        {"SYS", S}, {"SYNC", S},
    }, {{"IDX_CON_COUNTRY1", {"NAME"}}});

    tables << table(QStringLiteral("CON_COUNTRY_LANGUAGE"), {
        {"ID", ID}, {"NAME", T(150)}, {"LANGUAGE", T(5)}, {"UNIQUE_NUMBER", I},
    }, {{"IDX_CON_COUNTRY_LANGUAGE1", {"NAME"}}});

    tables << table(QStringLiteral("CON_KEYWORDS"), {
        {"ID", ID}, {"UNIQUE_GUID", G}, {"NAME", T(150)}, {"NAME_EN", T(150)}, {"UNIQUE_NUMBER", I},
        {"SYS", S}, {"SYNC", S},
    });

    tables << table(QStringLiteral("CON_KEYWORDS_LANGUAGE"), {
        {"ID", ID}, {"NAME", T(150)}, {"LANGUAGE", T(5)}, {"UNIQUE_NUMBER", I},
    });

    tables << table(QStringLiteral("CON_COL_KEY_LINK"), {
        {"ID", ID}, {"UNIQUE_GUID", G}, {"KEY_ID", I}, {"COL_ID", I}, {"SYNC", S},
    }, {{"IDX_CON_COL_KEY_LINK1", {"COL_ID"}}, {"IDX_CON_COL_KEY_LINK2", {"KEY_ID"}},
        {"IDX_CON_COL_KEY_LINK3", {"SYNC"}}, {"IDX_CON_COL_KEY_LINK4", {"UNIQUE_GUID"}}});

    tables << table(QStringLiteral("CON_IMAGE"), {
        {"ID", ID}, {"UNIQUE_GUID", G}, {"NAME", T(150)}, {"COL_ID", I}, {"NOTES", T(500)},
        {"PRIMAR", S}, {"COLNECT_ADD", S}, {"COLNECT_ADD_URL", T(500)}, {"IMAGE", B}, {"POS", I},
        {"SYNC", S},
    }, {{"IDX_CON_IMAGE1", {"COL_ID"}}, {"IDX_CON_IMAGE2", {"SYNC"}}, {"IDX_CON_IMAGE3", {"UNIQUE_GUID"}}});

    // SYS defaults to 0, so an insert that leaves it out makes a row that does not count as a
    // system status.
    tables << table(QStringLiteral("CON_STATUS"), {
        {"ID", ID}, {"UNIQUE_GUID", G}, {"NAME", T(150)}, {"GROUP_ID", I}, {"IS_GROUP", S},
        {"COLOR_INDEX", S}, {"POS", I}, {"SYS", S + QStringLiteral(" DEFAULT 0")}, {"SYS_INDEX", S},
        {"CHECKED", S}, {"SYNC", S},
    });

    tables << table(QStringLiteral("CON_COL_STA_LINK"), {
        {"ID", ID}, {"UNIQUE_GUID", G}, {"COL_ID", I}, {"STA_ID", I}, {"SYNC", S},
    }, {{"IDX_CON_COL_STA_LINK1", {"COL_ID"}}, {"IDX_CON_COL_STA_LINK2", {"STA_ID"}},
        {"IDX_CON_COL_STA_LINK3", {"SYNC"}}, {"IDX_CON_COL_STA_LINK4", {"UNIQUE_GUID"}}});

    // POS uses the NOT NULL definition, so an insert must give a position; nothing in the schema
    // fills it in.
    tables << table(QStringLiteral("CON_QUANTITES"), {
        {"ID", ID}, {"UNIQUE_GUID", G}, {"POS", ID}, {"CON_ID", I}, {"CONDITION", T(50)}, {"SYNC", S},
    });

    tables << table(QStringLiteral("CON_PEOPLE"), {
        {"ID", ID}, {"UNIQUE_GUID", G}, {"NAME", T(200)}, {"ADDRESS", T(4000)}, {"PHONE", T(50)},
        {"EMAIL", T(500)}, {"NOTE", T(4000)}, {"SYNC", S},
    });

    tables << table(QStringLiteral("CON_CONDITIONS"), {
        {"ID", ID}, {"UNIQUE_GUID", G}, {"NAME", T(50)}, {"SYS", S + QStringLiteral(" DEFAULT 0")},
        {"SYS_INDEX", S}, {"POS", I}, {"SYNC", S},
    });

    SchemaTable exportSettings = table(QStringLiteral("CON_CUSTOM_SETTINGS_EXPORT"), {
        {"ID", ID}, {"NAME", T(150)}, {"EXPORT_TYPE", S}, {"PARAMETERS_CHECKED", T(20)},
        {"DESTINATION_FILE", T(4000)}, {"FIELDS_EXPORT", T(4000)}, {"FIELDS_SORT", T(4000)},
    });
    // The engine's names have at most 31 characters.
    exportSettings.generator = QStringLiteral("CON_CUS_SETT_EXP_ID_GEN");
    // The table name has 26 characters. With _ID_GEN it would make 33 and with BI_ and _ID 32,
    // both over the limit, so both derived names are replaced.
    exportSettings.idTrigger = QStringLiteral("BI_CON_CUS_SETT_EXP_ID");
    tables << exportSettings;

    SchemaTable statistics = table(QStringLiteral("CON_STATISTICS"), {
        {"ID", ID}, {"REC_COUNT", BIG}, {"COUNTRY_COUNT", I},
    });
    // A position orders the triggers of one table that fire for the same event, the lower number
    // first. The other tables keep the default position 0.
    statistics.idTriggerPosition = 1;
    tables << statistics;

    tables << table(QStringLiteral("CON_DEFAULT_VALUES"), {
        {"ID", ID}, {"TABLE_NAME", T(50)}, {"FIELD_NAME", T(50)}, {"FIELD_VALUE", T(4000)},
    });

    tables << table(QStringLiteral("CON_SYNC_DB_CONFIG"), {
        {"ID", ID}, {"DATABASE_UNIQUE_GUID", G}, {"DATABASE_NAME", T(50)}, {"LAST_SYNC_EXPORT", TS},
        {"LAST_SYNC_IMPORT", TS}, {"SOURCE", T(50)},
    });

    tables << table(QStringLiteral("CON_SYNC_PARAM_CONFIG"), {
        {"ID", ID}, {"ACTIVE", S}, {"TYPE", I}, {"PAR_DONT_EXPORT", S}, {"PAR_EXPORT_MAIN_IMAGES", S},
        {"PAR_EXPORT_ADD_IMAGES", S}, {"PAR_DONT_IMPORT", S}, {"PAR_DONT_SHOW_SETTINGS", S},
        {"DELETE_TRIGGERS_ACTIVE", S},
    });

    // An insert that leaves out SYNC_DATE is stamped with the moment of the insert, and NOT NULL
    // refuses an explicit null.
    tables << table(QStringLiteral("CON_SYNC_DB_LOG"), {
        {"ID", ID}, {"DATABASE_UNIQUE_GUID", G}, {"FILE_NAME", T(500)},
        {"SYNC_DATE", TS + QStringLiteral(" DEFAULT 'NOW' NOT NULL")},
    });

    SchemaTable deleteLog = table(QStringLiteral("CON_SYNC_DELETE_LOG"), {
        {"ID", ID}, {"RECORD_UNIQUE_GUID", G}, {"TABLE_NAME", T(50)},
    });
    // This trigger name has no _ID at its end, unlike the one table() derives.
    deleteLog.idTrigger = QStringLiteral("BI_CON_SYNC_DELETE_LOG");
    tables << deleteLog;

    tables << table(QStringLiteral("COM_DATABASE"), {
        {"ID", ID}, {"DATABASE_GUID", T(40)}, {"DATABASE_VERSION", I}, {"DATABASE_LAST_BACKUP", D},
        {"DATABASE_LAST_RUN", D}, {"DATABASE_LAST_RUN_VERSION", I}, {"COLNECT_LOOKUP_LANGUAGE", T(5)},
        {"COLNECT_DATA_LANGUAGE", T(5)}, {"COUNTRY_LANGUAGE", T(5)}, {"KEYWORDS_LANGUAGE", T(5)},
        {"LOOKUP_LAST_UPDATE", D},
    });

    tables << table(QStringLiteral("CON_UPDATE_RECORDS_LOG"), {
        {"ID", ID}, {"UPDATE_DATE", D}, {"RECORDS_UPDATED_COUNT", I}, {"LOG", B},
    });

    return tables;
}

} // namespace

// The list is built at the first call and never changed afterwards. References to it, and the
// pointers FindSchemaTable hands out, stay valid while the program runs.
const QVector<SchemaTable>& SchemaTables()
{
    static const QVector<SchemaTable> tables = buildTables();
    return tables;
}

// Walks the list in creation order. A caller has to handle nullptr; a name in lower case already
// leads to it.
const SchemaTable* FindSchemaTable(const QString& name)
{
    for (const SchemaTable& t : SchemaTables()) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

// CreateDatabaseScript adds these after the start rows. The columns themselves may be null, and a
// null is not checked against the other table.
const QVector<SchemaForeignKey>& SchemaForeignKeys()
{
    static const QVector<SchemaForeignKey> keys = {
        {"FK_CON_COLLECTION1", "CON_COLLECTION", "COU_ID", "CON_COUNTRY", "ID"},
        {"FK_CON_COL_STA_LINK1", "CON_COL_STA_LINK", "COL_ID", "CON_COLLECTION", "ID"},
        {"FK_CON_COL_STA_LINK2", "CON_COL_STA_LINK", "STA_ID", "CON_STATUS", "ID"},
    };
    return keys;
}

// A table in this list must have a UNIQUE_GUID column, because the trigger made for it reads
// OLD.UNIQUE_GUID. Step 106 of the upgrade creates its triggers from the same list.
const QStringList& SyncDeleteLogTables()
{
    static const QStringList tables = {
        "CON_COLLECTION", "CON_COLLECTION_QUANTITES", "CON_COLLECTION_PURCHASES", "CON_COLLECTION_SALES",
        "CON_COUNTRY", "CON_KEYWORDS", "CON_COL_KEY_LINK", "CON_IMAGE", "CON_STATUS", "CON_COL_STA_LINK",
        "CON_QUANTITES", "CON_PEOPLE", "CON_CONDITIONS",
    };
    return tables;
}

// SYNC_ (5), 22 characters and _DEL (4) make 31, the longest name allowed.
// CON_COLLECTION_QUANTITES becomes SYNC_CON_COLLECTION_QUANTIT_DEL. Two tables whose first 22
// characters agree would get the same trigger name, so a new entry in SyncDeleteLogTables must
// differ within them.
QString SyncDeleteTriggerName(const QString& table)
{
    return QStringLiteral("SYNC_") + table.left(22) + QStringLiteral("_DEL");
}

// An expression wins over the columns, which are then ignored. The closing semicolon is left to
// CreateTableScript, because AddMissingIndexes runs the text as a single statement.
QString CreateIndexStatement(const SchemaTable& table, const SchemaIndex& index)
{
    if (!index.expression.isEmpty())
        return QStringLiteral("CREATE %1INDEX %2 ON %3 COMPUTED BY (%4)")
            .arg(index.descending ? QStringLiteral("DESCENDING ") : QString(), index.name, table.name, index.expression);
    // IDX_CON_COLLECTION07 gives CREATE INDEX IDX_CON_COLLECTION07 ON CON_COLLECTION (NAME,
    // ISSUED_YEAR). With no columns and no expression the brackets would be empty and the engine
    // would refuse the statement.
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(index.descending ? QStringLiteral("DESCENDING ") : QString(), index.name, table.name,
             index.columns.join(QStringLiteral(", ")));
}

// Takes the table as a value description, so the upgrade can pass a copy with an older column
// list. That list must contain ID, which the primary key and the trigger name directly.
QString CreateTableScript(const SchemaTable& table)
{
    QString sql = QStringLiteral("CREATE TABLE ") + table.name + QStringLiteral(" (\n");
    for (int i = 0; i < table.columns.size(); ++i) {
        const SchemaColumn& c = table.columns[i];
        // A comma follows each column but the last; one before the closing bracket would be a
        // syntax error.
        sql += QStringLiteral("    ") + c.name + QLatin1Char(' ') + c.definition
             + (i + 1 < table.columns.size() ? QStringLiteral(",\n") : QStringLiteral("\n"));
    }
    sql += QStringLiteral(");\n");
    sql += QStringLiteral("ALTER TABLE ") + table.name + QStringLiteral(" ADD PRIMARY KEY (ID);\n");
    for (const SchemaIndex& index : table.indexes) {
        sql += CreateIndexStatement(table, index) + QStringLiteral(";\n");
    }
    // The generator has to exist before the trigger, whose body calls GEN_ID on it.
    sql += QStringLiteral("CREATE GENERATOR ") + table.generator + QStringLiteral(";\n");
    // SET TERM switches the terminator to ^ so that the semicolons inside the body do not end the
    // CREATE TRIGGER early. The trigger fills ID only when it is null. Code that supplies an ID
    // itself must take it from the same generator, or a later generated number may collide with
    // it.
    sql += QStringLiteral("SET TERM ^ ;\n")
         + QStringLiteral("CREATE TRIGGER %1 FOR %2\nACTIVE BEFORE INSERT POSITION %3\nAS\nBEGIN\n"
                          "  IF (NEW.ID IS NULL) THEN\n    NEW.ID = GEN_ID(%4, 1);\nEND^\n")
               .arg(table.idTrigger, table.name, QString::number(table.idTriggerPosition), table.generator)
         + QStringLiteral("SET TERM ; ^\n");
    return sql;
}

// Keeps REC_COUNT in step with the item table inside the transaction that adds or deletes the
// item, so a rollback undoes both. The updates aim at the row with ID 1. Without that row they
// change nothing and raise no error, and a null count would stay null, which is why the start row
// holds 0.
QString CollectionCounterTriggersScript()
{
    return QStringLiteral(
        "SET TERM ^ ;\n"
        "CREATE TRIGGER CON_COLLECTION_INS FOR CON_COLLECTION\n"
        "ACTIVE BEFORE INSERT POSITION 1\nAS\nBEGIN\n"
        "  UPDATE CON_STATISTICS SET REC_COUNT = REC_COUNT + 1 WHERE ID = 1;\nEND^\n"
        "CREATE TRIGGER CON_COLLECTION_DEL FOR CON_COLLECTION\n"
        "ACTIVE BEFORE DELETE POSITION 1\nAS\nBEGIN\n"
        "  UPDATE CON_STATISTICS SET REC_COUNT = REC_COUNT - 1 WHERE ID = 1;\nEND^\n"
        "SET TERM ; ^\n");
}

// Logs a deletion only when both switches in CON_SYNC_PARAM_CONFIG are 1. With no row in that
// table the comparisons give null and nothing is logged, which is the state of a new collection.
// The table must not hold more than one row: the subselects would then fail, and the delete with
// them.
QString SyncDeleteTriggerScript(const QString& table)
{
    // The table name appears twice: as an identifier after FOR (%2), and as a quoted text (%3)
    // that becomes the logged TABLE_NAME.
    return QStringLiteral(
               "SET TERM ^ ;\n"
               "CREATE TRIGGER %1 FOR %2\n"
               "ACTIVE BEFORE DELETE POSITION 1\nAS\nBEGIN\n"
               "  IF ((SELECT ACTIVE FROM CON_SYNC_PARAM_CONFIG) = 1 AND\n"
               "      (SELECT DELETE_TRIGGERS_ACTIVE FROM CON_SYNC_PARAM_CONFIG) = 1) THEN\n"
               "    INSERT INTO CON_SYNC_DELETE_LOG (RECORD_UNIQUE_GUID, TABLE_NAME)\n"
               "    VALUES (OLD.UNIQUE_GUID, %3);\nEND^\n"
               "SET TERM ; ^\n")
        .arg(SyncDeleteTriggerName(table), table, QuotedSql(table));
}

// There is no ON DELETE clause, so the engine refuses to delete a country, item or status that
// rows still refer to. Callers have to remove the referring rows first.
QString ForeignKeyScript(const SchemaForeignKey& key)
{
    return QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4 (%5);\n")
        .arg(key.table, key.name, key.column, key.refTable, key.refColumn);
}

// All tables come before the first of these triggers. The triggers on CON_COLLECTION use
// CON_STATISTICS, CON_SYNC_PARAM_CONFIG and CON_SYNC_DELETE_LOG, which stand later in the list
// than CON_COLLECTION itself.
QString SchemaObjectsScript()
{
    QString sql;
    for (const SchemaTable& t : SchemaTables())
        sql += CreateTableScript(t);
    sql += CollectionCounterTriggersScript();
    for (const QString& t : SyncDeleteLogTables()) {
        if (!t.trimmed().isEmpty())
            sql += SyncDeleteTriggerScript(t);
    }
    return sql;
}

QString ForeignKeysScript()
{
    QString sql;
    for (const SchemaForeignKey& k : SchemaForeignKeys())
        sql += ForeignKeyScript(k);
    return sql;
}

// Entry n-1 pairs with the same entry of DefaultConditionGuids, so the two lists must be reordered
// together. Upgrade step 106 looks these texts up exactly, including case, so a changed spelling
// stops it from matching existing rows.
const std::array<const char*, 10> DefaultConditionNames = {
    "Mint (FDC)", "Mint (UNC)", "About Uncirculated (UNC)", "Extra Fine (EF/XF)", "Very Fine (VF)",
    "Fine (F)", "Very Good (VG)", "Good (G)", "Fair", "Poor",
};

const std::array<const char*, 10> DefaultConditionGuids = {
    "{B70C11A6-B421-402D-8873-C3FD9328DBD3}", "{96961AE9-59F1-4724-B0BA-FC4ECF4514A8}",
    "{7C02F5FC-18FF-421C-8B35-AC02BC0CE09D}", "{154C2F6C-09EB-4487-9DF9-B31052971586}",
    "{3D06FD04-C624-4DA9-8198-D03828FBDFA3}", "{EAB12030-5B69-42B1-999B-5B3CA52390F5}",
    "{BA37FF2D-1048-425C-BFF3-40A7764A55A7}", "{EC85964B-E82D-4E85-B2F2-DCD92EA0F01B}",
    "{F5A0528C-642D-440E-971E-B24A4A720AA7}", "{D9944451-2DE5-45D0-9B95-AB7125AF29CA}",
};

// The order fixes the IDs, because the inserts leave ID to the generator. The group numbers are
// those IDs: Have to Sell point to 1, the row Status, and For replace points to 6, the row Custom
// Tags. A row put in between shifts them.
const std::array<SystemStatusRow, 7> SystemStatusRows = {{
    {"{A90658EE-C568-405F-AEEC-A26F04C18B2F}", "Status", true, 0, true, 1, 1, 0},
    {"{61E4EEA1-64E1-4018-A285-DD1D645E8FB7}", "Have", true, 1, false, 1, 1, 1},
    {"{B247A6C2-F4BD-449C-86BA-3BC764FF512B}", "Wish", true, 1, false, 2, 1, 2},
    {"{F6DFCF6F-EAB3-4CC4-8292-0C58B65DE105}", "Trade", true, 1, false, 3, 1, 3},
    {"{DF063F02-F2A5-4519-81CA-32813DB1C2E3}", "Sell", true, 1, false, 4, 1, 4},
    {"{DB1014A6-F749-4F3D-ADBA-B5B31BF28CF7}", "Custom Tags", false, 0, true, 2, 0, -1},
    {"{27DE172F-6A4B-436B-9E42-7D532D905F51}", "For replace", false, 6, false, 1, 0, -1},
}};

// The position in the array is the SYS_INDEX, and the upgrade takes entry 4 as the name of Sell.
// The names follow the translator installed at the time of the call. They stand as literals so
// that Qt's lupdate can collect them.
std::array<QString, 5> TranslatedSystemStatusNames()
{
    return {
        QCoreApplication::translate("ZentaroDataBaseManagment", "Status"),
        QCoreApplication::translate("ZentaroDataBaseManagment", "Have"),
        QCoreApplication::translate("ZentaroDataBaseManagment", "Wish"),
        QCoreApplication::translate("ZentaroDataBaseManagment", "Trade"),
        QCoreApplication::translate("ZentaroDataBaseManagment", "Sell"),
    };
}

// Fixes identity, date and names once, so a script made from the result is the same however often
// it is built. The date is the local one.
NewDatabaseFacts NewDatabaseFacts::make(int databaseVersion)
{
    NewDatabaseFacts facts;
    facts.databaseGuid = NewGuidText().mid(1, 36);  // without the braces
    facts.databaseVersion = databaseVersion;
    facts.created = QDate::currentDate();
    facts.systemStatusNames = TranslatedSystemStatusNames();
    return facts;
}

// O'Brien becomes 'O''Brien', and an empty text becomes ''. This suits values; table and column
// names must not go through it.
QString QuotedSql(const QString& text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// Leaves ID out of the inserts, so it needs the triggers of SchemaObjectsScript in place and empty
// tables whose generators still start at the beginning.
QString NewDatabaseRowsScript(const NewDatabaseFacts& facts)
{
    const QString version = QString::number(facts.databaseVersion);
    const QString en = QuotedSql(QStringLiteral("en"));
    // The version fills both DATABASE_VERSION and DATABASE_LAST_RUN_VERSION (%2), and the one
    // language literal fills four columns (%4). The date is written as year-month-day, a form the
    // engine reads the same under any locale.
    QString sql = QStringLiteral(
                      "INSERT INTO COM_DATABASE (DATABASE_GUID, DATABASE_VERSION, DATABASE_LAST_RUN, "
                      "DATABASE_LAST_RUN_VERSION, COLNECT_LOOKUP_LANGUAGE, COLNECT_DATA_LANGUAGE, "
                      "COUNTRY_LANGUAGE, KEYWORDS_LANGUAGE) VALUES (%1, %2, %3, %2, %4, %4, %4, %4);\n")
                      .arg(QuotedSql(facts.databaseGuid), version,
                           QuotedSql(facts.created.toString(QStringLiteral("yyyy-MM-dd"))), en);
    // The first row of the table gets ID 1, the row the counter triggers update.
    sql += QStringLiteral("INSERT INTO CON_STATISTICS (REC_COUNT, COUNTRY_COUNT) VALUES (0, 0);\n");

    for (const SystemStatusRow& row : SystemStatusRows) {
        QString name = QString::fromLatin1(row.name);
        // The translated name is used only for rows marked for it and only when it is not empty;
        // otherwise the English name stays. The range check guards the array of five against a
        // sysIndex of -1.
        if (row.translated && row.sysIndex >= 0 && row.sysIndex < 5
            && !facts.systemStatusNames[row.sysIndex].isEmpty())
            name = facts.systemStatusNames[row.sysIndex];
        // The row Have is written with GROUP_ID 1, IS_GROUP 0, COLOR_INDEX -1, POS 1, SYS 1 and
        // SYS_INDEX 1. A groupId of 0 and a sysIndex of -1 become NULL. The values go in through
        // one arg() call, so a percent sign in a translated name is not taken for a placeholder.
        sql += QStringLiteral("INSERT INTO CON_STATUS (UNIQUE_GUID, NAME, GROUP_ID, IS_GROUP, COLOR_INDEX, POS, "
                              "SYS, SYS_INDEX) VALUES (%1, %2, %3, %4, -1, %5, %6, %7);\n")
                   .arg(QuotedSql(QString::fromLatin1(row.guid)), QuotedSql(name),
                        row.groupId ? QString::number(row.groupId) : QStringLiteral("NULL"),
                        QString::number(row.isGroup ? 1 : 0), QString::number(row.pos),
                        QString::number(row.sys),
                        row.sysIndex >= 0 ? QString::number(row.sysIndex) : QStringLiteral("NULL"));
    }

    // SYS_INDEX and POS both take the number counted from 1, so Mint (FDC) gets 1 and Poor gets
    // 10. The bound must equal the size of the two condition arrays.
    for (int i = 0; i < 10; ++i) {
        const QString n = QString::number(i + 1);
        sql += QStringLiteral("INSERT INTO CON_CONDITIONS (UNIQUE_GUID, NAME, SYS, SYS_INDEX, POS) "
                              "VALUES (%1, %2, 1, %3, %3);\n")
                   .arg(QuotedSql(QString::fromLatin1(DefaultConditionGuids[i])),
                        QuotedSql(QString::fromLatin1(DefaultConditionNames[i])), n);
    }
    return sql;
}

// The foreign keys come last, so the row inserts run without their checks and the engine tests the
// finished rows once, when each key is added.
QString CreateDatabaseScript(const NewDatabaseFacts& facts)
{
    return SchemaObjectsScript() + NewDatabaseRowsScript(facts) + ForeignKeysScript();
}
