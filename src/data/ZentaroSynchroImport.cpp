/*
 * Applies the downloaded synchronisation files of partner databases to the local database, in the
 * order given. ImportSynchroFiles first loads the item keys, the lookup tables and the GUIDs of
 * the delete log, then chooses the path by file extension. Lookup rows are merged into five
 * datasets held in memory and saved together; record files are merged in batches through
 * TSynchroCollectionMerge, which works on the same lookup datasets; delete files run with the
 * delete triggers switched off. An applied file is entered in the import log. A failed one is not,
 * and it holds back the later files of the same partner for the rest of the run.
 */
#include "data/ZentaroSynchroImport.h"

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroSave.h"
#include "data/ZentaroSchemaServices.h"
#include "data/ZentaroSynchroDeletes.h"
#include "data/ZentaroSynchroExport.h"
#include "data/ZentaroSynchroDatabases.h"
#include "data/ZentaroSynchroFile.h"
#include "data/ZentaroSynchroMerge.h"
#include "framework/HvxCatalogServer.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxQAPI.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"

#include <QCoreApplication>

#include <QFileInfo>

#include <exception>
#include <optional>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ZentaroSynchroImport", text);
}

QString S(const char* AText) { return QString::fromLatin1(AText); }

// New rows of one dataset between two saves: keys reserved in blocks of this many.
constexpr int kLookupKeyBlock = 20;
// 23 numbers make three requests, of 10, 10 and 3.
constexpr int kPicturesPerRequest = 10;
// Record files merged into one save: at most this many files, item lines and bytes of files.
constexpr int kRecordFilesPerSave = 20;
// Tested before a further file joins, so a batch can end above it: at 1,990 lines a file of 100
// items is still taken, which makes 2,090.
constexpr qsizetype kRecordLinesPerSave = 2000;
// The size of the next file is counted in before it joins. The first file of a batch is taken
// whatever its size.
constexpr qint64 kRecordBytesPerSave = 64 * 1024 * 1024;

// The per-file bar of the import as a sink of the deletions.
class FileBarSink : public TSynchroExportSink
{
public:
    explicit FileBarSink(TSynchroImportProgress& AProgress) : p(AProgress) {}
    void setProgressMaximum(int AMaximum) override { p.setFileBar(AMaximum, 0); }
    void setProgressPosition(int) override {}
    void stepProgress() override { p.stepFileBar(1); }
    void setCaption(const QString&) override {}
    bool canceled() const override { return false; }  // a delete file is applied whole
    void processEvents() override { p.processEvents(); }

private:
    // A reference, so the progress object must outlive the sink.
    TSynchroImportProgress& p;
};

// An integer text the partner sent for a numeric column; nothing when it is not one.
std::optional<qint64> numeric(const QString& AText)
{
    if (!IsNumericText(AText))
        return std::nullopt;
    bool ok = false;
    const qint64 value = AText.toLongLong(&ok);
    if (ok)
        return value;
    // Reached by numbers that are no plain 64-bit integer, such as one with a decimal separator.
    // The partner writes its regional sign, so a comma is read as a point: "12,5" becomes 12.5 and
    // is rounded to 13.
    const double d = QString(AText).replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional<qint64>(qRound64(d)) : std::nullopt;
}

// Assigns to the row in edit and notes whether anything was assigned.
struct Edit
{
    DataSet& ds;
    // Set by text() and number(), and by hand for the group columns of a status. The setters for
    // new rows leave it alone, since a new row is posted in any case.
    bool changed = false;

    Field& f(const char* AName) const { return ds.fieldByName(S(AName)); }
    // A text when the current one, trimmed, differs; cut to the column's length.
    void text(const char* AName, const QString& AValue)
    {
        Field& fld = f(AName);
        // Cut before the comparison. An overlong text would otherwise differ from its stored,
        // shortened form at each import, and the row would be written again.
        const QString value = fld.cutToSize(AValue);
        if (TrimText(fld.asString()) != value) {
            fld.setAsString(value);
            changed = true;
        }
    }
    // Compares the texts, not the numbers. A received text that is empty or no number leaves the
    // column as it is, so a partner cannot clear a number this way.
    void number(const char* AName, const QString& AValue, bool ATrimCurrent = true)
    {
        const std::optional<qint64> value = numeric(AValue);
        Field& fld = f(AName);
        const QString current = ATrimCurrent ? TrimText(fld.asString()) : fld.asString();
        if (value && current != AValue) {
            fld.setAsLargeInt(*value);
            changed = true;
        }
    }
    // For a new row: without a usable number the column stays unset.
    void setNumber(const char* AName, const QString& AValue)
    {
        if (const std::optional<qint64> value = numeric(AValue))
            f(AName).setAsLargeInt(*value);
    }
    void setText(const char* AName, const QString& AValue) { f(AName).setAsStringCut(AValue); }
};

} // namespace

// ---- working data

