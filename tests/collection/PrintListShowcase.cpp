// Not a check: opens "Print Current View" of the collection page over a small collection with
// pictures, statuses and long texts, in the list view given by SHOWCASE_VIEW (0 table, 1 table
// with pictures, 2 cards with details, 3 cards with pictures), and holds the print preview for
// a look under a real display.
//
//   SHOWCASE_VIEW=1 screenshot out.png 8 -- env QT_QPA_PLATFORM=xcb build/tests/test_collection
//       --gtest_also_run_disabled_tests --gtest_filter='PrintListShowcase.*'

#include "CollectionTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "collection/ZentaroCollectionListViews.h"
#include "data/DataModuleZentaroList.h"
#include "framework/DataModuleHalvard.h"
#include "platform/data/Query.h"
#include "platform/ui/GridPrintLink.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>

namespace {

QByteArray coin(QColor AColour, const QString& ALabel)
{
    QImage image(160, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(AColour);
    p.setPen(QPen(AColour.darker(150), 6));
    p.drawEllipse(10, 10, 140, 140);
    p.setPen(Qt::black);
    QFont f = p.font();
    f.setPixelSize(40);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, ALabel);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

class PrintListShowcase : public DataModuleTest
{
};

TEST_F(PrintListShowcase, DISABLED_ShowsThePrintPreview)
{
    std::unique_ptr<TDMHalvard> halvard;
    if (!DMHalvard)
        halvard = std::make_unique<TDMHalvard>();
    Settings->PageSize = 1000;
    Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
    const QString path = newDatabase();
    {
        auto att = attach(path);
        const CollectionFixtureIds ids = FillCollectionFixture(*att);
        const qint64 sell =
            att->queryValue(QStringLiteral("SELECT ID FROM CON_STATUS WHERE SYS = 1 AND SYS_INDEX = 4")).toLongLong();
        att->execute(QStringLiteral("INSERT INTO CON_COL_STA_LINK (COL_ID, STA_ID) VALUES (1, ?)"), {sell});
        att->execute(QStringLiteral("UPDATE CON_COLLECTION SET SERIES = 'A commemorative series with a very long name "
                                    "that does not fit into its column' WHERE ID = 1"));
        const QColor colours[] = {QColor(205, 160, 60), QColor(170, 170, 180), QColor(190, 110, 60), QColor(120, 160, 200)};
        for (int id = 1; id <= 4; ++id)
            att->execute(QStringLiteral("UPDATE CON_COLLECTION SET IMAGE_FRONT_SMALL = ?, IMAGE_BACK_SMALL = ?, "
                                        "IMAGE_FRONT_LARGE = ?, IMAGE_BACK_LARGE = ? WHERE ID = ?"),
                         {coin(colours[id - 1], QString::number(id)), coin(colours[id - 1].lighter(120), QStringLiteral("B")),
                          coin(colours[id - 1], QString::number(id)), coin(colours[id - 1].lighter(120), QStringLiteral("B")),
                          id});
        Q_UNUSED(ids);
    }
    ASSERT_TRUE(dm->SetConnection(path));
    TDMZentaroList lists;
    TfrmZentaroCollection page;
    page.resize(1200, 700);
    page.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.FFormShow && page.tabCollectionList->active(); }, 10000));
    page.SetActiveListView(qEnvironmentVariableIntValue("SHOWCASE_VIEW"));
    page.SetButtons(0);
    QTimer::singleShot(300, &page, [&] {
        // Maximised preview at a readable zoom; it closes on its own after a while.
        QTimer::singleShot(200, &page, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* preview = qobject_cast<ui::GridPrintPreviewDialog*>(w)) {
                    preview->setGeometry(0, 0, 1600, 900);
                    QTimer::singleShot(20000, preview, &QDialog::accept);
                }
        });
        page.acnPrintCurrentView->trigger();
        QApplication::quit();
    });
    QApplication::exec();
}

} // namespace
