/*
 * Drives a dockable child page against a small host window and checks what each window state
 * change leads to. Minimising makes the host hide the page and add a navigation item, maximising
 * moves a floating page into a tab, and ActivateEx brings a minimised page back. Host and page
 * share two links, the minimised parent and the tab parent, which the host sets and later reads to
 * find the item or tab again. The fixture registers the host before each test and clears it
 * afterwards.
 */
#include "framework/HvxTDI.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A main window in miniature: a tab control for docked pages and a navigation bar that is
// just a list of items.
class TestHost : public QWidget, public HvxTDIMainForm
{
public:
    TestHost()
    {
        tabs = new QTabWidget(this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(tabs);
        resize(900, 600);
    }

    void HandleMinimize(QWidget* AForm) override
    {
        AForm->hide();
        auto* item = new QObject(this);
        item->setProperty("caption", AForm->windowTitle());
        navItems.append(item);
        // A form of another kind is still hidden and listed, but without this link HandleMaximize
        // could not find its item again.
        if (auto* child = dynamic_cast<HvxTDIChildForm*>(AForm))
            child->SetMinimizedParent(item);
    }

    void HandleMaximize(QWidget* AForm) override
    {
        auto* child = dynamic_cast<HvxTDIChildForm*>(AForm);
        // Also covers a page that was never minimised: its null parent is not in the list, which
        // holds only objects made by HandleMinimize.
        if (!child || !navItems.contains(child->GetMinimizedParent()))
            return;
        QObject* item = child->GetMinimizedParent();
        // The item leaves the list before it is deleted and the page's link is cleared right
        // after, so neither keeps a dangling pointer.
        navItems.removeOne(item);
        delete item;
        child->SetMinimizedParent(nullptr);
    }

    void OpenChildForm(const QMetaObject*, QWidget*& AForm, bool) override
    {
        ++openCalls;
        auto* child = dynamic_cast<HvxTDIChildForm*>(AForm);
        if (!child)
            return;
        // A page that already has a tab only gets it selected. Running on would wrap it in a
        // second sheet and add another tab.
        if (auto* sheet = qobject_cast<QWidget*>(child->GetTabParent())) {
            tabs->setCurrentWidget(sheet);
            return;
        }
        auto* sheet = new QWidget;
        auto* layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        tabs->addTab(sheet, AForm->windowTitle());
        // The tab took its text from the title on the line before; clearing the title first would
        // leave the tab without a caption.
        AForm->setWindowTitle(QString());
        AForm->setParent(sheet, Qt::Widget);
        layout->addWidget(AForm);
        child->SetTabParent(sheet);
        // Needed because setParent hides a widget, even one that was visible before.
        AForm->show();
        tabs->setCurrentWidget(sheet);
    }

    void SetTabCaption(QObject* ATab, const QString& ACaption) override
    {
        const int index = tabs->indexOf(qobject_cast<QWidget*>(ATab));
        // indexOf gives -1 for an object that is not a tab page, and for the null of a failed
        // cast. A blank caption leaves the old text in place.
        if (index >= 0 && !ACaption.trimmed().isEmpty())
            tabs->setTabText(index, ACaption);
    }

    QTabWidget* tabs;
    QList<QObject*> navItems;
    int openCalls = 0;
};

// Counts the show and close hooks and lets a test refuse closing through mayClose.
class Page : public THvxTDIChildForm
{
public:
    using THvxTDIChildForm::THvxTDIChildForm;
    int shows = 0;
    bool mayClose = true;
    int closes = 0;

protected:
    void FormShow() override { ++shows; }
    bool FormCloseQuery() override { return mayClose; }
    void FormClose() override { ++closes; }
};

class HvxTDI : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.show();
        HvxTDISetMainForm(&host);
    }
    // Runs before the host member is destroyed, so the registered pointer never outlives the
    // window.
    void TearDown() override { HvxTDISetMainForm(nullptr); }
    // Handles the events pending at this moment; it does not wait for later ones.
    static void settle() { QCoreApplication::processEvents(); }

    TestHost host;
};