TSynchroImport::TSynchroImport()
    : m_merge(std::make_unique<TSynchroCollectionMerge>())
{
    // The queries get no parent object; the destructor deletes them.
    auto make = [](const char* AName) {
        auto* q = new Query();
        q->setObjectName(S(AName));
        return q;
    };
    tabSynchroCountry = make("tabSynchroCountry");
    tabSynchroKeywords = make("tabSynchroKeywords");
    tabSynchroConditions = make("tabSynchroConditions");
    tabSynchroPeople = make("tabSynchroPeople");
    tabSynchroStatus = make("tabSynchroStatus");
    // The merge gets the same datasets, not copies, so items can refer to lookup rows that an
    // earlier file of this run added.
    m_merge->tabSynchroCountry = tabSynchroCountry;
    m_merge->tabSynchroKeywords = tabSynchroKeywords;
    m_merge->tabSynchroConditions = tabSynchroConditions;
    m_merge->tabSynchroPeople = tabSynchroPeople;
    m_merge->tabSynchroStatus = tabSynchroStatus;
}

TSynchroImport::~TSynchroImport()
{
    // The merge goes first, because it holds pointers to the queries deleted below.
    m_merge.reset();
    for (Query* q : {tabSynchroCountry, tabSynchroKeywords, tabSynchroConditions, tabSynchroPeople, tabSynchroStatus})
        delete q;
}

QString TSynchroImport::LookupSaveName()
{
    return tr("Synchronization-LookupSaveDataSets");
}

QString TSynchroImport::CollectionSaveName()
{
    return tr("Synchronization-CollectionSaveDataSets");
}

// Runs at the start of an import and again after a failed lookup save. It rereads the five tables,
// the row indexes built on them and the delete log together, so that they describe the same state.
void TSynchroImport::OpenSynchroLookupTables()
{
    const std::pair<Query*, const char*> tables[] = {
        {tabSynchroCountry, "CON_COUNTRY"},   {tabSynchroKeywords, "CON_KEYWORDS"}, {tabSynchroConditions, "CON_CONDITIONS"},
        {tabSynchroPeople, "CON_PEOPLE"},     {tabSynchroStatus, "CON_STATUS"},
    };
    for (const auto& [ds, name] : tables) {
        const QString table = S(name);
        // The generator's name follows from the table's: CON_COUNTRY takes its keys from
        // CON_COUNTRY_ID_GEN.
        DMZentaro->DefineDataSet(*ds, table, table + QStringLiteral("_ID_GEN"),
                                 QStringLiteral("SELECT   * FROM   ") + table + u' ');
        ds->setGeneratorBlock(kLookupKeyBlock);
        DataSet::ControlsDisabled frozen(*ds);
        ds->open();
    }
    // Needs the opened datasets, as the indexes hold row positions in them.
    buildLookupIndexes();

    // The GUIDs of rows deleted in this database. Lookup rows and items that are unknown here but
    // stand in this set are not added again.
    m_deleteLog.clear();
    const QVector<QVariantList> rows = DMZentaro->FDConnection1->attachment().queryRows(
        QStringLiteral("SELECT RECORD_UNIQUE_GUID FROM CON_SYNC_DELETE_LOG"));
    for (const QVariantList& row : rows)
        m_deleteLog.insert(row.value(0).toString());
}

// Maps a GUID to its zero-based row, which spares a search through the table for each received
// row. Positions hold as long as rows are only appended; after a reread the indexes must be built
// anew.
void TSynchroImport::buildLookupIndexes()
{
    const std::pair<Query*, QHash<QString, int>*> indexes[] = {
        {tabSynchroCountry, &m_countryRows}, {tabSynchroKeywords, &m_keywordRows},
        {tabSynchroConditions, &m_conditionRows}, {tabSynchroPeople, &m_peopleRows},
        {tabSynchroStatus, &m_statusRows},
    };
    for (const auto& [ds, index] : indexes) {
        index->clear();
        const int col = ds->fieldIndex(QStringLiteral("UNIQUE_GUID"));
        for (int r = 0; r < ds->recordCount(); ++r) {
            const QString guid = ds->valueAt(r, col).toString();
            // With a GUID present twice, the first row wins. Rows without a GUID are left out, so
            // an empty GUID finds no row.
            if (!guid.isEmpty() && !index->contains(guid))
                index->insert(guid, r);
        }
    }
}

MemDataSet& TSynchroImport::pictureBuffer()
{
    // Prefers the dataset of the temporary data module. Without it, a private one with the fields
    // the picture download fills is made once and kept for later calls.
    if (DMZentaroTemp && DMZentaroTemp->cdsSynchroDataImage)
        return *DMZentaroTemp->cdsSynchroDataImage;
    if (!m_ownPictureBuffer) {
        m_ownPictureBuffer = std::make_unique<MemDataSet>();
        m_ownPictureBuffer->addFieldDef(QStringLiteral("UNIQUE_NUMBER"), DataType::String, 50);
        for (const char* picture : {"IMAGE_FRONT_SMALL", "IMAGE_FRONT_LARGE", "IMAGE_BACK_SMALL", "IMAGE_BACK_LARGE"})
            m_ownPictureBuffer->addFieldDef(S(picture), DataType::Blob);
        m_ownPictureBuffer->createDataSet();
    }
    return *m_ownPictureBuffer;
}

