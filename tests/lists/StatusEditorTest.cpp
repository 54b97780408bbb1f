/*
 * Exercises the status editor, which shows groups and their statuses as a tree and keeps changes
 * in memory until they are saved. The tests focus a row, call a button handler and compare two
 * views: statusesInEditor reads the editor's data set, while the InFile helpers read the database,
 * so they can tell a pending change from a written one. Dialogs are replaced by scripted functions
 * that also record in seen how the dialog was presented. Confirmations come from the message queue
 * and must be queued before the button is pressed. A separate test at the end covers the colour
 * table.
 */
#include "ListEditorsTestSupport.h"

#include "lists/FormZentaroListStatus.h"
#include "lists/FormZentaroListStatusAddGroup.h"
#include "lists/FormZentaroListStatusAddStatus.h"
#include "lists/ZentaroStatusColors.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

// The collection's statuses: the system group "Status" (Have, Wish, Trade, Sell), a group
// "Metal" with Gold 1, Silver 2 and Copper 5 (a gap), and an empty group "Empty".
// Schilling is linked to Have, Gold and Silver; Groschen to Copper.
class StatusEditorTest : public ListEditorTest
{
protected:
    void SetUp() override
    {
        ListEditorTest::SetUp();
        auto att = attach(path);
        // IS DISTINCT FROM also matches rows whose SYS is null; a plain <> comparison would leave
        // those behind.
        att->execute("DELETE FROM CON_STATUS WHERE SYS IS DISTINCT FROM 1");  // the sample custom group
        // Starts every row unmarked, so a later count of SYNC = 1 gives the rows the editor itself
        // changed.
        att->execute("UPDATE CON_STATUS SET SYNC = 0");
        att->execute("INSERT INTO CON_STATUS (NAME, IS_GROUP, POS, COLOR_INDEX, SYS, SYNC) VALUES ('Metal', 1, 2, -1, 0, 0)");
        att->execute("INSERT INTO CON_STATUS (NAME, IS_GROUP, POS, COLOR_INDEX, SYS, SYNC) VALUES ('Empty', 1, 3, -1, 0, 0)");
        // Read back after the insert, because the statuses below need the group's ID.
        metal = idOf("CON_STATUS", "Metal");
        const QList<QPair<QString, int>> statuses = {{"Gold", 1}, {"Silver", 2}, {"Copper", 5}};
        for (const auto& [name, pos] : statuses)
            att->execute("INSERT INTO CON_STATUS (NAME, GROUP_ID, IS_GROUP, POS, COLOR_INDEX, SYS, SYNC) "
                         "VALUES (?, ?, 0, ?, -1, 0, 0)", {name, metal, pos});
        const QList<QPair<QString, QString>> links = {
            {"Schilling", "Have"}, {"Schilling", "Gold"}, {"Schilling", "Silver"}, {"Groschen", "Copper"}};
        // The INSERT takes both IDs from a SELECT by name, so the item and the status must already
        // exist; a misspelt name would link nothing without an error.
        for (const auto& [item, status] : links)
            att->execute("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) SELECT C.ID, S.ID FROM CON_COLLECTION C, "
                         "CON_STATUS S WHERE C.NAME = ? AND S.NAME = ?", {item, status});
        att.reset();
        // Opened last, so the lists load the finished rows.
        openLookupLists();
    }

    int statusId(const QString& name) { return idOf("CON_STATUS", name); }

