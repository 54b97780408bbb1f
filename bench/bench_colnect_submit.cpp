// Times a submission to Colnect on a collection made by zentaro_fill --browser: 10,000 items of
// 50 countries marked as changed, 30 % of them with a front and a back picture of about 100 KB
// (written by the bench before the run), then the whole run through RunColnectSubmission to the
// tests' fake FTP server on 127.0.0.1: export (form files and pictures), compression, upload,
// clean-up and stamp, each step's time and rate.
//
//   bench_colnect_submit <database.fdb> [--items 10000] [--countries 50] [--picture-share 30]
//                        [--keep-pictures]
//
// --keep-pictures leaves the pictures of an earlier run in place (the marks are set again).

#include "data/DataModuleZentaro.h"
#include "data/ZentaroColnectSubmit.h"
#include "fakes/FakeFtpServer.h"
#include "framework/HvxSettings.h"
#include "platform/data/Connection.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace {

// A JPEG of noise near the wanted size: pictures that do not compress further, as photos.
QByteArray noiseJpeg(int ATargetBytes, quint32 ASeed)
{
    // A fixed seed gives the same noise, and so the same picture, in each run.
    QRandomGenerator random(ASeed);
    int side = 200;
    QByteArray bytes;
    for (int attempt = 0; attempt < 12; ++attempt) {
        QImage image(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < side; ++x)
                line[x] = random.generate() | 0xff000000u;
        }
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 60);
        // Within 5 % is near enough: for 102400 bytes, a difference below 5120. If twelve attempts
        // do not get there, the last picture is returned as it is.
        if (qAbs(bytes.size() - ATargetBytes) < ATargetBytes / 20)
            break;
        // The size of a noise picture grows with its area, so the side is scaled by the square
        // root of the ratio: 25600 bytes at side 200 with 102400 wanted gives 200 * 2 = 400. qMax
        // avoids a division by zero if nothing was written.
        side = int(side * std::sqrt(double(ATargetBytes) / qMax<qsizetype>(1, bytes.size())));
    }
    return bytes;
}

// Turns the status texts of the run into timings. A step lasts from one setStatus() to the next,
// and closeBox() ends the last one. The other display calls do nothing or print, so the run needs
// nobody at the screen.
class BenchUi : public TSubmitRunUi
{
public:
    // Must be started before the run, since the step times are differences between its readings.
    QElapsedTimer clock;
    QString step;
    qint64 stepStart = 0;
    std::vector<std::pair<QString, double>> steps;