// ---- the files

TSynchroImportOutcome TSynchroImport::ImportSynchroFiles(const QList<TSynchroImportFile>& AFiles,
                                                         TSynchroImportProgress& AProgress,
                                                         TSynchroImportCounters& ACounters)
{
    TSynchroImportOutcome outcome;
    // A cancel before the start is answered before any table is read.
    if (AProgress.canceled()) {
        outcome.canceled = true;
        return outcome;
    }
    m_merge->LoadSynchroCollectionKeys();
    OpenSynchroLookupTables();
    AProgress.setFilesBar(AFiles.size(), 0);
    AProgress.processEvents();

    QSet<QString> blocked;  // partners with a failed file: their later files wait
    int done = 0;
    auto fileDone = [&] {
        ++done;
        AProgress.stepFilesBar();
        // After the last file the per-file bar stays full; between files it returns to empty.
        if (done >= AFiles.size())
            AProgress.setFileBar(1, 1);
        else
            AProgress.setFileBar(0, 0);
        AProgress.processEvents();
    };
    auto isRecordFile = [](const TSynchroImportFile& AFile) {
        // The kind comes from the name in the cloud, not from the local path.
        return SynchroFileExtension(ExtractCloudFileName(AFile.fileName)) == QLatin1String(SynchroRecordFileExt);
    };
    for (qsizetype i = 0; i < AFiles.size(); ++i) {
        const TSynchroImportFile& file = AFiles[i];
        if (AProgress.canceled()) {
            outcome.canceled = true;
            break;
        }
        // Later files may build on the failed one, so they are neither applied nor logged, just
        // reported as waiting.
        if (blocked.contains(file.databaseGuid)) {
            outcome.waiting << file.fileName;
            fileDone();
            continue;
        }
        if (isRecordFile(file)) {
            // Consecutive record files of one partner whose items are distinct are merged and
            // saved together: every commit waits for the disk, and a save per file of 100 items
            // spends most of the import's time there. A batch whose save fails is taken back
            // whole and applied again file by file, so a failed file is found and left out of
            // the log as before.
            struct Part
            {
                // Points into AFiles, which does not change during the run.
                const TSynchroImportFile* file;
                std::vector<TSynchroRecord> records;
            };
            std::vector<Part> batch;
            QSet<QString> guids;
            qsizetype lines = 0;
            qint64 bytes = 0;
            // Collects files from position i on until the partner or the kind changes, a limit is
            // reached or an item repeats. The condition j > i lets the first file in
            // unconditionally, so a batch has at least one part and the outer loop moves on.
            for (qsizetype j = i; j < AFiles.size(); ++j) {
                const TSynchroImportFile& next = AFiles[j];
                const qint64 size = QFileInfo(next.localPath).size();
                if (j > i && (next.databaseGuid != file.databaseGuid || !isRecordFile(next)
                              || batch.size() >= size_t(kRecordFilesPerSave) || lines >= kRecordLinesPerSave
                              || bytes + size > kRecordBytesPerSave))
                    break;
                bytes += size;
                Part part{&next, {}};
                QSet<QString> own;
                for (const QByteArray& line : ReadSynchroFileLines(next.localPath))
                    if (std::optional<TSynchroRecord> record = ParseSynchroRecordLine(line)) {
                        own.insert(record->item.text(0));
                        part.records.push_back(std::move(*record));
                    }
                // importRecords sorts the items into known and new before it saves any. A new item
                // that stood in two files of a batch would count as new twice, so the second file
                // opens the next batch, where it is read again and finds the item known.
                if (j > i && guids.intersects(own))
                    break;
                guids.unite(own);
                lines += qsizetype(part.records.size());
                batch.push_back(std::move(part));
            }
            // Applies parts [from, to) as one save; their files are logged inside it.
            auto apply = [&](size_t from, size_t to, bool AShowError) {
                std::vector<TSynchroRecord> records;
                QList<const TSynchroImportFile*> logs;
                for (size_t k = from; k < to; ++k) {
                    logs << batch[k].file;
                    // Copied rather than moved, because the batch is needed again if this save
                    // fails. The copies share the line's bytes, so their fields remain valid.
                    for (const TSynchroRecord& r : batch[k].records)
                        records.push_back(r);
                }
                bool logged = false;
                const FileResult result = importRecords(std::move(records), AProgress, ACounters, logs, AShowError,
                                                        logged);
                // Applied but not logged means there was no save, for example because the items
                // all stand in the delete log. The files are then logged on their own, or they
                // would remain without an entry.
                if (result == FileResult::Applied && !logged)
                    for (const TSynchroImportFile* f : logs)
                        logFile(*f);
                return result;
            };
            // A batch of several files fails without a message, since the retry below shows the
            // error for the file that causes it. A single file has no retry and shows it at once.
            FileResult result = batch.size() > 1 ? apply(0, batch.size(), false) : apply(0, 1, true);
            if (result == FileResult::Applied) {
                for (const Part& part : batch) {
                    outcome.applied << part.file->fileName;
                    fileDone();
                }
            } else if (result == FileResult::Failed && batch.size() > 1) {
                // One file at a time, as if there had been no batch.
                for (size_t k = 0; k < batch.size(); ++k) {
                    // Looks at the result of the previous turn as well as at the flag. With three
                    // files and a failure in the second, the first is applied, the second failed
                    // and the third waiting.
                    if (result == FileResult::Canceled || AProgress.canceled()) {
                        result = FileResult::Canceled;
                        break;
                    }
                    if (blocked.contains(file.databaseGuid)) {
                        outcome.waiting << batch[k].file->fileName;
                    } else {
                        result = apply(k, k + 1, true);
                        if (result == FileResult::Applied) {
                            outcome.applied << batch[k].file->fileName;
                        } else if (result == FileResult::Failed) {
                            outcome.failed << batch[k].file->fileName;
                            blocked.insert(file.databaseGuid);
                        }
                    }
                    // A cancelled file was not dealt with, so it does not move the files bar.
                    if (result != FileResult::Canceled)
                        fileDone();
                }
            } else if (result == FileResult::Failed) {
                outcome.failed << file.fileName;
                blocked.insert(file.databaseGuid);
                fileDone();
            }
            if (result == FileResult::Canceled || outcome.canceled) {
                outcome.canceled = true;
                break;
            }
            // The loop's own ++i adds the missing one: a batch of 3 at position 4 sets i to 6, and
            // the next file is number 7.
            i += qsizetype(batch.size()) - 1;
            continue;
        }

        const QList<QByteArray> lines = ReadSynchroFileLines(file.localPath);
        const QString kind = SynchroFileExtension(ExtractCloudFileName(file.fileName));
        // A file of another kind passes both branches below with this value, so it is logged and
        // reported as applied without changing any data.
        FileResult result = FileResult::Applied;
        if (kind == QLatin1String(SynchroLookupFileExt)) {
            // The save runs only when a row was posted. A file that brings no difference is
            // applied without one.
            if (ImportSynchroLookupFile(lines, &AProgress, ACounters.lookupRows) && !LookupSaveDataSets())
                result = FileResult::Failed;
        } else if (kind == QLatin1String(SynchroDeleteFileExt)) {
            // The delete triggers feed the local delete log. With them on, the partner's deletions
            // would be entered there as if they had been made here, and be exported again.
            MngDatabaseDeleteTriggers(false);
            try {
                if (!lines.isEmpty()) {
                    ACounters.deleteLines += int(lines.size());
                    FileBarSink sink(AProgress);
                    ApplySynchroDeletes(lines, &sink);
                }
            } catch (...) {
                // The triggers must come back on this path too, or later deletions by the user
                // would miss the delete log.
                MngDatabaseDeleteTriggers(true);
                throw;
            }
            MngDatabaseDeleteTriggers(true);
        }
        if (result == FileResult::Failed) {
            outcome.failed << file.fileName;
            blocked.insert(file.databaseGuid);
        } else {
            // Logged after the data is stored. If the run breaks off in between, the file has no
            // log entry although its changes are in.
            logFile(file);
            outcome.applied << file.fileName;
        }
        fileDone();
    }
    return outcome;
}

