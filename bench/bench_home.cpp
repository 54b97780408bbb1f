// Times the Home page on a collection made by zentaro_fill (--pictures for thumbnails): the
// database facts (name, size, last backup), the counts line and the 25 "Recently Added" items
// with their thumbnails, first cold, then the best of the runs; then the main window's
// synchronisation state (GetSynchroStatus) with no row waiting and with one waiting row, on the
// newest item and on a child row of it.
//
//   bench_home <database.fdb> [runs]
//
// The synchronisation marks (SYNC) of the file are changed: every mark is cleared first, the
// test marks are cleared again at the end.

#include "data/DataModuleZentaro.h"
#include "framework/HvxSettings.h"
#include "shell/FormZentaroHome.h"
#include "shell/FormZentaroMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

namespace {

// Best and first time of AStep over ARuns runs, in milliseconds.
void timeStep(const char* AName, int ARuns, const std::function<QString()>& AStep)
{
    double first = 0, best = 1e300;
    QString result;
    for (int i = 0; i < ARuns; ++i) {
        QElapsedTimer t;
        t.start();
        result = AStep();
        const double ms = t.nsecsElapsed() / 1e6;
        if (i == 0)
            first = ms;
        best = qMin(best, ms);
    }
    std::printf("%-52s first %9.2f ms  best %9.2f ms  %s\n", AName, first, best, qPrintable(result));
    std::fflush(stdout);
}

const char* const kMarkedTables[] = {"CON_COLLECTION", "CON_COL_STA_LINK", "CON_COL_KEY_LINK",
                                     "CON_COLLECTION_QUANTITES", "CON_COLLECTION_PURCHASES", "CON_COLLECTION_SALES",
                                     "CON_IMAGE", "CON_COUNTRY", "CON_KEYWORDS", "CON_CONDITIONS", "CON_PEOPLE",
                                     "CON_STATUS"};

void clearMarks()
{
    for (const char* table : kMarkedTables)
        DMZentaro->FDConnection1->execSQL(
            QStringLiteral("UPDATE %1 SET SYNC = 0 WHERE SYNC IS DISTINCT FROM 0").arg(QLatin1String(table)));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_home <database.fdb> [runs]\n");
        return 2;
    }
    const QString path = QFileInfo(args.at(1)).absoluteFilePath();
    const int runs = args.size() > 2 ? qMax(1, args.at(2).toInt()) : 5;

    new TDMZentaro(&app);
    try {
        QElapsedTimer t;
        t.start();
        if (!DMZentaro->SetConnection(path)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
            return 1;
        }
        std::printf("open (connect sequence)                              %9.2f ms\n", t.nsecsElapsed() / 1e6);

        {
            TfrmZentaroHome home;
            timeStep("Home: database facts (ShowDatabaseInfo)", runs, [&]() -> QString {
                home.ShowDatabaseInfo();
                return QString(home.labDatabaseSize->text() + QStringLiteral(", last backup ") + home.labLastBackup->text());
            });
            timeStep("Home: counts line (ShowCollectionStatistics)", runs, [&]() -> QString {
                home.ShowCollectionStatistics();
                return home.labStatiscticsRecordCount->text();
            });
            timeStep("Home: 25 recently added with thumbnails", runs, [&]() -> QString {
                home.OpenLatestAdded();
                return QStringLiteral("%1 items").arg(home.dbgList->topLevelItemCount());
            });
        }

        TfrmZentaroMain w;
        DMZentaro->FSynchroActive = true;
        DMZentaro->FSynchroParExportAddImages = true;
        Settings->SynchroDisableNotifications = false;
        t.restart();
        clearMarks();
        std::printf("clearing every SYNC mark                             %9.2f ms\n", t.nsecsElapsed() / 1e6);
        const auto status = [&]() -> QString { return w.GetSynchroStatus() ? QStringLiteral("waiting") : QStringLiteral("none"); };
        timeStep("GetSynchroStatus, no row waiting", runs, status);
        // For comparison: the same question as one statement that tests the child tables per item.
        timeStep("  the same as one statement (C.ID IN per child table)", runs, [&]() -> QString {
            const QVariant id = DMZentaro->FDConnection1->execSQLScalar(QStringLiteral(
                "SELECT FIRST 1 C.ID FROM CON_COLLECTION C WHERE (C.SYNC = 1)"
                " OR C.ID IN (SELECT COL_ID FROM CON_COL_STA_LINK WHERE SYNC = 1)"
                " OR C.ID IN (SELECT COL_ID FROM CON_COL_KEY_LINK WHERE SYNC = 1)"
                " OR C.ID IN (SELECT COL_ID FROM CON_COLLECTION_QUANTITES WHERE SYNC = 1)"
                " OR C.ID IN (SELECT COL_ID FROM CON_COLLECTION_PURCHASES WHERE SYNC = 1)"
                " OR C.ID IN (SELECT COL_ID FROM CON_COLLECTION_SALES WHERE SYNC = 1)"
                " OR C.ID IN (SELECT COL_ID FROM CON_IMAGE WHERE SYNC = 1)"));
            return id.isNull() ? QStringLiteral("none") : QStringLiteral("waiting");
        });

        const QString newest = QStringLiteral("(SELECT MAX(ID) FROM CON_COLLECTION)");
        DMZentaro->FDConnection1->execSQL(QStringLiteral("UPDATE CON_COLLECTION SET SYNC = 1 WHERE ID = ") + newest);
        timeStep("GetSynchroStatus, newest item waiting", runs, status);
        clearMarks();

        DMZentaro->FDConnection1->execSQL(
            QStringLiteral("UPDATE CON_COLLECTION_QUANTITES SET SYNC = 1 WHERE ID = (SELECT MAX(ID) FROM "
                           "CON_COLLECTION_QUANTITES)"));
        timeStep("GetSynchroStatus, one holding row waiting", runs, status);
        clearMarks();

        DMZentaro->FDConnection1->execSQL(QStringLiteral("UPDATE CON_COLLECTION SET SYNC = 1 WHERE ID = (SELECT MIN(ID) FROM CON_COLLECTION)"));
        timeStep("GetSynchroStatus, oldest item waiting", runs, status);
        clearMarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
