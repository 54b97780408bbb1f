#pragma once

// The status box: the loading box's look with one line of text that the caller sets to the
// current step ("Opening Database...", "Creating Database...", "Updating Database...",
// "Checking Database..."). Shown modeless and freed by its caller.

#include "databasewindows/FormZentaroDlgLoading.h"

class TfrmZentaroDlgLoadingMsgOnly : public TfrmZentaroDlgWaitBase
{
    Q_OBJECT
public:
    explicit TfrmZentaroDlgLoadingMsgOnly(QWidget* owner = nullptr);

    QLabel* labStatus = nullptr;

protected:
    void retranslateUi() override;

private:
    QString m_defaultText;  // the translated "Loading ..." while the caller has set nothing
};
