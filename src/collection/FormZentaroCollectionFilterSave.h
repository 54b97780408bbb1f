#pragma once

// "Save Filter": asks for the name under which the collection page saves its filter state.
//
// The caller fills slFilter and the items of cbFilters with the names saved already, runs
// the dialog and, on Accepted, saves under cbFilters' trimmed text. OK (also Enter in the
// combo box) keeps the dialog open on a blank name and asks before an existing name (in any
// letter case) is replaced.

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class TfrmZentaroCollectionFilterSave;
}
class QComboBox;
class QLabel;
class QPushButton;

class TfrmZentaroCollectionFilterSave : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroCollectionFilterSave(QWidget* parent = nullptr);
    ~TfrmZentaroCollectionFilterSave() override;

    // The names that exist already; look-ups ignore letter case.
    QStringList slFilter;

    // ---- components (object names are the component names)
    QLabel* labFilters = nullptr;
    QComboBox* cbFilters = nullptr;  // editable: the name typed or chosen
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The trimmed name in the combo box.
    QString FilterName() const;

public Q_SLOTS:
    void btnOKClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmZentaroCollectionFilterSave> ui;
};