void TSynchroImport::logFile(const TSynchroImportFile& AFile)
{
    // Logs the bare file name without its cloud folder, in the same form as the log entries
    // written in CollectionSaveDataSets.
    LogSynchroImportedFile(AFile.databaseGuid, ExtractCloudFileName(AFile.fileName));
}

// ---- lookup files

bool TSynchroImport::ImportSynchroLookupFile(const QList<QByteArray>& ALines, TSynchroImportProgress* AProgress,
                                             int& ALookupRows)
{
    const std::vector<TSynchroLookupRow> rows = ReadSynchroLookupRows(ALines);
    if (AProgress)
        AProgress->setFileBar(double(rows.size()), 0);
    bool posted = false;
    for (const TSynchroLookupRow& line : rows) {
        if (AProgress) {
            AProgress->stepFileBar(1);
            AProgress->processEvents();
        }
        // Counts the rows read, including those that turn out unchanged or are skipped.
        ++ALookupRows;
        const TSynchroRow& r = line.row;
        const QString guid = r.text(0);
        Query* ds = nullptr;
        QHash<QString, int>* index = nullptr;
        if (line.section == QLatin1String("CON_COUNTRY")) {
            ds = tabSynchroCountry;
            index = &m_countryRows;
        } else if (line.section == QLatin1String("CON_KEYWORDS")) {
            ds = tabSynchroKeywords;
            index = &m_keywordRows;
        } else if (line.section == QLatin1String("CON_CONDITIONS")) {
            ds = tabSynchroConditions;
            index = &m_conditionRows;
        } else if (line.section == QLatin1String("CON_PEOPLE")) {
            ds = tabSynchroPeople;
            index = &m_peopleRows;
        } else if (line.section == QLatin1String("CON_STATUS")) {
            ds = tabSynchroStatus;
            index = &m_statusRows;
        } else {
            continue;
        }
        // Field 0 is the row's GUID and decides between editing and adding. IDs play no part, as
        // each database gives its own.
        const auto found = index->constFind(guid);
        const bool exists = found != index->constEnd();
        if (!exists && m_deleteLog.contains(guid))
            continue;  // deleted here: not brought back
        if (exists) {
            // The index counts from 0 and record numbers from 1, so row 0 is record 1.
            ds->setRecNo(found.value() + 1);
            ds->edit();
        } else {
            ds->append();
        }
        Edit e{*ds};
        try {
            // Fields are taken by fixed position. Field 2 is read for none of the five lists, and
            // an existing country or keyword takes over nothing but its name.
            if (ds == tabSynchroCountry || ds == tabSynchroKeywords) {
                e.text("NAME", r.text(1));
                if (!exists) {
                    e.setText("UNIQUE_GUID", guid);
                    e.f("SYS").setAsInteger(0);  // as the list editors give a new row
                }
            } else if (ds == tabSynchroConditions) {
                e.text("NAME", r.text(1));
                if (exists) {
                    e.number("SYS", r.text(3));
                    e.number("SYS_INDEX", r.text(4));
                    e.number("POS", r.text(5));
                } else {
                    e.setText("UNIQUE_GUID", guid);
                    e.setNumber("SYS", r.text(3));
                    e.setNumber("SYS_INDEX", r.text(4));
                    e.setNumber("POS", r.text(5));
                }
            } else if (ds == tabSynchroPeople) {
                if (exists) {
                    e.text("NAME", r.text(1));
                    e.text("ADDRESS", r.text(3));
                    e.text("PHONE", r.text(4));
                    e.text("EMAIL", r.text(5));
                    e.text("NOTE", r.text(6));
                } else {
                    e.setText("UNIQUE_GUID", guid);
                    e.setText("NAME", r.text(1));
                    const std::pair<const char*, int> others[] = {{"ADDRESS", 3}, {"PHONE", 4}, {"EMAIL", 5}, {"NOTE", 6}};
                    // Empty details of a new person stay unset instead of becoming empty texts.
                    // For an existing person the branch above does take over an empty text, so a
                    // partner can clear a detail.
                    for (const auto& [column, field] : others)
                        if (!r.text(field).isEmpty())
                            e.setText(column, r.text(field));
                }
            } else {
                // Statuses and groups: the group by its GUID, also one added earlier here.
                QVariant group;
                // The group travels as a GUID and is turned into the local ID. A group is found
                // when it was stored before or came earlier in the file; one that comes after its
                // statuses is not yet known here.
                const QString groupGuid = r.text(3);
                if (!groupGuid.isEmpty()) {
                    const auto g = m_statusRows.constFind(groupGuid);
                    if (g != m_statusRows.constEnd())
                        group = ds->valueAt(g.value(), ds->fieldIndex(QStringLiteral("ID")));
                }
                if (exists) {
                    e.text("NAME", r.text(1));
                    Field& groupId = e.f("GROUP_ID");
                    Field& isGroup = e.f("IS_GROUP");
                    // Without a known group, an existing row becomes a group itself: GROUP_ID is
                    // emptied and IS_GROUP set to 1. Both columns are compared first, so an
                    // unchanged row does not count as changed.
                    if (!group.isValid()) {
                        if (!groupId.isNull()) {
                            groupId.clear();
                            e.changed = true;
                        }
                        if (isGroup.isNull() || isGroup.asInteger() != 1) {
                            isGroup.setAsInteger(1);
                            e.changed = true;
                        }
                    } else {
                        if (groupId.isNull() || groupId.asLargeInt() != group.toLongLong()) {
                            groupId.setValue(group);
                            e.changed = true;
                        }
                        if (isGroup.isNull() || isGroup.asInteger() != 0) {
                            isGroup.setAsInteger(0);
                            e.changed = true;
                        }
                    }
                    e.number("POS", r.text(6), false);
                    // A status row passes the reader with 7 fields. The colour is the eighth, so
                    // it needs a test of its own, and a row without it keeps its colour.
                    if (r.count() >= 8)
                        e.number("COLOR_INDEX", r.text(7), false);
                } else {
                    e.setText("UNIQUE_GUID", guid);
                    e.setText("NAME", r.text(1));
                    if (group.isValid())
                        e.f("GROUP_ID").setValue(group);
                    // A new row takes IS_GROUP as sent, whether or not its group was found.
                    e.setNumber("IS_GROUP", r.text(5));
                    e.setNumber("POS", r.text(6));
                    if (r.count() >= 8)
                        e.setNumber("COLOR_INDEX", r.text(7));
                }
            }
            // Leaves edit mode without posting, so an unchanged row causes no write and, if no
            // other row changed, no save.
            if (exists && !e.changed) {
                ds->cancel();
                continue;
            }
            ds->post();
        } catch (...) {
            // Takes the dataset out of edit or insert mode before the error goes on to the caller.
            ds->cancel();
            throw;
        }
        posted = true;
        // Makes the new row findable at once: a second line with this GUID edits it instead of
        // adding another, and later statuses can name it as their group.
        if (!exists && !guid.isEmpty())
            index->insert(guid, ds->recNo() - 1);
    }
    return posted;
}

