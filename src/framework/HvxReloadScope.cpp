/*
 * Ties a page reload's set-up to the constructor and its reversal to the destructor, which
 * restores controls first, then box, then cursor.
 */
#include "framework/HvxReloadScope.h"

#include "framework/HvxFunctions.h"
#include "framework/HvxTDI.h"
#include "framework/HvxWaitBoxes.h"

#include <QApplication>
#include <QWidget>

ReloadScope::ReloadScope(QWidget& APage, std::unique_ptr<HvxWaitBox>& ABox)
    : m_page(APage), m_box(ABox), m_main(HvxTDIMainFormWidget())
{
    DisableFormControls(m_main, &m_page);
    m_box = WaitUi().showLoading();
    if (m_box)
        m_box->refresh();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

ReloadScope::~ReloadScope()
{
    EnableFormControls(m_main, &m_page);
    // Pending repaints run while the box still stands; user input stays queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_box.reset();
    QApplication::restoreOverrideCursor();
}
