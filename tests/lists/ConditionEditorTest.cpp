/*
 * Calls the condition dialog's insert, add, edit, move and delete commands directly, then reads
 * the database file to see what was really stored. Each test starts with conditions A to E at
 * positions 1 to 5 and no quantities that use them. The prompt for a name is replaced by a hook
 * that fills in the name and returns accepted or rejected, and messages are answered from a queue
 * and recorded. Unlike a dialog with a save button, each command here saves its own work, so the
 * file is checked right after the call.
 */
#include "ListEditorsTestSupport.h"

#include "lists/FormZentaroListCondition.h"
#include "lists/FormZentaroListConditionAdd.h"

#include <QLineEdit>

namespace {

class ConditionEditorTest : public ListEditorTest
{
protected:
    void SetUp() override
    {
        ListEditorTest::SetUp();
        auto att = attach(path);
        // Quantities refer to conditions through CON_ID, so they are deleted before the
        // conditions.
        att->execute("DELETE FROM CON_COLLECTION_QUANTITES");
        att->execute("DELETE FROM CON_QUANTITES");
        att->execute("DELETE FROM CON_CONDITIONS");
        const QStringList names = {"A", "B", "C", "D", "E"};
        // POS counts from 1. SYNC starts at 0, so rows with SYNC = 1 later on are those a command
        // has written.
        for (int i = 0; i < names.size(); ++i)
            att->execute("INSERT INTO CON_CONDITIONS (NAME, POS, SYS, SYNC) VALUES (?, ?, 0, 0)", {names[i], i + 1});
        att.reset();
        openLookupLists();
    }

