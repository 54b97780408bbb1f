// The picture view: fitting, wheel zoom, and the selection drawn, moved and sized with the mouse.

#include "platform/ui/PictureBrightness.h"
#include "platform/ui/PictureView.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using ui::PictureView;

namespace {

// Makes each pixel depend on its position, so a crop taken from the wrong place compares unequal.
// Values wrap at 256: at (10, 999) blue is 1009 % 256 = 241.
QImage Pattern(int AWidth, int AHeight)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    for (int y = 0; y < AHeight; ++y)
        for (int x = 0; x < AWidth; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    return image;
}

// Gives each test a shown, selectable view. Waiting for exposure matters because fitting and mouse
// positions depend on the real viewport size.
class PictureViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.resize(420, 320);
        view.setSelectable(true);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Drags with the left button between two picture points.
    void drag(QPointF AFrom, QPointF ATo)
    {
        // Events are sent to the viewport, in its coordinates, so the picture points are converted
        // first. The extra move to the midpoint makes the drag arrive in steps, as a real one
        // does.
        QWidget* port = view.viewport();
        const QPoint a = view.toView(AFrom).toPoint();
        const QPoint b = view.toView(ATo).toPoint();
        QTest::mousePress(port, Qt::LeftButton, {}, a);
        QTest::mouseMove(port, (a + b) / 2);
        QTest::mouseMove(port, b);
        QTest::mouseRelease(port, Qt::LeftButton, {}, b);
    }

    PictureView view;
};

TEST_F(PictureViewTest, FitsLargePicturesAndKeepsSmallOnesAtTheirSize)
{
    view.setImage(Pattern(2000, 1000));
    EXPECT_TRUE(view.isFitted());
    // A 2000 pixel wide picture in a view 420 wide needs a zoom of about 0.21 at most.
    EXPECT_LT(view.zoom(), 0.25);
    EXPECT_LE(2000 * view.zoom(), view.viewport()->width());
    view.setImage(Pattern(100, 50));
    EXPECT_DOUBLE_EQ(view.zoom(), 1.0);
}

TEST_F(PictureViewTest, TheWheelZoomsAroundThePointUnderTheMouse)
{
    view.setImage(Pattern(2000, 1000));
    const double fitted = view.zoom();
    const QPointF at = view.toView(QPointF(1000, 500));
    // An angle delta of 120 is one notch of a common wheel, which is expected to multiply the zoom
    // by 1.25.
    QWheelEvent up(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &up);
    EXPECT_FALSE(view.isFitted());
    EXPECT_NEAR(view.zoom(), fitted * 1.25, 1e-9);
    const QPointF under = view.toPicture(at);
    // At a zoom near 0.26 one screen pixel covers almost 4 picture pixels, so rounding the scroll
    // position can shift the point by that much.
    EXPECT_NEAR(under.x(), 1000, 4);
    EXPECT_NEAR(under.y(), 500, 4);
    view.setFitted(true);
    EXPECT_DOUBLE_EQ(view.zoom(), fitted);
}

// Each drag starts from the selection the previous one left, so the order of the steps matters.
TEST_F(PictureViewTest, ASelectionIsDrawnMovedAndSizedInsideThePicture)
{
    const QImage picture = Pattern(200, 100);
    view.setImage(picture);
    QSignalSpy changed(&view, &PictureView::selectionChanged);
    drag(QPointF(20, 10), QPointF(80, 50));
    EXPECT_EQ(view.selection(), QRect(20, 10, 60, 40));
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_EQ(view.selectedImage(), picture.copy(QRect(20, 10, 60, 40)));

    // Moved by its inside; it stops at the picture's edge.
    drag(QPointF(50, 30), QPointF(60, 35));
    EXPECT_EQ(view.selection(), QRect(30, 15, 60, 40));
    drag(QPointF(50, 30), QPointF(250, 30));
    // Moving by 200 would put the left edge at 230. It stops at 200 - 60 = 140, and the size is
    // kept.
    EXPECT_EQ(view.selection(), QRect(140, 15, 60, 40));

    // Sized by its top-left corner.
    drag(QPointF(140, 15), QPointF(120, 5));
    // The opposite corner stays at (200, 55), so the size grows to 200 - 120 = 80 by 55 - 5 = 50.
    EXPECT_EQ(view.selection(), QRect(120, 5, 80, 50));

    // A click outside the picture removes it; a new picture starts without one.
    view.setSelection(QRect(-10, -10, 50, 50));
    // A selection set from code is clipped to the picture: 10 pixels are lost at the left and at
    // the top.
    EXPECT_EQ(view.selection(), QRect(0, 0, 40, 40));
    view.setImage(picture);
    EXPECT_TRUE(view.selection().isEmpty());
    // Without a selection the whole picture is returned.
    EXPECT_EQ(view.selectedImage(), picture);
}

TEST(PictureBrightness, AddsTheOffsetToEachColourChannelClipped)
{
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0, 100, 250, 255));
    image.setPixel(1, 0, qRgba(10, 20, 30, 128));
    image.setPixel(2, 0, qRgba(255, 255, 5, 0));
    const QImage brighter = ui::adjustBrightness(image, 30);
    EXPECT_EQ(brighter.pixel(0, 0), qRgba(30, 130, 255, 255));
    EXPECT_EQ(brighter.pixel(1, 0), qRgba(40, 50, 60, 128));
    const QImage darker = ui::adjustBrightness(image, -20);
    // Blue goes from 5 to -15 and is clipped to 0. Alpha stays 0, and the colour of a fully
    // transparent pixel is still changed.
    EXPECT_EQ(darker.pixel(2, 0), qRgba(235, 235, 0, 0));
    EXPECT_EQ(ui::adjustBrightness(image, 0), image);
    // A picture of many bands (worked in parallel) gets every row.
    const QImage tall = ui::adjustBrightness(Pattern(50, 1000), -5);
    // Checks the last row, where blue goes from 241 to 236 without clipping.
    EXPECT_EQ(qBlue(tall.pixel(10, 999)), (10 + 999) % 256 - 5);
}

} // namespace
