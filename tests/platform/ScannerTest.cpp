// The capture layer over SANE's virtual scanner (the `test` backend).

#include "platform/capture/Scanner.h"
#include "support/SaneTestBackend.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <thread>

using namespace capture;

namespace {

// The tests open their own sessions, but the virtual device remembers its options for the whole
// run, so an option that one test changes reaches the next test unless openPattern sets it back.
class ScannerTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, and chooses the backend before the scanner
    // layer is started.
    static void SetUpTestSuite()
    {
        UseSaneTestBackend();
        ASSERT_TRUE(Scanner::start());
    }

    // A session on the first virtual scanner with a colour pattern at 50 dpi (the backend's own
    // default resolution is a fraction of a dpi).
    static std::unique_ptr<ScannerSession> openPattern(const char* mode)
    {
        // value(0) gives a default-made device when the list is empty, so a missing scanner shows
        // up as a failed isOpen() instead of an out-of-range access.
        auto session = std::make_unique<ScannerSession>(Scanner::devices().value(0).name);
        // These checks are EXPECT and not ASSERT because ASSERT cannot be used in a function that
        // returns a value; the session is returned even after a failure.
        EXPECT_TRUE(session->isOpen()) << session->errorText().toStdString();
        EXPECT_TRUE(session->setOption("test-picture", QStringLiteral("Color pattern")));
        EXPECT_TRUE(session->setOption("mode", QString::fromLatin1(mode)));
        EXPECT_TRUE(session->setOption("resolution", 50.0));
        // The backend keeps its options from one opening to the next.
        EXPECT_TRUE(session->setOption("source", QStringLiteral("Flatbed")));
        // CancelFromAnotherThreadEndsASlowScan leaves both read options on, which would slow down
        // every scan after it.
        EXPECT_TRUE(session->setOption("read-limit", false));
        EXPECT_TRUE(session->setOption("read-delay", false));
        // The three-pass test leaves this option on; a colour session that kept it would give
        // three frames where one is expected.
        if (QByteArray(mode) == "Color") {
            EXPECT_TRUE(session->setOption("three-pass", false));
        }
        return session;
    }
};

TEST_F(ScannerTest, ListsTheVirtualScannersAsVendorAndModel)
{
    const QList<ScannerDevice> devices = Scanner::devices();
    ASSERT_GE(devices.size(), 1);
    EXPECT_EQ(devices[0].name, QByteArray("test:0"));
    EXPECT_EQ(devices[0].displayName(), QStringLiteral("Noname frontend-tester"));
}

TEST_F(ScannerTest, OffersTheActiveOptionsWithTheirChoices)
{
    auto session = openPattern("Gray");
    // Four names are asked for and three options come back in the order of the request, because
    // the unknown name is left out.
    const QList<ScannerOption> options = session->options({"mode", "no-such-option", "resolution", "br-x"});
    ASSERT_EQ(options.size(), 3);
    EXPECT_EQ(options[0].name, QByteArray("mode"));
    EXPECT_TRUE(options[0].textChoices.contains(QStringLiteral("Color")));
    EXPECT_EQ(options[0].value.toString(), QStringLiteral("Gray"));
    EXPECT_EQ(options[1].unit, ScannerOptionUnit::Dpi);
    EXPECT_TRUE(options[1].hasRange);
    EXPECT_EQ(options[2].kind, ScannerOptionKind::Fixed);
    // A value outside the choices is refused, and the session then holds a text for the error.
    EXPECT_FALSE(session->setOption("mode", QStringLiteral("Infrared")));
    EXPECT_FALSE(session->errorText().isEmpty());
}