    // NAME:POS of the statuses of a group in the file, by position.
    QStringList statusesInFile(const QString& group)
    {
        QStringList out;
        for (const auto& row : attach(path)->queryRows(
                 "SELECT S.NAME, S.POS FROM CON_STATUS S JOIN CON_STATUS G ON G.ID = S.GROUP_ID "
                 "WHERE G.NAME = ? AND S.IS_GROUP = 0 ORDER BY S.POS, S.NAME", {group}))
            out << row[0].toString() + ":" + row[1].toString();
        return out;
    }
    QStringList groupsInFile()
    {
        QStringList out;
        for (const auto& row :
             attach(path)->queryRows("SELECT NAME, POS FROM CON_STATUS WHERE IS_GROUP = 1 ORDER BY POS, NAME"))
            out << row[0].toString() + ":" + row[1].toString();
        return out;
    }
    // Item:status of every link in the file.
    QStringList linksInFile()
    {
        // ORDER BY 1 sorts by the joined text, which makes two snapshots comparable as plain
        // lists.
        return namesIn("SELECT C.NAME || ':' || S.NAME FROM CON_COL_STA_LINK L JOIN CON_COLLECTION C ON C.ID = L.COL_ID "
                       "JOIN CON_STATUS S ON S.ID = L.STA_ID ORDER BY 1");
    }
    // NAME:POS of a group's statuses as the editor holds them, by position.
    static QStringList statusesInEditor(TfrmZentaroListStatus& dlg, int groupId)
    {
        QList<QPair<int, QString>> rows;
        DataSet& ds = *dlg.tabStatusList;
        for (int i = 0; i < ds.recordCount(); ++i)
            if (ds.valueAt(i, ds.fieldIndex("GROUP_ID")).toInt() == groupId)
                rows.append({ds.valueAt(i, ds.fieldIndex("POS")).toInt(), ds.valueAt(i, ds.fieldIndex("NAME")).toString()});
        // Pairs sort by position first and by name on equal positions, so the result doesn't
        // depend on the order in the data set.
        std::sort(rows.begin(), rows.end());
        QStringList out;
        for (const auto& [pos, name] : rows)
            out << name + ":" + QString::number(pos);
        return out;
    }

    // What a scripted user enters in the status dialog; with just a name given, it means no
    // colour, the preselected group and OK.
    struct StatusAnswer
    {
        QString name;
        int color = StatusColors::None;
        QString group = {};  // chosen in the group list when not empty
        bool ok = true;
    };
    // What the status dialog was shown with.
    struct Seen
    {
        // An empty title after a command also serves as proof that no dialog was opened.
        QString title;
        QString label;
        QString group;
        QString name;
        int color = 0;
        bool readOnly = false;
        bool enabled = true;
    };
    void answerStatus(TfrmZentaroListStatus& dlg, const StatusAnswer& a)
    {
        // The answer is copied into the function, since callers pass a temporary and the dialog is
        // shown later. The fixture is reached through this, for writing seen.
        dlg.ShowStatusDialog = [this, a](TfrmZentaroListStatusAddStatus& d) {
            // Recorded before anything is filled in, so seen holds what the editor prepared and
            // not what the script typed.
            seen = {d.windowTitle(), d.labGroup->text(), d.lcbGroup->currentText(), d.dbeName->text(),
                    d.colorIndex(), d.lcbGroup->isReadOnly(), d.lcbGroup->isEnabled()};
            if (!a.group.isEmpty()) {
                const int i = d.lcbGroup->findText(a.group);
                d.lcbGroup->setCurrentIndex(i);
                // QComboBox emits activated for a user's choice and not for setCurrentIndex, so
                // the signal is raised by hand to let the dialog react.
                Q_EMIT d.lcbGroup->activated(i);
            }
            d.dbeName->setText(a.name);
            d.setColorIndex(a.color);
            if (!a.ok)
                return int(QDialog::Rejected);
            d.btnOKClick();
            // The dialog's own result is passed on: if OK refuses the input, it isn't Accepted and
            // the editor gets a cancel.
            return d.result();
        };
    }
    void answerGroup(TfrmZentaroListStatus& dlg, const QString& name)
    {
        dlg.ShowGroupDialog = [this, name](TfrmZentaroListStatusAddGroup& d) {
            // The members not listed keep their defaults, so after a group dialog color, readOnly
            // and enabled say nothing about it.
            seen = {d.windowTitle(), d.labName->text(), QString(), d.dbeName->text()};
            d.dbeName->setText(name);
            d.btnOKClick();
            return d.result();
        };
    }

    int metal = 0;
    Seen seen;
};