// Saves the five lists as one unit. An EError is shown and turned into false, which marks the file
// as failed; other exceptions pass through to the caller.
bool TSynchroImport::LookupSaveDataSets()
{
    try {
        TZentaroSave save(LookupSaveName(), {tabSynchroCountry, tabSynchroKeywords, tabSynchroConditions,
                                             tabSynchroPeople, tabSynchroStatus});
        save.run();
        return true;
    } catch (const EError& e) {
        ShowError(e.message());
    }
    // The rows added since the last save are gone from memory: find the rows anew.
    OpenSynchroLookupTables();
    return false;
}

bool TSynchroImport::CollectionSaveDataSets(const QList<const TSynchroImportFile*>& ALogFiles, bool AShowError)
{
    try {
        const std::vector<DataSet*> sets = m_merge->CollectionDataSets();
        TZentaroSave save(CollectionSaveName(), sets);
        if (ALogFiles.isEmpty()) {
            save.run();
        } else {
            save.run([&](TZentaroSave& s) {
                // The log entries are written inside the same save as the data. Items and entries
                // are stored together or not at all, so a file cannot count as imported while its
                // items are missing.
                for (DataSet* ds : sets)
                    s.apply(*static_cast<Query*>(ds));
                for (const TSynchroImportFile* file : ALogFiles)
                    LogSynchroImportedFile(s, file->databaseGuid, ExtractCloudFileName(file->fileName));
            });
        }
        return true;
    } catch (const EError& e) {
        if (AShowError)
            ShowError(e.message());
    }
    // The key cache already knew the items this save would have added.
    m_merge->LoadSynchroCollectionKeys();
    return false;
}

