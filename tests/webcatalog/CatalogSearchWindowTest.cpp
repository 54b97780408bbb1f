// The catalog search as the main window runs it, against the fake catalog server: the download
// window and its poll, Stop and the stop at once of a stalled page, the resume question with the
// window shown, the red strip and Resume with the window hidden, the strip's three looks, and the
// Colnect logo.

#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroCatalogSearch.h"
#include "fakes/FakeCatalogServer.h"
#include "framework/HvxQAPI.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroOpenUrl.h"
#include "framework/ZentaroWindowOpeners.h"
#include "platform/data/MemDataSet.h"
#include "platform/text/Translation.h"
#include "shell/FormZentaroMain.h"
#include "shell/ZentaroCatalogSearchInstall.h"
#include "shell/ZentaroMainProgressStrip.h"
#include "support/ScriptedMessageService.h"
#include "webcatalog/FormZentaroDlgDownload.h"
#include "webcatalog/FormZentaroImportDataFromWebParams.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

// Answers the resume question and notes what the download window showed at that moment.
class ResumeAnswers final : public IMessageService
{
public:
    // Installs this object as the message service and keeps the one it replaces for the
    // destructor. Two such objects therefore have to be destroyed in the reverse order of their
    // creation. `bar` is called inside showMessage, so whatever it captures must outlive this
    // object.
    explicit ResumeAnswers(std::function<QPair<int, int>()> bar) : m_bar(std::move(bar)) { m_previous = SetMessageService(this); }
    ~ResumeAnswers() override { SetMessageService(m_previous); }
    TModalResult showMessage(TMsgDlgType, const QString& text, TMsgDlgButtons, TMsgDlgBtn, const QString&) override
    {
        texts << text;
        // Read while the caller still waits for the answer, because a resumed run can change the
        // bar again as soon as this returns.
        barAtQuestion = m_bar();
        return answer;
    }
    QStringList texts;
    TModalResult answer = TMsgDlgBtn::mbYes;
    // Stays at -1, -1 while no question has been asked.
    QPair<int, int> barAtQuestion{-1, -1};

private:
    std::function<QPair<int, int>()> m_bar;
    IMessageService* m_previous = nullptr;
};

