// The picture viewers: where they open, the catalog server's high-quality pictures against the
// fake server (found, failing, no picture, stalled), "Save image as..." with its file names and
// held bytes, the item count of the viewers' unit and the texts.

#include "../collection/CollectionTestSupport.h"
#include "../support/LanguageTextsRecorder.h"
#include "fakes/FakeCatalogServer.h"

#include "editing/FormZentaroDlgPicture.h"
#include "editing/FormZentaroDlgPictureDouble.h"
#include "editing/ZentaroPictureViewerWindows.h"
#include "framework/HvxFileDialogs.h"
#include "framework/ZentaroHighQualityPictures.h"
#include "framework/ZentaroPictureViewers.h"
#include "platform/text/Translation.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace {

// ---- where a viewer opens

struct PlaceCase
{
    // Also becomes the last part of the test's name, so it must be unique and may hold only
    // letters, digits and underscores.
    const char* name;
    // Height comes before width here: {300, 200, 400, 500} is a window 500 wide and 400 high with
    // its corner at (300, 200).
    int left, top, height, width;   // the stored place
    bool stored;                    // opens there (else centred on the owner)
};

// Feeds plain rectangles to PictureViewerPlace, so the choice between the stored and the centred
// place is tested without opening a window.
class PictureViewerPlaceTest : public ::testing::TestWithParam<PlaceCase>
{
};

