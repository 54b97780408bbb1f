// The collection page's links to places outside the collection, checked by the addresses they
// would open: the quick searches of the marketplaces by site, mode and language, "Go to
// Colnect" and the controls that follow the focused item, "Go to Coin" on the linked series;
// and "Find And Replace" from the page through its window into the database.

#include "CollectionTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "collection/FormZentaroCollectionFindAndReplace.h"
#include "collection/ZentaroCollectionFilterPanel.h"
#include "collection/ZentaroCollectionListViews.h"
#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTemp.h"
#include "framework/ZentaroWindowOpeners.h"
#include "framework/ZentaroOpenUrl.h"
#include "framework/ZentaroPageHost.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"

#include <QAction>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {

// The search words follow directly at the end of this address.
const QString kEbay = QStringLiteral("http://www.ebay.com/sch/Coins-Paper-Money-/11116/i.html?_nkw=");
// Here the words go in the middle, so an expected address is this part, the words and
// kDelcampeEnd. The brackets stay percent-encoded because the addresses are compared in fully
// encoded form.
const QString kDelcampe = QStringLiteral(
    "https://www.delcampe.net/en_GB/collectables/search?categories%5B%5D=30003&search_mode=all"
    "&is_searchable_in_descriptions=0&is_searchable_in_translations=0&term=");
const QString kDelcampeEnd = QStringLiteral("&show_type=all&display_ongoing=ongoing");

// A host that records the modal flag the page sets.
class RecordingHost : public TZentaroPageHost
{
public:
    // Apart from the modal flag the host gives neutral answers: no requests, no commands, no
    // ribbon and no progress strip.
    TZentaroHomeRequests HomeRequests() const override { return {}; }
    void ClearHomeRequests() override {}
    bool CommandEnabled(const QString&) const override { return false; }
    bool TriggerCommand(const QString&) override { return false; }
    Ribbon* PageRibbon() const override { return nullptr; }
    QWidget* ProgressStrip() const override { return nullptr; }
    void SetStatusPanelText(int, const QString&) override {}
    bool ShowModalActive() const override { return modal; }
    void SetShowModalActive(bool AActive) override { modal = AActive; }
    // Public, so the test can read it while the dialog stands open and again after the command has
    // returned.
    bool modal = false;
};

