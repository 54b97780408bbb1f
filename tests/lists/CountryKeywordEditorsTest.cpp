/*
 * Runs the country and keyword editors through the base type they share. Tests type into the name
 * box, call the command handlers and then compare the dialog's list with the database file.
 * Changes stay in the list until Save writes them together, while Cancel drops them; a refused row
 * makes the whole save fail. Renames are also recorded in editRecords, and a saved country rename
 * is copied into the items that carry the name.
 */
#include "ListEditorsTestSupport.h"

#include "data/ZentaroDefaultValues.h"
#include "lists/FormZentaroListCountry.h"
#include "lists/FormZentaroListKeywords.h"

#include <QCheckBox>
#include <algorithm>
#include <QTableView>
#include <QLineEdit>

namespace {

class NameListEditorTest : public ListEditorTest
{
protected:
    void SetUp() override
    {
        ListEditorTest::SetUp();
        country = countrySource();
        keywords = keywordSource();
    }

    // Makes the row named `name` current (the grid's click).
    static void focus(TZentaroNameListEditor& dlg, const QString& name)
    {
        // A failed ASSERT returns from this helper only, not from the test that called it.
        ASSERT_TRUE(dlg.list()->locate("NAME", name)) << name.toStdString();
        EXPECT_EQ(dlg.dbeName->text(), name);  // the after-scroll hook fills the name box
    }
    // The order matters: focusing a row overwrites the name box, so the new name is typed
    // afterwards.
    static void rename(TZentaroNameListEditor& dlg, const QString& from, const QString& to)
    {
        focus(dlg, from);
        dlg.dbeName->setText(to);
        dlg.acnRenameExecute();
    }
    // Needs no particular current row; the name box alone supplies the new name.
    static void add(TZentaroNameListEditor& dlg, const QString& name)
    {
        dlg.dbeName->setText(name);
        dlg.acnAddExecute();
    }

    TZentaroListSource country;
    TZentaroListSource keywords;
};

TEST_F(NameListEditorTest, RenamedCountryIsCopiedIntoItsItemsWhenSaved)
{
    TfrmZentaroListCountry dlg(country);
    rename(dlg, "Austria", "Oesterreich");
    rename(dlg, "Oesterreich", "Österreich");  // twice: the items end with the last name
    // The two renames of the same row are kept as separate records rather than merged into one.
    EXPECT_EQ(dlg.editRecords().size(), 2);
    // Nothing reaches the file before "Save and close".
    EXPECT_EQ(namesIn("SELECT DISTINCT COU_NAME FROM CON_COLLECTION"), QStringList{"Austria"});

    dlg.btnSaveClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.bRename);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join("|").toStdString();
    // DISTINCT with a single result shows that no item was left with the old name or the name in
    // between.
    EXPECT_EQ(namesIn("SELECT DISTINCT COU_NAME FROM CON_COLLECTION"), QStringList{"Österreich"});
    // Österreich stands between Germany and Zembla, so the order is by language rules; by plain
    // character codes Ö would come after Z.
    EXPECT_EQ(namesIn("SELECT NAME FROM CON_COUNTRY ORDER BY NAME"), (QStringList{"Germany", "Österreich", "Zembla"}));
    // The list was read again and holds nothing pending.
    EXPECT_FALSE(dlg.list()->updatesPending());
}

TEST_F(NameListEditorTest, SaveWithoutChangesReturnsOkWithoutRename)
{
    TfrmZentaroListKeywords dlg(keywords);
    dlg.btnSaveClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.bRename);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(NameListEditorTest, CaseOnlyRenameChangesNothingAndDuplicatesAreRefused)
{
    TfrmZentaroListCountry dlg(country);
    // Names are compared without regard to case, so this counts as the same name: no message and
    // no rename record.
    rename(dlg, "Austria", "AUSTRIA");
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(dlg.editRecords().isEmpty());

    // Renaming to a name another row has is refused like adding one, and spaces around the name do
    // not make it different.
    rename(dlg, "Zembla", "austria");
    add(dlg, "  zembla ");
    // Hidden system rows count too.
    dlg.chkSystemItems->setChecked(true);
    // The ticked box hides system rows: Germany is missing from the list, yet adding GERMANY is
    // still refused.
    EXPECT_EQ(namesOf(*dlg.list()), (QStringList{"Austria", "Zembla"}));
    add(dlg, "GERMANY");
    // One message for each refused command: the rename to austria, the added zembla and the added
    // GERMANY.
    EXPECT_EQ(messages.texts(), QStringList(3, "Data Already Exists."));
    EXPECT_EQ(namesOf(*dlg.list()), (QStringList{"Austria", "Zembla"}));
    EXPECT_EQ(dlg.list()->changeCount(), 0);
}

