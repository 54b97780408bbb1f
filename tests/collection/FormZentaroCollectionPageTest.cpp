// The collection page as a page: its first load after the first show, the reload rules of its
// activation, the search box, the status tree with its tick rules, the status choice of the
// filter panel, its view settings in General.ini and its view buttons.

#include "CollectionTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "platform/ui/CheckCombo.h"
#include "collection/ZentaroCollectionFilterPanel.h"
#include "collection/ZentaroCollectionViewSettings.h"
#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTemp.h"
#include "platform/data/Query.h"
#include "platform/ui/PropertyGrid.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QFrame>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Runs the collection page against newly created databases and checks its loads, filters, counts
// and widgets. Tests that need records call openFixture, which fills a database, connects dm and
// builds the page, then usually showAndLoad, because the first load waits for the first show;
// tests of settings need just createPage. The MainListLoaded signal raises loads, so a test notes
// the counter before an action and compares it afterwards to tell a reload from a redraw. Timer
// handlers are called directly where the delay itself is not under test.
class CollectionPageLifeTest : public DataModuleTest
{
protected:
    // The base runs first because the path of General.ini is built from Settings->UserStuffPath.
    // Both settings must be in place before createPage, since the page reads its view settings
    // from that file.
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // The activation test expects dbeParItemsTo to return to 1000 after a change of database,
        // which is this page size; change the two together.
        Settings->PageSize = 1000;
        Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
    }
    void TearDown() override
    {
        // The page goes before the base is torn down, because its destruction still writes the
        // view settings to General.ini through Settings.
        page.reset();
        DataModuleTest::TearDown();
    }

    // Leaves the page built but not shown, so a test can still change rows through another
    // connection and have the first load read them. The ASSERT leaves just this helper, not the
    // calling test.
    void openFixture()
    {
        path = newDatabase();
        {
            // The attachment lives in a block of its own so that att is out of scope before dm
            // connects to the same file.
            auto att = attach(path);
            ids = FillCollectionFixture(*att);
        }
        ASSERT_TRUE(dm->SetConnection(path));
        createPage();
    }
    // Connects the counter before the page can be shown, so the first load is counted too. A
    // second call replaces the page but does not reset loads; the count runs on.
    void createPage()
    {
        page = std::make_unique<TfrmZentaroCollection>();
        QObject::connect(page.get(), &TfrmZentaroCollection::MainListLoaded, [this] { ++loads; });
    }
    // Shows the page and waits for its first load.
    void showAndLoad()
    {
        // The size is set before the show so that the panes are laid out at 1200 by 700 from the
        // start. Tests of another width show the page themselves.
        page->resize(1200, 700);
        page->show();
        // The first load runs from the event loop, not inside show(); qWaitFor keeps processing
        // events until FFormShow is set, or gives up after five seconds.
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow; }, 5000));
    }
    // Finds a row at whatever depth of the tree by the id kept in its first column. The special
    // rows have negative ids: -1 is "all" and -2 the items without a status. Returns nullptr when
    // the id has no row, which is how tests see that a status left the tree.
    QTreeWidgetItem* treeItem(qint64 id) const
    {
        QTreeWidgetItemIterator it(page->dbgViewByStatus);
        // The isValid check keeps rows without an id out of the comparison: toLongLong() on an
        // empty variant gives 0 and would match an id of 0.
        for (; *it; ++it)
            if ((*it)->data(0, Qt::UserRole + 1).isValid() && (*it)->data(0, Qt::UserRole + 1).toLongLong() == id)
                return *it;
        return nullptr;
    }
    // False means unticked or absent. A test that needs to know which of the two must ask treeItem
    // as well.
    bool ticked(qint64 id) const
    {
        QTreeWidgetItem* item = treeItem(id);
        return item && item->checkState(0) == Qt::Checked;
    }
    // A tick in the tree, then the wait of the tick timer.
    void tick(qint64 id, bool on)
    {
        QTreeWidgetItem* item = treeItem(id);
        ASSERT_NE(item, nullptr);
        // The call must be a real change: setting the state a row already has alters nothing in
        // Qt, so it could not start the timer checked below.
        item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        EXPECT_TRUE(page->tmrViewByListStatus->isActive());
        // Runs the handler at once instead of waiting for the interval, so the tick rules and the
        // reload are finished when tick returns.
        page->tmrViewByListStatusTimer();
    }
    // Goes the way of the search button: button 0 of the box searches, button 1 clears. The text
    // is set without focus or key events; tests of those send them on their own.
    void search(const QString& text)
    {
        page->dbeFilterString->setText(text);
        page->dbeFilterStringPropertiesButtonClick(0);
    }

    // Records the wait messages of the page, which is how the first test sees that "<loading>" was
    // shown. TearDown resets the page before this member is destroyed.
    ScriptedWaitUi waitUi;
    QString path;
    // Filled together with the database, so the ids mean nothing in tests that call createPage
    // alone.
    CollectionFixtureIds ids;
    std::unique_ptr<TfrmZentaroCollection> page;
    int loads = 0;
};

// Activates the page before it is shown, plain and forced, and expects no effect; then shows it,
// counts one load, and shows it again. The tree and the status choice are checked last because the
// first load fills them.
TEST_F(CollectionPageLifeTest, LoadsOnceAfterTheFirstShowAndNothingBefore)
{
    openFixture();
    EXPECT_EQ(page->windowTitle(), QStringLiteral("Collections"));
    // Every timer starts stopped; nothing loads before the first show.
    for (QTimer* t : page->findChildren<QTimer*>())
        EXPECT_FALSE(t->isActive()) << t->objectName().toStdString();
    page->FormActivate(false);
    page->FormActivate(true);
    EXPECT_FALSE(page->tabCollectionList->active());
    EXPECT_EQ(page->StatusPanelText(0), QString());
    EXPECT_EQ(loads, 0);

    showAndLoad();
    EXPECT_EQ(loads, 1);
    // FRecCount is the total the page reports and recordCount the rows in the open list. They
    // agree here because four records fit within the page size of 1000.
    EXPECT_EQ(page->FRecCount, 4);
    EXPECT_EQ(page->tabCollectionList->recordCount(), 4);
    EXPECT_TRUE(waitUi.statuses.contains(QStringLiteral("<loading>")));
    // Showing again (docking, restoring) does not load again.
    page->hide();
    page->show();
    // Gives a load queued by the second show time to run; without the wait the check could pass
    // before a wrong reload happened.
    QTest::qWait(60);
    EXPECT_EQ(loads, 1);

    // The status tree: "System" first with "all" ticked, then the statuses in use with counts.
    ASSERT_GE(page->dbgViewByStatus->topLevelItemCount(), 2);
    EXPECT_EQ(page->dbgViewByStatus->topLevelItem(0)->text(0), QStringLiteral("System"));
    EXPECT_TRUE(ticked(-1));
    EXPECT_FALSE(ticked(-2));
    ASSERT_NE(treeItem(ids.have), nullptr);
    // Both statuses count two items although just three items have a status: one item carries
    // both, so the counts in the tree do not add up to the number of items.
    EXPECT_TRUE(treeItem(ids.have)->text(0).endsWith(QStringLiteral(" (2)")));
    EXPECT_TRUE(treeItem(ids.wish)->text(0).endsWith(QStringLiteral(" (2)")));
    // The status choice of the panel lists the statuses in use.
    EXPECT_EQ(page->dbeFilterParStatus->itemCount(), 2);
}