// ---- record files

bool TSynchroImport::ImportSynchroRecordLine(const TSynchroRecord& ARecord, bool AIsNew)
{
    // Stays -1 when the merge yields no item. The child rows are then skipped, since they would
    // have no parent to refer to.
    qint64 id = -1;
    bool changed = m_merge->ImportSynchroCollection(ARecord.item, AIsNew, id);
    if (id == -1)
        return changed;
    // True when the item is new and was really written; the child merges receive it together with
    // the item's ID.
    const bool parentNew = changed && AIsNew;
    TSynchroCollectionMerge& m = *m_merge;
    // Follows the section numbers of the file. rows() gives an empty list for a section the line
    // lacks, so short lines need no special case.
    for (int s = 1; s <= 6; ++s) {
        for (const TSynchroRow& row : ARecord.rows(s)) {
            switch (s) {
            // With |= the call is made even if changed is already true. A short-circuit || would
            // skip the remaining child rows after the first change.
            case 1: changed |= m.ImportSynchroKeywordLinks(row, parentNew, id); break;
            case 2: changed |= m.ImportSynchroStatusLinks(row, parentNew, id); break;
            case 3: changed |= m.ImportSynchroQuantities(row, parentNew, id); break;
            case 4: changed |= m.ImportSynchroPurchases(row, parentNew, id); break;
            case 5: changed |= m.ImportSynchroSales(row, parentNew, id); break;
            default: changed |= m.ImportSynchroImages(row, parentNew, id); break;
            }
        }
    }
    return changed;
}

