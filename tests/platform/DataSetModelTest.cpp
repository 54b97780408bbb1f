/*
 * Checks that widgets and an in-memory dataset stay in step in both directions. DataSetModel shows
 * the dataset as a table, ties its current row to the view's selection and writes cell edits back;
 * FieldBinding and LookupBinding link single editors to fields of the current row. The dataset is
 * the state they share, so the tests change one side and read the other after edits, cancels,
 * sorts and filters. Cell editors commit through the event loop, which is why events are processed
 * before results are read.
 */
#include "platform/data/DataSetModel.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/MemDataSet.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PropertyGrid.h"
#include "DataSetTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class DataSetModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        items.setObjectName("cdsItems");
        items.addFieldDef("ID", DataType::Integer);
        items.addFieldDef("NAME", DataType::String, 40);
        items.addFieldDef("COU_ID", DataType::Integer);
        items.addFieldDef("CHECKED", DataType::Boolean);
        items.addFieldDef("PRICE", DataType::Float);
        items.createDataSet();
        items.fieldByName("NAME").setDisplayLabel("Name");
        items.fieldByName("PRICE").setDisplayFormat("#,##0.00");
        const char* names[] = {"Crown", "Florin", "Shilling", "Penny", "Farthing"};
        // COU_ID alternates 1, 2, 1, 2, 1 and PRICE runs from 1000.5 to 5002.5, so a filter on
        // country 1 keeps three rows.
        for (int i = 0; i < 5; ++i)
            items.appendRecord({i + 1, names[i], (i % 2) + 1, false, 1000.5 * (i + 1)});
        items.first();

        countries.addFieldDef("ID", DataType::Integer);
        countries.addFieldDef("NAME", DataType::String, 150);
        countries.createDataSet();
        countries.appendRecord({1, "Austria"});
        countries.appendRecord({2, "Belgium"});
        countries.appendRecord({3, "Canada"});
    }

    // Both datasets outlive the models, views and bindings that the tests create on the stack and
    // that point to them, since a fixture is destroyed after its test body.
    MemDataSet items;
    MemDataSet countries;
};

// Starts editing the cell and returns the line edit found below the view, or null when none
// opened, so the caller has to check before typing.
QLineEdit* openEditor(QTableView& view, const QModelIndex& index)
{
    view.setCurrentIndex(index);
    view.edit(index);
    QApplication::processEvents();
    return view.findChild<QLineEdit*>();
}

} // namespace

