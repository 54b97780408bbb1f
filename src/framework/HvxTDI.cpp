/*
 * Turns a page's window events into calls on the host, which is looked up from one registered main
 * form at each use. FTabParent and FMinimizedParent select the path taken; the code here only
 * reads them, and the setters change them. Without a host, docking and parking are skipped.
 */
#include "framework/HvxTDI.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QTimer>
#include <QWindowStateChangeEvent>

namespace {
// The guarded pointer turns null when the form is destroyed, so later lookups find no host instead
// of a dangling one.
QPointer<QWidget> g_mainForm;
}

void HvxTDISetMainForm(QWidget* mainForm)
{
    g_mainForm = mainForm;
}

QWidget* HvxTDIMainFormWidget()
{
    return g_mainForm.data();
}

HvxTDIMainForm* HvxTDIHost()
{
    // The interface is unrelated to QWidget, so a runtime cast is needed; a null form gives null.
    return dynamic_cast<HvxTDIMainForm*>(g_mainForm.data());
}

THvxTDIChildForm::THvxTDIChildForm(QWidget* AOwner) : QWidget(AOwner, Qt::Window)
{
}

bool THvxTDIChildForm::AllowClose()
{
    return FormCloseQuery();
}

void THvxTDIChildForm::ActivateEx()
{
    HvxTDIMainForm* host = HvxTDIHost();
    if (FTabParent) {
        if (host) {
            // A docked page that was parked in the navigation bar comes back with its tab.
            if (FMinimizedParent)
                host->HandleMaximize(this);
            // OpenChildForm takes the pointer by reference, which "this" cannot bind to.
            QWidget* self = this;
            host->OpenChildForm(metaObject(), self, false);
            if (!isVisible())
                show();
        }
        return;
    }
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    // The navigation item goes first, then any minimised or maximised state, so show() brings up a
    // normal window.
    if (FMinimizedParent && host)
        host->HandleMaximize(this);
    if (windowState() != Qt::WindowNoState)
        setWindowState(Qt::WindowNoState);
    show();
}

void THvxTDIChildForm::DoShow()
{
    if (FIsDoneShowing)
        return;
    // Set before the handlers run, so a show event raised inside them does not run them again.
    FIsDoneShowing = true;
    FormShow();
    Q_EMIT OnShow();
}

void THvxTDIChildForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    DoShow();
}

void THvxTDIChildForm::closeEvent(QCloseEvent* event)
{
    if (!AllowClose()) {
        event->ignore();
        return;
    }
    // Reached only when the query agreed, so FormClose never runs for a refused close.
    QWidget::closeEvent(event);
    FormClose();
}

void THvxTDIChildForm::dockAgain()
{
    if (HvxTDIMainForm* host = HvxTDIHost()) {
        QWidget* self = this;
        host->OpenChildForm(metaObject(), self, false);
    }
}

void THvxTDIChildForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const Qt::WindowStates now = windowState();
        const Qt::WindowStates before = change->oldState();
        if ((now & Qt::WindowMinimized) && !(before & Qt::WindowMinimized)) {
            // Minimised as any window; then the host parks it. The host hides the page, which
            // must not happen inside the window system's own state change.
            if (HvxTDIHost())
                QTimer::singleShot(0, this, [this] {
                    // Looked up again because the main form may be gone when the timer fires.
                    if (HvxTDIMainForm* host = HvxTDIHost())
                        host->HandleMinimize(this);
                });
        } else if ((now & Qt::WindowMaximized) && !(before & Qt::WindowMaximized) && !isModal() && HvxTDIHost()) {
            // Maximising a floating page docks it again instead.
            setWindowState(before & ~Qt::WindowMaximized);
            // Deferred until the state change is over; with the page as context, the call is
            // dropped if the page is destroyed first.
            QTimer::singleShot(0, this, [this] { dockAgain(); });
        }
    } else if (event->type() == QEvent::WindowTitleChange) {
        // Only a docked page has a tab to rename.
        if (FTabParent)
            if (HvxTDIMainForm* host = HvxTDIHost())
                host->SetTabCaption(FTabParent, windowTitle());
    }
}
