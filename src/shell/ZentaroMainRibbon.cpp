/*
 * Builds the main window's ribbon in two stages and keeps its tabs and module buttons in step with
 * the active module. The constructor creates the window's own actions and then the tabs, groups
 * and menus that show them; bindPageActions later fills the groups of a module tab with actions
 * found by name in that module's page. Each caption that must follow the language has a closure in
 * m_retranslate, and retranslate() runs them all. The action texts are set nowhere else, so
 * retranslate() has to run once after construction, and before updateModuleMenus, which copies
 * those texts.
 */
#include "shell/ZentaroMainRibbon.h"

#include "framework/ZentaroModulePages.h"
#include "platform/ui/Backstage.h"
#include "platform/ui/Ribbon.h"
#include "shell/FormZentaroMainIcons.h"

#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QTabBar>
#include <QToolButton>

namespace {

// The window's own commands: object name, English caption, shortcut.
struct ActionDef
{
    const char* name;
    const char* caption;
    // Null when the command has no shortcut.
    const char* shortcut;
};

// Ribbon items bound to the actions of a module page, by name. A page that lacks an action
// simply gets no button for it.
enum class ItemKind { Large, Small, Split, SubMenu };
struct PageItem
{
    // Object name of a group that createTabs has already made; an entry whose group is not found
    // is skipped.
    const char* group;
    ItemKind kind;
    const char* name;  // the action (Large, Small, Split) or the sub-menu button's name
    const char* caption;  // sub-menus only
    QList<const char*> items;  // drop-down actions of a split button or a sub-menu
};

// updateModuleMenus indexes this array with int(TZentaroModule), so the order must match the
// enum's values and there must be an entry for each module.
const char* const ModuleActionNames[] = {"acnModuleHome", "acnModuleCollection", "acnModuleStatistics"};

} // namespace

TZentaroMainRibbon::TZentaroMainRibbon(QMainWindow* AWindow, QWidget* ADatabasePicker)
    : QObject(AWindow), m_window(AWindow)
{
    // The actions must exist first: createTabs fetches them by name and hands them to the groups
    // and menus.
    createActions();
    createTabs(ADatabasePicker);
}

QString TZentaroMainRibbon::tabName(TZentaroModule AModule)
{
    switch (AModule) {
    case TZentaroModule::Home:
        return QStringLiteral("rtModulHome");
    case TZentaroModule::Collection:
        return QStringLiteral("rtModulCollections");
    case TZentaroModule::Statistics:
        return QStringLiteral("rtModulStatistics");
    }
    return QString();
}

QAction* TZentaroMainRibbon::action(const QString& AName) const
{
    // An unknown name gives null. The calls in this class use the result unchecked, so a name used
    // there must also stand in the table in createActions.
    return m_actions.value(AName);
}

QStringList TZentaroMainRibbon::actionNames() const
{
    QStringList names = m_actions.keys();
    // Sorted so that callers get the same order however the map stores its keys.
    names.sort();
    return names;
}

void TZentaroMainRibbon::retranslate()
{
    // The closures hold raw pointers to actions, tabs, groups and buttons, so whatever is
    // registered here must live as long as this object.
    for (const auto& apply : std::as_const(m_retranslate))
        apply();
}

