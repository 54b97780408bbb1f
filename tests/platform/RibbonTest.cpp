// The ribbon, its backstage view and the colour schemes.

#include "platform/ui/Backstage.h"
#include "platform/ui/ColorScheme.h"
#include "platform/ui/Ribbon.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Drives the ribbon, its backstage view and the colour schemes as real widgets with simulated
// clicks and keys. RibbonWindow builds a main window whose actions stand behind the ribbon's
// buttons; the tests change an action and look at its button, or click the button and watch the
// action's signals. An action's object name doubles as the lookup name of its button. Tests that
// ask for visibility, focus or key tips show the window first, since a widget in a hidden window
// is never visible. The colour scheme is shared by the whole application, so the test that
// switches it puts the palette back.
QAction* makeAction(QObject* owner, const QString& name, const QString& text)
{
    auto* a = new QAction(text, owner);
    a->setObjectName(name);
    return a;
}

// A main window with a ribbon of a home tab, two module tabs in one context and a data tab.
struct RibbonWindow
{
    // Has to stay the first member: the initialisers of the actions below take its address as
    // their owner, and members are built in the order of declaration.
    QMainWindow window;
    // Created without a parent; the layout in the constructor hands it to the window, which then
    // deletes it.
    Ribbon* ribbon = new Ribbon;
    RibbonTab* home = nullptr;
    RibbonTab* data = nullptr;
    RibbonTab* modA = nullptr;
    RibbonTab* modB = nullptr;
    QAction* exit = makeAction(&window, "acnExit", "Exit");
    QAction* toggle = makeAction(&window, "acnAdvancedSearch", "Advanced Search");
    QAction* add = makeAction(&window, "acnAddSingle", "Add");
    QAction* clone = makeAction(&window, "acnAddSingleClone", "Clone");
    // A plain member and not a child of the window. It is declared last and so destroyed first,
    // while the actions it lists still exist.
    QMenu addMenu;

    RibbonWindow()
    {
        auto* central = new QWidget;
        auto* lay = new QVBoxLayout(central);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(ribbon);
        lay->addStretch(1);
        window.setCentralWidget(central);
        // The character is the tab's key tip, used with Alt. The last argument names a context, a
        // set of tabs that setContextVisible() shows or hides together; the data tab has none and
        // stays when "modules" goes.
        home = ribbon->addTab("rtModulHome", "Home", 'H', "modules");
        modA = ribbon->addTab("rtModulCollections", "Collection", 'C', "modules");
        modB = ribbon->addTab("rtModulStatistics", "Statistics", 'S', "modules");
        data = ribbon->addTab("rtData", "Data", 'D');
        home->addGroup("rgExit", "Exit")->addLargeButton(exit);
        toggle->setCheckable(true);
        RibbonGroup* edit = modA->addGroup("rgEdit", "Edit");
        edit->addSmallButton(toggle);
        addMenu.addAction(add);
        addMenu.addAction(clone);
        // The add action sits on the button face and in the menu as well; the button is found
        // under that action's name. The menu button after it has no action and therefore brings a
        // name of its own.
        edit->addSplitButton(add, &addMenu);
        edit->addMenuButton("btnBarSubView", "Table View", QIcon(), &addMenu);
        window.resize(900, 600);
    }
};

} // namespace