// Builds a page on four items and replaces OpenUrl, so addresses are collected in a list and no
// browser starts. The replaced function is global state, which TearDown puts back.
class CollectionOnlineTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        Settings->PageSize = 1000;
        Settings->AuctionDefaultSiteHost = QStringLiteral("ebay.com");
        Settings->OnlineAuctionEBay.clear();
        Settings->ApplicationLanguage = 1;
        Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
        path = newDatabase();
        {
            auto att = attach(path);
            // The two names differ by "&" and "and", so an expected address shows which of them
            // was used. SYS = 1 marks a system country.
            att->execute(QStringLiteral("INSERT INTO CON_COUNTRY (ID, NAME, NAME_EN, SYS) "
                                        "VALUES (9001, 'Trinidad & Tobago', 'Trinidad and Tobago', 1)"));
            // A country of the user (SYS = 0) with a different English name: a search that wrongly
            // took that name would contain "My Isle".
            att->execute(QStringLiteral("INSERT INTO CON_COUNTRY (ID, NAME, NAME_EN, SYS) VALUES (9002, 'Meine Insel', 'My Isle', 0)"));
            const QString insert = QStringLiteral(
                "INSERT INTO CON_COLLECTION (ID, UNIQUE_GUID, NAME, COU_ID, COU_NAME, SERIES, ISSUED_YEAR, "
                "WORLD_COINS_NUMBER, UNIQUE_NUMBER, SYNC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
            // Item 1 has every field a search can use; its UNIQUE_NUMBER 4711 is the number in the
            // Colnect address.
            att->execute(insert, {1, "G1", "Alpha", 9001, "Trinidad & Tobago", "Elizabeth II Second Portrait", 1990,
                                  "KM# 123", 4711});
            // Neither catalogue number nor UNIQUE_NUMBER, for the shorter search phrase and for
            // the disabled Colnect controls.
            att->execute(insert, {2, "G2", "Beta", 9002, "Meine Insel", "Fauna", 2000, QVariant(), QVariant()});
            // Nothing but a name, so no search mode finds a field to build its phrase from.
            att->execute(insert, {3, "G3", "Gamma", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
            // Shares the series with item 1, which makes the two linked; the year 1991 keeps it
            // inside the filter condition used later.
            att->execute(insert, {4, "G4", "Delta", 9001, "Trinidad & Tobago", "Elizabeth II Second Portrait", 1991,
                                  QVariant(), 4712});
        }
        ASSERT_TRUE(dm->SetConnection(path));
        lists = std::make_unique<TDMZentaroList>();
        temp = std::make_unique<TDMZentaroTemp>();
        opened.clear();
        // Saved before it is replaced, so TearDown can restore it.
        savedOpenUrl = OpenUrl;
        // Records the encoded form, in which "%26" and "%23" stay visible, and returns true so
        // that the page takes the address as opened.
        OpenUrl = [this](const QUrl& url) {
            opened << url.toString(QUrl::FullyEncoded);
            return true;
        };
        page = std::make_unique<TfrmZentaroCollection>();
        page->resize(1200, 700);
        page->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow; }, 5000));
        ASSERT_TRUE(page->tabCollectionList->active());
    }
    void TearDown() override
    {
        // The page goes before the data modules it works on, and before OpenUrl is given back.
        page.reset();
        temp.reset();
        lists.reset();
        OpenUrl = savedOpenUrl;
        // The hook is a static member and outlives the test. A lambda left in it would refer to
        // local variables that are gone, so the normal modal call is set again.
        TfrmZentaroCollection::ExecFindAndReplaceDialog = [](QDialog& d) { return d.exec(); };
        DataModuleTest::TearDown();
    }
    Query& list() { return *page->tabCollectionList; }
    // Moves the list's cursor by id; the assertion ends this helper and marks the test as failed,
    // but the test itself goes on.
    void focus(qint64 id) { ASSERT_TRUE(list().locate(QStringLiteral("ID"), id)) << id; }
    qint64 focusedId() { return list().fieldByName(QStringLiteral("ID")).asLargeInt(); }
    // The outer loop runs over the ids, so rows are selected in the order given; the submit test
    // depends on this when it expects 4, 1, 3. The current row does not move.
    void select(const QList<qint64>& items)
    {
        GridView* view = page->dbgList->activeView();
        view->selectionModel()->clearSelection();
        const int f = list().fieldIndex(QStringLiteral("ID"));
        for (qint64 id : items)
            for (int row = 0; row < list().recordCount(); ++row)
                if (list().valueAt(row, f).toLongLong() == id)
                    view->selectionModel()->select(page->dsCollectionList->index(row, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QString path;
    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<TDMZentaroTemp> temp;
    std::unique_ptr<TfrmZentaroCollection> page;
    // Grows with each opened address, so a test with several steps clears it in between.
    QStringList opened;
    std::function<bool(const QUrl&)> savedOpenUrl;
};

struct SearchCase
{
    // Becomes part of the test's name, for which GoogleTest accepts only letters, digits and
    // underscores; it must also be unique.
    const char* name;
    qint64 item;
    // In the cases below 4 is eBay, 3 Delcampe, 1 Colnect and 0 no site at all.
    int site;
    // The phrase to build: 1 is country, series and year, 2 country and year, 3 country and world
    // coins number, 4 series and year.
    int mode;
    int language;
    QString expected;  // empty: nothing is opened
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of SearchCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const SearchCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuickOnlineSearchTest : public CollectionOnlineTest, public ::testing::WithParamInterface<SearchCase>
{
};

TEST_P(QuickOnlineSearchTest, OpensTheMarketplaceSearch)
{
    const SearchCase& c = GetParam();
    // Set after the page was built, so the search has to read the language when it runs and not
    // keep an earlier one.
    Settings->ApplicationLanguage = c.language;
    focus(c.item);
    page->QuickOnlineSearch(c.site, c.mode);
    // An empty address expects that nothing was opened; otherwise exactly one address must match,
    // so a second opening fails as well.
    if (c.expected.isEmpty())
        EXPECT_TRUE(opened.isEmpty()) << opened.join(QLatin1Char(' ')).toStdString();
    else
        EXPECT_EQ(opened, QStringList{c.expected});
}

// Each word is encoded whole and blanks become "+": "KM# 123" gives "KM%23+123". A missing field
// drops out of the phrase, so item 2 in mode 3 searches for the country alone. Language 10 turns
// "&" into "and" for Delcampe and a system country, but changes nothing for eBay.
INSTANTIATE_TEST_SUITE_P(
    SitesAndModes, QuickOnlineSearchTest,
    ::testing::Values(
        SearchCase{"EbayCountryAndYearWithAmpersandWhole", 1, 4, 2, 1, kEbay + "Trinidad+%26+Tobago+1990"},
        SearchCase{"EbayWorldCoinsNumberWithHashWhole", 1, 4, 3, 1, kEbay + "Trinidad+%26+Tobago+KM%23+123"},
        SearchCase{"DelcampeSeriesAndYearPlusBetweenWords", 1, 3, 4, 1,
                   kDelcampe + "Elizabeth+II+Second+Portrait+1990" + kDelcampeEnd},
        SearchCase{"DelcampeAllThree", 1, 3, 1, 1,
                   kDelcampe + "Trinidad+%26+Tobago+Elizabeth+II+Second+Portrait+1990" + kDelcampeEnd},
        SearchCase{"DelcampeInGermanTakesTheEnglishNameOfASystemCountry", 1, 3, 2, 10,
                   kDelcampe + "Trinidad+and+Tobago+1990" + kDelcampeEnd},
        SearchCase{"DelcampeInGermanKeepsTheUsersOwnCountry", 2, 3, 2, 10, kDelcampe + "Meine+Insel+2000" + kDelcampeEnd},
        SearchCase{"EbayInGermanKeepsTheStoredName", 1, 4, 2, 10, kEbay + "Trinidad+%26+Tobago+1990"},
        SearchCase{"WithoutWorldCoinsNumberTheCountryAlone", 2, 4, 3, 1, kEbay + "Meine+Insel"},
        SearchCase{"NoneOfThePhrasesFieldsOpensNothing", 3, 4, 1, 1, QString()},
        SearchCase{"ColnectSiteOpensNoSearch", 1, 1, 2, 1, QString()},
        SearchCase{"NoSiteOpensNothing", 1, 0, 2, 1, QString()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CollectionOnlineTest, AMenuChoiceTakesTheSiteOfTheFocusedButton)
{
    focus(1);
    // The menu action knows only its mode, here 4; the site comes from the button with the focus,
    // and without one there is nothing to open.
    page->acnQuickOnlineSearchPar4->trigger();
    EXPECT_TRUE(opened.isEmpty());  // no marketplace button holds the focus

    // hasFocus() is true only in the active window, so the window has to be activated before the
    // button can take the focus.
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    page->btnQuickOnlineSearcheBay->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return page->btnQuickOnlineSearcheBay->hasFocus(); }));
    page->acnQuickOnlineSearchPar4->trigger();
    EXPECT_EQ(opened, QStringList{kEbay + "Elizabeth+II+Second+Portrait+1990"});

    opened.clear();
    // A plain click uses the button's own site with country and year, the phrase of mode 2.
    QTest::mouseClick(page->btnQuickOnlineSearchDelcampe, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(opened, QStringList{kDelcampe + "Trinidad+%26+Tobago+1990" + kDelcampeEnd});
}

TEST_F(CollectionOnlineTest, ColnectControlsFollowTheFocusedItem)
{
    focus(1);
    EXPECT_TRUE(page->acnGoToColnect->isEnabled());
    EXPECT_TRUE(page->btnQuickOnlineSearchColnect->isEnabled());
    // isHidden() asks about the button itself; isVisible() would also depend on whether its
    // parents are shown.
    EXPECT_FALSE(page->btnImageHQ->isHidden());
    page->btnQuickOnlineSearchColnect->click();
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://colnect.com/en/coins/coin/4711")});

    opened.clear();
    // Item 2 has no UNIQUE_NUMBER, so there is no Colnect page to go to and the controls must
    // follow at once.
    focus(2);
    EXPECT_FALSE(page->acnGoToColnect->isEnabled());
    EXPECT_FALSE(page->btnQuickOnlineSearchColnect->isEnabled());
    EXPECT_TRUE(page->btnImageHQ->isHidden());
    // Called directly, past the disabled action, to show that the handler itself opens nothing
    // without a number.
    page->acnGoToColnectExecute();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(page->acnGoToColnect->isEnabled());

    // The panel closes to 20 pixels and opens to 89 again.
    page->imgbtnQuickOnlineSearchMouseDown();
    EXPECT_EQ(page->panQuickOnlineSearch->height(), 20);
    page->imgbtnQuickOnlineSearchMouseDown();
    EXPECT_EQ(page->panQuickOnlineSearch->height(), 89);
}

TEST_F(CollectionOnlineTest, GoToCoinFocusesTheLinkedItem)
{
    // The linked row that is the focused item: nothing.
    focus(1);
    // Loads the items that share the focused item's series, here 1 and 4. Call it again after the
    // focus has moved to refresh them.
    page->SetDataSetSeries();
    ASSERT_TRUE(page->tabSeries->locate(QStringLiteral("ID"), 1));
    page->acnGotoLinkedCoinExecute();
    EXPECT_EQ(focusedId(), 1);
    // A linked row of the page becomes the focused item.
    ASSERT_TRUE(page->tabSeries->locate(QStringLiteral("ID"), 4));
    page->acnGotoLinkedCoinExecute();
    EXPECT_EQ(focusedId(), 4);

    // A linked row outside the page: the search for its series finds it; a filter-builder
    // condition stays.
    page->FFilterBuilderText = QStringLiteral("(COL.ISSUED_YEAR < 1995)");
    // The condition leaves items 1 and 4 (1990 and 1991); item 2 is from 2000 and item 3 has no
    // year.
    page->chkFilterBuilderEnabled->setChecked(true);
    page->dbeFilterString->setText(QStringLiteral("Alpha"));
    page->dbeFilterStringPropertiesButtonClick(0);
    // "Alpha" matches only item 1, so the linked item 4 is now outside the page and the command
    // cannot simply move the cursor to it.
    ASSERT_EQ(list().recordCount(), 1);
    page->SetDataSetSeries();
    ASSERT_TRUE(page->tabSeries->locate(QStringLiteral("ID"), 4));
    page->acnGotoLinkedCoinExecute();
    EXPECT_EQ(focusedId(), 4);
    // Items 1 and 4: the series replaced "Alpha" as search text, and the condition still applies.
    EXPECT_EQ(list().recordCount(), 2);  // the series, within the builder's condition
    EXPECT_EQ(page->dbeFilterString->text(), QStringLiteral("Elizabeth II Second Portrait"));
    EXPECT_EQ(page->FFilterBuilderText, QStringLiteral("(COL.ISSUED_YEAR < 1995)"));
    EXPECT_TRUE(page->chkFilterBuilderEnabled->isChecked());
}

TEST_F(CollectionOnlineTest, WindowsOfTheOnlineCatalogGetTheFocusedItemAndTheSelection)
{
    EXPECT_FALSE(page->acnAuctions->isEnabled());  // not installed in this program
    // The openers copy their argument here, so it can be checked after they have returned.
    TZentaroWindowHandOver auction;
    TZentaroWindowHandOver submit;
    // Captures local variables by reference, which is why both openers are removed at the end of
    // the test.
    SetZentaroWindowOpener(TZentaroWindow::OnlineAuctions, [&](QWidget*, const TZentaroWindowHandOver& r) {
        auction = r;
        return TZentaroWindowResult();
    });
    SetZentaroWindowOpener(TZentaroWindow::ColnectSubmit, [&](QWidget*, const TZentaroWindowHandOver& r) {
        submit = r;
        return TZentaroWindowResult();
    });
    focus(1);
    page->acnAuctionsExecute();
    EXPECT_EQ(auction.FCountry, QStringLiteral("Trinidad & Tobago"));
    EXPECT_EQ(auction.FYear, QStringLiteral("1990"));
    EXPECT_EQ(auction.FWorldCoinsNo, QStringLiteral("KM# 123"));

    // Selection and focus agree on item 2, so the result does not depend on which of them the page
    // asks.
    select({2});
    focus(2);
    page->acnColnectDataSendExecute();
    EXPECT_EQ(submit.FstItemsIDs, QStringList{QStringLiteral("2")});
    // Counts all items of the collection, while the next line counts the selected ones.
    EXPECT_EQ(submit.FiAllItems, 4);
    EXPECT_EQ(submit.FiSelectedItems, 1);
    select({4, 1, 3});
    page->acnColnectDataSendExecute();
    // The ids arrive in the order of selection, neither sorted nor in list order.
    EXPECT_EQ(submit.FstItemsIDs, (QStringList{"4", "1", "3"}));
    SetZentaroWindowOpener(TZentaroWindow::OnlineAuctions, {});
    SetZentaroWindowOpener(TZentaroWindow::ColnectSubmit, {});
}

TEST_F(CollectionOnlineTest, FindAndReplaceFromThePageChangesTheItemsAndReloads)
{
    RecordingHost host;
    // The host lives on the stack of this test, so the pointer is taken back right after the
    // command.
    SetZentaroPageHost(&host);
    select({4, 2});
    bool modalWhileShown = false;
    // Takes the place of the modal loop: it receives the prepared window, works it like a user and
    // returns the dialog's result.
    TfrmZentaroCollection::ExecFindAndReplaceDialog = [&](QDialog& d) {
        auto& w = static_cast<TfrmZentaroCollectionFindAndReplace&>(d);
        // Read here because the page clears the flag again once the dialog has returned.
        modalWhileShown = host.modal;
        EXPECT_EQ(w.FiAllItems, 4);
        EXPECT_EQ(w.FiMainFormItems, 4);
        EXPECT_EQ(w.FiSelectedItems, 2);
        EXPECT_EQ(w.FstItemsIDs, (QStringList{"4", "2"}));
        // Needed because exec(), which would show the window, is not called.
        w.show();
        // The choice is available because a selection was handed over; the next test sees it
        // disabled without one.
        EXPECT_TRUE(w.rbSelectedRecords->isEnabled());
        w.rbSelectedRecords->setChecked(true);
        w.dbeFind->setText(QStringLiteral("ta"));
        w.dbeReplace->setText(QStringLiteral("TA"));
        w.SelectAllFields(true);
        w.btnReplaceClick();  // Delta -> DelTA; Beta -> BeTA
        return int(QDialog::Accepted);
    };
    page->acnFindAndReplace->trigger();
    SetZentaroPageHost(nullptr);
    EXPECT_TRUE(modalWhileShown);
    EXPECT_FALSE(host.modal);
    const QStringList shown = messages.texts();
    ASSERT_EQ(shown.size(), 1);
    // The message counts changed items: of the two selected, "Delta" and "Beta" both contain "ta".
    EXPECT_TRUE(shown.value(0).contains(QStringLiteral("2 Records updated."))) << shown.value(0).toStdString();
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT NAME FROM CON_COLLECTION WHERE ID = 4")).toString(), QStringLiteral("DelTA"));
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT NAME FROM CON_COLLECTION WHERE ID = 1")).toString(), QStringLiteral("Alpha"));
    ASSERT_TRUE(list().locate(QStringLiteral("ID"), 2));
    // Read from the page's list and not from the database, so an old name here would mean that the
    // reload did not happen.
    EXPECT_EQ(list().fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("BeTA"));  // the list was read again
}

TEST_F(CollectionOnlineTest, FindAndReplaceWindowRefusesBadInputAndCloseOnlyStopsARun)
{
    {
        auto att = attach(path);
        // Adds 40 items with the ids 100 to 139, enough rows for the run below to reach a screen
        // update before it is finished.
        att->execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 100; BEGIN WHILE (I < 140) DO BEGIN "
                                    "INSERT INTO CON_COLLECTION (ID, UNIQUE_GUID, NAME, SYNC) VALUES (:I, 'G' || :I, 'zzz', 0); "
                                    "I = I + 1; END END"));
    }
    // Built without the page, so no selected ids are handed over and the window falls back to the
    // records of the main form.
    TfrmZentaroCollectionFindAndReplace w;
    w.show();
    EXPECT_FALSE(w.rbSelectedRecords->isEnabled());
    EXPECT_TRUE(w.rbMainFormRecords->isChecked());
    EXPECT_TRUE(w.rbReplaceType1->isChecked());
    EXPECT_EQ(w.lstFieldList->count(), 32);

    struct Refusal
    {
        const char* find;
        const char* replace;
        bool tick;
        const char* message;
    };
    // Two blanks count as empty, so the second case is refused like the first. The third has valid
    // texts but no ticked field.
    const Refusal refusals[] = {
        {"", "x", true, "Please do not leave the field empty."},
        {"zzz", "  ", true, "Please do not leave the field empty."},
        {"zzz", "y", false, "No fields selected."},
    };
    for (const Refusal& r : refusals) {
        // Cleared each time, so the comparison below expects exactly one message per refusal.
        messages.clear();
        w.dbeFind->setText(QString::fromLatin1(r.find));
        w.dbeReplace->setText(QString::fromLatin1(r.replace));
        w.SelectAllFields(r.tick);
        w.btnReplaceClick();
        EXPECT_EQ(messages.texts(), QStringList{QString::fromLatin1(r.message)}) << r.find << "/" << r.replace;
    }

    // "Close" during a run asks it to stop: the window stays, nothing is written.
    messages.clear();
    w.dbeFind->setText(QStringLiteral("zzz"));
    w.dbeReplace->setText(QStringLiteral("yyy"));
    w.SelectAllFields(true);
    bool visibleDuringRun = false;
    // At the first screen update of the run (every fifth row), "Close" is clicked.
    QTimer poll;
    // A timer with interval 0 fires whenever events are processed, so it gets its turn at the
    // first chance the run gives.
    poll.setInterval(0);
    // The window is the context object, so the connection ends together with it.
    QObject::connect(&poll, &QTimer::timeout, &w, [&] {
        // The timer may fire before the run has started; it then waits for the next turn, since
        // "Close" would really close the window.
        if (!w.Editing())
            return;
        // Stopped first, so "Close" is clicked once even if the click lets further events through.
        poll.stop();
        EXPECT_TRUE(w.panProgress->isVisible());
        w.btnClose->click();
        // Noted during the run, because the checks after it could not tell whether the window had
        // been hidden for a moment.
        visibleDuringRun = w.isVisible();
    });
    poll.start();
    // Returns when the run has ended, so the timer's lambda does its work inside this call.
    w.btnReplaceClick();
    EXPECT_TRUE(visibleDuringRun);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.Editing());
    // Nothing was written, so the page has no reason to read its list again.
    EXPECT_FALSE(w.FbDataSetRefresh);
    EXPECT_TRUE(messages.texts().isEmpty());
    // All 40 added items keep their name: stopping discards the rows that were already handled.
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE NAME = 'zzz'")).toInt(), 40);
    // With no run active the same button closes the window.
    w.btnClose->click();
    EXPECT_FALSE(w.isVisible());
}

} // namespace