void TZentaroMainRibbon::createActions()
{
    static const ActionDef defs[] = {
        {"acnSettings", QT_TR_NOOP("Settings"), nullptr},
        {"acnDataCountry", QT_TR_NOOP("Country"), nullptr},
        {"acnDataKeywords", QT_TR_NOOP("Keywords"), nullptr},
        {"acnDataStatus", QT_TR_NOOP("Status"), nullptr},
        {"acnDataQuantites", QT_TR_NOOP("Quantities"), nullptr},
        {"acnDataPeople", QT_TR_NOOP("People"), nullptr},
        {"acnDataCondition", QT_TR_NOOP("Conditions"), nullptr},
        {"acnDefaultValues", QT_TR_NOOP("Default Values"), nullptr},
        {"acnEditDropdownValues", QT_TR_NOOP("Edit Drop-Down Values"), nullptr},
        {"acnDatabaseManage", QT_TR_NOOP("Manage Database"), nullptr},
        {"acnDatabaseBackup", QT_TR_NOOP("Backup"), nullptr},
        {"acnDatabaseRestore", QT_TR_NOOP("Restore"), nullptr},
        {"acnExit", QT_TR_NOOP("Exit"), "Ctrl+Alt+E"},
        {"acnModuleHome", QT_TR_NOOP("Home"), nullptr},
        {"acnModuleCollection", QT_TR_NOOP("Collection"), nullptr},
        {"acnModuleStatistics", QT_TR_NOOP("Statistics"), nullptr},
        {"acnHelpFile", QT_TR_NOOP("Help"), "F1"},
        {"acnOnlineSupport", QT_TR_NOOP("Online Support"), nullptr},
        {"acnContactUs", QT_TR_NOOP("Contact Us"), nullptr},
        {"acnHomepage", QT_TR_NOOP("Homepage"), nullptr},
        {"acnAbout", QT_TR_NOOP("About"), nullptr},
    };
    // The actions belong to the window, which also holds the ones with an application-wide
    // shortcut.
    for (const ActionDef& d : defs) {
        auto* a = new QAction(m_window);
        a->setObjectName(QString::fromLatin1(d.name));
        a->setIcon(ZentaroMainIcon(a->objectName()));
        if (d.shortcut) {
            a->setShortcut(QKeySequence(QString::fromLatin1(d.shortcut)));
            // A shortcut works only while its action belongs to some widget. Adding it to the
            // window makes Ctrl+Alt+E and F1 independent of the ribbon buttons that show the same
            // actions.
            a->setShortcutContext(Qt::ApplicationShortcut);
            m_window->addAction(a);
        }
        // The closure keeps this pointer beyond the loop, which works because it points to a
        // string literal. QT_TR_NOOP merely marks the text for translation; tr() looks it up again
        // on each run, so a new language takes effect.
        const char* caption = d.caption;
        m_retranslate.append([a, caption] {
            a->setText(tr(caption));
            a->setToolTip(tr(caption));
        });
        // The commands are connected where they are built; until then they are off.
        a->setEnabled(false);
        m_actions.insert(a->objectName(), a);
    }

    // Choosing a module and leaving the program work from the start.
    for (const char* name : ModuleActionNames) {
        QAction* a = action(QString::fromLatin1(name));
        a->setEnabled(true);
        a->setCheckable(true);
    }
    action(QStringLiteral("acnExit"))->setEnabled(true);

    // Kept out of m_actions, so action() and actionNames() do not know it;
    // enableCollectionCommands switches it through the member instead.
    m_findAndReplace = new QAction(m_window);
    m_findAndReplace->setObjectName(QStringLiteral("btnFindAndReplace"));
    m_findAndReplace->setIcon(ZentaroMainIcon(m_findAndReplace->objectName()));
    m_findAndReplace->setEnabled(false);
    m_retranslate.append([this] {
        m_findAndReplace->setText(tr("Find And Replace"));
        m_findAndReplace->setToolTip(tr("Find And Replace"));
    });
}

