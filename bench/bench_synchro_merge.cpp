// Times the merge of partner record files and the deletions of a partner's delete file on a
// collection made by zentaro_fill.
//
//   bench_synchro_merge <database.fdb> [--items N] [--deletes M]
//
// The partner's files are made by the program's own export from the same file: the N items with
// the lowest IDs (default 10,000) and all their child rows are marked and exported (100 items a
// file); then those rows are changed here (names, notes, quantities, purchase values), so that
// every line of the files changes its item and every child row. The merge then applies the
// files the way the import does: the key cache once, per file the merge datasets of its known
// items, each line, one save per file. Afterwards M items (default 1,000) above the merged ones
// are deleted through a delete file. The file is changed for good: use a copy.

#include "data/DataModuleZentaro.h"
#include "data/ZentaroSave.h"
#include "data/ZentaroSchemaServices.h"
#include "data/ZentaroSynchroDeletes.h"
#include "data/ZentaroSynchroExport.h"
#include "data/ZentaroSynchroFile.h"
#include "data/ZentaroSynchroMerge.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxSettings.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

namespace {

class SilentSink : public TSynchroExportSink
{
public:
    void setProgressMaximum(int) override {}
    void setProgressPosition(int) override {}
    void stepProgress() override {}
    void setCaption(const QString&) override {}
    bool canceled() const override { return false; }
    void processEvents() override {}
};

double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_synchro_merge <database.fdb> [--items N] [--deletes M]\n");
        return 2;
    }
    const QString path = QFileInfo(args.at(1)).absoluteFilePath();
    auto option = [&](const char* name, int fallback) {
        const qsizetype at = args.indexOf(QString::fromLatin1(name));
        return at > 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
    };
    const int items = option("--items", 10000);
    const int deletes = option("--deletes", 1000);

    Settings->DatabaseVersion = 110;
    TDMZentaro dm;
    if (!dm.SetConnection(path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    try {
        Connection& conn = *dm.FDConnection1;
        fb::Attachment& att = conn.attachment();
        const qint64 total = conn.execSQLScalar(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")).toLongLong();
        const qint64 last = att.queryValue(
            QStringLiteral("SELECT MAX(ID) FROM (SELECT FIRST %1 ID FROM CON_COLLECTION ORDER BY ID)").arg(items)).toLongLong();

        // The partner's files: the chosen items and every child row marked, exported.
        SetSynchroFlags(att, true);
        const char* const tables[] = {"CON_COLLECTION_QUANTITES", "CON_COLLECTION_PURCHASES", "CON_COLLECTION_SALES",
                                      "CON_COL_KEY_LINK", "CON_COL_STA_LINK"};
        att.execute(QStringLiteral("UPDATE CON_COLLECTION SET SYNC = 1 WHERE ID <= ?"), {last});
        for (const char* table : tables)
            att.execute(QStringLiteral("UPDATE %1 SET SYNC = 1 WHERE COL_ID <= ?").arg(QLatin1String(table)), {last});
        TSynchroExportOptions options;
        options.records = true;
        options.recordCount = GetSynchroRecordCount(att, false);
        options.workFolder = QFileInfo(path).absolutePath() + QStringLiteral("/SynchoTempMergeBench");
        QDir(options.workFolder).removeRecursively();
        QDir().mkpath(options.workFolder);
        SilentSink sink;
        const TSynchroExportResult exported = ExportSynchroFiles(att, options, sink);
        SetSynchroFlags(att, true);
        QStringList files;
        for (const QString& file : exported.files)
            if (file.endsWith(QLatin1String(SynchroRecordFileExt)))
                files << file;

        // Changed here since, so that the merge has something to do in every row.
        att.execute(QStringLiteral("UPDATE CON_COLLECTION SET NAME = NAME || ' (here)', NOTE = 'changed here' WHERE ID <= ?"), {last});
        att.execute(QStringLiteral("UPDATE CON_COLLECTION_QUANTITES SET QUANTITY_HAVE = COALESCE(QUANTITY_HAVE, 0) + 1 WHERE COL_ID <= ?"), {last});
        att.execute(QStringLiteral("UPDATE CON_COLLECTION_PURCHASES SET PURCHASE_VALUE = COALESCE(PURCHASE_VALUE, 0) + 1 WHERE COL_ID <= ?"), {last});

        TSynchroCollectionMerge merge;
        Query lookups[5];
        const char* const lists[] = {"CON_COUNTRY", "CON_KEYWORDS", "CON_STATUS", "CON_CONDITIONS", "CON_PEOPLE"};
        for (int i = 0; i < 5; ++i) {
            const QString table = QString::fromLatin1(lists[i]);
            dm.DefineDataSet(lookups[i], table, table + QStringLiteral("_ID_GEN"), QStringLiteral("SELECT * FROM ") + table);
            lookups[i].open();
        }
        merge.tabSynchroCountry = &lookups[0];
        merge.tabSynchroKeywords = &lookups[1];
        merge.tabSynchroStatus = &lookups[2];
        merge.tabSynchroConditions = &lookups[3];
        merge.tabSynchroPeople = &lookups[4];

        QElapsedTimer keys;
        keys.start();
        merge.LoadSynchroCollectionKeys();
        const double keysMs = msSince(keys);

        double readMs = 0, openMs = 0, mergeMs = 0, saveMs = 0;
        int lines = 0, changed = 0;
        QElapsedTimer all;
        all.start();
        for (const QString& file : files) {
            QElapsedTimer t;
            t.start();
            std::vector<TSynchroRecord> records;
            QList<qint64> ids;
            for (const QByteArray& line : ReadSynchroFileLines(file)) {
                if (std::optional<TSynchroRecord> r = ParseSynchroRecordLine(line)) {
                    ids << merge.SynchroCollectionKeyId(r->item.text(0));
                    records.push_back(std::move(*r));
                }
            }
            readMs += msSince(t);
            t.restart();
            merge.OpenSynchroCollectionTables(true, ids);
            openMs += msSince(t);
            t.restart();
            for (const TSynchroRecord& r : records) {
                qint64 id = -1;
                bool any = merge.ImportSynchroCollection(r.item, false, id);
                if (id != -1) {
                    for (const TSynchroRow& row : r.rows(1))
                        any |= merge.ImportSynchroKeywordLinks(row, false, id);
                    for (const TSynchroRow& row : r.rows(2))
                        any |= merge.ImportSynchroStatusLinks(row, false, id);
                    for (const TSynchroRow& row : r.rows(3))
                        any |= merge.ImportSynchroQuantities(row, false, id);
                    for (const TSynchroRow& row : r.rows(4))
                        any |= merge.ImportSynchroPurchases(row, false, id);
                    for (const TSynchroRow& row : r.rows(5))
                        any |= merge.ImportSynchroSales(row, false, id);
                }
                ++lines;
                changed += any ? 1 : 0;
            }
            mergeMs += msSince(t);
            t.restart();
            TZentaroSave save(QStringLiteral("bench"), merge.CollectionDataSets());
            save.run();
            saveMs += msSince(t);
        }
        const double allMs = msSince(all);
        std::printf("%s: %lld items\n", qPrintable(QFileInfo(path).fileName()), total);
        std::printf("key cache of %lld items: %.0f ms\n", total, keysMs);
        std::printf("merge of %d lines (%d changed) in %d files: %.0f ms (read %.0f, open %.0f, merge %.0f, save %.0f)\n",
                    lines, changed, int(files.size()), allMs, readMs, openMs, mergeMs, saveMs);
        const qint64 left = att.queryValue(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE ID <= ? AND NOTE = 'changed here'"),
                                           {last}).toLongLong();
        std::printf("items still holding the local note afterwards: %lld\n", left);
        QDir(options.workFolder).removeRecursively();

        // A delete file of M items above the merged ones.
        QList<QByteArray> deleteLines;
        for (const QVariantList& row : att.queryRows(
                 QStringLiteral("SELECT FIRST %1 UNIQUE_GUID FROM CON_COLLECTION WHERE ID > ? ORDER BY ID").arg(deletes), {last}))
            deleteLines << EscapeUnicodeText(QStringLiteral("CON_COLLECTION")).toLatin1() + "#/#"
                               + EscapeUnicodeText(row[0].toString()).toLatin1() + "#*#";
        MngDatabaseDeleteTriggers(false);
        QElapsedTimer del;
        del.start();
        ApplySynchroDeletes(deleteLines);
        const double delMs = msSince(del);
        MngDatabaseDeleteTriggers(true);
        const int statements = int(deleteLines.size() * SynchroDeleteStatements(QStringLiteral("CON_COLLECTION")).size());
        std::printf("delete file of %d items: %.0f ms, %d statements, %.3f ms a statement\n", int(deleteLines.size()), delMs,
                    statements, statements ? delMs / statements : 0.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
