#pragma once

// The collection database schema at version 110, as SQL script text.
//
// A new collection file gets, in this order: every table with its primary key, indexes,
// generator and before-insert trigger; the item counter triggers; the delete-logging triggers
// of the synchronised tables; the rows every collection starts with; the foreign keys.
// The schema upgrade and repair reuse the table definitions and the constant rows.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

// One column: its name and its SQL definition (type, collation, default, NOT NULL).
struct SchemaColumn
{
    QString name;
    QString definition;
};

struct SchemaIndex
{
    QString name;
    QStringList columns;
    bool descending = false;  // walked from the highest key down (newest items first)
    QString expression = {};  // when set, the index is on this expression instead of columns
};

struct SchemaTable
{
    QString name;
    QVector<SchemaColumn> columns;  // in column order; ID first
    QVector<SchemaIndex> indexes;   // in creation order
    QString generator;              // fills ID
    QString idTrigger;              // the before-insert trigger that sets ID from the generator
    int idTriggerPosition = 0;
};

struct SchemaForeignKey
{
    QString name;
    QString table;
    QString column;
    QString refTable;
    QString refColumn;
};

// The 24 tables in creation order.
const QVector<SchemaTable>& SchemaTables();
// The table of that name (case-sensitive), or nullptr.
const SchemaTable* FindSchemaTable(const QString& name);
// The 3 foreign keys in creation order.
const QVector<SchemaForeignKey>& SchemaForeignKeys();
// The 13 tables whose deletions are logged for the cloud synchronisation, in creation order.
const QStringList& SyncDeleteLogTables();
// "SYNC_" + the first 22 characters of the table name + "_DEL".
QString SyncDeleteTriggerName(const QString& table);

// The CREATE INDEX statement of one of the table's indexes, without the closing ";".
QString CreateIndexStatement(const SchemaTable& table, const SchemaIndex& index);

// Script pieces. Every statement ends with ";", trigger bodies stand in SET TERM blocks.
QString CreateTableScript(const SchemaTable& table);   // table, primary key, indexes, generator, ID trigger
QString CollectionCounterTriggersScript();              // CON_COLLECTION_INS and CON_COLLECTION_DEL
QString SyncDeleteTriggerScript(const QString& table);  // one delete-logging trigger
QString ForeignKeyScript(const SchemaForeignKey& key);
QString SchemaObjectsScript();                          // every table, then all the triggers above
QString ForeignKeysScript();

// The default conditions: number n (1 to 10) is entry n-1; the names are not translated.
extern const std::array<const char*, 10> DefaultConditionNames;
extern const std::array<const char*, 10> DefaultConditionGuids;

// The rows of CON_STATUS a new collection starts with, in insert order (ID 1 to 7).
struct SystemStatusRow
{
    const char* guid;
    const char* name;   // English; see translated
    bool translated;    // the name is a text of the user-interface language
    int groupId;        // 0: null
    bool isGroup;
    int pos;
    int sys;
    int sysIndex;       // -1: null
};
extern const std::array<SystemStatusRow, 7> SystemStatusRows;

// What the first rows of a new collection carry.
struct NewDatabaseFacts
{
    QString databaseGuid;  // identity of the database: a GUID without braces
    int databaseVersion = 110;
    QDate created;
    // Names of the status group and the four system statuses (SYS_INDEX 0 to 4) in the
    // user-interface language.
    std::array<QString, 5> systemStatusNames;

    // A new identity, today, the given schema version and the status names translated into
    // the active user-interface language.
    static NewDatabaseFacts make(int databaseVersion = 110);
};

// The translated names of the status group and the four system statuses (index = SYS_INDEX).
std::array<QString, 5> TranslatedSystemStatusNames();

// A text as an SQL literal: in single quotes, every single quote doubled.
QString QuotedSql(const QString& text);

// COM_DATABASE, CON_STATISTICS, CON_STATUS and CON_CONDITIONS rows of a new collection.
QString NewDatabaseRowsScript(const NewDatabaseFacts& facts);

// Everything a new collection is made of after its file exists: objects, rows, foreign keys.
QString CreateDatabaseScript(const NewDatabaseFacts& facts);
