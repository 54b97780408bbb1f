// Times a full synchronisation run from one collection to another through the tests' fake cloud
// service: on A (a collection made by zentaro_fill) a first synchronisation exports every item
// and uploads the files; on B (an empty collection) a run downloads and imports them.
//
//   bench_synchro_run <a.fdb> <b.fdb> [--main-images]
//
// Both files are changed for good (identities, pairing, marks, items): use copies. The phases are
// read from the pages the run shows: export (A), upload and clearing of the marks (A, with the
// run's 500 ms pause), download (B), import (B). Beside them the engine's own time: reading every
// row of the seven item tables on A, and writing as many item rows on B with one
// INSERT ... SELECT (rolled back).

#include "cloudsync/ZentaroManageClouds.h"
#include "cloudsync/ZentaroSynchroRun.h"
#include "data/DataModuleZentaro.h"
#include "fakes/FakeDropBox.h"
#include "framework/HvxSettings.h"
#include "platform/data/MemDataSet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>

#include <cstdio>

namespace {

// Turns the pages a run shows into phase times: showPage stores the milliseconds since the clock
// was started, and main subtracts the times of two pages to get a phase. Bars, captions and the
// running state are ignored, so drawing costs nothing here.
class TimingView : public TSynchroRunView
{
public:
    TimingView() { clock.start(); }
    // insert replaces an earlier entry, so a page shown twice keeps its latest time.
    void showPage(TSynchroRunPage APage) override { at.insert(int(APage), clock.nsecsElapsed() / 1e6); }
    void setBar(TSynchroRunBar, double, double) override {}
    void stepBar(TSynchroRunBar, double) override {}
    void setExportCaption(const QString&) override {}
    void setRunning(bool) override {}
    void ShowDropBoxNotConnected() override { std::fprintf(stderr, "the fake refused the token\n"); }
    void processEvents() override { QCoreApplication::processEvents(); }

    // Gives -1 for a page the run did not show. Zero could be a real time, so a caller that is not
    // sure of a page has to test for a negative value before subtracting.
    double page(TSynchroRunPage APage) const { return at.value(int(APage), -1); }
    double end() const { return clock.nsecsElapsed() / 1e6; }

    // Started in the constructor, so a page shown early still has a valid clock, and restarted by
    // runOn directly before the run.
    QElapsedTimer clock;
    QMap<int, double> at;
};

const char kGuidA[] = "0F6C3A52-8E0B-4E33-9C51-6B9E2B1D7A01";
const char kGuidB[] = "7D1E9B40-2C3A-4F7B-8A66-1F0C5E9D4B02";

// Gives the file a fixed identity and the other file as its only partner. It works through an
// attachment of its own, before the data module opens the file; called with the GUIDs swapped, it
// pairs A with B in both directions.
void prepare(const QString& APath, const char* AOwn, const char* APartner)
{
    auto att = fb::Attachment::attach(TDMZentaro::ConnectParamsFor(APath));
    att->execute(QStringLiteral("UPDATE COM_DATABASE SET DATABASE_GUID = ?"), {QString::fromLatin1(AOwn)});
    // Old pairings go first: this frees ID 1 for the insert below and leaves a single partner.
    att->execute(QStringLiteral("DELETE FROM CON_SYNC_DB_CONFIG"));
    att->execute(QStringLiteral("INSERT INTO CON_SYNC_DB_CONFIG (ID, DATABASE_UNIQUE_GUID, DATABASE_NAME) VALUES (1, ?, 'Bench')"),
                 {QString::fromLatin1(APartner)});
}

struct Phases
{
    double total = 0;
    TimingView view;
    TSynchroImportCounters counters;
    int exported = 0;
};

// Moves the shared data module to the given file, runs one synchronisation and copies the results
// out, because the run object ends with this function. Returns false after a message when the file
// does not open or the cloud cannot be listed; AOut then keeps its defaults.
bool runOn(TDMZentaro& dm, const QString& APath, bool AMainImages, Phases& AOut)
{
    if (!dm.SetConnection(APath)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(APath));
        return false;
    }
    dm.FSynchroType = 1;
    dm.FSynchroActive = true;
    dm.FSynchroParDontImport = false;
    dm.FSynchroParDontExport = false;
    // One switch sets both kinds of pictures, so --main-images exports the additional images too.
    dm.FSynchroParExportMainImages = AMainImages;
    dm.FSynchroParExportAddImages = AMainImages;
    dm.SaveSynchroParameters();
    MemDataSet files, databases;
    CreateCloudFileLists(files, databases);
    // Listed anew for each run: the listing for B is made after A's run and can therefore hold the
    // files A uploaded.
    if (!LoadCloudFileList(files, databases, dm.FDatabaseID, {})) {
        std::fprintf(stderr, "cannot list the fake cloud\n");
        return false;
    }
    TZentaroSynchroRun run(AOut.view, files);
    // From here on page times count from the start of Run; connecting, saving the parameters and
    // listing the cloud stay outside the total.
    AOut.view.clock.restart();
    run.Run();
    AOut.total = AOut.view.end();
    AOut.counters = run.counters;
    AOut.exported = run.recordsExported;
    return true;
}

