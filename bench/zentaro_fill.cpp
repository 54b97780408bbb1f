// Creates a collection database with the program's own creation code and fills it with
// generated items, for benchmarks and checks. Prints the time of each step.
//
//   zentaro_fill <database.fdb> [--items N] [--seed] [--samples] [--pictures] [--browser | --real] [--picture-share P] [--numbered N] [--resource DIR]
//
//   --items N      generated items (default 0): each with two quantity rows, a purchase, a
//                  sale for every fifth item, one to three keyword links and one or two status
//                  links; all written in one transaction
//   --seed         fill the lookup lists from DatabaseInfo.dat (countries, keywords, names)
//   --samples      add the sample items of SampleData.dat
//   --pictures     give every generated item a front picture in both sizes
//   --browser      the collection browser's benchmark mix instead: per item on average 1.5
//                  quantity rows, 0.3 purchases, 0.2 sales, 2 status links and 1 keyword
//                  link; nearly one obverse motif per item (one item in 30 shares "Motif 0"),
//                  a third of the quantity rows certified (PCGS, NGC or ANACS); with --pictures
//                  front and back pictures of about 40 KB (small) and 150 KB (large)
//   --real         a mix spread as real collections are, for the start-up bench: 150 countries
//                  with a skewed spread (a few hold most items), 595 coin names, a long note on
//                  30 % of the items, per item on average 1.4 holding rows, 1.1 status links and
//                  0.45 keyword links; no pictures
//   --picture-share P  with --browser --pictures: only P percent of the items get the pictures
//                  (the first P of every hundred; default 100)
//   --numbered N   give N of the items, spread evenly by ID, the distinct catalog numbers
//                  1..N (UNIQUE_NUMBER); the other items keep what their mix gave them
//   --resource DIR where DatabaseInfo.dat and SampleData.dat lie (default: Resource beside
//                  this program, else the source tree's Resource folder)
//
// The file must not exist. The password is the engine's business: embedded access checks none.

#include "data/ZentaroDataBaseManagment.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Prints the step's elapsed time, read from the timer at the moment of the call, so callers
// restart the timer when a step begins. The flush shows each line at once even when the output
// goes to a pipe or a file.
void report(const char* step, const QElapsedTimer& timer, const QString& extra = {})
{
    std::printf("%-34s %9.3f s  %s\n", step, timer.nsecsElapsed() / 1e9, qPrintable(extra));
    std::fflush(stdout);
}

// Gives a new random identifier on each call, 38 characters long with its braces. It doesn't draw
// from the seeded generators, so these values differ between two runs whose other generated values
// are the same.
QString guid()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// Draws a shaded disc on a square of the given side and returns it as JPEG bytes. All measures
// scale with the side: 120 gives a disc centred at 60 with a radius of 54 pixels.
QByteArray picture(int size)
{
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(QColor(240, 240, 235));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient's centre lies up and to the left of the disc's centre, which makes the light
    // seem to come from that side.
    QRadialGradient g(QPointF(size * 0.35, size * 0.35), size * 0.8);
    g.setColorAt(0, QColor(235, 215, 140));
    g.setColorAt(1, QColor(150, 110, 40));
    p.setBrush(g);
    p.setPen(QPen(QColor(110, 80, 30), 2));
    p.drawEllipse(QPointF(size / 2.0, size / 2.0), size * 0.45, size * 0.45);
    // Painting has to be finished before the image is saved, as the painter is still active on it
    // until then.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPEG", 80);
    return bytes;
}

// A JPEG of about the given size: a coin on a grainy background (grain keeps the bytes up).
QByteArray pictureOfSize(int targetBytes)
{
    // The fixed seed makes the same target size give the same pixels on every run.
    QRandomGenerator rnd(4711);
    // Tries growing squares (160, 200, 240 and so on) until the JPEG reaches the target, so the
    // result is normally a little larger than asked. The last side tried is 4040, the first above
    // 4000; that picture is returned even if it is too small.
    for (int side = 160;; side += 40) {
        QImage img(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y) {
            // Writing whole QRgb values fits because Format_RGB32 stores 32 bits per pixel.
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < side; ++x) {
                // The noise runs from 0 to 89, so red stays within 150 to 239, green within 120 to
                // 209 and blue within 60 to 104, and no channel leaves the byte range.
                const int n = int(rnd.bounded(90));
                line[x] = qRgb(150 + n, 120 + n, 60 + n / 2);
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "JPEG", 85);
        if (bytes.size() >= targetBytes || side > 4000)
            return bytes;
    }
}

QString resourceFolder(const QString& given)
{
    if (!given.isEmpty())
        return given;
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Resource"));
    if (QFileInfo::exists(beside + QStringLiteral("/DatabaseInfo.dat")))
        return beside;
    return QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).filePath(QStringLiteral("../Resource"));
}

// Collects the first column of each row as int, in the order of the query; a NULL becomes 0. No
// rows give an empty vector, which callers must deal with before they index into it or take a
// remainder by its size.
QVector<int> ids(fb::Attachment& att, const QString& sql)
{
    QVector<int> out;
    for (const QVariantList& row : att.queryRows(sql))
        out << row.value(0).toInt();
    return out;
}

