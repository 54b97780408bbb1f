// The collection page's status toggles and its Keywords / Status tab: clicks on the marks,
// the hint over the coloured marks, the status grid's commands with their dialogs and
// refusals, and the German texts of all of it.

#include "CollectionTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "collection/ZentaroCollectionListViews.h"
#include "collection/ZentaroCollectionStatusTree.h"
#include "lists/FormZentaroListStatusAddGroup.h"
#include "lists/FormZentaroListStatusAddStatus.h"
#include "lists/ZentaroStatusDialogWindows.h"
#include "platform/data/Query.h"
#include "platform/text/Translation.h"
#include "platform/ui/GridView.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTabWidget>
#include <QTreeView>

namespace {

// absoluteFilePath joins the paths without looking at the disk, so a missing translation file
// shows only when the German test asserts that it loads.
QString shippedLanguageFile()
{
    return QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil");
}

// Gives each test a page of its own, shown on a database of its own. The tests call the page's
// handlers and actions directly, then compare two sources: the page's lists in memory and the rows
// read through separate attachments to the database file.
class CollectionStatusPageTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // The list holds four items, so a page size of 1000 leaves none of them on a later page.
        Settings->PageSize = 1000;
        Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
        Settings->MainDataStatusEdit = true;
        path = newDatabase();
        {
            // The inner block lets go of this attachment before the module connects to the same
            // file, and the rows are in place before the page reads them.
            auto att = attach(path);
            ids = FillCollectionFixture(*att);
            statusGroup = att->queryValue(QStringLiteral("SELECT GROUP_ID FROM CON_STATUS WHERE SYS_INDEX = 1")).toLongLong();
            att->execute(QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, IS_GROUP, POS, SYS) VALUES (8000, 'Colours', 1, 3, 0)"));
            // Red is the first coloured mark and has colour 3; Blue, inserted next, is the second
            // mark and has colour 8. A click on mark 2 therefore links 8002 but puts the text "8"
            // into STATUS_CUSTOM.
            att->execute(QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, GROUP_ID, IS_GROUP, COLOR_INDEX, POS, SYS) "
                                        "VALUES (8001, 'Red', 8000, 0, 3, 1, 0)"));
            att->execute(QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, GROUP_ID, IS_GROUP, COLOR_INDEX, POS, SYS) "
                                        "VALUES (8002, 'Blue', 8000, 0, 8, 2, 0)"));
            // Delta's links now are Have, Wish and Blue in this order; the lists of links expected
            // below depend on it.
            att->execute(QStringLiteral("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (4, 8002)"));
        }
        ASSERT_TRUE(dm->SetConnection(path));
        // The handler is static and outlives the page. Its value is kept before a test installs an
        // answer that captures this fixture, which would otherwise stay behind after the fixture
        // is gone.
        savedExec = TfrmZentaroCollection::ExecStatusDialog;
        installStatusDialogWindows();
        page = std::make_unique<TfrmZentaroCollection>();
        page->resize(1200, 700);
        page->show();
        // A fatal failure in SetUp keeps the test body from running, so no test works on a page
        // that was not shown within five seconds. The wait also runs the event loop, which showing
        // the page needs.
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow; }, 5000));
        page->SetStatusGrid();
        page->SetStatusCustom();
    }
    void TearDown() override
    {
        TfrmZentaroCollection::ExecStatusDialog = savedExec;
        // The page goes before the base class tears down, because it works with the module and the
        // settings that come from there.
        page.reset();
        DataModuleTest::TearDown();
    }

    // Makes the item with that ID the focused row of the main list; its model row.
    int focusItem(qint64 id)
    {
        Query& list = *page->tabCollectionList;
        // An ASSERT cannot be used in a method that returns a value. If the ID is missing, the
        // failure is reported and the number of whatever row is current comes back.
        EXPECT_TRUE(list.locate(QStringLiteral("ID"), QVariant(id)));
        // recNo counts from 1 and model rows from 0, so the third record is row 2.
        return list.recNo() - 1;
    }
    QString rowText(const char* field) const
    {
        // Reads the page's row in memory, which a toggle has to bring up to date itself; links()
        // asks the database about the same item.
        return page->tabCollectionList->fieldByName(QString::fromLatin1(field)).asString();
    }
    QList<qint64> links(qint64 item)
    {
        QList<qint64> out;
        // Ordering by the link's own ID gives the order of linking. A status that was unlinked and
        // linked again therefore moves to the end.
        for (const QVariantList& row : attach(path)->queryRows(
                 QStringLiteral("SELECT STA_ID FROM CON_COL_STA_LINK WHERE COL_ID = ? ORDER BY ID"), {item}))
            out << row.value(0).toLongLong();
        return out;
    }
    // Takes the first value of a query, whatever it is: a COUNT(*), but also a POS, an ID or a
    // COLOR_INDEX. A null turns into 0.
    qint64 count(const QString& sql) { return valueIn(path, sql).toLongLong(); }

    // The next status dialog is answered with OK and this name (and colour), after ACheck
    // looked at it.
    void answerDialog(const QString& name, int color = -1, std::function<void(QDialog&)> check = {})
    {
        // The values are copied because the handler runs after this call has returned. It stays
        // installed until it is replaced, so it answers later status dialogs too.
        TfrmZentaroCollection::ExecStatusDialog = [=, this](QDialog& dialog) {
            ++dialogs;
            // The check runs before the fields are filled, so it sees the dialog as the page
            // prepared it, such as the old name "Status" when that group is edited.
            if (check)
                check(dialog);
            if (auto* status = qobject_cast<TfrmZentaroListStatusAddStatus*>(&dialog)) {
                status->dbeName->setText(name);
                // A disabled colour field is left alone: Insert Status is answered with colour 4
                // below, and the new row still has -1.
                if (status->dbeColorIndex->isEnabled())
                    status->setColorIndex(color);
            } else if (auto* group = qobject_cast<TfrmZentaroListStatusAddGroup*>(&dialog)) {
                group->dbeName->setText(name);
            }
            return int(QDialog::Accepted);
        };
    }

    QString path;
    CollectionFixtureIds ids;
    qint64 statusGroup = 0;
    std::unique_ptr<TfrmZentaroCollection> page;
    std::function<int(QDialog&)> savedExec;
    // Set to 0 before an action that must be refused; if it is still 0 afterwards, no dialog was
    // opened.
    int dialogs = 0;
};

