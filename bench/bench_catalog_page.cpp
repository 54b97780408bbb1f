// Times the reading of one result page of the catalog search: a list reply of 100 catalog
// records with front, back and additional pictures (about 5 MB), checked for its form, split
// into rows and fields (ParseQAPIList, SplitToList) and turned into buffer rows
// (StoreCatalogRecord), as the search's worker does with every page.
//
//   bench_catalog_page [records] [picture side in pixels] [runs]     (default 100 84 15)

#include "data/ZentaroCatalogRecord.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxQAPI.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A noisy picture: JPEG cannot shrink it much, like a photograph of a coin.
QByteArray noiseJpeg(int side, QRandomGenerator& rng)
{
    QImage image(side, side, QImage::Format_RGB32);
    // The OR sets the top byte of each random value to 0xFF, so only the three colour bytes vary.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, rng.generate() | 0xFF000000u);
    JpegImage jpeg;
    jpeg.assign(image, 90);
    return jpeg.data();
}

QByteArray b64(const QString& text) { return text.toLatin1().toBase64(); }

// Joins the fields of a record with commas and the records with "];[" inside double brackets, so
// two records look like [[a,b];[c,d]]. Base64 uses no comma, semicolon or bracket, so a separator
// cannot turn up inside a field.
QByteArray page(int records, int side)
{
    // The fixed seed gives the same pictures in every run of the program, so timings of two builds
    // can be compared.
    QRandomGenerator rng(20261217);
    QByteArrayList rows;
    for (int n = 1; n <= records; ++n) {
        // All 36 fields start empty. Fields 27 and 28 are never filled but still go out between
        // their commas, which keeps the later ones in position.
        QByteArrayList f(36);
        const QString num = QString::number(100000 + n);
        f[0] = b64(num);
        f[1] = b64(QStringLiteral("austria %1 schilling \\u00d6sterreich").arg(n));
        f[2] = b64(QStringLiteral("40"));
        f[3] = b64(QStringLiteral("Republic of Austria (1945-date)"));
        f[4] = b64(QStringLiteral("Km:2887a,Sch:%1").arg(n));
        f[5] = b64(QStringLiteral("KM# 2887a"));
        f[6] = b64(QStringLiteral("1959"));
        f[7] = b64(QStringLiteral("1959-03-01"));
        f[8] = b64(QStringLiteral("2001"));
        f[9] = b64(QStringLiteral("2001-12-31"));
        f[10] = b64(QStringLiteral("12500000"));
        f[11] = b64(QStringLiteral("-Schilling"));
        f[12] = b64(QStringLiteral("1/2"));
        f[13] = b64(QStringLiteral("Circulation"));
        f[14] = b64(QStringLiteral("M\\u00fcnze \\u00d6sterreich"));
        f[15] = b64(QStringLiteral("Aluminium"));
        f[16] = b64(QStringLiteral("1.4 g"));
        f[17] = b64(QStringLiteral("22.5 mm"));
        // Main puts 3 and 7 into the keyword lookups but not 99, so an unknown keyword is part of
        // the load.
        f[18] = b64(QStringLiteral("3|7|99"));
        f[19] = b64(QStringLiteral("1"));
        f[20] = b64(QStringLiteral("https://pictures.test/%1-front.jpg").arg(num));
        // Integer arithmetic: a side of 84 gives a small picture of 56 pixels.
        f[21] = noiseJpeg(side * 2 / 3, rng).toBase64();
        f[22] = noiseJpeg(side, rng).toBase64();
        f[23] = b64(QStringLiteral("1"));
        f[24] = b64(QStringLiteral("https://pictures.test/%1-back.jpg").arg(num));
        f[25] = noiseJpeg(side * 2 / 3, rng).toBase64();
        f[26] = noiseJpeg(side, rng).toBase64();
        f[29] = b64(QStringLiteral("Reeded"));
        f[30] = b64(QStringLiteral("Raised"));
        f[31] = b64(QStringLiteral("Round"));
        f[32] = b64(QStringLiteral("Coin alignment \\u2191\\u2191"));
        f[33] = b64(QStringLiteral("1"));
        f[34] = b64(QStringLiteral("https://pictures.test/%1-add.jpg").arg(num));
        f[35] = noiseJpeg(side, rng).toBase64();
        rows << f.join(',');
    }
    return "[[" + rows.join("];[") + "]]";
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int records = argc > 1 ? std::atoi(argv[1]) : 100;
    const int side = argc > 2 ? std::atoi(argv[2]) : 84;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 15;

    // Built once, ahead of the clock, so making the pictures is not timed and every run reads the
    // same bytes.
    const QByteArray body = page(records, side);
    TCatalogLookups lookups;
    // The key is the text sent in field 2 of each record, so the country is found for all of them.
    lookups.countries.insert(QStringLiteral("40"), {3, QStringLiteral("Austria")});
    lookups.keywords.insert(QStringLiteral("3"), {30, QStringLiteral("Ships")});
    lookups.keywords.insert(QStringLiteral("7"), {70, QStringLiteral("Birds")});
    lookups.sortOmitWords = QStringList{QStringLiteral("The")};
    // Puts every second number (100001, 100003 and so on) into the collection, so both outcomes of
    // that lookup occur: 50 of 100 records are known.
    for (int n = 1; n <= records; n += 2)
        lookups.collectionNumbers.insert(QString::number(100000 + n));

    // One entry per run in each vector, in whole microseconds; the same index means the same run
    // in all three, which the totals below rely on.
    std::vector<qint64> decodeUs, parseUs, storeUs;
    qint64 pictureBytes = 0;
    int stored = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        // The reply as the worker receives it: UTF-8 bytes to text, form check.
        const QString reply = CheckQAPIReplyForm(QString::fromUtf8(body), TQAPIReplyForm::List);
        decodeUs.push_back(clock.nsecsElapsed() / 1000);
        clock.restart();
        QStringList rows, fields;
        ParseQAPIList(reply, rows);
        std::vector<QStringList> split;
        split.reserve(size_t(rows.size()));
        for (const QString& row : std::as_const(rows)) {
            // The fields list is reused for each row, and push_back keeps a copy of it before the
            // next row is split.
            SplitToList(row, fields, QLatin1Char(','));
            split.push_back(fields);
        }
        parseUs.push_back(clock.nsecsElapsed() / 1000);
        clock.restart();
        // Reset in each run, so the printed counts are those of the last run and not a sum.
        stored = 0;
        pictureBytes = 0;
        for (const QStringList& f : split) {
            // A record for which no row comes back is not counted, so the stored figure can be
            // lower than the number of records.
            if (const auto row = StoreCatalogRecord(f, lookups)) {
                ++stored;
                pictureBytes += row->IMAGE_FRONT_SMALL.size() + row->IMAGE_FRONT_LARGE.size() + row->IMAGE_BACK_SMALL.size()
                              + row->IMAGE_BACK_LARGE.size() + row->IMAGE_ADD.size();
            }
        }
        storeUs.push_back(clock.nsecsElapsed() / 1000);
    }
    // Takes the vector by value because it sorts it, and the caller's run order must survive for
    // the totals. With 15 runs it returns the eighth smallest; an even count gives the upper of
    // the two middle values.
    const auto median = [](std::vector<qint64> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2] / 1000.0;
    };
    const auto best = [](const std::vector<qint64>& v) { return *std::min_element(v.begin(), v.end()) / 1000.0; };
    // Added up per run before the median is taken, so the whole-page median need not equal the sum
    // of the three medians above it.
    std::vector<qint64> total(decodeUs.size());
    for (size_t i = 0; i < total.size(); ++i)
        total[i] = decodeUs[i] + parseUs[i] + storeUs[i];
    std::printf("page: %d records, %.2f MB of reply, %.2f MB of pictures, %d rows stored, %d runs\n", records,
                body.size() / (1024.0 * 1024.0), pictureBytes / (1024.0 * 1024.0), stored, runs);
    std::printf("text and form check:       median %7.2f ms  best %7.2f ms\n", median(decodeUs), best(decodeUs));
    std::printf("ParseQAPIList+SplitToList: median %7.2f ms  best %7.2f ms\n", median(parseUs), best(parseUs));
    std::printf("StoreCatalogRecord:        median %7.2f ms  best %7.2f ms\n", median(storeUs), best(storeUs));
    std::printf("whole page:                median %7.2f ms  best %7.2f ms\n", median(total), best(total));
    return 0;
}
