#pragma once

// One list of an export field picker: the in-memory rows (Selected, ParameterName,
// ParameterFieldName, SortOrder, Position) shown in a grid in ascending Position, with the
// move commands and row drag and drop within the grid. The rules live in the pure functions of
// data/ZentaroExportText.h; this class keeps the dataset and the grid in step with them.

#include "data/ZentaroExportText.h"

#include <QObject>
#include <QPoint>

class DataSetModel;
class GridRowDrag;
class GridView;
class MemDataSet;
class QMimeData;
class QWidget;

class TZentaroExportFieldGrid : public QObject
{
    Q_OBJECT

public:
    TZentaroExportFieldGrid(const QString& ADataSetName, bool ASortPicker, QWidget* AGridParent);
    ~TZentaroExportFieldGrid() override;

    MemDataSet* cdsFieldList = nullptr;
    GridView* grid = nullptr;

    // Builds the rows from an exportable list (all unticked); the first row is current.
    void LoadFieldList(const TExportFieldList& AFields);
    // Ticks and orders the caller's names (see MarkSelectedFields); the first row is current.
    void MarkSelectedFields(const QStringList& ANames);
    // Moves the current row (modes 1 to 4) or the row at position AFrom to ATo (mode 10); the
    // moved row stays current.
    void MoveField(int AMode, int AFrom = 0, int ATo = 0);

    TExportFieldRows rows() const;
    QStringList selectedFieldNames() const;  // ticked rows in position order
    QStringList selectedSortEntries() const; // with " DESC " after a descending row
    int rowCount() const;

    // The data a row drag of this list carries; a drop takes only its own list's rows.
    QMimeData* createRowDragData(int ARow) const;

    // Position of the dragged row and of the drop row.
    int FStartDragPos = 0;
    int FEndDragPos = 0;

Q_SIGNALS:
    void dragStarted();

private:
    void setRows(const TExportFieldRows& ARows, const QString& ACurrentField);
    int positionOfViewRow(int ARow) const;

    bool m_sortPicker = false;
    bool m_loading = false;
    DataSetModel* m_model = nullptr;
    GridRowDrag* m_rowDrag = nullptr;
};