// ---- toggles through the marks

TEST_F(CollectionStatusPageTest, ClickOnASystemMarkTogglesTheStatusAndTheRow)
{
    const int delta = focusItem(4);
    // The false picks the system marks, which count from 1, so this is Have. Delta keeps Wish and
    // Blue, but STATUS_ID lists system statuses by SYS_INDEX, hence "2" without a trace of Blue.
    page->tvListStatusMarkClicked(delta, false, 1, QPoint());
    EXPECT_EQ(links(4), (QList<qint64>{ids.wish, 8002}));
    EXPECT_EQ(rowText("STATUS_ID"), QStringLiteral("2"));
    EXPECT_EQ(rowText("STATUS_NAME"), QStringLiteral("Wish"));
    // Once the click is handled the change flag must be down and the grid's events on again, or
    // the grid would stop reacting after the first toggle.
    EXPECT_FALSE(page->FStatusChange);
    EXPECT_TRUE(page->GridEventsEnabled());

    page->tvListStatusMarkClicked(delta, false, 3, QPoint());
    EXPECT_EQ(rowText("STATUS_ID"), QStringLiteral("2,3"));
    QString idsText;
    page->ToggleSystemStatus(QStringLiteral("2"), idsText);
    EXPECT_EQ(idsText, QStringLiteral("3"));
    EXPECT_EQ(rowText("STATUS_NAME"), QStringLiteral("Trade"));

    // Without the setting a click changes nothing; nor do a blank mark or an item without ID.
    Settings->MainDataStatusEdit = false;
    page->tvListStatusMarkClicked(delta, false, 3, QPoint());
    EXPECT_EQ(rowText("STATUS_ID"), QStringLiteral("3"));
    // idsText still holds "3" from the call above, so an empty text shows that a refused toggle
    // clears it.
    page->ToggleSystemStatus(QStringLiteral(" "), idsText);
    EXPECT_TRUE(idsText.isEmpty());
    EXPECT_EQ(links(4), (QList<qint64>{8002, count(QStringLiteral("SELECT ID FROM CON_STATUS WHERE SYS_INDEX = 3"))}));
}

