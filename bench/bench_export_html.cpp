// Times the HTML export and the picture export on a collection made by zentaro_fill --browser,
// opened through the database module, each run through its dialog as the user starts it: the
// total time, the bytes and files written (MB/s), the longest pause of the window's event loop
// during the run, and, in a second run, how long Stop takes to end the run.
//
//   bench_export_html <database.fdb> --mode html|images [--large] [--skip] [--out DIR]
//                     [--stop-after MS] [--keep]
//
//   --mode html     every item with the default custom fields into DIR/index.html and DIR/Images
//   --mode images   every item's stored pictures into DIR
//   --large         the large pictures (default small)
//   --skip          "Skip" for existing files: the run goes over the files of a run before
//   --stop-after MS a second run, stopped after MS milliseconds
//   --keep          leave the files written (default: deleted at the end)
//   --print-sql     print the item statement of the run (for isql-fb) and stop

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroExportHTML.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/firebird/Firebird.h"
#include "reports/FormZentaroExportDataToHTML.h"
#include "reports/FormZentaroExportImages.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>

namespace {

// Answers every question with Yes (the index file of a run before) and prints nothing.
class YesMessages : public IMessageService
{
public:
    TModalResult showMessage(TMsgDlgType, const QString& text, TMsgDlgButtons buttons, TMsgDlgBtn,
                             const QString&) override
    {
        last = text;
        return buttons.testFlag(TMsgDlgBtn::mbYes) ? TMsgDlgBtn::mbYes : TMsgDlgBtn::mbOK;
    }
    QString last;
};

struct Written
{
    qint64 files = 0;
    qint64 bytes = 0;
};

Written writtenBelow(const QString& ADir)
{
    Written w;
    QDirIterator it(ADir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++w.files;
        w.bytes += it.fileInfo().size();
    }
    return w;
}

struct Run
{
    double seconds = 0;
    double longestPauseMs = 0;
    double stopMs = -1;
};

// One export through its dialog; AStopAfterMs > 0 presses Stop then.
Run runOnce(const QString& AMode, int ACount, bool ALarge, bool ASkip, const QString& AOut, int AStopAfterMs)
{
    std::unique_ptr<QDialog> dialog;
    QAction* exportAction = nullptr;
    QAction* stopAction = nullptr;
    if (AMode == QLatin1String("html")) {
        auto* d = new TfrmZentaroExportDataToHTML;
        d->FiMainFormItems = ACount;
        d->FiAllItems = ACount;
        d->FsMainFormSortOrder = QStringLiteral(" ORDER BY COL.ID");
        d->show();
        d->rbPar23->click();  // the default custom fields
        (ALarge ? d->rbPar62 : d->rbPar61)->setChecked(true);
        (ASkip ? d->rbPar42 : d->rbPar41)->setChecked(true);
        d->dbeDestinationPath->setText(AOut);
        exportAction = d->acnExport;
        stopAction = d->acnStop;
        dialog.reset(d);
    } else {
        auto* d = new TfrmZentaroExportImages;
        d->FiMainFormItems = ACount;
        d->FiAllItems = ACount;
        d->show();
        (ALarge ? d->rbPar62 : d->rbPar61)->setChecked(true);
        (ASkip ? d->rbPar42 : d->rbPar41)->setChecked(true);
        d->dbeDestinationPath->setText(AOut);
        exportAction = d->acnExport;
        stopAction = d->acnStop;
        dialog.reset(d);
    }
    QCoreApplication::processEvents();

    Run run;
    QElapsedTimer total, sinceTick, sinceStop;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        run.longestPauseMs = std::max(run.longestPauseMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    if (AStopAfterMs > 0)
        QTimer::singleShot(AStopAfterMs, stopAction, [&] {
            sinceStop.start();
            stopAction->trigger();
        });
    total.start();
    sinceTick.start();
    ticker.start();
    exportAction->trigger();
    ticker.stop();
    run.seconds = total.nsecsElapsed() / 1e9;
    if (sinceStop.isValid())
        run.stopMs = sinceStop.nsecsElapsed() / 1e6;
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the HTML export and the picture export."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("A collection made by zentaro_fill."));
    const QCommandLineOption modeOption(QStringLiteral("mode"), QStringLiteral("html or images."), QStringLiteral("mode"),
                                        QStringLiteral("html"));
    const QCommandLineOption largeOption(QStringLiteral("large"), QStringLiteral("The large pictures."));
    const QCommandLineOption skipOption(QStringLiteral("skip"), QStringLiteral("Skip existing files."));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("The folder written."), QStringLiteral("dir"),
                                       QStringLiteral("/tmp/bench_export_html"));
    const QCommandLineOption stopOption(QStringLiteral("stop-after"), QStringLiteral("A stopped second run."),
                                        QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption keepOption(QStringLiteral("keep"), QStringLiteral("Keep the files written."));
    const QCommandLineOption sqlOption(QStringLiteral("print-sql"), QStringLiteral("Print the item statement."));
    parser.addOptions({modeOption, largeOption, skipOption, outOption, stopOption, keepOption, sqlOption});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(1);
    const QString path = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    const QString mode = parser.value(modeOption);
    QString out = QDir(parser.value(outOption)).absolutePath() + QLatin1Char('/');

    YesMessages messages;
    SetMessageService(&messages);
    TDMZentaro dm;
    if (!dm.SetConnection(path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    TDMZentaroTemp temp;
    const int count = dm.FDConnection1->execSQLScalar(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")).toInt();
    if (parser.isSet(sqlOption)) {
        // The statement the run reads through (its pictures read only for the items' files).
        const QString pageClause = QStringLiteral(" FIRST %1 ").arg(ExportPageSkips(count).last() + 1000);
        if (mode == QLatin1String("html"))
            std::printf("%s;\n", qPrintable(ExportItemsSQL(pageClause, QString(), QStringLiteral(" ORDER BY COL.ID"))));
        else
            std::printf("SELECT %s  COL.ID, COL.IMAGE_FRONT_%s, COL.IMAGE_BACK_%s,   RIGHT('0000000' || COL.ID, 7) AS "
                        "INDEX_AUTO_SHOW FROM   CON_COLLECTION COL  ORDER BY COL.ID;\n",
                        qPrintable(pageClause), parser.isSet(largeOption) ? "LARGE" : "SMALL",
                        parser.isSet(largeOption) ? "LARGE" : "SMALL");
        return 0;
    }
    std::printf("items: %d, mode %s, %s pictures%s\n", count, qPrintable(mode),
                parser.isSet(largeOption) ? "large" : "small", parser.isSet(skipOption) ? ", skip existing" : "");

    const Run full = runOnce(mode, count, parser.isSet(largeOption), parser.isSet(skipOption), out, 0);
    const Written w = writtenBelow(out);
    std::printf("run: %.2f s, %lld files, %.1f MB, %.1f MB/s, longest pause of the event loop %.0f ms\n",
                full.seconds, static_cast<long long>(w.files), w.bytes / 1e6, w.bytes / 1e6 / full.seconds,
                full.longestPauseMs);
    std::printf("message: %s\n", qPrintable(messages.last));

    const int stopAfter = parser.value(stopOption).toInt();
    if (stopAfter > 0) {
        const QString stopped = QDir(out).absolutePath() + QStringLiteral("-stopped/");
        const Run s = runOnce(mode, count, parser.isSet(largeOption), false, stopped, stopAfter);
        std::printf("stopped run: Stop after %d ms ended the run in %.0f ms; %s\n", stopAfter, s.stopMs,
                    qPrintable(messages.last));
        if (!parser.isSet(keepOption))
            QDir(stopped).removeRecursively();
    }
    if (!parser.isSet(keepOption))
        QDir(out).removeRecursively();
    SetMessageService(nullptr);
    return 0;
}
