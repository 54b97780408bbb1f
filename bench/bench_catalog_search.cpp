// Times a whole catalog search against the tests' fake catalog server on 127.0.0.1: 5,000
// records in 50 pages, each with a front and a back picture (small about 8 KB, large about
// 40 KB), moved into the web-search buffer by a 200 ms poll as the main window does. Prints the
// total time, the longest poll on this (the user-interface) thread, the peak memory of the
// process (server included) and the time to free a worker that waits for a stalled page.
//
//   bench_catalog_search [records] [page size]     (default 5000 100)

#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroCatalogSearch.h"
#include "fakes/FakeCatalogServer.h"
#include "framework/HvxCatalogServer.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxSettings.h"
#include "shell/FormZentaroMain.h"
#include "shell/ZentaroCatalogSearchInstall.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>

namespace {

QByteArray noiseJpeg(int side, QRandomGenerator& rng)
{
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, rng.generate() | 0xFF000000u);
    JpegImage jpeg;
    jpeg.assign(image, 90);
    return jpeg.data();
}

long peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

TQAPISearchInputs inputs()
{
    TQAPISearchInputs in;
    in.country = QStringLiteral("40");
    in.countUrl = CatalogServerUrl(QString::fromLatin1(kPathQAPISearchRecCount));
    in.searchUrl = CatalogServerUrl(QString::fromLatin1(kPathQAPIMainSearch));
    in.timeoutMs = 30000;
    return in;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int records = argc > 1 ? atoi(argv[1]) : 5000;
    const int pageSize = argc > 2 ? atoi(argv[2]) : 100;

    QRandomGenerator rng(20261218);
    const QByteArray small = noiseJpeg(88, rng), large = noiseJpeg(210, rng);
    const QByteArray small64 = small.toBase64(), large64 = large.toBase64();
    QList<FakeCatalogRecord> list;
    for (int n = 1; n <= records; ++n) {
        FakeCatalogRecord r = FakeCatalogRecord::coin(n);
        r.sent(21, small64).sent(22, large64).sent(25, small64).sent(26, large64);
        list << r;
    }
    const qint64 pictureBytes = qint64(records) * 2 * (small.size() + large.size());
    FakeCatalogServer server;
    server.setRecords(list, pageSize);
    const long baseKb = peakKb();

    TDMZentaroTemp temp;
    temp.CreateImportCoinData();
    TQAPISearchRun run(*temp.cdsImportCoinData);
    qint64 longestPoll = 0;
    bool done = false;
    QTimer tmrQAPISearch;
    tmrQAPISearch.setInterval(200);
    QObject::connect(&tmrQAPISearch, &QTimer::timeout, [&] {
        QElapsedTimer poll;
        poll.start();
        done = run.Poll();
        longestPoll = qMax(longestPoll, poll.elapsed());
        if (done)
            app.quit();
    });
    QElapsedTimer total;
    total.start();
    run.Start(inputs(), false);
    tmrQAPISearch.start();
    app.exec();
    const qint64 searchMs = total.elapsed();
    std::printf("search: %d records in %d pages, pictures %lld KB (small %lld B, large %lld B)\n", run.DetailsCount(),
                run.Progress().packetCount, pictureBytes / 1024, qint64(small.size()), qint64(large.size()));
    std::printf("  total %lld ms, longest poll %lld ms, failed %d\n", searchMs, longestPoll, run.Failed() ? 1 : 0);
    std::printf("  peak memory %ld MB (before the search %ld MB; server side included)\n", peakKb() / 1024,
                baseKb / 1024);

    // A worker waiting for a stalled page is freed at once.
    server.setCatalogFault(FakeCatalogServer::CatalogFault::Stall, QString::fromLatin1(kPathQAPIMainSearch));
    run.Start(inputs(), false);
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 1000)
        app.processEvents(QEventLoop::AllEvents, 20);
    QElapsedTimer close;
    close.start();
    run.Release();
    std::printf("free a worker waiting for a stalled page: %lld ms\n", close.elapsed());

    // The program closed while its search waits for a stalled page: the main window, its
    // download window and its worker go without waiting for the server.
    InstallCatalogSearch();
    Settings->StartHomeModule = true;
    auto* main = new TfrmZentaroMain;
    main->FQAPICountry = QStringLiteral("40");
    main->FfrmZentaroDlgDownload = TfrmZentaroMain::CatalogSearch.CreateDownloadDialog(*main);
    main->FfrmZentaroDlgDownload->show();
    TfrmZentaroMain::CatalogSearch.StartQAPISearch(*main, false);
    wait.restart();
    while (wait.elapsed() < 1000)
        app.processEvents(QEventLoop::AllEvents, 20);
    close.restart();
    delete main;
    std::printf("close the main window while its search waits for a stalled page: %lld ms\n", close.elapsed());
    UninstallCatalogSearch();
    return 0;
}