TEST_F(StatusEditorTest, OpensWithTheGroupsInOrderAndTheirStatusesUnderThem)
{
    TfrmZentaroListStatus dlg;
    ASSERT_EQ(dlg.dbgStatus->topLevelItemCount(), 3);
    QStringList shown;
    // Builds one line per group, such as "Metal(Gold,Silver,Copper)", so that the order of groups
    // and of statuses is checked together.
    for (int g = 0; g < 3; ++g) {
        QTreeWidgetItem* group = dlg.dbgStatus->topLevelItem(g);
        EXPECT_TRUE(group->isExpanded());
        EXPECT_TRUE(group->font(0).bold());
        QStringList children;
        for (int c = 0; c < group->childCount(); ++c)
            children << group->child(c)->text(0);
        shown << group->text(0) + "(" + children.join(",") + ")";
    }
    // Copper follows Silver although their positions are 2 and 5: the tree shows order, not gaps.
    // A group without statuses gets one placeholder child.
    EXPECT_EQ(shown, (QStringList{"Status(Have,Wish,Trade,Sell)", "Metal(Gold,Silver,Copper)",
                                  "Empty(<No records in this group>)"}));
    // A freshly opened editor has no deletions noted and, as the seeded colours are all unset, no
    // colours found.
    EXPECT_TRUE(dlg.FDeleteIDs.isEmpty());
    EXPECT_FALSE(dlg.FbColorsSet);
}

TEST_F(StatusEditorTest, SystemStatusesCanBeNeitherEditedNorDeletedButTheirGroupCanBeRenamed)
{
    TfrmZentaroListStatus dlg;
    // Installed although no dialog should appear: if one did, it would fill seen and the title
    // check below would fail.
    answerStatus(dlg, {"Owned"});
    dlg.FocusStatus(statusId("Have"));
    dlg.btnEditClick();
    dlg.btnDeleteClick();
    dlg.FocusGroup(idOf("CON_STATUS", "Status"));
    dlg.btnDeleteClick();
    EXPECT_EQ(messages.texts(), (QStringList{"You cannot edit system statuses.", "You cannot delete system statuses.",
                                             "You cannot delete system statuses."}))
        << "refused before any question";
    EXPECT_TRUE(seen.title.isEmpty()) << "no dialog for a system status";

    answerGroup(dlg, "Holdings");
    // The system group is still focused from the refused deletion, so this edits the group and not
    // a status.
    dlg.btnEditClick();
    EXPECT_EQ(seen.title, "Edit Group");
    EXPECT_EQ(seen.name, "Status");
    // System rows move like any other.
    dlg.FocusStatus(statusId("Have"));
    // Have goes from 1 to 2 and Wish from 2 to 1; Trade and Sell aren't touched.
    dlg.btnMoveDownClick();
    EXPECT_EQ(dlg.FocusedStatusId(), statusId("Have"));
    dlg.btnSaveClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(groupsInFile().value(0), "Holdings:1");
    // Looked up under the new group name, which also shows that the statuses stayed attached to
    // the renamed group.
    EXPECT_EQ(statusesInFile("Holdings"), (QStringList{"Wish:1", "Have:2", "Trade:3", "Sell:4"}));
    EXPECT_EQ(valueIn(path, "SELECT COUNT(*) FROM CON_STATUS WHERE SYS = 1 AND SYNC = 1").toInt(), 3)
        << "the renamed group and the two moved statuses";
}