TEST_F(DataSetModelTest, TableViewShowsRowsAndEditsThroughTheDataSet)
{
    DataSetModel model(&items);
    QTableView view;
    view.setModel(&model);
    // setModel gives the view a new selection model, so attaching comes after it; attached
    // earlier, the model would follow a selection that the view no longer uses.
    model.attachSelectionModel(view.selectionModel());
    view.resize(600, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(model.index(1, 1).data().toString(), "Florin");
    // Column 4 is PRICE; its format shows 1000.5 with two decimals and the locale's own
    // separators.
    EXPECT_EQ(model.index(0, 4).data().toString(), QLocale().toString(1000.5, 'f', 2));
    EXPECT_EQ(model.index(0, 3).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // Type into the grid's editor: the dataset row changes and is posted.
    QLineEdit* editor = openEditor(view, model.index(2, 1));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "Sixpence");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the delegate commits on a queued call
    EXPECT_EQ(items.state(), DataSet::State::Browse);
    // recNo counts from 1, so view row 2 is record 3.
    EXPECT_EQ(items.recNo(), 3);
    EXPECT_EQ(items.fieldByName("NAME").asString(), "Sixpence");

    // A check box cell, and a value the dataset refuses.
    EXPECT_TRUE(model.setData(model.index(0, 3), Qt::Checked, Qt::CheckStateRole));
    // lookup finds the record by its ID, so this check does not depend on which row is current.
    EXPECT_TRUE(items.lookup("ID", 1, "CHECKED").toBool());
    // Text for the integer field COU_ID is refused: setData returns false, the reason is kept in
    // lastError and the dataset must not stay in Edit.
    EXPECT_FALSE(model.setData(model.index(0, 2), "not a number"));
    EXPECT_FALSE(model.lastError().isEmpty());
    EXPECT_EQ(items.state(), DataSet::State::Browse);

    // A sort and a filter on the dataset reorder the view.
    items.setIndexFieldNames("NAME");
    EXPECT_EQ(model.index(0, 1).data().toString(), "Crown");
    EXPECT_EQ(model.index(1, 1).data().toString(), "Farthing");
    items.setFilter([](DataSet& d) { return d.fieldByName("COU_ID").asInteger() == 1; });
    items.setFiltered(true);
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(DataSetModelTest, TwoViewsStayInStepAndRedrawOnceAfterEnableControls)
{
    DataSetModel model1(&items), model2(&items);
    model2.setColumns({"NAME", "COU_ID"});
    QTableView view1, view2;
    view1.setModel(&model1);
    view2.setModel(&model2);
    model1.attachSelectionModel(view1.selectionModel());
    model2.attachSelectionModel(view2.selectionModel());
    QSignalSpy current(&model2, &DataSetModel::currentRowChanged);

    view1.setCurrentIndex(model1.index(3, 0));
    // Selecting a row in view1 moves the dataset to record 4, and that in turn moves view2 to row
    // 3.
    EXPECT_EQ(items.recNo(), 4);
    EXPECT_EQ(view2.currentIndex().row(), 3);
    ASSERT_FALSE(current.isEmpty());
    EXPECT_EQ(current.last().at(0).toInt(), 3);

    // Row-wise changes reach both models without a reset.
    items.append();
    items.fieldByName("NAME").setAsString("Groat");
    items.post();
    EXPECT_EQ(model1.rowCount(), 6);
    EXPECT_EQ(model2.rowCount(), 6);
    EXPECT_EQ(model2.index(5, 0).data().toString(), "Groat");
    items.first();
    items.deleteRecord();
    EXPECT_EQ(model2.rowCount(), 5);
    EXPECT_EQ(model2.index(0, 0).data().toString(), "Florin");

    QSignalSpy resets1(&model1, &QAbstractItemModel::modelReset);
    QSignalSpy resets2(&model2, &QAbstractItemModel::modelReset);
    QSignalSpy data1(&model1, &QAbstractItemModel::dataChanged);
    // Until enableControls, five price edits, a sort and an append reach neither view. Enabling
    // then brings a single reset for each model and no dataChanged, so both views redraw once
    // however much was changed in between.
    items.disableControls();
    items.first();
    while (!items.eof()) {
        items.edit();
        items.fieldByName("PRICE").setAsFloat(1);
        items.post();
        items.next();
    }
    items.setIndexFieldNames("NAME");
    items.appendRecord({99, "Ducat", 3, true, 2.0});
    EXPECT_EQ(model1.rowCount(), 5);  // nothing reached the views yet
    items.enableControls();
    EXPECT_EQ(resets1.count(), 1);
    EXPECT_EQ(resets2.count(), 1);
    EXPECT_EQ(data1.count(), 0);
    EXPECT_EQ(model2.rowCount(), 6);
    // Sorted by NAME, Ducat comes before Farthing, so the record appended last is row 0.
    EXPECT_EQ(model2.index(0, 0).data().toString(), "Ducat");
    // A model reset clears the view's current index, so it has to be set again from the dataset's
    // current row.
    EXPECT_EQ(view2.currentIndex().row(), items.currentRow());
}

TEST_F(DataSetModelTest, FieldBindingsFollowTheCurrentRowAndEditIt)
{
    QLineEdit name;
    QCheckBox checked;
    FieldBinding bindName(&items, "NAME", &name);
    FieldBinding bindChecked(&items, "CHECKED", &checked);
    EXPECT_EQ(name.text(), "Crown");

    items.next();
    EXPECT_EQ(name.text(), "Florin");
    // Typing alone puts the dataset into Edit, without a call to edit. Setting the check box from
    // code writes to its field in the same way.
    QTest::keyClicks(&name, "s");
    EXPECT_EQ(items.state(), DataSet::State::Edit);
    EXPECT_EQ(items.fieldByName("NAME").asString(), "Florins");
    checked.setChecked(true);
    EXPECT_TRUE(items.fieldByName("CHECKED").asBoolean());
    items.cancel();
    EXPECT_EQ(name.text(), "Florin");
    EXPECT_FALSE(checked.isChecked());

    items.edit();
    items.fieldByName("NAME").setAsString("Double Florin");  // dataset -> editor
    EXPECT_EQ(name.text(), "Double Florin");
    items.post();

    // Lookup combo: shows the country of the row, picking one writes its key.
    QComboBox combo;
    LookupBinding bindCountry(&items, "COU_ID", &countries, "ID", "NAME", &combo);
    combo.setModel(bindCountry.listModel());  // not a user choice: writes nothing
    EXPECT_EQ(items.state(), DataSet::State::Browse);
    // QComboBox selects its first row when it gets a model, so refresh brings the choice back to
    // the record's own key, here 2.
    bindCountry.refresh();
    items.first();
    EXPECT_EQ(combo.currentText(), "Austria");
    items.next();
    EXPECT_EQ(combo.currentText(), "Belgium");
    // Down moves from Belgium to Canada, and the binding writes Canada's ID, 3, to COU_ID.
    QTest::keyClick(&combo, Qt::Key_Down);  // the user picks the next country
    EXPECT_EQ(items.state(), DataSet::State::Edit);
    EXPECT_EQ(items.fieldByName("COU_ID").asInteger(), 3);
    items.post();
    items.first();
    items.next();
    EXPECT_EQ(combo.currentText(), "Canada");
    items.edit();
    items.fieldByName("COU_ID").setAsInteger(42);  // no such country
    // A key without a country has to clear the choice; keeping the previous name would show a
    // country that the record does not hold.
    EXPECT_EQ(combo.currentIndex(), -1);
    items.cancel();
}

// Editors over a 200-character column stop at 200 characters, so the post never meets a text
// it must refuse: bound line edits and text edits, and the grids' cell editors.
TEST(DataSetEditorLength, EditorsStopAtTheColumnsLength)
{
    MemDataSet people;
    people.addFieldDef("NAME", DataType::String, 200);
    people.addFieldDef("ADDRESS", DataType::String, 200);
    people.addFieldDef("NOTE", DataType::Memo);
    people.createDataSet();
    people.appendRecord({"Anna", "Main Street 1", "first"});
    // The first 200 of these 300 characters are 150 a and 50 b; the change of letter shows that
    // the beginning is kept and the rest dropped.
    const QString typed = QString(150, QLatin1Char('a')) + QString(150, QLatin1Char('b'));

    QLineEdit name;
    QPlainTextEdit address;
    QPlainTextEdit note;
    FieldBinding bindName(&people, "NAME", &name);
    FieldBinding bindAddress(&people, "ADDRESS", &address);
    FieldBinding bindNote(&people, "NOTE", &note);
    EXPECT_EQ(bindName.maxLength(), 200);
    // A memo has no length limit, which maxLength reports as 0.
    EXPECT_EQ(bindNote.maxLength(), 0);

    name.clear();
    QTest::keyClicks(&name, typed);
    EXPECT_EQ(name.text(), typed.left(200));
    EXPECT_EQ(people.fieldByName("NAME").asString(), typed.left(200));

    address.clear();
    QTest::keyClicks(&address, typed);
    EXPECT_EQ(address.toPlainText(), typed.left(200));
    // A paste where the text is full brings nothing; over a selection, what fits of it.
    address.moveCursor(QTextCursor::Start);
    // The text is full, so characters inserted at the start must be dropped and not push others
    // off the end.
    address.insertPlainText(QStringLiteral("xyz"));
    EXPECT_EQ(address.toPlainText(), typed.left(200));
    address.selectAll();
    // Replacing the selection frees all 200 places, so the first 200 of the 300 characters go in.
    address.insertPlainText(typed);
    EXPECT_EQ(address.toPlainText(), typed.left(200));
    EXPECT_EQ(people.fieldByName("ADDRESS").asString(), typed.left(200));

    note.selectAll();
    note.insertPlainText(typed + typed);  // a memo takes any length
    EXPECT_EQ(people.fieldByName("NOTE").asString(), typed + typed);
    EXPECT_NO_THROW(people.post());

    // A grid cell and a property grid row: the cell editor takes what fits.
    DataSetModel model(&people);
    GridView grid;
    grid.setModel(&model);
    grid.resize(600, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QModelIndex cell = model.index(0, model.columnOfField("NAME"));
    EXPECT_EQ(cell.data(DataSetModel::MaxLengthRole).toInt(), 200);
    // For a memo the role gives a null variant, not 0 as the binding's maxLength does.
    EXPECT_TRUE(model.index(0, model.columnOfField("NOTE")).data(DataSetModel::MaxLengthRole).isNull());
    grid.tableView()->setCurrentIndex(cell);
    grid.tableView()->edit(cell);
    QApplication::processEvents();
    auto* cellEditor = grid.tableView()->findChild<QLineEdit*>();
    ASSERT_NE(cellEditor, nullptr);
    cellEditor->selectAll();
    QTest::keyClicks(cellEditor, typed);
    EXPECT_EQ(cellEditor->text(), typed.left(200));
    QTest::keyClick(cellEditor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(model.lastError().isEmpty()) << model.lastError().toStdString();
    EXPECT_EQ(people.fieldByName("NAME").asString(), typed.left(200));

    PropertyGrid details;
    details.addRow({"rowName", "Name", QString(), "NAME"});
    details.setSourceModel(&model);
    details.setSourceRow(0);
    details.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&details));
    const QModelIndex value = details.valueIndex("rowName");
    details.setCurrentIndex(value);
    details.edit(value);
    QApplication::processEvents();
    auto* rowEditor = details.findChild<QLineEdit*>();
    ASSERT_NE(rowEditor, nullptr);
    // Here the limit is read from the line edit itself, without typing into it.
    EXPECT_EQ(rowEditor->maxLength(), 200);
}