// Follows FormActivate through its cases: same database with the list open, forced, list closed,
// other database, connection down. The expected loads are cumulative from one starting count, so a
// new step in between shifts the numbers after it.
TEST_F(CollectionPageLifeTest, ATypedSearchFiltersAndActivationReloadsOnlyWhenItMust)
{
    openFixture();
    showAndLoad();
    // The page starts with rbSearchLike1 checked, so the other search mode has to be chosen before
    // the first search.
    page->rbSearchLike2->setChecked(true);
    // An apostrophe ends an SQL string literal, so this text finds its record only if the page
    // escapes it or binds it as a parameter.
    search(QStringLiteral("o'bri"));
    EXPECT_EQ(page->FRecCount, 1);
    EXPECT_EQ(page->FFilterString, QStringLiteral("o'bri"));
    EXPECT_TRUE(page->FMainFilterActive);
    // The prompt is no search.
    page->dbeFilterString->setText(QString());
    // With false, an empty box takes the prompt as its text; with true, the prompt is taken out
    // again. Since the prompt is real text in the box, the search button has to recognise it,
    // which the count of four shows.
    page->SetFilterStringPrompt(false);
    EXPECT_EQ(page->dbeFilterString->text(), QStringLiteral("Search Records"));
    page->dbeFilterStringPropertiesButtonClick(0);
    EXPECT_EQ(page->FRecCount, 4);
    page->SetFilterStringPrompt(true);
    EXPECT_EQ(page->dbeFilterString->text(), QString());
    search(QStringLiteral("Gamma"));
    EXPECT_EQ(page->FRecCount, 1);

    // Same database, list open: no reload, the captions are written again.
    int before = loads;
    page->FormActivate(false);
    EXPECT_EQ(loads, before);
    EXPECT_EQ(page->StatusPanelText(0), QStringLiteral("Showing 1 records"));
    // Forced, or the list closed on a connected database: reload, the search kept.
    page->FormActivate(true);
    EXPECT_EQ(loads, before + 1);
    // A closed list on a live connection is a reason to reload even without force, and the search
    // for "Gamma" must still apply to it.
    page->tabCollectionList->close();
    page->FormActivate(false);
    EXPECT_EQ(loads, before + 2);
    EXPECT_EQ(page->FRecCount, 1);

    // Another database: the search and the page window are cleared.
    page->dbeParItemsFrom->setValue(1);
    page->dbeParItemsTo->setValue(3);
    const QString other = newDatabase(QStringLiteral("other.fdb"));
    execIn(other, QStringLiteral("INSERT INTO CON_COLLECTION (NAME) VALUES ('Zeta')"));
    execIn(other, QStringLiteral("INSERT INTO CON_COLLECTION (NAME) VALUES ('Eta')"));
    // The connection changes without a word to the page; the plain activation below has to notice
    // by itself that it now faces another database.
    ASSERT_TRUE(dm->SetConnection(other));
    page->FormActivate(false);
    EXPECT_EQ(loads, before + 3);
    EXPECT_TRUE(page->FFilterString.isEmpty());
    EXPECT_EQ(page->dbeFilterString->text(), QStringLiteral("Search Records"));
    EXPECT_EQ(page->dbeParItemsFrom->value(), 0);
    EXPECT_EQ(page->dbeParItemsTo->value(), 1000);
    EXPECT_EQ(page->tabCollectionList->recordCount(), 2);

    // The list closed while the connection is down: no reload.
    dm->FDConnection1->close();
    page->tabCollectionList->close();
    page->FormActivate(false);
    EXPECT_EQ(loads, before + 3);
}

// Uses real focus and key events, because the colour of the box depends on whether its text is the
// prompt or was typed, and focus is what swaps the two.
TEST_F(CollectionPageLifeTest, OnlyThePromptOfTheSearchBoxIsGrey)
{
    openFixture();
    showAndLoad();
    // A widget receives the keyboard focus just in an active window, so the window is activated
    // before setFocus is called.
    page->activateWindow();
    const QColor grey(0x9E, 0x9E, 0x9E);
    // Reads the palette at each call, since the page changes it when the prompt comes or goes.
    const auto textColour = [this] { return page->dbeFilterString->palette().color(QPalette::Text); };
    EXPECT_EQ(page->dbeFilterString->text(), QStringLiteral("Search Records"));
    EXPECT_EQ(textColour(), grey);

    // Typed and searched with Enter: black, before and after the box loses the focus.
    page->dbeFilterString->setFocus();
    // Lets the focus event be handled. It empties the box, and without that the typed text would
    // be mixed with the prompt.
    QTest::qWait(20);
    EXPECT_EQ(page->dbeFilterString->text(), QString());
    QTest::keyClicks(page->dbeFilterString, QStringLiteral("Gamma"));
    QTest::keyClick(page->dbeFilterString, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->FRecCount, 1);
    EXPECT_EQ(page->dbeFilterString->text(), QStringLiteral("Gamma"));
    EXPECT_EQ(textColour(), QColor(Qt::black));
    // Stands for the focus loss. The call puts the prompt in an empty box, but with "Gamma" in it
    // both text and colour must stay.
    page->SetFilterStringPrompt(false);
    EXPECT_EQ(textColour(), QColor(Qt::black));
    search(QStringLiteral("Gamma"));
    EXPECT_EQ(textColour(), QColor(Qt::black));

    // Emptied and searched: the prompt comes back grey.
    page->dbeFilterString->clear();
    page->dbeFilterStringPropertiesButtonClick(0);
    page->SetFilterStringPrompt(false);
    EXPECT_EQ(page->dbeFilterString->text(), QStringLiteral("Search Records"));
    EXPECT_EQ(textColour(), grey);
}

// Checks the value twice, as text of the grid and as painted pixels, because a value can be
// correct in the grid and still lie outside the visible part of a narrow pane.
TEST_F(CollectionPageLifeTest, DetailsGridKeepsWholeNumbersInSightLikeTheList)
{
    openFixture();
    {
        // The page exists but has not loaded yet, so the first load already reads the year and the
        // mintage written here.
        auto att = attach(path);
        att->execute(QStringLiteral("UPDATE CON_COLLECTION SET ISSUED_YEAR = 1966, MINTAGE = 12000 "
                                    "WHERE NAME = 'Gamma'"));
    }
    // A page as narrow as a small main window: the details grid scrolls sideways.
    page->resize(1000, 700);
    // showAndLoad is not used because it would widen the page to 1200 and take away the narrow
    // pane this test needs.
    page->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow; }, 5000));
    search(QStringLiteral("Gamma"));
    ASSERT_EQ(page->FRecCount, 1);
    page->PC1->setCurrentWidget(page->tsDetails);
    PropertyGrid* grid = page->vgDetails;
    // The grid is grabbed as an image below, so its tab must be current and the window exposed
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    QCoreApplication::processEvents();
    // Dark pixels of a value's text in the visible part of its cell, as the user sees the grid.
    const auto inked = [grid](const QString& row) {
        // The cell is cut to the visible image, so a value scrolled out of sight leaves an empty
        // rectangle, the loops do not run and the result is 0. The adjustment by a pixel or two
        // keeps the cell's border lines out of the count.
        const QModelIndex index = grid->valueIndex(row);
        const QImage image = grid->viewport()->grab().toImage();
        const QRect cell = grid->visualRect(index).intersected(image.rect()).adjusted(1, 1, -2, -2);
        int dark = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 110 ? 1 : 0;
        return dark;
    };
    const struct
    {
        const char* row;
        const char* text;
    } rows[] = {{"NAME", "Gamma"}, {"ISSUED_YEAR", "1966"}, {"MINTAGE", "12000"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(grid->displayText(QString::fromLatin1(r.row)), QString::fromLatin1(r.text));
        // A few dark pixels could be a remnant at the edge of a cell; more than ten are asked for
        // so that text is really showing.
        EXPECT_GT(inked(QString::fromLatin1(r.row)), 10);
    }
}

// Plays the steps in a fixed order, each starting from the ticks the one before left behind, so a
// step cannot be moved or removed alone.
TEST_F(CollectionPageLifeTest, StatusTreeTicksSettleBeforeTheListReloads)
{
    openFixture();
    showAndLoad();
    // The counts follow from the fixture: two items have Have, two have Wish and one has both, so
    // both ticks give 2 + 2 - 1 = 3 and "without a status" gives 4 - 3 = 1. The fourth step
    // expects no reload, and its count is the one from the step before.
    const struct
    {
        qint64 row;
        bool on;
        bool reloads;
        // QList compares in order, so these ids must stand in the order in which the loop below
        // asks for them.
        QList<qint64> tickedAfter;  // of -1, -2, Have, Wish
        int count;
    } steps[] = {
        {ids.have, true, true, {ids.have}, 2},               // a status unticks "all"
        {ids.wish, true, true, {ids.have, ids.wish}, 3},     // both statuses
        {-1, true, true, {-1}, 4},                           // "all" unticks every status
        {-1, false, false, {-1}, 4},                         // "all" cannot be unticked alone
        {-2, true, true, {-2}, 1},                           // items without a status
        {-2, false, true, {-1}, 4},                          // the last one unticked: "all" again
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.row) + (s.on ? " on" : " off"));
        const int before = loads;
        tick(s.row, s.on);
        EXPECT_EQ(loads, before + (s.reloads ? 1 : 0));
        QList<qint64> now;
        for (qint64 id : {qint64(-1), qint64(-2), ids.have, ids.wish})
            if (ticked(id))
                now << id;
        EXPECT_EQ(now, s.tickedAfter);
        EXPECT_EQ(page->FRecCount, s.count);
    }

    // The last step left "all" ticked, so this single tick makes Wish the whole filter and the
    // caption names nothing else.
    tick(ids.wish, true);
    EXPECT_EQ(page->labFilterCaption->text(), QStringLiteral("Status: Wish"));
    EXPECT_TRUE(page->FQuickFilterActive);
    // A kept tick survives a reload of the tree; when its status is gone, "all" comes back.
    EXPECT_TRUE(page->SetViewByStatusGrid(true));
    EXPECT_TRUE(ticked(ids.wish));
    // Deletes the links and keeps the status itself: the tree lists statuses in use, so losing its
    // last item is enough to remove the row.
    execIn(path, QStringLiteral("DELETE FROM CON_COL_STA_LINK WHERE STA_ID = %1").arg(ids.wish));
    EXPECT_FALSE(page->SetViewByStatusGrid(true));
    EXPECT_TRUE(ticked(-1));
    EXPECT_EQ(treeItem(ids.wish), nullptr);
}