// Writes the default mix. Lookup rows already present are used and otherwise made up first; then
// all items and their child rows go into one transaction. Expects items to be above zero, which
// main checks.
void fill(fb::Attachment& att, int items, bool withPictures)
{
    // A fixed seed repeats the same sequence on each run. Each draw moves the sequence on, so
    // adding, removing or reordering a draw changes the data of all items after it.
    QRandomGenerator rnd(20261216);
    QVector<int> countries = ids(att, QStringLiteral("SELECT ID FROM CON_COUNTRY"));
    // Happens when the lookup lists weren't seeded. The made-up rows are read back because the
    // database gives out their IDs; without them the random pick below would have nothing to
    // choose from.
    if (countries.isEmpty()) {
        for (const char* name : {"Austria", "France", "Germany", "Italy", "Japan", "Slovenia", "Spain", "Sweden"})
            att.execute(QStringLiteral("INSERT INTO CON_COUNTRY (NAME, NAME_EN, SYS) VALUES (?, ?, 0)"),
                        {QString::fromLatin1(name), QString::fromLatin1(name)});
        countries = ids(att, QStringLiteral("SELECT ID FROM CON_COUNTRY"));
    }
    QVector<int> keywords = ids(att, QStringLiteral("SELECT ID FROM CON_KEYWORDS"));
    if (keywords.isEmpty()) {
        for (int i = 1; i <= 20; ++i)
            att.execute(QStringLiteral("INSERT INTO CON_KEYWORDS (NAME, NAME_EN, SYS) VALUES (?, ?, 0)"),
                        {QStringLiteral("Theme %1").arg(i), QStringLiteral("Theme %1").arg(i)});
        keywords = ids(att, QStringLiteral("SELECT ID FROM CON_KEYWORDS"));
    }
    // Items store the country's name next to its ID, so the names are taken from the table to make
    // the two agree.
    const QHash<int, QString> countryNames = [&] {
        QHash<int, QString> names;
        for (const QVariantList& r : att.queryRows(QStringLiteral("SELECT ID, NAME FROM CON_COUNTRY")))
            names.insert(r[0].toInt(), r[1].toString());
        return names;
    }();
    att.execute(QStringLiteral("INSERT INTO CON_PEOPLE (UNIQUE_GUID, NAME) VALUES (?, 'Coin dealer')"), {guid()});
    // The highest ID is taken as that of the row just inserted. This holds as long as keys rise
    // and nobody else adds people in between.
    const int dealer = att.queryValue(QStringLiteral("SELECT MAX(ID) FROM CON_PEOPLE")).toInt();
    // These IDs are fixed here, while fillBrowser and fillReal read theirs from CON_STATUS, so a
    // change to that table's IDs isn't followed by this mix.
    const QVector<int> statuses = {2, 3, 4, 5, 7};
    // Kept as text because of values such as "1/2" and "1,000". The number stored in
    // DENOMINATION_SORT is drawn separately and doesn't follow from this text.
    const QStringList denominations = {"1", "2", "5", "10", "20", "50", "100", "1/2", "1,000", "25"};
    const QStringList compositions = {"Copper-nickel", "Bronze", "Silver", "Gold", "Bimetallic", "Aluminium"};
    // The two pictures are made once and their bytes are bound again for every item, so the time
    // measured for the items is not spent on drawing.
    const QByteArray small = withPictures ? picture(120) : QByteArray();
    const QByteArray large = withPictures ? picture(320) : QByteArray();

    // The items and their child rows are all written through this transaction and become permanent
    // only at the commit at the end. An exception before that leaves none of them committed.
    auto tx = att.startTransaction(fb::TxMode::ReadWrite);
    // One block of item keys, so every row of an item knows its item before it is written.
    const qint64 lastId = att.generatorNext(QStringLiteral("CON_COLLECTION_ID_GEN"), items, tx.get());
    // The generator is moved on by the whole block and returns its last value. If it returns 1000
    // for 1000 items, the block is 1 to 1000.
    const qint64 firstId = lastId - items + 1;

    // Each statement is built once and run again with new values. bindAll matches values to the
    // question marks by position, so a change to a column list needs the same change in the bind
    // list further down. SYNC isn't bound but written as the constant 1.
    fb::Statement item(att, QStringLiteral(
        "INSERT INTO CON_COLLECTION (ID, NAME, NAME_SORT, COU_ID, COU_NAME, SERIES, ISSUED_YEAR, DENOMINATION, "
        "DENOMINATION_SORT, CURRENCY, MINTAGE, COMPOSITION, WEIGHT, DIAMETER, CATALOG_NUMBER, CATALOG_NUMBER_K, "
        "UNIQUE_GUID, IMAGE_FRONT_SMALL, IMAGE_FRONT_LARGE, COLNECT_IMAGE_FRONT_EXISTS, RECORD_ADDED, SYNC) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"), tx.get());
    fb::Statement quantity(att, QStringLiteral(
        "INSERT INTO CON_COLLECTION_QUANTITES (UNIQUE_GUID, COL_ID, CON_ID, CONDITION, QUANTITY_HAVE, "
        "QUANTITY_WISH, QUANTITY_TRADE, QUANTITY_SELL, VALUE_PRICE, VALUE_ESTIMATE_VALUE, LOCATION_ALBUM, SYNC) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"), tx.get());
    fb::Statement purchase(att, QStringLiteral(
        "INSERT INTO CON_COLLECTION_PURCHASES (UNIQUE_GUID, COL_ID, PURCHASE_DATE, PURCHASE_VALUE, "
        "PURCHASE_QUANTITY, PURCHASE_SUM, PEO_ID, CON_ID, SYNC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)"), tx.get());
    fb::Statement sale(att, QStringLiteral(
        "INSERT INTO CON_COLLECTION_SALES (UNIQUE_GUID, COL_ID, SALE_DATE, SALE_VALUE, SALE_QUANTITY, "
        "SALE_SUM, PEO_ID, CON_ID, SYNC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)"), tx.get());
    fb::Statement keyLink(att, QStringLiteral(
        "INSERT INTO CON_COL_KEY_LINK (UNIQUE_GUID, KEY_ID, COL_ID, SYNC) VALUES (?, ?, ?, 1)"), tx.get());
    fb::Statement statusLink(att, QStringLiteral(
        "INSERT INTO CON_COL_STA_LINK (UNIQUE_GUID, COL_ID, STA_ID, SYNC) VALUES (?, ?, ?, 1)"), tx.get());

    const QDateTime added(QDate(2024, 1, 1), QTime(0, 0));
    for (int i = 0; i < items; ++i) {
        const qint64 id = firstId + i;
        const int country = countries[rnd.bounded(countries.size())];
        const int year = 1800 + rnd.bounded(225);
        const QString denomination = denominations[rnd.bounded(denominations.size())];
        // The number restarts after 997 items, so items 0 and 997 both end in "Units 0" and share
        // a name if their denominations match as well.
        const QString name = QStringLiteral("%1 Units %2").arg(denomination).arg(i % 997);
        const int km = 1 + rnd.bounded(2000);
        // The draws inside the braces are made from left to right, as C++ guarantees for such
        // lists, so swapping two of them changes the generated data. The catalog number is bound
        // twice, as text such as "KM# 57" and as the plain number 57. Pictures not wanted are
        // bound as NULL rather than as empty bytes.
        item.bindAll({id, name, name, country, countryNames.value(country), QStringLiteral("Series %1").arg(i % 50),
                      year, denomination, double(1 + rnd.bounded(100)), QStringLiteral("Units"),
                      qlonglong(rnd.bounded(1000000)), compositions[rnd.bounded(compositions.size())],
                      QStringLiteral("%1 g").arg(1 + rnd.bounded(30)), QStringLiteral("%1 mm").arg(15 + rnd.bounded(25)),
                      QStringLiteral("KM# %1").arg(km), km, guid(),
                      withPictures ? QVariant(small) : QVariant(), withPictures ? QVariant(large) : QVariant(),
                      withPictures ? QVariant(1) : QVariant(), added.addDays(i % 700)});
        item.execute(*tx);
        // The first row holds one to three pieces in condition 2 and wishes for none. The second
        // holds none in condition 4 and wishes for none or one.
        for (int q = 0; q < 2; ++q) {
            const int condition = q == 0 ? 2 : 4;
            // Condition IDs start at 1 and the array of names at 0, so condition 2 takes the name
            // at index 1.
            quantity.bindAll({guid(), id, condition, QString::fromLatin1(DefaultConditionNames[condition - 1]),
                              q == 0 ? 1 + rnd.bounded(3) : 0, q == 0 ? 0 : rnd.bounded(2), rnd.bounded(2), 0,
                              double(rnd.bounded(5000)) / 100.0, double(rnd.bounded(8000)) / 100.0,
                              QStringLiteral("Album %1").arg(1 + i % 12)});
            quantity.execute(*tx);
        }
        // Purchases fall between 1 January 2015 and 19 March 2023. A sale follows 200 days after
        // the purchase at a price 20 % higher.
        const QDate bought = QDate(2015, 1, 1).addDays(rnd.bounded(3000));
        const double price = double(rnd.bounded(10000)) / 100.0;
        purchase.bindAll({guid(), id, bought, price, 1, price, dealer, 2});
        purchase.execute(*tx);
        if (i % 5 == 0) {
            sale.bindAll({guid(), id, bought.addDays(200), price * 1.2, 1, price * 1.2, dealer, 4});
            sale.execute(*tx);
        }
        const int keys = 1 + rnd.bounded(3);
        for (int k = 0; k < keys; ++k) {
            // Steps of 7 spread an item's keywords: with 20 keywords and three links, item 0 gets
            // positions 0, 7 and 14. The positions differ unless the list has 1, 2, 7 or 14
            // entries.
            keyLink.bindAll({guid(), keywords[(i + k * 7) % keywords.size()], id});
            keyLink.execute(*tx);
        }
        const int links = 1 + rnd.bounded(2);
        for (int s = 0; s < links; ++s) {
            // A second link takes the next status in the list and wraps at its end: item 4 gets 7
            // and then 2. With five statuses the two always differ.
            statusLink.bindAll({guid(), id, statuses[(i + s) % statuses.size()]});
            statusLink.execute(*tx);
        }
    }
    tx->commit();
}

