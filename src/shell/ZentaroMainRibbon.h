#pragma once

// The main window's ribbon and its commands.
//
// The part makes the window's own commands (the actions acnExit, acnDataStatus, ... by their
// object names), the three module tabs and the always visible "Data" tab with their groups, the
// quick-access bar, the "Modules" sub-menu of each module tab and the Data tab's import and
// export menus. A module page's commands join its tab's groups when the page first opens,
// found on the page by their object names (bindPageActions). Only one module tab shows at a
// time, beside "Data".
//
// The window wires the commands to its routines; the part keeps the ribbon's own state (the
// actions by name, the menus, the texts to re-apply on a language switch). Its texts belong to
// the window's translation context.

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QToolButton;
class Ribbon;
enum class TZentaroModule;

class TZentaroMainRibbon : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(TfrmZentaroMain)

public:
    // Makes the commands and the ribbon, which becomes AWindow's menu widget. ADatabasePicker
    // (the picker of the open database) goes into the Data tab's "Database" group.
    TZentaroMainRibbon(QMainWindow* AWindow, QWidget* ADatabasePicker);

    ::Ribbon* ribbon() const { return m_ribbon; }

    // The command of that name (acnExit, acnModuleHome, ...), or null; all their names.
    QAction* action(const QString& AName) const;
    QStringList actionNames() const;
    // "Find And Replace" of the Data tab: runs the collection page's command of that name.
    QAction* findAndReplace() const { return m_findAndReplace; }

    // Puts a module page's commands on its ribbon tab (and the Data tab's import and export
    // menus), found by their object names; a page that lacks a command gets no button for it.
    void bindPageActions(TZentaroModule AModule, QWidget* APage);
    // Shows the module's tab alone beside "Data" and makes it current.
    void showModuleTab(TZentaroModule AModule);
    // Hides the three module tabs.
    void hideModuleTabs();
    // Ticks the module's command and shows it on the "Modules" sub-menu buttons.
    void updateModuleMenus(TZentaroModule AModule);
    // The Data tab's collection commands: "Find And Replace", "Import Data", "Export Data".
    void enableCollectionCommands(bool AFindAndReplace, bool AImportExport);

    // Re-applies every text (after a language switch).
    void retranslate();

    // The object name of a module's ribbon tab.
    static QString tabName(TZentaroModule AModule);

private:
    void createActions();
    void createTabs(QWidget* ADatabasePicker);
    // Groups of a module tab stay hidden until a page gives them a command.
    void hideEmptyGroups();

    QMainWindow* m_window;
    ::Ribbon* m_ribbon = nullptr;
    QHash<QString, QAction*> m_actions;
    QAction* m_findAndReplace = nullptr;
    QList<QToolButton*> m_moduleMenuButtons;  // the "Modules" sub-menu of each module tab
    QMenu* m_moduleMenu = nullptr;
    QMenu* m_importDataMenu = nullptr;
    QMenu* m_exportDataMenu = nullptr;
    QList<std::function<void()>> m_retranslate;  // re-applies each translatable text
};
