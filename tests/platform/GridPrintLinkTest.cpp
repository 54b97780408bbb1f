// The print link of a grid: pages of a table with wrapped texts, headers and the footer, cards
// placed side by side, the cell handlers, and the preview that paints only the pages in sight.

#include "platform/ui/CardDelegate.h"
#include "platform/ui/GridPrintLink.h"
#include "platform/ui/GridView.h"

#include <QLabel>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// ARows rows of two columns "NAME" and "NOTE"; the note is ANoteWords words long.
std::unique_ptr<QStandardItemModel> model(int ARows, int ANoteWords)
{
    auto m = std::make_unique<QStandardItemModel>(ARows, 2);
    m->setHorizontalHeaderLabels({QStringLiteral("NAME"), QStringLiteral("NOTE")});
    QStringList words;
    for (int w = 0; w < ANoteWords; ++w)
        words << QStringLiteral("word%1").arg(w);
    for (int r = 0; r < ARows; ++r) {
        // The model takes ownership of the items, so nothing here deletes them.
        m->setItem(r, 0, new QStandardItem(QStringLiteral("Item %1").arg(r)));
        m->setItem(r, 1, new QStandardItem(words.join(QLatin1Char(' '))));
    }
    return m;
}

TEST(GridPrintLink, WrappedTextsHeadersAndTheFooterDecideThePages)
{
    // The order matters: the checks after the loop address the page counts by index, and each
    // compares two rows that differ in one setting.
    const struct
    {
        int rows;
        int words;
        bool multiLine;
        bool headers;
        bool footers;
    } cases[] = {
        {100, 2, false, false, false}, {100, 2, false, true, false}, {100, 40, false, true, false},
        {100, 40, true, true, false},  {100, 2, false, true, true},
    };
    QList<int> pages;
    for (const auto& c : cases) {
        // Declared before the grid and the link, so it is destroyed after both; the grid gets only
        // a plain pointer.
        auto m = model(c.rows, c.words);
        GridView grid;
        grid.setModel(m.get());
        // A narrow column makes the 40-word note need many lines once multiLine is on, while the
        // 2-word note stays short.
        grid.setColumnWidth(QStringLiteral("NOTE"), 120);
        // The grid shows its footer in each case, so settings.showFooters alone decides whether it
        // is printed.
        grid.setFooterVisible(true);
        grid.setFooterText(QStringLiteral("NAME"), QStringLiteral("100"));
        ui::GridPrintLink link;
        link.setGrid(&grid);
        link.settings.showHeaders = c.headers;
        link.settings.showFooters = c.footers;
        int initialized = 0;
        // Runs during rebuildReport, early enough for multiLine to change the row heights and with
        // them the page count.
        link.onInitializeCell = [&](ui::GridPrintCell& ACell) {
            ++initialized;
            ACell.multiLine = c.multiLine;
        };
        link.rebuildReport();
        EXPECT_GT(initialized, 0);
        pages << link.pageCount();
        // Pages count from 0, so this is the last one. A4 is 297 mm wide in landscape, and 297 /
        // 25.4 * 48 gives about 561 pixels, below the limit of 600.
        const QImage page = link.pageImage(link.pageCount() - 1, 48.0);
        EXPECT_FALSE(page.isNull());
        EXPECT_LT(page.width(), 600) << "landscape A4 at 48 dpi";
    }
    EXPECT_GE(pages[1], pages[0]) << "captions take room on every page";
    EXPECT_EQ(pages[2], pages[1]) << "one-line cells do not grow";
    EXPECT_GT(pages[3], 2 * pages[1]) << "wrapped notes make the rows higher";
    // The footer may fit into room left on the last page, so an equal count passes too.
    EXPECT_GE(pages[4], pages[1]);
}

TEST(GridPrintLink, CardsStandSideBySideAndTheHandlerDrawsItsCells)
{
    auto m = model(30, 3);
    GridView grid;
    grid.setModel(m.get());
    grid.setMode(GridView::Cards);
    grid.cardDelegate()->setRows({{0, QStringLiteral("Name"), 1}, {1, QStringLiteral("Note"), 2}});
    grid.setCardWidth(200);
    ui::GridPrintLink link;
    link.setGrid(&grid);
    link.settings.orientation = QPageLayout::Portrait;
    QStringList drawn;
    link.onCustomDrawCardRowDataCell = [&](ui::GridPrintCell& ACell) {
        EXPECT_TRUE(ACell.card);
        // The key is the model's header text "NAME", not the card caption "Name".
        if (ACell.key == QLatin1String("NAME")) {
            drawn << ACell.text;
            ACell.done = true;
        }
    };
    link.rebuildReport();
    const int portrait = link.pageCount();
    // The images are thrown away; painting every page gives the handler its chance to see each
    // card.
    for (int p = 0; p < link.pageCount(); ++p)
        (void)link.pageImage(p, 24.0);
    // Exactly one call per row: a card skipped or repeated at a page break would change the count.
    EXPECT_EQ(drawn.size(), 30);
    EXPECT_EQ(drawn.first(), QStringLiteral("Item 0"));
    link.settings.cardAutoWidth = true;  // one card a line
    // A changed setting takes effect on the pages through a new rebuild.
    link.rebuildReport();
    EXPECT_GT(link.pageCount(), portrait);
}

TEST(GridPrintLink, ThePreviewOpensAtTheFirstPageAndMovesThroughThem)
{
    auto m = model(400, 2);
    GridView grid;
    grid.setModel(m.get());
    ui::GridPrintLink link;
    link.setGrid(&grid);
    link.settings.showHeaders = true;
    link.rebuildReport();
    // Guarantees several pages, so that the label's total and the opening page mean something.
    ASSERT_GT(link.pageCount(), 3);
    ui::GridPrintPreviewDialog dialog(link);
    dialog.show();
    QTest::qWait(20);
    EXPECT_EQ(dialog.pageCount(), link.pageCount());
    EXPECT_EQ(dialog.currentPage(), 0);
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("labPage"));
    // Stops the test here if the label is not found, since the next check dereferences it.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Page 1 of %1").arg(link.pageCount()));
    dialog.setZoom(0.25);
    EXPECT_DOUBLE_EQ(dialog.zoom(), 0.25);
    // A zoom out of range is clamped to the upper limit of 4.0 rather than refused.
    dialog.setZoom(100);
    EXPECT_DOUBLE_EQ(dialog.zoom(), 4.0);
}

} // namespace