void TZentaroMainRibbon::createTabs(QWidget* ADatabasePicker)
{
    m_ribbon = new ::Ribbon(m_window);
    m_ribbon->setObjectName(QStringLiteral("Ribbon"));
    // Puts the ribbon in the place where the main window would otherwise show its menu bar.
    m_window->setMenuWidget(m_ribbon);

    // One menu serves the module buttons of all three module tabs, so a check mark set on an
    // action shows in whichever of them is opened.
    m_moduleMenu = new QMenu(m_window);
    m_moduleMenu->setObjectName(QStringLiteral("popModules"));
    for (const char* name : ModuleActionNames)
        m_moduleMenu->addAction(action(QString::fromLatin1(name)));

    const struct
    {
        TZentaroModule module;
        const char* caption;
        char keyTip;
        const char* prefix;
    } moduleTabs[] = {{TZentaroModule::Home, QT_TR_NOOP("Home"), 'H', "rgHome"},
                      {TZentaroModule::Collection, QT_TR_NOOP("Collection"), 'C', "rgCollection"},
                      {TZentaroModule::Statistics, QT_TR_NOOP("Statistics"), 'S', "rgStatistics"}};
    for (const auto& t : moduleTabs) {
        RibbonTab* tab = m_ribbon->addTab(tabName(t.module), tr(t.caption), QChar::fromLatin1(t.keyTip));
        const char* caption = t.caption;
        m_retranslate.append([tab, caption] { tab->setCaption(tr(caption)); });
        RibbonGroup* modules =
            tab->addGroup(QString::fromLatin1(t.prefix) + QStringLiteral("Modules"), tr("Modules"));
        m_retranslate.append([modules] { modules->setCaption(tr("Modules")); });
        QToolButton* b = modules->addMenuButton(QString::fromLatin1(t.prefix) + QStringLiteral("ModulesMenu"),
                                                tr("Home"), ZentaroMainIcon(QStringLiteral("acnModuleHome")),
                                                m_moduleMenu);
        // No retranslation closure is registered for this button. Its text and icon come from
        // updateModuleMenus, which therefore has to be called again after a language change.
        m_moduleMenuButtons.append(b);
    }

    // The page-independent groups of the module tabs; the rest of "Collection" and "Statistics"
    // arrives with their pages (bindPageActions).
    auto group = [this](const QString& tabName, const char* name, const char* caption) {
        // The tab is used unchecked, so it must have been added before its groups; that is why
        // "rtData" is created ahead of the calls that fill it. The caption has to be a string
        // literal because the closure keeps the pointer.
        RibbonGroup* g = m_ribbon->tab(tabName)->addGroup(QString::fromLatin1(name), tr(caption));
        m_retranslate.append([g, caption] { g->setCaption(tr(caption)); });
        return g;
    };
    const QString home = tabName(TZentaroModule::Home);
    RibbonGroup* support = group(home, "rgHomeSupport", QT_TR_NOOP("Support"));
    support->addLargeButton(action(QStringLiteral("acnHelpFile")));
    support->addLargeButton(action(QStringLiteral("acnOnlineSupport")));
    RibbonGroup* about = group(home, "rgHomeAbout", QT_TR_NOOP("About"));
    about->addLargeButton(action(QStringLiteral("acnAbout")));
    about->addLargeButton(action(QStringLiteral("acnHomepage")));
    group(home, "rgHomeExit", QT_TR_NOOP("Exit"))->addLargeButton(action(QStringLiteral("acnExit")));

    const QString coll = tabName(TZentaroModule::Collection);
    // These groups start empty. They are created now so that bindPageActions can find them by
    // name, and hideEmptyGroups keeps them out of sight until then.
    for (const auto& [name, caption] :
         {std::pair{"rgCollectionEdit", QT_TR_NOOP("Edit")}, std::pair{"rgCollectionPrinting", QT_TR_NOOP("Printing")},
          std::pair{"rgCollectionFilter", QT_TR_NOOP("Filter and Sort")},
          std::pair{"rgCollectionView", QT_TR_NOOP("View")},
          std::pair{"rgCollectionCustomization", QT_TR_NOOP("Customization")},
          std::pair{"rgCollectionColnect", QT_TR_NOOP("Colnect")}, std::pair{"rgCollectionCloud", QT_TR_NOOP("Cloud")},
          std::pair{"rgCollectionOnlineSearch", QT_TR_NOOP("Online Search")}})
        group(coll, name, caption);
    const QString stat = tabName(TZentaroModule::Statistics);
    for (const auto& [name, caption] :
         {std::pair{"rgStatisticsView", QT_TR_NOOP("View")}, std::pair{"rgStatisticsSearch", QT_TR_NOOP("Search")},
          std::pair{"rgStatisticsExport", QT_TR_NOOP("Export")}})
        group(stat, name, caption);

    // "Data": always visible.
    RibbonTab* data = m_ribbon->addTab(QStringLiteral("rtData"), tr("Data"), QChar(u'D'));
    m_retranslate.append([data] { data->setCaption(tr("Data")); });
    const QString dataName = QStringLiteral("rtData");
    RibbonGroup* lookup = group(dataName, "rgDataLookup", QT_TR_NOOP("Lookup Data"));
    for (const char* name : {"acnDataCountry", "acnDataKeywords", "acnDataStatus", "acnDataQuantites", "acnDataPeople",
                             "acnDataCondition"})
        lookup->addLargeButton(action(QString::fromLatin1(name)));
    lookup->addSmallButton(action(QStringLiteral("acnDefaultValues")));
    lookup->addSmallButton(m_findAndReplace);
    lookup->addSmallButton(action(QStringLiteral("acnEditDropdownValues")));

    RibbonGroup* exportGroup = group(dataName, "rgDataExport", QT_TR_NOOP("Export"));
    m_importDataMenu = new QMenu(m_window);
    m_importDataMenu->setObjectName(QStringLiteral("popImportData"));
    m_exportDataMenu = new QMenu(m_window);
    m_exportDataMenu->setObjectName(QStringLiteral("popExportData"));
    QToolButton* importData = exportGroup->addMenuButton(QStringLiteral("btnImportData"), tr("Import Data"),
                                                         ZentaroMainIcon(QStringLiteral("btnImportData")),
                                                         m_importDataMenu);
    QToolButton* exportData = exportGroup->addMenuButton(QStringLiteral("btnExportData"), tr("Export Data"),
                                                         ZentaroMainIcon(QStringLiteral("btnExportData")),
                                                         m_exportDataMenu);
    // Their menus are still empty: bindPageActions fills them with the collection page's commands,
    // and enableCollectionCommands switches the buttons on.
    importData->setEnabled(false);
    exportData->setEnabled(false);
    m_retranslate.append([importData, exportData] {
        importData->setText(tr("Import Data"));
        exportData->setText(tr("Export Data"));
    });

    RibbonGroup* database = group(dataName, "rgDataDatabase", QT_TR_NOOP("Database"));
    database->addWidget(ADatabasePicker);
    database->addLargeButton(action(QStringLiteral("acnDatabaseManage")));

    m_ribbon->addQuickAccessAction(action(QStringLiteral("acnSettings")));
    m_ribbon->addQuickAccessAction(action(QStringLiteral("acnDatabaseManage")));
    m_ribbon->setHelpAction(action(QStringLiteral("acnHelpFile")));
    // The button's text is set in this closure alone, so it first appears with the first
    // retranslate().
    m_retranslate.append([this] { m_ribbon->setApplicationButtonText(tr("File")); });

    hideEmptyGroups();
    // Of the module tabs only Home stays visible at the start; showModuleTab brings up the others.
    m_ribbon->setTabVisible(m_ribbon->tab(tabName(TZentaroModule::Collection)), false);
    m_ribbon->setTabVisible(m_ribbon->tab(tabName(TZentaroModule::Statistics)), false);
    m_ribbon->setCurrentTab(m_ribbon->tab(home));
}

