// Times the rewrite of the stored sort keys (NAME_SORT, SERIES_SORT) after a change of the
// omitted words, as the settings dialog runs it at Apply and OK.
//
//   bench_sort_keys <database.fdb>
//
// Make the database with zentaro_fill (for example --seed --items 100000). The runs leave the
// keys as they found them: every word added is removed again.

#include "data/DataModuleZentaro.h"
#include "data/ZentaroSortKeys.h"
#include "framework/HvxSettings.h"
#include "shell/ZentaroUserSettings.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

double timed(Connection& conn, const TOmitWordChanges& changes, int* statements)
{
    QElapsedTimer timer;
    timer.start();
    RewriteSortKeys(conn, changes, [statements](int, int count) { *statements = count; });
    return timer.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_sort_keys <database.fdb>\n");
        return 2;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    Settings->DatabaseVersion = 110;
    TDMZentaro dm;
    if (!dm.SetConnection(path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    Connection& conn = *dm.FDConnection1;
    const qint64 items = conn.execSQLScalar(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")).toLongLong();
    // The most frequent first word of the names: the word that changes the most keys.
    const QString word = conn.execSQLScalar(QStringLiteral(
        "SELECT FIRST 1 W FROM (SELECT SUBSTRING(NAME FROM 1 FOR POSITION(' ' IN NAME) - 1) AS W FROM CON_COLLECTION "
        "WHERE POSITION(' ' IN NAME) > 1) GROUP BY W ORDER BY COUNT(*) DESC")).toString();
    const qint64 matching = conn.execSQLScalar(QStringLiteral(
        "SELECT COUNT(*) FROM CON_COLLECTION WHERE SUBSTRING(NAME FROM 1 FOR %1) = ?").arg(word.size() + 1),
        {QVariant(word + QStringLiteral(" "))}).toLongLong();
    std::printf("%s: %lld items; most frequent first word \"%s\" begins %lld names\n\n",
                qPrintable(QFileInfo(path).fileName()), items, qPrintable(word), matching);

    const QStringList defaults = SplitOmitWords(DefaultSortOmitWordsText());
    const TOmitWordChanges defaultList = OmitWordChanges({}, defaults);
    struct Run
    {
        const char* what;
        TOmitWordChanges changes;
    } runs[] = {
        {"add one word that begins many names", {{word}, {}}},
        {"remove it again", {{}, {word}}},
        {"add one word that begins no name", {{QStringLiteral("zzq")}, {}}},
        {"remove it again", {{}, {QStringLiteral("zzq")}}},
        {"add the whole default list", defaultList},
        {"remove the whole default list", {defaultList.removed, defaultList.added}},
    };
    std::printf("| change | statements | seconds |\n|---|---|---|\n");
    for (const Run& run : runs) {
        int statements = 0;
        const double seconds = timed(conn, run.changes, &statements);
        std::printf("| %s | %d | %.2f |\n", run.what, statements, seconds);
        std::fflush(stdout);
    }
    return 0;
}
