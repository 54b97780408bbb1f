#pragma once

// Module pages that the main window docks into tabs.
//
// A page (THvxTDIChildForm) lives in one of three states: docked in a tab sheet of the main
// window (tab parent set), minimised to an item of the navigation bar (hidden, minimized parent
// set), or floating as a window of its own. The page turns its own window commands into calls
// of the host interface that the application's main form implements: minimising asks the host
// to park it in the navigation bar, maximising a floating page docks it again, and a caption
// change renames its tab. Its show handler (FormShow / OnShow) runs once per page lifetime,
// although docking, minimising and restoring show the form again.

#include <QPointer>
#include <QWidget>

class THvxTDIChildForm;

// The page side, through which the main window stores and reads where the page lives.
class HvxTDIChildForm
{
public:
    virtual ~HvxTDIChildForm() = default;
    // Whether the page may close now (its close query).
    virtual bool AllowClose() = 0;
    // Brings the page to the user: its tab, its floating window, or back from the navigation bar.
    virtual void ActivateEx() = 0;
    virtual QObject* GetTabParent() const = 0;
    virtual void SetTabParent(QObject* AValue) = 0;
    virtual QObject* GetMinimizedParent() const = 0;
    virtual void SetMinimizedParent(QObject* AValue) = 0;
};
#define HvxTDIChildForm_iid "{6F1B2C0E-4D7A-4B8E-9E51-2A7C3D9F0B61}"
Q_DECLARE_INTERFACE(HvxTDIChildForm, HvxTDIChildForm_iid)

// The host side, implemented by the main window.
class HvxTDIMainForm
{
public:
    virtual ~HvxTDIMainForm() = default;
    // Hides the page and parks it as a navigation-bar item carrying its caption; stores the
    // item as the page's minimized parent.
    virtual void HandleMinimize(QWidget* AForm) = 0;
    // Removes and frees the page's navigation-bar item and clears its minimized parent.
    virtual void HandleMaximize(QWidget* AForm) = 0;
    // Activates the tab holding the page; a page without a tab is docked into a new tab sheet
    // (which takes the page's caption) and that sheet becomes its tab parent. With AForm null
    // the host creates a page of AFormClass and hands it back in AForm.
    virtual void OpenChildForm(const QMetaObject* AFormClass, QWidget*& AForm, bool ANewInstance) = 0;
    // Renames a tab sheet; ignored for a blank caption or when ATab is no tab sheet.
    virtual void SetTabCaption(QObject* ATab, const QString& ACaption) = 0;
};
#define HvxTDIMainForm_iid "{C3A95E27-81F4-4E0B-B6D2-5F08A4E7C913}"
Q_DECLARE_INTERFACE(HvxTDIMainForm, HvxTDIMainForm_iid)

// The application's main form, which pages ask for the host interface. The main window
// registers itself at creation.
void HvxTDISetMainForm(QWidget* mainForm);
QWidget* HvxTDIMainFormWidget();
// The host interface of the main form, or null when there is none or it has no such interface.
HvxTDIMainForm* HvxTDIHost();

class THvxTDIChildForm : public QWidget, public HvxTDIChildForm
{
    Q_OBJECT
    Q_INTERFACES(HvxTDIChildForm)
public:
    explicit THvxTDIChildForm(QWidget* AOwner = nullptr);

    bool AllowClose() override;
    void ActivateEx() override;
    QObject* GetTabParent() const override { return FTabParent.data(); }
    void SetTabParent(QObject* AValue) override { FTabParent = AValue; }
    QObject* GetMinimizedParent() const override { return FMinimizedParent.data(); }
    void SetMinimizedParent(QObject* AValue) override { FMinimizedParent = AValue; }

    bool IsDoneShowing() const { return FIsDoneShowing; }

Q_SIGNALS:
    // The page's show event: once, on its first show.
    void OnShow();

protected:
    // The page's own show handler; runs once, on the first show.
    virtual void FormShow() {}
    // The page's close query: false keeps it open.
    virtual bool FormCloseQuery() { return true; }
    // The page's own close handler.
    virtual void FormClose() {}

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void DoShow();
    void dockAgain();

    bool FIsDoneShowing = false;
    QPointer<QObject> FMinimizedParent;
    QPointer<QObject> FTabParent;
};
