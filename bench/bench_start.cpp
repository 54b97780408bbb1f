// Starts the real program on a collection, as a user does, and times how long it takes until its
// main window is shown and until the collection page's list holds its first rows.
//
//   bench_start <collection.fdb> [--runs N] [--program PATH] [--page home|collection]
//
// Each run starts the program in a fresh user folder of its own (HOME, the documents folder and
// the settings files made anew, naming the collection as the database of the last session and
// the collection page as the start page; no tips, no update check), under the offscreen
// platform, with ZENTARO_START_TRACE=quit: the program writes its start-up marks
// (framework/ZentaroStartTrace.h) and ends after the first rows. The times are taken here, from
// the moment the process is started, for every mark ("app", "database", "made", "window", "rows").
// A first run, then the median, minimum and maximum of the
// others. Beside them: the engine's own time to attach to the file and to read its first 1,000
// items in name order (the statement of the page without its display columns).
//
// The collection is opened as it is: make it with `zentaro_fill --seed --real --items 100000`.

#include "platform/firebird/Firebird.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The program's start-up marks in the order they come (framework/ZentaroStartTrace.h).
const char* const kMarks[] = {"app", "database", "made", "window", "rows"};

struct StartTimes
{
    double window = -1;  // ms
    double rows = -1;
    QMap<QByteArray, double> marks;
    int exitCode = -1;
};

bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

StartTimes runOnce(const QString& program, const QString& database, int startModule)
{
    StartTimes times;
    QTemporaryDir home;
    if (!home.isValid())
        return times;
    const QString user = home.filePath(QStringLiteral("Documents/Zentaro"));
    QDir().mkpath(user);
    QDir().mkpath(home.filePath(QStringLiteral(".config")));
    QDir().mkpath(home.filePath(QStringLiteral("run")));
    QFile::setPermissions(home.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                      | QFileDevice::ExeOwner);
    writeText(user + QStringLiteral("/Database.ini"),
              "[DatabaseMain]\nDatabaseName=" + database.toUtf8() + "\n");
    writeText(user + QStringLiteral("/General.ini"),
              QStringLiteral("[Main]\nFIRTS_RUN=0\nSTART_HOME=0\nSTART_MODULE=%1\nSHOW_STARTING_TIPS=0\nCHECK_UPDATE=0\n"
                             "APPLICATION_LANGUAGE=1\n")
                  .arg(startModule)
                  .toUtf8());

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home.filePath(QStringLiteral("Documents")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZENTARO_START_TRACE"), QStringLiteral("quit"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // The marks come on standard error: wait on that channel, or each mark is seen only
    // when the wait for the other channel gives up.
    process.setReadChannel(QProcess::StandardError);

    QElapsedTimer clock;
    QByteArray pending;
    clock.start();
    process.start(program, {});
    if (!process.waitForStarted(10000))
        return times;
    const qint64 limit = 180000;
    while (clock.elapsed() < limit) {
        const bool more = process.waitForReadyRead(100);
        pending += process.readAllStandardError();
        const double now = clock.nsecsElapsed() / 1e6;
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(nl).trimmed();
            pending.remove(0, nl + 1);
            if (line.startsWith("zentaro-start ") && !times.marks.contains(line.mid(14)))
                times.marks.insert(line.mid(14), now);
            if (line == "zentaro-start window" && times.window < 0)
                times.window = now;
            else if (line == "zentaro-start rows" && times.rows < 0)
                times.rows = now;
        }
        if (times.rows >= 0 || (startModule == 0 && times.window >= 0))
            break;
        if (!more && process.state() == QProcess::NotRunning)
            break;
    }
    if (startModule == 0 && process.state() != QProcess::NotRunning)
        process.terminate();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    times.exitCode = process.exitCode();
    return times;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void printRow(const char* what, const std::vector<double>& all)
{
    std::vector<double> rest(all.begin() + (all.size() > 1 ? 1 : 0), all.end());
    if (all.empty() || all.front() < 0) {
        std::printf("%-36s  not reached\n", what);
        return;
    }
    const auto [lo, hi] = std::minmax_element(rest.begin(), rest.end());
    std::printf("%-36s  first %8.0f ms   median %8.0f ms (%0.f–%0.f) of %zu\n", what, all.front(), median(rest), *lo,
                *hi, rest.size());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the start of the real program on a collection."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("The collection file."));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs after the first."),
                                        QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption programOption(QStringLiteral("program"), QStringLiteral("The program (default: ../zentaro)."),
                                           QStringLiteral("PATH"));
    const QCommandLineOption pageOption(QStringLiteral("page"), QStringLiteral("Start page: collection or home."),
                                        QStringLiteral("PAGE"), QStringLiteral("collection"));
    parser.addOptions({runsOption, programOption, pageOption});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString database = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    if (!QFileInfo::exists(database)) {
        std::fprintf(stderr, "No such file: %s\n", qPrintable(database));
        return 2;
    }
    QString program = parser.value(programOption);
    if (program.isEmpty())
        program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../zentaro"));
    const int startModule = parser.value(pageOption) == QLatin1String("home") ? 0 : 1;
    const int runs = std::max(1, parser.value(runsOption).toInt());

    // The engine's own time: attach, and the first 1,000 items in name order.
    {
        QElapsedTimer t;
        t.start();
        fb::ConnectParams params;
        params.database = database;
        auto att = fb::Attachment::attach(params);
        const double attach = t.nsecsElapsed() / 1e6;
        t.restart();
        const auto rows = att->queryRows(QStringLiteral(
            "SELECT FIRST 1000 COL.* FROM CON_COLLECTION COL ORDER BY COL.NAME"));
        const double page = t.nsecsElapsed() / 1e6;
        const qint64 items = att->queryValue(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")).toLongLong();
        att->detach();
        std::printf("collection: %s, %lld items\n", qPrintable(database), items);
        std::printf("engine: attach %.0f ms, first 1,000 items by name %.0f ms (%lld rows)\n", attach, page,
                    qlonglong(rows.size()));
    }

    std::vector<double> windows, firstRows;
    std::vector<StartTimes> all;
    for (int i = 0; i <= runs; ++i) {
        const StartTimes t = runOnce(program, database, startModule);
        all.push_back(t);
        if (t.window < 0)
            std::fprintf(stderr, "run %d: no window mark (exit code %d)\n", i, t.exitCode);
        windows.push_back(t.window);
        if (startModule == 1)
            firstRows.push_back(t.rows);
    }
    // Every mark, so that the way to the window shows where it goes.
    for (const char* mark : kMarks) {
        std::vector<double> times;
        for (const StartTimes& t : all)
            times.push_back(t.marks.value(mark, -1));
        printRow(qPrintable(QStringLiteral("  mark \"%1\"").arg(QLatin1String(mark))), times);
    }
    printRow("start to the visible main window", windows);
    if (startModule == 1)
        printRow("start to the list showing rows", firstRows);
    return 0;
}