TEST(Ribbon, FindsTabsGroupsAndButtonsByName)
{
    RibbonWindow w;
    EXPECT_EQ(w.ribbon->tab("rtData"), w.data);
    // A lookup that finds nothing gives a null pointer, so callers have to check before they use
    // the result.
    EXPECT_EQ(w.ribbon->tab("nope"), nullptr);
    ASSERT_NE(w.ribbon->group("rgEdit"), nullptr);
    EXPECT_EQ(w.ribbon->group("rgEdit")->caption(), "Edit");
    EXPECT_EQ(w.data->caption(), "Data");

    QToolButton* exit = w.ribbon->button("acnExit");  // found by its action's name
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->defaultAction(), w.exit);
    EXPECT_EQ(exit->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(w.ribbon->button("acnAdvancedSearch")->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QToolButton* split = w.ribbon->button("acnAddSingle");
    ASSERT_NE(split, nullptr);
    // MenuButtonPopup keeps the face for the action and opens the menu from a separate arrow.
    // InstantPopup, expected of the menu button below, opens the menu on any press, as there is no
    // action to run.
    EXPECT_EQ(split->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(split->menu(), &w.addMenu);
    QToolButton* sub = w.ribbon->button("btnBarSubView");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(sub->text(), "Table View");
    EXPECT_EQ(w.ribbon->button("missing"), nullptr);
}

TEST(Ribbon, ButtonsFollowTheirActionsAndRunThem)
{
    RibbonWindow w;
    w.window.show();
    // The toggle button sits on the collection tab, which is not current after construction. On a
    // page that is not showing, the visibility checks below would fail.
    w.ribbon->setCurrentTab(w.modA);
    QToolButton* toggleButton = w.ribbon->button("acnAdvancedSearch");
    QSignalSpy triggered(w.toggle, &QAction::triggered);

    QTest::mouseClick(toggleButton, Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_TRUE(w.toggle->isChecked());
    EXPECT_TRUE(toggleButton->isChecked());

    // setChecked() emits toggled() but not triggered(), so the count of 1 from the click still
    // holds further down.
    w.toggle->setChecked(false);
    EXPECT_FALSE(toggleButton->isChecked());
    w.toggle->setEnabled(false);
    EXPECT_FALSE(toggleButton->isEnabled());
    QTest::mouseClick(toggleButton, Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 1);  // a disabled action does not run

    w.toggle->setVisible(false);
    EXPECT_FALSE(toggleButton->isVisible());
    w.toggle->setVisible(true);
    EXPECT_TRUE(toggleButton->isVisible());
    w.toggle->setText("Search Panel");
    EXPECT_EQ(toggleButton->text(), "Search Panel");
}

TEST(Ribbon, HiddenTabsContextsAndTheCurrentTab)
{
    RibbonWindow w;
    w.window.show();
    QSignalSpy changed(w.ribbon, &Ribbon::currentTabChanged);

    // Only one module tab at a time beside "Data", as a module switch does it.
    w.ribbon->setContextVisible("modules", false);
    EXPECT_EQ(w.ribbon->visibleTabs(), QList<RibbonTab*>{w.data});
    EXPECT_EQ(w.ribbon->currentTab(), w.data);  // the current tab moved off the hidden one
    EXPECT_TRUE(w.data->isVisible());            // and its page shows
    EXPECT_FALSE(w.ribbon->setCurrentTab(w.modB));  // a hidden tab cannot become current
    EXPECT_EQ(w.ribbon->currentTab(), w.data);

    // A single tab can be shown again while the rest of its context stays hidden.
    w.ribbon->setTabVisible(w.modB, true);
    EXPECT_TRUE(w.ribbon->isTabVisible(w.modB));
    EXPECT_TRUE(w.ribbon->setCurrentTab(w.modB));
    EXPECT_EQ(w.ribbon->currentTab(), w.modB);
    EXPECT_TRUE(w.modB->isVisible());
    EXPECT_FALSE(w.data->isVisible());
    // Guards last(), which must not be called on an empty list.
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last().at(0).value<RibbonTab*>(), w.modB);
    // The order is that in which the tabs were added, not the one in which they were shown.
    EXPECT_EQ(w.ribbon->visibleTabs(), (QList<RibbonTab*>{w.modB, w.data}));
}

TEST(Ribbon, KeyTipsSwitchTabs)
{
    RibbonWindow w;
    w.window.show();
    w.window.activateWindow();
    // Shortcuts reach only the active window, so a key sent before activation would be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    QTest::keyClick(&w.window, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(w.ribbon->currentTab(), w.data);
    QTest::keyClick(&w.window, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(w.ribbon->currentTab(), w.modA);
    // The collection tab is current here, so an unchanged current tab shows that Alt+S had no
    // effect.
    w.ribbon->setTabVisible(w.modB, false);
    QTest::keyClick(&w.window, Qt::Key_S, Qt::AltModifier);  // a hidden tab's key tip does nothing
    EXPECT_EQ(w.ribbon->currentTab(), w.modA);
}

TEST(Ribbon, MinimizesToTheTabRowAndComesBack)
{
    RibbonWindow w;
    w.window.show();
    QApplication::processEvents();
    // Taken after the pending events, when the layout has settled, as the measure for the
    // minimised height.
    const int fullHeight = w.ribbon->sizeHint().height();
    QSignalSpy spy(w.ribbon, &Ribbon::minimizedChanged);
    auto* tabBar = w.ribbon->findChild<QTabBar*>("ribbonTabBar");
    ASSERT_NE(tabBar, nullptr);

    QTest::mouseDClick(tabBar, Qt::LeftButton, {}, tabBar->tabRect(0).center());
    EXPECT_TRUE(w.ribbon->isMinimized());
    EXPECT_FALSE(w.home->isVisible());
    EXPECT_LT(w.ribbon->sizeHint().height(), fullHeight);

    // Without the wait the next click could count as part of the earlier double click and not as a
    // single one.
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    // Index 3 is the data tab, the fourth one added with all tabs visible. One click has to do
    // both: expand the ribbon and switch to that tab.
    QTest::mouseClick(tabBar, Qt::LeftButton, {}, tabBar->tabRect(3).center());  // a tab click expands
    EXPECT_FALSE(w.ribbon->isMinimized());
    EXPECT_EQ(w.ribbon->currentTab(), w.data);
    EXPECT_TRUE(w.data->isVisible());
    // One signal for minimising and one for expanding; the switch of tabs adds none.
    EXPECT_EQ(spy.count(), 2);

    auto* minimize = w.ribbon->findChild<QToolButton*>("ribbonMinimizeButton");
    QTest::mouseClick(minimize, Qt::LeftButton);
    EXPECT_TRUE(w.ribbon->isMinimized());
    w.ribbon->setMinimized(true);
    EXPECT_EQ(spy.count(), 3);  // no signal without a change
}

TEST(Ribbon, QuickAccessAndHelpButtonsRunTheirActions)
{
    RibbonWindow w;
    QAction* settings = makeAction(&w.window, "acnSettings", "Settings");
    QAction* help = makeAction(&w.window, "acnHelpFile", "Help");
    w.ribbon->addQuickAccessAction(settings);
    QToolButton* helpButton = w.ribbon->setHelpAction(help);
    w.window.show();
    ASSERT_EQ(w.ribbon->quickAccessButtons().size(), 1);
    QSignalSpy s1(settings, &QAction::triggered);
    QSignalSpy s2(help, &QAction::triggered);
    QTest::mouseClick(w.ribbon->quickAccessButtons().first(), Qt::LeftButton);
    QTest::mouseClick(helpButton, Qt::LeftButton);
    EXPECT_EQ(s1.count(), 1);
    EXPECT_EQ(s2.count(), 1);
    settings->setVisible(false);
    // Hiding the action hides its button but keeps it in the list, so first() still finds it.
    EXPECT_FALSE(w.ribbon->quickAccessButtons().first()->isVisible());
}

TEST(Backstage, OpensOverTheWindowClosesWithEscAndRunsCommandsAfterClosing)
{
    RibbonWindow w;
    auto* view = new Backstage(&w.window);
    auto* dbPage = new QWidget;
    QAction* manage = makeAction(&w.window, "acnDatabaseManage", "Manage Database");
    // A button for use on a page: it runs the action and closes the view, as the clicks near the
    // end of the test show.
    QToolButton* pageButton = view->makePageButton(manage, dbPage);
    view->addPage("bvtDatabase", "Database", dbPage);
    view->addPage("bvtHelp", "Help", new QWidget);
    QAction* settings = makeAction(&w.window, "acnSettings", "Settings");
    QAbstractButton* command = view->addCommand(settings);
    w.ribbon->setBackstage(view);
    w.window.show();
    w.window.activateWindow();
    // Escape is sent to the focus widget, and the application has one only while a window of its
    // own is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));

    EXPECT_EQ(view->pageNames(), (QStringList{"bvtDatabase", "bvtHelp"}));
    EXPECT_EQ(view->currentPage(), "bvtDatabase");
    EXPECT_FALSE(view->isOpen());
    QTest::mouseClick(w.ribbon->applicationButton(), Qt::LeftButton);
    ASSERT_TRUE(view->isOpen());
    // The view is a child laid over the whole window, so its geometry is in window coordinates;
    // after a resize it has to follow.
    EXPECT_EQ(view->geometry(), w.window.rect());

    w.window.resize(1000, 700);
    QApplication::processEvents();
    EXPECT_EQ(view->geometry(), w.window.rect());

    QSignalSpy pageSpy(view, &Backstage::currentPageChanged);
    // The tab buttons carry the page's name behind the prefix "backstageTab_".
    QTest::mouseClick(view->findChild<QAbstractButton*>("backstageTab_bvtHelp"), Qt::LeftButton);
    EXPECT_EQ(view->currentPage(), "bvtHelp");
    EXPECT_EQ(pageSpy.count(), 1);
    EXPECT_FALSE(view->setCurrentPage("nope"));

    // The focus has to move into the view when it opens or changes page; otherwise Escape would go
    // to the window behind it.
    EXPECT_TRUE(view->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == view);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(view->isOpen());

    // A command closes the view before its action runs.
    bool openWhenRun = true;
    QObject::connect(settings, &QAction::triggered, [&] { openWhenRun = view->isOpen(); });
    view->showBackstage();
    QTest::mouseClick(command, Qt::LeftButton);
    EXPECT_FALSE(openWhenRun);
    EXPECT_FALSE(view->isOpen());

    view->showBackstage();
    QSignalSpy manageSpy(manage, &QAction::triggered);
    // The help page is still selected from before, and the button to click lies on the database
    // page.
    view->setCurrentPage("bvtDatabase");
    QTest::mouseClick(pageButton, Qt::LeftButton);
    EXPECT_EQ(manageSpy.count(), 1);
    EXPECT_FALSE(view->isOpen());

    manage->setEnabled(false);
    EXPECT_FALSE(pageButton->isEnabled());
    view->showBackstage();
    QTest::mouseClick(view->findChild<QAbstractButton*>("backstageBack"), Qt::LeftButton);
    EXPECT_FALSE(view->isOpen());
}

TEST(ColorScheme, EverySettingsNameHasASchemeAndUnknownNamesFallBack)
{
    // The names the settings offer.
    const QStringList names = {"Office2007Blue", "Office2007Silver", "Office2007Green", "Office2007Pink",
                               "Office2007Black", "Office2010Blue", "Office2010Silver", "Office2010Black",
                               "Office2013White", "Office2013LightGray", "Office2013DarkGray", "Office2016Colorful",
                               "Office2016Dark", "Silver", "Caramel", "Lilian", "Foggy", "GlassOceans", "iMaginary",
                               "LiquidSky", "LondonLiquidSky", "McSkin", "Metropolis", "Seven", "SevenClassic",
                               "Sharp", "Stardust", "Springtime", "Valentine", "Summer2008", "Xmas2008Blue"};
    for (const QString& n : names) {
        EXPECT_TRUE(ColorScheme::exists(n)) << n.toStdString();
        // find() gives a scheme for any name, falling back to the default, so only the returned
        // name shows that a scheme of its own exists.
        EXPECT_EQ(ColorScheme::find(n).name, n);
    }
    // Names are matched without regard to case.
    EXPECT_EQ(ColorScheme::find("office2010black").name, "Office2010Black");
    EXPECT_EQ(ColorScheme::find("NoSuchSkin").name, "Office2010Blue");
    EXPECT_EQ(ColorScheme::find("").name, "Office2010Blue");
    EXPECT_FALSE(ColorScheme::exists("NoSuchSkin"));
    for (const char* dark : {"Office2010Black", "Office2007Black", "Office2013DarkGray"}) {
        const ColorScheme& s = ColorScheme::find(dark);
        EXPECT_TRUE(s.dark) << dark;
        // Compares the colours as well as the flag: on a dark scheme the window has to be darker
        // than the text on it.
        EXPECT_LT(s.window.lightness(), s.text.lightness()) << dark;
    }
    // lightness() runs from 0 to 255.
    EXPECT_GT(ColorScheme::find("Office2013White").window.lightness(), 200);
}

TEST(ColorScheme, SwitchingRepaintsTheApplicationAndTheRibbon)
{
    // The palette belongs to the application and would otherwise carry over into the tests that
    // run later in this process.
    const QPalette before = QApplication::palette();
    RibbonWindow w;
    QSignalSpy spy(ColorSchemeNotifier::instance(), &ColorSchemeNotifier::changed);

    const ColorScheme& dark = ColorScheme::applyToApplication("Office2016Dark");
    EXPECT_EQ(ColorScheme::current().name, "Office2016Dark");
    // Lets the change reach the widgets before their palettes are read.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), dark.window);
    EXPECT_EQ(w.window.palette().color(QPalette::Window), dark.window);
    // Nothing in the test tells the ribbon about the switch; it has to pick up the new scheme by
    // itself.
    EXPECT_EQ(w.ribbon->colorScheme(), "Office2016Dark");
    EXPECT_TRUE(w.ribbon->styleSheet().contains(dark.accent.name()));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), "Office2016Dark");

    // An unknown name is not ignored: it switches to the default scheme, so the dark one does not
    // stay.
    ColorScheme::applyToApplication("Unknown");
    EXPECT_EQ(ColorScheme::current().name, "Office2010Blue");
    EXPECT_EQ(w.ribbon->colorScheme(), "Office2010Blue");

    w.ribbon->setColorScheme("Valentine");  // one ribbon alone
    EXPECT_TRUE(w.ribbon->styleSheet().contains(ColorScheme::find("Valentine").accent.name()));
    QApplication::setPalette(before);
}

TEST(Ribbon, LargeButtonsShowTheirWholeCaptionInOneOrTwoLinesOnANarrowRibbon)
{
    // Captions that came out cut short ("Imp…ata", "Date…eren") when the buttons were squeezed.
    const QStringList captions = {"Import Data", "Export Data", "Manage Database", "Add Record", "Insert Record",
                                  "Move Record Up", "Exit", "Mehr Aktionen", "Personen", "Schlüsselwörter",
                                  "Datenbank verwalten", "Daten importieren", "Daten exportieren",
                                  "Zustand\nbearbeiten"};
    QMainWindow window;
    auto* ribbon = new Ribbon;
    window.setCentralWidget(ribbon);
    RibbonGroup* group = ribbon->addTab("rtData", "Data")->addGroup("rgData", "Data");
    QList<QAction*> actions;
    for (const QString& caption : captions) {
        // The names are empty, so the buttons are taken from the group in the order they were
        // added and not looked up by name.
        actions.append(makeAction(&window, QString(), caption));
        actions.last()->setIcon(QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon));
        group->addLargeButton(actions.last());
    }
    // Becomes the last button of the group, which explains the one extra in the count below and
    // the button that starts out of view.
    group->addMenuButton("btnMore", "Weitere Ansichten", QIcon(), new QMenu(&window));
    window.resize(320, 300);  // far too narrow for the group
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_LT(window.width(), 400);  // the ribbon does not widen the window: the page is clipped
    // Changed while the window is already showing, so the button has to measure itself again and
    // not keep the size of the old caption.
    actions[0]->setText("Import Data Records");  // a new caption takes its own room
    for (int i = 0; i < 3; ++i)  // the layouts settle level by level
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    const QList<QToolButton*> buttons = group->buttons();
    ASSERT_EQ(buttons.size(), captions.size() + 1);
    for (QToolButton* button : buttons) {
        // The menu button has to be a large button too, as it shares the group and the rules for
        // its caption.
        auto* large = dynamic_cast<RibbonLargeButton*>(button);
        ASSERT_NE(large, nullptr);
        const QString shown = large->displayedText();
        const QStringList lines = shown.split('\n');
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_LE(lines.size(), 2);
        // A break put in for display replaces one blank, so joining the lines must give the
        // caption back. A caption with a line break of its own, like "Zustand\nbearbeiten", is
        // joined with that break.
        EXPECT_EQ(lines.join(button->text().contains('\n') ? "\n" : " "), button->text());
        for (const QString& line : lines) {
            EXPECT_FALSE(line.isEmpty());
            EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(line));
        }
        EXPECT_GE(button->width(), button->sizeHint().width());
        EXPECT_GE(button->height(), button->sizeHint().height());
        if (lines.size() == 2) {  // the break keeps the longer line as short as a blank allows
            const QString caption = button->text();
            const QFontMetrics fm = button->fontMetrics();
            const int longer = std::max(fm.horizontalAdvance(lines[0]), fm.horizontalAdvance(lines[1]));
            // Tries a break at each blank and compares the longer line with the one shown. "Import
            // Data Records" can break after 6 or after 11 characters, leaving a longer line of 12
            // or of 11; the widths in pixels decide. A caption without a blank skips the loop.
            for (qsizetype i = caption.indexOf(' '); i >= 0; i = caption.indexOf(' ', i + 1))
                EXPECT_LE(longer, std::max(fm.horizontalAdvance(caption.left(i)), fm.horizontalAdvance(caption.mid(i + 1))));
        }
    }
    // The page scrolls to what lies past the right edge.
    RibbonTab* tab = ribbon->tab("rtData");
    auto* right = tab->findChild<QToolButton*>("ribbonScrollRight");
    auto* left = tab->findChild<QToolButton*>("ribbonScrollLeft");
    ASSERT_TRUE(right && left);
    EXPECT_TRUE(right->isVisible());
    EXPECT_FALSE(left->isVisible());
    // True only when the whole button lies inside the tab's page; one cut off at the edge counts
    // as out of view.
    const auto inView = [tab](QWidget* w) {
        return tab->rect().contains(QRect(w->mapTo(tab, QPoint(0, 0)), w->size()));
    };
    EXPECT_TRUE(inView(buttons.first()));
    EXPECT_FALSE(inView(buttons.last()));
    // The arrow disappears at the end of the page, which ends the loop. The limit of 100 clicks
    // turns an arrow that stays into a failed check and not an endless loop.
    for (int i = 0; i < 100 && right->isVisible(); ++i)
        QTest::mouseClick(right, Qt::LeftButton);
    EXPECT_FALSE(right->isVisible());
    EXPECT_TRUE(left->isVisible());
    EXPECT_TRUE(inView(buttons.last()));
    // The page was scrolled to its right end before, so the first button comes into view only if
    // the scroll position goes back as well.
    window.resize(2400, 300);  // wide enough again: the page starts at the left, no arrows
    QApplication::processEvents();
    EXPECT_TRUE(inView(buttons.first()));
    EXPECT_TRUE(inView(buttons.last()));
    EXPECT_FALSE(left->isVisible() || right->isVisible());

    EXPECT_EQ(buttons[0]->text(), "Import Data Records");
    // The indexes follow the caption list: 6 is "Exit" and 9 "Schlüsselwörter". A single word has
    // no blank to break at and stays on one line, however long. The plain cast relies on the loop
    // above having checked each button's type.
    EXPECT_EQ(static_cast<RibbonLargeButton*>(buttons[6])->displayedText(), "Exit");
    EXPECT_EQ(static_cast<RibbonLargeButton*>(buttons[9])->displayedText(), QString::fromUtf8("Schlüsselwörter"));
}