// Walks the module's table and adds a button for each entry whose actions the page has. Nothing
// added earlier is removed, so call it once per module, after the page has created its actions; a
// second call would add the same buttons again. APage must not be null for Collection and
// Statistics; for Home it is not used and nothing is added.
void TZentaroMainRibbon::bindPageActions(TZentaroModule AModule, QWidget* APage)
{
    // Entries are added in table order. In each Split entry the first drop-down item repeats the
    // button's own action, so the menu lists that command too.
    static const QList<PageItem> collection = {
        {"rgCollectionEdit", ItemKind::Split, "acnAddWebSearch", nullptr, {"acnAddWebSearch", "acnUpdateRecordsWeb"}},
        {"rgCollectionEdit", ItemKind::Split, "acnAddSingle", nullptr, {"acnAddSingle", "acnAddSingleClone"}},
        {"rgCollectionEdit",
         ItemKind::Split,
         "acnEditSingle",
         nullptr,
         {"acnEditSingle", "acnEditKeywords", "acnEditStatus", "acnEditMulti", "acnEditMultiTable"}},
        {"rgCollectionEdit", ItemKind::Large, "acnDelete", nullptr, {}},
        {"rgCollectionPrinting", ItemKind::Large, "acnPrintPreview", nullptr, {}},
        {"rgCollectionFilter", ItemKind::Large, "acnAdvancedSearch", nullptr, {}},
        {"rgCollectionFilter", ItemKind::Small, "acnClearSearch", nullptr, {}},
        {"rgCollectionFilter", ItemKind::Small, "acnFilterBuilder", nullptr, {}},
        {"rgCollectionFilter", ItemKind::Small, "acnAdvancedSort", nullptr, {}},
        {"rgCollectionView",
         ItemKind::SubMenu,
         "btnCollectionTableView",
         QT_TR_NOOP("Table View"),
         {"btnCollectionGridViewDetail", "btnCollectionGridViewDetailPicture", "btnCollectionGridViewCardDetailPicture",
          "btnCollectionGridViewCardPicture"}},
        {"rgCollectionView",
         ItemKind::SubMenu,
         "btnCollectionImageSize",
         QT_TR_NOOP("Image Size"),
         {"acnGridPictureSmall", "acnGridPictureMedium", "acnGridPictureLarge", "acnGridPictureQualitySmall",
          "acnGridPictureQualityLarge"}},
        {"rgCollectionView",
         ItemKind::Split,
         "acnPrintCurrentView",
         nullptr,
         {"acnPrintCurrentView", "acnPrintCurrentViewCumulative"}},
        {"rgCollectionView",
         ItemKind::SubMenu,
         "btnCollectionExportView",
         QT_TR_NOOP("Export View"),
         {"acnExportViewXLSX", "acnExportViewXML", "acnExportViewHTML", "-", "acnExportViewJPG", "acnExportViewBMP"}},
        {"rgCollectionCustomization",
         ItemKind::SubMenu,
         "btnCollectionCustomizeTable",
         QT_TR_NOOP("Customize Table"),
         {"acnGridViewColumnCustomization", "acnShowGridLines", "acnShowIndicator", "acnGridShowFooter",
          "acnAutoWidth", "acnGridRestoreDefaults"}},
        {"rgCollectionCustomization",
         ItemKind::SubMenu,
         "btnCollectionDetailsView",
         QT_TR_NOOP("Details View"),
         {"acnShowDetail", "acnShowDetailsBottom"}},
        {"rgCollectionColnect",
         ItemKind::SubMenu,
         "btnCollectionColnect",
         QT_TR_NOOP("Colnect"),
         {"acnGoToColnect", "acnImportFromColnectAccount", "acnColnectDataSend"}},
        {"rgCollectionCloud",
         ItemKind::Split,
         "acnSynchro",
         nullptr,
         {"acnSynchro", "acnSynchroTemp", "acnSynchroSettings", "acnSynchroManage"}},
        {"rgCollectionOnlineSearch", ItemKind::Large, "acnAuctions", nullptr, {}},
    };
    static const QList<PageItem> statistics = {
        {"rgStatisticsView", ItemKind::Large, "acnViewBar", nullptr, {}},
        {"rgStatisticsView", ItemKind::Large, "acnViewColumn", nullptr, {}},
        {"rgStatisticsView", ItemKind::Large, "acnViewLine", nullptr, {}},
        {"rgStatisticsView", ItemKind::Large, "acnViewPie", nullptr, {}},
        {"rgStatisticsSearch", ItemKind::Large, "acnAdvancedFilter", nullptr, {}},
        {"rgStatisticsSearch", ItemKind::Small, "acnClearFilter", nullptr, {}},
        {"rgStatisticsExport", ItemKind::Large, "acnExportViewXLSX", nullptr, {}},
        {"rgStatisticsExport", ItemKind::Large, "acnExportViewXML", nullptr, {}},
        {"rgStatisticsExport", ItemKind::Large, "acnExportViewHTML", nullptr, {}},
    };

    // Searches all descendants of this page only. Names such as acnExportViewXLSX stand in both
    // tables, and each module gets the action of its own page.
    auto find = [APage](const char* name) { return APage->findChild<QAction*>(QString::fromLatin1(name)); };
    // "-" puts a separator between the actions before and after it.
    auto fillMenu = [&](QMenu* menu, const QList<const char*>& names) {
        // A separator is held back until another action follows, so missing actions leave no stray
        // line. In "Export View", if the three actions before "-" are missing, any is still false
        // and no line opens the menu; if the two after it are missing, the pending separator is
        // never added. The result tells whether the menu got at least one action.
        bool any = false;
        bool separate = false;
        for (const char* n : names) {
            if (qstrcmp(n, "-") == 0) {
                separate = any;
            } else if (QAction* a = find(n)) {
                if (separate)
                    menu->addSeparator();
                separate = false;
                menu->addAction(a);
                any = true;
            }
        }
        return any;
    };

    // acnImportFromColnectAccount also stands in the Colnect sub-menu below. Both menus hold the
    // same QAction, so its text and enabled state agree in both places.
    if (AModule == TZentaroModule::Collection) {
        // The Data tab's import and export menus hold collection commands.
        fillMenu(m_importDataMenu, {"acnImportDataFromTXT", "acnImportDataFromDatabase", "acnImportFromColnectAccount"});
        fillMenu(m_exportDataMenu, {"acnExportDataToTXT", "acnExportDataToHTML", "acnExportImages"});
    }
    // Home has no table: its groups are complete after createTabs, so the method ends here for it.
    const QList<PageItem>* items = AModule == TZentaroModule::Collection   ? &collection
                                   : AModule == TZentaroModule::Statistics ? &statistics
                                                                           : nullptr;
    if (!items)
        return;
    for (const PageItem& item : *items) {
        RibbonGroup* group = m_ribbon->group(QString::fromLatin1(item.group));
        if (!group)
            continue;
        switch (item.kind) {
        case ItemKind::Large:
        case ItemKind::Small:
            if (QAction* a = find(item.name))
                item.kind == ItemKind::Large ? group->addLargeButton(a) : group->addSmallButton(a);
            break;
        case ItemKind::Split: {
            QAction* a = find(item.name);
            // Checked before the menu is created, so a page without the main action leaves no
            // unused menu behind, even if it has some of the drop-down actions.
            if (!a)
                break;
            auto* menu = new QMenu(m_window);
            fillMenu(menu, item.items);
            QToolButton* b = group->addSplitButton(a, menu);
            // A Split entry has no field for a button name, so this button gets its object name
            // here to be found by it.
            if (qstrcmp(item.name, "acnSynchro") == 0)
                b->setObjectName(QStringLiteral("btnCollectionSynchro"));
            break;
        }
        case ItemKind::SubMenu: {
            auto* menu = new QMenu(m_window);
            // A sub-menu button has no action of its own, so with an empty menu it would do
            // nothing; the menu is dropped and no button is added.
            if (!fillMenu(menu, item.items)) {
                delete menu;
                break;
            }
            // fillMenu returned true, so the list is not empty, and its first entry is a real
            // action because separators come only after one. The button takes its icon from the
            // first action the page really has: without btnCollectionGridViewDetail, "Table View"
            // shows the icon of the next one found.
            QAction* first = menu->actions().constFirst();
            QToolButton* b = group->addMenuButton(QString::fromLatin1(item.name), tr(item.caption), first->icon(), menu);
            const char* caption = item.caption;
            m_retranslate.append([b, caption] { b->setText(tr(caption)); });
            break;
        }
        }
    }
    // Groups that have just received their first button become visible here.
    hideEmptyGroups();
}

