#pragma once

// The export field pickers: "Select Fields for Export" (the item fields), "Select Sort Fields"
// (the sort fields, each ascending or descending) and "Select Fields for Export - Additional"
// (the fields of the quantity, purchase and sale blocks, in three lists). The caller assigns
// its current names before exec() and, after Accepted, reads the ticked rows in position order.
// The pickers read the exportable lists of TDMZentaroTemp and change nothing else.

#include <QDialog>
#include <QStringList>

class MemDataSet;
class QAction;
class QPushButton;
class TZentaroExportFieldGrid;

class TfrmZentaroMultiSelectFieldsExport : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroMultiSelectFieldsExport(QWidget* parent = nullptr);
    ~TfrmZentaroMultiSelectFieldsExport() override;

    QStringList FstFieldNames;  // input: the caller's names in order
    TZentaroExportFieldGrid* list = nullptr;
    MemDataSet* cdsFieldList = nullptr;
    QAction* acnFieldFirst = nullptr;
    QAction* acnFieldUp = nullptr;
    QAction* acnFieldDown = nullptr;
    QAction* acnFieldLast = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The ticked field names in position order (what the caller takes back).
    QStringList SelectedFields() const;

protected:
    TfrmZentaroMultiSelectFieldsExport(QWidget* parent, bool ASortPicker);
    void showEvent(QShowEvent* event) override;

private:
    bool m_marked = false;
};

class TfrmZentaroMultiSelectFieldsSortExport : public TfrmZentaroMultiSelectFieldsExport
{
    Q_OBJECT

public:
    explicit TfrmZentaroMultiSelectFieldsSortExport(QWidget* parent = nullptr);
    // The ticked entries in position order, " DESC " after a descending one.
    QStringList SelectedSortEntries() const;
};

class TfrmZentaroMultiSelectFieldsExportAdditional : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroMultiSelectFieldsExportAdditional(QWidget* parent = nullptr);
    ~TfrmZentaroMultiSelectFieldsExportAdditional() override;

    QStringList FstFieldNamesQuantites, FstFieldNamesPurchases, FstFieldNamesSales;
    TZentaroExportFieldGrid* quantities = nullptr;
    TZentaroExportFieldGrid* purchases = nullptr;
    TZentaroExportFieldGrid* sales = nullptr;
    MemDataSet* cdsFieldListQuantites = nullptr;
    MemDataSet* cdsFieldListPurchases = nullptr;
    MemDataSet* cdsFieldListSales = nullptr;
    int FDragSource = 0;  // the list a drag started in: 1 quantities, 2 purchases, 3 sales
    QAction* acnFieldFirst = nullptr;
    QAction* acnFieldUp = nullptr;
    QAction* acnFieldDown = nullptr;
    QAction* acnFieldLast = nullptr;
    QAction* acnFieldUp2 = nullptr;
    QAction* acnFieldDown2 = nullptr;
    QAction* acnFieldUp3 = nullptr;
    QAction* acnFieldDown3 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_marked = false;
};
