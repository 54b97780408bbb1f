// Paint times of the collection page's four list views over 100,000 rows, with the pictures
// read by item ID from a collection file through the page's picture cache (its own attachment,
// two worker threads) and the status marks of every row.
//
//   build/bench/bench_list_views [rows] [pictured items]
//
// A collection made with the program's creation code gets the pictured items (default 500),
// each with a front and a back picture in both sizes (the large ones 600 x 600 with detail
// everywhere); the list's rows (default 100,000) are held in memory and name those items in
// turn (row r shows item r mod 500 + 1), so far rows need pictures not yet in the cache.
// For each view: the first paint of the window (placeholders), the time until its pictures
// are all painted, the paint from the cache, and a scroll through the list one window height at
// a time (each step painted first with placeholders for the new pictures, then again once the
// pictures are in: average and worst of each).

#include "collection/ZentaroCollectionListViews.h"
#include "collection/ZentaroPictureCache.h"
#include "data/ZentaroDataBaseManagment.h"
#include "data/DataModuleZentaro.h"
#include "framework/DataModuleHalvard.h"
#include "framework/HvxSettings.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/MemDataSet.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ThumbnailLoader.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

QByteArray picture(int i, int size, int quality)
{
    QImage img(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < size; ++x)
            line[x] = qRgb((x * 7 + i * 13 + y) % 256, (y * 3 + x / 3 + i) % 256, ((x ^ y) + i * 31) % 256);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", quality);
    return bytes;
}

