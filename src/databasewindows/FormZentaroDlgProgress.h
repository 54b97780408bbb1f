#pragma once

// The progress box: the loading box's look with a status line and a progress bar. The caller
// sets the text, the bar's maximum and position, and lets the box repaint between steps.
// Shown modeless and freed by its caller.

#include "databasewindows/FormZentaroDlgLoading.h"

class QProgressBar;
class QTimer;

class TfrmZentaroDlgProgress : public TfrmZentaroDlgWaitBase
{
    Q_OBJECT
public:
    explicit TfrmZentaroDlgProgress(QWidget* owner = nullptr);

    QLabel* labStatus = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QTimer* tmrFormRefresh = nullptr;  // 1 ms, off; callers may use it to drive repaints

protected:
    void retranslateUi() override;

private:
    QString m_defaultText;
};
