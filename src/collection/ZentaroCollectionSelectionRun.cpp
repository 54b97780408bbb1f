/*
 * Shows a cancellable progress box and a wait cursor for as long as the object lives. The caller
 * calls Step once per record and ends its loop when that returns false; the destructor restores
 * the cursor and hides the box.
 */
#include "collection/ZentaroCollectionSelectionRun.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>

TZentaroCollectionSelectionRun::TZentaroCollectionSelectionRun(QWidget& APage, int ACount)
{
    m_box = std::make_unique<QProgressDialog>(&APage);
    m_box->setObjectName(QStringLiteral("frmZentaroDlgProgress"));
    m_box->setWindowModality(Qt::ApplicationModal);
    // With automatic reset the box would go back to its start on reaching the maximum, and
    // Position would lose its value.
    m_box->setAutoClose(false);
    m_box->setAutoReset(false);
    m_box->setMinimumDuration(0);
    m_box->setLabelText(QCoreApplication::translate("TfrmZentaroCollection", "Editing Records..."));
    m_box->setCancelButtonText(QCoreApplication::translate("TfrmZentaroCollection", "Cancel"));
    // Leaves about 5 percent for work after the last record: 10 records give 11 steps. At least 1,
    // because a range of 0 to 0 shows a busy indicator.
    m_box->setRange(0, std::max(1, int(std::ceil(1.05 * std::max(0, ACount)))));
    m_box->setValue(0);
    m_box->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursor = true;
    QCoreApplication::processEvents();
}

TZentaroCollectionSelectionRun::~TZentaroCollectionSelectionRun()
{
    if (m_cursor)
        QApplication::restoreOverrideCursor();
    m_box->hide();
}

bool TZentaroCollectionSelectionRun::Step()
{
    const int next = std::min(m_box->maximum(), m_box->value() + 1);
    m_box->setValue(next);
    if (next % 30 == 0)
        QCoreApplication::processEvents();
    return !m_box->wasCanceled();
}

void TZentaroCollectionSelectionRun::SetStatus(const QString& AText)
{
    m_box->setLabelText(AText);
    QCoreApplication::processEvents();
}

void TZentaroCollectionSelectionRun::Finish() { m_box->setValue(m_box->maximum()); }

bool TZentaroCollectionSelectionRun::Stopped() const { return m_box->wasCanceled(); }

int TZentaroCollectionSelectionRun::Position() const { return m_box->value(); }

int TZentaroCollectionSelectionRun::Maximum() const { return m_box->maximum(); }