TEST_F(CollectionStatusPageTest, ClickOnAColouredMarkTogglesItsStatusAndBeyondTheListNothing)
{
    const int alpha = focusItem(1);
    page->tvListStatusMarkClicked(alpha, true, 2, QPoint());
    EXPECT_EQ(links(1), (QList<qint64>{ids.have, 8002}));
    EXPECT_EQ(rowText("STATUS_CUSTOM"), QStringLiteral("8"));
    EXPECT_EQ(rowText("STATUS_CUSTOM_NAME"), QStringLiteral("Blue"));
    // Position 1 is Red with colour 3. It is linked after Blue, so the text is "8,3": the order of
    // linking, not the order of the marks.
    EXPECT_TRUE(page->ToggleCustomStatus(1));
    EXPECT_EQ(rowText("STATUS_CUSTOM"), QStringLiteral("8,3"));
    // The list has two coloured statuses. Position 3 is refused in the direct call and mark 7
    // through the click handler, and neither changes the row or the links.
    EXPECT_FALSE(page->ToggleCustomStatus(3));
    page->tvListStatusMarkClicked(alpha, true, 7, QPoint());
    EXPECT_EQ(rowText("STATUS_CUSTOM"), QStringLiteral("8,3"));
    EXPECT_EQ(links(1), (QList<qint64>{ids.have, 8002, 8001}));
}

TEST_F(CollectionStatusPageTest, HoverOverAColouredMarkShowsItsNameOnlyWithTheSetting)
{
    const int delta = focusItem(4);
    page->tvListStatusMarkHovered(delta, true, 2, QPoint(300, 200));
    EXPECT_FALSE(page->BalloonHint().visible);
    Settings->ShowHintsCustomStatuses = true;
    page->tvListStatusMarkHovered(delta, true, 2, QPoint(300, 200));
    ASSERT_TRUE(page->BalloonHint().visible);
    EXPECT_EQ(page->BalloonHint().title, QStringLiteral("Custom status"));
    EXPECT_EQ(page->BalloonHint().description, QStringLiteral("Blue"));
    // Hovering moves the list of coloured statuses to the mark's row, here the second, and the
    // hint takes its text from there.
    EXPECT_EQ(page->tabStatusListCustom->recNo(), 2);
    // Beyond the list, and off the marks, the hint goes.
    page->tvListStatusMarkHovered(delta, true, 3, QPoint(300, 200));
    EXPECT_FALSE(page->BalloonHint().visible);
    // Delta does not carry Red, yet the hint names it: a hint belongs to the position of the mark,
    // not to a link of the item.
    page->tvListStatusMarkHovered(delta, true, 1, QPoint(300, 200));
    EXPECT_EQ(page->BalloonHint().description, QStringLiteral("Red"));
    page->tvListStatusMarkHovered(delta, true, 0, QPoint(300, 200));
    EXPECT_FALSE(page->BalloonHint().visible);
}

// ---- the Keywords / Status tab

TEST_F(CollectionStatusPageTest, FocusedItemsTickTheirStatusesWithoutMarkingThemForSynchronisation)
{
    // Starts with no status marked, so that a mark found at the end must come from this test. The
    // grid is then read again to match the database.
    attach(path)->execute(QStringLiteral("UPDATE CON_STATUS SET SYNC = 0"));
    page->SetStatusGrid();
    page->PC1->setCurrentWidget(page->tsKeywords);
    auto ticked = [this](qint64 status) {
        return page->tvStatusGroup->data(page->tvStatusGroup->statusIndex(status), Qt::CheckStateRole).toInt()
            == Qt::Checked;
    };
    // Alpha: Have; Beta: Wish; Delta: Have, Wish and Blue.
    const struct { qint64 item; bool have, wish, blue; } items[] = {
        {1, true, false, false}, {2, false, true, false}, {4, true, true, true}};
    for (const auto& c : items) {
        SCOPED_TRACE(c.item);
        focusItem(c.item);
        // Calls the timer's handler directly instead of waiting for the delay after a change of
        // focus.
        page->tmrDetailsTimer();
        EXPECT_EQ(ticked(ids.have), c.have);
        EXPECT_EQ(ticked(ids.wish), c.wish);
        EXPECT_EQ(ticked(8002), c.blue);
        // The ticks are set in the rows of the status list. If they counted as changes, the next
        // save would write them and mark the statuses for synchronisation.
        EXPECT_FALSE(page->tabStatusList->updatesPending());
        // The ticks can be clicked: a click links or unlinks (CollectionAssignTest).
        EXPECT_TRUE(page->tvStatusGroup->flags(page->tvStatusGroup->statusIndex(ids.have)) & Qt::ItemIsUserCheckable);
    }
    page->FocusStatusRow(true, 8000);
    answerDialog(QStringLiteral("Green"), 12);
    page->acnAddStatus->trigger();
    // Adding Green saves the list. Have, Wish and Blue were ticked before, so they would appear
    // beside Green if their ticks had been saved with it.
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT LIST(TRIM(NAME)) FROM CON_STATUS WHERE SYNC = 1")).toString(),
              QStringLiteral("Green"));
}

