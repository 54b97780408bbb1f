#pragma once

// The side question of the item editor's picture commands ("Question"): under a question chosen
// by the caller, the user picks the side of the coin. Created per use and shown modally:
//
//   TfrmZentaroDlgImageQuestion dlg(this);
//   dlg.labQuestion->setText(tr("Add selected image to ?"));
//   if (dlg.exec() == QDialog::Accepted) ... dlg.FimageType (1 front, 2 back)

#include <QDialog>

class QLabel;
class QPushButton;

class TfrmZentaroDlgImageQuestion : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroDlgImageQuestion(QWidget* parent = nullptr);

    // 0 nothing chosen (Cancel), 1 front, 2 back.
    int FimageType = 0;

    QLabel* labQuestion = nullptr;
    QLabel* imgQuestion = nullptr;
    QPushButton* btnFront = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void retranslate();
    void choose(int AType);
};

// Asks AQuestion over AParent: 1 front, 2 back, 0 cancelled.
int AskImageSide(QWidget* AParent, const QString& AQuestion);