// A stored place counts only when its right and bottom edges stay within the 1920 x 1080 desktop.
// Left 1320 with width 600 ends at exactly 1920 and is taken; 1500 with 600 would end at 2100 and
// is refused, as is top 900 with height 300, which ends at 1200.
TEST_P(PictureViewerPlaceTest, TheStoredPlaceIsUsedOnlyWhenItFitsTheDesktop)
{
    const PlaceCase& c = GetParam();
    const QRect desktop(0, 0, 1920, 1080);
    const QRect owner(200, 100, 800, 600);
    const QSize client(441, 264);
    const TPictureViewerPlace place = PictureViewerPlace(desktop, c.left, c.top, c.height, c.width, owner, client);
    if (c.stored) {
        EXPECT_EQ(place.position, QPoint(c.left, c.top));
        EXPECT_EQ(place.clientSize, QSize(c.width, c.height));
    } else {
        // A refused place loses its size as well: the client size falls back to the default passed
        // in, not to the stored height and width.
        EXPECT_EQ(place.clientSize, client);
        // Integer halves are used on both sides. The owner's centre is (599, 399) and half the
        // client is (220, 132), so the viewer is expected at (379, 267).
        EXPECT_EQ(place.position, owner.center() - QPoint(client.width() / 2, client.height() / 2));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, PictureViewerPlaceTest,
    ::testing::Values(PlaceCase{"NothingStoredYet", 0, 0, 0, 0, false},
                      PlaceCase{"StoredAndFitting", 300, 200, 400, 500, true},
                      PlaceCase{"RightEdgeExactly", 1320, 0, 300, 600, true},
                      PlaceCase{"Left1500Width600", 1500, 100, 300, 600, false},
                      PlaceCase{"BelowTheDesktop", 100, 900, 300, 400, false}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// ---- the windows

class ScriptedSaveDialogs : public HvxFileDialogs
{
public:
    // The object registers itself as the file dialogs and takes itself out again when destroyed.
    // It must therefore be alive around each save command a test runs, and two of them must not
    // overlap, since the end of one clears the registration of the other.
    ScriptedSaveDialogs() { SetFileDialogs(this); }
    ~ScriptedSaveDialogs() override { SetFileDialogs(nullptr); }
    QString getOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString getSaveFileName(const QString& ACaption, const QString& AStart, const QString& AFilter) override
    {
        // Only the file name of the suggested path is kept, so the expected text does not depend
        // on the folder the viewer starts in.
        asked << ACaption + u'|' + QFileInfo(AStart).fileName() + u'|' + AFilter;
        // An empty answer, which is also the initial state, stands for Cancel.
        return answer;
    }
    QString answer;
    QStringList asked;
};

// Every picture in these tests is a single flat colour, so its source can be told both from the
// bytes and from one decoded pixel.
QByteArray jpeg(const QColor& AColour)
{
    return FakeTinyJpeg(AColour, 60, 40);
}

// Compares the middle pixel with a tolerance below 40 per channel, because JPEG does not keep
// colours exactly: (254, 0, 0) passes for red, while blue misses by far. A null image counts as
// showing nothing and must be ruled out before a pixel is read.
bool shows(const QImage& APicture, QRgb AColour)
{
    if (APicture.isNull())
        return false;
    const QColor c = APicture.pixelColor(APicture.width() / 2, APicture.height() / 2);
    const QColor want(AColour);
    return qAbs(c.red() - want.red()) < 40 && qAbs(c.green() - want.green()) < 40 && qAbs(c.blue() - want.blue()) < 40;
}

// The fake server is a member and so runs before SetUp, which points the catalog address at it.
// Tests set up the server first and open the viewer afterwards, because the pictures are requested
// while the viewer is being opened.
class PictureViewersTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, as the lines after it write to Settings.
        DataModuleTest::SetUp();
        Settings->CatalogServerAddress = server.baseUrl();
        // A short limit keeps the test of the stalled server quick. TearDown passes 0 again, so
        // that the 400 does not reach other tests.
        SetHighQualityPictureTimeout(400);
        owner = std::make_unique<QWidget>();
        owner->setGeometry(60, 50, 500, 400);
        owner->show();
        // The viewers are centred on this window, so it has to be on screen before a test measures
        // against it. A failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.get()));
    }
    void TearDown() override
    {
        owner.reset();
        SetHighQualityPictureTimeout(0);
        DataModuleTest::TearDown();
    }
    // Counts by the start of the target, whatever item number and side follow it. Other requests,
    // such as the reachability check, are left out.
    int hqRequests() const
    {
        int n = 0;
        for (const QString& target : server.requestedTargets())
            n += target.startsWith(QString::fromLatin1(kPathQAPIReturnImageHQ)) ? 1 : 0;
        return n;
    }

    FakeCatalogServer server;
    std::unique_ptr<QWidget> owner;
    // Stored pictures are blue and green, served ones red and yellow, so a mix-up of side or of
    // source shows up in the comparisons.
    const QByteArray storedFront = jpeg(Qt::blue);
    const QByteArray storedBack = jpeg(Qt::green);
    const QByteArray hqFront = jpeg(Qt::red);
    const QByteArray hqBack = jpeg(Qt::yellow);
};

TEST_F(PictureViewersTest, WithoutAnItemNumberOnlyTheStoredPicturesAreShown)
{
    // The server does hold a picture for 4711, and the item number passed below is two blanks.
    // Blanks must count as no number, so that not even the reachability request is sent.
    server.setHighQualityPicture(QStringLiteral("4711"), u'F', hqFront);
    QPointer<TfrmZentaroDlgPictureDouble> viewer = ShowPictureDouble(storedFront, storedBack, QStringLiteral("Coin"),
                                                                     owner.get(), QStringLiteral("  "));
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Coin"));
    EXPECT_TRUE(viewer->labLoading->isHidden());
    EXPECT_EQ(viewer->imgFront->Bytes(), storedFront);
    EXPECT_EQ(viewer->imgBack->Bytes(), storedBack);
    EXPECT_TRUE(viewer->isVisible());
}

// Each side is decided on its own: a failing back does not take away a front that was found. The
// checks follow the call directly without running an event loop, so the replies must have been
// dealt with by the time ShowPictureDouble returns.
TEST_F(PictureViewersTest, EachPictureTakesItsHighQualityReplyOnlyWhenItCounts)
{
    const struct
    {
        const char* name;
        std::function<void(FakeCatalogServer&)> serve;
        bool frontHQ, backHQ;
        // A failing or unreadable reply for one side does not stop the request for the other,
        // hence 2 in those cases. A server that cannot be reached is never asked for a picture,
        // hence 0.
        int requests;   // high-quality requests sent
    } cases[] = {
        {"both found",
         [this](FakeCatalogServer& s) {
             s.setHighQualityPicture(QStringLiteral("4711"), u'F', hqFront);
             s.setHighQualityPicture(QStringLiteral("4711"), u'B', hqBack);
         },
         true, true, 2},
        {"front found, back failing",
         [this](FakeCatalogServer& s) {
             s.setHighQualityPicture(QStringLiteral("4711"), u'F', hqFront);
             s.setHighQualityPicture(QStringLiteral("4711"), u'B', hqBack);
             s.failHighQualityPicture(u'B');
         },
         true, false, 2},
        {"replies that are no picture",
         [](FakeCatalogServer& s) {
             s.setHighQualityPicture(QStringLiteral("4711"), u'F', QByteArray(200, 'x'));
             s.setCatalogFault(FakeCatalogServer::CatalogFault::HtmlPage, QString::fromLatin1(kPathQAPIReturnImageHQ));
         },
         false, false, 2},
        {"server unreachable",
         [](FakeCatalogServer& s) { s.setFault(FakeHttpServer::Fault::Refuse); },
         false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A server of its own for each case also starts the list of requests at zero and leaves no
        // fault behind for the next one.
        FakeCatalogServer fresh;   // the setting now points here
        c.serve(fresh);
        QPointer<TfrmZentaroDlgPictureDouble> viewer =
            ShowPictureDouble(storedFront, storedBack, QStringLiteral("Coin"), owner.get(), QStringLiteral("4711"));
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->imgFront->Bytes(), c.frontHQ ? hqFront : storedFront);
        EXPECT_EQ(viewer->imgBack->Bytes(), c.backHQ ? hqBack : storedBack);
        // The byte comparison shows which data the box holds; this one shows that the decoded
        // front really is that picture, red when served and blue when stored.
        EXPECT_TRUE(shows(viewer->FrontPicture(), c.frontHQ ? qRgb(255, 0, 0) : qRgb(0, 0, 255)));
        EXPECT_TRUE(viewer->labLoading->isHidden());
        int sent = 0;
        for (const QString& target : fresh.requestedTargets())
            if (target.startsWith(QString::fromLatin1(kPathQAPIReturnImageHQ))) {
                // The order is fixed as well: the first picture request must be for the front (F),
                // the second for the back (B).
                EXPECT_TRUE(target.endsWith(sent == 0 ? QStringLiteral("?p1=4711&p2=F") : QStringLiteral("?p1=4711&p2=B")))
                    << target.toStdString();
                ++sent;
            }
        EXPECT_EQ(sent, c.requests);
        // The viewer goes before the next case opens its own, and while the server of this case
        // still exists.
        delete viewer.data();
    }
}

TEST_F(PictureViewersTest, AStalledServerEndsInTheStoredPictures)
{
    // The picture requests stall: the first one times out and the second is not sent.
    server.setHighQualityPicture(QStringLiteral("4711"), u'F', hqFront);
    // Only the path of the high-quality pictures stalls. The reachability request is still
    // answered, so the viewer gets as far as asking for the front.
    server.setCatalogFault(FakeCatalogServer::CatalogFault::Stall, QString::fromLatin1(kPathQAPIReturnImageHQ));
    QPointer<TfrmZentaroDlgPictureDouble> viewer =
        ShowPictureDouble(storedFront, storedBack, QStringLiteral("Coin"), owner.get(), QStringLiteral("4711"));
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->imgFront->Bytes(), storedFront);
    EXPECT_EQ(viewer->imgBack->Bytes(), storedBack);
    // One request and not two: after a timeout the back is given up as well, so the user waits
    // through the limit only once.
    EXPECT_EQ(hqRequests(), 1);
    delete viewer.data();

    // The reachability request stalls: no picture is asked for.
    server.clearRequests();
    server.setFault(FakeHttpServer::Fault::Stall, QStringLiteral("/Common/IsInternetConnection.php"));
    QPointer<TfrmZentaroDlgPicture> one =
        ShowPicture(storedFront, QStringLiteral("Coin"), owner.get(), QStringLiteral("4711"));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->dbeImage->Bytes(), storedFront);
    EXPECT_EQ(hqRequests(), 0);
}

