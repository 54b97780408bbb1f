/*
 * Brings an existing collection database to the current schema version, one numbered step at a
 * time, when it is opened. UpgradeDatabase reads the stored version, runs the steps above it
 * through UpgradeDatabaseStep and checks after each that the version was reached. Schema changes
 * go through runSteps, which skips failing statements so that a step can be repeated, while the
 * data moves of steps 102, 106 and 109 run in one transaction each and report errors as
 * DatabaseUpgradeError. Whatever the version, it then finishes an open column move, adds missing
 * COM_DATABASE columns and, last, adds missing indexes.
 */
#include "data/ZentaroDataBaseUpgrade.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroDataBaseManagment.h"
#include "data/ZentaroDataBaseScripts.h"
#include "data/ZentaroSave.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/HvxWaitBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QDebug>
#include <QHash>
#include <QSet>

#include <array>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Column types as the steps add them: every text column UTF8 with the collation UNICODE_CI.
QString T(int length)
{
    return QStringLiteral("VARCHAR(%1) CHARACTER SET UTF8 COLLATE UNICODE_CI").arg(length);
}

// The engine converts the quoted number to the column's type. In a step's script the stamp runs
// even if statements before it were skipped, so work that must succeed first belongs outside that
// script. The text ends in a semicolon and a line break, which callers running it as a single
// statement cut off with chopped(2).
QString stamp(int version)
{
    return QStringLiteral("UPDATE COM_DATABASE SET DATABASE_VERSION = '%1';\n").arg(version);
}

// When the column exists already the statement fails and runSteps skips it, which is what lets a
// step run twice. Callers that execute it directly check for the column first.
QString addColumn(const QString& table, const QString& column, const QString& type)
{
    return QStringLiteral("ALTER TABLE %1 ADD %2 %3;\n").arg(table, column, type);
}

// A table of the schema in the shape a step creates it: its own column list, else the
// current definition.
QString createTable(const QString& name, const QVector<SchemaColumn>& columns = {})
{
    // A name that is not in the schema gives an empty script, so a misspelt name creates nothing
    // and reports nothing.
    const SchemaTable* current = FindSchemaTable(name);
    if (!current)
        return {};
    // Works on a copy, because the schema list is shared by the whole program.
    SchemaTable t = *current;
    if (!columns.isEmpty())
        t.columns = columns;
    // The indexes remain those of the current schema even when the columns are older. In step 102
    // CON_COLLECTION_QUANTITES has no SYNC column yet, so the statement for its index on SYNC
    // fails and is skipped; AddMissingIndexes creates it at the end of the upgrade.
    return CreateTableScript(t);
}

// An identity for every row a statement touches: "{" + upper-case GUID + "}".
const QString kNewGuid = QStringLiteral("('{' || UUID_TO_CHAR(GEN_UUID()) || '}')");

// Runs a schema script: every statement on its own, committed; failures are skipped.
void runSteps(fb::Attachment& att, const QString& script)
{
    // Skipping is what makes a step repeatable: after an interrupted run, columns and tables that
    // exist already fail here and the rest goes on. The failures reach only the debug output, so a
    // caller that depends on a result must check for it, as UpgradeDatabase does with the version.
    const fb::ScriptResult result = fb::runScript(att, script);
    for (const fb::ScriptFailure& f : result.failures)
        qDebug().noquote() << "upgrade statement skipped:" << f.statement.left(120) << "-" << f.message;
}

void removeGridLayout(const DatabaseUpgradeOptions& options)
{
    // An empty path would make QDir stand for the current directory, and a file of that name there
    // would be removed.
    if (options.userFolder.trimmed().isEmpty())
        return;
    const QString file = QDir(options.userFolder).filePath(QStringLiteral("GridCustom2015.ini"));
    if (QFile::exists(file))
        QFile::remove(file);
}

// Builds the message the data moves of steps 102, 106 and 109 share: two fixed lines, then the
// engine's own text.
QString dataPassError(const QString& message)
{
    return QCoreApplication::translate("ZentaroDataBaseUpgrade", "Error at Applying Data.") + kCrLf + QCoreApplication::translate("ZentaroDataBaseUpgrade", "Database Update - Records Update") + kCrLf + message;
}

// ---- step 102: the item columns that moved into tables of their own

// The old item columns in the order the move reads them, then the one unused column.
const QStringList kOldItemColumns = {
    "CONDITION", "CERTIFIED_BY", "LOCATION_ALBUM", "LOCATION_ALBUM_PAGE", "LOCATION1", "QUANTITY",
    "SELL_VALUE1", "SELL_VALUE2", "SELL_VALUE3", "PURCHASE_DATE", "PURCHASE_VALUE", "PURCHASE_QUANTITY",
    "PURCHASE_FROM", "UNUSED",
};
// Columns listed here count as filled only when something is left after trimming. The others,
// LOCATION_ALBUM_PAGE among them, count as soon as they are not null, so a stored 0 is moved as
// well.
const QSet<QString> kOldTextColumns = {"CONDITION", "CERTIFIED_BY", "LOCATION_ALBUM", "LOCATION1", "PURCHASE_FROM"};

// Old condition names and the names the quantity rows take (compared trimmed, exact case).
const QVector<QPair<QString, QString>> kConditionRenames = {
    {"Mint", "Mint (UNC)"},
    {"About Uncirculated", "About Uncirculated (UNC)"},
    {"Extra Fine", "Extra Fine (EF/XF)"},
    {"Very Fine", "Very Fine (VF)"},
    {"Fine", "Fine (F)"},
    {"Very Good", "Very Good (VG)"},
    {"Good", "Good (G)"},
    {"Average", "Fair"},
};