// Compares ticks in the tree with the CHECKED column read over a separate connection, so a write
// by the page would show even if the tree looked right.
TEST_F(CollectionPageLifeTest, StatusTreeStartsWithTheStoredTicksAndStoresNone)
{
    openFixture();
    // No write of the program sets a status's stored tick, so a new collection's statuses start
    // unticked; one stored by another writer of the file is shown as it is stored.
    execIn(path, QStringLiteral("UPDATE CON_STATUS SET CHECKED = 1 WHERE ID = %1").arg(ids.wish));
    showAndLoad();
    EXPECT_TRUE(ticked(ids.wish));
    EXPECT_FALSE(ticked(ids.have));
    // The user's ticks stay in memory: the stored ones are as they were.
    tick(ids.have, true);
    tick(ids.wish, false);
    EXPECT_TRUE(ticked(ids.have));
    // Counts the rows where CHECKED is not null, so it also catches a 0 written for an unticked
    // status, not just an extra 1.
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_STATUS WHERE CHECKED IS NOT NULL")).toInt(), 1);
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT CHECKED FROM CON_STATUS WHERE ID = %1").arg(ids.wish)).toInt(), 1);
}

// Puts the page in a splitter as the main window would and compares pane widths before and after a
// tick and the opening of the filter panel. A minimum width that grows inside the page would push
// the navigation pane or the details pane aside.
TEST_F(CollectionPageLifeTest, OpeningTheFilterOrTickingAStatusLeavesTheNeighbourPanesTheirWidth)
{
    openFixture();
    // As the main window holds it: the navigation pane at its width beside the page, in a
    // window of the first run's size.
    QSplitter host;
    auto* navigation = new QWidget(&host);
    host.addWidget(navigation);
    // addWidget makes the splitter the parent of the page, although the fixture's unique_ptr still
    // owns it; the last line of the test undoes this.
    host.addWidget(page.get());
    // The page takes the extra width when the window grows, so the navigation pane can be expected
    // at exactly 220 later.
    host.setStretchFactor(1, 1);
    host.setSizes({220, 980});
    host.resize(1200, 700);
    host.show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow; }, 5000));
    QApplication::processEvents();
    const int details = page->panRightDetail->width();

    // Opened at its start, the details pane shows every tab whole, and its splitter drags.
    QTabBar* tabs = page->PC1->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(tabs, nullptr);
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i)) {
            // A right edge within the bar means the tab is not pushed out of view; the check after
            // it asks for more width than the bare text needs, which a shortened caption would not
            // have. Hidden tabs are skipped.
            EXPECT_LE(tabs->tabRect(i).right(), tabs->width()) << i;
            EXPECT_GT(tabs->tabRect(i).width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(i))) << i;  // not shortened
        }
    const QList<int> sizes = page->splRightDetail->sizes();
    // Moves 60 pixels from the first pane to the details pane. The splitter takes the new size
    // just if the minimum widths allow it; the old sizes are then put back so that the later
    // comparison with details holds.
    page->splRightDetail->setSizes({sizes[0] - 60, sizes[1] + 60});
    EXPECT_EQ(page->splRightDetail->sizes()[1], sizes[1] + 60);
    page->splRightDetail->setSizes(sizes);

    tick(ids.have, true);
    page->acnAdvancedSearch->trigger();
    ASSERT_TRUE(page->FilterPanelExpanded());
    QApplication::processEvents();
    EXPECT_EQ(navigation->width(), 220);
    EXPECT_EQ(page->panRightDetail->width(), details);
    // The mark and the caption show whole; the filter controls scroll where they do not fit.
    EXPECT_TRUE(page->labFilterActive->isVisible());
    EXPECT_EQ(page->labFilterCaption->text(), QStringLiteral("Status: Have"));
    // A label at least as wide as its size hint shows its whole text.
    EXPECT_GE(page->labFilterActive->width(), page->labFilterActive->sizeHint().width());
    EXPECT_GE(page->labFilterCaption->width(), page->labFilterCaption->sizeHint().width());
    // Takes the page out of the splitter before host is destroyed. Otherwise host would delete it
    // as a child and the unique_ptr would delete it a second time in TearDown.
    page->setParent(nullptr);
}

// The two names lie on either side of the limit: 13 characters stay whole, 14 are cut to the first
// ten plus three dots, so "Fourteen chars" becomes "Fourteen c...".
TEST_F(CollectionPageLifeTest, StatusChoiceShortensLongNamesAndKeepsItsTicks)
{
    openFixture();
    // The group is copied from Have, so the new row sits in an existing group. The ids from 7001
    // up let the loop below tell the added statuses from those of the fixture.
    execIn(path, QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, IS_GROUP, GROUP_ID, POS, COLOR_INDEX) "
                                "SELECT 7001, 'Thirteen char', 0, GROUP_ID, 90, -1 FROM CON_STATUS WHERE ID = %1").arg(ids.have));
    execIn(path, QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, IS_GROUP, GROUP_ID, POS, COLOR_INDEX) "
                                "SELECT 7002, 'Fourteen chars', 0, GROUP_ID, 91, -1 FROM CON_STATUS WHERE ID = %1").arg(ids.have));
    // Both new statuses go to the same item, so a filter by the two of them finds one record and
    // not two.
    execIn(path, QStringLiteral("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (3, 7001)"));
    execIn(path, QStringLiteral("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (3, 7002)"));
    page->SetStatusFilter();
    TCollectionCheckCombo* combo = page->dbeFilterParStatus;
    ASSERT_EQ(combo->itemCount(), 4);
    for (int i = 0; i < combo->itemCount(); ++i)
        combo->setChecked(i, combo->tag(i) >= 7001);
    EXPECT_EQ(combo->checkedText(), QStringLiteral("Thirteen char, Fourteen c..."));
    // Fills the combo again from the database. The ticks have to be carried over by the status id
    // in the tag, because the items themselves are rebuilt.
    page->SetStatusFilter();
    EXPECT_EQ(combo->checkedTags(), (QList<qint64>{7001, 7002}));
    // The ticks filter the list.
    page->ReadFilterState();
    page->SetDataSetMain(true, -1);
    EXPECT_EQ(page->FRecCount, 1);
    EXPECT_TRUE(page->FMainFilterActive);
    page->ResetSearch();
    EXPECT_TRUE(combo->checkedTags().isEmpty());
    EXPECT_FALSE(page->FMainFilterActive);
}

// Fills the inputs as a user would and reads the filter after each change. The year range stays
// set while the value is added, so the second count is for both conditions together.
TEST_F(CollectionPageLifeTest, PanelInputsFillTheFilter)
{
    openFixture();
    showAndLoad();
    // The years are given backwards. A plain test for "from 2000 and to 1990" could match nothing,
    // so the three records show that the order of the two inputs does not matter.
    page->dbeFilterParIssuedYearFrom->setText(QStringLiteral("2000"));
    page->dbeFilterParIssuedYearTo->setText(QStringLiteral("1990"));
    page->ReadFilterState();
    page->SetDataSetMain(true, -1);
    EXPECT_EQ(page->FRecCount, 3);
    // A comma is used as the decimal sign and must arrive as 4.5, not as 45 or as no value.
    page->dbeFilterParValue1->setText(QStringLiteral("4,5"));
    page->dbeFilterParValueType1->setCurrentIndex(coGreater);
    page->ReadFilterState();
    ASSERT_TRUE(page->FFilterState.value1.has_value());
    EXPECT_DOUBLE_EQ(*page->FFilterState.value1, 4.5);
    page->SetDataSetMain(true, -1);
    EXPECT_EQ(page->FRecCount, 1);  // Alpha sells one at 5
    page->ResetSearch();
    // ResetSearch empties the inputs and the filter; the list is read here to show that no
    // condition is left in it.
    page->SetDataSetMain(true, -1);
    EXPECT_EQ(page->FRecCount, 4);
}

