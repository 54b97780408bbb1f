// Upload and download of one large file through the cloud client against the fake cloud service,
// which runs in a child process of its own so that only the client's memory is measured.
//
//   bench_cloud_transfer [size in MB, default 200]
//
// Prints the throughput of each direction and the client's peak resident memory (VmHWM) before
// and after the transfers.

#include "cloudsync/ZentaroManageClouds.h"
#include "fakes/FakeDropBox.h"
#include "framework/HvxSettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// Finds the VmHWM line and cuts off its six-character label, so "VmHWM:    51200 kB" becomes
// "51200 kB" and then 51200. The result is in kilobytes, or -1 if the file cannot be opened or has
// no such line.
qint64 peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Read whole, then split: files under /proc report a size of zero, so a loop that trusts
    // atEnd() could stop before the first line.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The child's half of the program. Its one line of output is the whole handshake: the address, a
// space, the token, which main() takes apart in the same order.
int serve(QApplication& app)
{
    FakeDropBox cloud;
    std::printf("%s %s\n", qPrintable(cloud.baseUrl()), qPrintable(cloud.token()));
    // Output to a pipe is held in a buffer; without the flush the parent would wait its ten
    // seconds and give up.
    std::fflush(stdout);
    // Ends when the parent closes our input.
    QSocketNotifier input(0, QSocketNotifier::Read);
    // The notifier also fires at end of input, where fread returns 0 and the loop ends. A byte
    // that does arrive is read and dropped.
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app] {
        char c;
        if (std::fread(&c, 1, 1, stdin) != 1)
            app.quit();
    });
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--serve")
        return serve(app);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;

    QProcess server;
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve")});
    if (!server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the fake service did not start\n");
        return 1;
    }
    const QList<QByteArray> hello = server.readLine().trimmed().split(' ');
    Settings->DropBoxApiAddress = Settings->DropBoxContentAddress = QString::fromLatin1(hello.value(0));
    Settings->SynchroDropBoxToken = QString::fromLatin1(hello.value(1));
    Settings->HttpTimeout = 30000;

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("big.bin"));
    {
        QFile f(source);
        f.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, 'z');
        for (qint64 i = 0; i < megabytes; ++i) {
            // One block is reused, so the size of the file does not add to the client's memory.
            // The changed first byte makes neighbouring blocks differ.
            block[0] = char(i);
            f.write(block);
        }
    }
    // VmHWM never falls, so it is read after the source file is written: what the preparation used
    // is already in this figure, and a later rise belongs to the transfers.
    const qint64 before = peakKb();
    QElapsedTimer t;
    t.start();
    const QString up = DropBoxUploadFile(source, QStringLiteral("/bench/big.bin"));
    const double upSeconds = t.nsecsElapsed() / 1e9;
    const qint64 afterUpload = peakKb();
    t.restart();
    const QString down = DropBoxDownloadFile(QStringLiteral("/bench/big.bin"), dir.filePath(QStringLiteral("back.bin")));
    const double downSeconds = t.nsecsElapsed() / 1e9;
    const qint64 after = peakKb();
    // Compares sizes only, not contents.
    const bool same = QFileInfo(dir.filePath(QStringLiteral("back.bin"))).size() == megabytes * (1 << 20);

    QTextStream out(stdout);
    out << "file: " << megabytes << " MB\n";
    out << "upload:   " << up << ", " << upSeconds << " s, " << megabytes / upSeconds << " MB/s\n";
    out << "download: " << down << ", " << downSeconds << " s, " << megabytes / downSeconds << " MB/s"
        << (same ? "" : " (size differs!)") << "\n";
    out << "peak resident memory: before " << before / 1024 << " MB, after upload " << afterUpload / 1024
        << " MB, after download " << after / 1024 << " MB (rise " << (after - before) / 1024 << " MB)\n";
    out.flush();

    server.closeWriteChannel();
    if (!server.waitForFinished(5000))
        server.kill();
    return up == QLatin1String(CloudStatusOk) && down == QLatin1String(CloudStatusOk) && same ? 0 : 1;
}