// The collection browser's benchmark mix (see --browser).
void fillBrowser(fb::Attachment& att, int items, bool withPictures, int pictureShare = 100)
{
    // Has its own fixed seed, so changes to the draws in the other mixes leave this one's data as
    // it is.
    QRandomGenerator rnd(20261217);
    // The same fallback as in fill: rows are made up only when the table is empty, then read back
    // for their IDs.
    QVector<int> countries = ids(att, QStringLiteral("SELECT ID FROM CON_COUNTRY"));
    if (countries.isEmpty()) {
        for (const char* name : {"Austria", "France", "Germany", "Italy", "Japan", "Slovenia", "Spain", "Sweden"})
            att.execute(QStringLiteral("INSERT INTO CON_COUNTRY (NAME, NAME_EN, SYS) VALUES (?, ?, 0)"),
                        {QString::fromLatin1(name), QString::fromLatin1(name)});
        countries = ids(att, QStringLiteral("SELECT ID FROM CON_COUNTRY"));
    }
    QVector<int> keywords = ids(att, QStringLiteral("SELECT ID FROM CON_KEYWORDS"));
    if (keywords.isEmpty()) {
        for (int i = 1; i <= 20; ++i)
            att.execute(QStringLiteral("INSERT INTO CON_KEYWORDS (NAME, NAME_EN, SYS) VALUES (?, ?, 0)"),
                        {QStringLiteral("Theme %1").arg(i), QStringLiteral("Theme %1").arg(i)});
        keywords = ids(att, QStringLiteral("SELECT ID FROM CON_KEYWORDS"));
    }
    QHash<int, QString> countryNames;
    for (const QVariantList& r : att.queryRows(QStringLiteral("SELECT ID, NAME FROM CON_COUNTRY")))
        countryNames.insert(r[0].toInt(), r[1].toString());
    QVector<int> people;
    // Each new ID has to be read before the next insert, since MAX(ID) gives just the latest row.
    for (int i = 1; i <= 5; ++i) {
        att.execute(QStringLiteral("INSERT INTO CON_PEOPLE (UNIQUE_GUID, NAME) VALUES (?, ?)"),
                    {guid(), QStringLiteral("Dealer %1").arg(i)});
        people << att.queryValue(QStringLiteral("SELECT MAX(ID) FROM CON_PEOPLE")).toInt();
    }
    // Group rows are left out, so items link only to single statuses. The fixed order makes a
    // position in the list mean the same status on each run.
    const QVector<int> statuses = ids(att, QStringLiteral("SELECT ID FROM CON_STATUS WHERE IS_GROUP = 0 ORDER BY ID"));
    const QStringList denominations = {"1", "2", "5", "10", "20", "50", "100", "1/2", "1,000", "25"};
    const QStringList compositions = {"Copper-nickel", "Bronze", "Silver", "Gold", "Bimetallic", "Aluminium"};
    const QStringList mints = {"Paris", "Vienna", "Berlin", "Rome", "Osaka", "Madrid", "Stockholm"};
    const QByteArray small = withPictures ? pictureOfSize(40 * 1024) : QByteArray();
    const QByteArray large = withPictures ? pictureOfSize(150 * 1024) : QByteArray();
    // The real sizes are printed because pictureOfSize goes past its target by an amount that
    // depends on the JPEG encoder.
    if (withPictures)
        std::printf("pictures: small %lld bytes, large %lld bytes\n", qlonglong(small.size()), qlonglong(large.size()));

    auto tx = att.startTransaction(fb::TxMode::ReadWrite);
    const qint64 lastId = att.generatorNext(QStringLiteral("CON_COLLECTION_ID_GEN"), items, tx.get());
    // Computed as in fill: the generator returns the last ID of the block, and the item with index
    // i gets firstId + i.
    const qint64 firstId = lastId - items + 1;
    // Beyond the columns fill writes, this mix sets the sort key of the series, first and last
    // year, mint, unique number, back pictures and obverse motif.
    fb::Statement item(att, QStringLiteral(
        "INSERT INTO CON_COLLECTION (ID, NAME, NAME_SORT, COU_ID, COU_NAME, SERIES, SERIES_SORT, ISSUED_YEAR, "
        "FIRST_ISSUED_YEAR, LAST_ISSUED_YEAR, DENOMINATION, DENOMINATION_SORT, CURRENCY, MINT, MINTAGE, COMPOSITION, "
        "WEIGHT, DIAMETER, CATALOG_NUMBER, CATALOG_NUMBER_K, UNIQUE_NUMBER, UNIQUE_GUID, IMAGE_FRONT_SMALL, "
        "IMAGE_FRONT_LARGE, IMAGE_BACK_SMALL, IMAGE_BACK_LARGE, RECORD_ADDED, MOTIF_OBVERSE, SYNC) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"), tx.get());
    fb::Statement quantity(att, QStringLiteral(
        "INSERT INTO CON_COLLECTION_QUANTITES (UNIQUE_GUID, COL_ID, CON_ID, CONDITION, QUANTITY_HAVE, "
        "QUANTITY_WISH, QUANTITY_TRADE, QUANTITY_SELL, VALUE_SELL, VALUE_PRICE, VALUE_ESTIMATE_VALUE, "
        "VALUE_CATALOG, LOCATION_ALBUM, LOCATION1, CERTIFIED_BY, SYNC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
        tx.get());
    fb::Statement purchase(att, QStringLiteral(
        "INSERT INTO CON_COLLECTION_PURCHASES (UNIQUE_GUID, COL_ID, PURCHASE_DATE, PURCHASE_VALUE, "
        "PURCHASE_QUANTITY, PURCHASE_SUM, PEO_ID, CON_ID, SYNC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)"), tx.get());
    const QStringList certifiers = {QStringLiteral("PCGS"), QStringLiteral("NGC"), QStringLiteral("ANACS")};
    // Counts quantity rows over all items, not per item, so the share of certified rows holds
    // across the whole collection.
    int quantityRows = 0;
    fb::Statement sale(att, QStringLiteral(
        "INSERT INTO CON_COLLECTION_SALES (UNIQUE_GUID, COL_ID, SALE_DATE, SALE_VALUE, SALE_QUANTITY, "
        "SALE_SUM, PEO_ID, CON_ID, SYNC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)"), tx.get());
    fb::Statement keyLink(att, QStringLiteral(
        "INSERT INTO CON_COL_KEY_LINK (UNIQUE_GUID, KEY_ID, COL_ID, SYNC) VALUES (?, ?, ?, 1)"), tx.get());
    fb::Statement statusLink(att, QStringLiteral(
        "INSERT INTO CON_COL_STA_LINK (UNIQUE_GUID, COL_ID, STA_ID, SYNC) VALUES (?, ?, ?, 1)"), tx.get());

    const QDateTime added(QDate(2024, 1, 1), QTime(0, 0));
    for (int i = 0; i < items; ++i) {
        const qint64 id = firstId + i;
        const int country = countries[rnd.bounded(countries.size())];
        const int year = 1800 + rnd.bounded(225);
        const QString denomination = denominations[rnd.bounded(denominations.size())];
        const QString name = QStringLiteral("%1 Units %2").arg(denomination).arg(rnd.bounded(5000));
        const int km = 1 + rnd.bounded(20000);
        const QString series = QStringLiteral("Series %1").arg(rnd.bounded(400));
        // With a share of 30, items 0 to 29, 100 to 129 and so on get pictures. The share is exact
        // only for full hundreds: 250 items give 90 pictured ones, which is 36 %. A share of 0 or
        // less gives none, and 100 or more gives all.
        const bool pictured = withPictures && i % 100 < pictureShare;
        // The same bytes are bound for front and back, and an item without pictures gets NULL in
        // all four columns.
        const QVariant picSmall = pictured ? QVariant(small) : QVariant();
        const QVariant picLarge = pictured ? QVariant(large) : QVariant();
        // Unique numbers start at 100000, so they stay clear of the 1 to N that numberItems gives
        // out while N is below 100000. The last year is zero to four years after the first. Items
        // 0, 30, 60 and so on share "Motif 0", and the others each have a motif of their own.
        item.bindAll({id, name, name, country, countryNames.value(country), series, series, year, year,
                      year + rnd.bounded(5), denomination, double(1 + rnd.bounded(100)), QStringLiteral("Units"),
                      mints[rnd.bounded(mints.size())], qlonglong(rnd.bounded(1000000)),
                      compositions[rnd.bounded(compositions.size())], QStringLiteral("%1 g").arg(1 + rnd.bounded(30)),
                      QStringLiteral("%1 mm").arg(15 + rnd.bounded(25)), QStringLiteral("KM# %1").arg(km), km,
                      int(100000 + i), guid(), picSmall, picLarge, picSmall, picLarge, added.addDays(i % 700),
                      QStringLiteral("Motif %1").arg(i % 30 == 0 ? 0 : i)});
        item.execute(*tx);
        // 1.5 quantity rows: one, and a second for every other item.
        for (int q = 0; q < (i % 2 == 0 ? 2 : 1); ++q) {
            const int condition = q == 0 ? 2 : 4;
            const int have = q == 0 ? 1 + rnd.bounded(3) : 0;
            // About one row in four has a piece for sale.
            const int sell = rnd.bounded(4) == 0 ? 1 : 0;
            // Every third row is certified, and the certifiers take turns: row 0 gets PCGS, row 3
            // NGC, row 6 ANACS and row 9 PCGS again. The rows between them get NULL.
            quantity.bindAll({guid(), id, condition, QString::fromLatin1(DefaultConditionNames[condition - 1]), have,
                              q == 0 ? 0 : 1, rnd.bounded(2), sell, double(rnd.bounded(20000)) / 100.0,
                              double(rnd.bounded(5000)) / 100.0, double(rnd.bounded(8000)) / 100.0,
                              double(rnd.bounded(9000)) / 100.0, QStringLiteral("Album %1").arg(1 + i % 12),
                              QStringLiteral("Box %1").arg(1 + i % 7),
                              quantityRows % 3 == 0 ? QVariant(certifiers[(quantityRows / 3) % certifiers.size()]) : QVariant()});
            quantity.execute(*tx);
            ++quantityRows;
        }
        // Date and price are drawn for every item, even one without a purchase, because a sale
        // uses them too: item 6 is sold but has no purchase row.
        const QDate bought = QDate(2015, 1, 1).addDays(rnd.bounded(3000));
        const double price = double(rnd.bounded(10000)) / 100.0;
        if (i % 10 < 3) {  // 0.3 purchases
            purchase.bindAll({guid(), id, bought, price, 1, price, people[i % people.size()], 2});
            purchase.execute(*tx);
        }
        if (i % 5 == 1) {  // 0.2 sales
            // The offset of 2 makes the buyer someone other than the seller: item 1 is bought from
            // "Dealer 2" and sold to "Dealer 4".
            sale.bindAll({guid(), id, bought.addDays(200), price * 1.2, 1, price * 1.2, people[(i + 2) % people.size()], 4});
            sale.execute(*tx);
        }
        // Keywords are dealt out in turn, so each is used about equally often.
        keyLink.bindAll({guid(), keywords[i % keywords.size()], id});
        keyLink.execute(*tx);
        // The check for an empty list prevents a remainder by zero when there are no single
        // statuses. The offset of 3 gives two different statuses unless the list has just 1 or 3
        // entries.
        for (int s = 0; s < 2 && !statuses.isEmpty(); ++s) {  // 2 status links
            statusLink.bindAll({guid(), id, statuses[(i + s * 3) % statuses.size()]});
            statusLink.execute(*tx);
        }
    }
    tx->commit();
}

// A mix spread as real collections are (see --real).
void fillReal(fb::Attachment& att, int items)
{
    QRandomGenerator rnd(20261218);
    // Takes at most 150 existing countries and makes up the rest as "Land N". If 8 exist, the new
    // ones run from "Land 8" to "Land 149", so the weights below always cover 150.
    QVector<int> countries = ids(att, QStringLiteral("SELECT FIRST 150 ID FROM CON_COUNTRY ORDER BY ID"));
    for (int i = int(countries.size()); i < 150; ++i) {
        att.execute(QStringLiteral("INSERT INTO CON_COUNTRY (NAME, NAME_EN, SYS) VALUES (?, ?, 0)"),
                    {QStringLiteral("Land %1").arg(i), QStringLiteral("Land %1").arg(i)});
        countries << att.queryValue(QStringLiteral("SELECT MAX(ID) FROM CON_COUNTRY")).toInt();
    }
    QHash<int, QString> countryNames;
    for (const QVariantList& r : att.queryRows(QStringLiteral("SELECT ID, NAME FROM CON_COUNTRY")))
        countryNames.insert(r[0].toInt(), r[1].toString());
    // Zipf-like weights: the first country holds about a sixth of the items, the last a few dozen.
    std::vector<double> cumulative;
    double sum = 0;
    // Builds running totals of the weights 1 / rank^1.1. The first three are 1, about 1.47 and
    // about 1.77, so each country owns a stretch of the line as long as its weight.
    for (int r = 1; r <= int(countries.size()); ++r) {
        sum += 1.0 / std::pow(double(r), 1.1);
        cumulative.push_back(sum);
    }
    // Draws a point on that line and finds the first total not below it: 1.2 lies between 1 and
    // 1.47 and so gives the second country. The min keeps the index inside the list should
    // rounding put the point past the last total. It draws from the shared generator, so each call
    // moves the item sequence on.
    auto pickCountry = [&] {
        const double x = rnd.generateDouble() * sum;
        const auto it = std::lower_bound(cumulative.begin(), cumulative.end(), x);
        return countries[int(std::min<std::ptrdiff_t>(it - cumulative.begin(), countries.size() - 1))];
    };
    QVector<int> keywords = ids(att, QStringLiteral("SELECT ID FROM CON_KEYWORDS"));
    if (keywords.isEmpty()) {
        for (int i = 1; i <= 40; ++i)
            att.execute(QStringLiteral("INSERT INTO CON_KEYWORDS (NAME, NAME_EN, SYS) VALUES (?, ?, 0)"),
                        {QStringLiteral("Theme %1").arg(i), QStringLiteral("Theme %1").arg(i)});
        keywords = ids(att, QStringLiteral("SELECT ID FROM CON_KEYWORDS"));
    }
    // Statuses come in ID order, and the skewed pick further down favours the front of this list,
    // which means the lowest IDs.
    const QVector<int> statuses = ids(att, QStringLiteral("SELECT ID FROM CON_STATUS WHERE IS_GROUP = 0 ORDER BY ID"));
    // 595 coin names: 35 denominations of 17 currency words.
    const QStringList values = {"1", "2", "2 1/2", "3", "5", "10", "20", "25", "50", "100", "200", "250",
                                "500", "1000", "1/2", "1/4", "1/10", "1/12", "1/20", "1/24", "1/48", "4",
                                "6", "8", "12", "15", "30", "40", "60", "75", "150", "300", "2000", "5000", "10000"};
    // Each unit has to stay a single word, because the item loop splits a name at its last space
    // to get denomination and currency back.
    const QStringList units = {"Cents", "Francs", "Pfennig", "Kreuzer", "Lire", "Pesos", "Reales", "Shillings",
                               "Pence", "Kopeks", "Yen", "Dinara", "Korun", "Forint", "Marks", "Escudos", "Dollars"};
    QStringList names;
    // The unit is the outer loop, so names 0 to 34 are all in Cents and 35 to 69 all in Francs.
    // The order matters, since the skewed pick below prefers low positions.
    for (const QString& u : units)
        for (const QString& v : values)
            names << v + u' ' + u;
    const QStringList compositions = {"Copper-nickel", "Bronze", "Silver", "Gold", "Bimetallic", "Aluminium",
                                      "Brass", "Nickel", "Zinc", "Steel"};
    // The space at the end separates the copies when the text is repeated; trimmed() then removes
    // the last one.
    const QString noteWords = QStringLiteral(
        "Bought at the autumn fair together with a small lot of other coins; the edge shows light "
        "contact marks and the obverse a thin scratch across the field. Compare with the piece in the "
        "second album before deciding on a swap. ");
    QVector<int> people;
    for (int i = 1; i <= 12; ++i) {
        att.execute(QStringLiteral("INSERT INTO CON_PEOPLE (UNIQUE_GUID, NAME) VALUES (?, ?)"),
                    {guid(), QStringLiteral("Dealer %1").arg(i)});
        people << att.queryValue(QStringLiteral("SELECT MAX(ID) FROM CON_PEOPLE")).toInt();
    }

    auto tx = att.startTransaction(fb::TxMode::ReadWrite);
    const qint64 lastId = att.generatorNext(QStringLiteral("CON_COLLECTION_ID_GEN"), items, tx.get());
    const qint64 firstId = lastId - items + 1;
    // Unlike the other two mixes, this one writes SYNC as 0, here and in its child rows. It binds
    // no picture columns.
    fb::Statement item(att, QStringLiteral(
        "INSERT INTO CON_COLLECTION (ID, NAME, NAME_SORT, COU_ID, COU_NAME, SERIES, SERIES_SORT, ISSUED_YEAR, "
        "FIRST_ISSUED_YEAR, LAST_ISSUED_YEAR, DENOMINATION, DENOMINATION_SORT, CURRENCY, MINTAGE, COMPOSITION, "
        "CATALOG_NUMBER, CATALOG_NUMBER_K, UNIQUE_GUID, RECORD_ADDED, NOTE, SYNC) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"), tx.get());
    fb::Statement quantity(att, QStringLiteral(
        "INSERT INTO CON_COLLECTION_QUANTITES (UNIQUE_GUID, COL_ID, CON_ID, CONDITION, QUANTITY_HAVE, "
        "QUANTITY_WISH, QUANTITY_TRADE, QUANTITY_SELL, VALUE_PRICE, VALUE_ESTIMATE_VALUE, LOCATION_ALBUM, SYNC) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"), tx.get());
    fb::Statement purchase(att, QStringLiteral(
        "INSERT INTO CON_COLLECTION_PURCHASES (UNIQUE_GUID, COL_ID, PURCHASE_DATE, PURCHASE_VALUE, "
        "PURCHASE_QUANTITY, PURCHASE_SUM, PEO_ID, CON_ID, SYNC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"), tx.get());
    fb::Statement keyLink(att, QStringLiteral(
        "INSERT INTO CON_COL_KEY_LINK (UNIQUE_GUID, KEY_ID, COL_ID, SYNC) VALUES (?, ?, ?, 0)"), tx.get());
    fb::Statement statusLink(att, QStringLiteral(
        "INSERT INTO CON_COL_STA_LINK (UNIQUE_GUID, COL_ID, STA_ID, SYNC) VALUES (?, ?, ?, 0)"), tx.get());

    const QDateTime added(QDate(2012, 1, 1), QTime(9, 0));
    for (int i = 0; i < items; ++i) {
        const qint64 id = firstId + i;
        const int country = pickCountry();
        // Names follow the countries' skew too: a few dozen names carry most items.
        const int nameRank = int(std::pow(rnd.generateDouble(), 2.5) * names.size());
        // The power pulls draws towards the front of the list: 0.5 becomes about 0.177, and times
        // 595 that is position 105, "1 Kreuzer". The min guards against running past the last
        // name.
        const QString name = names[std::min(nameRank, int(names.size()) - 1)];
        // The square root favours late years within 1850 to 2024: a draw of 0.25 gives 1937, and
        // about half of the items are from 1973 or later.
        const int year = 1850 + int(std::pow(rnd.generateDouble(), 0.5) * 175);
        const int km = 1 + rnd.bounded(3000);
        // About a third of the items belong to a series. For the others the series and its sort
        // key are both bound as NULL.
        const QString series = rnd.bounded(3) == 0 ? QStringLiteral("Series %1").arg(rnd.bounded(120)) : QString();
        QString note;
        // Three items in ten on average get a note, made of one to six copies of the text.
        if (rnd.bounded(10) < 3)
            note = noteWords.repeated(1 + rnd.bounded(6)).trimmed();
        // The sections split the name at its last space, so "2 1/2 Francs" gives the denomination
        // "2 1/2" and the currency "Francs". About three quarters of the items have the same first
        // and last year; the rest end up to 19 years later. Items are added one hour apart, so
        // item 24 is dated a day after item 0.
        item.bindAll({id, name, name, country, countryNames.value(country),
                      series.isEmpty() ? QVariant() : QVariant(series), series.isEmpty() ? QVariant() : QVariant(series),
                      year, year, year + (rnd.bounded(4) == 0 ? rnd.bounded(20) : 0), name.section(u' ', 0, -2),
                      double(1 + rnd.bounded(100)), name.section(u' ', -1), qlonglong(rnd.bounded(5000000)),
                      compositions[rnd.bounded(compositions.size())], QStringLiteral("KM# %1").arg(km), km, guid(),
                      added.addSecs(qint64(i) * 3600), note.isEmpty() ? QVariant() : QVariant(note)});
        item.execute(*tx);
        // 1.4 holding rows.
        const int rows = rnd.bounded(10) < 4 ? 2 : 1;
        for (int q = 0; q < rows; ++q) {
            // Draws from 1 to 8, so DefaultConditionNames must have at least eight entries.
            const int condition = 1 + rnd.bounded(8);
            // About eight rows in ten hold one or two pieces. A row that holds none is a wish for
            // one instead, so no row is without both.
            const int have = rnd.bounded(10) < 8 ? 1 + rnd.bounded(2) : 0;
            quantity.bindAll({guid(), id, condition, QString::fromLatin1(DefaultConditionNames[condition - 1]), have,
                              have == 0 ? 1 : 0, rnd.bounded(8) == 0 ? 1 : 0, 0, double(rnd.bounded(5000)) / 100.0,
                              double(rnd.bounded(8000)) / 100.0, QStringLiteral("Album %1").arg(1 + rnd.bounded(20))});
            quantity.execute(*tx);
        }
        // About a quarter of the items have a purchase, and price and dealer are drawn only for
        // those.
        if (rnd.bounded(4) == 0) {
            const double price = double(rnd.bounded(10000)) / 100.0;
            purchase.bindAll({guid(), id, QDate(2010, 1, 1).addDays(rnd.bounded(5000)), price, 1, price,
                              people[rnd.bounded(people.size())], 2});
            purchase.execute(*tx);
        }
        if (rnd.bounded(100) < 45) {  // 0.45 keyword links
            keyLink.bindAll({guid(), keywords[rnd.bounded(keywords.size())], id});
            keyLink.execute(*tx);
        }
        // 1.1 status links, most of them the first few statuses.
        const int links = rnd.bounded(10) == 0 ? 2 : 1;
        for (int s = 0; s < links && !statuses.isEmpty(); ++s) {
            // Squaring the draw favours the first statuses: with eight of them, 0.5 gives position
            // 2. A second link takes the next status and wraps at the end, so it differs from the
            // first whenever there are at least two.
            const int pick = int(std::pow(rnd.generateDouble(), 2.0) * statuses.size());
            statusLink.bindAll({guid(), id, statuses[(pick + s) % statuses.size()]});
            statusLink.execute(*tx);
        }
    }
    tx->commit();
}

} // namespace