// Runs a real main window against the fake server. The review that ends a search is replaced by a
// counter, so `reviews` is the sign the tests wait for, and the buffer can be inspected without
// another window in the way.
class CatalogSearchWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Settings is global, and tests change it freely, so the whole object is copied here and
        // written back in TearDown.
        m_saved = *Settings;
        Settings->StartHomeModule = true;
        server = std::make_unique<FakeCatalogServer>();
        InstallCatalogSearch();
        // The row count is taken at the moment the review opens. Rows that arrive later do not
        // change it, which lets a test compare it with the buffer afterwards.
        TfrmZentaroMain::CatalogSearch.OpenQAPISearchResults = [this](TfrmZentaroMain&) {
            ++reviews;
            reviewRows = DMZentaroTemp->cdsImportCoinData->recordCount();
        };
        w = std::make_unique<TfrmZentaroMain>();
    }
    void TearDown() override
    {
        // The window goes first, while the server and the installed search it works with still
        // exist. The opener is cleared next because it captures this fixture.
        w.reset();
        TfrmZentaroMain::CatalogSearch.OpenQAPISearchResults = nullptr;
        UninstallCatalogSearch();
        server.reset();
        *Settings = m_saved;
    }

    // Coins are numbered from 1 to `count`. The last page may be partly filled: 120 records at 50
    // a page make three pages, the third with 20 records.
    void setRecords(int count, int pageSize)
    {
        QList<FakeCatalogRecord> records;
        for (int n = 1; n <= count; ++n)
            records << FakeCatalogRecord::coin(n);
        server->setRecords(records, pageSize);
    }
    // The result pages changed by `change` after the server built them.
    void overridePage(std::function<void(int page, FakeHttpServer::Reply& reply)> change)
    {
        const QString path = QString::fromLatin1(kPathQAPIMainSearch);
        // Always over the server's own pages, never over an earlier change.
        if (!m_basePage)
            m_basePage = server->handlerFor(path);
        // The saved handler is captured by value, so the new one does not depend on the member.
        // Tests that loop over cases call setRecords and then this method again, and they still
        // run on the handler saved the first time, which must therefore serve the records set
        // later.
        const FakeHttpServer::Handler base = m_basePage;
        server->setHandler(path, [base, change](const FakeHttpServer::Request& r) {
            FakeHttpServer::Reply reply = base(r);
            // The page number travels in the key p14. A request without it reaches `change` as
            // page 0.
            change(FakeCatalogServer::queryKeys(r.query).value(QStringLiteral("p14")).toInt(), reply);
            return reply;
        });
    }
    // What "Add Coins Automatically" does after the parameters dialog.
    void startSearch()
    {
        w->FQAPICountry = QStringLiteral("40");
        // The window is stored in the main window and shown before the search starts, so the run
        // finds it there from its first step.
        w->FfrmZentaroDlgDownload = TfrmZentaroMain::CatalogSearch.CreateDownloadDialog(*w);
        w->FfrmZentaroDlgDownload->show();
        TfrmZentaroMain::CatalogSearch.StartQAPISearch(*w, false);
    }
    QList<int> pages() const
    {
        // The pages are in the order of the requests and repeats are kept, so a page asked for
        // again after a failure appears twice.
        QList<int> p;
        for (const FakeHttpServer::Request& r : server->requests())
            if (r.path == QLatin1String(kPathQAPIMainSearch))
                p << FakeCatalogServer::queryKeys(r.query).value(QStringLiteral("p14")).toInt();
        return p;
    }
    // True as soon as the server has noted the request, even if the reply is still held back.
    // Tests use this to press Stop in the middle of a page.
    bool pageRequested(int page) const { return pages().contains(page); }
    // Null when there is no download window, so a check made while a run may be ending has to test
    // it first.
    TfrmZentaroDlgDownload* dlg() const { return qobject_cast<TfrmZentaroDlgDownload*>(w->FfrmZentaroDlgDownload.data()); }
    TZentaroMainProgressStrip* strip() const { return qobject_cast<TZentaroMainProgressStrip*>(w->panQAPIProgress); }
    MemDataSet& buffer() const { return *DMZentaroTemp->cdsImportCoinData; }
    QSet<QString> bufferNumbers() const
    {
        QSet<QString> numbers;
        // The loop moves the buffer's own cursor and leaves it at the end. The numbers go into a
        // set, so comparing its size with the row count reveals duplicates.
        MemDataSet& b = buffer();
        for (b.first(); !b.eof(); b.next())
            numbers.insert(b.fieldByName(QStringLiteral("UNIQUE_NUMBER")).asString());
        return numbers;
    }
    bool waitReview(int timeoutMs = 15000)
    {
        // qWaitFor keeps the event loop going, so timers and replies are handled during the wait.
        // It returns at once if `reviews` is already above zero, so a test with several runs must
        // reset the counter or wait for a higher value.
        return QTest::qWaitFor([this] { return reviews > 0; }, timeoutMs);
    }

    std::unique_ptr<FakeCatalogServer> server;
    std::unique_ptr<TfrmZentaroMain> w;
    int reviews = 0;
    // -1 means that no review has opened, as distinct from a review of 0 rows.
    int reviewRows = -1;

private:
    TSettings m_saved;
    FakeHttpServer::Handler m_basePage;
};

} // namespace

