// Times the delimited-text export on a collection made by zentaro_fill --browser, opened through
// the database module (whose connect step recomputes stale index statistics): the file run of
// every item with the default custom fields, without and with KEYWORDS and the additional
// tables (total time, peak memory of the process after the run), and the preview's redraw after
// an option change in the dialog.
//
//   bench_export_txt <database.fdb> [--out FILE] [--sort KEYS]   (KEYS: e.g. NAME or COU_ID,ISSUED_YEAR)

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroExportText.h"
#include "framework/HvxSettings.h"
#include "platform/firebird/Firebird.h"
#include "reports/FormZentaroExportDataToTXT.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>

#include <sys/resource.h>

#include <cstdio>

namespace {

// Exports the whole collection twice through ExportTXTRun and then times the preview in the export
// dialog. The database module supplies the connection and the item count, and the temp module
// supplies the field lists from which both requests and the sort clause are built. Rows reach the
// file through the callbacks of a sink, which also count lines and keep the event loop turning.
// The dialog comes last and takes its totals from the same count. Memory is the process peak, so
// the second pass can never show less than the first.
long peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux gives ru_maxrss in kilobytes, so one division yields megabytes: 204800 becomes 200.
    return u.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen while QApplication is constructed, so the variable has to be
    // set before that. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the delimited-text export."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("A collection made by zentaro_fill."));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("The file written."), QStringLiteral("file"),
                                       QStringLiteral("/tmp/bench_export_txt.txt"));
    const QCommandLineOption sortOption(QStringLiteral("sort"), QStringLiteral("Custom sort keys."), QStringLiteral("keys"),
                                        QStringLiteral("COU_ID,ISSUED_YEAR,NAME"));
    parser.addOption(outOption);
    parser.addOption(sortOption);
    parser.process(app);
    // showHelp ends the process with the given code, so first() below is reached with exactly one
    // argument.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(1);
    const QString path = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();

    TDMZentaro dm;
    if (!dm.SetConnection(path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    TDMZentaroTemp temp;
    const int count = dm.FDConnection1->execSQLScalar(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")).toInt();
    std::printf("items: %d\n", count);

    const TExportFieldList mainList = ExportFieldListOf(*temp.cdsExportFieldParametersMain);
    const QStringList sort = parser.value(sortOption).split(QLatin1Char(','));
    // Pass 0 exports the main fields alone, pass 1 adds KEYWORDS and the three additional tables.
    // Both build a fresh request, so nothing carries over from one to the other.
    for (int withExtras = 0; withExtras < 2; ++withExtras) {
        TExportTXTRequest r;
        r.preview = false;
        r.count = count;
        // The keys given on the command line are resolved against the sort keys derived from the
        // main field list, so mainList has to exist before the clause is built.
        r.orderBy = ExportCustomOrderBy(sort, ExportSortKeys(mainList));
        r.mainFields = {"NAME", "COU_ID", "SERIES", "ISSUED_YEAR", "DENOMINATION", "CURRENCY", "DISTRIBUTION",
                        "COMPOSITION", "WEIGHT", "DIAMETER", "WORLD_COINS_NUMBER", "FIRST_ISSUED_YEAR", "LAST_ISSUED_YEAR"};
        if (withExtras) {
            r.mainFields << QStringLiteral("KEYWORDS");
            r.additional = true;
            r.quantityFields = {"CONDITION", "CERTIFIED_BY", "QUANTITY_HAVE", "QUANTITY_WISH", "QUANTITY_TRADE",
                                "QUANTITY_SELL", "VALUE_SELL", "VALUE_CATALOG", "VALUE_CATALOG_2"};
            r.purchaseFields = {"PURCHASE_DATE", "PURCHASE_VALUE", "PURCHASE_QUANTITY", "PURCHASE_SUM", "PEO_NAME"};
            r.saleFields = {"SALE_DATE", "SALE_VALUE", "SALE_QUANTITY", "SALE_SUM", "PEO_NAME"};
        }
        r.mainList = mainList;
        r.quantityList = ExportFieldListOf(*temp.cdsExportFieldParametersQuantites);
        r.purchaseList = ExportFieldListOf(*temp.cdsExportFieldParametersPurchase);
        r.saleList = ExportFieldListOf(*temp.cdsExportFieldParametersSales);
        QFile file(parser.value(outOption));
        // Truncating lets both passes share one path; the file left at the end is that of the
        // second pass.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        qint64 lines = 0;
        TExportTXTSink sink;
        // The sink holds references to file and lines, so both must outlive the run. Every line
        // gets a CR LF ending and is encoded as UTF-8 here, which makes that work part of the
        // measured time.
        sink.line = [&](const QString& line) {
            file.write((line + QStringLiteral("\r\n")).toUtf8());
            ++lines;
        };
        // Events are handled at items 30, 60, 90 and so on, and their cost counts towards the
        // export time.
        sink.itemWritten = [](int n) {
            if (n % 30 == 0)
                QCoreApplication::processEvents();
        };
        // Started after the request is built and the file is open, so neither is measured.
        QElapsedTimer t;
        t.start();
        const TExportTXTResult result = ExportTXTRun(dm.FDConnection1->attachment(), r, sink);
        // Closing flushes what is still buffered, so the size printed below is that of the
        // complete file.
        file.close();
        std::printf("%s: %d items, %lld lines, %.1f MB file, %.2f s, peak %ld MB\n",
                    withExtras ? "with KEYWORDS and additional tables" : "custom fields only", result.items,
                    static_cast<long long>(lines), double(file.size()) / 1e6, t.nsecsElapsed() / 1e9, peakMegabytes());
    }

    // The preview after an option change, in the dialog.
    TfrmZentaroExportDataToTXT dialog;
    // The dialog gets its totals, main form fields and sort order before it is shown, and the
    // events are handled once so that opening it stays out of the first measurement.
    dialog.FiMainFormItems = count;
    dialog.FiAllItems = count;
    dialog.FstExportFieldsMainForm = {QStringLiteral("NAME"), QStringLiteral("COU_ID"), QStringLiteral("ISSUED_YEAR"),
                                      QStringLiteral("STATUS_NAME"), QStringLiteral("SUM_VALUE_CATALOG")};
    dialog.FsMainFormSortOrder = QStringLiteral(" ORDER BY COL.NAME");
    dialog.show();
    QCoreApplication::processEvents();
    QRadioButton* choices[] = {dialog.rbPar42, dialog.rbPar41, dialog.rbPar43, dialog.rbPar44};
    // click() returns after the directly connected slots have run, so the time covers the redraw
    // as far as those slots do it. Work they post to the event loop would not be included.
    for (QRadioButton* rb : choices) {
        QElapsedTimer t;
        t.start();
        rb->click();
        std::printf("preview after \"%s\": %.0f ms\n", qPrintable(rb->text()), t.nsecsElapsed() / 1e6);
    }
    // These two clicks prepare the costlier case and stay outside the timer. The loop above ended
    // on rbPar44, so the timed click on rbPar42 is again a change of choice.
    dialog.chkIncludeAdditionalTables->click();
    dialog.rbPar23->click();
    QElapsedTimer t;
    t.start();
    dialog.rbPar42->click();
    std::printf("preview with custom fields and additional tables: %.0f ms\n", t.nsecsElapsed() / 1e6);
    return 0;
}
