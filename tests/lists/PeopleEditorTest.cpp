/*
 * Drives the people editor through its action methods and checks both its list and the CON_PEOPLE
 * table after each command. The fixture adds six people and one sale to the base collection, then
 * opens the people source. The add and edit dialog is replaced by a function stored in
 * ShowAddDialog, and confirmations are answered from a queue, so a test has to set up both before
 * it calls the action. Unlike an editor with a save button, this one writes at once, which is why
 * the file can be read right after an action.
 */
#include "ListEditorsTestSupport.h"

#include "lists/FormZentaroListPeople.h"
#include "lists/FormZentaroListPeopleAdd.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

namespace {

class PeopleEditorTest : public ListEditorTest
{
protected:
    void SetUp() override
    {
        ListEditorTest::SetUp();
        // Five rows hold o'brien, each in a different column and in mixed case: name, e-mail,
        // address, phone and note. Eve is the counterexample, since her text lacks the apostrophe.
        // Bert gets a sale, so he counts as a person in use.
        const QStringList people = {
            "INSERT INTO CON_PEOPLE (NAME) VALUES ('Seán O''Brien')",
            "INSERT INTO CON_PEOPLE (NAME, EMAIL) VALUES ('Anna', 'anna.o''brien@example.org')",
            "INSERT INTO CON_PEOPLE (NAME, ADDRESS) VALUES ('Bert', '12 O''BRIEN Street')",
            "INSERT INTO CON_PEOPLE (NAME, PHONE) VALUES ('Carla', 'ask o''brien')",
            "INSERT INTO CON_PEOPLE (NAME, NOTE) VALUES ('Dora', 'Met her at O''Brien''s fair')",
            "INSERT INTO CON_PEOPLE (NAME, NOTE, EMAIL) VALUES ('Eve', 'OBrien without quote', 'eve@example.org')",
            "INSERT INTO CON_COLLECTION_SALES (COL_ID, PEO_ID) SELECT C.ID, P.ID FROM CON_COLLECTION C, CON_PEOPLE P "
            "WHERE C.NAME = 'Schilling' AND P.NAME = 'Bert'",
        };
        for (const QString& sql : people)
            execIn(path, sql);
        // Taken after the inserts, because opening the lists loads the rows that are in the file
        // by then.
        source = peopleSource();
    }

    // The add dialog answered by a script: fills the edits and presses OK or Cancel.
    void answerDialog(TfrmZentaroListPeople& dlg, const QString& name, const QString& email, bool ok = true)
    {
        // Captures by value: the function runs later, when the editor asks for its dialog, and by
        // then the arguments of answerDialog are gone.
        dlg.ShowAddDialog = [=](TfrmZentaroListPeopleAdd& add) {
            add.dbeName->setText(name);
            add.dbeEmail->setText(email);
            add.dbeNote->setPlainText("first line\nsecond line");
            add.btnOKClick();
            // The editor goes by the returned value, so ok = false rejects even a properly filled
            // dialog. With a blank name OK doesn't set Accepted, and the same branch turns that
            // into a cancel.
            if (!ok || add.result() != QDialog::Accepted)
                return int(QDialog::Rejected);
            return int(QDialog::Accepted);
        };
    }
    QStringList peopleInFile()
    {
        return namesIn("SELECT NAME FROM CON_PEOPLE ORDER BY NAME");
    }