double paintMs(QAbstractItemView* view)
{
    QImage target(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer t;
    t.start();
    QPainter p(&target);
    view->viewport()->render(&p);
    p.end();
    return double(t.nsecsElapsed()) / 1e6;
}

// Waits until the loader has nothing queued or running; the milliseconds waited.
double waitForPictures(ThumbnailLoader* loader)
{
    QElapsedTimer t;
    t.start();
    while (loader->pendingCount() > 0 && t.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    QCoreApplication::processEvents();
    return double(t.nsecsElapsed()) / 1e6;
}

struct Stats
{
    QList<double> values;
    double average() const
    {
        double s = 0;
        for (double v : values)
            s += v;
        return values.isEmpty() ? 0 : s / values.size();
    }
    double worst() const { return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TDMHalvard halvard;
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int items = argc > 2 ? std::max(1, atoi(argv[2])) : 500;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.fdb"));
    CreateDatabaseOptions options;
    options.facts = NewDatabaseFacts::make(110);
    CreateDatabaseFile(path, options);
    QElapsedTimer fillTime;
    fillTime.start();
    qint64 largeBytes = 0;
    {
        auto att = fb::Attachment::attach(TDMZentaro::ConnectParamsFor(path));
        auto tx = att->startTransaction(fb::TxMode::ReadWrite);
        fb::Statement insert(*att, QStringLiteral(
            "INSERT INTO CON_COLLECTION (ID, NAME, IMAGE_FRONT_SMALL, IMAGE_BACK_SMALL, IMAGE_FRONT_LARGE, "
            "IMAGE_BACK_LARGE) VALUES (?, ?, ?, ?, ?, ?)"), tx.get());
        for (int i = 1; i <= items; ++i) {
            const QByteArray large = picture(i, 600, 90);
            largeBytes += large.size();
            insert.bindAll({i, QStringLiteral("Item %1").arg(i), picture(i, 120, 85), picture(i + 7, 120, 85), large,
                            picture(i + 7, 600, 90)});
            insert.execute(*tx);
        }
        tx->commit();
    }
    std::printf("collection: %d items with 4 pictures each (large front about %lld KB), filled in %.1f s\n", items,
                largeBytes / items / 1024, fillTime.elapsed() / 1000.0);

    MemDataSet list;
    for (const char* name : {"NAME", "COU_NAME", "SERIES", "DENOMINATION", "CURRENCY", "CATALOG_NUMBER", "STATUS_ID",
                             "STATUS_NAME", "STATUS_CUSTOM", "STATUS_CUSTOM_NAME"})
        list.addFieldDef(QLatin1String(name), DataType::String, 200);
    list.addFieldDef(QStringLiteral("ID"), DataType::Integer);
    list.addFieldDef(QStringLiteral("ISSUED_YEAR"), DataType::Integer);
    for (const char* name : {"IMAGE_FRONT_SMALL", "IMAGE_BACK_SMALL", "IMAGE_FRONT_LARGE", "IMAGE_BACK_LARGE"})
        list.addFieldDef(QLatin1String(name), DataType::Blob);
    list.createDataSet();
    list.disableControls();
    const char* statusIds[] = {"", "1", "1,3", "2", "1,2,3,4"};
    const char* colours[] = {"", "2", "5,9", "0,2,5,9,12"};
    for (int r = 0; r < rows; ++r) {
        list.append();
        list.fieldByName(QStringLiteral("ID")).setAsInteger(r % items + 1);
        list.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Item %1  (1900 - 2000)").arg(r));
        list.fieldByName(QStringLiteral("COU_NAME")).setAsString(QStringLiteral("Country %1").arg(r % 50));
        list.fieldByName(QStringLiteral("SERIES")).setAsString(QStringLiteral("Series %1").arg(r % 30));
        list.fieldByName(QStringLiteral("ISSUED_YEAR")).setAsInteger(1900 + r % 120);
        list.fieldByName(QStringLiteral("STATUS_ID")).setAsString(QLatin1String(statusIds[r % 5]));
        list.fieldByName(QStringLiteral("STATUS_CUSTOM")).setAsString(QLatin1String(colours[r % 4]));
        list.post();
    }
    list.first();
    list.enableControls();
    DataSetModel model(&list);

    Settings->MainDataStatusEdit = true;
    TZentaroCollectionListViews views;
    views.resize(1400, 900);
    views.setModel(&model);
    views.setPictureDatabase(TDMZentaro::ConnectParamsFor(path));
    views.setCustomStatuses({{0, QStringLiteral("A"), 1}, {2, QStringLiteral("B"), 2}, {5, QStringLiteral("C"), 3},
                             {9, QStringLiteral("D"), 4}, {12, QStringLiteral("E"), 5}});
    for (GridView* grid : {views.tvListDetails, views.tvListDetailsPicture})
        grid->setColumnVisible(QStringLiteral("STATUS_CUSTOM_NAME"), true);
    views.setPictureQuality(1);
    views.show();
    QCoreApplication::processEvents();

    std::printf("%d rows, window 1400 x 900, large pictures, five coloured statuses\n\n", rows);
    std::printf("%-22s %10s %12s %10s %18s %18s %6s\n", "view", "first", "pictures in", "cache", "scroll placeholder",
                "scroll cache", "steps");
    for (int v = lvListDetails; v <= lvListCardPicture; ++v) {
        views.setActiveView(v);
        views.refreshPictures();
        QAbstractItemView* view = views.activeView()->activeView();
        view->scrollToTop();
        QCoreApplication::processEvents();
        const double first = paintMs(view);
        const double arrive = waitForPictures(views.pictureCache()->loader());
        const double cached = std::min({paintMs(view), paintMs(view), paintMs(view)});
        Stats placeholder, fromCache;
        QScrollBar* bar = view->verticalScrollBar();
        const int steps = 40;
        for (int s = 1; s <= steps; ++s) {
            // Spread over the whole list: later steps jump further, as a user dragging the bar.
            bar->setValue(int(qint64(bar->maximum()) * s / steps));
            QCoreApplication::processEvents();
            placeholder.values << paintMs(view);
            waitForPictures(views.pictureCache()->loader());
            fromCache.values << paintMs(view);
        }
        std::printf("%-22s %8.1f ms %9.0f ms %7.1f ms %8.1f / %5.1f ms %8.1f / %5.1f ms %6d\n",
                    qPrintable(TZentaroCollectionListViews::viewName(v)), first, arrive, cached, placeholder.average(),
                    placeholder.worst(), fromCache.average(), fromCache.worst(), steps);
    }
    std::printf("\npicture batches read: %d\n", views.pictureCache()->batchCount());
    return 0;
}
