// The catalog search's worker against the fake catalog server: pages requested, rows handed to
// the poll, stop after a page, stop at once during a stalled page, failures and the resume, and
// the remaining-time texts.

#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroCatalogSearch.h"
#include "platform/data/DataSet.h"
#include "platform/text/Translation.h"
#include "fakes/FakeCatalogServer.h"
#include "framework/HvxCatalogServer.h"
#include "framework/HvxSettings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSet>

#include <memory>

namespace {

// Runs the search worker, and later the run object built around it, against a local fake server
// and checks the pages requested, the rows delivered and the way each run ends. A test fills the
// server with records, may alter the reply to chosen pages, starts a worker and polls it. Polling
// also drives the server, so replies arrive only while a test polls. Rows add up across starts
// until a test clears them, which lets a resumed run be checked together with the one it
// continues.
class CatalogSearchThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = *Settings;
        server = std::make_unique<FakeCatalogServer>();
    }
    void TearDown() override
    {
        // The worker goes first because it may still be waiting for a reply from the server.
        worker.reset();
        server.reset();
        *Settings = m_saved;
    }

    void setRecords(int count, int pageSize)
    {
        QList<FakeCatalogRecord> records;
        for (int n = 1; n <= count; ++n)
            records << FakeCatalogRecord::coin(n);
        server->setRecords(records, pageSize);
    }

    // The result pages answered by `change` for the pages it takes, by the server otherwise.
    void overridePage(std::function<bool(int page, FakeHttpServer::Reply& reply)> change)
    {
        const QString path = QString::fromLatin1(kPathQAPIMainSearch);
        const FakeHttpServer::Handler base = server->handlerFor(path);
        // The normal reply is built first, so `change` edits a complete answer and a page it
        // leaves alone goes out as usual. Only its edits to `reply` count; the value it returns is
        // not read.
        server->setHandler(path, [base, change](const FakeHttpServer::Request& r) {
            FakeHttpServer::Reply reply = base(r);
            change(FakeCatalogServer::queryKeys(r.query).value(QStringLiteral("p14")).toInt(), reply);
            return reply;
        });
    }

    // `firstPage` is the number of pages already done, not the page to ask for: a resume with 2
    // starts by requesting page 3. `detailsCount` is likewise the number of records already
    // delivered, from which the worker goes on counting.
    TQAPISearchInputs inputs(bool resume = false, int firstPage = 0, int detailsCount = 0) const
    {
        TQAPISearchInputs in;
        in.country = QStringLiteral("40");
        in.head = TQAPIHead{QStringLiteral("10"), QStringLiteral("7020"), QStringLiteral("en")};
        in.countUrl = CatalogServerUrl(QString::fromLatin1(kPathQAPISearchRecCount));
        in.searchUrl = CatalogServerUrl(QString::fromLatin1(kPathQAPIMainSearch));
        in.timeoutMs = 20000;
        in.resume = resume;
        in.firstPage = firstPage;
        in.detailsCount = detailsCount;
        return in;
    }

    void start(const TQAPISearchInputs& in)
    {
        // Replacing the pointer destroys the previous worker, so its progress must be read before
        // the next start.
        worker = std::make_unique<TQAPISearchThread>(in);
        worker->start();
    }

    // The user-interface thread's side: polls until the run is finished (or `until` holds),
    // keeping the server's event loop going, and collects the rows.
    bool poll(int timeoutMs = 15000, const std::function<bool()>& until = {})
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            rows += worker->takeFinishedRows();
            if (worker->FFinished) {
                // The worker can hand over its last rows between the take above and the moment the
                // flag is seen. Without this second take those rows would be lost.
                rows += worker->takeFinishedRows();
                return true;
            }
            // Reached only while the worker is still running. Since both exits return true, a
            // caller that passes `until` cannot tell from the result which of the two happened.
            if (until && until())
                return true;
        }
        return false;
    }

    std::unique_ptr<FakeCatalogServer> server;
    std::unique_ptr<TQAPISearchThread> worker;
    QList<TCatalogRecordRow> rows;

private:
    TSettings m_saved;
};

} // namespace