TEST_F(StatusEditorTest, NewStatusesTakeTheirPlaceInTheirGroup)
{
    TfrmZentaroListStatus dlg;
    const int empty = idOf("CON_STATUS", "Empty");

    // Appended after the last status of the chosen group, whatever the gaps.
    dlg.FocusGroup(idOf("CON_STATUS", "Status"));
    // The Status group is focused but the script picks Metal, so the choice made in the dialog
    // decides. The blanks around the name are kept as typed.
    answerStatus(dlg, {" Bronze ", 3, "Metal"});
    dlg.btnAddStatusClick();
    EXPECT_EQ(seen.title, "Add Status");
    EXPECT_EQ(seen.label, "Add to Group");
    EXPECT_EQ(seen.group, "Status") << "the focused group preselected";
    // The new position is the highest one plus one, 5 + 1 = 6; counting the rows would give 4,
    // ahead of Copper.
    EXPECT_EQ(statusesInEditor(dlg, metal), (QStringList{"Gold:1", "Silver:2", "Copper:5", " Bronze :6"}));
    // The focus follows the new status into its group.
    EXPECT_EQ(dlg.FocusedGroupId(), metal);

    // The first status of an empty group.
    dlg.FocusGroup(empty);
    // No group is chosen here, so the status goes to the preselected Empty group and starts at
    // position 1.
    answerStatus(dlg, {"Proof", StatusColors::None});
    dlg.btnAddStatusClick();
    EXPECT_EQ(statusesInEditor(dlg, empty), QStringList{"Proof:1"});

    // Inserted at the focused status's place, the others moving one on.
    dlg.FocusStatus(statusId("Silver"));
    // Asks for the Empty group, yet Nickel lands in Metal: an insert is tied to the focused
    // status, and the group list is read-only.
    answerStatus(dlg, {"Nickel", 8, "Empty"});
    dlg.acnInsertStatusExecute();
    EXPECT_EQ(seen.title, "Insert Status");
    EXPECT_EQ(seen.label, "Insert into Group");
    EXPECT_TRUE(seen.readOnly);
    EXPECT_EQ(seen.group, "Metal");
    // Nickel takes Silver's 2, and everything from there on moves by one: Silver 2 to 3, Copper 5
    // to 6, Bronze 6 to 7. The gap between Silver and Copper is kept.
    EXPECT_EQ(statusesInEditor(dlg, metal),
              (QStringList{"Gold:1", "Nickel:2", "Silver:3", "Copper:6", " Bronze :7"}));

    // Nothing is written before "Save and close".
    EXPECT_EQ(statusesInFile("Metal"), (QStringList{"Gold:1", "Silver:2", "Copper:5"}));
    dlg.btnSaveClick();
    // The file now matches what the editor held, with gaps and blanks included.
    EXPECT_EQ(statusesInFile("Metal"), (QStringList{"Gold:1", "Nickel:2", "Silver:3", "Copper:6", " Bronze :7"}));
    EXPECT_EQ(statusesInFile("Empty"), QStringList{"Proof:1"});
    EXPECT_EQ(valueIn(path, "SELECT COLOR_INDEX FROM CON_STATUS WHERE NAME = 'Nickel'").toInt(), 8);
    const QString guid = valueIn(path, "SELECT UNIQUE_GUID FROM CON_STATUS WHERE NAME = 'Proof'").toString();
    EXPECT_TRUE(guid.startsWith('{') && guid.endsWith('}')) << guid.toStdString();
    // Bronze, Nickel and Proof are new, Silver and Copper were moved. Bronze was moved too but
    // counts once, and Gold in front of the insertion stays unmarked.
    EXPECT_EQ(valueIn(path, "SELECT COUNT(*) FROM CON_STATUS WHERE SYNC = 1").toInt(), 5)
        << "three new statuses and the two moved on";
}

