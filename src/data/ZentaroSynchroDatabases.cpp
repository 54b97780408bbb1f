/*
 * Keeps the list of databases paired for synchronisation (CON_SYNC_DB_CONFIG), the log of files
 * imported from them (CON_SYNC_DB_LOG), and the UNIQUE_GUIDs of the synchronised tables. A refresh
 * reopens the paired list, matches it by GUID with the list of databases found, saves the new
 * sources and dates, and then marks the rows without a match in memory. The import date of a row
 * comes from the log, so what LogSynchroImportedFile writes shows up at the next refresh.
 * Functions taking a Query or using the log for one database work through the global DMZentaro,
 * which must exist first; the others run on the attachment handed in.
 */
#include "data/ZentaroSynchroDatabases.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroSave.h"
#include "framework/HvxFunctions.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/firebird/Firebird.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QVector>

namespace {
QString S(const char* AText) { return QString::fromLatin1(AText); }
} // namespace

// The first argument is the translation context Qt looks the text up under; with another context
// the existing translations would no longer be found.
QString TextDatabaseNotFound()
{
    return QCoreApplication::translate("TfrmZentaroSynchroDataWithCloud", "Database Not Found");
}

QDateTime SynchroZeroDate()
{
    // Day zero of the Delphi date type, stored where a date is missing, so the column holds a real
    // value instead of NULL.
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

void SetDataSetSyncDatabase(Query& tabSyncDatabase, bool AOpen)
{
    tabSyncDatabase.close();
    if (tabSyncDatabase.objectName().isEmpty())
        tabSyncDatabase.setObjectName(S("tabSyncDatabase"));
    tabSyncDatabase.setConnection(DMZentaro->FDConnection1);
    tabSyncDatabase.setUpdateTable(S("CON_SYNC_DB_CONFIG"));
    tabSyncDatabase.setKeyFields(S("ID"));
    tabSyncDatabase.setGenerator(S("ID"), S("CON_SYNC_DB_CONFIG_ID_GEN"));
    tabSyncDatabase.onReconcileError = DMZentaro->reconcileHandler();
    // STATUS and STATUS_INFO are no columns of the table: each opening starts them at 0 and blank,
    // and RefreshSynchroDatabases fills them in memory.
    tabSyncDatabase.setSQL(S("SELECT   C.*,   CAST(0 AS INTEGER) AS STATUS,   CAST('' AS VARCHAR(50)) AS STATUS_INFO "
                             "FROM   CON_SYNC_DB_CONFIG C ORDER BY   C.ID "));
    if (AOpen)
        tabSyncDatabase.open();
}

// Fills the current row only; putting the list into edit or insert mode before and posting after
// are left to the caller. An invalid date becomes SynchroZeroDate().
void SetSynchroDatabaseValues(Query& tabSyncDatabase, const QString& AGuid, const QString& AName,
                              const QString& ASource, const QDateTime& ASynchroDate)
{
    tabSyncDatabase.fieldByName(S("DATABASE_UNIQUE_GUID")).setAsStringCut(TrimText(AGuid));
    tabSyncDatabase.fieldByName(S("DATABASE_NAME")).setAsStringCut(TrimText(AName));
    tabSyncDatabase.fieldByName(S("SOURCE")).setAsStringCut(TrimText(ASource));
    tabSyncDatabase.fieldByName(S("LAST_SYNC_EXPORT")).setAsDateTime(ASynchroDate.isValid() ? ASynchroDate
                                                                                           : SynchroZeroDate());
}

// The log deletion and the list's pending changes go through one save, so they belong together. A
// blank ADeleteLogGuid leaves the log alone.
void SaveSynchroDatabases(Query& tabSyncDatabase, const QString& AFormName, const QString& ADeleteLogGuid)
{
    TZentaroSave save(AFormName, {&tabSyncDatabase});
    save.run([&](TZentaroSave& s) {
        if (!TrimText(ADeleteLogGuid).isEmpty())
            s.exec(S("DELETE FROM CON_SYNC_DB_LOG WHERE (DATABASE_UNIQUE_GUID = ?)"), {TrimText(ADeleteLogGuid)});
        s.apply(tabSyncDatabase);
    });
}

// Reopens the list first, so changes still pending in it are not carried over. An exception
// reaches the caller after the list is back on its first row with its controls enabled.
void RefreshSynchroDatabases(Query& tabSyncDatabase, MemDataSet& cdsDatabaseList, const QString& AFormName)
{
    SetDataSetSyncDatabase(tabSyncDatabase, true);
    QList<int> notFound;
    tabSyncDatabase.disableControls();
    try {
        for (int r = 1; r <= tabSyncDatabase.recordCount(); ++r) {
            tabSyncDatabase.setRecNo(r);
            const QString guid = TrimText(tabSyncDatabase.fieldByName(S("DATABASE_UNIQUE_GUID")).asString());
            // A successful locate also places cdsDatabaseList on the matching row, which the reads
            // of Source and SynchroDate below depend on.
            if (guid.isEmpty() || !cdsDatabaseList.locate(S("DatabaseGUID"), guid)) {
                notFound << r;
                continue;
            }
            tabSyncDatabase.edit();
            const QString source = TrimText(cdsDatabaseList.fieldByName(S("Source")).asString());
            if (source != TrimText(tabSyncDatabase.fieldByName(S("SOURCE")).asString()))
                tabSyncDatabase.fieldByName(S("SOURCE")).setAsStringCut(source);
            const Field& stamp = cdsDatabaseList.fieldByName(S("SynchroDate"));
            tabSyncDatabase.fieldByName(S("LAST_SYNC_EXPORT"))
                .setAsDateTime(stamp.isNull() ? SynchroZeroDate() : stamp.asDateTime());
            // With no log entry the date is invalid and LAST_SYNC_IMPORT keeps its stored value.
            const QDateTime imported = GetLastSynchroDate(guid);
            if (imported.isValid())
                tabSyncDatabase.fieldByName(S("LAST_SYNC_IMPORT")).setAsDateTime(imported);
            tabSyncDatabase.post();
        }
        SaveSynchroDatabases(tabSyncDatabase, AFormName);
        // Shown only: nothing of it is written, and a later failed save cannot take it back.
        for (int r : std::as_const(notFound)) {
            tabSyncDatabase.setRecNo(r);
            tabSyncDatabase.edit();
            tabSyncDatabase.fieldByName(S("STATUS")).setAsInteger(1);
            tabSyncDatabase.fieldByName(S("STATUS_INFO")).setAsString(TextDatabaseNotFound());
            tabSyncDatabase.post();
        }
        // Takes the marks out of the pending changes, so the next apply does not treat these rows
        // as modified.
        tabSyncDatabase.commitUpdates();
    } catch (...) {
        tabSyncDatabase.first();
        tabSyncDatabase.enableControls();
        throw;
    }
    tabSyncDatabase.first();
    tabSyncDatabase.enableControls();
}

QStringList PairedSynchroDatabaseGuids(fb::Attachment& AAttachment)
{
    QStringList paired;
    for (const QVariantList& row :
         AAttachment.queryRows(QStringLiteral("SELECT DATABASE_UNIQUE_GUID FROM CON_SYNC_DB_CONFIG ORDER BY ID"))) {
        const QString guid = TrimText(row.value(0).toString());
        if (!guid.isEmpty())
            paired << guid;
    }
    return paired;
}

// Each entry is GUID, line feed, file name, as stored. A lookup must build the same key from
// values trimmed and cut as LogSynchroImportedFile does (40 and 500 characters), or a logged file
// seems new.
QSet<QString> OpenSynchroDatabaseLog(fb::Attachment& AAttachment)
{
    QSet<QString> logged;
    for (const QVariantList& row :
         AAttachment.queryRows(QStringLiteral("SELECT DATABASE_UNIQUE_GUID, FILE_NAME FROM CON_SYNC_DB_LOG")))
        logged.insert(row.value(0).toString() + u'\n' + row.value(1).toString());
    return logged;
}

void LogSynchroImportedFile(const QString& ADatabaseGuid, const QString& AFileName)
{
    DMZentaro->FDCommand1.execute(S("INSERT INTO CON_SYNC_DB_LOG (DATABASE_UNIQUE_GUID, FILE_NAME) VALUES (?, ?)"),
                                  {TrimText(ADatabaseGuid).left(40), TrimText(AFileName).left(500)});
}

// Logs within the caller's save, so the entry is written along with the save's other statements;
// the overload above executes on its own.
void LogSynchroImportedFile(TZentaroSave& ASave, const QString& ADatabaseGuid, const QString& AFileName)
{
    ASave.exec(S("INSERT INTO CON_SYNC_DB_LOG (DATABASE_UNIQUE_GUID, FILE_NAME) VALUES (?, ?)"),
               {TrimText(ADatabaseGuid).left(40), TrimText(AFileName).left(500)});
}

// Compares the GUID as given, while the log holds it trimmed, so callers pass it trimmed. Returns
// an invalid date when nothing is logged.
QDateTime GetLastSynchroDate(const QString& ADatabaseGuid)
{
    const QVariant newest = DMZentaro->FDConnection1->attachment().queryValue(
        S("SELECT FIRST 1 SYNC_DATE FROM CON_SYNC_DB_LOG WHERE DATABASE_UNIQUE_GUID = ? ORDER BY SYNC_DATE DESC"),
        {ADatabaseGuid});
    return newest.isNull() ? QDateTime() : newest.toDateTime();
}

const QStringList& SynchronisedGuidTables()
{
    static const QStringList tables = {
        S("CON_COLLECTION"), S("CON_COLLECTION_QUANTITES"), S("CON_COLLECTION_PURCHASES"), S("CON_COLLECTION_SALES"),
        S("CON_COUNTRY"),    S("CON_KEYWORDS"),             S("CON_COL_KEY_LINK"),         S("CON_IMAGE"),
        S("CON_STATUS"),     S("CON_COL_STA_LINK"),         S("CON_QUANTITES"),            S("CON_PEOPLE"),
        S("CON_CONDITIONS"),
    };
    return tables;
}

// Gives new GUIDs first to rows without one, then to rows sharing one. Each shared GUID is handled
// in its own transaction, so groups already committed stay repaired if a later one fails.
void RepairSynchroGuids(fb::Attachment& AAttachment, const QString& ATable)
{
    // The table name enters the statements' text, so only a name of the fixed list is taken.
    if (!SynchronisedGuidTables().contains(ATable))
        throw EError(S("Not a synchronised table: ") + ATable);
    const QString update = S("UPDATE %1 SET UNIQUE_GUID = ? WHERE ID = ?").arg(ATable);
    // COALESCE catches NULL as well as blank. This pass must come first: the next query skips only
    // NULL, so several blank rows would count as sharing a GUID and the first would stay blank.
    const QVector<QVariantList> empty =
        AAttachment.queryRows(S("SELECT ID FROM %1 WHERE (COALESCE(UNIQUE_GUID, '') = '')").arg(ATable));
    if (!empty.isEmpty()) {
        TZentaroTransaction tx(AAttachment);
        for (const QVariantList& row : empty)
            tx.exec(update, {NewGuidText(), row.value(0)});
        tx.commitAndAnnounce();
    }
    const QVector<QVariantList> shared = AAttachment.queryRows(
        S("SELECT UNIQUE_GUID FROM %1 WHERE UNIQUE_GUID IS NOT NULL GROUP BY UNIQUE_GUID HAVING (COUNT(UNIQUE_GUID) > 1)")
            .arg(ATable));
    for (const QVariantList& guid : shared) {
        const QVector<QVariantList> rows =
            AAttachment.queryRows(S("SELECT ID FROM %1 WHERE UNIQUE_GUID = ? ORDER BY ID").arg(ATable), {guid.value(0)});
        TZentaroTransaction tx(AAttachment);
        // Starts at 1 so the row with the lowest ID keeps the GUID: of IDs 4, 9 and 12, row 4 is
        // untouched, and 9 and 12 get new ones.
        for (int i = 1; i < rows.size(); ++i)
            tx.exec(update, {NewGuidText(), rows[i].value(0)});
        tx.commitAndAnnounce();
    }
}