// ---- view settings -----------------------------------------------------------------------

TEST(CollectionViewSettingsTest, MissingKeysTakeTheirDefaultsAndEveryKeyRoundTrips)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("General.ini"));
    {
        // The file does not exist yet, so the values read are the defaults for missing keys.
        const IniFile empty(file);
        const TCollectionViewSettings v = ReadCollectionViewSettings(empty);
        EXPECT_TRUE(v.details && v.detailsBottom);
        EXPECT_EQ(v.view, 1);
        EXPECT_EQ(v.pictureQuality, 1);
        EXPECT_FALSE(v.quantitiesHideEmptyRecords || v.quantitiesChangeStatuses);
        EXPECT_EQ(v.sortFields, QStringList{QStringLiteral("NAME")});
        EXPECT_TRUE(v.sortDescFields.isEmpty());
    }
    // Sets values that differ from the defaults checked above, so a key that is not written or not
    // read shows up as its default.
    TCollectionViewSettings v;
    v.details = false;
    v.card2AutoWidth = true;
    // Grid lines and indicator are kept in arrays with a place for each view; one place of each is
    // changed to show that the index survives the round trip.
    v.gridLines[2] = false;
    v.indicator[1] = true;
    v.sortFields = {QStringLiteral("COU_ID"), QStringLiteral("NAME")};
    v.sortDescFields = {QStringLiteral("COU_ID")};
    v.view = 3;
    v.picture3Size = 2;
    v.pictureQuality = 0;
    v.quantitiesChangeStatuses = true;
    {
        IniFile ini(file);
        WriteCollectionViewSettings(ini, v);
        // Brings the keys to disk, because the check below opens the file through a new IniFile.
        ini.updateFile();
    }
    const IniFile ini(file);
    // A setting added to or removed from the section changes this number; the first start test
    // expects the same 20 keys.
    EXPECT_EQ(ini.keys(QStringLiteral("Collection")).size(), 20);
    // A list of fields is stored as one text joined with semicolons, in sort order.
    EXPECT_EQ(ini.readString(QStringLiteral("Collection"), QStringLiteral("MAIN_DATASET_SORT_FIELDS")), QStringLiteral("COU_ID;NAME"));
    const TCollectionViewSettings r = ReadCollectionViewSettings(ini);
    EXPECT_FALSE(r.details);
    EXPECT_TRUE(r.card2AutoWidth);
    EXPECT_FALSE(r.gridLines[2]);
    EXPECT_TRUE(r.indicator[1]);
    EXPECT_EQ(r.sortFields, v.sortFields);
    EXPECT_EQ(r.sortDescFields, v.sortDescFields);
    EXPECT_EQ(r.view, 3);
    EXPECT_EQ(r.picture3Size, 2);
    EXPECT_EQ(r.pictureQuality, 0);
    EXPECT_TRUE(r.quantitiesChangeStatuses);
}

// Needs no records: the page is built without openFixture, and the test looks at the view settings
// and the state of the commands. It then destroys the page and builds another to see the stored
// view return.
TEST_F(CollectionPageLifeTest, FirstStartShowsTheTableWithLargePicturesAndBothPanels)
{
    createPage();
    EXPECT_EQ(page->ActiveListView(), 1);
    EXPECT_TRUE(page->btnCollectionGridViewDetailPicture->isChecked());
    EXPECT_TRUE(page->acnShowDetail->isChecked());
    EXPECT_TRUE(page->acnShowDetailsBottom->isChecked());
    EXPECT_TRUE(page->acnGridPictureQualityLarge->isChecked());
    EXPECT_FALSE(page->acnGridPictureQualitySmall->isChecked());
    EXPECT_TRUE(page->acnGridPictureSmall->isChecked());  // row height 80
    const TCollectionViewSettings v = page->ViewSettings();
    EXPECT_FALSE(v.quantitiesHideEmptyRecords || v.quantitiesChangeStatuses);
    EXPECT_EQ(page->FSortFields, QStringList{QStringLiteral("NAME")});

    // Leaving stores every key of the section.
    page->btnCollectionGridViewCardPicture->trigger();
    // The settings are written when the page is destroyed, so the file can be read just after
    // this.
    page.reset();
    const IniFile ini(Settings->IniGeneralUserSettings);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Collection"), QStringLiteral("VIEW"), -1), 3);
    EXPECT_EQ(ini.keys(QStringLiteral("Collection")).size(), 20);
    createPage();
    EXPECT_EQ(page->ActiveListView(), 3);
}

// Writes numbers outside the known range, 7 for a view and 9 for a picture size, before the page
// is built. The page has to ignore them and keep what it was designed with.
TEST_F(CollectionPageLifeTest, AnUnknownViewLeavesTheDesignedViewWithNoButtonDown)
{
    {
        IniFile ini(Settings->IniGeneralUserSettings);
        ini.writeInteger(QStringLiteral("Collection"), QStringLiteral("VIEW"), 7);
        ini.writeInteger(QStringLiteral("Collection"), QStringLiteral("PICTURE1_SIZE"), 9);
        // Without this the page would open a file that lacks the two values.
        ini.updateFile();
    }
    createPage();
    EXPECT_EQ(page->ActiveListView(), 1);
    for (QAction* a : {page->btnCollectionGridViewDetail, page->btnCollectionGridViewDetailPicture,
                       page->btnCollectionGridViewCardDetailPicture, page->btnCollectionGridViewCardPicture})
        EXPECT_FALSE(a->isChecked()) << a->objectName().toStdString();
    EXPECT_EQ(page->ViewSettings().picture1Size, 0);  // an unknown size changes nothing
}

// Triggers the four view commands in turn and compares the state of the other commands with a
// table, then checks what is remembered for each view and what SetButtons changes.
TEST_F(CollectionPageLifeTest, ViewButtonsFollowTheActiveView)
{
    createPage();
    struct Expect
    {
        bool sizeMenu, gridEnabled, autoEnabled, indicatorEnabled, footerEnabled;
    };
    // The index is the view number, as in the views array below. View 0 is the one without the
    // picture size menu; automatic width belongs to views 2 and 3, indicator and footer to views 0
    // and 1.
    const Expect expected[4] = {{false, true, false, true, true},
                                {true, true, false, true, true},
                                {true, true, true, false, false},
                                {true, true, true, false, false}};
    QAction* views[4] = {page->btnCollectionGridViewDetail, page->btnCollectionGridViewDetailPicture,
                         page->btnCollectionGridViewCardDetailPicture, page->btnCollectionGridViewCardPicture};
    for (int view = 0; view < 4; ++view) {
        SCOPED_TRACE(view);
        views[view]->trigger();
        EXPECT_EQ(page->ActiveListView(), view);
        for (int other = 0; other < 4; ++other)
            EXPECT_EQ(views[other]->isChecked(), other == view);
        const Expect& e = expected[view];
        EXPECT_EQ(page->PictureSizeMenuEnabled(), e.sizeMenu);
        EXPECT_EQ(page->acnShowGridLines->isEnabled(), e.gridEnabled);
        EXPECT_EQ(page->acnAutoWidth->isEnabled(), e.autoEnabled);
        EXPECT_EQ(page->acnShowIndicator->isEnabled(), e.indicatorEnabled);
        EXPECT_EQ(page->acnGridShowFooter->isEnabled(), e.footerEnabled);
        // Where the indicator does not apply, it must be unchecked as well as disabled, so that
        // the command does not show a state the view does not have.
        if (!e.indicatorEnabled) {
            EXPECT_FALSE(page->acnShowIndicator->isChecked());
        }
    }
    // Grid lines and picture sizes are kept per view.
    page->btnCollectionGridViewDetail->trigger();
    // Switches the grid lines off in view 0 alone. View 1 still has them, and the picture size set
    // next is stored for view 1 as picture1Size.
    page->acnShowGridLines->trigger();
    EXPECT_FALSE(page->acnShowGridLines->isChecked());
    page->btnCollectionGridViewDetailPicture->trigger();
    EXPECT_TRUE(page->acnShowGridLines->isChecked());
    page->acnGridPictureLarge->trigger();
    EXPECT_TRUE(page->acnGridPictureLarge->isChecked());
    EXPECT_FALSE(page->acnGridPictureSmall->isChecked());
    EXPECT_EQ(page->ViewSettings().picture1Size, 2);

    // SetButtons(1) changes nothing.
    QList<QPair<bool, bool>> before;
    for (QAction* a : page->actions())
        before.append({a->isEnabled(), a->isChecked()});
    // setChecked emits toggled but not triggered, so the mark changes without the command being
    // triggered.
    page->acnShowIndicator->setChecked(true);
    page->acnGridPictureMedium->setChecked(true);
    page->SetButtons(1);
    EXPECT_TRUE(page->acnShowIndicator->isChecked());
    EXPECT_TRUE(page->acnGridPictureMedium->isChecked());
    page->SetButtons(0);
    EXPECT_FALSE(page->acnShowIndicator->isChecked());
    EXPECT_FALSE(page->acnGridPictureMedium->isChecked());
    QList<QPair<bool, bool>> after;
    for (QAction* a : page->actions())
        after.append({a->isEnabled(), a->isChecked()});
    EXPECT_EQ(after, before);
}

} // namespace