// Shows a group if it has a button or contains a combo box, and hides it otherwise. It sets the
// visibility both ways, so it must run again after buttons are added, as createTabs and
// bindPageActions do at their end.
void TZentaroMainRibbon::hideEmptyGroups()
{
    for (RibbonTab* tab : m_ribbon->tabs())
        for (RibbonGroup* group : tab->groups())
            group->setVisible(!group->buttons().isEmpty() || group->findChild<QComboBox*>());
}

void TZentaroMainRibbon::hideModuleTabs()
{
    // Relies on the module values running from 0 to ZentaroModuleCount - 1. The "Data" tab is not
    // among them and stays as it is.
    for (int i = 0; i < ZentaroModuleCount; ++i)
        m_ribbon->setTabVisible(m_ribbon->tab(tabName(TZentaroModule(i))), false);
}

// Leaves one module tab visible and makes it current. For Collection, Home and Statistics are
// hidden first, then Collection is shown and selected; "Data" is not touched.
void TZentaroMainRibbon::showModuleTab(TZentaroModule AModule)
{
    for (int i = 0; i < ZentaroModuleCount; ++i)
        if (i != int(AModule))
            m_ribbon->setTabVisible(m_ribbon->tab(tabName(TZentaroModule(i))), false);
    RibbonTab* tab = m_ribbon->tab(tabName(AModule));
    m_ribbon->setTabVisible(tab, true);
    m_ribbon->setCurrentTab(tab);
    // The tab row takes the width of the tabs now shown.
    if (auto* bar = m_ribbon->findChild<QTabBar*>(QStringLiteral("ribbonTabBar"))) {
        bar->updateGeometry();
        bar->adjustSize();
    }
}

