/*
 * Shows a list of export fields in a grid where the user ticks fields, drags them into order and,
 * in the sort picker, chooses a direction. The rows live in an in-memory data set that the grid
 * displays through a model. Changes to the list as a whole take one path: rows() copies the data
 * set out, a free function works on the copy, and setRows() writes it all back. Ticks and
 * direction clicks edit the current record directly. The selected names and sort entries are
 * worked out from the same copy.
 */
#include "reports/ZentaroExportFieldGrid.h"

#include "framework/HvxFunctionsUi.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/MemDataSet.h"
#include "platform/ui/GridRowDrag.h"
#include "platform/ui/GridView.h"

#include <QHeaderView>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

// The direction column of the sort picker: an arrow up for ascending, down for descending.
class SortOrderDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only 1 and 2 have a text. The -1 of an unticked row and an empty value, which toInt() turns
    // into 0, both show as blank.
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        switch (value.toInt()) {
        case 1: return QString(QChar(0x25B2)) + QLatin1Char(' ') + QObject::tr("Ascending");
        case 2: return QString(QChar(0x25BC)) + QLatin1Char(' ') + QObject::tr("Descending");
        default: return QString();
        }
    }
    // Without an editor the direction cannot be typed over; it changes through the tick or through
    // the click handler set up in the constructor.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
};

} // namespace

TZentaroExportFieldGrid::TZentaroExportFieldGrid(const QString& ADataSetName, bool ASortPicker, QWidget* AGridParent)
    : QObject(AGridParent), m_sortPicker(ASortPicker)
{
    cdsFieldList = new MemDataSet(this);
    cdsFieldList->setObjectName(ADataSetName);
    cdsFieldList->addFieldDef(QStringLiteral("Selected"), DataType::Boolean);
    cdsFieldList->addFieldDef(QStringLiteral("ParameterName"), DataType::String, 50);
    cdsFieldList->addFieldDef(QStringLiteral("ParameterFieldName"), DataType::String, 50);
    cdsFieldList->addFieldDef(QStringLiteral("SortOrder"), DataType::Integer);
    cdsFieldList->addFieldDef(QStringLiteral("Position"), DataType::Integer);
    cdsFieldList->createDataSet();
    cdsFieldList->addIndex(QStringLiteral("Index1"), QStringLiteral("Position"));
    cdsFieldList->setIndexName(QStringLiteral("Index1"));
    cdsFieldList->fieldByName(QStringLiteral("ParameterName")).setReadOnly(true);
    cdsFieldList->fieldByName(QStringLiteral("Selected")).setDisplayLabel(tr("Export"));
    cdsFieldList->fieldByName(QStringLiteral("ParameterName")).setDisplayLabel(tr("Field"));
    cdsFieldList->fieldByName(QStringLiteral("SortOrder")).setDisplayLabel(tr("Order"));
    // Ticking in the sort picker also sets the direction: ascending when ticked, -1 when not.
    if (m_sortPicker)
        cdsFieldList->fieldByName(QStringLiteral("Selected")).onChange = [this](Field& f) {
            // While setRows() fills the list this must stay quiet: a stored direction of 2 would
            // otherwise be reset to 1 as soon as the row's tick is written.
            if (!m_loading)
                cdsFieldList->fieldByName(QStringLiteral("SortOrder")).setAsInteger(f.asBoolean() ? 1 : -1);
        };

    m_model = new DataSetModel(cdsFieldList, this);
    QStringList columns{QStringLiteral("Selected"), QStringLiteral("ParameterName")};
    if (m_sortPicker)
        columns << QStringLiteral("SortOrder");
    m_model->setColumns(columns);

    grid = new GridView(AGridParent);
    // "cdsFieldList" is 12 characters long, so mid(12) keeps what follows it: "cdsFieldListSort"
    // would give "tvSort". The bare name would leave just "tv", hence its own case.
    grid->setObjectName(ADataSetName == QLatin1String("cdsFieldList") ? QStringLiteral("tvList")
                                                                      : QStringLiteral("tv") + ADataSetName.mid(12));
    grid->setModel(m_model);
    m_model->attachSelectionModel(grid->selectionModel());
    grid->setScrollbarMode(GetScrollbarMode());
    // Rows are reordered by dragging them within this list.
    m_rowDrag = new GridRowDrag(grid);
    connect(m_rowDrag, &GridRowDrag::dragStarted, this, [this](int ARow) {
        FStartDragPos = positionOfViewRow(ARow);
        Q_EMIT dragStarted();
    });
    // The drag reports view rows, but MoveField() expects Position values. If the positions are 1,
    // 2, 3, dropping the first row on the third calls it with 1 and 3.
    connect(m_rowDrag, &GridRowDrag::rowDropped, this, [this](int AFrom, int ATo) {
        FStartDragPos = positionOfViewRow(AFrom);
        FEndDragPos = positionOfViewRow(ATo);
        MoveField(mfFromTo, FStartDragPos, FEndDragPos);
    });
    grid->tableView()->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->tableView()->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(QStringLiteral("Selected"), 60);
    grid->setColumnWidth(QStringLiteral("ParameterName"), 220);
    if (m_sortPicker) {
        grid->setColumnDelegate(QStringLiteral("SortOrder"), new SortOrderDelegate(grid));
        // A click in the direction column switches a ticked row between ascending and descending.
        connect(grid, &GridView::cellMousePressed, this,
                [this](const QModelIndex& cell, const QRect&, const QPoint&, const QPoint&, Qt::MouseButton button,
                       Qt::KeyboardModifiers) {
                    if (button != Qt::LeftButton || m_model->columns().value(cell.column()) != QLatin1String("SortOrder"))
                        return;
                    // Record numbers count from 1, view rows from 0.
                    cdsFieldList->setRecNo(cell.row() + 1);
                    Field& order = cdsFieldList->fieldByName(QStringLiteral("SortOrder"));
                    // A row without a direction is left alone, so a click cannot give an unticked
                    // field a sort order.
                    if (order.asInteger() != 1 && order.asInteger() != 2)
                        return;
                    cdsFieldList->edit();
                    order.setAsInteger(order.asInteger() == 1 ? 2 : 1);
                    cdsFieldList->post();
                });
    }
}