TEST_F(CollectionStatusPageTest, TabShowsTheGroupsAndItsCommandsAddInsertAndRename)
{
    QTreeView* grid = page->dbgStatus;
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->parentWidget(), page->tsKeywords);
    ASSERT_EQ(page->tvStatusGroup->rowCount(), 3);
    EXPECT_TRUE(grid->isExpanded(page->tvStatusGroup->groupIndex(8000)));

    // Add Status on the focused group, with the dialog's texts and colour.
    page->FocusStatusRow(true, 8000);
    answerDialog(QStringLiteral("Green"), 12, [](QDialog& dialog) {
        auto& d = static_cast<TfrmZentaroListStatusAddStatus&>(dialog);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Add Status"));
        EXPECT_EQ(d.labGroup->text(), QStringLiteral("Add to Group"));
        EXPECT_EQ(d.chosenGroupId().toLongLong(), 8000);
    });
    page->acnAddStatus->trigger();
    // Red and Blue hold positions 1 and 2, so the added status gets 3.
    EXPECT_EQ(count(QStringLiteral("SELECT POS FROM CON_STATUS WHERE NAME = 'Green' AND GROUP_ID = 8000 AND COLOR_INDEX = 12")), 3);
    EXPECT_EQ(page->StatusFocus().id, count(QStringLiteral("SELECT ID FROM CON_STATUS WHERE NAME = 'Green'")));
    // The new coloured status is a mark of the list.
    EXPECT_EQ(page->tabStatusListCustom->recordCount(), 3);

    // Insert Status before Red: the colour is not offered.
    page->FocusStatusRow(false, 8001);
    answerDialog(QStringLiteral("Front"), 4, [](QDialog& dialog) {
        auto& d = static_cast<TfrmZentaroListStatusAddStatus&>(dialog);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Insert Status"));
        EXPECT_EQ(d.labGroup->text(), QStringLiteral("Insert into Group"));
        EXPECT_TRUE(d.lcbGroup->isReadOnly());
        EXPECT_FALSE(d.dbeColorIndex->isEnabled());
    });
    page->acnInsertStatus->trigger();
    // The inner query sorts by POS before LIST joins the names. Front takes Red's position 1 and
    // the others move one down.
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT LIST(TRIM(NAME), '|') FROM (SELECT NAME FROM CON_STATUS WHERE GROUP_ID = 8000 "
                                           "ORDER BY POS)")).toString(),
              QStringLiteral("Front|Red|Blue|Green"));
    EXPECT_EQ(count(QStringLiteral("SELECT COLOR_INDEX FROM CON_STATUS WHERE NAME = 'Front'")), -1);

    // Add Group, then Insert Group before it.
    answerDialog(QStringLiteral("Later"), -1, [](QDialog& dialog) {
        auto& d = static_cast<TfrmZentaroListStatusAddGroup&>(dialog);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Add Group"));
        EXPECT_EQ(d.labName->text(), QStringLiteral("Group Name"));
    });
    page->acnAddGroup->trigger();
    answerDialog(QStringLiteral("Earlier"));
    // The focus is not set again here: the command relies on the group just added being focused,
    // so "Earlier" lands before "Later".
    page->acnInsertGroup->trigger();
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT LIST(TRIM(NAME), '|') FROM (SELECT NAME FROM CON_STATUS WHERE IS_GROUP = 1 "
                                           "ORDER BY POS)")).toString(),
              QStringLiteral("Status|Custom Tags|Colours|Earlier|Later"));
    EXPECT_EQ(page->tvStatusGroup->rowCount(), 5);

    // Edit: a group (also the system group) is renamed; a system status is refused.
    page->FocusStatusRow(true, statusGroup);
    answerDialog(QStringLiteral("Mine"), -1, [](QDialog& dialog) {
        auto& d = static_cast<TfrmZentaroListStatusAddGroup&>(dialog);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit Group"));
        EXPECT_EQ(d.dbeName->text(), QStringLiteral("Status"));
    });
    page->acnStatusEdit->trigger();
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT NAME FROM CON_STATUS WHERE ID = %1").arg(statusGroup)).toString(),
              QStringLiteral("Mine"));
    page->FocusStatusRow(false, ids.have);
    dialogs = 0;
    page->acnStatusEdit->trigger();
    EXPECT_EQ(dialogs, 0);
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_EQ(messages.shown().last().text, QStringLiteral("You cannot edit system statuses."));
    EXPECT_EQ(messages.shown().last().type, TMsgDlgType::mtInformation);
    page->FocusStatusRow(false, 8002);
    answerDialog(QStringLiteral("Navy"), -1, [](QDialog& dialog) {
        // Renaming a status uses the dialog for groups, which asks for a name and offers no
        // colour; its title and label tell the two uses apart.
        auto& d = static_cast<TfrmZentaroListStatusAddGroup&>(dialog);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit Status"));
        EXPECT_EQ(d.labName->text(), QStringLiteral("Status Name"));
    });
    page->acnStatusEdit->trigger();
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT NAME FROM CON_STATUS WHERE ID = 8002")).toString(), QStringLiteral("Navy"));
}