TEST_F(StatusEditorTest, MovesWorkWithinTheGroupAcrossGaps)
{
    // Each case starts from Gold 1, Silver 2, Copper 5. The moved row takes over the position of
    // the row it lands on, and the rows it passes shift by one. For Gold to the end, Gold becomes
    // 5, Copper goes from 5 to 4 and Silver from 2 to 1.
    const struct
    {
        const char* focused;
        ListPositions::Move move;
        QStringList expected;
        bool changed;
    } cases[] = {
        {"Silver", ListPositions::Move::Down, {"Gold:1", "Copper:4", "Silver:5"}, true},  // 2 -> 5, 5 -> 4
        {"Copper", ListPositions::Move::First, {"Copper:1", "Gold:2", "Silver:3"}, true},
        {"Gold", ListPositions::Move::Last, {"Silver:1", "Copper:4", "Gold:5"}, true},
        {"Copper", ListPositions::Move::Up, {"Gold:1", "Copper:2", "Silver:3"}, true},
        {"Gold", ListPositions::Move::Up, {"Gold:1", "Silver:2", "Copper:5"}, false},      // first: nothing
        {"Copper", ListPositions::Move::Down, {"Gold:1", "Silver:2", "Copper:5"}, false},  // last: nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focused);
        // A new editor per case; none of them saves, so the file keeps the starting positions for
        // the next one.
        TfrmZentaroListStatus dlg;
        dlg.FocusStatus(statusId(c.focused));
        switch (c.move) {
        case ListPositions::Move::First: dlg.btnMoveFirstClick(); break;
        case ListPositions::Move::Up: dlg.btnMoveUpClick(); break;
        case ListPositions::Move::Down: dlg.btnMoveDownClick(); break;
        case ListPositions::Move::Last: dlg.btnMoveLastClick(); break;
        }
        EXPECT_EQ(statusesInEditor(dlg, metal), c.expected);
        EXPECT_EQ(dlg.FocusedStatusId(), statusId(c.focused)) << "the moved row keeps the focus";
        EXPECT_EQ(statusesInEditor(dlg, idOf("CON_STATUS", "Status")),
                  (QStringList{"Have:1", "Wish:2", "Trade:3", "Sell:4"}))
            << "other groups stay";
        // A move at the edge of the group must leave no pending change, or a later save would
        // write rows that didn't change.
        EXPECT_EQ(dlg.tabStatusList->updatesPending(), c.changed);
    }

    // Groups move among the groups.
    TfrmZentaroListStatus dlg;
    // Empty goes from 3 to 1, pushing Status from 1 to 2 and Metal from 2 to 3.
    dlg.FocusGroup(idOf("CON_STATUS", "Empty"));
    dlg.btnMoveFirstClick();
    // The moved group stays focused as a group, and the focus doesn't slip to a status.
    EXPECT_TRUE(dlg.GroupLevelFocused());
    dlg.btnSaveClick();
    EXPECT_EQ(groupsInFile(), (QStringList{"Empty:1", "Status:2", "Metal:3"}));
}

TEST_F(StatusEditorTest, DeletingAGroupRemovesItsItemLinksOnlyWhenSaved)
{
    // Kept as the reference for the checks before saving and after cancelling.
    const QStringList links = linksInFile();
    {
        TfrmZentaroListStatus dlg;
        dlg.FocusGroup(metal);
        messages.queueAnswer(TMsgDlgBtn::mbYes);
        dlg.btnDeleteClick();
        EXPECT_EQ(messages.texts().value(0), "Are you sure that you want to delete the selected group?");
        // The IDs of the group's three statuses are noted as a comma-separated list; the group's
        // own ID isn't among them.
        EXPECT_EQ(dlg.FDeleteIDs, QString("%1,%2,%3").arg(statusId("Gold")).arg(statusId("Silver")).arg(statusId("Copper")));
        EXPECT_EQ(dlg.dbgStatus->topLevelItemCount(), 2);
        EXPECT_EQ(dlg.FocusedGroupId(), idOf("CON_STATUS", "Empty")) << "the group that took its place";
        EXPECT_EQ(linksInFile(), links) << "nothing written yet";
        dlg.btnCancelClick();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    // A cancelled editor takes its noted IDs with it, so links, groups and positions are as
    // before.
    EXPECT_EQ(linksInFile(), links) << "cancelling keeps them";
    EXPECT_EQ(groupsInFile(), (QStringList{"Status:1", "Metal:2", "Empty:3"}));

    TfrmZentaroListStatus dlg;
    dlg.FocusStatus(statusId("Silver"));
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    dlg.btnDeleteClick();
    EXPECT_EQ(messages.texts().last(), "Are you sure that you want to delete the selected status?");
    // Later statuses move up by one and the gap isn't closed: Copper goes from 5 to 4, not to 2.
    EXPECT_EQ(statusesInEditor(dlg, metal), (QStringList{"Gold:1", "Copper:4"}));
    // The status that followed the deleted one gets the focus.
    EXPECT_EQ(dlg.FocusedStatusId(), statusId("Copper"));
    // The group is deleted with Silver already gone from it, so the save has to deal with both a
    // single deletion and a whole group.
    dlg.FocusGroup(metal);
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    dlg.btnDeleteClick();
    dlg.btnSaveClick();
    // Silver's link went through the single deletion, those of Gold and Copper through the group.
    // Schilling's link to Have is all that remains.
    EXPECT_EQ(linksInFile(), QStringList{"Schilling:Have"});
    EXPECT_EQ(groupsInFile(), (QStringList{"Status:1", "Empty:2"}));
    // The four system statuses are left, so no status of Metal remains without its group.
    EXPECT_EQ(valueIn(path, "SELECT COUNT(*) FROM CON_STATUS WHERE IS_GROUP = 0").toInt(), 4);
}

TEST_F(StatusEditorTest, AFailedSaveLeavesEverythingAsItWasAndStillCloses)
{
    const QStringList links = linksInFile();
    TfrmZentaroListStatus dlg;
    // Two changes are prepared for one save: a group deletion that would succeed and a rename that
    // will fail. That shows whether the first is undone when the second goes wrong.
    dlg.FocusGroup(metal);
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    dlg.btnDeleteClick();
    dlg.FocusGroup(idOf("CON_STATUS", "Empty"));
    answerGroup(dlg, "Renamed");
    dlg.btnEditClick();
    // Another program removes the group being renamed: its UPDATE meets no row.
    execIn(path, "DELETE FROM CON_STATUS WHERE NAME = 'Empty'");
    // Drops the recorded confirmation text, so the count below covers messages from the save
    // alone.
    messages.clear();
    dlg.btnSaveClick();
    // Accepted even though nothing was written: a failed save is reported and the editor closes
    // anyway.
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtError);
    EXPECT_TRUE(messages.texts()[0].startsWith("Error at Applying Data.")) << messages.texts()[0].toStdString();
    EXPECT_EQ(linksInFile(), links) << "the link DELETE was rolled back";
    // Metal is still there because its deletion was rolled back; Empty is missing because the
    // statement above removed it from outside.
    EXPECT_EQ(groupsInFile(), (QStringList{"Status:1", "Metal:2"}));
    EXPECT_EQ(statusesInFile("Metal"), (QStringList{"Gold:1", "Silver:2", "Copper:5"}));
    // The changes are also dropped in memory, so neither data set would try to apply them again.
    EXPECT_FALSE(dlg.tabStatusGroup->updatesPending());
    EXPECT_FALSE(dlg.tabStatusList->updatesPending());
}