TZentaroExportFieldGrid::~TZentaroExportFieldGrid() = default;

// Returns 0 for a row outside the list, such as -1.
int TZentaroExportFieldGrid::positionOfViewRow(int ARow) const
{
    const int pos = cdsFieldList->fieldIndex(QStringLiteral("Position"));
    return ARow >= 0 && ARow < cdsFieldList->recordCount() ? cdsFieldList->valueAt(ARow, pos).toInt() : 0;
}

int TZentaroExportFieldGrid::rowCount() const
{
    return cdsFieldList->recordCount();
}

// Reads by row number, so the current record does not move. An empty SortOrder comes out as 0, and
// setRows() turns 0 back into an empty value, so a round trip keeps it.
TExportFieldRows TZentaroExportFieldGrid::rows() const
{
    TExportFieldRows out;
    const int sel = cdsFieldList->fieldIndex(QStringLiteral("Selected"));
    const int name = cdsFieldList->fieldIndex(QStringLiteral("ParameterName"));
    const int field = cdsFieldList->fieldIndex(QStringLiteral("ParameterFieldName"));
    const int order = cdsFieldList->fieldIndex(QStringLiteral("SortOrder"));
    const int pos = cdsFieldList->fieldIndex(QStringLiteral("Position"));
    for (int r = 0; r < cdsFieldList->recordCount(); ++r) {
        TExportFieldRow row;
        row.selected = cdsFieldList->valueAt(r, sel).toBool();
        row.parameterName = cdsFieldList->valueAt(r, name).toString();
        row.parameterFieldName = cdsFieldList->valueAt(r, field).toString();
        row.sortOrder = cdsFieldList->valueAt(r, order).toInt();
        row.position = cdsFieldList->valueAt(r, pos).toInt();
        out.push_back(row);
    }
    return out;
}

// Replaces the whole content. ParameterName is read-only for the user, so the lock is lifted for
// the refill and put back afterwards. The current row becomes the one with ACurrentField, or the
// first if that is empty or not found.
void TZentaroExportFieldGrid::setRows(const TExportFieldRows& ARows, const QString& ACurrentField)
{
    m_loading = true;
    Field& name = cdsFieldList->fieldByName(QStringLiteral("ParameterName"));
    name.setReadOnly(false);
    cdsFieldList->disableControls();
    cdsFieldList->emptyDataSet();
    for (const TExportFieldRow& r : ARows)
        cdsFieldList->appendRecord({r.selected, r.parameterName, r.parameterFieldName,
                                    r.sortOrder == 0 ? QVariant() : QVariant(r.sortOrder), r.position});
    cdsFieldList->enableControls();
    name.setReadOnly(true);
    if (ACurrentField.isEmpty() || !cdsFieldList->locate(QStringLiteral("ParameterFieldName"), ACurrentField))
        cdsFieldList->first();
    grid->setCurrentRow(cdsFieldList->recNo() - 1);
    m_loading = false;
}

// The leading :: picks the free function; the plain name would find this method.
void TZentaroExportFieldGrid::LoadFieldList(const TExportFieldList& AFields)
{
    setRows(::LoadFieldList(AFields), QString());
}

// Passes no current field, so the selection returns to the first row.
void TZentaroExportFieldGrid::MarkSelectedFields(const QStringList& ANames)
{
    TExportFieldRows r = rows();
    ::MarkSelectedFields(r, ANames, m_sortPicker);
    setRows(r, QString());
}

// Does nothing on an empty list, where there is no current record to read. The list is rewritten
// only if the free function reports a change.
void TZentaroExportFieldGrid::MoveField(int AMode, int AFrom, int ATo)
{
    if (cdsFieldList->isEmpty())
        return;
    cdsFieldList->checkBrowseMode();
    TExportFieldRows r = rows();
    const int current = cdsFieldList->recNo() - 1;
    const QString currentField = r[size_t(current)].parameterFieldName;
    // Normally the current row is the one that moves. A drag may move another, so for mfFromTo the
    // field is looked up by its old position, before the move changes it, and the selection then
    // follows it.
    QString moved = currentField;
    if (AMode == mfFromTo)
        for (const TExportFieldRow& row : r)
            if (row.position == AFrom)
                moved = row.parameterFieldName;
    if (::MoveField(r, AMode, current, AFrom, ATo))
        setRows(r, moved);
}

// As in MoveField(), checkBrowseMode() comes before rows(), so that a record still being edited is
// dealt with before the values are copied.
QStringList TZentaroExportFieldGrid::selectedFieldNames() const
{
    cdsFieldList->checkBrowseMode();
    return ExportSelectedFieldNames(rows());
}

QStringList TZentaroExportFieldGrid::selectedSortEntries() const
{
    cdsFieldList->checkBrowseMode();
    return ExportSelectedSortEntries(rows());
}

// ---- row drag and drop within this list

QMimeData* TZentaroExportFieldGrid::createRowDragData(int ARow) const
{
    return m_rowDrag->createDragData(ARow);
}
