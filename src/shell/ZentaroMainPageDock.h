#pragma once

// Where the main window's pages live: each page form sits in a tab sheet of the module tab
// control (pcForms); a minimised page is parked as an item of the navigation pane's active
// group and comes back from there; a module page's navigation panel is shown inside its
// navigation group while the page is active.
//
// The part knows the tab control and the navigation pane; which module is active and what the
// ribbon shows is the window's business.

#include <QObject>
#include <QWidget>

class NavigationBar;
class QTabWidget;

// A tab sheet of the module tab control: holds exactly one page form. Tag: the page's width
// times 10000 plus its height when it was docked.
class TZentaroTabSheet : public QWidget
{
    Q_OBJECT
public:
    explicit TZentaroTabSheet(QWidget* parent = nullptr);
    int Tag = 0;
    // The first form on the sheet, or null.
    QWidget* form() const;
};

class TZentaroMainPageDock : public QObject
{
public:
    TZentaroMainPageDock(QTabWidget* ATabs, NavigationBar* ANavBar, QObject* AParent);

    // Shows AForm's tab; without AForm the one form of AFormClass (unless ANewInstance), or a
    // new one, made through the module-page registry or the class's invokable constructor and
    // docked in a new tab sheet. AForm gives back the form shown.
    void OpenChildForm(const QMetaObject* AFormClass, QWidget*& AForm, bool ANewInstance);
    // Renames a sheet's tab; blank captions and objects other than sheets are ignored.
    void SetTabCaption(QObject* ATab, const QString& ACaption);
    // The form of the current tab, or null.
    QWidget* currentForm() const;

    // Hides AForm and parks it as an item of the active navigation group (AFallbackGroup when
    // none is active).
    void HandleMinimize(QWidget* AForm, const QString& AFallbackGroup);
    // Removes the parked item of a form that is shown again.
    void HandleMaximize(QWidget* AForm);
    // Shows the forms parked as the item Sender.
    void MaximizeFormFromNavBar(QObject* Sender);

    // Puts the pages' panels (the widgets with a Tag) out of the group's control.
    void HideActiveGroupControls(const QString& AGroup);
    // Shows a page's navigation panel inside the group's control.
    void ShowActiveGroupControl(const QString& AGroup, QWidget* AControl);

private:
    QTabWidget* m_tabs;
    NavigationBar* m_navBar;
    int m_minimizedItems = 0;
};
