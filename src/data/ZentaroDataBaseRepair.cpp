/*
 * Compares the system tables of an open Firebird database with the program's schema description
 * and builds one SQL script holding only what is absent. The check list and the small script
 * builders feed RepairDatabaseStructure, which upgrades an old file first, then reads the existing
 * object names, collects statements and runs them together at the end. Statement order matters:
 * columns precede the keys and indexes that use them, a generator precedes its trigger, and
 * foreign keys follow the tables. The overload without an attachment applies this to the main
 * connection.
 */
#include "data/ZentaroDataBaseRepair.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroDataBaseScripts.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxWaitBoxes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QThread>

#include <optional>

namespace {

// Collects the first column of each row. Firebird pads system object names with blanks, so without
// the trim the later contains() tests could miss objects that exist and the script would try to
// create them again.
QSet<QString> names(fb::Attachment& att, const QString& sql, const QVariantList& params = {})
{
    QSet<QString> out;
    for (const QVariantList& r : att.queryRows(sql, params))
        out.insert(r.value(0).toString().trimmed());
    return out;
}

// SET TERM moves the statement end to ^ so that the semicolons inside the trigger body do not
// split it. An ID supplied by the insert is kept; only NULL draws from the generator, which must
// already exist when this runs.
QString idTriggerScript(const SchemaTable& t)
{
    return QStringLiteral("SET TERM ^ ;\nCREATE TRIGGER %1 FOR %2\nACTIVE BEFORE INSERT POSITION %3\nAS\nBEGIN\n"
                          "  IF (NEW.ID IS NULL) THEN\n    NEW.ID = GEN_ID(%4, 1);\nEND^\nSET TERM ; ^\n")
        .arg(t.idTrigger, t.name, QString::number(t.idTriggerPosition), t.generator);
}

// The single statements of a script piece, for the result's list.
QStringList statementsOf(const QString& script)
{
    QStringList out;
    for (const QString& s : fb::splitScript(script))
        out << s.trimmed();
    return out;
}

} // namespace

// AType must come without character set, collation or NOT NULL, since they are added here. For
// example, VARCHAR(150) with ANullable false ends as "VARCHAR(150) CHARACTER SET UTF8 NOT NULL
// COLLATE UNICODE_CI", while INTEGER only gains NOT NULL.
void AddMissingColumn(QString& AScript, const QStringList& AQuery, const QString& ATable, const QString& AColumn,
                      const QString& AType, bool ANullable)
{
    if (AQuery.contains(AColumn))
        return;
    // The engine wants NOT NULL between the character set and the collation.
    const bool text = AType.contains(QStringLiteral("VARCHAR"));
    const QString notNull = ANullable ? QString() : QStringLiteral(" NOT NULL");
    AScript += QStringLiteral("ALTER TABLE ") + ATable + QStringLiteral(" ADD ") + AColumn + QLatin1Char(' ') + AType
             + (text ? QStringLiteral(" CHARACTER SET UTF8") + notNull + QStringLiteral(" COLLATE UNICODE_CI") : notNull)
             + QStringLiteral(";\n");
}

const QStringList& RepairTableOrder()
{
    static const QStringList order = {
        "CON_COLLECTION", "CON_COLLECTION_QUANTITES", "CON_COLLECTION_PURCHASES", "CON_COLLECTION_SALES",
        "CON_COUNTRY", "CON_COUNTRY_LANGUAGE", "CON_KEYWORDS", "CON_KEYWORDS_LANGUAGE", "CON_COL_KEY_LINK",
        "CON_IMAGE", "CON_STATUS", "CON_COL_STA_LINK", "CON_QUANTITES", "CON_PEOPLE", "CON_CONDITIONS",
        "CON_CUSTOM_SETTINGS_EXPORT", "CON_STATISTICS", "CON_DEFAULT_VALUES", "COM_DATABASE",
        "CON_UPDATE_RECORDS_LOG", "CON_SYNC_DB_CONFIG", "CON_SYNC_PARAM_CONFIG", "CON_SYNC_DB_LOG",
        "CON_SYNC_DELETE_LOG",
    };
    return order;
}

