#pragma once

// The About window: the program's title and version, a "Close" button.

#include <QDialog>

class QLabel;
class QPushButton;

class TfrmZentaroDlgAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmZentaroDlgAbout(QWidget* owner = nullptr);

    QLabel* labAboutApp = nullptr;
    QLabel* labVersion1 = nullptr;
    QLabel* labVersion2 = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