TEST_F(PictureViewersTest, TheOnePictureViewerAsksForTheAdditionalPicture)
{
    // The single picture is asked for as side A, not F or B. The stored picture is green and the
    // served one red, so the bytes tell which of them won.
    server.setHighQualityPicture(QStringLiteral("4711"), u'A', hqFront);
    QPointer<TfrmZentaroDlgPicture> viewer =
        ShowPicture(storedBack, QStringLiteral("Coin 7"), owner.get(), QStringLiteral("4711"));
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Coin 7"));
    EXPECT_EQ(viewer->dbeImage->Bytes(), hqFront);
    EXPECT_TRUE(server.requestedTargets().contains(QString::fromLatin1(kPathQAPIReturnImageHQ) + QStringLiteral("?p1=4711&p2=A")));
    EXPECT_EQ(viewer->dbeImage->geometry(), viewer->rect());

    // An unreadable stored picture leaves the box empty, without a message.
    QPointer<TfrmZentaroDlgPicture> broken = ShowPicture(QByteArray(100, 'z'), QStringLiteral("Coin 8"), owner.get());
    ASSERT_TRUE(broken);
    EXPECT_TRUE(broken->ShownPicture().isNull());
    EXPECT_TRUE(broken->dbeImage->Bytes().isEmpty());
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(PictureViewersTest, TheFirstViewerIsCentredAndTheNextOpensAtTheStoredPlace)
{
    // With a height of 0 there is no usable stored place, so the first viewer has to fall back to
    // the centre of its owner.
    Settings->PictureDialogPositionHeight = 0;
    QPointer<TfrmZentaroDlgPictureDouble> first = ShowPictureDouble(storedFront, storedBack, QStringLiteral("Coin"), owner.get());
    ASSERT_TRUE(first);
    // A few pixels are allowed, since halving odd sizes rounds and the viewer's client area is
    // compared with the owner's frame.
    EXPECT_LE((first->geometry().center() - owner->frameGeometry().center()).manhattanLength(), 4);
    EXPECT_EQ(first->size(), QSize(441, 264));
    // The halves follow the client width, truncated.
    first->resize(301, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(first->imgFront->geometry(), QRect(0, 0, 150, 200));
    EXPECT_EQ(first->imgBack->geometry(), QRect(150, 0, 150, 200));

    // Four different numbers, so that a swap of left and top or of height and width would be
    // noticed below.
    first->move(30, 20);
    first->resize(320, 180);
    QCoreApplication::processEvents();
    first->StorePlace();
    first->close();
    // Closing only schedules the deletion. Deferred deletions are not carried out by a plain
    // processEvents at this level, so they are sent here by hand; without that the pointer would
    // not be null yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_EQ(Settings->PictureDialogPositionLeft, 30);
    EXPECT_EQ(Settings->PictureDialogPositionTop, 20);
    EXPECT_EQ(Settings->PictureDialogPositionHeight, 180);
    EXPECT_EQ(Settings->PictureDialogPositionWidth, 320);

    // The viewer of the other kind opens there with that client size.
    QPointer<TfrmZentaroDlgPicture> next = ShowPicture(storedFront, QStringLiteral("Coin"), owner.get());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->pos(), QPoint(30, 20));
    EXPECT_EQ(next->size(), QSize(320, 180));
}

TEST_F(PictureViewersTest, LosingTheFocusClosesTheViewerAndStoresItsPlace)
{
    QPointer<TfrmZentaroDlgPicture> viewer = ShowPicture(storedFront, QStringLiteral("Coin"), owner.get());
    ASSERT_TRUE(viewer);
    QApplication::setActiveWindow(viewer);
    // Some platforms never activate a window. The loss of focus cannot be produced there, so the
    // test is skipped and not failed.
    if (!QTest::qWaitForWindowActive(viewer))
        GTEST_SKIP() << "the platform does not activate windows";
    // Moved after opening, so that the 40 and 35 checked at the end can only come from storing the
    // place on closing.
    viewer->move(40, 35);
    QCoreApplication::processEvents();
    auto other = std::make_unique<QWidget>();
    other->show();
    QApplication::setActiveWindow(other.get());
    // qWaitFor runs the event loop and also carries out deferred deletions, so the pointer turns
    // null once the viewer has closed itself.
    EXPECT_TRUE(QTest::qWaitFor([&viewer] { return viewer.isNull(); }, 3000));
    EXPECT_EQ(Settings->PictureDialogPositionLeft, 40);
    EXPECT_EQ(Settings->PictureDialogPositionTop, 35);
}

TEST_F(PictureViewersTest, SaveImageAsWritesTheHeldBytesUnderTheJpgNames)
{
    ScriptedSaveDialogs dialogs;
    const QString folder = tempPath(QStringLiteral("saved/"));
    QDir().mkpath(folder);
    server.setHighQualityPicture(QStringLiteral("4711"), u'F', hqFront);

    // The double viewer: "Pair.bmp" gives Pair_F.jpg (the high-quality reply) and Pair_B.jpg.
    QPointer<TfrmZentaroDlgPictureDouble> pair =
        ShowPictureDouble(storedFront, storedBack, QStringLiteral("Coin"), owner.get(), QStringLiteral("4711"));
    ASSERT_TRUE(pair);
    dialogs.answer = folder + QStringLiteral("Pair.bmp");
    // Goes through the action as the menu would, which also proves that it is connected. The later
    // saves call the handler directly.
    pair->acnExportImage->trigger();
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0], QStringLiteral("Save image as...|Image.jpg|JPEG Files (*.jpg)"));
    // A missing file reads as empty bytes, which cannot equal any of the pictures, so the
    // comparison fails without a separate check for existence.
    auto bytesOf = [](const QString& AFile) {
        QFile f(AFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(bytesOf(folder + QStringLiteral("Pair_F.jpg")), hqFront);
    EXPECT_EQ(bytesOf(folder + QStringLiteral("Pair_B.jpg")), storedBack);
    // Exactly two files: the chosen name Pair.bmp serves only as a pattern and is not written
    // itself.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
    delete pair.data();

    // The one-picture viewer writes the chosen name with ".jpg"; an empty box writes nothing,
    // and Cancel ends the command.
    QPointer<TfrmZentaroDlgPicture> one = ShowPicture(storedBack, QStringLiteral("Coin"), owner.get());
    ASSERT_TRUE(one);
    dialogs.answer = folder + QStringLiteral("coin.png");
    one->acnExportImageExecute();
    EXPECT_EQ(bytesOf(folder + QStringLiteral("coin.jpg")), storedBack);
    delete one.data();
    QPointer<TfrmZentaroDlgPicture> empty = ShowPicture(QByteArray(), QStringLiteral("Coin"), owner.get());
    ASSERT_TRUE(empty);
    dialogs.answer = folder + QStringLiteral("none");
    empty->acnExportImageExecute();
    dialogs.answer.clear();
    empty->acnExportImageExecute();
    // Pair_F.jpg, Pair_B.jpg and coin.jpg. Neither the empty box nor the cancelled dialog added a
    // file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);
    // One question each for the pair, the coin, the empty box and the cancelled save: an empty box
    // still opens the dialog.
    EXPECT_EQ(dialogs.asked.size(), 4);
    // Its pop-up menu offers the command.
    EXPECT_TRUE(empty->dbeImage->actions().contains(empty->acnExportImage));
}

TEST_F(PictureViewersTest, SavingOverAnExistingFileAsksFirst)
{
    ScriptedSaveDialogs dialogs;
    const QString folder = tempPath(QStringLiteral("over/"));
    QDir().mkpath(folder);
    {
        QFile f(folder + QStringLiteral("coin.jpg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    QPointer<TfrmZentaroDlgPicture> one = ShowPicture(storedFront, QStringLiteral("Coin"), owner.get());
    ASSERT_TRUE(one);
    dialogs.answer = folder + QStringLiteral("coin.jpg");
    // The question is answered from this queue while the command runs, so the answer has to be
    // queued before it.
    messages.queueAnswer(TMsgDlgBtn::mbNo);
    one->acnExportImageExecute();
    QFile f(folder + QStringLiteral("coin.jpg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    // Closed before the second save replaces the file, and opened again afterwards to read the new
    // content from the start.
    f.close();
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    one->acnExportImageExecute();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), storedFront);
    // One question for each save and no further message after No or Yes.
    EXPECT_EQ(messages.shown().size(), 2);
    // The questions did not close the viewer.
    EXPECT_TRUE(one);
}

TEST_F(PictureViewersTest, TheInstalledViewersAreTheseWindows)
{
    installPictureViewerWindows();
    EXPECT_TRUE(ZentaroPictureViewerInstalled());
    EXPECT_TRUE(ZentaroPictureDoubleViewerInstalled());
    // The viewer shown last (opening one closes the other, which loses the focus).
    auto shown = [] {
        QString last;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmZentaroDlgPictureBase*>(top) && top->isVisible())
                last = QString::fromLatin1(top->metaObject()->className()) + u':' + top->windowTitle();
        return last;
    };
    // Called through the framework's functions, which know the windows only by the installed
    // viewers. The empty item number keeps the catalog server out of it.
    ShowZentaroPicture(storedFront, QStringLiteral("One"), owner.get(), QString());
    EXPECT_EQ(shown(), QStringLiteral("TfrmZentaroDlgPicture:One"));
    ShowZentaroPictureDouble(storedFront, storedBack, QStringLiteral("Two"), owner.get(), QString());
    EXPECT_EQ(shown(), QStringLiteral("TfrmZentaroDlgPictureDouble:Two"));
    // The installed viewers outlive this test, so they are taken out again for the tests that
    // follow.
    SetZentaroPictureViewer(nullptr);
    SetZentaroPictureDoubleViewer(nullptr);
}

TEST_F(DataModuleTest, GetCollectionRecordCountCountsTheItemsOfAWhereText)
{
    const QString db = newDatabase();
    {
        auto att = attach(db);
        FillCollectionFixture(*att);
    }
    ASSERT_TRUE(dm->SetConnection(db));
    // An empty text means no condition and counts the whole fixture.
    EXPECT_EQ(GetCollectionRecordCount(QString()), 4);
    EXPECT_EQ(GetCollectionRecordCount(QStringLiteral("WHERE (COU_ID = 9001)")), 2);
    // The doubled apostrophe is SQL's way of writing one inside a literal. The text must arrive
    // unchanged, and no match gives 0 rather than an error.
    EXPECT_EQ(GetCollectionRecordCount(QStringLiteral("WHERE (NAME = 'Nobody''s')")), 0);
}

TEST_F(DataModuleTest, PictureViewerTextsHaveGerman)
{
    LanguageTextsRecorder recorder({"TfrmZentaroDlgPicture*"});
    // Installed before the windows are built, because they may ask for texts in their
    // constructors. Qt asks the translator installed last first, so the recorder sees each
    // request.
    QCoreApplication::installTranslator(&recorder);
    {
        TfrmZentaroDlgPicture one;
        TfrmZentaroDlgPictureDouble two;
        // Its answer stays empty, so the save command ends like a Cancel, after the caption and
        // the filter have been asked for.
        ScriptedSaveDialogs dialogs;
        one.acnExportImageExecute();
    }
    QCoreApplication::removeTranslator(&recorder);
    // Guards the loop below, which would pass without checking anything if the recorder had caught
    // no texts.
    ASSERT_GE(recorder.asked.size(), 6);
    text::LanguageFile file;
    ASSERT_TRUE(file.load(ShippedLanguageFile()));
    for (const auto& [context, source] : std::as_const(recorder.asked))
        EXPECT_TRUE(file.contains(10, context, source)) << context.toStdString() << ": " << source.toStdString();
}

} // namespace