TEST_F(StatusEditorTest, TheColourQuestionComesOnlyForTheFirstColours)
{
    // Round one starts with no colours and expects the question; round two has Gold coloured
    // beforehand and expects silence.
    const struct
    {
        bool colourBefore;
        bool asked;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colourBefore);
        // Must run before the editor is created, which works out FbColorsSet from the colours it
        // finds.
        execIn(path, "UPDATE CON_STATUS SET COLOR_INDEX = ? WHERE NAME = 'Gold'", {c.colourBefore ? 4 : -1});
        TfrmZentaroListStatus dlg;
        dlg.FbCheckCustomStatus = true;
        EXPECT_EQ(dlg.FbColorsSet, c.colourBefore);
        dlg.FocusStatus(statusId("Silver"));
        answerStatus(dlg, {"Silver", 16});
        dlg.btnEditClick();
        EXPECT_EQ(seen.title, "Edit Status");
        EXPECT_FALSE(seen.enabled) << "the group of an edited status stays";
        EXPECT_EQ(seen.group, "Metal");
        messages.clear();
        // Queued in both rounds; in the second the empty message list shows that it wasn't needed.
        messages.queueAnswer(TMsgDlgBtn::mbYes);
        dlg.btnSaveClick();
        EXPECT_EQ(messages.texts(),
                  c.asked ? QStringList{"You have set the colors to custom statuses. Do you want to show custom status field?"}
                          : QStringList{});
        // Answering Yes sets the flag; without a question it stays false.
        EXPECT_EQ(dlg.FbShowStatusCustomFields, c.asked);
        EXPECT_EQ(valueIn(path, "SELECT COLOR_INDEX FROM CON_STATUS WHERE NAME = 'Silver'").toInt(), 16);
        // Clears Gold's and Silver's colours, so the next round's starting state depends on
        // nothing but its own UPDATE.
        execIn(path, "UPDATE CON_STATUS SET COLOR_INDEX = -1");
    }
}