// Prepares the tables that MoveOldItemColumns fills, so it has to run before it. Every statement
// may run again: the ALTER and CREATE statements then fail and are skipped, and the inserts test
// for their row first.
QString step102Script(const DatabaseUpgradeOptions& options)
{
    const QString I = QStringLiteral("INTEGER");
    const QString F = QStringLiteral("FLOAT");
    const QString D = QStringLiteral("DATE");
    const QString ID = QStringLiteral("INTEGER NOT NULL");
    QString s;
    s += addColumn("CON_COLLECTION", "RECORD_LAST_COLNECT_SEND", "TIMESTAMP");
    s += addColumn("CON_COLLECTION", "CUSTOM3", T(150));
    // These lists keep the shape the tables have at version 102. Later steps add the rest, such as
    // VALUE_PRICE in 103, CON_ID in 106 and NOTE in 109, and step 109 turns LOCATION_ALBUM_PAGE
    // from a number into text. New columns belong in a step of their own, not here.
    s += createTable("CON_COLLECTION_QUANTITES", {
        {"ID", ID}, {"COL_ID", ID}, {"CONDITION", T(50)}, {"CERTIFIED_BY", T(100)}, {"QUANTITY_HAVE", I},
        {"QUANTITY_WISH", I}, {"QUANTITY_TRADE", I}, {"QUANTITY_SELL", I}, {"VALUE_SELL", F},
        {"VALUE_CATALOG", F}, {"VALUE_CATALOG_2", F}, {"LOCATION_ALBUM", T(100)}, {"LOCATION_ALBUM_PAGE", I},
        {"LOCATION1", T(100)},
    });
    s += createTable("CON_COLLECTION_PURCHASES", {
        {"ID", ID}, {"COL_ID", ID}, {"PURCHASE_DATE", D}, {"PURCHASE_VALUE", F}, {"PURCHASE_QUANTITY", I},
        {"PURCHASE_SUM", F}, {"PEO_ID", I}, {"NOTE", T(4000)},
    });
    s += createTable("CON_COLLECTION_SALES", {
        {"ID", ID}, {"COL_ID", ID}, {"SALE_DATE", D}, {"SALE_VALUE", F}, {"SALE_QUANTITY", I},
        {"SALE_SUM", F}, {"PEO_ID", I}, {"NOTE", T(4000)},
    });
    s += createTable("CON_QUANTITES", {{"ID", ID}, {"POS", ID}, {"CONDITION", T(50)}});
    s += createTable("CON_PEOPLE", {
        {"ID", ID}, {"NAME", T(200)}, {"ADDRESS", T(4000)}, {"PHONE", T(50)}, {"EMAIL", T(500)},
        {"NOTE", T(4000)},
    });
    s += createTable("CON_DEFAULT_VALUES");

    // The system status "Sell" and the quantity template, unless an earlier run wrote them.
    const QString sell = options.sellStatusName.trimmed().isEmpty() ? QStringLiteral("Sell") : options.sellStatusName;
    // RDB$DATABASE holds exactly one row, so the SELECT yields the new row once, or nothing when
    // the status is there already. GROUP_ID 1 is the ID of the status group.
    s += QStringLiteral("INSERT INTO CON_STATUS (NAME, GROUP_ID, IS_GROUP, POS, SYS, SYS_INDEX) "
                        "SELECT %1, 1, 0, 4, 1, 4 FROM RDB$DATABASE "
                        "WHERE NOT EXISTS (SELECT 1 FROM CON_STATUS WHERE SYS = 1 AND SYS_INDEX = 4);\n")
             .arg(QuotedSql(sell));
    // The first template row has no condition. The other texts equal the default conditions 2, 4
    // and 6, and step 106 finds these rows again by that exact text to give them their fixed
    // identities.
    const QStringList templateRows = {QString(), "Mint (UNC)", "Extra Fine (EF/XF)", "Fine (F)"};
    for (int i = 0; i < templateRows.size(); ++i) {
        // %1 stands twice, as the new POS and in the test for an existing one. The second pass,
        // for example, writes POS 2 with 'Mint (UNC)' unless some row already has POS 2.
        s += QStringLiteral("INSERT INTO CON_QUANTITES (POS, CONDITION) SELECT %1, %2 FROM RDB$DATABASE "
                            "WHERE NOT EXISTS (SELECT 1 FROM CON_QUANTITES WHERE POS = %1);\n")
                 .arg(i + 1)
                 .arg(templateRows[i].isEmpty() ? QStringLiteral("NULL") : QuotedSql(templateRows[i]));
    }
    // The version is stamped before the old item columns are moved. If the move fails the database
    // stays at 102, and UpgradeDatabase tries it again at the next opening because the old columns
    // are still there.
    s += stamp(102);
    return s;
}

// "Not null and not empty when read as text and trimmed".
QString filled(const QString& column)
{
    // For a null text TRIM gives null and the comparison is not true, so nulls need no test of
    // their own. C is the alias of CON_COLLECTION in the queries of the move.
    return kOldTextColumns.contains(column) ? QStringLiteral("TRIM(C.%1) <> ''").arg(column)
                                            : QStringLiteral("C.%1 IS NOT NULL").arg(column);
}

} // namespace

// what() carries the message as UTF-8 bytes, while the QString is kept beside it so that it can be
// shown without conversion.
DatabaseUpgradeError::DatabaseUpgradeError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace {
// A static inside a function is created at its first use, so the setter works however early it is
// called. An empty path means that no file was set.
QString& seedFileOverride()
{
    static QString path;
    return path;
}
} // namespace

void SetUpgradeSeedFile(const QString& path)
{
    seedFileOverride() = path;
}

// The seed file is the one set through SetUpgradeSeedFile, else the program's own. Entry 4 of the
// translated names is Sell, the status that step 102 inserts.
DatabaseUpgradeOptions DatabaseUpgradeOptions::fromSettings()
{
    DatabaseUpgradeOptions o;
    o.seedFile = seedFileOverride().isEmpty() ? DatabaseInfoFileName() : seedFileOverride();
    o.userFolder = Settings->UserStuffPath;
    o.sellStatusName = TranslatedSystemStatusNames()[4];
    return o;
}

// Gives 0 when there is no row or when the value is null or no number, and 0 makes UpgradeDatabase
// start at step 101. Reading through text accepts the version whether the column holds a number or
// a string such as '105'.
int ReadDatabaseVersion(fb::Attachment& att)
{
    const QVariant v = att.queryValue(QStringLiteral("SELECT FIRST 1 DATABASE_VERSION FROM COM_DATABASE ORDER BY ID"));
    bool ok = false;
    const int version = v.toString().trimmed().toInt(&ok);
    return ok ? version : 0;
}

// The system tables pad names with spaces, hence the TRIM. An unknown table gives an empty list,
// not an error. The name must be written as the engine stores it, in upper case for the tables
// here.
QStringList TableColumnNames(fb::Attachment& att, const QString& table)
{
    QStringList names;
    const auto rows = att.queryRows(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                                   "WHERE RDB$RELATION_NAME = ? ORDER BY RDB$FIELD_POSITION"),
                                    {table});
    for (const QVariantList& r : rows)
        names << r.value(0).toString();
    return names;
}