TEST_F(CollectionStatusPageTest, DeleteAsksAndRefusesTheSystemStatusesAndTheirGroup)
{
    // The group holding Have, Wish, Trade and Sell: refused before any question.
    page->FocusStatusRow(true, statusGroup);
    messages.clear();
    page->acnStatusDelete->trigger();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("You cannot delete system statuses."));
    page->FocusStatusRow(false, ids.wish);
    page->acnStatusDelete->trigger();
    // One message more per refusal: a question asked before or after it would raise the number.
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown()[1].text, QStringLiteral("You cannot delete system statuses."));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_STATUS WHERE SYS = 1")), 5);

    // A status: No keeps it, Yes deletes it with its links.
    page->FocusStatusRow(false, 8002);
    messages.clear();
    // The answer must be queued before the trigger, because the question is asked and answered
    // while the action runs.
    messages.queueAnswer(TMsgDlgBtn::mbNo);
    page->acnStatusDelete->trigger();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Are you sure that you want to delete the selected status?"));
    EXPECT_EQ(links(4), (QList<qint64>{ids.have, ids.wish, 8002}));
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    page->acnStatusDelete->trigger();
    EXPECT_EQ(links(4), (QList<qint64>{ids.have, ids.wish}));
    // Blue was one of two coloured statuses, so Red alone is left as a mark.
    EXPECT_EQ(page->tabStatusListCustom->recordCount(), 1);

    // A group with its statuses.
    page->FocusStatusRow(true, 8000);
    messages.clear();
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    page->acnStatusDelete->trigger();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Are you sure that you want to delete the selected group?"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_STATUS WHERE ID = 8000 OR GROUP_ID = 8000")), 0);
    EXPECT_FALSE(page->tvStatusGroup->groupIndex(8000).isValid());
}