namespace {

// Runs each renamed field through two passes: a caption with blanks around it, which must arrive
// trimmed as "Mine", and one of blanks alone, which counts as no caption. The second pass also
// leaves the setting without a name before the next field is tried.
TEST_F(CollectionPageLifeTest, UserCaptionsRenameTheirFieldsEverywhereAndBlanksKeepTheDefault)
{
    openFixture();
    const struct
    {
        // A pointer to the member of TSettings lets one loop write six different settings.
        // searchItem is the position of the field in the search box's field list, so a new entry
        // there shifts these numbers.
        QString TSettings::*user;
        const char* field;
        int searchItem;
        const char* defaultCaption;
    } cases[] = {
        {&TSettings::RenameCustomCode, "CUSTOM_CODE", 10, "Custom Code"},
        {&TSettings::RenameCatalog, "CATALOG_NUMBER", 12, "Catalog No."},
        {&TSettings::RenameCatalog2, "CATALOG_NUMBER_2", 13, "Catalog 2 No."},
        {&TSettings::RenameCustom1, "CUSTOM1", 15, "Custom 1"},
        {&TSettings::RenameCustom2, "CUSTOM2", 16, "Custom 2"},
        {&TSettings::RenameCustom3, "CUSTOM3", 17, "Custom 3"},
    };
    // The format is set before the list is read, so that the fields of the opened list carry it.
    Settings->DisplayFormatShow = QStringLiteral(",0.00 EUR");
    page->SetDataSetMain(true, -1);
    // The money sums show in the user's format.
    for (const char* sum : {"SUM_VALUE_SELL", "SUM_VALUE_PRICE", "SUM_VALUE_ESTIMATE_VALUE", "SUM_VALUE_CATALOG",
                            "SUM_VALUE_CATALOG_2", "SUM_PURCHASE_SUM", "SUM_SALE_SUM"})
        EXPECT_EQ(page->tabCollectionList->fieldByName(QString::fromLatin1(sum)).displayFormat(), QStringLiteral(",0.00 EUR"));
    // A quantity is not money, so the currency format must not reach this sum.
    EXPECT_TRUE(page->tabCollectionList->fieldByName(QStringLiteral("SUM_QUANTITY_HAVE")).displayFormat().isEmpty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const QString field = QString::fromLatin1(c.field);
        Settings->*(c.user) = QStringLiteral("  Mine  ");
        // A changed setting is not seen by itself; this call passes the captions to the search
        // fields, the details grid, the list and the "View by" choice.
        page->SetCustomFieldName();
        EXPECT_EQ(page->dbeFilterFields->itemText(c.searchItem), QStringLiteral("Mine"));
        EXPECT_EQ(page->vgDetails->caption(field), QStringLiteral("Mine"));
        EXPECT_EQ(page->tabCollectionList->fieldByName(field).displayLabel(), QStringLiteral("Mine"));
        if (field == QLatin1String("CUSTOM3")) {
            EXPECT_EQ(page->cbViewBy->itemText(19), QStringLiteral("Mine"));
        }
        // The search field "Custom Index" keeps its caption.
        EXPECT_EQ(page->dbeFilterFields->itemText(14), QStringLiteral("Custom Index"));
        Settings->*(c.user) = QStringLiteral("   ");
        page->SetCustomFieldName();
        EXPECT_EQ(page->dbeFilterFields->itemText(c.searchItem), QString::fromLatin1(c.defaultCaption));
        EXPECT_EQ(page->vgDetails->caption(field), QString::fromLatin1(c.defaultCaption));
    }
}

} // namespace

namespace {

// Walks through the panes one by one and compares each with the command or arrow that controls it.
// The page has to be shown, because isVisible() is false for children of a hidden window.
TEST_F(CollectionPageLifeTest, PanesNeverCollapseAndTheArrowsFollowThem)
{
    openFixture();
    showAndLoad();
    for (QSplitter* splitter : {page->splRightDetail, page->splBottomDetail}) {
        SCOPED_TRACE(splitter->objectName().toStdString());
        EXPECT_FALSE(splitter->childrenCollapsible());
        const QList<int> sizes = splitter->sizes();
        // Asks for a second pane of width or height 0. A splitter whose children cannot collapse
        // gives the pane its minimum size instead.
        splitter->setSizes({sizes[0] + sizes[1], 0});
        EXPECT_GT(splitter->sizes()[1], 0);
    }
    // The bottom pane folds to its tab row and opens again; the command follows.
    page->SetBottomDetailCollapsed(true);
    // The arrow keeps its direction in the "Tag" property: 1 while the pane is folded, 0 while it
    // is open.
    EXPECT_EQ(page->imgbtnBottomDetails->property("Tag").toInt(), 1);
    EXPECT_FALSE(page->acnShowDetailsBottom->isChecked());
    page->SetBottomDetailCollapsed(false);
    EXPECT_EQ(page->imgbtnBottomDetails->property("Tag").toInt(), 0);
    EXPECT_TRUE(page->acnShowDetailsBottom->isChecked());
    // The filter panel is collapsed at 38 and opens with "Advanced Filter".
    EXPECT_EQ(page->panFilter->height(), 38);
    EXPECT_FALSE(page->FilterPanelExpanded());
    page->acnAdvancedSearch->trigger();
    EXPECT_TRUE(page->FilterPanelExpanded());
    EXPECT_EQ(page->dbeFilterString->width(), 146);  // narrower beside the panel's own search buttons
    page->acnAdvancedSearch->trigger();
    EXPECT_FALSE(page->FilterPanelExpanded());
    // Details and bottom panel commands show and hide their panes.
    page->acnShowDetail->trigger();
    EXPECT_FALSE(page->panRightDetail->isVisible());
    EXPECT_FALSE(page->ViewSettings().details);
    page->acnShowDetail->trigger();
    EXPECT_TRUE(page->panRightDetail->isVisible());
    // The diagnostics tab only for a debugged run.
    EXPECT_FALSE(page->PC1->isTabVisible(page->PC1->indexOf(page->tsDebugged)));
}

} // namespace

