#pragma once

// The synchronisation's own bookkeeping in the open collection: the databases paired with it
// (CON_SYNC_DB_CONFIG) with the wizard's list of them, its refresh from the cloud listing and
// its save; the log of the partners' files already imported (CON_SYNC_DB_LOG); and the repair
// of the item GUIDs the files carry. Every statement on the pairings and the log lives here.
//
//   SetDataSetSyncDatabase(*tabSyncDatabase, true);
//   RefreshSynchroDatabases(*tabSyncDatabase, cdsDatabaseList, "frmZentaroSynchroDataWithCloud");
//   ... append / edit / delete a pairing ...
//   SaveSynchroDatabases(*tabSyncDatabase, "frmZentaroSynchroDataWithCloud");

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

class TZentaroSave;

class MemDataSet;
class Query;

namespace fb {
class Attachment;
}

// The text of the card of a partner that has no folder in the cloud.
QString TextDatabaseNotFound();

// (Re)defines the pairings' query: every row of CON_SYNC_DB_CONFIG in ID order, cached updates
// on that table with its generator, and the two display columns STATUS (1: the partner has no
// folder in the cloud) and STATUS_INFO, which are never written back.
void SetDataSetSyncDatabase(Query& tabSyncDatabase, bool AOpen);

// Brings the pairings up to date from the cloud's database list (DatabaseGUID, DatabaseName,
// SynchroDate, Source): a partner found there takes its source, its newest file stamp (the
// zero date, 30 December 1899, when it has no stamped file) and the time of its newest import,
// and the changes are saved; a partner not found there is shown with STATUS 1 and
// "Database Not Found" and keeps its stored values. The first row becomes current. Raises
// EError when the save failed (the changes are then cancelled).
void RefreshSynchroDatabases(Query& tabSyncDatabase, MemDataSet& cdsDatabaseList, const QString& AFormName);

// Writes the pending changes of the pairings in one transaction. ADeleteLogGuid: a partner whose
// import log (CON_SYNC_DB_LOG) is deleted in the same transaction (a removed pairing), so that
// pairing it again imports all its files again. Raises EError when it failed; the pending
// changes are then cancelled.
void SaveSynchroDatabases(Query& tabSyncDatabase, const QString& AFormName, const QString& ADeleteLogGuid = QString());

// Sets a pairing's values from a cloud database (the current row of tabSyncDatabase must be in
// edit or insert): identity, name and source trimmed and cut to their columns, and the newest
// file stamp (the zero date when there is none).
void SetSynchroDatabaseValues(Query& tabSyncDatabase, const QString& AGuid, const QString& AName,
                              const QString& ASource, const QDateTime& ASynchroDate);

// The date-time zero value that stands for "no stamped file".
QDateTime SynchroZeroDate();

// The paired partners' identities in stored order, trimmed, blank ones left out.
QStringList PairedSynchroDatabaseGuids(fb::Attachment& AAttachment);

// The files already imported (CON_SYNC_DB_LOG): partner GUID, a line break and the file name,
// as logged.
QSet<QString> OpenSynchroDatabaseLog(fb::Attachment& AAttachment);

// Logs a partner's file as imported, on the database module's command object (inside the
// import's transaction when one is open): the partner's GUID and the file name, trimmed and cut
// to their columns.
void LogSynchroImportedFile(const QString& ADatabaseGuid, const QString& AFileName);
// The same inside a save, committed with the rows the file brought.
void LogSynchroImportedFile(TZentaroSave& ASave, const QString& ADatabaseGuid, const QString& AFileName);

// The newest SYNC_DATE of the import log for the partner database; an invalid date-time when
// it has none.
QDateTime GetLastSynchroDate(const QString& ADatabaseGuid);

// The tables whose rows the synchronisation files carry by their UNIQUE_GUID.
const QStringList& SynchronisedGuidTables();

// One of SynchronisedGuidTables(): rows without a GUID get one, and a GUID shared by several
// rows is kept by the one with the lowest ID while the others get new ones. Each pass commits on
// its own and announces the table. Raises on a failure (and for a table not in the list).
void RepairSynchroGuids(fb::Attachment& AAttachment, const QString& ATable);
