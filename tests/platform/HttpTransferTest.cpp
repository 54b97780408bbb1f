// The asynchronous GET: what counts as complete, where the body goes, and how it ends.

#include "fakes/FakeHttpServer.h"
#include "platform/net/HttpTransfer.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs one transfer to its end and returns the result by reference, not as a copy, so callers
// check it before the next run on the same t.
const net::HttpTransfer::Result& run(net::HttpTransfer& t, const QUrl& url, QIODevice* sink = nullptr, int idleMs = 10000)
{
    QSignalSpy done(&t, &net::HttpTransfer::finished);
    t.start(url, idleMs, sink);
    // wait() counts only signals that arrive while it runs, so finished must come from the event
    // loop and not from inside start(). Its 20 seconds outlast the default idle limit of 10, so a
    // silent server ends the transfer before the wait gives up.
    EXPECT_TRUE(done.wait(20000));
    EXPECT_EQ(done.count(), 1);
    EXPECT_FALSE(t.isRunning());
    return t.result();
}

} // namespace

TEST(HttpTransferTest, BodyGoesToTheSinkOnlyForASuccessfulReply)
{
    FakeHttpServer server;
    server.setReply("/file", QByteArray(100000, 'x'));
    server.setRedirect("/moved", "/file");
    server.setReply("/missing", "no such file here", 404);
    net::HttpTransfer t;

    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    const auto& ok = run(t, server.url("/moved"), &sink);  // redirect followed
    EXPECT_TRUE(ok.complete) << ok.error.toStdString();
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.received, 100000);
    EXPECT_EQ(ok.expected, 100000);
    EXPECT_EQ(sink.data(), QByteArray(100000, 'x'));
    // With a sink given, a successful body is not kept in the result as well.
    EXPECT_TRUE(ok.body.isEmpty());

    QBuffer sink2;
    sink2.open(QIODevice::WriteOnly);
    const auto& missing = run(t, server.url("/missing"), &sink2);
    EXPECT_FALSE(missing.complete);
    EXPECT_TRUE(missing.replied);
    EXPECT_EQ(missing.error, "404 Not Found");
    EXPECT_EQ(missing.body, "no such file here");  // the server's message, not the file
    EXPECT_TRUE(sink2.data().isEmpty());

    // Without a sink the error text lands in the same place, so callers read it one way in both
    // cases.
    const auto& text = run(t, server.url("/missing"));
    EXPECT_EQ(text.body, "no such file here");
}

TEST(HttpTransferTest, ACompressedBodyIsCompleteAlthoughLongerThanAnnounced)
{
    FakeHttpServer server;
    const QByteArray plain = QByteArray("Zentaro|7021|2023|setup.exe;").repeated(200);
    FakeHttpServer::Reply r;
    // mid(4) drops the uncompressed length that qCompress puts in front, which is not part of the
    // zlib stream. The rest inflates to 28 * 200 = 5600 bytes, so a plain comparison with the
    // announced length would wrongly fail.
    r.body = qCompress(plain).mid(4);  // a zlib stream: HTTP's "deflate"
    r.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("deflate")));
    server.setReply("/packed", r);
    net::HttpTransfer t;
    const auto& result = run(t, server.url("/packed"));
    EXPECT_TRUE(result.complete) << result.error.toStdString();
    EXPECT_EQ(result.body, plain);
}

TEST(HttpTransferTest, SilenceCutShortBodiesAndCancelEndIncomplete)
{
    FakeHttpServer server;
    server.setFault(FakeHttpServer::Fault::Stall, "/silent");
    server.setReply("/short", FakeHttpServer::truncatedReply(QByteArray(5000, 'y'), 1000));
    server.setReply("/slow", FakeHttpServer::slowReply(QByteArray(1 << 20, 'z'), 4096, 10));
    net::HttpTransfer t;

    // An idle limit of 200 ms keeps the test short; the transfer itself must give up, well before
    // run() does.
    const auto& silent = run(t, server.url("/silent"), nullptr, 200);
    EXPECT_FALSE(silent.complete);
    EXPECT_TRUE(silent.timedOut);

    const auto& cut = run(t, server.url("/short"));
    EXPECT_FALSE(cut.complete);
    EXPECT_FALSE(cut.replied);
    EXPECT_EQ(cut.error, "The connection closed after 1000 of 5000 bytes.");

    QSignalSpy done(&t, &net::HttpTransfer::finished);
    QSignalSpy progress(&t, &net::HttpTransfer::progress);
    t.start(server.url("/slow"), 10000);
    // Waiting for progress makes sure that cancel() hits a transfer under way, not one that has
    // yet to begin.
    ASSERT_TRUE(progress.wait(20000));
    t.cancel();
    EXPECT_EQ(done.count(), 1);  // at once
    EXPECT_FALSE(t.isRunning());
    EXPECT_TRUE(t.result().cancelled);
    EXPECT_FALSE(t.result().complete);
    // Lets the event loop deliver anything still queued, so that a late second finished would be
    // counted.
    QTest::qWait(50);
    EXPECT_EQ(done.count(), 1);  // and only once

    // Invalid addresses end too, without a request.
    const auto& invalid = run(t, QUrl("no address"));
    EXPECT_FALSE(invalid.complete);
    EXPECT_FALSE(invalid.error.isEmpty());
}