// Merges and saves the items in two passes, known ones first and new ones after. ALogged tells the
// caller whether a save has entered the files in the log.
TSynchroImport::FileResult TSynchroImport::importRecords(std::vector<TSynchroRecord>&& ARecords,
                                                         TSynchroImportProgress& AProgress,
                                                         TSynchroImportCounters& ACounters,
                                                         const QList<const TSynchroImportFile*>& ALogFiles,
                                                         bool AShowError, bool& ALogged)
{
    ALogged = false;
    TSynchroCollectionMerge& m = *m_merge;
    // The merge collects here which items need catalog pictures. Entries left by an earlier call
    // that ended early would be requested again.
    m.SynchroImageNumbers.clear();
    m.SynchroImageGuids.clear();
    std::vector<TSynchroRecord> known, fresh;
    QList<qint64> ids;
    for (TSynchroRecord& record : ARecords) {
        if (AProgress.canceled())
            return FileResult::Canceled;
        const QString guid = record.item.text(0);
        const qint64 id = m.SynchroCollectionKeyId(guid);
        if (id >= 0) {
            ids << id;
            // An item that is neither known nor in the delete log is new. One that was deleted
            // here is dropped without a message and is not counted in the bar's maximum.
            known.push_back(std::move(record));
        } else if (!m_deleteLog.contains(guid)) {
            fresh.push_back(std::move(record));
        }
    }
    AProgress.setFileBar(double(known.size() + fresh.size()), 0);
    m.OpenSynchroCollectionTables(!ids.isEmpty(), ids);
    // Keys for the rows this file can add, one reservation per dataset: as many as its section
    // has rows (a committed reservation costs about as much as the save of a whole file).
    Query* const sectionSets[] = {nullptr, m.tabSynchroKeywordLinks, m.tabSynchroStatusLinks, m.tabSynchroQuantites,
                                  m.tabSynchroPurchases, m.tabSynchroSales, m.tabSynchroImages};
    // The array starts with an empty place so that its index equals the section number. The rows
    // of both groups are added up: 120 keyword links reserve 120 keys at once, no rows still give
    // a block of 1, and 100,000 is the ceiling.
    for (int s = 1; s <= 6; ++s) {
        qsizetype rows = 0;
        for (const auto* records : {&known, &fresh})
            for (const TSynchroRecord& record : *records)
                rows += qsizetype(record.rows(s).size());
        sectionSets[s]->setGeneratorBlock(int(std::clamp<qsizetype>(rows, 1, 100000)));
    }
    m.tabSynchroCollection->setGeneratorBlock(std::max<int>(1, int(fresh.size())));

    // The files are logged by the last save of the two passes.
    const bool logInKnown = fresh.empty();
    auto pass = [&](const std::vector<TSynchroRecord>& ARecords, bool AIsNew, int& ACount) {
        // An empty group needs no save and leaves ALogged false. If both groups are empty, apply()
        // writes the log entries itself.
        if (ARecords.empty())
            return FileResult::Applied;
        int changed = 0;  // counted once saved
        for (const TSynchroRecord& record : ARecords) {
            if (AProgress.canceled())
                return FileResult::Canceled;
            const qsizetype pictures = m.SynchroImageNumbers.size();
            if (ImportSynchroRecordLine(record, AIsNew))
                ++changed;
            // An item that asked for a picture moves the bar by half a step now. The download adds
            // 0.4 for its number and 0.1 for its row, which completes the step.
            AProgress.stepFileBar(m.SynchroImageNumbers.size() > pictures ? 0.5 : 1.0);
            AProgress.processEvents();
        }
        // Must come before the save, so that the pictures are stored with their items.
        if (!m.SynchroImageNumbers.isEmpty()) {
            SynchroRefreshCatalogImages(&AProgress);
            m.SynchroImageNumbers.clear();
            m.SynchroImageGuids.clear();
        }
        // With both groups present, the first save leaves the files unlogged. Should the second
        // then fail or be cancelled, the files do not count as imported although the known items
        // are already stored.
        const bool logHere = AIsNew || logInKnown;
        if (!CollectionSaveDataSets(logHere ? ALogFiles : QList<const TSynchroImportFile*>(), AShowError))
            return FileResult::Failed;
        ALogged = logHere && !ALogFiles.isEmpty();
        // Raised after the save, so a failed one adds nothing to the counters.
        ACount += changed;
        return FileResult::Applied;
    };
    try {
        FileResult result = pass(known, false, ACounters.updated);
        if (result == FileResult::Applied)
            result = pass(fresh, true, ACounters.inserted);
        if (result == FileResult::Canceled) {
            // Drops the changes not yet saved; what the first pass has stored remains. The keys
            // are read again because the merge may already have entered items that will not exist.
            for (DataSet* ds : m.CollectionDataSets())
                CancelChanges(*ds);
            m.LoadSynchroCollectionKeys();
        }
        return result;
    } catch (...) {
        for (DataSet* ds : m.CollectionDataSets())
            CancelChanges(*ds);
        throw;
    }
}