// System rows can be neither renamed nor removed; rows in use cannot be removed.
struct Refusal
{
    const char* editor;  // "country" or "keywords"
    const char* row;
    const char* command; // "rename" or "remove"
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Refusal. Without it, failures would print the parameter as raw bytes.
void PrintTo(const Refusal& r, std::ostream* os)
{
    *os << r.editor << " " << r.command << " " << r.row;
}

// The fixture is an ordinary one, so the parameter support is mixed in as a second base.
class RefusalTest : public NameListEditorTest, public ::testing::WithParamInterface<Refusal>
{
};

TEST_P(RefusalTest, RefusesWithItsMessageAndChangesNothing)
{
    const Refusal r = GetParam();
    // A country kept as the default of new items is in use as well.
    DefaultValues::Save("test", {{"COU_ID", QString::number(idOf("CON_COUNTRY", "Zembla"))}});
    // Starts the count afresh, so that the single message expected below can only come from the
    // dialog and its command.
    messages.clear();
    std::unique_ptr<TZentaroNameListEditor> dlg;
    if (QString(r.editor) == "country")
        dlg = std::make_unique<TfrmZentaroListCountry>(country);
    else
        dlg = std::make_unique<TfrmZentaroListKeywords>(keywords);
    const QStringList before = namesOf(*dlg->list());
    // Has to come before the new name is typed, since it fills the name box with the current one.
    focus(*dlg, r.row);
    if (QString(r.command) == "rename") {
        dlg->dbeName->setText("Elsewhere");
        dlg->acnRenameExecute();
    } else {
        dlg->acnRemoveExecute();
    }
    // Exactly one message also means that a removal was refused without first asking for
    // confirmation. ASSERT protects the index 0 below.
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtInformation);
    EXPECT_EQ(messages.shown()[0].text, r.message);
    EXPECT_EQ(namesOf(*dlg->list()), before);
    EXPECT_EQ(dlg->list()->changeCount(), 0);
}

// Germany and Commemorative are system rows, Austria and Silver are in use by data, and Zembla is
// in use only as the default saved at the start of the test.
INSTANTIATE_TEST_SUITE_P(
    Rows, RefusalTest,
    ::testing::Values(
        Refusal{"country", "Germany", "rename", "You cannot rename system records."},
        Refusal{"country", "Germany", "remove", "You cannot remove system records."},
        Refusal{"country", "Austria", "remove", "You cannot delete country which is already used in data."},
        Refusal{"country", "Zembla", "remove", "You cannot delete country which is already used in data."},
        Refusal{"keywords", "Commemorative", "rename", "You cannot rename system records."},
        Refusal{"keywords", "Commemorative", "remove", "You cannot remove system records."},
        Refusal{"keywords", "Silver", "remove", "You cannot delete keyword which is already used in data."}));

TEST_F(NameListEditorTest, CancelDiscardsEveryChange)
{
    const QStringList fileBefore = namesIn("SELECT NAME FROM CON_KEYWORDS ORDER BY NAME");
    TfrmZentaroListKeywords dlg(keywords);
    const QStringList listBefore = namesOf(*dlg.list());
    // One change of each kind, an addition, a rename and a removal, so that Cancel has to undo all
    // three.
    add(dlg, "Bimetallic");
    rename(dlg, "Silver", "Argent");
    focus(dlg, "Gold");
    // The answer is queued before the command, because the question is asked and answered within
    // the call.
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    dlg.acnRemoveExecute();
    EXPECT_EQ(messages.texts(), QStringList{"Are you sure that you want to delete selected keyword?"});
    EXPECT_FALSE(namesOf(*dlg.list()).contains("Gold"));
    EXPECT_TRUE(namesOf(*dlg.list()).contains("Bimetallic"));

    dlg.btnCancelClick();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(namesIn("SELECT NAME FROM CON_KEYWORDS ORDER BY NAME"), fileBefore);
    // Only the list after Cancel is sorted, since rows may come back in another order. The
    // comparison relies on the dialog opening with its list in name order.
    QStringList listAfter = namesOf(*dlg.list());
    listAfter.sort(Qt::CaseInsensitive);
    EXPECT_EQ(listAfter, listBefore);
    EXPECT_FALSE(dlg.list()->updatesPending());
}

TEST_F(NameListEditorTest, ChangesStayCachedUntilSaveAndCloseWritesThemTogether)
{
    TfrmZentaroListKeywords dlg(keywords);
    add(dlg, "  Bimetallic  ");
    focus(dlg, "Gold");
    // No leaves Gold in the list; the second attempt with Yes removes it.
    messages.queueAnswer(TMsgDlgBtn::mbNo);
    dlg.acnRemoveExecute();
    EXPECT_TRUE(namesOf(*dlg.list()).contains("Gold"));
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    dlg.acnRemoveExecute();
    // The list already lacks Gold and has Bimetallic, but the file shows neither change yet.
    EXPECT_EQ(namesIn("SELECT NAME FROM CON_KEYWORDS ORDER BY NAME"), (QStringList{"Commemorative", "Gold", "Silver"}));

    dlg.btnSaveClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(namesIn("SELECT NAME FROM CON_KEYWORDS ORDER BY NAME"), (QStringList{"Bimetallic", "Commemorative", "Silver"}));
    // The added row carries its synchronisation marks and is a user row.
    const auto row = attach(path)->queryRows("SELECT SYS, SYNC, UNIQUE_GUID FROM CON_KEYWORDS WHERE NAME = 'Bimetallic'");
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row[0][0].toInt(), 0);
    EXPECT_EQ(row[0][1].toInt(), 1);
    // A GUID as text with braces: 32 hex digits, 4 hyphens and 2 braces make 38 characters.
    EXPECT_EQ(row[0][2].toString().size(), 38);
}