// Fetches every column of every row and drops the result, so the figure includes bringing the rows
// into this process, not just the engine's scan.
double engineRead(fb::Attachment& AAttachment)
{
    QElapsedTimer t;
    t.start();
    for (const char* table : {"CON_COLLECTION", "CON_COLLECTION_QUANTITES", "CON_COLLECTION_PURCHASES",
                              "CON_COLLECTION_SALES", "CON_COL_KEY_LINK", "CON_COL_STA_LINK", "CON_IMAGE"})
        AAttachment.queryRows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
    return t.nsecsElapsed() / 1e6;
}

// Copies the collection's item rows onto itself in an explicit transaction, which lets the copies
// be undone. Only item rows are written, no child rows, so it is a lower mark for the import and
// not an equal amount of work.
double engineWrite(fb::Attachment& AAttachment)
{
    QElapsedTimer t;
    t.start();
    auto tx = AAttachment.startTransaction(fb::TxMode::ReadWrite);
    // The appended 'x' gives each copy a GUID that differs from its source row's.
    AAttachment.execute(QStringLiteral("INSERT INTO CON_COLLECTION (UNIQUE_GUID, NAME, COU_NAME, SERIES, DENOMINATION, "
                                       "CURRENCY, ISSUED_YEAR, NOTE, RECORD_ADDED) SELECT UNIQUE_GUID || 'x', NAME, "
                                       "COU_NAME, SERIES, DENOMINATION, CURRENCY, ISSUED_YEAR, NOTE, RECORD_ADDED "
                                       "FROM CON_COLLECTION"),
                        {}, tx.get());
    // Taken before the rollback, so neither undoing nor committing the rows is counted.
    const double ms = t.nsecsElapsed() / 1e6;
    tx->rollback();
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Line buffering shows each result as soon as its line is complete, also when the output goes
    // to a pipe or file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_synchro_run <a.fdb> <b.fdb> [--main-images]\n");
        return 2;
    }
    const QString pathA = QFileInfo(args.at(1)).absoluteFilePath();
    const QString pathB = QFileInfo(args.at(2)).absoluteFilePath();
    const bool mainImages = args.contains(QStringLiteral("--main-images"));

    Settings->DatabaseVersion = 110;
    FakeDropBox cloud;
    // One fake cloud serves both runs and has to outlive them: B can only download what A left in
    // it.
    cloud.UseForSettings();
    Settings->HttpTimeout = 120000;
    try {
        prepare(pathA, kGuidA, kGuidB);
        prepare(pathB, kGuidB, kGuidA);
        TDMZentaro dm;

        double readMs = 0;
        {
            // Released at the end of this block, before runOn opens the same file through the data
            // module.
            auto att = fb::Attachment::attach(TDMZentaro::ConnectParamsFor(pathA));
            readMs = engineRead(*att);
        }
        Phases a;
        if (!runOn(dm, pathA, mainImages, a))
            return 1;
        const double exportMs = a.view.page(TSynchroRunPage::ExportUploading) - a.view.page(TSynchroRunPage::ExportExporting);
        const double uploadMs = a.view.page(TSynchroRunPage::Result) - a.view.page(TSynchroRunPage::ExportUploading);
        std::printf("A: %d items exported%s; run %.0f ms: export %.0f ms, upload and marks %.0f ms "
                    "(engine: reading the seven item tables %.0f ms)\n",
                    a.exported, mainImages ? " with pictures" : "", a.total, exportMs, uploadMs, readMs);

        Phases b;
        if (!runOn(dm, pathB, mainImages, b))
            return 1;
        const double downloadMs = b.view.page(TSynchroRunPage::ImportEditing) - b.view.page(TSynchroRunPage::ImportDownload);
        // The import ends when the next page appears. If B goes on to an export, that is the
        // export page: editing shown at 300 ms and exporting at 4300 ms give 4000 ms. Without an
        // export, page() returns -1 and the result page is taken.
        const double importEnd = b.view.page(TSynchroRunPage::ExportExporting) >= 0
                                     ? b.view.page(TSynchroRunPage::ExportExporting)
                                     : b.view.page(TSynchroRunPage::Result);
        const double importMs = importEnd - b.view.page(TSynchroRunPage::ImportEditing);
        // Both connections of the module are closed before the separate attachment below opens B.
        dm.FDConnection1->close();
        dm.FDConnection2->close();
        double writeMs = 0;
        {
            auto att = fb::Attachment::attach(TDMZentaro::ConnectParamsFor(pathB));
            // Measured after the import, since the statement copies the rows that B holds by then.
            writeMs = engineWrite(*att);
        }
        std::printf("B: %d items inserted, %d lookup rows; run %.0f ms: download %.0f ms, import %.0f ms "
                    "(engine: the same item rows written by one INSERT ... SELECT %.0f ms)\n",
                    b.counters.inserted, b.counters.lookupRows, b.total, downloadMs, importMs, writeMs);
        std::printf("export plus import: %.0f ms\n", exportMs + importMs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(ExceptionMessage(e)));
        return 1;
    }
    return 0;
}