QVector<RepairColumn> RepairCheckList(const QString& table)
{
    QVector<RepairColumn> list;
    const SchemaTable* t = FindSchemaTable(table);
    if (!t)
        return list;
    const bool keyedToItem = table == QLatin1String("CON_COLLECTION_QUANTITES")
                          || table == QLatin1String("CON_COLLECTION_PURCHASES")
                          || table == QLatin1String("CON_COLLECTION_SALES");
    for (const SchemaColumn& c : t->columns) {
        QString type = c.definition;
        // AddMissingColumn writes these clauses itself, so leaving them in would give them twice.
        // The 'NOW' default is dropped as well, so a column added by the repair has no such
        // default.
        type.remove(QStringLiteral(" CHARACTER SET UTF8 COLLATE UNICODE_CI"));
        type.remove(QStringLiteral(" NOT NULL"));
        type.remove(QStringLiteral(" DEFAULT 'NOW'"));
        if (table == QLatin1String("CON_COLLECTION") && c.name == QLatin1String("DENOMINATION"))
            type = QStringLiteral("VARCHAR(150)");
        if ((table == QLatin1String("CON_COLLECTION_PURCHASES") || table == QLatin1String("CON_COLLECTION_SALES"))
            && c.name == QLatin1String("CON_ID"))
            type = QStringLiteral("INTEGER");
        // Only ID, and COL_ID in the three tables keyed to an item, are added as NOT NULL. Other
        // columns are added nullable even where the schema says NOT NULL, because rows already in
        // the table have no value for them.
        const bool nullable = !(c.name == QLatin1String("ID") || (keyedToItem && c.name == QLatin1String("COL_ID")));
        list.append({c.name, type, nullable});
    }
    return list;
}