TEST_F(NameListEditorTest, RefusedRowRollsBackTheWholeSaveWithTheReconcileMessage)
{
    TfrmZentaroListCountry dlg(country);
    add(dlg, "Narnia");
    // The new row has its key before anything is saved, and add() leaves it current, so the key
    // can be read here and occupied in the file below.
    const int narnia = dlg.list()->fieldByName("ID").asInteger();
    // A second change, acceptable by itself, to show that it is not saved when the other row
    // fails.
    rename(dlg, "Zembla", "Zembla Nova");
    // Another program takes the new country's key meanwhile: its insert is refused.
    execIn(path, "INSERT INTO CON_COUNTRY (ID, NAME, SYS) VALUES (?, 'Taken', 0)", {narnia});
    messages.clear();

    dlg.btnSaveClick();
    // Rejected is also the result of a dialog that has not been closed yet, so this shows only
    // that Save did not accept.
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtError);
    const QString text = messages.shown()[0].text;
    // Only the start is compared, because the error text of the database follows it.
    EXPECT_TRUE(text.startsWith("Error at Applying Data.\r\nForm: frmZentaroListCountry\r\n"
                                "DataSet: tabCountry, UpdateKind: rsInserted, \r\nError Message: "))
        << text.toStdString();
    // The collected errors are emptied once shown, so they cannot turn up again in the message of
    // a later save.
    EXPECT_TRUE(dm->FReconcileErrors.isEmpty());
    // Neither change reached the file, and the list shows what the file holds.
    EXPECT_EQ(namesIn("SELECT NAME FROM CON_COUNTRY ORDER BY NAME"), (QStringList{"Austria", "Germany", "Taken", "Zembla"}));
    // Taken was never entered in this dialog; its presence shows that the list was read again from
    // the file.
    EXPECT_EQ(namesOf(*dlg.list()), (QStringList{"Austria", "Germany", "Taken", "Zembla"}));
}

TEST_F(NameListEditorTest, RemovedRowThatWasRenamedNeedsNoItemUpdate)
{
    TfrmZentaroListCountry dlg(country);
    // The rename record outlives the row it belongs to. Save has to cope with a record whose row
    // is gone, and bRename is still set.
    rename(dlg, "Zembla", "Zembla Nova");
    focus(dlg, "Zembla Nova");
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    dlg.acnRemoveExecute();
    dlg.btnSaveClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.bRename);
    EXPECT_EQ(namesIn("SELECT NAME FROM CON_COUNTRY ORDER BY NAME"), (QStringList{"Austria", "Germany"}));
    EXPECT_EQ(namesIn("SELECT DISTINCT COU_NAME FROM CON_COLLECTION"), QStringList{"Austria"});
}

} // namespace

// An added or renamed row takes its place in the name order; the grid marks it and scrolls to it.
TEST_F(NameListEditorTest, AddedAndRenamedRowsAreMarkedAndScrolledIntoView)
{
    TfrmZentaroListKeywords dlg(keywords);
    // More than forty rows do not fit into this height, so a row at either end is visible only if
    // the grid scrolls to it.
    dlg.resize(620, 420);
    dlg.show();
    // Added from the end of the order to its start: each goes to its place by name.
    for (int i = 39; i >= 0; --i)
        add(dlg, QStringLiteral("Keyword %1").arg(i, 2, 10, QLatin1Char('0')));
    // Reads the names through the grid's model, so it checks the order the user sees.
    const auto listed = [&] {
        QStringList names;
        for (int r = 0; r < dlg.dbgList->model()->rowCount(); ++r)
            names << dlg.dbgList->model()->index(r, 0).data().toString();
        return names;
    };
    QStringList sorted = listed();
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    EXPECT_EQ(listed(), sorted);
    // The grid's current row must match the dataset's current row and carry the name. Being partly
    // inside the viewport is enough to count as visible.
    const auto shownAndMarked = [&](const QString& name) {
        const QModelIndex current = dlg.dbgList->currentIndex();
        ASSERT_TRUE(current.isValid());
        EXPECT_EQ(current.row(), dlg.list()->currentRow());
        EXPECT_EQ(current.data().toString(), name);
        EXPECT_TRUE(dlg.dbgList->viewport()->rect().intersects(dlg.dbgList->visualRect(current))) << name.toStdString();
    };
    add(dlg, QStringLiteral("Zz last"));
    shownAndMarked(QStringLiteral("Zz last"));
    // A row near the end, renamed so that it moves to the top.
    rename(dlg, QStringLiteral("Keyword 39"), QStringLiteral("Aa first"));
    shownAndMarked(QStringLiteral("Aa first"));
    EXPECT_EQ(dlg.dbgList->currentIndex().row(), 0);
    // Drops the pending changes, so none of the added keywords reach the file.
    dlg.btnCancelClick();
}
