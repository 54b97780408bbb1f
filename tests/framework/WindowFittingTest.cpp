// Every window opens inside the screen's available area, and a window that was given no size of
// its own inside its owner window too.

#include "framework/HvxFunctionsUi.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

QRect Area()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Contents that would like more room than any screen gives.
class LargeContents : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {5000, 4000}; }
    QSize minimumSizeHint() const override { return {60, 40}; }
};

class WindowFitting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fitting.reset(InstallWindowFitting());
        ASSERT_NE(fitting, nullptr);
        owner.setWindowTitle(QStringLiteral("owner"));
        owner.resize(Area().width() / 2, Area().height() / 2);
        owner.move(Area().topLeft() + QPoint(20, 20));
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    }
    void TearDown() override { fitting.reset(); }

    std::unique_ptr<QObject> fitting;
    QWidget owner;
};

} // namespace

TEST_F(WindowFitting, AWindowWithoutASizeOpensWithinItsOwner)
{
    // Its contents would take more than the owner: the window stays within the owner.
    QDialog dialog(&owner);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new LargeContents(&dialog));
    dialog.show();
    EXPECT_EQ(dialog.size(), owner.size());
    EXPECT_TRUE(Area().contains(dialog.geometry()));
    // A minimum larger than the owner is kept.
    QDialog needy(&owner);
    auto* needyLayout = new QVBoxLayout(&needy);
    auto* contents = new LargeContents(&needy);
    contents->setMinimumWidth(owner.width() + 50);
    needyLayout->addWidget(contents);
    needy.show();
    EXPECT_GE(needy.width(), owner.width() + 50);
    EXPECT_LE(needy.height(), owner.height());
}

TEST_F(WindowFitting, AGivenSizeIsKeptWithinTheScreenAndAMinimumWithinTheOwnerIsKept)
{
    const struct
    {
        const char* name;
        QSize size;     // given size
        QSize minimum;  // minimum size of the contents
        QSize expected;
    } cases[] = {
        // A given size larger than the owner but on the screen is kept.
        {"given", QSize(owner.width() + 40, owner.height() + 30), QSize(), QSize(owner.width() + 40, owner.height() + 30)},
        // Larger than the screen: bounded by it.
        {"given too large", QSize(Area().width() * 2, Area().height() + 300), QSize(), Area().size()},
        // A minimum larger than the screen is lowered to it.
        {"minimum too large", QSize(100, 100), QSize(Area().width() + 737, 50), QSize(Area().width(), 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dialog(&owner);
        if (c.minimum.isValid()) {
            auto* layout = new QVBoxLayout(&dialog);
            layout->setContentsMargins(0, 0, 0, 0);
            auto* content = new QWidget(&dialog);
            content->setMinimumSize(c.minimum);
            layout->addWidget(content);
        }
        dialog.resize(c.size);
        dialog.show();
        // The window system's frame takes its few pixels of the screen.
        EXPECT_LE(dialog.width(), c.expected.width());
        EXPECT_GE(dialog.width(), c.expected.width() - 20);
        EXPECT_LE(dialog.height(), c.expected.height());
        EXPECT_TRUE(Area().contains(dialog.frameGeometry()));
    }
}

TEST_F(WindowFitting, AWindowPlacedOffTheScreenIsMovedOntoIt)
{
    QWidget window;
    window.resize(200, 150);
    window.move(Area().right() + 500, Area().bottom() - 20);
    window.show();
    EXPECT_TRUE(Area().contains(window.frameGeometry()));
    EXPECT_EQ(window.size(), QSize(200, 150));
}

TEST_F(WindowFitting, EndsWithItsFilter)
{
    fitting.reset();
    QWidget window;
    window.resize(Area().width() + 100, 150);
    window.show();
    EXPECT_EQ(window.width(), Area().width() + 100);
}