// Fetches the catalog pictures for the collected numbers into a buffer, then copies them into the
// items still open in the dataset. It does not save; the calling pass does that next.
void TSynchroImport::SynchroRefreshCatalogImages(TSynchroImportProgress* AProgress)
{
    TSynchroCollectionMerge& m = *m_merge;
    if (m.SynchroImageNumbers.isEmpty())
        return;
    THourglass hourglass;
    MemDataSet& buffer = pictureBuffer();
    buffer.emptyDataSet();
    // Empties the buffer however the method ends, also by an exception, so that the pictures do
    // not stay in memory and the next call starts without rows.
    struct Cleanup
    {
        MemDataSet& b;
        ~Cleanup() { b.emptyDataSet(); }
    } cleanup{buffer};

    auto request = [&](const QString& ANumbers) {
        try {
            const QString reply = HttpGetText(CatalogServerUrl(QLatin1String(kPathQAPIReturnImage) + BuildQAPIImageParams(ANumbers)));
            QStringList rows;
            ParseQAPIList(reply, rows);
            for (const QString& row : rows) {
                if (TrimText(row).isEmpty())
                    continue;
                QStringList fields;
                SplitToList(row, fields, u',');
                // A usable row has the number and four picture fields, in the order front small,
                // front large, back small, back large. Shorter rows are skipped.
                if (fields.size() < 5)
                    continue;
                // The number arrives as Base64 over web-encoded text, so it is decoded in that
                // order. It must match the item's own number for the lookup below.
                const QString number = TrimText(DecodeWebText(Base64DecodeText(fields[0])));
                bool anyPicture = false;
                for (int i = 1; i <= 4; ++i)
                    anyPicture |= !TrimText(fields[i]).isEmpty();
                if (number.isEmpty() || !anyPicture)
                    continue;
                buffer.append();
                buffer.fieldByName(QStringLiteral("UNIQUE_NUMBER")).setAsStringCut(number);
                const char* const columns[] = {"IMAGE_FRONT_SMALL", "IMAGE_FRONT_LARGE", "IMAGE_BACK_SMALL", "IMAGE_BACK_LARGE"};
                // Field 0 is the number, so picture field i belongs to column i - 1. A missing
                // picture leaves its column unset and later reads as empty bytes.
                for (int i = 1; i <= 4; ++i)
                    if (!TrimText(fields[i]).isEmpty())
                        buffer.fieldByName(S(columns[i - 1])).setAsBytes(QByteArray::fromBase64(TrimText(fields[i]).toLatin1()));
                buffer.post();
            }
        } catch (const std::exception&) {
            // The failure may have struck between append() and post(). The unfinished row is
            // dropped, while rows already posted from this reply are kept and used.
            if (buffer.isEditing())
                buffer.cancel();
            // The batch's pictures stay missing; the import goes on.
        }
    };

    QStringList batch;
    for (int i = 0; i < m.SynchroImageNumbers.size(); ++i) {
        batch << m.SynchroImageNumbers[i];
        // Sends a full batch, or what is left at the last number.
        if (batch.size() == kPicturesPerRequest || i == m.SynchroImageNumbers.size() - 1) {
            request(batch.join(u','));
            batch.clear();
        }
        if (AProgress) {
            AProgress->stepFileBar(0.4);
            AProgress->processEvents();
        }
    }

    Query& items = *m.tabSynchroCollection;
    for (const QString& guid : std::as_const(m.SynchroImageGuids)) {
        // Looks in the opened items, which include the ones just added but not yet saved.
        if (!items.locate(QStringLiteral("UNIQUE_GUID"), guid))
            continue;
        if (AProgress)
            AProgress->stepFileBar(0.1);
        const QString number = TrimText(items.fieldByName(QStringLiteral("UNIQUE_NUMBER")).asString());
        if (number.isEmpty() || !buffer.locate(QStringLiteral("UNIQUE_NUMBER"), number))
            continue;
        auto bytes = [&](const char* AColumn) { return buffer.fieldByName(S(AColumn)).asBytes(); };
        items.edit();
        auto side = [&](const char* AExists, const char* ASmall, const char* ALarge, const char* ABufferSmall,
                        const char* ABufferLarge) {
            const QByteArray small = bytes(ABufferSmall);
            const QByteArray large = bytes(ABufferLarge);
            // A side without any picture keeps its stored pictures and its flag.
            if (small.isEmpty() && large.isEmpty())
                return;
            items.fieldByName(S(AExists)).setAsInteger(1);
            // If one size alone arrives it fills both columns, so a side marked as present has a
            // small and a large picture.
            items.fieldByName(S(ASmall)).setAsBytes(small.isEmpty() ? large : small);
            items.fieldByName(S(ALarge)).setAsBytes(large.isEmpty() ? small : large);
        };
        side("COLNECT_IMAGE_FRONT_EXISTS", "IMAGE_FRONT_SMALL", "IMAGE_FRONT_LARGE", "IMAGE_FRONT_SMALL", "IMAGE_FRONT_LARGE");
        side("COLNECT_IMAGE_BACK_EXISTS", "IMAGE_BACK_SMALL", "IMAGE_BACK_LARGE", "IMAGE_BACK_SMALL", "IMAGE_BACK_LARGE");
        items.post();
    }
}

// ---- free functions

TSynchroImportOutcome ImportSynchroFiles(const QList<TSynchroImportFile>& AFiles, TSynchroImportProgress& AProgress,
                                         TSynchroImportCounters& ACounters)
{
    // Gives each call its own working data, so keys, indexes and delete log are read fresh and
    // released at the end.
    TSynchroImport import;
    return import.ImportSynchroFiles(AFiles, AProgress, ACounters);
}
