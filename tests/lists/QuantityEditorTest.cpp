/*
 * Runs the quantity editor on a template of three rows and compares the CON_QUANTITES table after
 * each command. The fixture replaces the seeded rows with known ones, and the single test carries
 * its state from step to step, so each expected list builds on the one before. The dialog is
 * replaced by a function that types a condition and accepts.
 */
#include "ListEditorsTestSupport.h"

#include "lists/FormZentaroListQuantity.h"
#include "lists/FormZentaroListQuantityAdd.h"

#include <QComboBox>

namespace {

class QuantityEditorTest : public ListEditorTest
{
protected:
    void SetUp() override
    {
        ListEditorTest::SetUp();
        auto att = attach(path);
        // The dependent quantity rows are removed before the template and the conditions.
        att->execute("DELETE FROM CON_COLLECTION_QUANTITES");
        att->execute("DELETE FROM CON_QUANTITES");
        att->execute("DELETE FROM CON_CONDITIONS");
        att->execute("INSERT INTO CON_CONDITIONS (NAME, POS) VALUES ('Fine', 1)");
        att->execute("INSERT INTO CON_CONDITIONS (NAME, POS) VALUES ('Proof', 2)");
        // Q1 to Q3 carry a condition text but no CON_ID, which sets them apart from rows chosen
        // from the list.
        for (int i = 1; i <= 3; ++i)
            att->execute("INSERT INTO CON_QUANTITES (POS, CONDITION, SYNC) VALUES (?, ?, 0)", {i, QString("Q%1").arg(i)});
        att.reset();
        openLookupLists();
    }
    // Renders each row as CONDITION:POS, with "-" for a null condition and "*" when CON_ID is set:
    // "Proof:1*" is linked to a condition, "Q1:2" is not.
    QStringList templateInFile()
    {
        QStringList out;
        for (const auto& row : attach(path)->queryRows(
                 "SELECT COALESCE(CONDITION, '-'), POS, COALESCE(CON_ID, 0) FROM CON_QUANTITES ORDER BY POS"))
            out << row[0].toString() + ":" + row[1].toString() + (row[2].toInt() ? "*" : "");
        return out;
    }
    static void answer(TfrmZentaroListQuantity& dlg, const QString& typed)
    {
        dlg.ShowAddDialog = [=](TfrmZentaroListQuantityAdd& add) {
            add.dbeCondition->setEditText(typed);
            return int(QDialog::Accepted);
        };
    }
};

TEST_F(QuantityEditorTest, RowsTakeTheChosenConditionAndKeepTheirPositions)
{
    TfrmZentaroListQuantity dlg;
    ASSERT_TRUE(dlg.list()->locate("CONDITION", "Q1"));
    answer(dlg, "proof");  // the list's name, letter case aside
    dlg.acnInsertExecute();
    EXPECT_EQ(templateInFile(), (QStringList{"Proof:1*", "Q1:2", "Q2:3", "Q3:4"}));
    // Four rows are marked: the inserted one and the three it pushed down by one.
    EXPECT_EQ(valueIn(path, "SELECT COUNT(*) FROM CON_QUANTITES WHERE SYNC = 1").toInt(), 4);
    const QString guid = valueIn(path, "SELECT UNIQUE_GUID FROM CON_QUANTITES WHERE POS = 1").toString();
    EXPECT_TRUE(guid.startsWith('{') && guid.endsWith('}')) << guid.toStdString();

    answer(dlg, "No such grade");
    dlg.acnAddExecute();
    EXPECT_EQ(templateInFile().value(4), "-:5") << "a name that is no condition chooses nothing";

    ASSERT_TRUE(dlg.list()->locate("CONDITION", "Proof"));
    answer(dlg, "");
    dlg.acnEditExecute();
    EXPECT_EQ(templateInFile().value(0), "-:1") << "clearing the choice removes the condition";

    // Moving the last row down changes nothing. Q3 then goes from 4 to 5 and the empty row from 5
    // to 4.
    dlg.list()->last();
    dlg.acnMoveRecordDownExecute();
    ASSERT_TRUE(dlg.list()->locate("CONDITION", "Q3"));
    dlg.acnMoveRecordDownExecute();
    EXPECT_EQ(templateInFile(), (QStringList{"-:1", "Q1:2", "Q2:3", "-:4", "Q3:5"}));

    // Deleting position 2 closes the gap: Q2 goes from 3 to 2, the empty row from 4 to 3 and Q3
    // from 5 to 4.
    ASSERT_TRUE(dlg.list()->locate("CONDITION", "Q1"));
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    dlg.acnDeleteExecute();
    EXPECT_EQ(templateInFile(), (QStringList{"-:1", "Q2:2", "-:3", "Q3:4"}));
}

} // namespace
