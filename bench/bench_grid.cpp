// Paint times of the grid view over 100,000 rows with two picture columns and status marks:
// the first paint (every picture decoded), a paint from the cache, scrolling one row at a time,
// a jump to the end, the card mode, and the same table with pictures from the background loader.
//
//   build/bench/bench_grid   (runs on the offscreen platform unless QT_QPA_PLATFORM is set)

#include "platform/ui/CardDelegate.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PictureDelegate.h"
#include "platform/ui/StatusMarkDelegate.h"
#include "platform/ui/ThumbnailCache.h"
#include "platform/ui/ThumbnailLoader.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QTableView>
#include <cstdio>

namespace {

// Puts a generated model behind the grid view and times explicit renders of its viewport into a
// pixmap. The same model, grid and delegates serve the table and card modes in turn, and the last
// part swaps in a picture delegate fed by a loader. The order matters: the picture cache is
// emptied just before the first measurement, and the later figures build on what earlier paints
// left in it. Events are handled after a change of mode or scroll position, so that the layout is
// settled before the timed render.
constexpr int kRows = 100000;
// Rows share these pictures in rotation, so 100,000 rows need memory for 400 JPEGs only.
constexpr int kPictures = 400;

// A 1000 x 1000 picture with detail everywhere (about 290 KB as JPEG).
QByteArray photo(int i)
{
    QImage img(1000, 1000, QImage::Format_RGB32);
    for (int y = 0; y < 1000; ++y) {
        // Writing whole QRgb values through the line pointer relies on the 32-bit format chosen
        // above.
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < 1000; ++x)
            line[x] = qRgb((x * 7 + i * 13 + y) % 256, (y * 3 + x / 3 + i) % 256, ((x ^ y) + i * 31) % 256);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", 90);
    return bytes;
}

class Items : public QAbstractTableModel
{
public:
    QList<QByteArray> pictures;
    Items()
    {
        // Pictures are encoded while the model is constructed, so making them never falls into a
        // paint time.
        for (int i = 0; i < kPictures; ++i)
            pictures.append(photo(i));
    }
    int rowCount(const QModelIndex& = {}) const override { return kRows; }
    int columnCount(const QModelIndex& = {}) const override { return 6; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int r = index.row();
        // Neighbouring cells get different pictures: row 0 shows 2 and 3, row 1 shows 4 and 5. Row
        // 200 gives 402 % 400 = 2, so the sequence repeats every 200 rows.
        if ((index.column() == 2 || index.column() == 3) && role == Qt::EditRole)
            return pictures[(r * 2 + index.column()) % kPictures];
        // The four marks show the low bits of the row number. Row 5 is binary 0101, so the first
        // and third are on.
        if (index.column() == 5 && role == Qt::UserRole + 50) {
            QVariantList marks;
            for (int k = 0; k < 4; ++k)
                marks.append(QVariantMap{{"color", QColor(Qt::darkGreen)}, {"on", ((r >> k) & 1) != 0}, {"text", "Have"}});
            return marks;
        }
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case 0:
            return r;
        case 1:
            return QStringLiteral("Item %1").arg(r);
        case 4:
            return 1900 + r % 100;
        default:
            return {};
        }
    }
};

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