TEST_F(CatalogSearchThreadTest, PagesFollowTheCountReply)
{
    struct Case
    {
        int records, pageSize;
        QList<int> pages;
    };
    // The page count is the record count divided by the page size, rounded up: 120 by 50 needs 3
    // pages, 7 by 3 needs 3. An exact fit such as 100 by 50 must not ask for an empty third page,
    // and no records means no page request at all.
    const QList<Case> cases{{120, 50, {1, 2, 3}}, {100, 50, {1, 2}}, {0, 50, {}}, {7, 3, {1, 2, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        rows.clear();
        setRecords(c.records, c.pageSize);
        start(inputs());
        ASSERT_TRUE(poll());
        EXPECT_FALSE(worker->FError) << worker->errorText().toStdString();
        EXPECT_EQ(worker->requestedPages(), c.pages);
        EXPECT_EQ(rows.size(), c.records);
        const TQAPISearchProgress p = worker->progress();
        EXPECT_EQ(p.packetCount, c.pages.size());
        EXPECT_EQ(p.packetNoProgress, c.pages.size());
        EXPECT_EQ(p.detailsCount, c.records);
        // An empty result leaves the text empty; it does not read "0 records found".
        EXPECT_EQ(p.progress, c.records > 0 ? QString::number(c.records) + " records found" : QString());
        if (c.records > 0) {
            EXPECT_EQ(rows.first().UNIQUE_NUMBER, "1");
            EXPECT_EQ(rows.last().UNIQUE_NUMBER, QString::number(c.records));
        }
    }
}

TEST_F(CatalogSearchThreadTest, RemainingTimeTexts)
{
    // The values follow (total - done) * time / done: with 20 of 120 done in 10 seconds, the other
    // 100 need 50. The two cases below land on a half, where rounding half up would give 1 for the
    // first.
    EXPECT_EQ(QAPIRemainingSeconds(120, 20, 10.0f), 50);
    EXPECT_EQ(QAPIRemainingSeconds(3, 2, 1.0f), 0);   // 0.5 rounds to even
    EXPECT_EQ(QAPIRemainingSeconds(5, 2, 1.0f), 2);   // 1.5 rounds to even
    struct Case
    {
        int seconds;
        const char* text;
    };
    // Hours appear only from 3600 seconds on, while minutes are shown even when they are 0. Each
    // unit takes the singular for exactly 1: 3721 is 3600 + 2 * 60 + 1, so "1 Hour, 2 Minutes and
    // 1 Second".
    const Case cases[] = {
        {50, "Remaining Time: About 0 Minutes and 50 Seconds"},
        {3601, "Remaining Time: About 1 Hour, 0 Minutes and 1 Second"},
        {3721, "Remaining Time: About 1 Hour, 2 Minutes and 1 Second"},
        {7322, "Remaining Time: About 2 Hours, 2 Minutes and 2 Seconds"},
        {61, "Remaining Time: About 1 Minute and 1 Second"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatRemainingTime(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST_F(CatalogSearchThreadTest, StopEndsAfterTheCurrentPage)
{
    setRecords(120, 50);
    // Page 2 takes its time, so Stop arrives while it is on its way.
    overridePage([](int page, FakeHttpServer::Reply& reply) {
        if (page == 2)
            reply.delayMs = 400;
        return true;
    });
    start(inputs());
    // Two requested pages mean that page 2 has been asked for but, with its 400 ms delay, not yet
    // answered.
    ASSERT_TRUE(poll(15000, [this] { return worker->requestedPages().size() == 2; }));
    worker->FStop = true;
    ASSERT_TRUE(poll());
    EXPECT_FALSE(worker->FError);
    EXPECT_EQ(worker->requestedPages(), (QList<int>{1, 2}));
    // Page 2 is still delivered in full, 50 + 50 rows, and page 3 is never requested.
    EXPECT_EQ(rows.size(), 100);
}

TEST_F(CatalogSearchThreadTest, StopAtOnceEndsAStalledPageWithoutLateRows)
{
    setRecords(120, 50);
    overridePage([](int page, FakeHttpServer::Reply& reply) {
        if (page == 2)
            reply.delayMs = 60000;   // a server that does not answer
        return true;
    });
    start(inputs());
    ASSERT_TRUE(poll(15000, [this] { return worker->requestedPages().size() == 2; }));
    worker->FStop = true;
    // FStop is only looked at between pages, so on its own it cannot end a request that is
    // waiting. That takes ForceStop.
    EXPECT_FALSE(poll(300));   // still waiting for page 2
    worker->ForceStop();
    ASSERT_TRUE(poll(3000));   // the waiting request ends at once
    // The request broken off by ForceStop counts as a stop, not as an error, and only the 50 rows
    // of page 1 remain.
    EXPECT_FALSE(worker->FError);
    EXPECT_EQ(rows.size(), 50);
    EXPECT_TRUE(worker->takeFinishedRows().isEmpty());
    EXPECT_TRUE(worker->wait(3000));

    // Destroying a worker that waits for a reply does not wait for the reply.
    rows.clear();
    start(inputs());
    ASSERT_TRUE(poll(15000, [this] { return worker->requestedPages().size() == 2; }));
    QElapsedTimer clock;
    clock.start();
    worker.reset();
    // The limit is far below the 60 second delay of page 2, so passing means the reply was not
    // waited for.
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(CatalogSearchThreadTest, FailureAndResumeKeepEveryRecordOnce)
{
    struct Case
    {
        const char* name;
        std::function<void(FakeHttpServer::Reply&)> fault;
    };
    const QList<Case> cases{
        {"server error", [](FakeHttpServer::Reply& r) { r.status = 500; }},
        {"error page", [](FakeHttpServer::Reply& r) { r.body = "<html><body>Unavailable</body></html>"; }},
        {"dropped", [](FakeHttpServer::Reply& r) { r.sendOnly = r.body.size() / 2; }},
        {"cut after 40 records",
         [](FakeHttpServer::Reply& r) {
             const QByteArray whole = r.body;
             // Each step moves `at` just past the next "];[" separator. After 40 steps it stands
             // at the start of record 41, and five more characters leave that record unfinished.
             qsizetype at = 0;
             for (int i = 0; i < 40; ++i)
                 at = whole.indexOf("];[", at) + 3;
             r.body = whole.left(at + 5);   // the 41st record only just begun
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows.clear();
        setRecords(500, 100);
        // The handler holds this flag by reference, so clearing it later repairs the server
        // without installing a new handler.
        bool failing = true;
        overridePage([&failing, &c](int page, FakeHttpServer::Reply& reply) {
            if (page == 3 && failing)
                c.fault(reply);
            return true;
        });
        start(inputs());
        ASSERT_TRUE(poll());
        EXPECT_TRUE(worker->FError);
        // Only pages 1 and 2 count, even when page 3 brought 40 whole records before the cut. A
        // resume fetches page 3 again from its start, so handing those 40 over now would deliver
        // them twice.
        EXPECT_EQ(rows.size(), 200);
        const TQAPISearchProgress interrupted = worker->progress();
        EXPECT_EQ(interrupted.packetNoProgress, 2);
        EXPECT_EQ(interrupted.packetCount, 5);
        EXPECT_EQ(interrupted.detailsCount, 200);

        failing = false;
        start(inputs(true, interrupted.packetNoProgress, interrupted.detailsCount));
        // No reply can have come in yet, as nothing has been polled since the start. The 2 is
        // therefore taken over from the inputs, and progress does not fall back to zero on a
        // resume.
        EXPECT_EQ(worker->progress().packetNoProgress, 2);
        ASSERT_TRUE(poll());
        EXPECT_FALSE(worker->FError) << worker->errorText().toStdString();
        EXPECT_EQ(worker->requestedPages(), (QList<int>{3, 4, 5}));
        // The rows were not cleared between the runs: 200 from the first plus 300 from pages 3 to
        // 5. The set of numbers below then shows that none of the 500 is a duplicate.
        ASSERT_EQ(rows.size(), 500);
        QSet<QString> numbers;
        for (const TCatalogRecordRow& r : rows)
            numbers.insert(r.UNIQUE_NUMBER);
        EXPECT_EQ(numbers.size(), 500);
        EXPECT_EQ(worker->progress().detailsCount, 500);
    }
}

TEST_F(CatalogSearchThreadTest, PreviewIsTheFirstRecordWithAFrontPicture)
{
    QList<FakeCatalogRecord> records;
    FakeCatalogRecord noFront = FakeCatalogRecord::coin(1);
    // Record 1 still arrives as a row; only the preview passes over it, which is why the coin name
    // is expected from rows[1].
    noFront.text(19, QStringLiteral("0"));
    records << noFront << FakeCatalogRecord::coin(2) << FakeCatalogRecord::coin(3);
    server->setRecords(records, 50);
    start(inputs());
    ASSERT_TRUE(poll());
    ASSERT_EQ(rows.size(), 3);
    const TQAPISearchProgress p = worker->progress();
    EXPECT_EQ(p.coinName, rows[1].NAME);
    // The pictures are released at the end of the run.
    EXPECT_TRUE(p.pictureFront.isEmpty());
}

TEST_F(CatalogSearchThreadTest, PolledRowsEnterTheBufferInOrder)
{
    setRecords(5, 2);
    start(inputs());
    ASSERT_TRUE(poll());
    TDMZentaroTemp temp;
    temp.CreateImportCoinData();
    DataSet& buffer = *temp.cdsImportCoinData;
    // The split into 3 and 2 ignores the page limits of 2, 2 and 1. The second call must add
    // behind the rows already there.
    EXPECT_EQ(AppendCatalogRows(buffer, rows.mid(0, 3)), 3);
    EXPECT_EQ(AppendCatalogRows(buffer, rows.mid(3)), 2);
    ASSERT_EQ(buffer.recordCount(), 5);
    buffer.first();
    for (int n = 1; n <= 5; ++n, buffer.next()) {
        EXPECT_EQ(buffer.fieldByName("UNIQUE_NUMBER").asString(), QString::number(n));
        EXPECT_EQ(buffer.fieldByName("NAME").asString(), rows[n - 1].NAME);
        EXPECT_FALSE(buffer.fieldByName("CHECKED").asBoolean());
        EXPECT_EQ(buffer.fieldByName("IMAGE_FRONT_SMALL").value().toByteArray(), rows[n - 1].IMAGE_FRONT_SMALL);
    }
}

TEST_F(CatalogSearchThreadTest, RunMovesRowsStopsAndResumes)
{
    TDMZentaroTemp temp;
    temp.CreateImportCoinData();
    // Works on the data set owned by `temp`, so it is declared after it and destroyed before it.
    TQAPISearchRun run(*temp.cdsImportCoinData);
    // The time between Stop and the forced end of a request that is still waiting. It is short
    // here so that the stalled page below ends quickly.
    run.ForceStopDelayMs = 300;
    const auto pollRun = [&run](int timeoutMs = 15000) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (run.Poll())
                return true;
        }
        return false;
    };
    const auto waitFor = [](const std::function<bool()>& until) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 15000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (until())
                return true;
        }
        return false;
    };

    // A failure on page 3 of 5, then the resume: every record once.
    setRecords(500, 100);
    bool failing = true;
    int stallPage = 0;
    // Both variables are held by reference and steer the server from the test body. Result pages
    // count from 1, so a `stallPage` of 0 stalls none.
    overridePage([&failing, &stallPage](int page, FakeHttpServer::Reply& reply) {
        if (page == 3 && failing)
            reply.status = 500;
        if (page == stallPage)
            reply.delayMs = 60000;
        return true;
    });
    run.Start(inputs(), false);
    ASSERT_TRUE(pollRun());
    EXPECT_TRUE(run.Failed());
    EXPECT_EQ(run.DetailsCount(), 200);
    EXPECT_EQ(temp.cdsImportCoinData->recordCount(), 200);
    EXPECT_EQ(run.Progress().packetNoProgress, 2);

    failing = false;
    // The inputs are the plain ones, without a first page or a count. The run supplies both from
    // its previous state, as the requested pages 3 to 5 show, and keeps the 200 records already in
    // the buffer.
    run.Start(inputs(), true);
    ASSERT_TRUE(pollRun());
    EXPECT_FALSE(run.Failed());
    EXPECT_EQ(run.Worker()->requestedPages(), (QList<int>{3, 4, 5}));
    EXPECT_EQ(run.DetailsCount(), 500);
    EXPECT_EQ(temp.cdsImportCoinData->recordCount(), 500);

    // A fresh search empties the buffer; Stop while page 2 stalls ends the run after the
    // countdown, without failure, with the first page's rows.
    stallPage = 2;
    run.Start(inputs(), false);
    // The buffer is emptied by Start itself, before the first Poll.
    EXPECT_EQ(temp.cdsImportCoinData->recordCount(), 0);
    ASSERT_TRUE(waitFor([&run] { return run.Worker()->requestedPages().size() == 2; }));
    run.Stop();
    ASSERT_TRUE(pollRun(5000));
    EXPECT_FALSE(run.Failed());
    EXPECT_EQ(run.DetailsCount(), 100);
    EXPECT_EQ(temp.cdsImportCoinData->recordCount(), 100);

    // Stop, then a failure within the countdown, then the resume: the first countdown does not
    // stop the resumed run. The countdown is long enough that the failure always comes
    // first, even on a slow machine.
    run.ForceStopDelayMs = 1500;
    stallPage = 0;
    failing = true;
    overridePage([&failing](int page, FakeHttpServer::Reply& reply) {
        if (page == 2 && failing) {
            reply.delayMs = 200;
            reply.status = 500;
        }
        if (page == 3)
            reply.delayMs = 2000;   // the resumed run outlasts the first countdown
        return true;
    });
    run.Start(inputs(), false);
    ASSERT_TRUE(waitFor([&run] { return run.Worker()->requestedPages().size() == 2; }));
    run.Stop();
    ASSERT_TRUE(pollRun(5000));
    // A failure that arrives after Stop is still reported as a failure.
    ASSERT_TRUE(run.Failed());
    failing = false;
    run.Start(inputs(), true);
    ASSERT_TRUE(pollRun());
    EXPECT_FALSE(run.Failed());
    // 100 records from page 1 of the first run and 400 from pages 2 to 5. A leftover countdown
    // would have ended the run short of that.
    EXPECT_EQ(run.DetailsCount(), 500);
    EXPECT_EQ(temp.cdsImportCoinData->recordCount(), 500);
}

TEST_F(CatalogSearchThreadTest, TextsHaveGermanAndTheUnitWordsStay)
{
    text::LanguageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.loadAllFromFile(
        QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil")));
    // The texts are looked up under the class name "TQAPISearchThread" and must match the English
    // source exactly, so rewording one in the code loses its translation.
    for (const char* text : {"Updating Lookup Data...", "Remaining Time: Calculating...", "Remaining Time: About",
                             "records found"})
        EXPECT_TRUE(dispatcher.file().contains(10, "TQAPISearchThread", QString::fromLatin1(text))) << text;
    dispatcher.setActiveLanguage(10);
    // Only the leading phrase is translated; the unit words stay English even with German active.
    EXPECT_EQ(FormatRemainingTime(3721), "Verbleibende Zeit: etwa 1 Hour, 2 Minutes and 1 Second");
    dispatcher.setActiveLanguage(1);
    EXPECT_EQ(FormatRemainingTime(3721), "Remaining Time: About 1 Hour, 2 Minutes and 1 Second");
}

TEST_F(CatalogSearchThreadTest, ShortRowsAreSkippedWithoutEstimateOrFailure)
{
    QList<FakeCatalogRecord> records;
    for (int n = 1; n <= 3; ++n)
        records << FakeCatalogRecord::coin(n).shortRow(20);
    server->setRecords(records, 50);
    start(inputs());
    ASSERT_TRUE(poll());
    // Rows too short to use are dropped one by one without failing the run, and the page still
    // counts as requested.
    EXPECT_FALSE(worker->FError);
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(worker->requestedPages(), QList<int>{1});
    // With no usable record there is nothing to base an estimate on, so the caption keeps its
    // initial text.
    EXPECT_EQ(worker->progress().remainingTimeCaption, "Remaining Time: Calculating...");
}
