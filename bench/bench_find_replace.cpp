// Times "Find And Replace" over all items, as the window runs it from "Replace" to the success
// message: the selection on the second connection, the replacement in memory and the save in
// one transaction; beside it the engine's own time for one UPDATE that does the same work.
//
//   bench_find_replace <database.fdb> [find] [replace]
//
// Make the database with zentaro_fill --browser --items 100000. Two columns are ticked
// (COMPOSITION and MINT); the default find text "Gold" is the composition of about one item in
// six. A second run puts the texts back, so the file is left as it was found (apart from SYNC
// and RECORD_LAST_EDIT of the items changed).

#include "data/DataModuleZentaro.h"
#include "data/ZentaroFindAndReplace.h"
#include "data/ZentaroSave.h"
#include "framework/HvxSettings.h"
#include "platform/data/Query.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

struct Timing
{
    int selected = 0;
    int changed = 0;
    double open = 0, replace = 0, save = 0;
};

Timing runOnce(const QString& AFind, const QString& AReplace)
{
    TFindAndReplaceRequest request;
    request.findText = AFind;
    request.replaceText = AReplace;
    request.scope = TFindReplaceScope::AllRecords;
    request.fields = {QStringLiteral("COMPOSITION"), QStringLiteral("MINT")};
    Timing t;
    TZentaroFindAndReplace run;
    QElapsedTimer timer;
    timer.start();
    t.selected = run.Open(request);
    t.open = timer.restart() / 1000.0;
    // The window's progress: a bar step per row, the screen every fifth row.
    t.changed = run.Replace([](int ADone, int, int) {
        if (ADone % 5 == 0)
            QCoreApplication::processEvents();
        return true;
    });
    t.replace = timer.restart() / 1000.0;
    if (t.changed > 0)
        run.Save(QStringLiteral("frmZentaroCollectionFindAndReplace"));
    t.save = timer.restart() / 1000.0;
    return t;
}

// The engine alone: one UPDATE with the same selection, rolled back.
double engineUpdate(Connection& AConnection, const QString& AFind, const QString& AReplace, int* ARows)
{
    QElapsedTimer timer;
    timer.start();
    // The guard rolls back when it goes: the UPDATE is measured, never kept.
    TZentaroTransaction tx(AConnection);
    *ARows = tx.exec(
        QStringLiteral("UPDATE CON_COLLECTION SET COMPOSITION = REPLACE(COMPOSITION, ?, ?), MINT = REPLACE(MINT, ?, ?), "
                       "SYNC = 1, RECORD_LAST_EDIT = CURRENT_DATE WHERE (COMPOSITION LIKE ?) OR (MINT LIKE ?)"),
        {AFind, AReplace, AFind, AReplace, QString(QLatin1Char('%') + AFind + QLatin1Char('%')),
         QString(QLatin1Char('%') + AFind + QLatin1Char('%'))});
    return timer.elapsed() / 1000.0;
}

void print(const char* AWhat, const Timing& t)
{
    std::printf("| %s | %d | %d | %.2f | %.2f | %.2f | %.2f |\n", AWhat, t.selected, t.changed, t.open, t.replace, t.save,
                t.open + t.replace + t.save);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_find_replace <database.fdb> [find] [replace]\n");
        return 2;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString find = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("Gold");
    const QString replace = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("Aurum");
    Settings->DatabaseVersion = 110;
    TDMZentaro dm;
    if (!dm.SetConnection(path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    const qint64 items =
        dm.FDConnection1->execSQLScalar(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")).toLongLong();
    std::printf("%s: %lld items; COMPOSITION and MINT ticked, \"%s\" -> \"%s\", all records\n\n",
                qPrintable(QFileInfo(path).fileName()), items, qPrintable(find), qPrintable(replace));
    std::printf("| run | selected | changed | select (s) | replace (s) | save (s) | total (s) |\n|---|---|---|---|---|---|---|\n");
    try {
        print("replace", runOnce(find, replace));
        print("back again", runOnce(replace, find));
        int rows = 0;
        const double engine = engineUpdate(*dm.FDConnection2, find, replace, &rows);
        std::printf("\nengine alone, one UPDATE ... REPLACE() of the same rows (rolled back): %d rows, %.2f s\n", rows, engine);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