TEST_F(CatalogSearchWindowTest, AFreshSearchFillsTheBufferWhileTheWindowTakesInputThenOpensTheReview)
{
    struct Case
    {
        int records, pageSize;
        QList<int> pages;
    };
    // The cases are a part-filled last page, a last page that is exactly full (100 at 50 must not
    // lead to a request for page 3) and a search without hits, which must end in the review
    // without requesting a result page.
    for (const Case& c : QList<Case>{{120, 50, {1, 2, 3}}, {100, 50, {1, 2}}, {0, 50, {}}}) {
        SCOPED_TRACE(c.records);
        // The window and the server are shared by the three cases, so the counter and the request
        // log start again for each one.
        reviews = 0;
        server->clearRequests();
        setRecords(c.records, c.pageSize);
        // Holds each result page back long enough for the 50 ms watch below to catch the window
        // with its count on show.
        overridePage([](int, FakeHttpServer::Reply& reply) { reply.delayMs = 300; });
        // Rows of an earlier search: a fresh one starts on an empty buffer.
        buffer().append();
        // If this row survived, reviewRows would be one too high. In the case without hits it also
        // shows that the buffer is emptied even though no new row arrives.
        buffer().fieldByName(QStringLiteral("UNIQUE_NUMBER")).setAsString(QStringLiteral("old"));
        buffer().post();

        // The timer can fire only when the main thread returns to its event loop. A request that
        // blocked this thread would leave the tick count near zero.
        int ticks = 0;
        QTimer input;
        QObject::connect(&input, &QTimer::timeout, [&ticks] { ++ticks; });
        input.start(10);
        QStringList counts;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [this, &counts] {
            // The window disappears when the run ends, possibly between two samples, so dlg() is
            // tested before the label is read.
            if (dlg() && dlg()->labProgressCount->isVisible())
                counts << dlg()->labProgressCount->text();
        });
        watch.start(50);
        startSearch();
        // Checked before the event loop has turned, so the search must count as running as soon as
        // StartQAPISearch returns.
        EXPECT_TRUE(w->Downloading(false));
        ASSERT_TRUE(waitReview());
        input.stop();
        watch.stop();

        EXPECT_EQ(reviews, 1);
        EXPECT_EQ(reviewRows, c.records);
        EXPECT_EQ(pages(), c.pages);
        EXPECT_FALSE(bufferNumbers().contains(QStringLiteral("old")));
        EXPECT_EQ(DMZentaroTemp->FiQAPIDetailsCount, c.records);
        EXPECT_TRUE(w->FfrmZentaroDlgDownload.isNull());
        EXPECT_TRUE(w->panQAPIProgress->isHidden());
        EXPECT_FALSE(w->Downloading(false));
        EXPECT_GT(ticks, 10);   // the window went on taking input
        // The text has to be seen in one of the samples. The case without hits is left out, since
        // it shows no page progress that could be relied on here.
        if (!c.pages.isEmpty()) {
            EXPECT_TRUE(counts.contains(QString::number(c.records) + QStringLiteral(" records found")));
        }
    }
}

TEST_F(CatalogSearchWindowTest, StopDuringPage2Of3EndsAfterThatPageWithoutAQuestion)
{
    ScriptedMessageService messages;
    setRecords(150, 50);
    overridePage([](int page, FakeHttpServer::Reply& reply) {
        // Keeps page 2 open while the click arrives. The delay must stay shorter than the interval
        // of tmrQAPIForceStop, otherwise the page would be abandoned and 50 rows would remain
        // instead of 100.
        if (page == 2)
            reply.delayMs = 600;
    });
    startSearch();
    ASSERT_TRUE(QTest::qWaitFor([this] { return pageRequested(2); }, 10000));
    QTest::mouseClick(dlg()->btnStopSearch, Qt::LeftButton);
    ASSERT_TRUE(waitReview());
    EXPECT_EQ(pages(), (QList<int>{1, 2}));
    // Page 2 was already under way, so its rows are kept: two pages of 50.
    EXPECT_EQ(reviewRows, 100);
    EXPECT_TRUE(messages.shown().isEmpty());
    // The countdown started by Stop must end with the run, or it would go off later with nothing
    // to stop.
    EXPECT_FALSE(w->tmrQAPIForceStop->isActive());
}