// The status tree filters by one status whose only link goes: Blue (Delta's) by deleting the
// status on the Keywords / Status tab or by a click on Delta's blue mark, Sell (Gamma's, its
// only system status) by a click on its mark. The list comes back whole, with "all" ticked,
// not empty under the vanished status.
TEST_F(CollectionStatusPageTest, LosingTheTickedStatusReloadsTheListUnfiltered)
{
    const qint64 sell = count(QStringLiteral("SELECT ID FROM CON_STATUS WHERE SYS = 1 AND SYS_INDEX = 4"));
    const struct
    {
        const char* how;
        qint64 item, status;
        // Holds the way the status gets lost as a function, so the three cases share the
        // preparation and the checks below.
        std::function<void()> act;
    } cases[] = {
        {"delete on the tab", 4, 8002,
         [this] {
             page->FocusStatusRow(false, 8002);
             messages.queueAnswer(TMsgDlgBtn::mbYes);
             page->acnStatusDelete->trigger();
         }},
        {"coloured mark click", 4, 8002, [this] { page->tvListStatusMarkClicked(focusItem(4), true, 2, QPoint()); }},
        {"system mark click", 3, sell, [this] { page->tvListStatusMarkClicked(focusItem(3), false, 4, QPoint()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The case before may have deleted the status or its link. UPDATE OR INSERT with MATCHING
        // puts back what is missing and does not add a second row where one is left.
        execIn(path, QStringLiteral("UPDATE OR INSERT INTO CON_STATUS (ID, NAME, GROUP_ID, IS_GROUP, COLOR_INDEX, POS, SYS) "
                                    "VALUES (8002, 'Blue', 8000, 0, 8, 2, 0) MATCHING (ID)"));
        execIn(path, QStringLiteral("UPDATE OR INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (?, ?) "
                                    "MATCHING (COL_ID, STA_ID)"),
               {c.item, c.status});
        // The rows were written past the page, so both lists have to be read again before the
        // status can be ticked or clicked.
        page->SetStatusGrid();
        page->SetStatusCustom();
        page->SetViewByStatusGrid(true);
        page->tvViewByStatusListCHECKEDPropertiesEditValueChanged(c.status, true);
        page->tmrViewByListStatusTimer();
        // The filter must be in force before the status goes: one item carries it. Without this
        // the four items expected afterwards would prove nothing.
        ASSERT_EQ(page->FRecCount, 1);
        c.act();
        EXPECT_FALSE(links(c.item).contains(c.status));
        EXPECT_EQ(page->FRecCount, 4);
        EXPECT_EQ(page->tabCollectionList->recordCount(), 4);
        // ID -1 is the entry for "all"; its CHECKED value of 1 means the tick went back there.
        EXPECT_EQ(page->tabViewByStatusList->lookup(QStringLiteral("ID"), -1, QStringLiteral("CHECKED")).toInt(), 1);
        EXPECT_TRUE(page->labFilterCaption->text().isEmpty());
    }
}

TEST_F(CollectionStatusPageTest, StatusEditorSaveRereadsTheStatusesAndCanShowTheCustomColumns)
{
    // A colour added behind the page's back, as the status editor saves it.
    attach(path)->execute(QStringLiteral("INSERT INTO CON_STATUS (ID, NAME, GROUP_ID, IS_GROUP, COLOR_INDEX, POS, SYS) "
                                         "VALUES (8003, 'Green', 8000, 0, 12, 3, 0)"));
    for (int v = 0; v < 4; ++v)
        if (GridView* view = page->dbgList->view(v))
            view->setColumnVisible(QStringLiteral("STATUS_CUSTOM_NAME"), false);

    // With false the statuses are read again, so Green makes three, but the hidden column stays
    // hidden. With true, below, it is shown in the four views, directly after STATUS_NAME.
    page->StatusesEdited(false);
    EXPECT_EQ(page->tabStatusListCustom->recordCount(), 3);
    EXPECT_FALSE(page->dbgList->view(0)->isColumnVisible(QStringLiteral("STATUS_CUSTOM_NAME")));

    page->StatusesEdited(true);
    for (int v = 0; v < 4; ++v) {
        SCOPED_TRACE(v);
        GridView* view = page->dbgList->view(v);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isColumnVisible(QStringLiteral("STATUS_CUSTOM_NAME")));
        EXPECT_EQ(view->visualIndex(QStringLiteral("STATUS_CUSTOM_NAME")),
                  view->visualIndex(QStringLiteral("STATUS_NAME")) + 1);
    }
    EXPECT_TRUE(page->tabCollectionList->active());
}

TEST_F(CollectionStatusPageTest, TheTabsTextsHaveGerman)
{
    const QStringList sources = {
        "Add Status", "Insert Status", "Add Group", "Insert Group", "Edit", "Delete", "Customize...", "Add to Group",
        "Insert into Group", "Group Name", "Status Name", "Edit Group", "Edit Status", "Custom status",
        "You cannot edit system statuses.", "You cannot delete system statuses.",
        "Are you sure that you want to delete the selected group?",
        "Are you sure that you want to delete the selected status?"};
    text::LanguageFile file;
    ASSERT_TRUE(file.load(shippedLanguageFile()));
    // Looks up each text in the file itself, so a failure names the missing source text.
    for (const QString& source : sources)
        EXPECT_TRUE(file.contains(10, QStringLiteral("TfrmZentaroCollection"), source)) << source.toStdString();

    text::LanguageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.loadAllFromFile(shippedLanguageFile()));
    dispatcher.setActiveLanguage(10);
    // The texts are compared after pending events have run, so that a language change delivered as
    // an event has reached the page.
    QCoreApplication::processEvents();
    EXPECT_EQ(page->acnAddStatus->text(), QStringLiteral("Status hinzufügen"));
    // The group's name is data from the database, so it stays as entered while the captions around
    // it change.
    EXPECT_EQ(page->tvStatusGroup->groupIndex(8000).data().toString(), QStringLiteral("Colours"));
    dispatcher.setActiveLanguage(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->acnAddStatus->text(), QStringLiteral("Add Status"));
}

} // namespace
