// The vertical property grid: categories, rows bound to a source row, editing, choices.

#include "platform/ui/PropertyGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Two items with NAME, YEAR and CONDITION; YEAR of the second is not editable.
struct Details
{
    // Declared before the grid, so the grid is destroyed first and its source model outlives it.
    QStandardItemModel source{2, 3};
    PropertyGrid grid;

    Details()
    {
        const char* keys[] = {"NAME", "YEAR", "CONDITION"};
        for (int c = 0; c < 3; ++c) {
            // Rows find their source column by this key in the header, not by the column's
            // position or caption.
            source.setHeaderData(c, Qt::Horizontal, QString::fromLatin1(keys[c]), PropertyGrid::ColumnKeyRole);
            source.setHeaderData(c, Qt::Horizontal, QStringLiteral("Caption %1").arg(c), Qt::DisplayRole);
        }
        source.setItem(0, 0, new QStandardItem("Thaler"));
        source.setItem(0, 1, new QStandardItem("1780"));
        source.setItem(0, 2, new QStandardItem("VF"));
        source.setItem(1, 0, new QStandardItem("Ducat"));
        auto* fixed = new QStandardItem("1650");
        fixed->setEditable(false);
        source.setItem(1, 1, fixed);
        source.setItem(1, 2, new QStandardItem("XF"));

        grid.addCategory("catItem", "Item");
        grid.addRow({"rowName", "Name", "catItem", "NAME"});
        // Written in lower case on purpose, to check that it still finds the column YEAR.
        grid.addRow({"rowYear", "Year", "catItem", "year"});
        // Built before its category exists, but handed over by addRow() after catGrade was added.
        PropertyRow condition{"rowCondition", "Condition", "catGrade", "CONDITION"};
        grid.addCategory("catGrade", "Grade");
        condition.choices = {"F", "VF", "XF", "UNC"};
        grid.addRow(condition);
        // With no category and no column key this row is not bound to the source, so the grid
        // itself holds its value.
        PropertyRow note{"rowNote", "Note", QString(), QString()};
        note.lines = 3;
        grid.addRow(note);
        // A second row on the NAME column, read-only this time: the flag belongs to the row, and
        // rowName stays editable.
        grid.addRow({"rowReadOnly", "Fixed", "catItem", "NAME", true});
        grid.setSourceModel(&source);
        grid.setSourceRow(0);
        grid.resize(360, 400);
    }
};

// Edits a value as a user would: opens the cell's editor, replaces its text and presses Return. It
// expects a single line edit inside the grid. A failed ASSERT leaves this helper but not the
// calling test.
void editText(PropertyGrid& grid, const QString& name, const QString& text)
{
    const QModelIndex index = grid.valueIndex(name);
    grid.setCurrentIndex(index);
    grid.edit(index);
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Without this the typed text would be added to the old value instead of replacing it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the delegate commits after the key
}

} // namespace

