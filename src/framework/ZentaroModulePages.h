#pragma once

// The module pages of the main window (Home, the collection browser, statistics) and the
// registry through which the main window finds their classes.
//
// A module page is a tab page (THvxTDIChildForm) that also implements TZentaroModulePage: it
// hands the main window a navigation panel of its own (FNavBarControl), which the window shows
// inside the page's navigation group, and it knows how to make itself current (FormActivate).
// The main window creates each page on the first activation of its group and keeps it.
//
// The main window knows no page class: each page registers its class and a factory for its
// module. RegisterZentaroModulePages() (shell/ZentaroRegistrations.h) registers the program's
// own pages; the main window calls it when it is created and no page is registered yet. Tests
// register small pages of their own before they create the window.
//
// What a page may ask of the main window it asks through the page host
// (framework/ZentaroPageHost.h), never by including the shell.

#include <QMetaObject>
#include <QString>

#include <functional>

class NavigationBar;
class QWidget;
class Ribbon;
class THvxTDIChildForm;

// The three modules, numbered as the navigation groups and the setting StartModule.
enum class TZentaroModule { Home = 0, Collection = 1, Statistics = 2 };
constexpr int ZentaroModuleCount = 3;

class TZentaroModulePage
{
public:
    virtual ~TZentaroModulePage() = default;

    // Makes the page current; reloads its data when forced or when it needs to.
    virtual void FormActivate(bool AForceRefresh) = 0;

    // The main window is closing: the page detaches its "View by" grid views from their data
    // and stops reacting to grid events, so that nothing repaints or reloads while the windows
    // go. Pages without such views keep the default, which does nothing.
    virtual void DetachViewByViews() {}

    // ---- Settings refreshes: the settings dialog calls these on the open pages after the user
    // changed the setting in question. A page that shows nothing of a setting keeps the empty
    // default; a page that does overrides the operation of the same name.
    // The money display format (TSettings::DisplayFormatShow) of every value column and editor.
    virtual void SetCurrencyFormat() {}
    // The scroll-bar mode (TSettings::ScrollbarMode) of the page's lists and grids.
    virtual void SetScrollbarMode() {}
    // The user's captions of the renamable fields (TSettings::RenameCatalog ... RenameCustom3).
    virtual void SetCustomFieldName() {}
    // Refills the filter-parameter choosers (cbParFilter1 to cbParFilter3) and selects the given
    // captions; an empty caption keeps the chooser's current text. The dialog passes none.
    virtual void SetFilterOptions(const QString& AParFilter1 = QString(), const QString& AParFilter2 = QString(),
                                  const QString& AParFilter3 = QString())
    {
    }
    // Reloads the translated lists of the page after the interface language changed.
    virtual void LanguageChanged() {}
    // Fits the page's own drawing to the current colour scheme (TSettings::SkinName).
    virtual void SetFormColorStyle() {}

    // The status editor saved: the page re-reads its status lists and views, and shows the
    // custom-status columns next to the status columns when AShowCustomFields is set. Pages
    // without status views keep the default, which does nothing.
    virtual void StatusesEdited(bool AShowCustomFields) { (void)AShowCustomFields; }
    // The statuses in use changed (another page rebuilt its status list): a page with a status
    // list rebuilds its own, keeping its ticks. The default does nothing.
    virtual void StatusesInUseChanged() {}

    // The panel that the main window moves into the page's navigation group. Its Tag (the
    // dynamic property "Tag") must be non-zero: the window hides such panels when another
    // group becomes active.
    QWidget* FNavBarControl = nullptr;
    // Set by the main window when it opens the page.
    NavigationBar* FNavBar = nullptr;
    Ribbon* FRibbon = nullptr;  // set for the collection page only
};

struct TZentaroModulePageClass
{
    const QMetaObject* pageClass = nullptr;
    // Creates the page (without parent); null when the module has no page class yet.
    std::function<THvxTDIChildForm*()> create;

    bool isValid() const { return pageClass && create; }
};

// Registers (or replaces) the page class of a module.
void RegisterZentaroModulePage(TZentaroModule AModule, const QMetaObject* APageClass,
                               std::function<THvxTDIChildForm*()> ACreate);
// The registered class of a module; invalid when none is registered.
TZentaroModulePageClass ZentaroModulePageClass(TZentaroModule AModule);
// The module whose page class is exactly AClass; -1 when it is none of them.
int ZentaroModuleOfClass(const QMetaObject* AClass);
// Forgets every registration (tests).
void ClearZentaroModulePages();
// Whether any module has a registered page class.
bool AnyZentaroModulePageRegistered();

// Convenience for a page class whose constructor takes an optional parent.
template <class TPage>
void RegisterZentaroModulePage(TZentaroModule AModule)
{
    RegisterZentaroModulePage(AModule, &TPage::staticMetaObject, [] { return new TPage(); });
}
