/*
 * Docks forms as tabs, each in a sheet of its own, and parks minimized forms as items of the
 * navigation bar. A form that is an HvxTDIChildForm carries both links itself: its tab sheet, set
 * when docking, and its bar item, set by HandleMinimize(). A click on the item searches for the
 * form with that link and activates it; HandleMaximize() then has the task of removing the item
 * and clearing the link. Two further methods swap the controls shown inside a bar group.
 */
#include "shell/ZentaroMainPageDock.h"

#include "framework/HvxFunctionsUi.h"
#include "framework/HvxTDI.h"
#include "framework/ZentaroModulePages.h"
#include "platform/ui/NavigationBar.h"
#include "shell/FormZentaroMainIcons.h"

#include <QApplication>
#include <QLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------------------------
// Tab sheets

TZentaroTabSheet::TZentaroTabSheet(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

QWidget* TZentaroTabSheet::form() const
{
    // The sheet's layout is a child object too, so the cast is needed to skip it. An empty sheet
    // gives null.
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child))
            return w;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Docking

TZentaroMainPageDock::TZentaroMainPageDock(QTabWidget* ATabs, NavigationBar* ANavBar, QObject* AParent)
    : QObject(AParent), m_tabs(ATabs), m_navBar(ANavBar)
{
    // The bar reports a name, but forms remember the item itself, so the name is resolved first.
    // An unknown name gives null, which the handler ignores.
    connect(m_navBar, &NavigationBar::itemClicked, this,
            [this](const QString& name) { MaximizeFormFromNavBar(m_navBar->item(name)); });
}

QWidget* TZentaroMainPageDock::currentForm() const
{
    auto* sheet = qobject_cast<TZentaroTabSheet*>(m_tabs->currentWidget());
    return sheet ? sheet->form() : nullptr;
}

// AForm works both ways: a given form is raised or docked, while for null a form is found or
// created by class and written back to the caller's variable. It stays null when nothing could be
// made.
void TZentaroMainPageDock::OpenChildForm(const QMetaObject* AFormClass, QWidget*& AForm, bool ANewInstance)
{
    const HourGlass hourGlass;
    if (AForm) {
        auto* child = dynamic_cast<HvxTDIChildForm*>(AForm);
        if (child) {
            if (auto* sheet = qobject_cast<QWidget*>(child->GetTabParent())) {
                // The remembered sheet counts only if it is still a tab here; otherwise the form
                // is docked anew below.
                if (m_tabs->indexOf(sheet) >= 0) {
                    m_tabs->setCurrentWidget(sheet);
                    return;
                }
            }
        }
        if (AForm->isVisible())
            AForm->hide();
    } else {
        if (!AFormClass)
            return;
        if (!ANewInstance) {
            TZentaroTabSheet* found = nullptr;
            for (int i = 0; i < m_tabs->count(); ++i) {
                auto* sheet = qobject_cast<TZentaroTabSheet*>(m_tabs->widget(i));
                if (!sheet)
                    continue;
                // inherits() also accepts derived classes. The loop does not stop at a hit, so
                // with several matching sheets the last tab wins.
                for (QObject* c : sheet->children())
                    if (c->metaObject()->inherits(AFormClass))
                        found = sheet;
            }
            if (found) {
                m_tabs->setCurrentWidget(found);
                AForm = found->form();
                return;
            }
        }
        const int module = ZentaroModuleOfClass(AFormClass);
        if (module >= 0) {
            AForm = ZentaroModulePageClass(TZentaroModule(module)).create();
        } else {
            // newInstance() works only for a class with an invokable constructor without arguments
            // and gives null otherwise. An object that is no widget is deleted at once, and
            // deleting null does no harm.
            QObject* created = AFormClass->newInstance();
            AForm = qobject_cast<QWidget*>(created);
            if (!AForm)
                delete created;
        }
        if (!AForm)
            return;
    }

    // Dock the form in a new tab sheet.
    auto* sheet = new TZentaroTabSheet;
    // Packs the form's size before the layout changes it: 800 x 600 becomes 8000600. Width and
    // height come back by dividing by 10000 and taking the remainder, as long as the height is
    // below 10000.
    sheet->Tag = AForm->width() * 10000 + AForm->height();
    if (auto* child = dynamic_cast<HvxTDIChildForm*>(AForm))
        child->SetTabParent(sheet);
    AForm->hide();
    // The title must be read before it is cleared, since the tab takes it as its caption.
    const QString caption = AForm->windowTitle();
    AForm->setWindowTitle(QString());
    // Qt::Widget drops the window flags, so the form sits inside the sheet instead of floating as
    // a window of its own.
    AForm->setParent(sheet, Qt::Widget);
    sheet->layout()->addWidget(AForm);
    const int index = m_tabs->addTab(sheet, caption);
    m_tabs->setTabVisible(index, false);
    // hide() and setParent() leave the form hidden; without show() the tab would come up empty.
    if (!AForm->isVisible())
        AForm->show();
    m_tabs->setTabVisible(index, true);
    m_tabs->setCurrentIndex(index);
}

