#pragma once

// "Load Settings": asks which saved export setting to load. The caller fills dbeName with the
// saved names (FExportType says which export's file they come from); OK closes with Accepted
// without checks, and the caller reads dbeName's text, trimmed (empty for an empty list).

#include <QDialog>

class QComboBox;
class QPushButton;

class TfrmZentaroExportLoadSettings : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroExportLoadSettings(QWidget* parent = nullptr);

    int FExportType = 1;
    QComboBox* dbeName = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