    void showBox() override {}
    void closeBox() override { endStep(); }
    void setStatus(const QString& AText) override
    {
        // The old step is stored before its name and start are overwritten.
        endStep();
        step = AText;
        stepStart = clock.nsecsElapsed();
    }
    void setBarVisible(bool) override {}
    void setMaximum(int) override {}
    void setPosition(int) override {}
    bool cancelRequested() const override { return false; }
    void processEvents() override { QCoreApplication::processEvents(); }
    void warning(const QString& AText) override { std::printf("warning: %s\n", qPrintable(AText)); }
    // Always answers no, so a failed step cannot keep an unattended run trying again.
    bool askRetry(const QString& AText) override
    {
        std::printf("question: %s\n", qPrintable(AText));
        return false;
    }
    void information(const QString& AText) override { std::printf("end message: %s\n", qPrintable(AText)); }

private:
    void endStep()
    {
        // The name is empty before the first status and after a step was ended, so an extra call
        // stores nothing.
        if (!step.isEmpty())
            steps.emplace_back(step, (clock.nsecsElapsed() - stepStart) / 1e9);
        step.clear();
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times a submission to Colnect against a local FTP server."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("A collection made by zentaro_fill --browser."));
    const QCommandLineOption itemsOption(QStringLiteral("items"), QStringLiteral("Items submitted."), QStringLiteral("N"),
                                         QStringLiteral("10000"));
    const QCommandLineOption countriesOption(QStringLiteral("countries"), QStringLiteral("Their countries."),
                                             QStringLiteral("N"), QStringLiteral("50"));
    const QCommandLineOption shareOption(QStringLiteral("picture-share"), QStringLiteral("Percent with pictures."),
                                         QStringLiteral("P"), QStringLiteral("30"));
    const QCommandLineOption keepOption(QStringLiteral("keep-pictures"), QStringLiteral("Pictures already written."));
    parser.addOptions({itemsOption, countriesOption, shareOption, keepOption});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString path = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    const int items = parser.value(itemsOption).toInt();
    const int countries = parser.value(countriesOption).toInt();
    const int share = parser.value(shareOption).toInt();

    TDMZentaro dm;
    try {
        if (!dm.SetConnection(path)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
            return 1;
        }
        fb::Attachment& att = dm.FDConnection1->attachment();
        QElapsedTimer timer;
        timer.start();
        // The items: the first N by ID among the first countries by name.
        const QVector<QVariantList> names = att.queryRows(QStringLiteral(
            "SELECT FIRST %1 COU_NAME FROM CON_COLLECTION WHERE COALESCE(COU_NAME, '') <> '' "
            "GROUP BY COU_NAME ORDER BY COU_NAME").arg(countries));
        QVariantList countryNames;
        QStringList marks;
        // One placeholder for each country found, so three names give "?,?,?". The names are bound
        // as values, and an apostrophe in one cannot break the statement.
        for (const QVariantList& row : names) {
            marks << QStringLiteral("?");
            countryNames << row.at(0);
        }
        const QVector<QVariantList> ids = att.queryRows(
            QStringLiteral("SELECT FIRST %1 ID FROM CON_COLLECTION WHERE COU_NAME IN (%2) ORDER BY ID").arg(items).arg(marks.join(u',')),
            countryNames);
        // Removes the marks and send stamps of the whole collection, left by earlier runs or by
        // real edits, so that only the items marked below count as changed. It must come before
        // the marking.
        att.execute(QStringLiteral("UPDATE CON_COLLECTION SET RECORD_LAST_COLNECT_DATA_EDIT = NULL, RECORD_LAST_COLNECT_SEND = NULL "
                                   "WHERE RECORD_LAST_COLNECT_DATA_EDIT IS NOT NULL OR RECORD_LAST_COLNECT_SEND IS NOT NULL"));
        {
            // All items share one transaction and three prepared statements, so the preparation
            // does not pay for a prepare and a commit per item.
            auto tx = att.startTransaction(fb::TxMode::ReadWrite);
            fb::Statement mark(att, QStringLiteral("UPDATE CON_COLLECTION SET RECORD_LAST_COLNECT_DATA_EDIT = CURRENT_TIMESTAMP, "
                                                   "COLNECT_IMAGE_FRONT_EXISTS = 0, COLNECT_IMAGE_BACK_EXISTS = 0 WHERE ID = ?"),
                               tx.get());
            fb::Statement pictures(att, QStringLiteral("UPDATE CON_COLLECTION SET IMAGE_FRONT_LARGE = ?, IMAGE_BACK_LARGE = ? "
                                                       "WHERE ID = ?"),
                                   tx.get());
            fb::Statement none(att, QStringLiteral("UPDATE CON_COLLECTION SET IMAGE_FRONT_LARGE = NULL, IMAGE_BACK_LARGE = NULL "
                                                   "WHERE ID = ?"),
                               tx.get());
            // The two pictures are made once and stored in every chosen item. Different seeds keep
            // front and back from being equal.
            const QByteArray front = noiseJpeg(100 * 1024, 1), back = noiseJpeg(100 * 1024, 2);
            int withPictures = 0;
            for (int i = 0; i < ids.size(); ++i) {
                const QVariant id = ids[i].at(0);
                mark.bindAll({id});
                mark.execute(*tx);
                // Only the mark is set; the stored pictures stay as they are, and the count
                // printed below is then 0.
                if (parser.isSet(keepOption))
                    continue;
                // Spreads the share over the list by position: with 30, the items 0 to 29 of each
                // hundred get pictures, which makes 3000 of 10000.
                if (i % 100 < share) {
                    pictures.bindAll({front, back, id});
                    pictures.execute(*tx);
                    ++withPictures;
                } else {
                    // Pictures from an earlier run are removed, so the share also holds when this
                    // run asks for a smaller one.
                    none.bindAll({id});
                    none.execute(*tx);
                }
            }
            // Committed before the count and the export, which could not see the marks from
            // another transaction otherwise.
            tx->commit();
            std::printf("marked %lld items of %lld countries, %d with two pictures of %lld and %lld bytes: %.1f s\n",
                        qlonglong(ids.size()), qlonglong(names.size()), withPictures, qlonglong(front.size()),
                        qlonglong(back.size()), timer.nsecsElapsed() / 1e9);
        }

        FakeFtpServer ftp;
        if (!ftp.started()) {
            std::fprintf(stderr, "the fake FTP server did not start (python3-pyftpdlib)\n");
            return 1;
        }
        // The run's working folder, removed with its contents when this object goes out of scope;
        // it has to outlive the run.
        QTemporaryDir user;
        TSubmitRun run;
        run.options.records = TSubmitRecords::All;
        run.options.data = TSubmitData::NewAndChanged;
        run.options.already = TSubmitAlready::DontInclude;
        const QString where = BuildSubmitWhereClause(run.options);
        timer.restart();
        // Uses the same options as the run. The number is handed to the run and is also the
        // numerator of the export rate below.
        run.recordCount = CountSubmitRecords(*dm.FDConnection1, where);
        std::printf("count: %d items, %.0f ms\n", run.recordCount, timer.nsecsElapsed() / 1e6);
        run.submitterName = QStringLiteral("Bench");
        run.submitterEMail = QStringLiteral("bench@example.org");
        run.userStuffPath = user.path() + QLatin1Char('/');
        run.productName = QStringLiteral("Zentaro");
        run.version = QStringLiteral("bench");
        run.ftpHost = QStringLiteral("127.0.0.1");
        run.ftpPort = ftp.port();
        run.ftpUser = ftp.user();
        run.ftpPassword = ftp.password();

        BenchUi ui;
        // Started directly before the run, so the total leaves out the marking, the count and the
        // server's start.
        ui.clock.start();
        const TSubmitOutcome outcome = RunColnectSubmission(*dm.FDConnection1, *dm.FDConnection2, run, ui);
        // Can be more than the sum of the steps, as time before the first status text belongs to
        // none of them.
        const double total = ui.clock.nsecsElapsed() / 1e9;
        const QFileInfoList arrived = QDir(ftp.home()).entryInfoList(QDir::Files);
        // The first file in the server's folder is taken as the archive. If none arrived the size
        // is 0, and so are the rates worked out from it.
        const qint64 archive = arrived.isEmpty() ? 0 : arrived.first().size();
        for (const auto& [step, seconds] : ui.steps)
            std::printf("%-40s %8.2f s\n", qPrintable(step), seconds);
        std::printf("archive %.1f MB; whole run %.1f s, outcome %d\n", archive / 1048576.0, total, int(outcome));
        for (const auto& [step, seconds] : ui.steps) {
            // Steps are recognised by words in their status text, so a changed wording drops its
            // rate from the output. A step shorter than 1 ms counts as 1 ms to avoid dividing by
            // zero. Both MB/s rates use the size of the finished archive, so the one for
            // compression is output written, not input read. section() leaves out the first four
            // words of the text.
            if (step.contains(QLatin1String("Exporting")))
                std::printf("export rate: %.0f items/s\n", run.recordCount / qMax(seconds, 1e-3));
            else if (step.contains(QLatin1String("Compressing")) || step.contains(QLatin1String("Uploading")))
                std::printf("%s: %.0f MB/s\n", qPrintable(step.section(QLatin1Char(' '), 4)),
                            archive / 1048576.0 / qMax(seconds, 1e-3));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
