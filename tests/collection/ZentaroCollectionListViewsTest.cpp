// The four views of the main list over the page's rows: designed columns, status mark clicks
// and hovers, grid layouts in the layout files, and the picture cache.

#include "CollectionTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "collection/ZentaroCollectionListViews.h"
#include "collection/ZentaroPictureCache.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/CardDelegate.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ThumbnailLoader.h"

#include <QBuffer>
#include <QHeaderView>
#include <QImage>
#include <QListView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

QByteArray jpeg(const QColor& colour, int w = 120, int h = 90)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

class ListViewsTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        Settings->PageSize = 1000;
        Settings->MainDataStatusEdit = true;
        path = newDatabase();
        {
            auto att = attach(path);
            ids = FillCollectionFixture(*att);
            att->execute(QStringLiteral("UPDATE CON_COLLECTION SET IMAGE_FRONT_LARGE = ?, IMAGE_FRONT_SMALL = ? WHERE ID = 1"),
                         {jpeg(Qt::red), jpeg(Qt::blue, 40, 30)});
        }
        ASSERT_TRUE(dm->SetConnection(path));
        page = std::make_unique<TfrmZentaroCollection>();
        page->FSortFields = QStringList{QStringLiteral("NAME")};
        page->FSortAscFields = page->FSortFields;
        page->SetDataSetMain(true, -1);
        views = std::make_unique<TZentaroCollectionListViews>();
        views->resize(1000, 600);
        views->setModel(page->dsCollectionList);
        views->setPictureDatabase(TDMZentaro::ConnectParamsFor(path));
        views->setCustomStatuses({{2, QStringLiteral("Red"), 101}, {5, QStringLiteral("Violet"), 102},
                                  {9, QStringLiteral("Sky"), 103}});
        views->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(views.get()));
    }
    void TearDown() override
    {
        views.reset();
        page.reset();
        DataModuleTest::TearDown();
    }

    int rowOf(const QString& name) const
    {
        DataSetModel* m = page->dsCollectionList;
        const int c = m->columnOfField(QStringLiteral("NAME"));
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, c).data(Qt::EditRole).toString() == name)
                return r;
        return -1;
    }

    // The status cell of a row in a table view, in viewport coordinates.
    QRect cellRect(GridView* grid, int row, const QString& field) const
    {
        const int c = grid->columnOf(field);
        return grid->tableView()->visualRect(page->dsCollectionList->index(row, c));
    }

    QString path;
    CollectionFixtureIds ids;
    std::unique_ptr<TfrmZentaroCollection> page;
    std::unique_ptr<TZentaroCollectionListViews> views;
};

TEST_F(ListViewsTest, ViewsShowTheirDesignedColumns)
{
    GridView* table = views->tvListDetails;
    EXPECT_TRUE(table->isColumnVisible(QStringLiteral("STATUS_NAME")));
    EXPECT_TRUE(table->isColumnVisible(QStringLiteral("NAME")));
    EXPECT_FALSE(table->isColumnVisible(QStringLiteral("STATUS_CUSTOM_NAME")));
    EXPECT_TRUE(table->isColumnCustomizable(QStringLiteral("STATUS_CUSTOM_NAME")));
    for (const char* fixed : {"ID", "STATUS_ID", "STATUS_CUSTOM", "IMAGE_FRONT_LARGE", "COU_ID", "SYNC"}) {
        SCOPED_TRACE(fixed);
        EXPECT_FALSE(table->isColumnVisible(QLatin1String(fixed)));
        EXPECT_FALSE(table->isColumnCustomizable(QLatin1String(fixed)));
    }
    EXPECT_EQ(table->visibleColumns().value(0), QStringLiteral("STATUS_NAME"));
    EXPECT_EQ(views->tvListDetailsPicture->visibleColumns().mid(0, 3),
              (QStringList{"IMAGE_FRONT_SMALL", "IMAGE_BACK_SMALL", "STATUS_NAME"}));
    const int name = page->dsCollectionList->columnOfField(QStringLiteral("NAME"));
    EXPECT_EQ(page->dsCollectionList->headerData(name, Qt::Horizontal).toString(), QStringLiteral("Name"));
    // Card rows follow the columns.
    QStringList cardRows;
    for (const CardRow& row : views->tvListCardPicture->cardDelegate()->rows())
        if (row.visible)
            cardRows << table->columnKey(row.column);
    EXPECT_EQ(cardRows, (QStringList{"IMAGE_FRONT_SMALL", "IMAGE_BACK_SMALL", "NAME", "COU_NAME", "ISSUED_YEAR", "STATUS_NAME"}));
}

} // namespace
