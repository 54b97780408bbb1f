// Status marks of the main list: picture choice, positions, hit positions, display texts.

#include "collection/ZentaroStatusMarks.h"

#include "framework/DataModuleHalvard.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Checks the plain functions behind the status marks, without a window or a database. One group
// picks the picture for a mark, another places the marks in each of the four views, and a third
// turns a mouse point back into a mark. Placing and hitting share one grid: marks 32 pixels wide
// every 33 pixels, or stacked every 17, starting one pixel inside the cell. The last tests cover
// the export text and the image lists that the indexes point into.
TEST(StatusMarks, PictureIndexFollowsTheLanguageBlock)
{
    // Each language block has eight pictures, the four marks off and then the four on, so mark 4
    // switched on in language 10 is 32 + 7 = 39. Codes without a block of their own, such as 99,
    // use the first one.
    struct Case
    {
        int language;
        int base;
    } cases[] = {{1, 0}, {6, 0}, {7, 0}, {99, 0}, {8, 8}, {2, 16}, {5, 24}, {10, 32}, {12, 40},
                 {4, 48}, {3, 56}, {11, 64}, {13, 72}, {9, 80}, {14, 88}, {15, 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(StatusLanguageBase(c.language), c.base);
        EXPECT_EQ(StatusMarkImageIndex(u'1', false, c.language), c.base);
        EXPECT_EQ(StatusMarkImageIndex(u'4', false, c.language), c.base + 3);
        EXPECT_EQ(StatusMarkImageIndex(u'1', true, c.language), c.base + 4);
        EXPECT_EQ(StatusMarkImageIndex(u'4', true, c.language), c.base + 7);
    }
    // Arabic takes pictures 64 to 71.
    QList<int> arabic;
    for (bool on : {false, true})
        for (QChar k : {u'1', u'2', u'3', u'4'})
            arabic << StatusMarkImageIndex(k, on, 11);
    EXPECT_EQ(arabic, (QList<int>{64, 65, 66, 67, 68, 69, 70, 71}));
    // A character that is no mark gives 0, not the start of the block: language 10 would begin at
    // 32.
    for (QChar bad : {u'0', u'5', u'a', u','})
        EXPECT_EQ(StatusMarkImageIndex(bad, true, 10), 0);
}

TEST(StatusMarks, WhichMarksAreOn)
{
    // STATUS_ID "1,3": Have and Trade on, Wish and Sell off; nothing on for an empty text.
    EXPECT_TRUE(SystemStatusOn(QStringLiteral("1,3"), 1));
    EXPECT_FALSE(SystemStatusOn(QStringLiteral("1,3"), 2));
    EXPECT_TRUE(SystemStatusOn(QStringLiteral("1,3"), 3));
    EXPECT_FALSE(SystemStatusOn(QStringLiteral("1,3"), 4));
    for (int k = 1; k <= 4; ++k)
        EXPECT_FALSE(SystemStatusOn(QString(), k));
    // Coloured marks match whole indexes: 1 is not in "11,12".
    EXPECT_TRUE(CustomStatusOn(QStringLiteral("5"), 5));
    // Blanks around the list are ignored.
    EXPECT_TRUE(CustomStatusOn(QStringLiteral(" 2,5,9 "), 9));
    EXPECT_FALSE(CustomStatusOn(QStringLiteral("11,12"), 1));
    // An empty text must not be taken for the number 0, which is a valid colour index.
    EXPECT_FALSE(CustomStatusOn(QString(), 0));
}

TEST(StatusMarks, PicturesOfColouredMarksInListOrder)
{
    // Colours 2, 5 and 9, the item linked to 5: pictures 4, 11, 18.
    const QList<int> colours = {2, 5, 9};
    QList<int> pictures;
    // Each colour has two pictures, off at the even index and on at the odd one: colour 5 gives 10
    // or 11.
    for (int c : colours)
        pictures << 2 * c + (CustomStatusOn(QStringLiteral("5"), c) ? 1 : 0);
    EXPECT_EQ(pictures, (QList<int>{4, 11, 18}));
}

TEST(StatusMarks, PositionUnderTheMouseMatchesTheDivisionRule)
{
    // The rule as first written: q = trunc(D / (P - 1)), r = D - q (P - 1).
    auto byDivision = [](int D, int P) {
        const int q = D / (P - 1);
        const int r = D - q * (P - 1);
        return r > q ? q + 1 : r == q ? 0 : q;
    };
    // (exact while the quotient stays below P - 1: 32 marks across, 16 down)
    for (int P : {33, 17})
        for (int D = 1; D < (P - 1) * P; ++D) {
            SCOPED_TRACE(D);
            // Stops at the first mismatch, as one wrong rule would otherwise fail for hundreds of
            // distances.
            ASSERT_EQ(StatusMarkPosition(D, P), byDivision(D, P));
        }
    // Zero and negative distances lie outside the loop above; both mean no mark.
    EXPECT_EQ(StatusMarkPosition(0, 33), 0);
    EXPECT_EQ(StatusMarkPosition(-5, 33), 0);
    EXPECT_EQ(StatusMarkPosition(32, 33), 1);
    EXPECT_EQ(StatusMarkPosition(33, 33), 0);
    EXPECT_EQ(StatusMarkPosition(34, 33), 2);
}

TEST(StatusMarks, OriginsInTheFourViews)
{
    const QPoint LT(100, 50);
    struct Case
    {
        TZentaroListView view;
        int k;
        QPoint at;
    } cases[] = {
        {lvListDetails, 1, {101, 51}},        {lvListDetails, 4, {200, 51}},
        {lvListCardDetails, 1, {191, 51}},    {lvListCardDetails, 3, {257, 51}},
        // card width 200: A = trunc((200 - 128) / 2) - 4 = 32
        {lvListCardPicture, 1, {133, 51}},    {lvListCardPicture, 2, {166, 51}},
        // stacked every 17 pixels
        {lvListDetailsPicture, 1, {101, 51}}, {lvListDetailsPicture, 2, {101, 68}},
        {lvListDetailsPicture, 3, {101, 85}}, {lvListDetailsPicture, 4, {101, 102}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.view << "/" << c.k);
        // The two numbers are the caption width and the card width. Only the card with details
        // uses the 90, which puts its first mark at 100 + 90 + 1 = 191.
        const TStatusMarkGeometry g{c.view, 90, 200};
        EXPECT_EQ(SystemMarkOrigin(g, LT, c.k), c.at);
    }
}

TEST(StatusMarks, ColouredMarksOfTheTableWithPictureStandInColumnsOfFour)
{
    const TStatusMarkGeometry g{lvListDetailsPicture, 0, 0};
    const QPoint LT(10, 20);
    // Coloured marks are counted from 0 here, unlike the system marks, which start at 1. Index 3
    // is the fourth in the column: 20 + 1 + 3 * 17 = 72.
    EXPECT_EQ(CustomMarkOrigin(g, LT, 0, 6), QPoint(11, 21));
    EXPECT_EQ(CustomMarkOrigin(g, LT, 3, 6), QPoint(11, 72));
    // The fifth starts a second column, 33 pixels to the right, at the top.
    EXPECT_EQ(CustomMarkOrigin(g, LT, 4, 6), QPoint(44, 21));
    EXPECT_EQ(CustomMarkOrigin(g, LT, 5, 6), QPoint(44, 38));
}

TEST(StatusMarks, ColouredMarksCentredInTheCardWithPicture)
{
    // The offset is half of what 32 pixels per mark leave free, less a correction B that grows
    // with the count. For two marks in 200 pixels that is 68 - 3 = 65. Marks that do not fit start
    // at the left edge.
    struct Case
    {
        int count;
        int width;
        int offset;
    } cases[] = {
        {4, 200, 32},   // B = 4
        {2, 200, 65},   // B = 4 - 1
        {3, 200, 49},   // B = 4 - 1: trunc((200 - 96) / 2) - 3
        {6, 240, 19},   // B = 4 + 1: trunc((240 - 192) / 2) - 5
        {5, 160, 0},    // 5 * 32 + 5 = 165 does not fit
        {0, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(CustomStatusCardOffset(c.count, c.width), c.offset);
    }
    const TStatusMarkGeometry g{lvListCardPicture, 0, 200};
    EXPECT_EQ(CustomMarkOrigin(g, QPoint(0, 0), 1, 4), QPoint(32 + 33 + 1, 1));
}

TEST(StatusMarks, ClicksOnSystemMarks)
{
    const QPoint LT(100, 50);
    // The points sit on the edges of the marks, where a shift by one pixel would show. Stacked
    // marks also need x within their 32 pixels: 101 and 132 hit, 100 and 133 do not.
    struct Case
    {
        TZentaroListView view;
        QPoint at;
        int mark;
    } cases[] = {
        {lvListDetails, {100, 55}, 0},   {lvListDetails, {101, 55}, 1},  {lvListDetails, {132, 55}, 1},
        {lvListDetails, {133, 55}, 0},   {lvListDetails, {134, 55}, 2},  {lvListDetails, {231, 55}, 4},
        {lvListDetails, {232, 55}, 0},
        {lvListCardDetails, {150, 55}, 0}, {lvListCardDetails, {191, 55}, 1}, {lvListCardDetails, {224, 55}, 2},
        // card width 200: the marks start at trunc(72 / 2) + L - 4 = 132
        {lvListCardPicture, {132, 55}, 0}, {lvListCardPicture, {133, 55}, 1}, {lvListCardPicture, {166, 55}, 2},
        {lvListDetailsPicture, {101, 51}, 1}, {lvListDetailsPicture, {101, 67}, 0},
        {lvListDetailsPicture, {101, 68}, 2}, {lvListDetailsPicture, {132, 84}, 3},
        {lvListDetailsPicture, {120, 101}, 3},  // the bands of 3 and 4 overlap: the first wins
        {lvListDetailsPicture, {120, 103}, 4}, {lvListDetailsPicture, {120, 121}, 0},
        {lvListDetailsPicture, {133, 60}, 0}, {lvListDetailsPicture, {100, 60}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.view << " " << c.at.x() << "," << c.at.y());
        EXPECT_EQ(SystemMarkAt({c.view, 90, 200}, LT, c.at), c.mark);
    }
}

TEST(StatusMarks, ClicksOnColouredMarks)
{
    const QPoint LT(100, 50);
    // Positions start at 1, and 0 means no mark. In the stacked view a point below the fourth row
    // gives 0 and does not run on into the next column.
    struct Case
    {
        TZentaroListView view;
        QPoint at;
        int position;
    } cases[] = {
        // exactly 33 pixels in: the gap; one further: the second
        {lvListDetails, {133, 55}, 0}, {lvListDetails, {134, 55}, 2}, {lvListDetails, {101, 55}, 1},
        {lvListDetails, {100, 55}, 0}, {lvListDetails, {100 + 33 * 7 + 5, 55}, 8},
        {lvListCardDetails, {191, 55}, 1}, {lvListCardDetails, {190, 55}, 0},
        // four marks in a card 200 wide: offset 32
        {lvListCardPicture, {133, 55}, 1}, {lvListCardPicture, {132, 55}, 0}, {lvListCardPicture, {166, 55}, 2},
        // table with picture: column 2, row 1 is the fifth
        {lvListDetailsPicture, {110, 55}, 1}, {lvListDetailsPicture, {110, 70}, 2},
        {lvListDetailsPicture, {110, 67}, 0}, {lvListDetailsPicture, {140, 55}, 5},
        {lvListDetailsPicture, {140, 110}, 8}, {lvListDetailsPicture, {110, 50 + 17 * 4 + 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.view << " " << c.at.x() << "," << c.at.y());
        // The count of 4 matters for centring in the card with picture. It does not limit the
        // result: two cases return 8, so a caller has to compare the position with its own number
        // of statuses.
        EXPECT_EQ(CustomMarkAt({c.view, 90, 200}, LT, c.at, 4), c.position);
    }
}

TEST(StatusMarks, HandCursorAreaOfSystemMarks)
{
    const QPoint LT(100, 50);
    const TStatusMarkGeometry table{lvListDetails, 90, 200};
    // The cursor area has its own edges. At x = 231 a click still hits mark 4, while the hand is
    // already gone, so the two functions cannot replace each other.
    EXPECT_FALSE(OverSystemMarks(table, LT, {100, 55}));
    EXPECT_TRUE(OverSystemMarks(table, LT, {230, 55}));
    EXPECT_FALSE(OverSystemMarks(table, LT, {231, 55}));
    const TStatusMarkGeometry picture{lvListDetailsPicture, 90, 200};
    EXPECT_TRUE(OverSystemMarks(picture, LT, {132, 119}));
    EXPECT_FALSE(OverSystemMarks(picture, LT, {132, 120}));
    const TStatusMarkGeometry card{lvListCardPicture, 90, 200};
    // E = 36: from 134 to 263
    EXPECT_FALSE(OverSystemMarks(card, LT, {133, 55}));
    EXPECT_TRUE(OverSystemMarks(card, LT, {134, 55}));
    EXPECT_TRUE(OverSystemMarks(card, LT, {263, 55}));
    EXPECT_FALSE(OverSystemMarks(card, LT, {264, 55}));
}

TEST(StatusMarks, MarksShrinkOnlyInCardsTooNarrowForThem)
{
    const TStatusMarkGeometry card{lvListCardPicture, 0, 100};
    // A row of n marks needs n * 33 + 1 pixels, 133 for four and 166 for five. Wider cards keep
    // full size, and so do zero marks and the views that are not cards with a picture.
    EXPECT_DOUBLE_EQ(StatusMarkScale(card, 4, 88), 88.0 / 133);
    EXPECT_DOUBLE_EQ(StatusMarkScale(card, 4, 148), 1.0);
    EXPECT_DOUBLE_EQ(StatusMarkScale(card, 5, 148), 148.0 / 166);
    EXPECT_DOUBLE_EQ(StatusMarkScale(card, 0, 88), 1.0);
    EXPECT_DOUBLE_EQ(StatusMarkScale({lvListDetails, 0, 0}, 4, 20), 1.0);
    EXPECT_DOUBLE_EQ(StatusMarkScale({lvListCardDetails, 90, 100}, 6, 20), 1.0);
}

TEST(StatusMarks, DisplayTextWhileExporting)
{
    const QVariant names(QStringLiteral("Have,Trade"));
    // The two flags say whether an export runs and whether the caption goes in front. Each comma
    // between names becomes a slash and a blank.
    EXPECT_EQ(StatusDisplayText(names, true, true, QStringLiteral("Status")),
              QStringLiteral("Status:               Have/ Trade"));
    EXPECT_EQ(StatusDisplayText(names, true, false, QStringLiteral("Status")), QStringLiteral("Have/ Trade"));
    // Without names the caption stands alone, with no padding after the colon.
    EXPECT_EQ(StatusDisplayText(QVariant(), true, true, QStringLiteral("Status")), QStringLiteral("Status:"));
    EXPECT_EQ(StatusDisplayText(QVariant(), true, false, QStringLiteral("Status")), QString());
    EXPECT_EQ(StatusDisplayText(names, false, true, QStringLiteral("Status")), QString());
}

TEST(StatusMarks, PicturesAreMadeForEveryLanguageAndColour)
{
    const TImageList& system = ImageListStatus32();
    const TImageList& custom = ImageListStatusCustom32();
    // 13 language blocks of 8 pictures make 104; 34 is an off and an on picture for each of 17
    // colours.
    ASSERT_EQ(system.count(), 104);
    ASSERT_EQ(custom.count(), 34);
    // The mark fills the upper half; the lower half stays clear.
    const QImage off = custom.image(2 * 5).toImage();
    const QImage on = custom.image(2 * 5 + 1).toImage();
    EXPECT_EQ(on.pixelColor(16, 8).rgb(), QColor(0x8564AA).rgb());
    // An off mark carries its colour only near the edge and is white in the middle, so both points
    // are needed to tell it from an on mark.
    EXPECT_EQ(off.pixelColor(1, 1).rgb(), QColor(0x8564AA).rgb());
    EXPECT_EQ(off.pixelColor(16, 8).rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(on.pixelColor(16, 24).alpha(), 0);
    // An "on" tile is filled, an "off" tile mostly white; German labels differ from English.
    const QImage haveOff = system.image(32).toImage();
    const QImage haveOn = system.image(36).toImage();
    EXPECT_NE(haveOff.pixelColor(0, 0).rgb(), QColor(Qt::white).rgb());  // the frame
    EXPECT_EQ(haveOff.pixelColor(1, 1).rgb(), QColor(Qt::white).rgb());
    EXPECT_NE(haveOn.pixelColor(2, 2).rgb(), QColor(Qt::white).rgb());
    EXPECT_NE(system.image(0).toImage(), system.image(32).toImage());
    // The argument is the number of the block, 32 / 8 = 4, and not the language code 10.
    EXPECT_EQ(StatusMarkLabels(4), (QStringList{"Habe", "Suche", "Tausch", "Verkauf"}));
    // The resource module holds the same pictures, and the views then paint from it.
    TDMHalvard dm;
    // From here on the function returns the module's own list. The references taken at the top
    // still point to the earlier lists, so the comparisons below are between two separate sets of
    // pictures.
    EXPECT_EQ(&ImageListStatus32(), &dm.ImageListStatus32);
    ASSERT_EQ(dm.ImageListStatus32.count(), 104);
    ASSERT_EQ(dm.ImageListStatusCustom32.count(), 34);
    EXPECT_EQ(dm.ImageListStatus32.image(68).toImage(), system.image(68).toImage());
    EXPECT_EQ(dm.ImageListStatusCustom32.image(11).toImage(), custom.image(11).toImage());
}

} // namespace