TEST_F(HvxTDI, ShowHandlerRunsOnceThroughDockMinimiseAndRestore)
{
    auto* page = new Page(&host);
    int signalled = 0;
    QObject::connect(page, &THvxTDIChildForm::OnShow, [&] { ++signalled; });
    page->setWindowTitle("Collection");
    page->show();  // floating
    EXPECT_EQ(page->shows, 1);

    // The second round starts from a restored page and must again give exactly one item, so
    // nothing may be left over from the first.
    for (int round = 0; round < 2; ++round) {
        page->setWindowState(Qt::WindowMinimized);
        settle();
        EXPECT_FALSE(page->isVisible());
        ASSERT_EQ(host.navItems.size(), 1) << "one item per minimise";
        EXPECT_EQ(host.navItems.first()->property("caption").toString(), "Collection");
        EXPECT_EQ(page->GetMinimizedParent(), host.navItems.first());

        page->ActivateEx();  // the item's click
        settle();
        EXPECT_TRUE(page->isVisible());
        EXPECT_EQ(page->windowState(), Qt::WindowNoState);
        EXPECT_TRUE(host.navItems.isEmpty());
        EXPECT_EQ(page->GetMinimizedParent(), nullptr);
    }

    // Maximising a floating page docks it into a tab named like the page.
    page->setWindowState(Qt::WindowMaximized);
    settle();
    ASSERT_EQ(host.tabs->count(), 1);
    EXPECT_EQ(host.tabs->tabText(0), "Collection");
    EXPECT_EQ(page->GetTabParent(), host.tabs->widget(0));
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(page->isWindow());

    // A docked page that is activated again only brings its tab forward.
    page->ActivateEx();
    settle();
    EXPECT_EQ(host.tabs->count(), 1);

    // Minimised while docked and brought back from the navigation bar, it returns to its tab.
    page->setWindowState(Qt::WindowMinimized);
    settle();
    EXPECT_EQ(host.navItems.size(), 1);
    page->setWindowState(Qt::WindowNoState);
    page->ActivateEx();
    settle();
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(host.navItems.isEmpty());

    // The page has been hidden and shown again several times by now, yet the hook and the signal
    // have each run for the first show only.
    EXPECT_EQ(page->shows, 1);
    EXPECT_EQ(signalled, 1);
}

TEST_F(HvxTDI, CaptionChangesRenameTheTabUnlessBlank)
{
    auto* page = new Page(&host);
    page->setWindowTitle("Statistics");
    // OpenChildForm takes a reference to a QWidget pointer, to which a Page pointer cannot bind,
    // hence the extra variable.
    QWidget* form = page;
    host.OpenChildForm(page->metaObject(), form, false);
    EXPECT_EQ(page->windowTitle(), "") << "a docked page hands its caption to the tab";
    EXPECT_EQ(host.tabs->tabText(0), "Statistics");
    page->setWindowTitle("Statistics - Coins.fdb");
    EXPECT_EQ(host.tabs->tabText(0), "Statistics - Coins.fdb");
    page->setWindowTitle("   ");
    EXPECT_EQ(host.tabs->tabText(0), "Statistics - Coins.fdb");
}

TEST_F(HvxTDI, ModalPagesAndPagesWithoutHostMaximiseAsAnyWindow)
{
    Page modal;
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    modal.setWindowState(Qt::WindowMaximized);
    settle();
    EXPECT_EQ(host.tabs->count(), 0);
    // Tested as a flag because the window state can carry others beside it, such as the active
    // one.
    EXPECT_TRUE(modal.windowState() & Qt::WindowMaximized);
    modal.hide();

    // With no main form registered there is nobody to dock or list the page, so neither state
    // change may leave a trace in the host.
    HvxTDISetMainForm(nullptr);
    Page alone;
    alone.show();
    alone.setWindowState(Qt::WindowMaximized);
    alone.setWindowState(Qt::WindowMinimized);
    settle();
    EXPECT_EQ(host.tabs->count(), 0);
    EXPECT_TRUE(host.navItems.isEmpty());
    EXPECT_EQ(alone.GetMinimizedParent(), nullptr);
}

TEST_F(HvxTDI, CloseQueryDecidesWhetherThePageCloses)
{
    Page page;
    page.show();
    // A refusal must stop both the bare question and a real close, and FormClose must not run. The
    // same page then closes once the answer changes.
    page.mayClose = false;
    EXPECT_FALSE(page.AllowClose());
    EXPECT_FALSE(page.close());
    EXPECT_TRUE(page.isVisible());
    EXPECT_EQ(page.closes, 0);
    page.mayClose = true;
    EXPECT_TRUE(page.close());
    EXPECT_EQ(page.closes, 1);
}

} // namespace