namespace {

// The "View by" list of countries, made here as its loader will make it.
void openCountryList(TfrmZentaroCollection& page)
{
    Query& list = *page.tabFilteredBy;
    // The query is closed before its connection and text are replaced. The first two rows made
    // below, "all" and "undefined", get negative SORT values and "all" starts ticked, as the tick
    // rules expect.
    list.close();
    list.setConnection(DMZentaro->FDConnection1);
    list.setSQL(QStringLiteral(
        "SELECT CAST('all' AS VARCHAR(60)) AS ID, CAST('(all)' AS VARCHAR(200)) AS NAME, 0 AS REC_COUNT, 1 AS CHECKED, "
        "-10 AS SORT FROM RDB$DATABASE UNION ALL "
        "SELECT CAST('undefined' AS VARCHAR(60)), CAST('(undefined)' AS VARCHAR(200)), 0, 0, -9 FROM RDB$DATABASE UNION ALL "
        "SELECT CAST(COU_ID AS VARCHAR(60)), MAX(COU_NAME), COUNT(*), 0, 1 FROM CON_COLLECTION WHERE COU_ID IS NOT NULL "
        "GROUP BY COU_ID"));
    list.open();
    // The tests write ticks and counts into the opened rows, which a read-only field would refuse.
    for (int i = 0; i < list.fieldCount(); ++i)
        list.field(i).setReadOnly(false);
}

void tickCountry(TfrmZentaroCollection& page, const QString& id, bool on)
{
    // Changes the row in the dataset and does not go through the grid, so the callers run
    // tmrViewByListTimer themselves to have the tick applied.
    Query& list = *page.tabFilteredBy;
    ASSERT_TRUE(list.locate(QStringLiteral("ID"), id));
    list.edit();
    list.fieldByName(QStringLiteral("CHECKED")).setAsInteger(on ? 1 : 0);
    list.post();
}

// Tells the two ways to a total apart by a false number in the list, then checks the rules for
// "all", which mirror those of the status tree.
TEST_F(CollectionPageLifeTest, ViewByTicksSettleAndTheirCountsSumWhenNothingElseFilters)
{
    openFixture();
    showAndLoad();
    openCountryList(*page);
    // Countria holds Alpha and Delta; the list's own count (made wrong here) becomes the total
    // without a count query.
    ASSERT_TRUE(page->tabFilteredBy->locate(QStringLiteral("ID"), QString::number(ids.c1)));
    page->tabFilteredBy->edit();
    // The country really has two items. With 7 in the row, a total of 7 beside two opened rows
    // proves that the count was taken from the list and not from a query.
    page->tabFilteredBy->fieldByName(QStringLiteral("REC_COUNT")).setAsInteger(7);
    page->tabFilteredBy->post();
    tickCountry(*page, QString::number(ids.c1), true);
    page->tmrViewByListTimer();
    EXPECT_EQ(page->tabCollectionList->recordCount(), 2);
    EXPECT_EQ(page->FRecCount, 7);
    EXPECT_FALSE(page->tabFilteredBy->lookup(QStringLiteral("ID"), QStringLiteral("all"), QStringLiteral("CHECKED")).toInt());
    EXPECT_EQ(page->labFilterCaption->text(), QStringLiteral("Country: Countria"));

    // With a search text the total is counted.
    search(QStringLiteral("Alpha"));
    tickCountry(*page, QString::number(ids.c2), true);
    page->tmrViewByListTimer();
    EXPECT_EQ(page->FRecCount, 1);
    EXPECT_EQ(page->tabCollectionList->recordCount(), 1);

    // "all" unticks the others; unticking it alone ticks it again and changes nothing.
    tickCountry(*page, QStringLiteral("all"), true);
    page->tmrViewByListTimer();
    EXPECT_EQ(page->tabFilteredBy->lookup(QStringLiteral("ID"), QString::number(ids.c1), QStringLiteral("CHECKED")).toInt(), 0);
    EXPECT_FALSE(page->labFilterCaption->isVisibleTo(page.get()));
    // The tick on "all" has been settled by now. Taking it away leaves nothing ticked, which the
    // handler corrects without a load, so the count must not move.
    const int before = loads;
    tickCountry(*page, QStringLiteral("all"), false);
    page->tmrViewByListTimer();
    EXPECT_EQ(loads, before);
    EXPECT_EQ(page->tabFilteredBy->lookup(QStringLiteral("ID"), QStringLiteral("all"), QStringLiteral("CHECKED")).toInt(), 1);
}

} // namespace

namespace {

// Follows one parameter row from a ticked country to a free text and back into the offers of the
// other rows. The page is not shown here; the filter is read and applied by direct calls.
TEST_F(CollectionPageLifeTest, ParameterFiltersOfferTheirValuesAndFilterByThem)
{
    auto temp = std::make_unique<TDMZentaroTemp>();
    path = newDatabase();
    {
        auto att = attach(path);
        ids = FillCollectionFixture(*att);
    }
    ASSERT_TRUE(dm->SetConnection(path));
    // Built after the connection and before the page, which is why this test does not use
    // openFixture: that would create the page before the lists exist.
    auto lists = std::make_unique<TDMZentaroList>();
    createPage();
    // Country, Distribution and Currency, each offered only once.
    EXPECT_EQ(page->cbParFilter[0]->currentText(), QStringLiteral("Country"));
    EXPECT_EQ(page->cbParFilter[1]->currentText(), QStringLiteral("Distribution"));
    EXPECT_EQ(page->cbParFilter[2]->currentText(), QStringLiteral("Currency"));
    // A parameter chosen in one row is missing from the others, which keeps the same field from
    // being filtered twice.
    EXPECT_EQ(page->cbParFilter[0]->findText(QStringLiteral("Distribution")), -1);
    EXPECT_EQ(page->cbParFilter[0]->findText(QStringLiteral("Purchase Date")), -1);  // dates have their own inputs

    // The countries in the collection, ticked: the items of that country by its id.
    TCollectionCheckCombo* check = page->dbeFilterParCheck[0];
    page->FillFilterParameterCheckList(check);
    ASSERT_EQ(check->itemCount(), 2);
    for (int i = 0; i < check->itemCount(); ++i)
        check->setChecked(i, check->description(i) == QStringLiteral("Other's Land"));
    // The ticks alone already mark the filter as active, before the state is read and the list is
    // loaded.
    EXPECT_TRUE(page->FMainFilterActive);
    page->ReadFilterState();
    page->SetDataSetMain(true, -1);
    EXPECT_EQ(page->FRecCount, 1);

    // A text parameter shows its free-text editor instead; the ticks go.
    page->cbParFilter[0]->setCurrentIndex(page->cbParFilter[0]->findText(QStringLiteral("Name")));
    // isHidden() is asked and not isVisible(), because the page itself is not shown and
    // isVisible() would be false for both editors.
    EXPECT_FALSE(page->dbeFilterParEdit[0]->isHidden());
    EXPECT_TRUE(page->dbeFilterParCheck[0]->isHidden());
    EXPECT_TRUE(check->checkedTags().isEmpty());
    page->dbeFilterParEdit[0]->setText(QStringLiteral("ga"));
    page->ReadFilterState();
    page->SetDataSetMain(true, -1);
    EXPECT_EQ(page->FRecCount, 1);  // Gamma begins with "ga"
    // The other choices now offer Country again, and not Name.
    EXPECT_GE(page->cbParFilter[1]->findText(QStringLiteral("Country")), 0);
    EXPECT_EQ(page->cbParFilter[1]->findText(QStringLiteral("Name")), -1);
    // temp and lists are locals and end with this function, before TearDown runs, so the page has
    // to go first.
    page.reset();
}

} // namespace

namespace {

int checkedOf(Query& list, const QString& id)
{
    return list.lookup(QStringLiteral("ID"), id, QStringLiteral("CHECKED")).toInt();
}

// The shown texts of the "View by" grid, in its order.
QStringList viewByTexts(TfrmZentaroCollection& page)
{
    QStringList out;
    // Reads through the grid's model, so the count behind the name is included as the user sees
    // it. Column 1 holds the text, column 0 the tick.
    QAbstractItemModel* model = page.dbgViewByList->model();
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, 1).data().toString();
    return out;
}