    // NAME:POS of every condition in position order.
    QStringList conditionsInFile()
    {
        QStringList out;
        // NAME as second sort key keeps the result stable should two rows ever share a position.
        for (const auto& row : attach(path)->queryRows("SELECT NAME, POS FROM CON_CONDITIONS ORDER BY POS, NAME"))
            out << row[0].toString() + ":" + row[1].toString();
        return out;
    }
    // The hook captures its values by copy and stays on the dialog until the next answer(), so one
    // call can serve several commands. With ok false the name is still filled in, but the prompt
    // counts as cancelled.
    static void answer(TfrmZentaroListCondition& dlg, const QString& name, bool ok = true)
    {
        dlg.ShowAddDialog = [=](TfrmZentaroListConditionAdd& add) {
            add.dbeCondition->setText(name);
            return int(ok ? QDialog::Accepted : QDialog::Rejected);
        };
    }
    QString focusedName(TfrmZentaroListCondition& dlg)
    {
        return dlg.list()->fieldByName("NAME").asString();
    }
};

TEST_F(ConditionEditorTest, CommandsKeepThePositionsWithoutGapsAndSaveAtOnce)
{
    TfrmZentaroListCondition dlg;
    // Insert puts the new row before the current one: C stood at 3, so New takes 3 and C, D and E
    // move to 4, 5 and 6. The spaces around the name are dropped.
    ASSERT_TRUE(dlg.list()->locate("NAME", "C"));
    answer(dlg, "  New  ");
    dlg.acnInsertExecute();
    EXPECT_EQ(conditionsInFile(), (QStringList{"A:1", "B:2", "New:3", "C:4", "D:5", "E:6"}));
    EXPECT_FALSE(dlg.list()->updatesPending());
    EXPECT_EQ(valueIn(path, "SELECT COUNT(*) FROM CON_CONDITIONS WHERE SYNC = 1").toInt(), 4)
        << "the new row and the three renumbered ones";
    const QString guid = valueIn(path, "SELECT UNIQUE_GUID FROM CON_CONDITIONS WHERE NAME = 'New'").toString();
    EXPECT_TRUE(guid.startsWith('{') && guid.endsWith('}')) << guid.toStdString();

    // An empty name is accepted when adding and stored as NULL. Six rows exist by now, so the new
    // one gets position 7.
    answer(dlg, "");
    dlg.acnAddExecute();
    EXPECT_EQ(valueIn(path, "SELECT POS FROM CON_CONDITIONS WHERE NAME IS NULL").toInt(), 7);

    ASSERT_TRUE(dlg.list()->locate("NAME", "New"));
    dlg.acnMoveRecordUpExecute();
    EXPECT_EQ(focusedName(dlg), "New") << "the moved row keeps the focus";
    EXPECT_EQ(conditionsInFile().mid(0, 3), (QStringList{"A:1", "New:2", "B:3"}));

    ASSERT_TRUE(dlg.list()->locate("NAME", "B"));
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    dlg.acnDeleteExecute();
    // Removing B from position 3 closes the gap, so C, D and E move up by one. mid(0, 5) leaves
    // out the unnamed row at the end.
    EXPECT_EQ(conditionsInFile().mid(0, 5), (QStringList{"A:1", "New:2", "C:3", "D:4", "E:5"}));
}

TEST_F(ConditionEditorTest, MovesAtTheEndsChangeNothing)
{
    TfrmZentaroListCondition dlg;
    const QStringList before = conditionsInFile();
    dlg.list()->first();
    dlg.acnMoveRecordUpExecute();
    dlg.list()->last();
    dlg.acnMoveRecordDownExecute();
    EXPECT_EQ(conditionsInFile(), before);
    // Comparing positions alone would miss a write that stored the same values again; the SYNC
    // marks reveal it.
    EXPECT_EQ(valueIn(path, "SELECT COUNT(*) FROM CON_CONDITIONS WHERE SYNC = 1").toInt(), 0) << "nothing saved";
}

TEST_F(ConditionEditorTest, UsedConditionIsKeptAndRenamingReachesTheQuantities)
{
    const int idB = idOf("CON_CONDITIONS", "B");
    const int idC = idOf("CON_CONDITIONS", "C");
    {
        // B is used by a template quantity and C by a quantity of a collection item, the two
        // places where a condition can be referred to here.
        auto att = attach(path);
        att->execute("INSERT INTO CON_QUANTITES (POS, CON_ID, CONDITION) VALUES (1, ?, 'B')", {idB});
        att->execute("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CON_ID, CONDITION) "
                     "SELECT ID, ?, 'C' FROM CON_COLLECTION WHERE NAME = 'Schilling'", {idC});
    }
    TfrmZentaroListCondition dlg;
    ASSERT_TRUE(dlg.list()->locate("NAME", "B"));
    dlg.acnDeleteExecute();  // used by the template only
    // No answer is queued, and the refusal is the first message, so no confirmation was asked
    // before it.
    EXPECT_EQ(messages.texts().value(0), "You cannot delete condition which is already used in quantities.");
    EXPECT_EQ(conditionsInFile().size(), 5);

    ASSERT_TRUE(dlg.list()->locate("NAME", "C"));
    answer(dlg, "Very Fine");
    dlg.acnEditExecute();
    EXPECT_EQ(valueIn(path, "SELECT CONDITION FROM CON_COLLECTION_QUANTITES WHERE CON_ID = ?", {idC}).toString(),
              "Very Fine");

    answer(dlg, "   ");
    dlg.acnEditExecute();
    EXPECT_EQ(valueIn(path, "SELECT NAME FROM CON_CONDITIONS WHERE ID = ?", {idC}).toString(), "Very Fine")
        << "an empty name keeps the old one";

    answer(dlg, "Ignored", false);
    dlg.acnAddExecute();
    EXPECT_EQ(conditionsInFile().size(), 5);
}

TEST_F(ConditionEditorTest, AnErrorInsideACommandBecomesAMessageAndLeavesNothingPending)
{
    TfrmZentaroListCondition dlg;
    // The dialog's own hook is kept, because the assignments below replace it.
    const DataSet::Event saved = dlg.list()->beforePost;
    dlg.list()->beforePost = [](DataSet&) { throw DataSetError("The row is refused."); };
    answer(dlg, "New");
    EXPECT_NO_THROW(dlg.acnAddExecute());
    // A move whose second post is refused: the first (the parked row) must not stay.
    int posts = 0;
    // Moving B up needs a post for each of the two rows that trade places. The second one throws
    // after the first has gone through, and a count of 2 shows that nothing was posted after the
    // failure.
    dlg.list()->beforePost = [&posts](DataSet&) {
        if (++posts == 2)
            throw DataSetError("The row is refused.");
    };
    ASSERT_TRUE(dlg.list()->locate("NAME", "B"));
    EXPECT_NO_THROW(dlg.acnMoveRecordUpExecute());
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(messages.texts(), (QStringList{"The row is refused.", "The row is refused."}));
    EXPECT_EQ(messages.shown().value(0).type, TMsgDlgType::mtError);
    EXPECT_FALSE(dlg.list()->isEditing());
    EXPECT_FALSE(dlg.list()->updatesPending()) << "a half-done move is dropped, not left for the next save";
    EXPECT_EQ(namesOf(*dlg.list()), (QStringList{"A", "B", "C", "D", "E"}));
    // The hook above refers to posts, which is destroyed before dlg, so the old hook goes back
    // before the test ends.
    dlg.list()->beforePost = saved;
    EXPECT_EQ(conditionsInFile(), (QStringList{"A:1", "B:2", "C:3", "D:4", "E:5"}));
}

} // namespace