double paint(QWidget* viewport)
{
    // Kept between calls and replaced when the viewport size changes, so allocating the pixmap
    // stays outside the timer.
    static QPixmap target;
    if (target.size() != viewport->size())
        target = QPixmap(viewport->size());
    QElapsedTimer t;
    t.start();
    // render() draws before it returns, so the time needs no event loop.
    viewport->render(&target);
    return msSince(t);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Items model;
    std::printf("pictures: %d JPEGs of 1000 x 1000, %lld bytes each on average\n", kPictures,
                [&] { qint64 n = 0; for (const auto& p : model.pictures) n += p.size(); return n / kPictures; }());

    GridView grid;
    grid.setModel(&model);
    auto* pictures = new PictureDelegate(&grid);
    auto* marks = new StatusMarkDelegate(&grid);
    // The model delivers four marks per row for the column this delegate draws.
    marks->setLayout({QSize(32, 16), 1, QPoint(1, 1), 4});
    QTableView* table = grid.tableView();
    table->setItemDelegateForColumn(2, pictures);
    table->setItemDelegateForColumn(3, pictures);
    table->setItemDelegateForColumn(5, marks);
    grid.setRowHeight(80);
    table->setColumnWidth(2, 80);
    table->setColumnWidth(3, 80);
    grid.resize(1200, 900);
    grid.show();
    app.processEvents();
    QWidget* vp = table->viewport();

    // Showing the grid may already have painted and cached pictures; without this the first figure
    // could be a paint from the cache.
    ThumbnailCache::shared().clear();
    const double first = paint(vp);
    double cached = 0;
    // Dividing each paint by 20 as it is added makes the sum the average.
    for (int i = 0; i < 20; ++i)
        cached += paint(vp) / 20;
    double scrollSum = 0;
    double scrollMax = 0;
    for (int i = 1; i <= 200; ++i) {
        table->verticalScrollBar()->setValue(i);
        app.processEvents();
        const double ms = paint(vp);
        scrollSum += ms;
        scrollMax = qMax(scrollMax, ms);
    }
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    app.processEvents();
    const double jump = paint(vp);
    // The extra row stands for one cut off at the edge: a height of 870 gives 870 / 80 + 1 = 11.
    std::printf("table with pictures, viewport %d x %d (%d rows of 80 px):\n", vp->width(), vp->height(), vp->height() / 80 + 1);
    std::printf("  first paint, every picture decoded: %.1f ms\n  paint from the cache: %.2f ms\n", first, cached);
    std::printf("  scrolling one row (new row decoded): average %.2f ms, worst %.2f ms\n", scrollSum / 200, scrollMax);
    std::printf("  jump to the last row: %.1f ms (decodes so far: %d)\n", jump, ThumbnailCache::shared().decodeCount());

    // The first number of each entry is a model column, so a card shows column 2 as its picture,
    // then name, year and marks. The delegates made for the table are used again here.
    grid.cardDelegate()->setRows({{2, QString(), 6, pictures}, {1, "Name", 1, nullptr}, {4, "Year", 1, nullptr}, {5, QString(), 1, marks}});
    grid.setCardWidth(170);
    grid.setMode(GridView::Cards);
    app.processEvents();
    QWidget* cvp = grid.cardView()->viewport();
    const double cardFirst = paint(cvp);
    double cardCached = 0;
    for (int i = 0; i < 20; ++i)
        cardCached += paint(cvp) / 20;
    // Half of the scroll range lands in the middle of the cards, far from those painted so far.
    grid.cardView()->verticalScrollBar()->setValue(grid.cardView()->verticalScrollBar()->maximum() / 2);
    app.processEvents();
    const double cardJump = paint(cvp);
    std::printf("cards, viewport %d x %d:\n  first paint %.1f ms, from the cache %.2f ms, jump to the middle %.1f ms\n",
                cvp->width(), cvp->height(), cardFirst, cardCached, cardJump);

    // The same table with the pictures read and scaled by the background loader.
    grid.setMode(GridView::Table);
    // The key is a picture number as text, and the remainder maps it to the same picture that
    // data() would return for that cell.
    ThumbnailLoader loader([&](const QString& key) { return model.pictures[key.toInt() % kPictures]; });
    auto* loaded = new PictureDelegate(&grid);
    loaded->setLoader(&loader);
    // Row 50000, column 2 gives key 100002, which the loader maps to picture 2. The formula has to
    // stay in step with the one in data().
    loaded->setKeyFunction([](const QModelIndex& i) { return QString::number(i.row() * 2 + i.column()); });
    table->setItemDelegateForColumn(2, loaded);
    table->setItemDelegateForColumn(3, loaded);
    table->verticalScrollBar()->setValue(kRows / 2);
    app.processEvents();
    // Measures the paint itself while pictures may still be on their way from the loader.
    const double placeholders = paint(vp);
    QElapsedTimer t;
    t.start();
    // The loop keeps handling events for up to 5 ms at a time while requests are open, so that
    // results passed to this thread through the event loop are taken in. The wait is counted from
    // after the placeholder paint.
    while (loader.pendingCount() > 0)
        app.processEvents(QEventLoop::AllEvents, 5);
    const double arrived = msSince(t);
    const double withPictures = paint(vp);
    std::printf("table with the background loader (2 threads):\n  first paint with placeholders %.2f ms; all pictures "
                "arrived after %.1f ms; next paint %.2f ms\n",
                placeholders, arrived, withPictures);
    return 0;
}