// Moves the condition, quantity, sale value and purchase columns of the items into the quantity,
// purchase and people tables, then drops them. Their presence alone decides whether there is work,
// so once they are gone a call returns false and does nothing. Step 102 calls it first, and later
// openings call it again.
bool MoveOldItemColumns(fb::Attachment& att)
{
    const QStringList columns = TableColumnNames(att, QStringLiteral("CON_COLLECTION"));
    QStringList present;
    for (const QString& c : kOldItemColumns) {
        if (columns.contains(c))
            present << c;
    }
    // A single remaining old column is enough to go on. If that is UNUSED, both WHERE clauses
    // below become 1 = 0, no row is written and the column is just dropped.
    if (present.isEmpty())
        return false;

    // A column that is gone already reads as empty.
    auto col = [&](const QString& c) {
        // The cast gives the null a type, which the engine needs for an output column of the
        // purchase query. The inserts accept it as well.
        return present.contains(c) ? QStringLiteral("C.") + c : QStringLiteral("CAST(NULL AS INTEGER)");
    };
    // Text is trimmed on the way, and what is blank after that becomes null, so the new tables
    // hold no empty strings from the move.
    auto text = [&](const QString& c) {
        return present.contains(c) ? QStringLiteral("NULLIF(TRIM(C.%1), '')").arg(c) : QStringLiteral("NULL");
    };
    auto anyFilled = [&](const QStringList& cs) {
        QStringList parts;
        for (const QString& c : cs) {
            if (present.contains(c))
                parts << filled(c);
        }
        // 1 = 0 lets the statement run and select nothing when none of the columns is left; an
        // empty WHERE would be a syntax error.
        return parts.isEmpty() ? QStringLiteral("1 = 0") : QStringLiteral("(") + parts.join(" OR ") + ")";
    };

    QString condition = QStringLiteral("NULL");
    if (present.contains("CONDITION")) {
        // COLLATE UTF8 compares exactly, where the column's own collation would ignore case.
        // 'Mint' becomes 'Mint (UNC)' and 'Average' becomes 'Fair', while 'mint' matches no entry
        // and is kept as it is. A blank condition becomes null.
        condition = QStringLiteral("CASE TRIM(C.CONDITION) COLLATE UTF8");
        for (const auto& r : kConditionRenames)
            condition += QStringLiteral(" WHEN %1 THEN %2").arg(QuotedSql(r.first), QuotedSql(r.second));
        condition += QStringLiteral(" ELSE NULLIF(TRIM(C.CONDITION), '') END");
    }

    // An item gets a quantity row as soon as one of these columns is filled, and a purchase row by
    // the second list. An item with none of them gets neither.
    const QString quantityWhere = anyFilled({"CONDITION", "CERTIFIED_BY", "LOCATION_ALBUM", "LOCATION_ALBUM_PAGE",
                                             "LOCATION1", "QUANTITY", "SELL_VALUE1", "SELL_VALUE2", "SELL_VALUE3"});
    const QString purchaseWhere = anyFilled({"PURCHASE_DATE", "PURCHASE_VALUE", "PURCHASE_QUANTITY", "PURCHASE_FROM"});

    // Seven positions: one for the first quantity rows, two for the further sell values, two
    // around the purchases, one for the dropped columns, and the last set after the commit.
    auto box = WaitUi().showProgress(QCoreApplication::translate("ZentaroDataBaseUpgrade", "Updating Records..."), 7);
    box->refresh();
    // All inserts and the dropping of the columns pass tx.get(), so they belong to this one
    // transaction. A statement added here without it would run outside and could outlive a failed
    // move.
    TZentaroTransaction tx(att);
    try {
        // Sorting by item lets the trigger hand out the new IDs in the order of the items.
        const QString order = QStringLiteral(" ORDER BY C.ID");
        // First quantity row of each item, then the rows of the second and third sell values.
        att.execute(QStringLiteral("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION, CERTIFIED_BY, "
                                   "LOCATION_ALBUM, LOCATION_ALBUM_PAGE, LOCATION1, QUANTITY_HAVE, VALUE_SELL) "
                                   "SELECT C.ID, %1, %2, %3, %4, %5, %6, %7 FROM CON_COLLECTION C WHERE %8")
                        .arg(condition, text("CERTIFIED_BY"), text("LOCATION_ALBUM"), col("LOCATION_ALBUM_PAGE"),
                             text("LOCATION1"), col("QUANTITY"), col("SELL_VALUE1"), quantityWhere)
                        + order,
                    {}, tx.get());
        box->step();
        // An item with the sell values 5, 7 and null ends with two rows. The first carries 5 with
        // the quantity and the places, the second only condition, certifier and 7. The quantity is
        // not repeated, or the item would count more pieces than before.
        for (const QString& sellValue : {QStringLiteral("SELL_VALUE2"), QStringLiteral("SELL_VALUE3")}) {
            if (present.contains(sellValue)) {
                att.execute(QStringLiteral("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION, CERTIFIED_BY, "
                                           "VALUE_SELL) SELECT C.ID, %1, %2, C.%3 FROM CON_COLLECTION C "
                                           "WHERE C.%3 IS NOT NULL")
                                .arg(condition, text("CERTIFIED_BY"), sellValue)
                                + order,
                            {}, tx.get());
            }
            // Counts also when the column is absent, so the bar always gets the same number of
            // steps.
            box->step();
        }

        // Purchases, and their sellers: one person per distinct name (exact case), made in the
        // order of the first item that names them; a purchase refers to the person of its name
        // made by this move. The names are matched here, not by the engine, which would compare
        // every purchase with every person.
        const auto purchases = att.queryRows(
            QStringLiteral("SELECT C.ID, %1, %2, %3, %4 FROM CON_COLLECTION C WHERE %5")
                    .arg(present.contains("PURCHASE_DATE") ? QStringLiteral("C.PURCHASE_DATE")
                                                           : QStringLiteral("CAST(NULL AS DATE)"),
                         col("PURCHASE_VALUE"), col("PURCHASE_QUANTITY"), text("PURCHASE_FROM"), purchaseWhere)
                + order,
            {}, tx.get());
        box->step();
        QHash<QString, qint64> people;
        // The ID is passed in rather than left to the trigger, because the purchases need it for
        // PEO_ID. Both statements are prepared once and bound again for each row.
        fb::Statement addPerson(att, QStringLiteral("INSERT INTO CON_PEOPLE (ID, NAME) VALUES (?, ?)"), tx.get());
        fb::Statement addPurchase(att, QStringLiteral("INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, PURCHASE_DATE, "
                                                      "PURCHASE_VALUE, PURCHASE_QUANTITY, PURCHASE_SUM, PEO_ID) "
                                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                                  tx.get());
        for (const QVariantList& p : purchases) {
            // A null value or quantity is stored as 0 in the purchase row. Step 106 later turns a
            // quantity of 0 into 1 when the purchase has a value.
            const double value = p.value(2).isNull() ? 0.0 : p.value(2).toDouble();
            const int quantity = p.value(3).isNull() ? 0 : p.value(3).toInt();
            QVariant sum;
            // A value of 2.5 with quantity 4 gives the sum 10. With quantity 0 the sum is 2.5, as
            // if for one piece. Without a positive value the sum stays null.
            if (value > 0)
                sum = quantity > 0 ? quantity * value : value;
            QVariant person;
            const QString name = p.value(4).toString();
            // The query turns a blank seller into null, which reads as an empty text here. Such a
            // purchase gets no person and PEO_ID stays null.
            if (!name.isEmpty()) {
                auto it = people.constFind(name);
                if (it == people.constEnd()) {
                    // Takes the number from the generator the table's insert trigger uses, so
                    // people added later do not collide with it. The trigger leaves an ID that is
                    // already set alone.
                    const qint64 id = att.generatorNext(QStringLiteral("CON_PEOPLE_ID_GEN"), 1, tx.get());
                    addPerson.bindAll({id, name});
                    addPerson.execute(*tx);
                    it = people.insert(name, id);
                }
                person = *it;
            }
            addPurchase.bindAll({p.value(0), p.value(1), value, quantity, sum, person});
            addPurchase.execute(*tx);
        }
        box->step();

        // The old columns go with the move, so they are either all moved and gone or all kept;
        // an index of the user's own on one of them would keep it, so it goes first.
        const auto oldIndexes = att.queryRows(
            QStringLiteral("SELECT DISTINCT TRIM(I.RDB$INDEX_NAME) FROM RDB$INDICES I "
                           "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                           "WHERE I.RDB$RELATION_NAME = 'CON_COLLECTION' AND COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 "
                           "AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C "
                           "WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME) "
                           "AND TRIM(S.RDB$FIELD_NAME) IN ('") + present.join(QStringLiteral("', '")) + QStringLiteral("')"),
            {}, tx.get());
        // The double quotes make the engine take the name exactly as stored, which matters for an
        // index created with lower-case letters. Indexes that belong to constraints were left out
        // by the query, since they cannot be dropped this way.
        for (const QVariantList& index : oldIndexes)
            att.execute(QStringLiteral("DROP INDEX \"%1\"").arg(index.value(0).toString()), {}, tx.get());
        // One ALTER TABLE drops all the columns found, for example DROP CONDITION, DROP QUANTITY.
        // Only columns that are present may be named, or the whole statement would fail.
        QStringList drops;
        for (const QString& c : present)
            drops << QStringLiteral("DROP ") + c;
        att.execute(QStringLiteral("ALTER TABLE CON_COLLECTION ") + drops.join(QStringLiteral(", ")), {}, tx.get());
        box->step();
        tx.commitAndAnnounce();
        box->setPosition(7);
    } catch (const fb::Error& e) {
        // Reached before the commit has succeeded, so the old columns and their values are still
        // the valid ones. The caller sees the upgrade error, and the next opening starts the move
        // again.
        throw DatabaseUpgradeError(dataPassError(e.message()));
    }
    return true;
}

// Compares names only, against the engine's list of all indexes. A table that the database does
// not have is passed over, so its indexes are not reported.
QStringList MissingSchemaIndexes(fb::Attachment& att)
{
    QSet<QString> present;
    for (const QVariantList& row : att.queryRows(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES")))
        present.insert(row.value(0).toString());
    QSet<QString> tables;
    for (const QVariantList& row :
         att.queryRows(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
        tables.insert(row.value(0).toString());
    QStringList missing;
    for (const SchemaTable& table : SchemaTables())
        if (tables.contains(table.name))
            for (const SchemaIndex& index : table.indexes)
                if (!present.contains(index.name))
                    missing << index.name;
    return missing;
}

// Returns true only if at least one index was created, so a run in which all attempts fail does
// not count as a change. The last part of UpgradeDatabase, because indexes may need columns that
// the steps before have just added.
bool AddMissingIndexes(fb::Attachment& att)
{
    const QStringList missing = MissingSchemaIndexes(att);
    if (missing.isEmpty())
        return false;
    THourglass hourglass;
    const QString text = QCoreApplication::translate("ZentaroDataBaseUpgrade", "Updating Database...");
    std::unique_ptr<HvxProgressBox> progress = WaitUi().showProgress(text, int(missing.size()));
    progress->setStatus(text);
    progress->refresh();
    bool created = false;
    // The list holds bare names, so the schema is searched again for the table and definition.
    // That relies on index names being unique across all tables, as the engine demands anyway.
    for (const QString& name : missing) {
        // Names and columns come from the program's own schema list.
        for (const SchemaTable& table : SchemaTables()) {
            for (const SchemaIndex& index : table.indexes) {
                if (index.name != name)
                    continue;
                // Caught for each index separately, so one that cannot be built does not keep the
                // others from being made or the database from opening.
                try {
                    att.execute(CreateIndexStatement(table, index));
                    created = true;
                } catch (const std::exception& e) {
                    // The program works without it, only slower; the next opening tries again.
                    qWarning("index %s not created: %s", qPrintable(index.name), e.what());
                }
            }
        }
        progress->step();
        progress->refresh();
    }
    return created;
}

// No numbered step adds these columns, so their presence is checked directly at each opening and
// the schema version plays no part.
bool AddMissingDatabaseFactColumns(fb::Attachment& att)
{
    const QStringList columns = TableColumnNames(att, QStringLiteral("COM_DATABASE"));
    // No columns at all means that the table does not exist, and ALTER TABLE would only fail.
    if (columns.isEmpty())
        return false;
    bool added = false;
    for (const QString& language : {QStringLiteral("COUNTRY_LANGUAGE"), QStringLiteral("KEYWORDS_LANGUAGE")}) {
        if (!columns.contains(language)) {
            // chopped(2) removes the semicolon and line break, which belong to scripts; execute
            // takes one bare statement. The column has to exist before the next statement can fill
            // it.
            att.execute(addColumn("COM_DATABASE", language, T(5)).chopped(2));
            att.execute(QStringLiteral("UPDATE COM_DATABASE SET %1 = 'en'").arg(language));
            added = true;
        }
    }
    // This column gets no start value and stays null in existing databases, just as in a new one.
    if (!columns.contains(QStringLiteral("LOOKUP_LAST_UPDATE"))) {
        att.execute(addColumn("COM_DATABASE", "LOOKUP_LAST_UPDATE", "DATE").chopped(2));
        added = true;
    }
    return added;
}

namespace {

// ---- step 106: the data pass

const char* const kTemplateGuidEmpty = "{2B2FF385-4A42-417D-A64A-2D512EE94471}";
// Template GUIDs of the rows for the default conditions number 2, 4 and 6.
const std::array<std::pair<int, const char*>, 3> kTemplateGuids = {{
    {2, "{2742D88A-0461-467C-B3B5-BEC1CD9DF34F}"},
    {4, "{C6176E39-64BB-43ED-AD45-8929B4BDE911}"},
    {6, "{B91C99D4-CEA7-449F-954E-542477F6E761}"},
}};
// These two GUIDs equal those in SystemStatusRows, so the tag group and its tag have the same
// identity in new and in upgraded databases. They need constants here because their rows have no
// SYS_INDEX by which step 106 could find them.
const char* const kCustomTagsGuid = "{DB1014A6-F749-4F3D-ADBA-B5B31BF28CF7}";
const char* const kForReplaceGuid = "{27DE172F-6A4B-436B-9E42-7D532D905F51}";

// Prepares columns, tables, default conditions and triggers for step106DataPass. It carries no
// version stamp: the data pass writes that in its own transaction, so after a failure the version
// stays below 106 and the whole step is repeated, with the statements already done skipped.
QString step106Script()
{
    const QString I = QStringLiteral("INTEGER");
    const QString S = QStringLiteral("SMALLINT");
    const QString C = QStringLiteral("CON_COLLECTION");
    QString s;
    s += addColumn(C, "CATALOG_NUMBER_K", I);
    s += addColumn(C, "COMPOSITION_DETAILS", T(200));
    s += addColumn(C, "MOTIF_OBVERSE", T(200));
    s += addColumn(C, "MOTIF_REVERSE", T(200));
    s += addColumn(C, "PCGS_CODE", T(200));
    s += addColumn(C, "RARITY_SCALE", T(200));
    s += addColumn(C, "FIND_LOCATION", T(200));
    s += addColumn(C, "COLNECT_IMAGE_FRONT_URL", T(500));
    s += addColumn(C, "COLNECT_IMAGE_BACK_URL", T(500));
    s += addColumn(C, "SYNC", S);
    // The conditions table must exist before the loop below fills it, and its rows before the data
    // pass looks up condition references in them.
    s += createTable("CON_CONDITIONS");
    s += addColumn("CON_COLLECTION_QUANTITES", "CON_ID", I);
    s += addColumn("CON_COLLECTION_QUANTITES", "UNIQUE_GUID", T(40));
    s += addColumn("CON_COLLECTION_QUANTITES", "SYNC", S);
    s += addColumn("CON_QUANTITES", "CON_ID", I);
    for (int i = 0; i < 10; ++i) {
        // Both SYS_INDEX and POS take the number from 1 to 10. The test on SYS_INDEX keeps a
        // repeated run from adding a condition twice, even if its name was changed in the
        // meantime.
        s += QStringLiteral("INSERT INTO CON_CONDITIONS (NAME, SYS, SYS_INDEX, POS) SELECT %1, 1, %2, %2 "
                            "FROM RDB$DATABASE WHERE NOT EXISTS "
                            "(SELECT 1 FROM CON_CONDITIONS WHERE SYS = 1 AND SYS_INDEX = %2);\n")
                 .arg(QuotedSql(QString::fromLatin1(DefaultConditionNames[i])))
                 .arg(i + 1);
    }
    for (const char* t : {"CON_SYNC_DB_CONFIG", "CON_SYNC_PARAM_CONFIG", "CON_SYNC_DB_LOG", "CON_SYNC_DELETE_LOG"})
        s += createTable(QString::fromLatin1(t));
    s += addColumn("COM_DATABASE", "DATABASE_GUID", T(40));
    for (const char* t : {"CON_COLLECTION_PURCHASES", "CON_COLLECTION_SALES", "CON_COL_KEY_LINK", "CON_IMAGE",
                          "CON_STATUS", "CON_COL_STA_LINK", "CON_QUANTITES", "CON_PEOPLE", "CON_COUNTRY",
                          "CON_KEYWORDS"}) {
        s += addColumn(QString::fromLatin1(t), "UNIQUE_GUID", T(40));
        s += addColumn(QString::fromLatin1(t), "SYNC", S);
    }
    // Comes after the UNIQUE_GUID columns and the CON_SYNC tables, since the trigger bodies name
    // both and the engine would refuse them otherwise.
    for (const QString& t : SyncDeleteLogTables())
        s += SyncDeleteTriggerScript(t);
    // The row flags and the quantities of purchases and sales without one are written by the
    // data pass, together with the identities, so each large table is rewritten once.
    for (const char* t : {"CON_QUANTITES", "CON_PEOPLE", "CON_CONDITIONS"})
        s += QStringLiteral("UPDATE %1 SET SYNC = 1;\n").arg(QString::fromLatin1(t));
    // System rows are left without the flag. IS DISTINCT FROM also takes in rows whose SYS is
    // null, which a plain <> would miss.
    for (const char* t : {"CON_COUNTRY", "CON_KEYWORDS", "CON_STATUS"})
        s += QStringLiteral("UPDATE %1 SET SYNC = 1 WHERE SYS IS DISTINCT FROM 1;\n").arg(QString::fromLatin1(t));
    return s;
}

// Every item is flagged for synchronisation and, when it has a catalogue number, gets
// CATALOG_NUMBER_K: the first run of plain digits (compared binary) when it has 1 to 9 digits,
// else -1.
const char* const kItemFlagsAndNumberKeys = R"(EXECUTE BLOCK AS
  DECLARE DIGITS VARCHAR(400) CHARACTER SET UTF8;
  DECLARE HAS_NUMBER SMALLINT;
BEGIN
  FOR SELECT SUBSTRING(CATALOG_NUMBER COLLATE UTF8 SIMILAR '[^0-9]*#"[0-9]+#"([^0-9]%)?' ESCAPE '#') AS DIGITS,
             IIF(TRIM(CATALOG_NUMBER) <> '', 1, 0) AS HAS_NUMBER
      FROM CON_COLLECTION
      INTO :DIGITS, :HAS_NUMBER AS CURSOR ITEMS DO
    UPDATE CON_COLLECTION
      SET SYNC = 1,
          CATALOG_NUMBER_K = IIF(:HAS_NUMBER = 1,
                                 IIF(CHAR_LENGTH(:DIGITS) BETWEEN 1 AND 9, CAST(:DIGITS AS INTEGER), -1),
                                 CATALOG_NUMBER_K)
      WHERE CURRENT OF ITEMS;
END)";

// Fills the new columns in a fixed order within one transaction. First all rows of a table get
// random identities, then particular rows get their fixed ones, so swapping those parts would
// overwrite the fixed identities. The version stamp is the last statement before the commit.
void step106DataPass(fb::Attachment& att)
{
    TZentaroTransaction tx(att);
    // Both helpers use the pass's transaction, so the lookups see rows written earlier in the
    // pass, such as references just set.
    auto exec = [&](const QString& sql, const QVariantList& params = {}) { return att.execute(sql, params, tx.get()); };
    auto scalar = [&](const QString& sql, const QVariantList& params = {}) {
        return att.queryValue(sql, params, tx.get());
    };
    // The number key of 'A 123b' is 123 and that of '12-5' is 12. A number without digits, or
    // whose first run has ten or more, gets -1, since nine digits are certain to fit an INTEGER.
    // An item with a blank catalogue number keeps the key it has.
    try {
        // 1. number keys of the catalogue numbers (and the items' synchronisation flag)
        exec(QString::fromLatin1(kItemFlagsAndNumberKeys));

        // 2., 3. condition references (exact names) and identities of the quantity rows and
        // of the quantity template
        const QString conditionOf = QStringLiteral(
            "COALESCE((SELECT FIRST 1 K.ID FROM CON_CONDITIONS K WHERE K.NAME COLLATE UTF8 = "
            "TRIM(Q.CONDITION) COLLATE UTF8 ORDER BY K.POS, K.ID), Q.CON_ID)");
        // A condition text that matches no name keeps its present CON_ID through the COALESCE. If
        // several conditions share a name, the one with the lowest POS wins, then the lowest ID.
        exec(QStringLiteral("UPDATE CON_COLLECTION_QUANTITES Q SET CON_ID = %1, UNIQUE_GUID = %2").arg(conditionOf, kNewGuid));
        exec(QStringLiteral("UPDATE CON_QUANTITES Q SET CON_ID = %1, UNIQUE_GUID = %2").arg(conditionOf, kNewGuid));

        // 4. the template rows with fixed identities: the row without a condition, and the rows
        // of the default conditions 2, 4 and 6; a missing row is appended after the others.
        int nextPos = scalar(QStringLiteral("SELECT COUNT(*) FROM CON_QUANTITES")).toInt();
        // Null and blank conditions both count as the row without a condition. If there are
        // several, the first by POS gets the fixed identity and the others keep their random ones.
        const QVariant emptyRow = scalar(QStringLiteral(
            "SELECT FIRST 1 ID FROM CON_QUANTITES WHERE COALESCE(TRIM(CONDITION), '') = '' ORDER BY POS, ID"));
        if (!emptyRow.isNull()) {
            exec(QStringLiteral("UPDATE CON_QUANTITES SET UNIQUE_GUID = ? WHERE ID = ?"),
                 {QString::fromLatin1(kTemplateGuidEmpty), emptyRow});
        } else {
            // nextPos starts as the number of rows, so with 4 rows an added one gets POS 5. It is
            // raised before use and keeps counting through the loop below.
            exec(QStringLiteral("INSERT INTO CON_QUANTITES (POS, UNIQUE_GUID) VALUES (?, ?)"),
                 {++nextPos, QString::fromLatin1(kTemplateGuidEmpty)});
        }
        for (const auto& [number, guid] : kTemplateGuids) {
            // The condition number counts from 1 and the array from 0: number 4 is entry 3, Extra
            // Fine (EF/XF).
            const QString name = QString::fromLatin1(DefaultConditionNames[number - 1]);
            const QVariant row = scalar(QStringLiteral("SELECT FIRST 1 ID FROM CON_QUANTITES WHERE "
                                                       "TRIM(CONDITION) COLLATE UTF8 = ? ORDER BY POS, ID"),
                                        {name});
            if (!row.isNull()) {
                exec(QStringLiteral("UPDATE CON_QUANTITES SET UNIQUE_GUID = ? WHERE ID = ?"),
                     {QString::fromLatin1(guid), row});
            } else {
                // The new row needs the condition's ID as well as its name, because the update
                // that set CON_ID has already run. If no such condition exists, the null goes in
                // as CON_ID.
                const QVariant condition = scalar(QStringLiteral("SELECT FIRST 1 ID FROM CON_CONDITIONS WHERE "
                                                                 "NAME COLLATE UTF8 = ? ORDER BY POS, ID"),
                                                  {name});
                exec(QStringLiteral("INSERT INTO CON_QUANTITES (POS, CONDITION, CON_ID, UNIQUE_GUID) VALUES (?, ?, ?, ?)"),
                     {++nextPos, name, condition, QString::fromLatin1(guid)});
            }
        }

        // 5. identities of purchases, sales, keyword links and pictures
        // (a purchase or sale with a value but quantity 0 counts one piece)
        exec(QStringLiteral("UPDATE CON_COLLECTION_PURCHASES SET UNIQUE_GUID = %1, PURCHASE_QUANTITY = "
                            "IIF(PURCHASE_QUANTITY = 0 AND PURCHASE_VALUE <> 0, 1, PURCHASE_QUANTITY)").arg(kNewGuid));
        // A sale with quantity 0 and value 3 becomes quantity 1. A null quantity or value makes
        // the test untrue, so such rows keep their quantity.
        exec(QStringLiteral("UPDATE CON_COLLECTION_SALES SET UNIQUE_GUID = %1, SALE_QUANTITY = "
                            "IIF(SALE_QUANTITY = 0 AND SALE_VALUE <> 0, 1, SALE_QUANTITY)").arg(kNewGuid));
        for (const char* t : {"CON_COL_KEY_LINK", "CON_IMAGE"})
            exec(QStringLiteral("UPDATE %1 SET UNIQUE_GUID = %2").arg(QString::fromLatin1(t), kNewGuid));

        // 6. statuses: the system rows by SYS_INDEX keep the same identity in every database
        QString statusGuid = QStringLiteral("CASE CAST(SYS_INDEX AS VARCHAR(10))");
        // Builds WHEN '0' THEN to WHEN '4' THEN with the GUIDs of the status group and the four
        // system statuses. The two tag rows have -1 and are left out.
        for (const SystemStatusRow& r : SystemStatusRows) {
            if (r.sysIndex >= 0)
                statusGuid += QStringLiteral(" WHEN '%1' THEN '%2'").arg(r.sysIndex).arg(QString::fromLatin1(r.guid));
        }
        // A row with a null SYS_INDEX, or one beyond the list, gets a random identity. The tag
        // group and its tag may be among them and are given their fixed ones just below.
        statusGuid += QStringLiteral(" ELSE %1 END").arg(kNewGuid);
        exec(QStringLiteral("UPDATE CON_STATUS SET UNIQUE_GUID = %1").arg(statusGuid));

        // 7. the tag group "Custom Tags" and its tag "For replace"
        QVariant group = scalar(QStringLiteral(
            "SELECT FIRST 1 ID FROM CON_STATUS WHERE NAME COLLATE UTF8 = 'Custom Tags' ORDER BY ID"));
        // The group is found by its exact name, so a user's own group of that name is taken over
        // instead of doubled. The ID of a new group is drawn first because the tag below needs it
        // as GROUP_ID. With one group present the new one gets POS 2.
        if (group.isNull()) {
            const int groups = scalar(QStringLiteral("SELECT COUNT(*) FROM CON_STATUS WHERE IS_GROUP = 1")).toInt();
            group = att.generatorNext(QStringLiteral("CON_STATUS_ID_GEN"), 1, tx.get());
            exec(QStringLiteral("INSERT INTO CON_STATUS (ID, POS, NAME, IS_GROUP, UNIQUE_GUID) "
                                "VALUES (?, ?, 'Custom Tags', 1, ?)"),
                 {group, groups + 1, QString::fromLatin1(kCustomTagsGuid)});
        } else {
            exec(QStringLiteral("UPDATE CON_STATUS SET UNIQUE_GUID = ? WHERE ID = ?"),
                 {QString::fromLatin1(kCustomTagsGuid), group});
        }
        const QVariant tag = scalar(QStringLiteral(
            "SELECT FIRST 1 ID FROM CON_STATUS WHERE NAME COLLATE UTF8 = 'For replace' ORDER BY ID"));
        // An existing tag only receives the identity; its group and position stay as they are.
        if (tag.isNull()) {
            exec(QStringLiteral("INSERT INTO CON_STATUS (POS, NAME, IS_GROUP, GROUP_ID, UNIQUE_GUID) "
                                "VALUES (1, 'For replace', 0, ?, ?)"),
                 {group, QString::fromLatin1(kForReplaceGuid)});
        } else {
            exec(QStringLiteral("UPDATE CON_STATUS SET UNIQUE_GUID = ? WHERE ID = ?"),
                 {QString::fromLatin1(kForReplaceGuid), tag});
        }

        // 8. identities of status links, people, countries and keywords
        for (const char* t : {"CON_COL_STA_LINK", "CON_PEOPLE", "CON_COUNTRY", "CON_KEYWORDS"})
            exec(QStringLiteral("UPDATE %1 SET UNIQUE_GUID = %2").arg(QString::fromLatin1(t), kNewGuid));

        // 9. the identity of the database (without braces)
        exec(QStringLiteral("UPDATE COM_DATABASE SET DATABASE_GUID = UUID_TO_CHAR(GEN_UUID()) "
                            "WHERE ID = (SELECT MIN(ID) FROM COM_DATABASE)"));

        // Stamped inside the transaction, so the version reads 106 only if all the changes above
        // were committed with it.
        exec(stamp(106).chopped(2));
        tx.commitAndAnnounce();
    } catch (const fb::Error& e) {
        // The stamp is not committed in this case, so the next opening runs step 106 again from
        // its script on.
        throw DatabaseUpgradeError(dataPassError(e.message()));
    }
}

// ---- step 109: LOCATION_ALBUM_PAGE becomes text

// The engine cannot retype a number column to UTF8 text in place (it would become text without
// a character set), so the values go through a new column that then takes the old one's name
// and place.
void retypeAlbumPage(fb::Attachment& att)
{
    const QString table = QStringLiteral("CON_COLLECTION_QUANTITES");
    const auto rows = att.queryRows(QStringLiteral(
        "SELECT F.RDB$FIELD_TYPE, RF.RDB$FIELD_POSITION FROM RDB$RELATION_FIELDS RF "
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = ? AND RF.RDB$FIELD_NAME = 'LOCATION_ALBUM_PAGE'"),
        {table});
    // Nothing to do when the column is missing or is text already, so the step can be repeated
    // after the change was made but before its stamp.
    if (rows.isEmpty() || rows[0].value(0).toInt() == 37 /* VARCHAR */)
        return;
    // The system table counts positions from 0, while ALTER ... POSITION counts from 1: a stored
    // 12 is given back as 13.
    const int position = rows[0].value(1).toInt() + 1;
    const QStringList columns = TableColumnNames(att, table);
    // An interrupted run may have left the helper column, which is then used again. It is added
    // ahead of the transaction because the engine lets data statements use a new column only after
    // its creation is committed.
    if (!columns.contains(QStringLiteral("LOCATION_ALBUM_PAGE_TEXT")))
        att.execute(QStringLiteral("ALTER TABLE CON_COLLECTION_QUANTITES ADD LOCATION_ALBUM_PAGE_TEXT "
                                   "VARCHAR(50) CHARACTER SET UTF8"));
    TZentaroTransaction tx(att);
    try {
        // The engine converts each number to text as it copies, so 12 becomes '12'. Null pages are
        // skipped and stay null.
        att.execute(QStringLiteral("UPDATE CON_COLLECTION_QUANTITES SET LOCATION_ALBUM_PAGE_TEXT = LOCATION_ALBUM_PAGE "
                                   "WHERE LOCATION_ALBUM_PAGE IS NOT NULL"),
                    {}, tx.get());
        // The old column has to go before the helper can take its name. Copy, drop, rename and
        // placement share one transaction, so the page numbers are not lost if a later one of them
        // fails.
        att.execute(QStringLiteral("ALTER TABLE CON_COLLECTION_QUANTITES DROP LOCATION_ALBUM_PAGE"), {}, tx.get());
        att.execute(QStringLiteral("ALTER TABLE CON_COLLECTION_QUANTITES ALTER LOCATION_ALBUM_PAGE_TEXT "
                                   "TO LOCATION_ALBUM_PAGE"),
                    {}, tx.get());
        att.execute(QStringLiteral("ALTER TABLE CON_COLLECTION_QUANTITES ALTER LOCATION_ALBUM_PAGE POSITION %1")
                        .arg(position),
                    {}, tx.get());
        tx.commitAndAnnounce();
    } catch (const fb::Error& e) {
        throw DatabaseUpgradeError(dataPassError(e.message()));
    }
}

} // namespace

// Runs a single step and expects the steps before it to have been done, since they create the
// tables and columns it alters. A number without a case does nothing, and UpgradeDatabase then
// stops because the version did not move. A new schema version therefore needs a case here that
// ends in its stamp.
void UpgradeDatabaseStep(fb::Attachment& att, int step, const DatabaseUpgradeOptions& options)
{
    const QString C = QStringLiteral("CON_COLLECTION");
    const QString I = QStringLiteral("INTEGER");
    const QString S = QStringLiteral("SMALLINT");
    const QString F = QStringLiteral("FLOAT");
    switch (step) {
    case 101:
        // 'Excellent' is turned into 'Extra Fine' here, and step 102 then moves it as 'Extra Fine
        // (EF/XF)'. Without this the old name would pass the renaming unchanged.
        runSteps(att, QStringLiteral("ALTER TABLE CON_COLLECTION ALTER CONDITION TYPE VARCHAR(50);\n"
                                     "UPDATE CON_COLLECTION SET CONDITION = 'Extra Fine' WHERE CONDITION = 'Excellent';\n")
                          + stamp(101));
        break;
    case 102:
        // The script creates the tables the move writes to. The saved grid layout is removed only
        // when the move has not thrown.
        runSteps(att, step102Script(options));
        MoveOldItemColumns(att);
        removeGridLayout(options);
        break;
    case 103:
        runSteps(att, createTable("CON_UPDATE_RECORDS_LOG")
                          + QStringLiteral("ALTER TABLE CON_COLLECTION ALTER WORLD_COINS_NUMBER TYPE VARCHAR(100);\n"
                                           "ALTER TABLE CON_COLLECTION ALTER CATALOG_NUMBER TYPE VARCHAR(100);\n")
                          + addColumn("CON_COLLECTION_QUANTITES", "VALUE_PRICE", F)
                          + addColumn("CON_COLLECTION_QUANTITES", "VALUE_ESTIMATE_VALUE", F) + stamp(103));
        break;
    case 104:
        runSteps(att, QStringLiteral("ALTER TABLE CON_COLLECTION ALTER SHAPE TYPE VARCHAR(100);\n")
                          + addColumn(C, "ORIENTATION", T(100)) + addColumn(C, "RIM", T(100)) + stamp(104));
        removeGridLayout(options);
        break;
    case 105: {
        // The two language tables must exist before the seed script can fill them. The stamp is
        // kept out of this script on purpose of order: it follows the seeding below.
        runSteps(att, createTable("CON_COUNTRY_LANGUAGE") + createTable("CON_KEYWORDS_LANGUAGE")
                          + addColumn("COM_DATABASE", "COLNECT_LOOKUP_LANGUAGE", T(5))
                          + addColumn("COM_DATABASE", "COLNECT_DATA_LANGUAGE", T(5)));
        // Stops before the stamp, so the version stays below 105 and the step runs again at the
        // next opening, when the file may be there.
        if (options.seedFile.isEmpty() || !QFile::exists(options.seedFile)) {
            throw DatabaseUpgradeError(QDir::toNativeSeparators(options.seedFile) + kCrLf + QCoreApplication::translate("ZentaroDataBaseUpgrade", "Does not exist.") + kCrLf
                                       + QCoreApplication::translate("ZentaroDataBaseUpgrade", "Reinstalling the application may fix this problem."));
        }
        try {
            // Loads only the language part of the lookup data. A creation error is passed on as an
            // upgrade error, so callers of the upgrade have one type to catch.
            RunLookupSeedScript(att, options.seedFile, LookupSeedScope::LanguagesOnly);
        } catch (const DatabaseCreationError& e) {
            throw DatabaseUpgradeError(e.message());
        }
        runSteps(att, stamp(105)
                          + QStringLiteral("UPDATE COM_DATABASE SET COLNECT_LOOKUP_LANGUAGE = 'en', "
                                           "COLNECT_DATA_LANGUAGE = 'en';\n"));
        break;
    }
    case 106:
        // The data pass uses the columns and conditions made by the script and also writes the
        // version, so these two calls cannot change places.
        runSteps(att, step106Script());
        step106DataPass(att);
        break;
    case 107:
        // COLOR_INDEX is set to -1 in all rows, the value the start rows of a new database carry.
        runSteps(att, addColumn("COM_DATABASE", "DATABASE_LAST_RUN", "DATE")
                          + addColumn("COM_DATABASE", "DATABASE_LAST_RUN_VERSION", I)
                          + addColumn("CON_STATUS", "COLOR_INDEX", S) + addColumn("CON_IMAGE", "COLNECT_ADD", S)
                          + addColumn("CON_IMAGE", "COLNECT_ADD_URL", T(500))
                          + QStringLiteral("UPDATE CON_STATUS SET COLOR_INDEX = -1;\n") + stamp(107));
        break;
    case 108:
        runSteps(att, QStringLiteral("ALTER TABLE CON_COLLECTION ALTER WEB_LINK1 TYPE VARCHAR(350);\n"
                                     "ALTER TABLE CON_COLLECTION ALTER WEB_LINK2 TYPE VARCHAR(350);\n")
                          + addColumn(C, "CUSTOM_CODE", T(200)) + addColumn(C, "CATALOG_NUMBER_2", T(100))
                          + addColumn(C, "CATALOG_NUMBER_2_K", I) + stamp(108));
        break;
    case 109:
        // Comes before the stamp: if the change of type throws, the version stays below 109 and
        // the step is tried again.
        retypeAlbumPage(att);
        runSteps(att, addColumn("CON_COLLECTION_PURCHASES", "CON_ID", S) + addColumn("CON_COLLECTION_SALES", "CON_ID", S)
                          + addColumn("CON_COLLECTION_QUANTITES", "NOTE", T(4000)) + stamp(109));
        break;
    case 110:
        runSteps(att, addColumn(C, "NGC_CODE", T(200)) + addColumn(C, "COMPOSITION_SILVER", I)
                          + addColumn(C, "COMPOSITION_GOLD", I) + addColumn(C, "COMPOSITION_PLATINUM", I)
                          + addColumn("CON_COLLECTION_PURCHASES", "CERTIFICAT_NO", T(200))
                          + addColumn("CON_COLLECTION_SALES", "CERTIFICAT_NO", T(200)) + stamp(110));
        break;
    default:
        break;
    }
}

// Returns true if anything in the database was changed. Errors leave it as DatabaseUpgradeError or
// as the engine's own exception, and the steps completed before remain in place, so a later call
// goes on from there.
bool UpgradeDatabase(fb::Attachment& att, const DatabaseUpgradeOptions& options)
{
    bool changed = false;
    int version = ReadDatabaseVersion(att);
    if (version < kCurrentDatabaseVersion) {
        THourglass hourglass;
        std::unique_ptr<HvxWaitBox> loading;
        std::unique_ptr<HvxProgressBox> progress;
        for (int step = 101; step <= kCurrentDatabaseVersion; ++step) {
            // Read again before each step, so the decision rests on what the database holds. A
            // database at 105 skips 101 to 105 and starts with 106.
            version = ReadDatabaseVersion(att);
            if (version >= step)
                continue;
            // Step 101 shows a plain wait box; from 102 on it is replaced by one progress box that
            // is reused for the remaining steps.
            if (step == 101) {
                loading = WaitUi().showStatus(QCoreApplication::translate("ZentaroDataBaseUpgrade", "Updating Database..."));
                loading->refresh();
            } else {
                loading.reset();
                if (!progress)
                    progress = WaitUi().showProgress(QCoreApplication::translate("ZentaroDataBaseUpgrade", "Updating Database..."), 0);
                progress->setStatus(QCoreApplication::translate("ZentaroDataBaseUpgrade", "Updating Database..."));
                progress->refresh();
            }
            UpgradeDatabaseStep(att, step, options);
            changed = true;
            // Statement failures are only logged by runSteps, so a stamp that failed would
            // otherwise pass unnoticed. Stopping here keeps the next step from building on a
            // schema that is not there.
            const int reached = ReadDatabaseVersion(att);
            if (reached < step) {
                throw DatabaseUpgradeError(QCoreApplication::translate("ZentaroDataBaseUpgrade", "The database could not be brought to the schema version %1; "
                                              "it stays at version %2.")
                                               .arg(step)
                                               .arg(reached));
            }
        }
    }
    // A move of the old item columns that an earlier opening could not finish.
    if (ReadDatabaseVersion(att) >= 102 && MoveOldItemColumns(att))
        changed = true;
    // Runs at each opening, also when the version is current. It comes before the indexes, which
    // are created last so that all columns they may need exist.
    if (AddMissingDatabaseFactColumns(att))
        changed = true;
    if (AddMissingIndexes(att))
        changed = true;
    return changed;
}

void UpgradeDatabase()
{
    // Does nothing when there is no data module yet; the work is left to the module that holds the
    // open database.
    if (DMZentaro)
        DMZentaro->UpgradeDatabaseToCurrentVersion();
}