// Gives ACount items, spread evenly over the collection by ID, the catalog numbers 1..ACount.
int numberItems(fb::Attachment& att, int ACount)
{
    // Reads the whole collection, sample items included, which is why main runs this step after
    // all others that add items.
    const QVector<int> all = ids(att, QStringLiteral("SELECT ID FROM CON_COLLECTION ORDER BY ID"));
    // No more numbers are given out than there are items. An empty collection or a count of zero
    // or less returns 0 without starting a transaction.
    const int n = qMin<int>(ACount, all.size());
    if (n <= 0)
        return 0;
    auto tx = att.startTransaction(fb::TxMode::ReadWrite);
    fb::Statement number(att, QStringLiteral("UPDATE CON_COLLECTION SET UNIQUE_NUMBER = ? WHERE ID = ?"), tx.get());
    for (int i = 0; i < n; ++i) {
        // Scales the counter to the list: 4 numbers over 10 items go to positions 0, 2, 5 and 7.
        // As n is at most the size of the list, no position comes up twice. The product is formed
        // in 64 bits because 100000 * 100000 would overflow an int.
        number.bindAll({i + 1, all[int(qint64(i) * all.size() / n)]});
        number.execute(*tx);
    }
    tx->commit();
    return n;
}

// Runs the steps the options ask for in a fixed order, since later ones build on the rows of
// earlier ones: schema, lookup rows, samples, generated items, numbers. Returns 1 when creation or
// a database call fails.
int main(int argc, char** argv)
{
    // Set before the application object exists, as Qt chooses its platform then; this lets the
    // tool run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Creates a collection database and fills it with generated items."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("The new .fdb file."));
    const QCommandLineOption itemsOption(QStringLiteral("items"), QStringLiteral("Generated items."),
                                         QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Fill the lookup lists."));
    const QCommandLineOption samplesOption(QStringLiteral("samples"), QStringLiteral("Add the sample items."));
    const QCommandLineOption picturesOption(QStringLiteral("pictures"), QStringLiteral("Pictures for generated items."));
    const QCommandLineOption resourceOption(QStringLiteral("resource"), QStringLiteral("Folder of the seed files."),
                                            QStringLiteral("DIR"));
    const QCommandLineOption browserOption(QStringLiteral("browser"), QStringLiteral("The collection browser's benchmark mix."));
    const QCommandLineOption realOption(QStringLiteral("real"), QStringLiteral("A mix spread as real collections are."));
    const QCommandLineOption pictureShareOption(QStringLiteral("picture-share"),
                                                QStringLiteral("Percent of the items with pictures (--browser)."),
                                                QStringLiteral("P"), QStringLiteral("100"));
    const QCommandLineOption numberedOption(QStringLiteral("numbered"),
                                            QStringLiteral("Items given the distinct catalog numbers 1..N."),
                                            QStringLiteral("N"), QStringLiteral("0"));
    parser.addOptions({itemsOption, seedOption, samplesOption, picturesOption, browserOption, resourceOption,
                       pictureShareOption, realOption, numberedOption});
    parser.process(app);
    // showHelp doesn't return; it ends the process with code 2.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    const QString path = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    const QString resources = resourceFolder(parser.value(resourceOption));
    // Text that isn't a number becomes 0, and then no items are generated.
    const int items = parser.value(itemsOption).toInt();

    try {
        QElapsedTimer total;
        total.start();
        QElapsedTimer timer;

        fb::ConnectParams params;
        params.database = path;
        timer.start();
        auto att = CreateDatabaseSchema(params, NewDatabaseFacts::make());
        report("create schema and first rows", timer);

        // Has to come before the generated items: the fill functions make up lookup rows only
        // where they find too few, so with the seed in place they use the real lists.
        if (parser.isSet(seedOption)) {
            timer.restart();
            // Statements that fail are collected in the result and reported as skipped, so the
            // output line shows whether the lists are complete.
            const fb::ScriptResult seed = RunLookupSeedScript(*att, resources + QStringLiteral("/DatabaseInfo.dat"));
            report("lookup rows from the seed file", timer,
                   QStringLiteral("%1 statements, %2 skipped").arg(seed.executed).arg(seed.failures.size()));
        }
        if (parser.isSet(samplesOption)) {
            timer.restart();
            const int n = ImportSampleData(*att, resources + QStringLiteral("/SampleData.dat"));
            report("sample items", timer, QStringLiteral("%1 items").arg(n));
        }
        if (items > 0) {
            timer.restart();
            // --real takes precedence if --browser is given as well, and it ignores --pictures.
            // The picture share is read for --browser alone.
            if (parser.isSet(realOption))
                fillReal(*att, items);
            else if (parser.isSet(browserOption))
                fillBrowser(*att, items, parser.isSet(picturesOption), parser.value(pictureShareOption).toInt());
            else
                fill(*att, items, parser.isSet(picturesOption));
            report("generated items", timer, QStringLiteral("%1 items").arg(items));
        }
        if (parser.value(numberedOption).toInt() > 0) {
            timer.restart();
            const int n = numberItems(*att, parser.value(numberedOption).toInt());
            report("catalog numbers", timer, QStringLiteral("%1 items").arg(n));
        }
        // Reads the stored item count from the statistics row, not a fresh COUNT, so the output
        // also shows what the database itself has kept up.
        const qint64 count = att->queryValue(QStringLiteral("SELECT REC_COUNT FROM CON_STATISTICS WHERE ID = 1")).toLongLong();
        // Detached before the file size is read below, so that the figure describes the closed
        // database. The size is divided by 1048576, so 52428800 bytes print as 50.0 MB.
        att->detach();
        report("total", total, QStringLiteral("REC_COUNT %1, file %2 MB").arg(count)
                                   .arg(QFileInfo(path).size() / 1048576.0, 0, 'f', 1));
    } catch (const DatabaseCreationError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    } catch (const fb::Error& e) {
        // Steps that were committed before the error stay in the file, so a new run needs another
        // path or the file removed first.
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