TEST_F(StatusEditorTest, DialogsKeepAskingUntilANameAndAGroupAreGiven)
{
    TfrmZentaroListStatus dlg;
    TfrmZentaroListStatusAddGroup group;
    EXPECT_EQ(group.windowTitle(), "Add Group");
    group.dbeName->setText("   ");
    // A name of blanks counts as empty, so OK doesn't accept the dialog.
    group.btnOKClick();
    EXPECT_NE(group.result(), QDialog::Accepted);

    TfrmZentaroListStatusAddStatus status;
    EXPECT_EQ(status.colorIndex(), StatusColors::None);
    EXPECT_EQ(status.dbeColorIndex->count(), StatusColors::Count);
    status.dbeName->setText("Rare");
    // The name is valid here, so the missing group alone keeps the dialog open.
    status.btnOKClick();
    EXPECT_NE(status.result(), QDialog::Accepted) << "no group shown";
    dlg.FocusGroup(metal);
    // Binding the data set preselects its current record, which is why Metal is focused first.
    status.setGroupDataSet(dlg.tabStatusGroup);
    EXPECT_EQ(status.lcbGroup->currentText(), "Metal");
    const int empty = status.lcbGroup->findText("Empty");
    status.lcbGroup->setCurrentIndex(empty);
    Q_EMIT status.lcbGroup->activated(empty);
    EXPECT_EQ(dlg.tabStatusGroup->fieldByName("NAME").asString(), "Empty") << "the choice moves the group list";
    // The chosen ID follows the combo box; it is the value a new status would be filed under.
    EXPECT_EQ(status.chosenGroupId().toInt(), idOf("CON_STATUS", "Empty"));
    status.setColorIndex(12);
    // Clearing takes the colour back from 12 to None, and OK still accepts: a colour is optional,
    // a name and a group are not.
    status.btnClearClick();
    EXPECT_EQ(status.colorIndex(), StatusColors::None);
    status.btnOKClick();
    EXPECT_EQ(status.result(), QDialog::Accepted);
    EXPECT_EQ(status.dbeName->text(), "Rare");

    // A cancelled dialog adds nothing.
    answerStatus(dlg, {"Never", 1, "", false});
    dlg.btnAddStatusClick();
    EXPECT_FALSE(dlg.tabStatusList->updatesPending());

    // A refused post becomes a message; the half-made row goes.
    dlg.tabStatusList->beforePost = [](DataSet&) { throw DataSetError("The row is refused."); };
    answerStatus(dlg, {"Refused", 1});
    EXPECT_NO_THROW(dlg.btnAddStatusClick());
    EXPECT_EQ(messages.texts(), QStringList{"The row is refused."});
    // Neither editing nor pending: the insert was cancelled, and the next command starts from a
    // settled data set.
    EXPECT_FALSE(dlg.tabStatusList->isEditing());
    EXPECT_FALSE(dlg.tabStatusList->updatesPending());
}

TEST(StatusColorsTest, SeventeenSwatchesAndNoneForMinusOne)
{
    const QStringList expected = {"#f4af1a", "#f2d316", "#72010a", "#bb243b", "#f5771c", "#8564aa",
                                  "#c74178", "#4232ab", "#2354a5", "#5da1d1", "#249b9f", "#055134",
                                  "#39a22d", "#af6741", "#a78e65", "#7d8285", "#020202"};
    // A fatal check, because the loop indexes expected by colour number and would run past its end
    // if the counts differed.
    ASSERT_EQ(StatusColors::Count, expected.size());
    for (int i = 0; i < StatusColors::Count; ++i) {
        EXPECT_EQ(StatusColors::color(i).name(), expected[i]) << i;
        // Converted to an image because single pixels can't be read from a pixmap.
        const QImage swatch = StatusColors::swatch(i).toImage();
        EXPECT_EQ(swatch.size(), StatusColors::SwatchSize);
        EXPECT_EQ(swatch.pixelColor(16, 8).name(), expected[i]) << i;
    }
    // Covers both ends of the range 0 to 16: -1 is the stored value for no colour, 17 is one past
    // the last swatch and -2 is a further negative number. All three give an invalid colour and a
    // null swatch.
    for (int i : {-1, 17, -2}) {
        EXPECT_FALSE(StatusColors::isColor(i)) << i;
        EXPECT_FALSE(StatusColors::color(i).isValid()) << i;
        EXPECT_TRUE(StatusColors::swatch(i).isNull()) << i;
    }
}

} // namespace
