// Times the collection page's exports of its list view on a collection made by zentaro_fill
// --browser --pictures: XLSX and HTML of a 1,000-row page, the print link's report of that page
// in the table with pictures (the layout and the first page painted, as the preview shows it
// first), and every page saved as a JPEG picture.
//
//   bench_export_view <database.fdb> [--repeat N] [--out DIR]

#include "collection/FormZentaroCollection.h"
#include "collection/ZentaroCollectionListViews.h"
#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "framework/HvxFileDialogs.h"
#include "framework/HvxSettings.h"
#include "platform/data/Query.h"
#include "platform/ui/GridPrintLink.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Drives a real collection page without a user and prints median, minimum and maximum for each
// repeated step. The page is loaded once with up to 1000 rows, and all later steps work on that
// loaded page. Two replacements keep it from waiting for input: a dialog object that returns a
// prepared file name, and a print preview hook that lays out the report and paints one page
// instead of opening a window. Both must be in place before the step that needs them, and both are
// taken out again afterwards.
void report(const char* step, std::vector<double> milliseconds)
{
    // The vector is a copy, so sorting leaves the caller's order alone. It must not be empty. With
    // 3 runs the median is element 1; with 4 runs it is element 2, the upper of the two middle
    // values.
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("%-52s median %8.1f ms  min %8.1f ms  max %8.1f ms  (%zu runs)\n", step,
                milliseconds[milliseconds.size() / 2], milliseconds.front(), milliseconds.back(), milliseconds.size());
    std::fflush(stdout);
}

// Answers every save dialog with one name.
class FixedDialogs : public HvxFileDialogs
{
public:
    // An empty name is what Qt's own file dialogs return when the user cancels.
    QString getOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString getSaveFileName(const QString&, const QString&, const QString&) override { return answer; }
    // Set before an export starts, because the page asks for the name while the export runs.
    QString answer;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the exports and the print link of the collection list."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("A collection made by zentaro_fill."));
    const QCommandLineOption repeatOption(QStringLiteral("repeat"), QStringLiteral("Runs of each step."),
                                          QStringLiteral("N"), QStringLiteral("3"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder of the files written."),
                                       QStringLiteral("DIR"), QDir::tempPath() + QStringLiteral("/bench_export_view"));
    parser.addOptions({repeatOption, outOption});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString path = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    // toInt gives 0 for text that is no number; the lower bound of 1 turns that, and negative
    // counts, into a single run, so report always gets a value.
    const int repeat = std::max(1, parser.value(repeatOption).toInt());
    const QDir out(parser.value(outOption));
    // A QDir object does not create its folder, and mkpath also makes missing parents.
    QDir().mkpath(out.path());

    // Set ahead of the load below, so that the page is filled with this size.
    Settings->PageSize = 1000;
    TDMZentaro dm;
    if (!dm.SetConnection(path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    TDMZentaroList lists;
    TfrmZentaroCollection page;
    page.resize(1200, 800);
    // The view with pictures is chosen before the data is loaded, so the load time belongs to that
    // view and the print step below finds it active.
    page.SetActiveListView(lvListDetailsPicture);
    QElapsedTimer timer;
    timer.start();
    // Loaded once, so this is a single time and not a median.
    page.SetDataSetMain(true, -1);
    std::printf("items %d, rows on the page %d, list load %.1f ms\n", page.FRecCount,
                page.tabCollectionList->recordCount(), timer.nsecsElapsed() / 1e6);
    FixedDialogs dialogs;
    // The registered pointer refers to a local object, so it has to be withdrawn before main
    // returns.
    SetFileDialogs(&dialogs);

    // The format number is what ExportView receives: 1 for XLSX, 0 for HTML.
    const struct
    {
        const char* step;
        int format;
        const char* file;
    } exports[] = {{"XLSX export of the page", 1, "page.xlsx"}, {"HTML export of the page", 0, "page.html"}};
    for (const auto& e : exports) {
        // The name stays the same for all runs of a format, so later runs write to the same path.
        dialogs.answer = out.filePath(QString::fromLatin1(e.file));
        std::vector<double> times;
        for (int i = 0; i < repeat; ++i) {
            timer.start();
            page.ExportView(e.format);
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        report(e.step, times);
    }

    // The preview's first sight: the report laid out (the pictures of the page read) and its
    // first page painted.
    int pages = 0;
    std::vector<double> preview;
    // The hook is a static member shared by the whole class. It is saved here and put back after
    // the loop, because the replacement refers to the local variable pages.
    const auto savedPreview = TfrmZentaroCollection::ShowPrintPreview;
    TfrmZentaroCollection::ShowPrintPreview = [&](ui::GridPrintLink& ALink, QWidget*) {
        // The report is rebuilt in every run, so the layout is paid for each time. The page count
        // is read after it, and page 0 is painted at 96 dpi with the image thrown away.
        ALink.rebuildReport();
        pages = ALink.pageCount();
        (void)ALink.pageImage(0, 96.0);
    };
    for (int i = 0; i < repeat; ++i) {
        timer.start();
        page.acnPrintCurrentViewExecute();
        preview.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("printed pages of the table with pictures: %d\n", pages);
    report("print preview: report and first page", preview);
    TfrmZentaroCollection::ShowPrintPreview = savedPreview;

    std::vector<double> jpg;
    for (int i = 0; i < repeat; ++i) {
        // Run 0 writes to jpg0, run 1 to jpg1 and so on, so the runs do not overwrite each other's
        // pictures and each file count belongs to its own folder.
        const QDir run(out.filePath(QStringLiteral("jpg%1").arg(i)));
        QDir().mkpath(run.path());
        dialogs.answer = run.filePath(QStringLiteral("coins.jpg"));
        timer.start();
        page.ExportViewPages(false);
        // Taken before the folder is listed, so counting the files is not measured.
        jpg.push_back(timer.nsecsElapsed() / 1e6);
        std::printf("JPG files written: %lld\n", static_cast<long long>(run.entryList(QDir::Files).size()));
    }
    report("JPG export of every page (150 dpi)", jpg);
    // Takes the dialog object out of use before it is destroyed at the end of main.
    SetFileDialogs(nullptr);
    return 0;
}
