// The insert of checked records at the end of a catalog search, into a large collection:
//
//   build/bench/zentaro_fill /tmp/ins.fdb --seed --real --items 100000
//   build/bench/bench_catalog_insert /tmp/ins.fdb [rows]          (default 2000)
//   build/bench/bench_catalog_insert --multi-treating /tmp/ins.fdb [rows]   (reloads on a worker)
//
// A web-search buffer of [rows] found records, each with a front and a back picture (about 8 KB
// small and 40 KB large) and 3 system keywords, every row checked; the collection page shown on
// the file; then OpenQAPISearchResults with the review confirmed at once. Reported: the review's
// opening and "Save and Close", the insert from the confirm to the reloaded page, the longest
// gap between two turns of the event loop while it runs (a zero-interval timer counts the
// turns: that is how long the window could not repaint), and per step of the insert (the rows
// collected, each dataset's apply, the commit, the reload) its time and its longest gap. Last
// the engine's own time for the same rows as plain INSERT statements in one transaction through
// isql-fb (pictures left out: isql-fb takes no binary parameters), run apart after the insert:
//
//   build/bench/bench_catalog_insert --engine /tmp/ins.fdb [rows]

#include "collection/FormZentaroCollection.h"
#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroCatalogInsert.h"
#include "framework/HvxSettings.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "webcatalog/FormZentaroImportDataFromWeb.h"
#include "webcatalog/ZentaroCatalogResults.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// A JPEG of noise (it does not compress) of about the given size.
QByteArray noiseJpeg(int side, QRandomGenerator& rng)
{
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, rng.generate() | 0xFF000000u);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "JPG", 80);
    return bytes;
}

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The engine's own time for the same rows as plain statements, through isql-fb in a process of
// its own (the embedded engine of this program would hold the file).
int engineFigure(const QString& path, int rows)
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty()) {
        std::printf("isql-fb not found: no engine figure\n");
        return 0;
    }
    QTemporaryDir dir;
    const qint64 base = 50000000;
    QString script = QStringLiteral("SET AUTODDL OFF;\nSET TRANSACTION;\n");
    for (int i = 0; i < rows; ++i)
        script += QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME, UNIQUE_NUMBER, SERIES, COLNECT_CATALOG_NUMBER, "
                                 "FIRST_ISSUED_YEAR, DENOMINATION, DESCRIPTION, SYNC) VALUES (%1, 'Bench coin %2', %3, "
                                 "'Series %4', 'KM: %2', %5, '%6', 'Found by the bench.', 1);\n")
                      .arg(base + i).arg(i).arg(900000 + i).arg(i % 40).arg(1900 + i % 120).arg(i % 50);
    for (int i = 0; i < rows; ++i)
        for (int k = 0; k < 3; ++k)
            script += QStringLiteral("INSERT INTO CON_COL_KEY_LINK (COL_ID, KEY_ID, SYNC) SELECT %1, ID, 1 FROM CON_KEYWORDS "
                                     "WHERE UNIQUE_NUMBER = %2 AND SYS = 1;\n")
                          .arg(base + i).arg(880000 + k);
    script += QStringLiteral("ROLLBACK;\n");
    const QString file = dir.filePath(QStringLiteral("engine.sql"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    f.write(script.toUtf8());
    f.close();
    QProcess p;
    p.setProgram(isql);
    p.setArguments({QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-ch"),
                    QStringLiteral("UTF8"), QStringLiteral("-i"), file, path});
    p.setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer e;
    e.start();
    p.start();
    p.waitForFinished(600000);
    const QByteArray out = p.readAllStandardOutput() + p.readAllStandardError();
    std::printf("engine (isql-fb, start and attach included), the same %d items and %d links as statements, "
                "rolled back: %.1f s\n", rows, rows * 3, ms(e) / 1000);
    if (!out.trimmed().isEmpty())
        std::printf("isql-fb said: %s\n", out.left(400).constData());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_catalog_insert [--engine | --multi-treating] <database.fdb> [rows]\n");
        return 2;
    }
    if (QString::fromLocal8Bit(argv[1]) == QLatin1String("--engine")) {
        if (argc < 3)
            return 2;
        return engineFigure(QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath(),
                            argc > 3 ? std::max(1, atoi(argv[3])) : 2000);
    }
    // --multi-treating: the page's reloads open their queries on a worker (the user's setting).
    const bool multiTreating = QString::fromLocal8Bit(argv[1]) == QLatin1String("--multi-treating");
    if (multiTreating && argc < 3)
        return 2;
    const int first = multiTreating ? 2 : 1;
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[first])).absoluteFilePath();
    const int rows = argc > first + 1 ? std::max(1, atoi(argv[first + 1])) : 2000;
    QTemporaryDir dir;
    Settings->PageSize = 1000;
    Settings->KeepQAPISearchResults = false;
    Settings->MultiTreating = multiTreating;
    Settings->IniGeneralUserSettings = dir.filePath(QStringLiteral("General.ini"));
    Settings->IniGridUserSettings = dir.filePath(QStringLiteral("Grid.ini"));
    Settings->IniGridUserSettingsDefault = dir.filePath(QStringLiteral("GridDefault.ini"));

    TDMZentaro dm;
    if (!dm.SetConnection(path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    TDMZentaroList lists;
    lists.SetDataSetKeywordsSys(true);
    TDMZentaroTemp temp;

    // Three system keywords for every row.
    QStringList keywordNumbers;
    for (int k = 0; k < 3; ++k) {
        const int number = 880000 + k;
        dm.FDConnection1->execSQL(QStringLiteral("DELETE FROM CON_KEYWORDS WHERE UNIQUE_NUMBER = ?"), {number});
        dm.FDConnection1->execSQL(QStringLiteral("INSERT INTO CON_KEYWORDS (NAME, NAME_EN, SYS, UNIQUE_NUMBER) "
                                                 "VALUES (?, ?, 1, ?)"),
                                  {QStringLiteral("Bench %1").arg(k), QStringLiteral("Bench %1").arg(k), number});
        keywordNumbers << QString::number(number);
    }
    lists.SetDataSetKeywordsSys(true);
    const int itemsBefore = dm.FDConnection1->execSQLScalar(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")).toInt();
    const qint64 maxIdBefore = dm.FDConnection1->execSQLScalar(QStringLiteral("SELECT MAX(ID) FROM CON_COLLECTION")).toLongLong();

    QRandomGenerator rng(7);
    QList<QByteArray> small, large;
    for (int i = 0; i < 16; ++i) {
        small << noiseJpeg(104, rng);
        large << noiseJpeg(236, rng);
    }
    std::printf("pictures: small %lld bytes, large %lld bytes\n", qint64(small[0].size()), qint64(large[0].size()));

    temp.CreateImportCoinData();
    MemDataSet& ds = *temp.cdsImportCoinData;
    {
        DataSet::ControlsDisabled frozen(ds);
        for (int i = 0; i < rows; ++i) {
            ds.append();
            auto set = [&ds](const char* f, const QVariant& v) { ds.fieldByName(QString::fromLatin1(f)).setValue(v); };
            const QString name = QStringLiteral("Bench coin %1").arg(i);
            set("CHECKED", true);
            set("ID", QString::number(900000 + i));
            set("UNIQUE_NUMBER", QString::number(900000 + i));
            set("NAME", name);
            set("NAME_YEAR", QString(name + QStringLiteral(" (1990)")));
            set("SERIES", QStringLiteral("Series %1").arg(i % 40));
            set("CATALOG_CODES", QStringLiteral("KM: %1, Sch: %2").arg(i).arg(i * 3));
            set("WORLD_COINS_NUMBER", QStringLiteral("KM# %1").arg(i));
            set("FIRST_ISSUED_YEAR", QString::number(1900 + i % 120));
            set("FIRST_ISSUED_DATE", QStringLiteral("%1-05-01").arg(1900 + i % 120));
            set("DENOMINATION", QString::number(i % 50));
            set("DENOMINATION_SORT", double(i % 50));
            set("COMPOSITION", QStringLiteral("Silver"));
            set("DESCRIPTION", QStringLiteral("Found by the bench."));
            set("KEYWORDS_ID", keywordNumbers.join(u'|'));
            set("IN_COLLECTION", -1);
            set("IMAGE_FRONT_EXISTS", true);
            set("IMAGE_BACK_EXISTS", true);
            set("IMAGE_FRONT_URL", QStringLiteral("https://example.test/f%1.jpg").arg(i));
            set("IMAGE_BACK_URL", QStringLiteral("https://example.test/b%1.jpg").arg(i));
            set("IMAGE_FRONT_SMALL", small[i % 16]);
            set("IMAGE_BACK_SMALL", small[(i + 5) % 16]);
            set("IMAGE_FRONT_LARGE", large[i % 16]);
            set("IMAGE_BACK_LARGE", large[(i + 5) % 16]);
            ds.post();
        }
    }
    temp.FCheckedCount = rows;

    auto* page = new TfrmZentaroCollection();
    page->FSortFields = {QStringLiteral("NAME")};
    page->FSortAscFields = page->FSortFields;
    page->resize(1280, 800);
    page->show();
    QElapsedTimer t;
    t.start();
    while (!page->FFormShow && t.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("collection page shown: %.0f ms, %d items in the list\n", ms(t), page->tabCollectionList->recordCount());

    TfrmZentaroImportDataFromWeb review;
    review.resize(1280, 800);
    QElapsedTimer insert;
    double reviewMs = 0;
    ExecCatalogReview = [&](QDialog&) {
        QElapsedTimer r;
        r.start();
        review.show();
        review.FormShowTimer();
        review.SaveAndClose();
        reviewMs = ms(r);
        insert.start();
        return review.result();
    };

    // The steps of the insert as they begin, and the event loop's turns while it runs: each gap
    // between two turns counts for the step that was running when the gap began.
    struct Step
    {
        QString name;
        double at = 0;
        double longestGap = 0;
    };
    std::vector<Step> steps;
    CatalogInsertStepTrace = [&](const QString& AStep) {
        if (insert.isValid())
            steps.push_back({AStep, ms(insert), 0});
    };
    QElapsedTimer sinceTurn;
    double longestGap = 0;
    int turns = 0;
    size_t stepAtTurn = 0;
    QTimer tick;
    tick.setInterval(0);
    auto noteTurn = [&] {
        if (sinceTurn.isValid()) {
            const double gap = ms(sinceTurn);
            longestGap = std::max(longestGap, gap);
            if (stepAtTurn < steps.size())
                steps[stepAtTurn].longestGap = std::max(steps[stepAtTurn].longestGap, gap);
        }
        stepAtTurn = steps.empty() ? 0 : steps.size() - 1;
        sinceTurn.start();
    };
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (insert.isValid()) {
            noteTurn();
            ++turns;
        }
    });
    tick.start();

    TCatalogResultsHost host;
    host.review = &review;
    host.browser = page;
    OpenQAPISearchResults(host);
    const double insertMs = ms(insert);
    noteTurn();
    tick.stop();
    CatalogInsertStepTrace = nullptr;

    const int itemsAfter = dm.FDConnection1->execSQLScalar(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")).toInt();
    const int links = dm.FDConnection1->execSQLScalar(
        QStringLiteral("SELECT COUNT(*) FROM CON_COL_KEY_LINK WHERE COL_ID > ?"), {maxIdBefore}).toInt();
    std::printf("review opened and confirmed: %.0f ms\n", reviewMs);
    std::printf("insert of %d rows (confirm to reloaded page): %.1f s; items %d -> %d, %d keyword links\n", rows,
                insertMs / 1000, itemsBefore, itemsAfter, links);
    std::printf("event-loop turns during the insert: %d, longest gap %.0f ms\n", turns, longestGap);
    std::printf("%-28s %9s %16s\n", "step", "time (s)", "longest gap (ms)");
    for (size_t i = 0; i < steps.size(); ++i) {
        const double end = i + 1 < steps.size() ? steps[i + 1].at : insertMs;
        std::printf("%-28s %9.2f %16.0f\n", qPrintable(steps[i].name), (end - steps[i].at) / 1000, steps[i].longestGap);
    }
    std::printf("current item: %s\n", qPrintable(page->tabCollectionList->fieldByName(QStringLiteral("NAME")).asString()));

    // Take the bench's rows out again.
    dm.FDConnection1->execSQL(QStringLiteral("DELETE FROM CON_COL_KEY_LINK WHERE COL_ID > ?"), {maxIdBefore});
    dm.FDConnection1->execSQL(QStringLiteral("DELETE FROM CON_IMAGE WHERE COL_ID > ?"), {maxIdBefore});
    dm.FDConnection1->execSQL(QStringLiteral("DELETE FROM CON_COLLECTION WHERE ID > ?"), {maxIdBefore});
    delete page;
    return 0;
}