TEST(PropertyGrid, ShowsTheSourceRowAndFollowsItsChanges)
{
    Details d;
    // Names come in the order the rows were added, not grouped by category: rowReadOnly is in
    // catItem but stands last.
    EXPECT_EQ(d.grid.rowNames(), (QStringList{"rowName", "rowYear", "rowCondition", "rowNote", "rowReadOnly"}));
    EXPECT_EQ(d.grid.caption("rowYear"), "Year");
    EXPECT_EQ(d.grid.displayText("rowName"), "Thaler");
    EXPECT_EQ(d.grid.displayText("rowYear"), "1780");  // keys ignore letter case

    // Watches the grid's own model, not the source, to see which source changes are passed on.
    QSignalSpy changed(d.grid.model(), &QAbstractItemModel::dataChanged);
    d.grid.setSourceRow(1);
    EXPECT_EQ(d.grid.displayText("rowName"), "Ducat");
    EXPECT_EQ(d.grid.value("rowCondition"), "XF");
    EXPECT_FALSE(changed.isEmpty());

    changed.clear();
    d.source.item(1, 0)->setText("Gold Ducat");
    EXPECT_EQ(d.grid.displayText("rowName"), "Gold Ducat");
    EXPECT_FALSE(changed.isEmpty());
    changed.clear();
    // The grid shows source row 1 at this point, so a change in row 0 must not cause a repaint.
    d.source.item(0, 0)->setText("Other row");  // not the shown row
    EXPECT_TRUE(changed.isEmpty());

    d.grid.setSourceRow(7);  // no such row: empty values, nothing editable
    EXPECT_EQ(d.grid.displayText("rowName"), QString());
    EXPECT_FALSE(d.grid.valueIndex("rowName").flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(d.grid.setValue("rowName", "x"));
}

TEST(PropertyGrid, NumbersStartAtTheLeftAndStayInSightOfANarrowGrid)
{
    Details d;
    d.source.item(0, 1)->setData(1780, Qt::DisplayRole);
    // The source asks for right alignment, which the grid must override. A number drawn at the
    // right end of the value cell could lie outside the narrow viewport.
    d.source.item(0, 1)->setData(QVariant(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    // Narrower than the caption column and the value column together: the view scrolls.
    d.grid.setCaptionWidth(125);
    // With 125 pixels for captions, at most 45 of the 170 are left for values.
    d.grid.resize(170, 300);
    d.grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d.grid));
    const QModelIndex year = d.grid.valueIndex("rowYear");
    EXPECT_EQ(d.grid.displayText("rowYear"), "1780");
    EXPECT_EQ(year.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
    // The value's ink is in the visible part of its cell.
    const QImage image = d.grid.viewport()->grab().toImage();
    // Takes the part of the cell inside the image and shrinks it a little, so that lines at the
    // cell's border are not counted as text.
    const QRect cell = d.grid.visualRect(year).intersected(image.rect()).adjusted(1, 1, -2, -2);
    int dark = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 110 ? 1 : 0;
    // Counting dark pixels shows that text was really painted there. It relies on dark text over a
    // light background.
    EXPECT_GT(dark, 10);
}

// Covers the three places that can forbid editing, the row, the source item and the whole grid,
// and then a row without a source column.
TEST(PropertyGrid, EditingWritesThroughTheSourceUnlessReadOnly)
{
    Details d;
    d.grid.show();
    QSignalSpy spy(&d.grid, &PropertyGrid::valueChanged);

    editText(d.grid, "rowName", "Half Thaler");
    EXPECT_EQ(d.source.item(0, 0)->text(), "Half Thaler");
    // Fatal, because the next lines read the first signal's arguments.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), "rowName");
    EXPECT_EQ(spy.at(0).at(1).toString(), "Half Thaler");

    EXPECT_FALSE(d.grid.valueIndex("rowReadOnly").flags() & Qt::ItemIsEditable);  // the row says so
    d.grid.setSourceRow(1);
    EXPECT_FALSE(d.grid.valueIndex("rowYear").flags() & Qt::ItemIsEditable);  // the source says so
    // Setting a value from code obeys the same rule as the editor: it returns false and leaves the
    // source as it was.
    EXPECT_FALSE(d.grid.setValue("rowYear", "1700"));
    EXPECT_EQ(d.source.item(1, 1)->text(), "1650");

    d.grid.setReadOnly(true);  // the whole grid
    EXPECT_FALSE(d.grid.setValue("rowName", "x"));
    // Switched back before the next step, since a read-only grid would refuse the note as well.
    d.grid.setReadOnly(false);

    // A row of its own keeps its value in the grid.
    EXPECT_TRUE(d.grid.setValue("rowNote", "bought in Vienna"));
    EXPECT_EQ(d.grid.value("rowNote"), "bought in Vienna");
    // Values kept by the grid are announced by the same signal as values written to the source.
    EXPECT_EQ(spy.last().at(0).toString(), "rowNote");
}

TEST(PropertyGrid, ChoicesEditWithAComboBox)
{
    Details d;
    d.grid.show();
    const QModelIndex index = d.grid.valueIndex("rowCondition");
    d.grid.setCurrentIndex(index);
    d.grid.edit(index);
    auto* combo = d.grid.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->currentText(), "VF");
    // This changes only the editor, from VF to UNC. Return then commits it to the source.
    combo->setCurrentIndex(3);
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(d.source.item(0, 2)->text(), "UNC");
}

// Uses visualRect() to tell what is shown: it is invalid for a row that is hidden or inside a
// collapsed category.
TEST(PropertyGrid, CategoriesCollapseAndRowsHide)
{
    Details d;
    d.grid.show();
    QApplication::processEvents();
    EXPECT_TRUE(d.grid.isCategoryExpanded("catItem"));
    const QRect yearRow = d.grid.visualRect(d.grid.valueIndex("rowYear"));
    EXPECT_TRUE(yearRow.isValid());
    const QRect noteRow = d.grid.visualRect(d.grid.valueIndex("rowNote"));
    const QRect nameRow = d.grid.visualRect(d.grid.valueIndex("rowName"));
    // The 6 pixels of slack allow for row padding that does not grow with the number of lines.
    // With name rows 20 pixels high, the note must be at least 54.
    EXPECT_GE(noteRow.height(), 3 * nameRow.height() - 6);  // three lines high

    d.grid.setCategoryExpanded("catItem", false);
    EXPECT_FALSE(d.grid.isCategoryExpanded("catItem"));
    EXPECT_FALSE(d.grid.visualRect(d.grid.valueIndex("rowYear")).isValid());
    // Expanded again so that the missing rectangle checked below comes from hiding the row itself.
    d.grid.setCategoryExpanded("catItem", true);

    d.grid.setRowVisible("rowYear", false);
    EXPECT_FALSE(d.grid.isRowVisible("rowYear"));
    EXPECT_FALSE(d.grid.visualRect(d.grid.valueIndex("rowYear")).isValid());
    d.grid.setRowVisible("rowYear", true);
    EXPECT_TRUE(d.grid.isRowVisible("rowYear"));

    d.grid.setCaption("rowYear", "Year of Issue");
    EXPECT_EQ(d.grid.caption("rowYear"), "Year of Issue");
    // A category is not a value row, so asking for its value gives an invalid index.
    EXPECT_EQ(d.grid.valueIndex("catItem"), QModelIndex());
}
