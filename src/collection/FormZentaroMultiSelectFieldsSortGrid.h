#pragma once

// "Select Sort Fields": the sort picker of the collection page. It offers the columns of a
// table view that the user may show or hide (not the status and small-picture columns, nor
// columns the list cannot sort by), ticked and first when they are among the current sort keys
// (in the keys' order, with their direction), the others after them in column order. The user
// ticks, orders (four move buttons, or dragging a row onto another) and sets each row's
// direction; the caller reads the ticked rows of cdsFieldList in Position order after OK.
//
//   TfrmZentaroMultiSelectFieldsSortGrid dlg;
//   dlg.FGridView = view; dlg.FSortFields = keys; dlg.FSortDescFields = desc;
//   if (dlg.exec() == QDialog::Accepted) ... dlg.SelectedRows() ...
//
// cdsFieldList: Selected, ParameterFieldName (the column's field, not the sort key), SortOrder
// (1 ascending, 2 descending, -1 after an untick, null when never ticked), Position,
// ParameterName (the caption). Ticking sets SortOrder 1, unticking -1.

#include "collection/ZentaroCollectionHeaderSort.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

class DataSetModel;
class GridRowDrag;
class GridView;
class MemDataSet;
class QPushButton;

class TfrmZentaroMultiSelectFieldsSortGrid : public QDialog
{
    Q_OBJECT

public:
    enum TMoveField { mfFirst = 1, mfUp = 2, mfDown = 3, mfLast = 4, mfFromTo = 10 };
    struct TSortRow
    {
        QString field;
        bool descending = false;
    };

    explicit TfrmZentaroMultiSelectFieldsSortGrid(QWidget* AParent = nullptr);
    ~TfrmZentaroMultiSelectFieldsSortGrid() override;

    // Inputs, read on show and never changed.
    QPointer<GridView> FGridView;
    QStringList FSortFields;
    QStringList FSortDescFields;
    // The settings the sort keys follow; taken from TSettings when the dialog is made.
    TCollectionSortSettings FSortSettings;

    MemDataSet* cdsFieldList = nullptr;
    DataSetModel* dsFieldList = nullptr;
    GridView* tvFieldList = nullptr;
    QPushButton* btnMoveFirst = nullptr;
    QPushButton* btnMoveUp = nullptr;
    QPushButton* btnMoveDown = nullptr;
    QPushButton* btnMoveLast = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Builds the list from the inputs (done on the first show); the first row is current.
    void FillFieldList();
    // Moves the current row (mfFirst .. mfLast), or the row at position AFrom onto position ATo
    // (mfFromTo); the row current before stays current.
    void MoveField(int AMode, int AFrom = 0, int ATo = 0);
    // The ticked rows in Position order.
    QList<TSortRow> SelectedRows() const;
    // The sort key of a column's field under ASettings (the caller's form of its sort lists).
    static QString SortKey(const QString& AField, const TCollectionSortSettings& ASettings);
    // The field of the row at APosition, empty when none holds it.
    QString FieldAtPosition(int APosition) const;

    void accept() override;

protected:
    void changeEvent(QEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;

private:
    void retranslateUi();
    void setCurrentField(const QString& AField);

    GridRowDrag* FRowDrag = nullptr;
    bool FFilled = false;
    bool FLoading = false;
};
