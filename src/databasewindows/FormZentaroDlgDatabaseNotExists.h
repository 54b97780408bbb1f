#pragma once

// Asks what to do with a remembered database file that no longer exists: "Search" for it
// (FiType 0), "Remove" it from the list of known databases (1) or "Cancel" (2). Every button,
// and Escape, closes the dialog with the OK result; only FiType tells them apart. The caller
// fills labDatabase (the file name) and labPath (the full path) and shows it modally.

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmZentaroDlgDatabaseNotExists;
}
class QLabel;
class QPushButton;

class TfrmZentaroDlgDatabaseNotExists : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmZentaroDlgDatabaseNotExists(QWidget* owner = nullptr);
    ~TfrmZentaroDlgDatabaseNotExists() override;

    int FiType = 2;

    QLabel* labDatabase = nullptr;
    QLabel* labPath = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnCancel = nullptr;

public Q_SLOTS:
    void btnSearchClick();
    void btnRemoveClick();
    void btnCancelClick();
    // Escape answers as "Cancel" does.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmZentaroDlgDatabaseNotExists> ui;
};