TEST_F(CatalogSearchWindowTest, StopDuringAStalledPageOpensTheReviewAfterTheCountdownWithNothingLate)
{
    // Shortened so that the countdown runs out within the test.
    w->tmrQAPIForceStop->setInterval(400);
    setRecords(150, 50);
    overridePage([](int page, FakeHttpServer::Reply& reply) {
        // Far longer than the waits in this test, so page 2 can end only by being abandoned.
        if (page == 2)
            reply.delayMs = 60000;   // a server that does not answer
    });
    startSearch();
    ASSERT_TRUE(QTest::qWaitFor([this] { return pageRequested(2); }, 10000));
    QTest::mouseClick(dlg()->btnStopSearch, Qt::LeftButton);
    EXPECT_TRUE(w->tmrQAPIForceStop->isActive());
    ASSERT_TRUE(waitReview(5000));
    // Page 1 alone; the abandoned page adds nothing.
    EXPECT_EQ(reviewRows, 50);
    // Leaves time for a late row or a request for page 3 to show up before the buffer and the
    // request log are checked again.
    QTest::qWait(300);
    EXPECT_EQ(buffer().recordCount(), 50);
    EXPECT_EQ(pages(), (QList<int>{1, 2}));
    // Closing the program now does not wait for the stalled request (the bench times it).
    w.reset();
}

