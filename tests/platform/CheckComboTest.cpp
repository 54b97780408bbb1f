// The check-combo of the filter panel: opening its list ticks nothing, a click inside the list
// ticks one row and leaves the list open, and a list filled as it opens shows its rows.

#include "platform/ui/CheckCombo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

struct ComboWindow
{
    QWidget window;
    TCollectionCheckCombo* combo = nullptr;

    explicit ComboWindow(bool AFillOnOpen)
    {
        auto* layout = new QVBoxLayout(&window);
        combo = new TCollectionCheckCombo(&window);
        combo->setMinimumWidth(180);
        layout->addWidget(combo);
        layout->addStretch();
        if (AFillOnOpen)
            // As the filter panel does it: the rows come only when the list opens.
            QObject::connect(combo, &TCollectionCheckCombo::aboutToShowPopup, combo, [this] { fill(); });
        else
            fill();
        window.resize(300, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    ~ComboWindow() { combo->hidePopup(); }

    void fill()
    {
        const QList<qint64> ticked = combo->checkedTags();
        combo->clearItems();
        for (int i = 0; i < 5; ++i) {
            combo->addCheckItem(QStringLiteral("Value %1").arg(i), QStringLiteral("V%1").arg(i), 100 + i);
            if (ticked.contains(100 + i))
                combo->setChecked(i, true);
        }
    }

    QWidget* popup() const { return combo->view()->window(); }

    // A click as the window system delivers it, so an open list receives the release.
    static void click(QWidget* AWidget, const QPoint& APos, int AHoldMs)
    {
        QWindow* handle = AWidget->window()->windowHandle();
        const QPoint pos = AWidget->mapTo(AWidget->window(), APos);
        QTest::mousePress(handle, Qt::LeftButton, {}, pos);
        if (AHoldMs > 0)
            QTest::qWait(AHoldMs);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, pos);
        QApplication::processEvents();
    }
};

struct OpenCase
{
    const char* name;
    bool fillOnOpen;
    bool firstTicked;
    int holdMs;  // how long the button is held, as a hand does
};

class CheckComboOpen : public ::testing::TestWithParam<OpenCase>
{
};

TEST_P(CheckComboOpen, TheClickThatOpensTheListTicksNothing)
{
    const OpenCase c = GetParam();
    ComboWindow w(c.fillOnOpen);
    if (!c.fillOnOpen && c.firstTicked)
        w.combo->setChecked(0, true);
    QSignalSpy changed(w.combo, &TCollectionCheckCombo::checksChanged);

    ComboWindow::click(w.combo, w.combo->rect().center(), c.holdMs);
    ASSERT_TRUE(w.popup()->isVisible());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(w.combo->checkedTags(), c.firstTicked && !c.fillOnOpen ? QList<qint64>{100} : QList<qint64>{});

    // The list shows all its rows at once, also when they came as it opened.
    QAbstractItemView* view = w.combo->view();
    ASSERT_EQ(view->model()->rowCount(), 5);
    for (int row = 0; row < 5; ++row) {
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        EXPECT_FALSE(rect.isEmpty()) << row;
        EXPECT_GE(rect.top(), 0) << row;
        EXPECT_LE(rect.bottom(), view->viewport()->rect().bottom()) << row;
    }

    // A click on a row inside the open list ticks that row, and the list stays open.
    const QRect third = view->visualRect(view->model()->index(2, 0));
    ComboWindow::click(view->viewport(), third.center(), c.holdMs);
    EXPECT_TRUE(w.popup()->isVisible());
    EXPECT_TRUE(w.combo->isChecked(2));
    EXPECT_EQ(changed.count(), 1);
    ComboWindow::click(view->viewport(), third.center(), c.holdMs);
    EXPECT_FALSE(w.combo->isChecked(2));
    EXPECT_EQ(changed.count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckComboOpen,
                         ::testing::Values(OpenCase{"QuickClick", false, false, 0},
                                           OpenCase{"HumanClick", false, false, 250},
                                           OpenCase{"HumanClickFirstTicked", false, true, 250},
                                           OpenCase{"FilledOnOpenQuickClick", true, false, 0},
                                           OpenCase{"FilledOnOpenHumanClick", true, false, 250}),
                         [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

TEST(CheckCombo, ClearingTheTicksAnnouncesOnceAndFillingAnnouncesNothing)
{
    TCollectionCheckCombo combo;
    QSignalSpy changed(&combo, &TCollectionCheckCombo::checksChanged);
    for (int i = 0; i < 3; ++i)
        combo.addCheckItem(QStringLiteral("Long value %1").arg(i), QStringLiteral("L%1").arg(i), i + 1);
    EXPECT_EQ(changed.count(), 0);
    combo.setChecked(0, true);
    combo.setChecked(2, true);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(combo.checkedText(), QStringLiteral("L0, L2"));
    combo.clearChecks();
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(combo.checkedTags().isEmpty());
    combo.clearChecks();  // nothing left to clear
    EXPECT_EQ(changed.count(), 3);
    combo.clearItems();
    EXPECT_EQ(combo.itemCount(), 0);
    EXPECT_EQ(changed.count(), 3);
}

} // namespace
