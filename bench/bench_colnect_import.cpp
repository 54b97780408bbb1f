// Times the storing of a Colnect member's lists: 5,000 records (front and back pictures, two
// keyword numbers) spread over 80 countries, imported with system statuses into a collection,
// batch by batch (101 items with their keyword links, pictures and status statements in one
// transaction of the second connection). Beside it the engine's own time for the same inserts
// as plain statements in one transaction, rolled back.
//
//   bench_colnect_import <database.fdb>
//
// Make the database with zentaro_fill --browser --items 100000, and run on a copy: the imported
// items stay in the file. The records come from memory, not from a server, so only the storing is
// timed.

#include "data/DataModuleZentaro.h"
#include "data/ZentaroColnectImport.h"
#include "data/ZentaroSave.h"
#include "framework/HvxFunctions.h"
#include "platform/data/Connection.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kItems = 5000;
constexpr int kCountries = 80;
constexpr int kFirstNumber = 900000000;

QByteArray jpeg(int seed)
{
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(seed % 360, 120, 220));
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "JPG", 85);
    return bytes;
}

QByteArray b64(const QString& text) { return text.toLatin1().toBase64(); }

// The list reply of the records of the numbers.
QString records(const QString& ANumbers, const QByteArray& small, const QByteArray& large)
{
    QList<QByteArray> rows;
    for (const QString& n : ANumbers.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QList<QByteArray> f(36);
        f[0] = b64(n);
        f[1] = b64(QStringLiteral("Coin ") + n);
        f[2] = b64(QString::number(n.toInt() % kCountries + 1));
        f[3] = b64(QStringLiteral("Circulation"));
        f[4] = b64(QStringLiteral("Km:") + n);
        f[5] = b64(QStringLiteral("KM# ") + n);
        f[6] = b64(QStringLiteral("1990"));
        f[7] = b64(QStringLiteral("1990-01-01"));
        f[11] = b64(QStringLiteral("Euro"));
        f[12] = b64(QStringLiteral("1/2"));
        f[18] = b64(QStringLiteral("7|8"));
        f[19] = b64(QStringLiteral("1"));
        f[20] = b64(QStringLiteral("https://pictures.test/") + n);
        f[21] = small.toBase64();
        f[22] = large.toBase64();
        f[23] = b64(QStringLiteral("1"));
        f[24] = b64(QStringLiteral("https://pictures.test/b") + n);
        f[25] = small.toBase64();
        f[26] = large.toBase64();
        rows << f.join(',');
    }
    return QStringLiteral("[[") + QString::fromLatin1(rows.join("];[")) + QStringLiteral("]]");
}

// The engine alone: 101 items with two pictures, one keyword link and one status link each, as
// plain inserts in one transaction, rolled back.
double engineBatch(Connection& AConnection, const QByteArray& small, const QByteArray& large)
{
    QElapsedTimer timer;
    timer.start();
    TZentaroTransaction tx(AConnection);
    const qint64 first = AConnection.attachment().queryValue(
        QStringLiteral("SELECT GEN_ID(CON_COLLECTION_ID_GEN, 101) FROM RDB$DATABASE"), {}, tx.get()).toLongLong() - 100;
    for (int i = 0; i < 101; ++i) {
        const qint64 id = first + i;
        tx.exec(QStringLiteral("INSERT INTO CON_COLLECTION (ID, UNIQUE_GUID, UNIQUE_NUMBER, NAME, NAME_SORT, SYNC, "
                               "IMAGE_FRONT_SMALL, IMAGE_FRONT_LARGE, IMAGE_BACK_SMALL, IMAGE_BACK_LARGE) "
                               "VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?)"),
                {id, NewGuidText(), 800000000 + i, QStringLiteral("Engine coin"), QStringLiteral("Engine coin"), small, large,
                 small, large});
        tx.exec(QStringLiteral("INSERT INTO CON_COL_STA_LINK (UNIQUE_GUID, COL_ID, STA_ID, SYNC) "
                               "SELECT ?, ?, ID, 1 FROM CON_STATUS WHERE SYS = 1 AND SYS_INDEX = 1"),
                {NewGuidText(), id});
    }
    return timer.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2 || !QFileInfo::exists(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "usage: bench_colnect_import <database.fdb>\n");
        return 2;
    }
    TDMZentaro dm;
    if (!dm.SetConnection(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot open the database\n");
        return 1;
    }
    const QByteArray small = jpeg(1), large = jpeg(2);
    TZentaroColnectImport run(*dm.FDConnection2, QStringLiteral("frmZentaroImportFromColnectAccount"));
    run.requestRecords = [&](const QString& numbers, bool) { return std::optional<QString>(records(numbers, small, large)); };
    QList<double> batches;
    run.batchStored = [&](int, qint64 ms) { batches << ms / 1000.0; };
    QElapsedTimer timer;
    timer.start();
    run.OpenImportDataSets();
    run.LoadLookups();
    const double lookups = timer.restart() / 1000.0;
    for (int c = 0; c < kCountries; ++c) {
        QStringList rows;
        for (int i = c; i < kItems; i += kCountries)
            rows << QStringLiteral("\"%1\",\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\"").arg(kFirstNumber + i);
        run.ImportColnectRecords(rows, 0);
        if (run.pendingCount() > 100)
            run.ApplyImportBatch();
    }
    run.ApplyImportBatch();
    const double total = timer.elapsed() / 1000.0;
    std::sort(batches.begin(), batches.end());
    double sum = 0;
    for (double b : batches)
        sum += b;
    std::printf("items %d, batches %lld, lookups %.2f s, run %.2f s\n", run.FiRecInsertCount, qlonglong(batches.size()),
                lookups, total);
    std::printf("batch store: median %.3f s, max %.3f s, mean %.3f s\n", batches.value(batches.size() / 2),
                batches.isEmpty() ? 0.0 : batches.last(), batches.isEmpty() ? 0.0 : sum / batches.size());
    std::printf("engine, 101 items with pictures and status links: %.3f s\n", engineBatch(*dm.FDConnection2, small, large));
    return 0;
}