// Moves between the two filters beside the list: status ticks change what the "View by" rows
// count, and rows that vanish take their ticks with them. The country count in CON_STATISTICS is
// checked along the way because it is rewritten with the list.
TEST_F(CollectionPageLifeTest, ViewByListFollowsTheStatusTreeAndKeepsTheTicksThatStillExist)
{
    openFixture();
    showAndLoad();
    Query& list = *page->tabFilteredBy;
    const QString c1 = QString::number(ids.c1), c2 = QString::number(ids.c2);
    // The first load lists the countries; the grid shows each count after its name.
    EXPECT_EQ(viewByTexts(*page),
              QStringList({QStringLiteral("(all)"), QStringLiteral("(undefined)"), QStringLiteral("Countria  (2)"),
                           QStringLiteral("Other's Land  (1)")}));
    // The stored number is that of the real countries: "(all)" and "(undefined)" are not counted.
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COUNTRY_COUNT FROM CON_STATISTICS WHERE ID = 1")).toInt(), 2);
    // Arabic reads name, " ... ", count.
    const int language = Settings->ApplicationLanguage;
    // The text is put together when the model is asked for it, so a change of the setting shows
    // without a reload. The old language is put back for the steps that follow.
    Settings->ApplicationLanguage = 11;
    EXPECT_EQ(viewByTexts(*page).at(2), QStringLiteral("Countria ... 2"));
    Settings->ApplicationLanguage = language;

    // A tick in the status tree rebuilds the counts, and the country count follows them.
    tick(ids.wish, true);
    EXPECT_EQ(viewByTexts(*page).mid(2), QStringList({QStringLiteral("Countria  (1)"), QStringLiteral("Other's Land  (1)")}));
    // Unticking the last status ticks "all" again before Have is ticked, so the next counts are
    // for Have alone and not for both statuses.
    tick(ids.wish, false);
    tick(ids.have, true);
    EXPECT_EQ(viewByTexts(*page).mid(2), QStringList({QStringLiteral("Countria  (2)")}));
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COUNTRY_COUNT FROM CON_STATISTICS WHERE ID = 1")).toInt(), 1);
    tick(-1, true);

    // Two ticked countries; one of them loses its items: the other stays ticked.
    page->tvViewByListCheckedPropertiesEditValueChanged(list.recordCount() - 1, true);
    ASSERT_TRUE(list.locate(QStringLiteral("ID"), c1));
    page->tvViewByListCheckedPropertiesEditValueChanged(list.recNo() - 1, true);
    page->tmrViewByListTimer();
    // The sum of the two ticked rows: two items of Countria and one of Other's Land. The item
    // without a country stays out.
    EXPECT_EQ(page->FRecCount, 3);
    execIn(path, QStringLiteral("UPDATE CON_COLLECTION SET COU_ID = NULL, COU_NAME = NULL WHERE ID = 2"));
    // True means that at least one tick could be kept, here that of Countria, so "all" stays
    // unticked.
    EXPECT_TRUE(page->SetDataSetFilteredBy(true));
    EXPECT_EQ(checkedOf(list, c1), 1);
    EXPECT_EQ(checkedOf(list, QStringLiteral("all")), 0);
    // Both gone: "all" again, and the caller learns that the list must reload.
    execIn(path, QStringLiteral("UPDATE CON_COLLECTION SET COU_ID = NULL, COU_NAME = NULL"));
    EXPECT_FALSE(page->SetDataSetFilteredBy(true));
    EXPECT_EQ(checkedOf(list, QStringLiteral("all")), 1);
    EXPECT_EQ(list.recordCount(), 2);  // a dimension without values: "all" and "undefined"
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COUNTRY_COUNT FROM CON_STATISTICS WHERE ID = 1")).toInt(), 0);
}

// Changes the dimension twice, once with a tick in the old list and once without. Dropping a tick
// widens the list and needs a load; without one the list already shows what it should, and just
// the "View by" rows change.
TEST_F(CollectionPageLifeTest, SwitchingTheDimensionDropsTheTicksAndReloadsOnlyAfterAFilter)
{
    openFixture();
    showAndLoad();
    Query& list = *page->tabFilteredBy;
    ASSERT_TRUE(list.locate(QStringLiteral("ID"), QString::number(ids.c2)));
    page->tvViewByListCheckedPropertiesEditValueChanged(list.recNo() - 1, true);
    page->tmrViewByListTimer();
    EXPECT_EQ(page->labFilterCaption->text(), QStringLiteral("Country: Other's Land"));
    int before = loads;
    page->cbViewBy->setCurrentIndex(5);  // Keywords: the old list filtered
    EXPECT_EQ(loads, before + 1);
    EXPECT_EQ(page->FRecCount, 4);
    EXPECT_EQ(checkedOf(list, QStringLiteral("all")), 1);
    EXPECT_FALSE(page->FQuickFilterActive);
    EXPECT_EQ(viewByTexts(*page).mid(2), QStringList({QStringLiteral("K1  (1)"), QStringLiteral("K2  (1)")}));
    before = loads;
    page->cbViewBy->setCurrentIndex(21);  // Album: nothing filtered
    EXPECT_EQ(loads, before);
    EXPECT_EQ(viewByTexts(*page).mid(2), QStringList({QStringLiteral("...  (2)"), QStringLiteral("Album A  (1)")}));

    // In "Keywords" the total is counted, whatever the list's own count says.
    page->cbViewBy->setCurrentIndex(5);
    ASSERT_TRUE(list.locate(QStringLiteral("ID"), QString::number(ids.k1)));
    list.edit();
    // The wrong number is planted as in the country test, but here it must be ignored: a total of
    // 7 would mean the row's own count was used.
    list.fieldByName(QStringLiteral("REC_COUNT")).setAsInteger(7);
    list.post();
    page->tvViewByListCheckedPropertiesEditValueChanged(list.recNo() - 1, true);
    page->tmrViewByListTimer();
    EXPECT_EQ(page->FRecCount, 1);
    // "undefined" is named by its word in the caption.
    ASSERT_TRUE(list.locate(QStringLiteral("ID"), QStringLiteral("undefined")));
    page->tvViewByListCheckedPropertiesEditValueChanged(list.recNo() - 1, true);
    page->tmrViewByListTimer();
    EXPECT_EQ(page->labFilterCaption->text(), QStringLiteral("Keywords: undefined, K1"));
}

