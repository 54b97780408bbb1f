#pragma once

// The loading box: a borderless picture with "Loading ..." that covers the wait while a large
// query opens. Shown modeless, centred on its owner, and freed by its caller.

#include <QDialog>

class QFrame;
class QLabel;

// The look the three wait boxes share: 390 x 149, borderless, a stretched background picture
// under an hourglass cursor, and white italic status text.
class TfrmZentaroDlgWaitBase : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmZentaroDlgWaitBase(QWidget* owner = nullptr);

    QFrame* pnlMain = nullptr;

protected:
    // A status label in the shared look, placed on the panel.
    QLabel* addStatusLabel(const QString& objectName);
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    virtual void retranslateUi() = 0;
    // Centre on the owner's window, or on the screen without owner.
    void centreOnOwner();
};

class TfrmZentaroDlgLoading : public TfrmZentaroDlgWaitBase
{
    Q_OBJECT
public:
    explicit TfrmZentaroDlgLoading(QWidget* owner = nullptr);

    // Called by waiting callers between their message-processing steps; the box shows a still
    // picture, so there is nothing to do.
    void RefreshView() {}

    QLabel* labLoading = nullptr;

protected:
    void retranslateUi() override;
};
