// Where the main window opens, and that closing and opening again keeps its place and size.

#include "MainWindowTestPages.h"

#include "framework/HvxSettings.h"
#include "shell/FormZentaroMain.h"
#include "shell/FormZentaroMainPlacement.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// One row of the placement table: what goes into ComputeFormPlacement and what must come out. The
// text in what serves as the trace label, so a failing row can be told from the others.
struct PlacementCase
{
    const char* what;
    QSize screen;
    TSavedFormPosition saved;
    TFormPlacement expected;
};

// Builds an expected placement in one expression. A centred row passes {} for the top left,
// because the check loop does not compare that value when the window is centred.
TFormPlacement placed(bool maximized, bool centred, QPoint topLeft, QSize size, bool leftOnly = false)
{
    TFormPlacement p;
    p.maximized = maximized;
    p.centred = centred;
    p.moveLeftOnly = leftOnly;
    p.topLeft = topLeft;
    p.clientSize = size;
    return p;
}

} // namespace

TEST(MainWindowPlacement, FollowsTheScreenAndTheSavedPlace)
{
    // The saved values are written in the order maximized, left, top, height, width, so {false,
    // 10, 10, 700, 1000} is 1000 wide and 700 high. The expected sizes are QSize and put the width
    // first. The edge rows work by sums: 720 + 1201 = 1921 is one more than 1920, while 720 + 1200
    // = 1920 and 280 + 800 = 1080 still fit.
    const PlacementCase cases[] = {
        {"small screen, nothing saved: maximized over the screen less 15", {1366, 768}, {},
         placed(true, true, {}, {1351, 753})},
        {"medium screen, nothing saved", {1600, 900}, {}, placed(false, true, {}, {1200, 770})},
        {"full HD screen, nothing saved", {1920, 1080}, {}, placed(false, true, {}, {1500, 940})},
        {"saved width of 1000 is too narrow", {1920, 1080}, {false, 10, 10, 700, 1000},
         placed(false, true, {}, {1500, 940})},
        {"saved height of 600 is too low", {1920, 1080}, {false, 10, 10, 600, 1200},
         placed(false, true, {}, {1500, 940})},
        {"one pixel beyond the desktop's right edge", {1920, 1080}, {false, 720, 10, 800, 1201},
         placed(false, true, {}, {1500, 940})},
        {"one pixel beyond the desktop's bottom", {1920, 1080}, {false, 10, 281, 800, 1200},
         placed(false, true, {}, {1500, 940})},
        {"exactly fitting", {1920, 1080}, {false, 720, 280, 800, 1200}, placed(false, false, {720, 280}, {1200, 800})},
        {"left and top 0: centred at the saved size", {1920, 1080}, {false, 0, 0, 800, 1200},
         placed(false, true, {}, {1200, 800})},
        {"maximized on the screen to the left", {1920, 1080}, {true, -1928, 0, 0, 0},
         placed(true, false, {-1920, 0}, {1500, 940}, true)},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The desktop rectangle is the same as the one screen here, so beyond the screen and
        // beyond the desktop mean the same in these rows.
        const TFormPlacement p = ComputeFormPlacement(c.screen, QRect(QPoint(0, 0), c.screen), c.saved);
        EXPECT_EQ(p.maximized, c.expected.maximized);
        EXPECT_EQ(p.centred, c.expected.centred);
        EXPECT_EQ(p.moveLeftOnly, c.expected.moveLeftOnly);
        // For a centred window only the flag and the size are compared.
        if (!p.centred) {
            EXPECT_EQ(p.topLeft, c.expected.topLeft);
        }
        EXPECT_EQ(p.clientSize, c.expected.clientSize);
    }
}

TEST(MainWindowPlacement, ASavedPlaceComesBackAsTheSameMeasure)
{
    // What is restored from a saved place is saved again unchanged: no growth over restarts.
    TSavedFormPosition saved{false, 100, 50, 800, 1200};
    // Each result is fed back in as the next saved place, so an error of a single pixel per
    // restart would add up to five.
    for (int run = 0; run < 5; ++run) {
        const TFormPlacement p = ComputeFormPlacement({1920, 1080}, QRect(0, 0, 1920, 1080), saved);
        // A centred result would have no place to feed back, so the test stops here instead of
        // going on with a meaningless one.
        ASSERT_FALSE(p.centred);
        // Height comes before width in the saved form; swapping them would make the next run start
        // from 800 wide and 1200 high.
        saved = TSavedFormPosition{false, p.topLeft.x(), p.topLeft.y(), p.clientSize.height(), p.clientSize.width()};
    }
    EXPECT_EQ(saved.height, 800);
    EXPECT_EQ(saved.width, 1200);
    EXPECT_EQ(saved.left, 100);
    EXPECT_EQ(saved.top, 50);
}

TEST(MainWindowPlacement, CloseAndRestartKeepsPlaceAndSize)
{
    // The pages are registered before the first window is built, because the window opens its
    // start page from them when it is shown.
    RegisterTestModulePages();
    *Settings = TSettings();
    Settings->StartHomeModule = true;
    // Left and top are not 0, since 0 and 0 would centre the window.
    Settings->AppPositionLeft = 40;
    Settings->AppPositionTop = 30;
    Settings->AppPositionWidth = 1100;
    Settings->AppPositionHeight = 700;
    // The test screen is small; the window is placed as on a full HD one.
    const QSize screen(1920, 1080);
    const QRect desktop(QPoint(0, 0), screen);
    // The window is placed before it is shown, with the same screen for every start. Settings is
    // the only thing that carries the place from one window to the next.
    const auto start = [&] {
        auto w = std::make_unique<TfrmZentaroMain>();
        w->SetFormPosition(screen, desktop);
        w->show();
        return w;
    };
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        auto w = start();
        EXPECT_EQ(w->size(), QSize(1100, 700));
        EXPECT_EQ(w->pos(), QPoint(40, 30));
        EXPECT_FALSE(w->isMaximized());
        // The values read back must equal those set above, otherwise the next round would start
        // from a drifted place.
        w->MngUserSettings(gaSave);  // the save at closing
        EXPECT_EQ(Settings->AppPositionWidth, 1100);
        EXPECT_EQ(Settings->AppPositionHeight, 700);
        EXPECT_EQ(Settings->AppPositionLeft, 40);
        EXPECT_EQ(Settings->AppPositionTop, 30);
        EXPECT_FALSE(Settings->AppPositionMaximized);
    }

    // A window moved and resized by the user is saved where the user left it.
    {
        auto w = start();
        w->move(60, 70);
        w->resize(1234, 777);
        // Stores the place directly, without the full settings save used in the loop. The block
        // then ends, so this window is gone before the next one starts.
        w->StoreFormPosition();
    }
    auto w = start();
    EXPECT_EQ(w->size(), QSize(1234, 777));
    EXPECT_EQ(w->pos(), QPoint(60, 70));

    // With nothing saved the window is centred at the default size.
    w.reset();
    // A width of 0 alone is enough to count as nothing saved; the left, top and height of the
    // moved window are still in Settings.
    Settings->AppPositionWidth = 0;
    w = start();
    EXPECT_EQ(w->size(), QSize(1500, 940));
    // On the full HD screen this gives (210, 70).
    EXPECT_EQ(w->pos(), QPoint((1920 - 1500) / 2, (1080 - 940) / 2));
    w.reset();
    // The last window is destroyed first, so no window is left that still uses the registered
    // pages.
    ClearZentaroModulePages();
    *Settings = TSettings();
}
