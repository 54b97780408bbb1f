// Storing a file over FTP against the local fake server: what counts as stored, and how each
// way of failing is reported.

#include "fakes/FakeFtpServer.h"
#include "platform/net/FtpUpload.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray payload(int size)
{
    QByteArray bytes(size, '\0');
    // The i / 7 term stretches the pattern's period from 256 to 896 bytes, so a lost or shifted
    // block shows up in the comparison. Byte 1 is 131; byte 7 is 917 + 1 = 918, which masks to
    // 150.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 7) & 0xff);
    return bytes;
}

} // namespace

TEST(FtpUploadTest, StoredOnlyWhenTheServerConfirmsTheWholeFile)
{
    struct Case
    {
        const char* name;
        FakeFtpServer::Mode mode;
        int size;
        bool ok;
        bool stalled;
        // Chooses between comparing the stored file byte for byte and merely bounding its size.
        bool arrivesWhole;
    };
    const Case cases[] = {
        {"stored", FakeFtpServer::Mode::Ok, 3000000, true, false, true},
        {"empty file stored", FakeFtpServer::Mode::Ok, 0, true, false, true},
        {"dropped before the transfer", FakeFtpServer::Mode::DropBeforeTransfer, 300000, false, false, false},
        {"dropped mid-transfer", FakeFtpServer::Mode::CloseMidTransfer, 3000000, false, false, false},
        // Every byte leaves the client, but the session drops before the server's reply.
        {"dropped after the data", FakeFtpServer::Mode::CloseMidTransfer, 20000, false, false, false},
        {"login refused", FakeFtpServer::Mode::RefuseLogin, 1000, false, false, false},
        {"550 on store", FakeFtpServer::Mode::DenyStore, 1000, false, false, false},
        {"stalled", FakeFtpServer::Mode::Stall, 300000, false, true, false},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFtpServer ftp(c.mode);
        ASSERT_TRUE(ftp.started());
        const QByteArray bytes = payload(c.size);
        const QString local = dir.filePath(QStringLiteral("upload.zip"));
        {
            // Leaving this block closes f and flushes its buffer; without that the upload could
            // read a short file. WriteOnly also truncates what the previous case left under the
            // same name.
            QFile f(local);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        FtpUploadParams p;
        p.host = QStringLiteral("127.0.0.1");
        p.port = ftp.port();
        p.user = ftp.user();
        p.password = ftp.password();
        p.localFile = local;
        p.remoteName = QStringLiteral("Coins_test.zip");
        p.stallSeconds = 2;
        qint64 lastDone = -1, lastTotal = -1;
        const FtpUploadResult r = FtpUploadFile(p, [&](qint64 done, qint64 total) {
            lastDone = done;
            lastTotal = total;
            return true;
        });
        EXPECT_EQ(r.ok, c.ok) << r.error.toStdString();
        EXPECT_EQ(r.stalled, c.stalled) << r.error.toStdString();
        EXPECT_FALSE(r.cancelled);
        // The error text is empty exactly when the upload succeeded.
        EXPECT_EQ(r.error.isEmpty(), c.ok) << r.error.toStdString();
        EXPECT_FALSE(r.error.contains(ftp.password()));
        QFile stored(QDir(ftp.home()).filePath(p.remoteName));
        if (c.arrivesWhole) {
            ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
            EXPECT_EQ(stored.readAll(), bytes);
            // Progress is not checked for the empty file, so the -1 start values may remain there.
            if (c.size > 0) {
                EXPECT_EQ(lastTotal, qint64(c.size));
                EXPECT_EQ(lastDone, qint64(c.size));
            }
        } else if (stored.open(QIODevice::ReadOnly)) {
            // A partial file may hold up to c.size bytes: in the 20,000-byte case everything may
            // have arrived although the upload counts as failed.
            EXPECT_LT(stored.size(), qint64(c.size) + 1);
        }
    }
}

TEST(FtpUploadTest, CancelFromTheProgressEndsTheTransfer)
{
    FakeFtpServer ftp(FakeFtpServer::Mode::Stall);
    ASSERT_TRUE(ftp.started());
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("upload.zip"));
    {
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(payload(2000000));
    }
    FtpUploadParams p;
    p.host = QStringLiteral("127.0.0.1");
    p.port = ftp.port();
    p.user = ftp.user();
    p.password = ftp.password();
    p.localFile = local;
    p.remoteName = QStringLiteral("Coins_test.zip");
    int calls = 0;
    // Calls 1 and 2 return true and the third returns false. The server stalls as well, yet the
    // result must say cancelled and not stalled.
    const FtpUploadResult r = FtpUploadFile(p, [&](qint64, qint64) { return ++calls < 3; });
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.stalled);
}