void TZentaroMainPageDock::SetTabCaption(QObject* ATab, const QString& ACaption)
{
    auto* sheet = qobject_cast<TZentaroTabSheet*>(ATab);
    // A blank caption is ignored and the tab keeps its old text. Trimming serves this test only;
    // the caption is set as given.
    if (!sheet || ACaption.trimmed().isEmpty())
        return;
    const int index = m_tabs->indexOf(sheet);
    if (index >= 0)
        m_tabs->setTabText(index, ACaption);
}

void TZentaroMainPageDock::HideActiveGroupControls(const QString& AGroup)
{
    QWidget* control = AGroup.isEmpty() ? nullptr : m_navBar->groupControl(AGroup);
    if (!control)
        return;
    for (QObject* child : control->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // A widget without the "Tag" property reads as 0 and stays visible, so only controls
        // marked with another value are swapped out.
        if (!w || w->property("Tag").toInt() == 0)
            continue;
        w->hide();
        // Taken out of the layout but still a child of the group, so the list being walked does
        // not change and ShowActiveGroupControl() can add it again.
        if (control->layout())
            control->layout()->removeWidget(w);
    }
}

void TZentaroMainPageDock::ShowActiveGroupControl(const QString& AGroup, QWidget* AControl)
{
    QWidget* control = AGroup.isEmpty() ? nullptr : m_navBar->groupControl(AGroup);
    if (!control || !AControl || !AControl->parentWidget())
        return;
    if (AControl->parentWidget() != control)
        AControl->setParent(control);
    // The group only grows: at height 150 a control needing 200 raises its minimum to 200, while a
    // group of 250 stays as it is.
    if (control->height() < AControl->minimumHeight())
        control->setMinimumHeight(AControl->minimumHeight());
    // The index test keeps a control that is already in the layout from being added twice.
    if (control->layout() && control->layout()->indexOf(AControl) < 0)
        control->layout()->addWidget(AControl);
    // Needed after both HideActiveGroupControls() and a change of parent, as each leaves the
    // control hidden.
    AControl->show();
}

void TZentaroMainPageDock::HandleMinimize(QWidget* AForm, const QString& AFallbackGroup)
{
    if (!AForm)
        return;
    AForm->hide();
    QString group = m_navBar->activeGroup();
    if (group.isEmpty())
        group = AFallbackGroup;
    // The counter is not lowered when an item goes, so names are not reused: after nbiMinimized2
    // comes nbiMinimized3, even if the second was removed. Clicks are resolved by this name.
    const QString name = QStringLiteral("nbiMinimized%1").arg(++m_minimizedItems);
    QToolButton* item = m_navBar->addItem(group, name, AForm->windowTitle(), ZentaroMainIcon(QStringLiteral("minimized")));
    if (!item)
        return;
    item->setToolTip(AForm->windowTitle());
    item->setVisible(true);
    if (auto* child = dynamic_cast<HvxTDIChildForm*>(AForm))
        child->SetMinimizedParent(item);
}

void TZentaroMainPageDock::HandleMaximize(QWidget* AForm)
{
    auto* child = dynamic_cast<HvxTDIChildForm*>(AForm);
    if (!child)
        return;
    auto* item = qobject_cast<QToolButton*>(child->GetMinimizedParent());
    // Looking the name up must lead back to this very button; an item that is not in this bar is
    // left alone.
    if (!item || m_navBar->item(item->objectName()) != item)
        return;
    m_navBar->removeItem(item);
    // Cleared along with the item, so the form no longer points at a removed button and counts as
    // not minimized.
    child->SetMinimizedParent(nullptr);
}

void TZentaroMainPageDock::MaximizeFormFromNavBar(QObject* Sender)
{
    if (!Sender)
        return;
    // No list of minimized forms is kept, so all widgets of the application are searched for the
    // one linked to the clicked item.
    const QList<QWidget*> widgets = QApplication::allWidgets();
    for (QWidget* w : widgets) {
        auto* child = dynamic_cast<HvxTDIChildForm*>(w);
        if (child && child->GetMinimizedParent() == Sender)
            child->ActivateEx();
    }
}