void TZentaroMainRibbon::updateModuleMenus(TZentaroModule AModule)
{
    // The actions are in no exclusive group, so the loop also has to clear the marks of the other
    // modules. A checkable action toggles itself when triggered: choosing Home while Home is
    // active unchecks it, and a call with Home sets the mark again. setChecked does not emit
    // triggered, so handlers of that signal are not run from here.
    for (int i = 0; i < ZentaroModuleCount; ++i)
        action(QString::fromLatin1(ModuleActionNames[i]))->setChecked(i == int(AModule));
    QAction* current = action(QString::fromLatin1(ModuleActionNames[int(AModule)]));
    // The buttons on all three module tabs are updated, not just the visible one, so each is right
    // when its tab comes up.
    for (QToolButton* b : std::as_const(m_moduleMenuButtons)) {
        b->setText(current->text());
        b->setIcon(current->icon());
    }
}

// Switches the "Data" tab's collection commands: AFindAndReplace covers the one action,
// AImportExport both menu buttons. The buttons are looked up by the names given in createTabs, and
// one that is not found is passed over.
void TZentaroMainRibbon::enableCollectionCommands(bool AFindAndReplace, bool AImportExport)
{
    m_findAndReplace->setEnabled(AFindAndReplace);
    for (const char* name : {"btnImportData", "btnExportData"})
        if (QToolButton* b = m_ribbon->button(QString::fromLatin1(name)))
            b->setEnabled(AImportExport);
}
