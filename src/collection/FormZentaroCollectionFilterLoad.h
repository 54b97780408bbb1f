#pragma once

// "Load Filter": asks which saved filter the collection page loads, and deletes saved
// filters.
//
// The caller fills the items of cbFilters with the saved names, selects the first, runs the
// dialog and, on Accepted, loads the section named by cbFilters' trimmed text. OK keeps the
// dialog open while no name is chosen. Delete asks first; on Yes it removes the section from
// the filters file (Settings->IniUserFilters) at once and closes the dialog as cancelled, so
// nothing is loaded.

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmZentaroCollectionFilterLoad;
}
class QComboBox;
class QLabel;
class QPushButton;

class TfrmZentaroCollectionFilterLoad : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroCollectionFilterLoad(QWidget* parent = nullptr);
    ~TfrmZentaroCollectionFilterLoad() override;

    // ---- components (object names are the component names)
    QLabel* labFilters = nullptr;
    QComboBox* cbFilters = nullptr;  // fixed list of the saved names
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnDelete = nullptr;

    // The trimmed name chosen.
    QString FilterName() const;

public Q_SLOTS:
    void btnOKClick();
    void btnDeleteClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmZentaroCollectionFilterLoad> ui;
};