RepairResult RepairDatabaseStructure(fb::Attachment& att, const RepairOptions& options)
{
    RepairResult result;
    THourglass hourglass;
    auto box = WaitUi().showStatus(QCoreApplication::translate("ZentaroDataBaseUpgrade", "Checking Database..."));
    box->refresh();

    // The data passes of the upgrade belong to a file below the current version.
    std::optional<DatabaseUpgradeError> upgradeError;
    // The upgrade error is held back so the structure work below still runs; other exception types
    // leave at once.
    if (ReadDatabaseVersion(att) < kCurrentDatabaseVersion) {
        result.upgraded = true;
        try {
            UpgradeDatabase(att, options.upgrade);
        } catch (const DatabaseUpgradeError& e) {
            upgradeError = e;
        }
    }

    // These sets are read after the upgrade so they include what it created. They are snapshots:
    // statements added to the script below do not change them.
    const QSet<QString> relations = names(att, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) AS TABLE_NAME "
                                                              "FROM RDB$RELATIONS"));
    const QSet<QString> generators = names(att, QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS"));
    const QSet<QString> triggers = names(att, QStringLiteral("SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS"));
    const QSet<QString> indexes = names(att, QStringLiteral("SELECT RDB$INDEX_NAME FROM RDB$INDICES"));
    const QSet<QString> keyed = names(att, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATION_CONSTRAINTS "
                                                          "WHERE RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"));
    const QSet<QString> constraints = names(att, QStringLiteral("SELECT RDB$CONSTRAINT_NAME FROM RDB$RELATION_CONSTRAINTS"));

    QString script;
    for (const QString& tableName : RepairTableOrder()) {
        const SchemaTable* table = FindSchemaTable(tableName);
        if (!table)
            continue;
        if (!relations.contains(tableName)) {
            // A missing table comes whole: key, indexes, generator and trigger, so rows can be added.
            QString piece = CreateTableScript(*table);
            // The generator can outlive its table. Creating it again would be refused, so that
            // statement is cut out and the counter is reset to 0 to suit the new, empty table.
            if (generators.contains(table->generator)) {
                piece.remove(QStringLiteral("CREATE GENERATOR ") + table->generator + QStringLiteral(";\n"));
                piece += QStringLiteral("SET GENERATOR %1 TO 0;\n").arg(table->generator);
            }
            script += piece;
            continue;
        }
        const QStringList columns = TableColumnNames(att, tableName);
        for (const RepairColumn& c : RepairCheckList(tableName))
            AddMissingColumn(script, columns, tableName, c.name, c.type, c.nullable);
        if (!keyed.contains(tableName))
            script += QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY (ID);\n").arg(tableName);
        for (const SchemaIndex& index : table->indexes) {
            if (!indexes.contains(index.name)) {
                script += CreateIndexStatement(*table, index) + QStringLiteral(";\n");
            }
        }
        if (!generators.contains(table->generator)) {
            // Past the highest ID, so the next row does not meet an existing key.
            const qlonglong top = columns.contains(QStringLiteral("ID"))
                ? att.queryValue(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM %1").arg(tableName)).toLongLong()
                : 0;
            script += QStringLiteral("CREATE GENERATOR %1;\nSET GENERATOR %1 TO %2;\n").arg(table->generator).arg(top);
        }
        if (!triggers.contains(table->idTrigger))
            script += idTriggerScript(*table);
    }

    // Triggers across tables and the foreign keys (a key that existing rows break is refused).
    if (!triggers.contains(QStringLiteral("CON_COLLECTION_INS")) || !triggers.contains(QStringLiteral("CON_COLLECTION_DEL"))) {
        const QStringList pieces = fb::splitScript(CollectionCounterTriggersScript());
        for (const QString& piece : pieces) {
            // The third word is the trigger name: "CREATE TRIGGER CON_COLLECTION_INS FOR ..."
            // gives CON_COLLECTION_INS. The cut at the line break covers a name that ends its
            // line. Each trigger is tested separately, so one that exists is not created again.
            const QString name = piece.trimmed().section(QLatin1Char(' '), 2, 2).section(QLatin1Char('\n'), 0, 0).trimmed();
            if (!triggers.contains(name))
                script += QStringLiteral("SET TERM ^ ;\n") + piece.trimmed() + QStringLiteral("^\nSET TERM ; ^\n");
        }
    }
    for (const QString& t : SyncDeleteLogTables()) {
        if (!triggers.contains(SyncDeleteTriggerName(t)))
            script += SyncDeleteTriggerScript(t);
    }
    // Foreign keys come last because the tables and primary keys they refer to may be created
    // earlier in this same script.
    for (const SchemaForeignKey& key : SchemaForeignKeys()) {
        if (!constraints.contains(key.name))
            script += ForeignKeyScript(key);
    }

    // The version is read again since the upgrade may have changed it. A file with a failed
    // upgrade, or one above the current version, gets no stamp.
    if (!upgradeError && ReadDatabaseVersion(att) == kCurrentDatabaseVersion)
        script += QStringLiteral("UPDATE COM_DATABASE SET DATABASE_VERSION = '%1';\n").arg(kCurrentDatabaseVersion);

    result.statements = statementsOf(script);
    result.run = fb::runScript(att, script);
    box->refresh();

    // The hold starts after the work and blocks the calling thread, refreshing the box about every
    // 50 ms. Zero or a negative value skips it.
    if (options.holdMilliseconds > 0) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < options.holdMilliseconds) {
            box->refresh();
            QThread::msleep(50);
        }
    }
    // The caller then receives the error instead of the result, although the script has already
    // run.
    if (upgradeError)
        throw *upgradeError;
    return result;
}

void RepairDatabaseStructure(int AHoldMilliseconds)
{
    if (!ZentaroDatabaseOpen())
        return;
    RepairOptions options;
    options.upgrade = DatabaseUpgradeOptions::fromSettings();
    options.holdMilliseconds = AHoldMilliseconds;
    // The destructor reloads the facts on normal return and also when the repair throws. It
    // swallows its own exceptions because one escaping a destructor would terminate the program.
    struct Reload
    {
        ~Reload()
        {
            try {
                DMZentaro->SetDataSetDatabaseInfo();
            } catch (...) {
            }
        }
    } reload;
    RepairDatabaseStructure(DMZentaro->FDConnection1->attachment(), options);
}