TEST_F(ScannerTest, ScansOnePictureInTheChosenModeAndResolution)
{
    auto session = openPattern("Color");
    const ScanResult at50 = session->scanFirstPicture();
    ASSERT_EQ(at50.status, ScanResult::Status::Done) << at50.error.toStdString();
    EXPECT_EQ(at50.frames, 1);
    // 80 x 100 mm, the backend's default area.
    EXPECT_NEAR(at50.image.width(), 157, 1);
    // At 50 dpi 80 mm are 80 / 25.4 * 50 = 157.5 pixels and 100 mm are 196.9, so one pixel either
    // way covers the rounding.
    EXPECT_NEAR(at50.image.height(), 197, 1);
    ASSERT_TRUE(session->setOption("resolution", 100.0));
    const ScanResult at100 = session->scanFirstPicture();
    ASSERT_EQ(at100.status, ScanResult::Status::Done);
    // The tolerance is 2 here because doubling the first width also doubles its rounding error.
    EXPECT_NEAR(at100.image.width(), 2 * at50.image.width(), 2);
    EXPECT_NEAR(at100.image.height(), 2 * at50.image.height(), 2);
    // A colour pattern, not one colour.
    EXPECT_NE(at50.image.pixel(0, 0), at50.image.pixel(at50.image.width() - 1, at50.image.height() / 2));
}

TEST_F(ScannerTest, AThreePassPictureIsAssembledFromItsThreeFrames)
{
    auto onePass = openPattern("Color");
    const ScanResult single = onePass->scanFirstPicture();
    // The first session is closed before the same device is opened again.
    onePass.reset();
    auto session = openPattern("Color");
    ASSERT_TRUE(session->setOption("three-pass", true));
    const ScanResult three = session->scanFirstPicture();
    ASSERT_EQ(three.status, ScanResult::Status::Done) << three.error.toStdString();
    EXPECT_EQ(three.frames, 3);
    // The one-pass picture is the reference, so the three frames must have been merged into equal
    // pixels.
    EXPECT_EQ(three.image, single.image);
}

TEST_F(ScannerTest, ADocumentFeederGivesOnlyItsFirstPage)
{
    auto flatbed = openPattern("Gray");
    const ScanResult page = flatbed->scanFirstPicture();
    flatbed.reset();
    auto session = openPattern("Gray");
    ASSERT_TRUE(session->setOption("source", QStringLiteral("Automatic Document Feeder")));
    // -1 can only change if the progress callback runs. For Gray the expected total is one byte a
    // pixel, for example 157 * 197 = 30929.
    qint64 lastExpected = -1;
    const ScanResult first = session->scanFirstPicture([&](qint64, qint64 expected) { lastExpected = expected; });
    ASSERT_EQ(first.status, ScanResult::Status::Done) << first.error.toStdString();
    EXPECT_EQ(first.frames, 1);
    EXPECT_EQ(first.image.size(), page.image.size());
    // Rules out that the two sizes are equal only because both pictures are empty.
    EXPECT_GT(page.image.height(), 100);
    EXPECT_EQ(lastExpected, qint64(page.image.width()) * page.image.height());
    // The batch was ended: the device takes the next scan.
    EXPECT_EQ(session->scanFirstPicture().status, ScanResult::Status::Done);
}

TEST_F(ScannerTest, CancelFromAnotherThreadEndsASlowScan)
{
    auto session = openPattern("Gray");
    // A byte at a time with a pause after each read: the scan would take minutes.
    ASSERT_TRUE(session->setOption("read-limit", true));
    ASSERT_TRUE(session->setOption("read-limit-size", 1));
    ASSERT_TRUE(session->setOption("read-delay", true));
    ASSERT_TRUE(session->setOption("read-delay-duration", 10000));
    // Written by the worker's progress callback and polled by the test thread, hence atomic.
    std::atomic_bool started{false};
    ScanResult result;
    std::thread worker([&] { result = session->scanFirstPicture([&](qint64, qint64) { started = true; }); });
    // Waits for the first progress call, so that the cancel meets a running scan and not one that
    // has yet to begin.
    while (!started)
        QThread::msleep(5);
    session->cancel();
    // The worker writes result, so it may be read only after the join.
    worker.join();
    EXPECT_EQ(result.status, ScanResult::Status::Cancelled);
    // A cancelled scan hands out no partly read picture.
    EXPECT_TRUE(result.image.isNull());
}

} // namespace