    TZentaroListSource source;
};

TEST_F(PeopleEditorTest, SearchFindsTheTextInAllFiveColumnsWithoutRegardToCase)
{
    TfrmZentaroListPeople dlg(source);
    EXPECT_EQ(dlg.list()->recordCount(), 6);
    EXPECT_TRUE(dlg.dbeFilterString->showsPrompt());
    EXPECT_EQ(dlg.dbeFilterString->placeholderText(), "Search Records");

    dlg.dbeFilterString->setText("o'brien");
    // Setting the text starts no search; the Return key does.
    QTest::keyClick(dlg.dbeFilterString, Qt::Key_Return);
    EXPECT_EQ(dlg.FFilterString, "o'brien");
    // Eve is left out because "OBrien" without the apostrophe doesn't contain the search text,
    // while Bert's "O'BRIEN" matches despite its capitals.
    EXPECT_EQ(namesOf(*dlg.list()), (QStringList{"Anna", "Bert", "Carla", "Dora", "Seán O'Brien"}));

    // The clear button shows everyone again and the prompt.
    dlg.dbeFilterString->clearAction()->trigger();
    EXPECT_TRUE(dlg.FFilterString.isEmpty());
    EXPECT_EQ(dlg.list()->recordCount(), 6);
    EXPECT_TRUE(dlg.dbeFilterString->text().isEmpty());
}

TEST_F(PeopleEditorTest, TypingAloneDoesNotFilterAndBlankSearchListsEveryone)
{
    TfrmZentaroListPeople dlg(source);
    dlg.show();
    dlg.dbeFilterString->setFocus();
    dlg.dbeFilterString->setText("eve");
    // The event is sent by hand, so the result doesn't depend on the window system granting or
    // moving focus.
    QFocusEvent focusOut(QEvent::FocusOut);
    QApplication::sendEvent(dlg.dbeFilterString, &focusOut);  // leaving the box
    EXPECT_EQ(dlg.list()->recordCount(), 6);
    // Three blanks count as no search text: the stored filter ends up empty and all six rows stay.
    dlg.dbeFilterString->setText("   ");
    dlg.dbeFilterString->searchAction()->trigger();
    EXPECT_TRUE(dlg.FFilterString.isEmpty());
    EXPECT_EQ(dlg.list()->recordCount(), 6);
}

TEST_F(PeopleEditorTest, EveryCommandIsWrittenAtOnce)
{
    TfrmZentaroListPeople dlg(source);
    answerDialog(dlg, "Anna", "second.anna@example.org");
    dlg.acnAddExecute();  // two people of one name are fine
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join("|").toStdString();
    EXPECT_EQ(peopleInFile().count("Anna"), 2);
    // Nothing pending means the row went to the file and isn't waiting in the editor.
    EXPECT_FALSE(dlg.list()->updatesPending());
    EXPECT_EQ(valueIn(path, "SELECT NOTE FROM CON_PEOPLE WHERE EMAIL = 'second.anna@example.org'").toString(),
              "first line\nsecond line");

    // The edit action works on the current record, so the cursor has to be placed first.
    ASSERT_TRUE(dlg.list()->locate("NAME", "Carla"));
    answerDialog(dlg, "Carla Quinn", "carla@example.org");
    dlg.acnEditExecute();
    EXPECT_EQ(valueIn(path, "SELECT EMAIL FROM CON_PEOPLE WHERE NAME = 'Carla Quinn'").toString(), "carla@example.org");

    ASSERT_TRUE(dlg.list()->locate("NAME", "Eve"));
    // The answer must be queued before the action, which asks its question while it runs.
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    dlg.acnDeleteExecute();
    EXPECT_EQ(messages.texts().value(0), "Are you sure that you want to delete the selected record?");
    EXPECT_FALSE(peopleInFile().contains("Eve"));
    EXPECT_FALSE(dlg.list()->updatesPending());
}

TEST_F(PeopleEditorTest, CancelledOrNamelessDialogLeavesNoRowBehind)
{
    TfrmZentaroListPeople dlg(source);
    // A snapshot of the file, so that both attempts can be compared with the same starting state.
    const QStringList before = peopleInFile();
    answerDialog(dlg, "Frank", "", false);
    dlg.acnAddExecute();
    answerDialog(dlg, "   ", "blank@example.org");  // OK with a blank name stays open: the script cancels
    dlg.acnAddExecute();
    EXPECT_EQ(peopleInFile(), before);
    EXPECT_EQ(dlg.list()->recordCount(), 6);
    // Browse state shows that the row begun for the dialog was abandoned and not left half
    // entered.
    EXPECT_EQ(dlg.list()->state(), DataSet::State::Browse);
    EXPECT_FALSE(dlg.list()->updatesPending());
}

TEST_F(PeopleEditorTest, PersonNamedInASaleIsNotDeleted)
{
    TfrmZentaroListPeople dlg(source);
    ASSERT_TRUE(dlg.list()->locate("NAME", "Bert"));
    // No answer is queued, and the message list must hold the refusal alone: the use in a sale is
    // checked before any confirmation is asked.
    dlg.acnDeleteExecute();
    EXPECT_EQ(messages.texts(), QStringList{"You cannot delete person which is already used in data."});
    EXPECT_TRUE(peopleInFile().contains("Bert"));
}

TEST_F(PeopleEditorTest, DeleteOnAnEmptyListDoesNothing)
{
    // Sales go first because they refer to people through PEO_ID.
    execIn(path, "DELETE FROM CON_COLLECTION_SALES");
    execIn(path, "DELETE FROM CON_PEOPLE");
    TfrmZentaroListPeople dlg(source);
    dlg.acnDeleteExecute();
    dlg.acnEditExecute();
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(PeopleEditorTest, RefusedSaveIsReportedAndTheEditorStaysUsable)
{
    TfrmZentaroListPeople dlg(source);
    ASSERT_TRUE(dlg.list()->locate("NAME", "Dora"));
    // Another program removed Dora meanwhile: the update finds no row.
    execIn(path, "DELETE FROM CON_PEOPLE WHERE NAME = 'Dora'");
    answerDialog(dlg, "Dorothea", "");
    // The editor still holds Dora's row, so the change is accepted in memory and fails when it is
    // applied to the file.
    dlg.acnEditExecute();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtError);
    EXPECT_TRUE(messages.shown()[0].text.startsWith(
        "Error at Applying Data.\r\nForm: frmZentaroListPeople\r\nDataSet: tabPeople, UpdateKind: rsModified"))
        << messages.shown()[0].text.toStdString();
    // The failed change is discarded; if it stayed pending, the add below would try to apply it
    // again and fail as well.
    EXPECT_FALSE(dlg.list()->updatesPending());
    EXPECT_TRUE(dm->FReconcileErrors.isEmpty());

    messages.clear();
    // An ordinary add afterwards proves that the failure left no state behind which blocks later
    // commands.
    answerDialog(dlg, "Gina", "");
    dlg.acnAddExecute();
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(peopleInFile().contains("Gina"));
}

TEST_F(PeopleEditorTest, ClosingReloadsThePeopleListsUnfiltered)
{
    {
        TfrmZentaroListPeople dlg(source);
        dlg.dbeFilterString->setText("anna");
        dlg.dbeFilterString->searchAction()->trigger();
        EXPECT_EQ(dlg.list()->recordCount(), 1);
        dlg.acnCloseExecute();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    // Six rows again although the editor was closed with one showing, so the search doesn't leak
    // into the shared list.
    EXPECT_EQ(DMZentaroList->tabPeople->recordCount(), 6);
    EXPECT_TRUE(DMZentaroList->tabPeopleInColl->active());
    // Bert is the one person with a sale, so he alone belongs in this list.
    EXPECT_EQ(namesOf(*DMZentaroList->tabPeopleSoldToInColl), QStringList{"Bert"});
}

TEST_F(PeopleEditorTest, DoubleClickEditsOnlyOnADataCellWithoutModifiers)
{
    TfrmZentaroListPeople dlg(source);
    int shown = 0;
    // Counts the calls and rejects each one, so that repeated double clicks change no data.
    dlg.ShowAddDialog = [&](TfrmZentaroListPeopleAdd&) { ++shown; return int(QDialog::Rejected); };
    dlg.show();
    QTableView* grid = dlg.dbgPeople;
    // The cell's place is asked of the view after show(), once the grid has been laid out.
    const QRect cell = grid->visualRect(grid->model()->index(0, 0));
    const auto doubleClick = [](QWidget* w, Qt::KeyboardModifiers modifiers, QPoint at) {
        QTest::mouseClick(w, Qt::LeftButton, modifiers, at);
        QTest::mouseDClick(w, Qt::LeftButton, modifiers, at);
    };
    doubleClick(grid->viewport(), Qt::NoModifier, cell.center());
    EXPECT_EQ(shown, 1);
    doubleClick(grid->viewport(), Qt::ControlModifier, cell.center());
    doubleClick(grid->viewport(), Qt::ShiftModifier, cell.center());
    doubleClick(grid->horizontalHeader()->viewport(), Qt::NoModifier, QPoint(10, 5));
    // Six rows don't fill the grid, so a point 3 pixels above its bottom edge hits no record.
    doubleClick(grid->viewport(), Qt::NoModifier, QPoint(10, grid->viewport()->height() - 3));  // below the rows
    EXPECT_EQ(shown, 1);
}

} // namespace
