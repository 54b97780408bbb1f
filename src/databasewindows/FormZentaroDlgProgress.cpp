/*
 * Adds a status line and a bar from 0 to 100 to the shared wait panel. The constructor inserts
 * both ahead of the panel's closing stretch, and callers then drive them through the public
 * pointers.
 */
#include "databasewindows/FormZentaroDlgProgress.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

TfrmZentaroDlgProgress::TfrmZentaroDlgProgress(QWidget* owner) : TfrmZentaroDlgWaitBase(owner)
{
    setObjectName(QStringLiteral("frmZentaroDlgProgress"));
    labStatus = addStatusLabel(QStringLiteral("labStatus"));

    ProgressBar = new QProgressBar(pnlMain);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setFixedSize(269, 25);
    ProgressBar->setTextVisible(false);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ProgressBar);
    row->addStretch(1);
    auto* inner = static_cast<QVBoxLayout*>(pnlMain->layout());
    inner->insertLayout(inner->count() - 1, row);

    tmrFormRefresh = new QTimer(this);
    tmrFormRefresh->setObjectName(QStringLiteral("tmrFormRefresh"));
    tmrFormRefresh->setInterval(1);

    retranslateUi();
}

void TfrmZentaroDlgProgress::retranslateUi()
{
    const QString text = tr("Loading ...");
    // A text set by the caller differs from the previous translation and is kept. The comparison
    // has to come before m_defaultText takes the new translation.
    if (labStatus->text().isEmpty() || labStatus->text() == m_defaultText)
        labStatus->setText(text);
    m_defaultText = text;
}