// Ticks through the grid's model and lets the real timer run, unlike the tests that call its
// handler, because the gathering of several ticks into one load is the point here.
TEST_F(CollectionPageLifeTest, ABurstOfTicksInTheGridReloadsOnceWithTheSumOfTheirCounts)
{
    openFixture();
    execIn(path, QStringLiteral("INSERT INTO CON_COUNTRY (ID, NAME, NAME_EN, SYS) VALUES (9003, 'Third', 'Third', 0)"));
    execIn(path, QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME, COU_ID, COU_NAME) VALUES (5, 'Epsilon', 9003, 'Third')"));
    showAndLoad();
    QAbstractItemModel* model = page->dbgViewByList->model();
    // Two fixed rows, "(all)" and "(undefined)", and three countries; the loop below therefore
    // ticks rows 2 to 4.
    ASSERT_EQ(model->rowCount(), 5);
    const int before = loads;
    for (int row = 2; row < 5; ++row)
        ASSERT_TRUE(model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(page->tmrViewByList->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads > before; }, 5000));
    // Waits on after the first load, so that a second one started by the same burst would still be
    // counted.
    QTest::qWait(1200);
    EXPECT_EQ(loads, before + 1);
    EXPECT_EQ(page->FRecCount, 4);  // 2 + 1 + 1, summed
    EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(model->index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

// The page still filters by Wish when its row is gone from the tree. StatusesEdited must end with
// "all" ticked and the list read without the old status, not with the two lists disagreeing.
TEST_F(CollectionPageLifeTest, AStatusEditorSaveAfterTheTickedStatusWentReloadsUnfiltered)
{
    openFixture();
    showAndLoad();
    tick(ids.wish, true);
    ASSERT_EQ(page->FRecCount, 2);
    // Another writer removes the last links of Wish; the next status command finds the tree
    // without its tick and reads the list with "all".
    execIn(path, QStringLiteral("DELETE FROM CON_COL_STA_LINK WHERE STA_ID = %1").arg(ids.wish));
    const int before = loads;
    page->StatusesEdited(false);
    // Asks for at least one load and leaves the number open; what matters is the final content
    // checked below.
    EXPECT_GT(loads, before);
    EXPECT_TRUE(ticked(-1));
    EXPECT_EQ(page->FRecCount, 4);
    EXPECT_EQ(page->tabCollectionList->recordCount(), 4);
}

// Follows the search text into and out of FFilterString by leaving the box, by its two buttons and
// by Enter, with the number of loads for each way.
TEST_F(CollectionPageLifeTest, SearchBoxFollowsLeavingAndClearsWithoutReloadWhenNothingFilters)
{
    openFixture();
    showAndLoad();
    EXPECT_TRUE(page->rbSearchLike1->isChecked());
    // Sends the focus event straight to the box, so the test does not depend on the window really
    // having the focus.
    auto leave = [this] {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(page->dbeFilterString, &out);
    };
    // Typed and left: the next reload of another command searches for it.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(page->dbeFilterString, &in);
    page->dbeFilterString->setText(QStringLiteral("Alpha"));
    leave();
    // Leaving stores the text but does not search; the tick below is the first load that uses it,
    // and finds the one item with Have that matches Alpha.
    EXPECT_EQ(page->FFilterString, QStringLiteral("Alpha"));
    tick(ids.have, true);
    EXPECT_EQ(page->FRecCount, 1);
    // Emptied and left: cleared.
    QApplication::sendEvent(page->dbeFilterString, &in);
    page->dbeFilterString->clear();
    leave();
    EXPECT_TRUE(page->FFilterString.isEmpty());
    tick(-1, true);
    EXPECT_EQ(page->FRecCount, 4);
    // The prompt searches nothing.
    EXPECT_EQ(page->dbeFilterString->text(), QStringLiteral("Search Records"));
    page->dbeFilterStringPropertiesButtonClick(0);
    EXPECT_EQ(page->FRecCount, 4);
    // Clear with nothing filtering: no reload, an empty box.
    int before = loads;
    page->dbeFilterStringPropertiesButtonClick(1);
    EXPECT_EQ(loads, before);
    // Clearing leaves the box empty and not with the prompt, with the cursor at the start, ready
    // for new text.
    EXPECT_EQ(page->dbeFilterString->text(), QString());
    EXPECT_EQ(page->dbeFilterString->cursorPosition(), 0);
    // With a search in force it reloads once.
    search(QStringLiteral("Beta"));
    EXPECT_EQ(page->FRecCount, 1);
    before = loads;
    page->dbeFilterStringPropertiesButtonClick(1);
    EXPECT_EQ(loads, before + 1);
    EXPECT_EQ(page->FRecCount, 4);
    // Enter searches and goes no further.
    page->dbeFilterString->setText(QStringLiteral("Gamma"));
    before = loads;
    QTest::keyClick(page->dbeFilterString, Qt::Key_Return);
    // Exactly one load: a key that was passed on after the search could start another one
    // elsewhere.
    EXPECT_EQ(loads, before + 1);
    EXPECT_EQ(page->FRecCount, 1);
}

// With the filter open, the buttons beside the box give way to a pair in the panel, and the box
// gets narrower. Both pairs must lead to the same clear, which is checked by its one reload.
TEST_F(CollectionPageLifeTest, AdvancedFilterSwitchesTheSearchButtonsAndTheRibbonButton)
{
    openFixture();
    showAndLoad();
    auto* panel = page->filterPanel();
    EXPECT_FALSE(page->acnAdvancedSearch->isChecked());
    EXPECT_TRUE(panel->btnSearch->isHidden());
    EXPECT_TRUE(panel->btnFilterStringSearch->isVisible());
    const int collapsedWidth = page->dbeFilterString->width();
    page->acnAdvancedSearch->trigger();
    EXPECT_TRUE(page->acnAdvancedSearch->isChecked());
    EXPECT_FALSE(panel->btnSearch->isHidden());
    EXPECT_FALSE(panel->btnSearchClear->isHidden());
    EXPECT_FALSE(panel->btnFilterStringSearch->isVisible());
    EXPECT_FALSE(panel->btnFilterStringClear->isVisible());
    EXPECT_LT(page->dbeFilterString->width(), collapsedWidth);
    // The panel's clear button runs the box's clear.
    search(QStringLiteral("Beta"));
    const int before = loads;
    panel->btnSearchClear->click();
    EXPECT_EQ(loads, before + 1);
    EXPECT_EQ(page->FRecCount, 4);
    page->acnAdvancedSearch->trigger();
    EXPECT_FALSE(page->acnAdvancedSearch->isChecked());
    EXPECT_TRUE(panel->btnSearch->isHidden());
}

// Counts loads for the switch and the close button, first without a condition, where neither may
// cause one, then with a condition that leaves one record.
TEST_F(CollectionPageLifeTest, FilterBuilderSwitchAndCloseReloadOnlyWhenItsConditionFilters)
{
    openFixture();
    showAndLoad();
    int before = loads;
    page->chkFilterBuilderEnabled->setChecked(true);  // no condition
    page->chkFilterBuilderEnabled->setChecked(false);
    page->imgbtnFilterBuilderCloseMouseDown();       // switch off
    EXPECT_EQ(loads, before);
    // Sets the finished condition text directly instead of building it in the panel. With it in
    // place, turning the switch on changes the result and must load once.
    page->FFilterBuilderText = QStringLiteral(" (COL.ID = 1) ");
    page->panFilterBuilder->show();
    page->chkFilterBuilderEnabled->setChecked(true);
    EXPECT_EQ(loads, before + 1);
    EXPECT_EQ(page->FRecCount, 1);
    page->filterPanel()->imgbtnFilterBuilderClose->click();
    // Closing clears the text, turns the switch off and hides the panel, and still costs one load,
    // not one for each of these changes.
    EXPECT_EQ(loads, before + 2);
    EXPECT_EQ(page->FRecCount, 4);
    EXPECT_TRUE(page->FFilterBuilderText.isEmpty());
    EXPECT_FALSE(page->chkFilterBuilderEnabled->isChecked());
    EXPECT_TRUE(page->panFilterBuilder->isHidden());
}

// Follows the mark a list keeps in the last digit of its tag: 1 after the list was read again, 0
// once a combo has been filled from it. The combo rebuilds its items by this mark, so the mark
// must be taken by a fill and by nothing else.
TEST_F(CollectionPageLifeTest, ParameterCheckCombosRefillOnlyWhenTheirListChanged)
{
    auto temp = std::make_unique<TDMZentaroTemp>();
    openFixture();
    auto lists = std::make_unique<TDMZentaroList>();
    // openFixture built its page before the lists existed, so it is replaced by one that finds
    // them.
    page.reset();
    createPage();
    TCollectionCheckCombo* check = page->dbeFilterParCheck[0];
    page->cbParFilter[0]->setCurrentIndex(page->cbParFilter[0]->findText(QStringLiteral("Mint")));
    Query* mints = GetFilterParameterDataSet(QStringLiteral("Mint"));
    ASSERT_EQ(mints, DMZentaroList->tabMint);
    page->FillFilterParameterCheckList(check);
    ASSERT_EQ(check->itemCount(), 2);
    EXPECT_EQ(mints->tag() % 10, 0);  // the fill took the list's mark
    for (int i = 0; i < check->itemCount(); ++i)
        check->setChecked(i, check->description(i) == QStringLiteral("Alpha MINT"));
    EXPECT_EQ(check->toolTip(), QStringLiteral("Alpha MINT"));

    // An item edit re-reads the mint list; Delete clears the choice and leaves the items.
    execIn(path, QStringLiteral("UPDATE CON_COLLECTION SET MINT = 'A very long mint name' WHERE ID = 2"));
    // The update came over another connection; closing and opening the list reads it and sets the
    // mark checked below.
    mints->close();
    mints->open();
    ASSERT_EQ(mints->tag() % 10, 1);
    QTest::keyClick(check, Qt::Key_Delete);
    EXPECT_TRUE(check->checkedTags().isEmpty() && check->checkedDescriptions().isEmpty());
    // Delete must not take the mark: the items are still the old ones, and a mark of 0 would keep
    // the next key from rebuilding them.
    EXPECT_EQ(mints->tag() % 10, 1);
    EXPECT_EQ(check->toolTip(), QString());
    // The next key rebuilds the items and keeps the ticks whose values still exist.
    check->setChecked(0, true);
    // The rebuild carries ticks over by value: "Alpha MINT" is still in the list and stays ticked,
    // though the items around it were replaced.
    QTest::keyClick(check, Qt::Key_Down);
    EXPECT_EQ(mints->tag() % 10, 0);
    QStringList shown;
    for (int i = 0; i < check->itemCount(); ++i)
        shown << check->description(i);
    EXPECT_TRUE(shown.contains(QStringLiteral("A very long mint name")));
    EXPECT_EQ(check->checkedDescriptions(), QStringList({QStringLiteral("Alpha MINT")}));
    const int longOne = int(shown.indexOf(QStringLiteral("A very long mint name")));
    check->setChecked(longOne, true);
    // Mint names are shortened like statuses: the first ten characters and three dots. The full
    // name stays in the item's description.
    EXPECT_TRUE(check->checkedText().contains(QStringLiteral("A very lon...")));

    // A user's caption of Custom 3 fills from its list.
    Settings->RenameCustom3 = QStringLiteral("Box");
    // A renamed parameter carries the suffix " - C3" after the user's caption, and both lookups
    // have to find the field through it. "Name" has no list of values, hence the null and the
    // empty field name.
    EXPECT_EQ(GetFilterParameterDataSet(QStringLiteral("Box - C3")), DMZentaroList->tabCustom3);
    EXPECT_EQ(GetFilterParameterField(QStringLiteral("Box - C3")), QStringLiteral("CUSTOM3"));
    EXPECT_EQ(GetFilterParameterDataSet(QStringLiteral("Name")), nullptr);
    EXPECT_EQ(GetFilterParameterField(QStringLiteral("Name")), QString());
    // Destroyed here because lists and temp end with the function, ahead of TearDown.
    page.reset();
}

} // namespace