// Page 3 fails once in each case, after two pages of 100 are stored. The cases differ in whether
// the window is visible, how the question is answered and how the page is damaged.
TEST_F(CatalogSearchWindowTest, AFailureOnPage3Of5AsksToResumeOrShowsTheRedStripWithResume)
{
    struct Case
    {
        const char* name;
        bool hidden;
        // mbNone stands in the hidden cases, where no question may come up and the Resume button
        // on the strip decides instead.
        TModalResult answer;
        std::function<void(FakeHttpServer::Reply&)> fault;
    };
    const auto serverError = [](FakeHttpServer::Reply& r) { r.status = 500; };
    // Steps over 40 separators, each time moving just past the one found, which lands at the start
    // of record 41, and then keeps five characters of it. The page needs at least 40 separators:
    // when none is found, indexOf gives -1 and the search would begin again near the front. A page
    // of 100 records has enough.
    const auto cutAfter40 = [](FakeHttpServer::Reply& r) {
        const QByteArray whole = r.body;
        qsizetype at = 0;
        for (int i = 0; i < 40; ++i)
            at = whole.indexOf("];[", at) + 3;
        r.body = whole.left(at + 5);   // the 41st record only just begun
    };
    const QList<Case> cases{
        {"shown, Yes", false, TMsgDlgBtn::mbYes, serverError},
        {"shown, No", false, TMsgDlgBtn::mbNo, serverError},
        {"hidden, Resume", true, TMsgDlgBtn::mbNone, serverError},
        {"hidden, page cut after 40 records, Resume", true, TMsgDlgBtn::mbNone, cutAfter40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reviews = 0;
        server->clearRequests();
        setRecords(500, 100);
        // The handler holds this by reference. Only the first request for page 3 gets the fault;
        // the repeat is answered normally but late.
        bool failing = true;
        overridePage([&failing, &c](int page, FakeHttpServer::Reply& reply) {
            if (page == 3 && failing) {
                failing = false;
                c.fault(reply);
            } else if (page == 3) {
                reply.delayMs = 500;   // the resumed run's first poll sees where it starts
            }
        });
        ResumeAnswers answers([this] {
            return dlg() ? qMakePair(dlg()->ProgressBar->value(), dlg()->ProgressBar->maximum()) : qMakePair(-1, -1);
        });
        answers.answer = c.answer;
        startSearch();
        // A QPointer turns null when the window is destroyed, so the later comparison cannot be
        // met by a new window at the same address.
        QPointer<TfrmZentaroDlgDownload> first = dlg();
        if (c.hidden) {
            QTest::mouseClick(dlg()->btnHide, Qt::LeftButton);
            EXPECT_FALSE(w->panQAPIProgress->isHidden());
            EXPECT_EQ(strip()->ProgressState(), TZentaroMainProgressStrip::TProgressState::Running);
            // The strip has no signal to wait on here, so the Resume button becoming visible marks
            // the interruption.
            ASSERT_TRUE(QTest::qWaitFor([this] { return !strip()->resumeButton()->isHidden(); }, 15000));
            EXPECT_TRUE(answers.texts.isEmpty());
            EXPECT_EQ(strip()->ProgressState(), TZentaroMainProgressStrip::TProgressState::Interrupted);
            EXPECT_EQ(strip()->downloadingLabel()->text(),
                      "Connection to the server has been interrupted. Downloaded: 200 / 500 records");
            EXPECT_EQ(strip()->showButton()->text(), "Open Search Result");
            EXPECT_TRUE(strip()->progressBar()->isHidden());
            EXPECT_TRUE(w->FfrmZentaroDlgDownload.isNull());
            // Pages 1 and 2 only. In the cut case the 40 complete records of page 3 are not
            // stored, since the page is fetched again as a whole and they would otherwise appear
            // twice.
            EXPECT_EQ(buffer().recordCount(), 200);
            // An interrupted search still counts as running until it is resumed or its result is
            // opened.
            EXPECT_TRUE(w->Downloading(false));
            QTest::mouseClick(strip()->resumeButton(), Qt::LeftButton);
            EXPECT_TRUE(w->panQAPIProgress->isHidden());
            // The hidden window was gone once the run was interrupted, so this is a new one, made
            // by Resume.
            ASSERT_TRUE(dlg());
            EXPECT_TRUE(dlg()->isVisible());
        }
        if (!c.hidden && c.answer == TMsgDlgBtn::mbYes) {
            ASSERT_TRUE(QTest::qWaitFor([&answers] { return !answers.texts.isEmpty(); }, 15000));
            EXPECT_EQ(answers.texts, QStringList{"Connection to the server has been interrupted. Resume?"});
            // The bar counts pages, not records: two of five are done when page 3 fails.
            EXPECT_EQ(answers.barAtQuestion, qMakePair(2, 5));
            EXPECT_EQ(dlg(), first.data());   // the same window shows the resumed run
            EXPECT_EQ(buffer().recordCount(), 200);
            // These 300 ms end inside the 500 ms delay of the repeated page 3, so the bar is read
            // before any new page is in. It must still stand at 2 of 5 and not have gone back to
            // 0.
            QTest::qWait(300);
            EXPECT_EQ(dlg()->ProgressBar->value(), 2);
            EXPECT_EQ(dlg()->ProgressBar->maximum(), 5);
        }
        ASSERT_TRUE(waitReview());
        // After No the two stored pages go to the review and no further page is requested, so the
        // checks of a resumed run are skipped.
        if (c.answer == TMsgDlgBtn::mbNo) {
            EXPECT_EQ(reviewRows, 200);
            EXPECT_EQ(pages(), (QList<int>{1, 2, 3}));
            continue;
        }
        // The failed page is requested again, while pages 1 and 2 are not.
        EXPECT_EQ(pages(), (QList<int>{1, 2, 3, 3, 4, 5}));
        EXPECT_EQ(reviewRows, 500);
        EXPECT_EQ(bufferNumbers().size(), 500);   // no item number twice
    }
}

// Stop is pressed during a page that then fails, and the resume question is answered with Yes.
// Resuming has to cancel both the pending stop and its countdown.
TEST_F(CatalogSearchWindowTest, TheCountdownOfAnEarlierStopDoesNotStopTheResumedRun)
{
    // Counted from the click, the page fails at about 300 ms and the repeated page 2 is due at
    // about 800 ms. A countdown left running would go off at about 700 ms, in the middle of that
    // page, and leave 100 rows instead of 300.
    w->tmrQAPIForceStop->setInterval(700);
    setRecords(300, 100);
    bool failing = true;
    overridePage([&failing](int page, FakeHttpServer::Reply& reply) {
        if (page == 2 && failing) {
            failing = false;
            reply.delayMs = 300;
            reply.status = 500;
        } else if (page >= 2) {
            reply.delayMs = 500;   // the resumed run outlasts the first countdown
        }
    });
    // The bar does not matter in this test, so a constant pair is enough. The answer keeps its
    // default, Yes.
    ResumeAnswers answers([] { return qMakePair(0, 0); });
    startSearch();
    ASSERT_TRUE(QTest::qWaitFor([this] { return pageRequested(2); }, 10000));
    QTest::mouseClick(dlg()->btnStopSearch, Qt::LeftButton);
    ASSERT_TRUE(waitReview());
    EXPECT_EQ(answers.texts.size(), 1);
    EXPECT_EQ(reviewRows, 300);
    EXPECT_EQ(pages(), (QList<int>{1, 2, 2, 3}));
}

TEST_F(CatalogSearchWindowTest, HideShowAndTheFinishedStrip)
{
    setRecords(60, 20);
    // Three delayed pages take at least about 0.9 s, which leaves time to hide, show and close the
    // window while the search runs.
    overridePage([](int, FakeHttpServer::Reply& reply) { reply.delayMs = 300; });
    startSearch();
    QPointer<TfrmZentaroDlgDownload> window = dlg();
    QTest::mouseClick(window->btnHide, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(w->panQAPIProgress->isHidden());
    EXPECT_EQ(strip()->showButton()->text(), "Show Progress");
    // The strip shows the count on its bar while the window is hidden.
    ASSERT_TRUE(QTest::qWaitFor([this] { return strip()->progressBar()->format() == "60 records found"; }, 10000));
    QTest::mouseClick(strip()->showButton(), Qt::LeftButton);
    EXPECT_TRUE(w->panQAPIProgress->isHidden());
    // Show Progress brings back the same window instead of making a second one.
    EXPECT_EQ(dlg(), window.data());
    EXPECT_TRUE(window->isVisible());
    // Closing the window with the keyboard only hides it; the strip takes over.
    window->close();
    EXPECT_TRUE(window->isHidden());
    // waitReview would time out here, because with the window hidden the review does not open by
    // itself. The button's text marks the end of the run instead.
    ASSERT_TRUE(QTest::qWaitFor([this] { return strip()->showButton()->text() == "Open Search Result"; }, 15000));
    EXPECT_EQ(reviews, 0);   // the review waits for the user
    EXPECT_EQ(strip()->ProgressState(), TZentaroMainProgressStrip::TProgressState::Finished);
    EXPECT_EQ(strip()->downloadingLabel()->text(), "Download Finished:  60 Records Downloaded");
    EXPECT_TRUE(strip()->resumeButton()->isHidden());
    QTest::mouseClick(strip()->showButton(), Qt::LeftButton);
    // Checked without another wait, so the review has to open within the click.
    EXPECT_EQ(reviews, 1);
    EXPECT_EQ(reviewRows, 60);
    EXPECT_FALSE(w->Downloading(false));
}

TEST_F(CatalogSearchWindowTest, StripColoursAnimationAndTheColnectLogo)
{
    using S = TZentaroMainProgressStrip::TProgressState;
    EXPECT_EQ(TZentaroMainProgressStrip::StateColors(S::Finished), qMakePair(QColor("#AAFFAA"), QColor("#6CFF6C")));
    EXPECT_EQ(TZentaroMainProgressStrip::StateColors(S::Running), qMakePair(QColor("#FADE70"), QColor("#FFD86C")));
    EXPECT_EQ(TZentaroMainProgressStrip::StateColors(S::Interrupted), qMakePair(QColor("#FF7777"), QColor("#FF5151")));
    EXPECT_TRUE(w->findChild<QWidget*>(QStringLiteral("panGizmoQAPIProgress")));

    // Twelve different frames, shown in turn and round again.
    QSet<QByteArray> pixels;
    for (int i = 0; i < 12; ++i) {
        const QImage image = TfrmZentaroDlgDownload::ProgressFrame(i).toImage();
        // QByteArray copies the pixels here, so the set does not point into an image that is gone
        // after this turn of the loop.
        pixels.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(pixels.size(), 12);
    // A window of its own on the stack, with the main window as parent. It leaves the scope before
    // the main window is destroyed, so the parent does not try to delete it.
    TfrmZentaroDlgDownload window(w.get());
    // Thirteen steps go once past the end: step 12 must give index 0 and step 13 index 1.
    for (int step = 1; step <= 13; ++step) {
        window.AdvanceAnimation();
        EXPECT_EQ(window.FiImageIndex, step % 12);
    }

    QList<QUrl> opened;
    // OpenUrl is a replaceable global. It is put back straight after the click, because the
    // replacement refers to the local list.
    const auto savedOpen = OpenUrl;
    OpenUrl = [&opened](const QUrl& u) {
        opened << u;
        return true;
    };
    Settings->ColnectSiteAddress = QStringLiteral("https://colnect.example");
    window.show();
    QTest::mouseClick(window.imgColnect, Qt::LeftButton);
    OpenUrl = savedOpen;
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://colnect.example")});
}

TEST_F(CatalogSearchWindowTest, AddCoinsAutomaticallyAsksForTheParametersOrReopensTheKeptResults)
{
    setRecords(30, 20);
    const auto savedExec = TfrmZentaroMain::ExecModal;
    QStringList shown;
    int answer = QDialog::Accepted;
    // Stands in for running a dialog: it notes the class and returns the set answer at once. The
    // parameters are filled in even when the answer is Rejected, so it is the answer alone that
    // keeps the cancelled search from starting.
    TfrmZentaroMain::ExecModal = [&shown, &answer](QDialog& d) {
        shown << d.metaObject()->className();
        if (auto* params = qobject_cast<TfrmZentaroImportDataFromWebParams*>(&d)) {
            params->FParCountry = QStringLiteral("40");
            params->FParKeywords = QStringLiteral("7");
            params->FParIssuedYears = QStringLiteral("1959,1960");
            params->FParAdditionalImages = false;
            params->FCoinCount = 30;
        }
        return answer;
    };
    // A failed ASSERT leaves the test early. Without the guard ExecModal would then keep a lambda
    // that refers to dead locals.
    const auto restore = qScopeGuard([savedExec] { TfrmZentaroMain::ExecModal = savedExec; });
    ASSERT_TRUE(ZentaroWindowInstalled(TZentaroWindow::ImportDataFromWeb));

    // Cancelled parameters: nothing starts.
    answer = QDialog::Rejected;
    OpenZentaroWindow(TZentaroWindow::ImportDataFromWeb, w.get());
    EXPECT_EQ(shown, QStringList{"TfrmZentaroImportDataFromWebParams"});
    EXPECT_TRUE(w->FfrmZentaroDlgDownload.isNull());
    EXPECT_FALSE(w->Downloading(false));

    // OK: the parameters go to the main window and the search runs in its window.
    answer = QDialog::Accepted;
    overridePage([](int, FakeHttpServer::Reply& reply) { reply.delayMs = 300; });
    OpenZentaroWindow(TZentaroWindow::ImportDataFromWeb, w.get());
    EXPECT_EQ(w->FQAPICountry, "40");
    EXPECT_EQ(w->FQAPIKeywords, "7");
    EXPECT_EQ(w->FQAPIIssuedYears, "1959,1960");
    EXPECT_FALSE(w->FQAPIAdditionalImages);
    EXPECT_EQ(w->FQAPICoinCount, 30);
    ASSERT_TRUE(dlg());
    EXPECT_TRUE(dlg()->isVisible());
    // While it runs the command only brings the hidden window back.
    QTest::mouseClick(dlg()->btnHide, Qt::LeftButton);
    OpenZentaroWindow(TZentaroWindow::ImportDataFromWeb, w.get());
    // Two dialogs so far, the cancelled one and the accepted one. Calling the command during the
    // run must not add a third.
    EXPECT_EQ(shown.size(), 2);
    EXPECT_TRUE(dlg()->isVisible());
    EXPECT_TRUE(w->panQAPIProgress->isHidden());
    ASSERT_TRUE(waitReview());
    EXPECT_EQ(reviewRows, 30);
    // The last request belongs to the search just finished; the keyword must have reached the
    // server in the key p12.
    const QString query = server->requests().last().query;
    EXPECT_TRUE(query.contains(QStringLiteral("p12=7"))) << query.toStdString();

    // Kept results reopen the review without a new search.
    Settings->KeepQAPISearchResults = true;
    OpenZentaroWindow(TZentaroWindow::ImportDataFromWeb, w.get());
    // Read straight after the call: the review opens without a search to wait for, and no
    // parameters dialog is added.
    EXPECT_EQ(reviews, 2);
    EXPECT_EQ(shown.size(), 2);
    // Without them the parameters come again.
    Settings->KeepQAPISearchResults = false;
    answer = QDialog::Rejected;
    OpenZentaroWindow(TZentaroWindow::ImportDataFromWeb, w.get());
    EXPECT_EQ(shown.size(), 3);
}

TEST_F(CatalogSearchWindowTest, TextsHaveGerman)
{
    text::LanguageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.loadAllFromFile(
        QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil")));
    // The texts are looked up under the name of the class they are filed under, first the window's
    // and then those of the strip. The check covers the presence of an entry, not its wording.
    for (const char* t : {"Downloading Information", "Please wait while coin data is being downloaded...",
                          "Stop Downloading", "Hide"})
        EXPECT_TRUE(dispatcher.file().contains(10, "TfrmZentaroDlgDownload", QString::fromLatin1(t))) << t;
    for (const char* t : {"Connection to the server has been interrupted.", "Resume", "Open Search Result",
                          "Downloaded", "records", "Download Finished", "Records Downloaded", "Show Progress"})
        EXPECT_TRUE(dispatcher.file().contains(10, "TZentaroMainCatalogSearch", QString::fromLatin1(t))) << t;
}

// The worker is deleted from inside the review, while the main window still has its pointer to it.
// That pointer must turn null, so that neither the next search nor closing the window deletes the
// worker again.
TEST_F(CatalogSearchWindowTest, AWorkerReleasedThroughTheMainWindowIsNotFreedTwice)
{
    setRecords(40, 20);
    // The review lets the finished worker go when the results are not kept.
    TfrmZentaroMain::CatalogSearch.OpenQAPISearchResults = [this](TfrmZentaroMain& AMain) {
        ++reviews;
        delete AMain.FQAPISearchThread.data();
    };
    startSearch();
    ASSERT_TRUE(waitReview());
    EXPECT_TRUE(w->FQAPISearchThread.isNull());
    EXPECT_EQ(buffer().recordCount(), 40);
    // The next search and the close work on.
    startSearch();
    EXPECT_FALSE(w->FQAPISearchThread.isNull());
    // `reviews` is already 1, so waitReview would return at once; the wait is for the second
    // review.
    ASSERT_TRUE(QTest::qWaitFor([this] { return reviews == 2; }, 15000));
    // 40 and not 80: the second search also started on an empty buffer.
    EXPECT_EQ(buffer().recordCount(), 40);
    // Closed here so that a second delete would show up within this test. The reset in TearDown
    // then finds nothing left to do.
    w.reset();
}
