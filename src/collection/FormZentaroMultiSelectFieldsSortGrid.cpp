/*
 * Lets the user pick, order and direct sort fields in a grid that stands on an in-memory dataset.
 * The first show fills the dataset from the grid view and the sort lists set by the caller. Ticks
 * and directions are then edited in the grid, while the move buttons and row drags change Position
 * values through MoveField. An index on Position keeps the records in that order, so SelectedRows
 * can read them from top to bottom. FLoading marks the stretches in which the code itself writes
 * rows, so that the tick handler leaves SortOrder alone.
 */
#include "collection/FormZentaroMultiSelectFieldsSortGrid.h"

#include "data/ZentaroCollectionFilter.h"
#include "data/ZentaroListPositions.h"
#include "framework/DataModuleHalvard.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxSettings.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/MemDataSet.h"
#include "platform/ui/GridRowDrag.h"
#include "platform/ui/GridView.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kSelected = QStringLiteral("Selected");
const QString kField = QStringLiteral("ParameterFieldName");
const QString kOrder = QStringLiteral("SortOrder");
const QString kPosition = QStringLiteral("Position");
const QString kCaption = QStringLiteral("ParameterName");

// The ascending and descending pictures: those of the shared 16-pixel list when it holds them.
QIcon directionIcon(bool ADescending)
{
    // The count must exceed the index: with 8 pictures in the list, descending (7) is taken from
    // it while ascending (8) falls back to the arrow of the style.
    const int index = ADescending ? 7 : 8;
    if (DMHalvard && DMHalvard->ImageList16.count() > index)
        return DMHalvard->ImageList16.icon(index);
    return QApplication::style()->standardIcon(ADescending ? QStyle::SP_ArrowDown : QStyle::SP_ArrowUp);
}

// The direction column: the picture of the direction, and a drop-down of the two.
class SortOrderDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // An order other than 2 gives the ascending text. The translation context is the class name of
    // the dialog, so its translations serve the delegate too.
    static QString caption(int AOrder)
    {
        return AOrder == 2 ? QCoreApplication::translate("TfrmZentaroMultiSelectFieldsSortGrid", "Descending")
                           : QCoreApplication::translate("TfrmZentaroMultiSelectFieldsSortGrid", "Ascending");
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class puts the raw number in the text, so the text is cleared after it has run.
        // Only 1 and 2 get a picture and a caption; null reads as 0 and an unticked row holds -1,
        // and both leave the cell blank.
        QStyledItemDelegate::initStyleOption(option, index);
        const int order = index.data(Qt::EditRole).toInt();
        option->text.clear();
        option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        if (order == 1 || order == 2) {
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->icon = directionIcon(order == 2);
            option->decorationSize = QSize(16, 16);
            option->text = caption(order);
        }
    }

public:
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("cbSortOrder"));
        // The item data carries the stored value, 1 or 2, which setModelData writes back, so the
        // captions can be translated freely. The order of the items matters too: setEditorData
        // picks by index, 0 for ascending and 1 for descending.
        box->addItem(directionIcon(false), caption(1), 1);
        box->addItem(directionIcon(true), caption(2), 2);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        // A row without a direction (null or -1) opens on ascending.
        box->setCurrentIndex(index.data(Qt::EditRole).toInt() == 2 ? 1 : 0);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentData(), Qt::EditRole);
    }
};

// The place of AKey in AList (trimmed, letter case ignored); -1 when absent.
qsizetype keyIndex(const QStringList& AList, const QString& AKey)
{
    for (qsizetype i = 0; i < AList.size(); ++i)
        if (AList.at(i).trimmed().compare(AKey, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

TfrmZentaroMultiSelectFieldsSortGrid::TfrmZentaroMultiSelectFieldsSortGrid(QWidget* AParent) : QDialog(AParent)
{
    setObjectName(QStringLiteral("frmZentaroMultiSelectFieldsSortGrid"));
    // Without Settings the defaults of FSortSettings stay. The caller can still change them until
    // the list is filled.
    if (Settings) {
        FSortSettings.catalogAsInteger = Settings->SortCatalogNoAsInteger;
        FSortSettings.name = Settings->SortName;
        FSortSettings.series = Settings->SortSeries;
    }

    cdsFieldList = new MemDataSet(this);
    cdsFieldList->setObjectName(QStringLiteral("cdsFieldList"));
    cdsFieldList->addFieldDef(kSelected, DataType::Boolean);
    cdsFieldList->addFieldDef(kField, DataType::String, 50);
    cdsFieldList->addFieldDef(kOrder, DataType::Integer);
    cdsFieldList->addFieldDef(kPosition, DataType::Integer);
    cdsFieldList->addFieldDef(kCaption, DataType::String, 150);
    cdsFieldList->createDataSet();
    // With this index active, the row number of a record follows its Position, so posting a new
    // Position can move the record at once. MoveField and SelectedRows both count on it.
    cdsFieldList->addIndex(QStringLiteral("Index1"), kPosition);
    cdsFieldList->setIndexName(QStringLiteral("Index1"));
    // A tick sorts ascending; an untick leaves the row out (-1).
    cdsFieldList->fieldByName(kSelected).onChange = [this](Field& f) {
        // While FLoading is set the direction is left as written: a descending key loaded as
        // ticked with order 2 must not be turned into 1.
        if (!FLoading)
            cdsFieldList->fieldByName(kOrder).setAsInteger(f.asBoolean() ? 1 : -1);
    };

    auto* layout = new QHBoxLayout(this);
    dsFieldList = new DataSetModel(cdsFieldList, this);
    dsFieldList->setObjectName(QStringLiteral("dsFieldList"));
    dsFieldList->setColumns({kSelected, kCaption, kOrder});
    tvFieldList = new GridView(this);
    tvFieldList->setObjectName(QStringLiteral("tvFieldList"));
    tvFieldList->setModel(dsFieldList);
    dsFieldList->attachSelectionModel(tvFieldList->selectionModel());
    tvFieldList->setScrollbarMode(GetScrollbarMode());
    tvFieldList->setColumnDelegate(kOrder, new SortOrderDelegate(tvFieldList));
    tvFieldList->setColumnWidth(kSelected, 28);
    tvFieldList->setColumnWidth(kCaption, 210);
    tvFieldList->setColumnWidth(kOrder, 130);
    // Sorting by a column header would cover up the Position order, which is what the user edits
    // here.
    for (const QString& key : {kSelected, kCaption, kOrder})
        tvFieldList->setColumnSortable(key, false);
    QTableView* table = tvFieldList->tableView();
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);
    // Read-only for the user; FillFieldList lifts this while it writes the captions.
    cdsFieldList->fieldByName(kCaption).setReadOnly(true);
    layout->addWidget(tvFieldList, 1);

    FRowDrag = new GridRowDrag(tvFieldList);
    connect(FRowDrag, &GridRowDrag::rowDropped, this, [this](int AFrom, int ATo) {
        const int pos = cdsFieldList->fieldIndex(kPosition);
        const int count = cdsFieldList->recordCount();
        // Row numbers from the drag are checked first, then turned into Position values, as the
        // two differ: with positions 1, 2, 667, 669, dropping row 3 on row 1 calls MoveField with
        // 669 and 2.
        if (AFrom < 0 || ATo < 0 || AFrom >= count || ATo >= count)
            return;
        const int fromPos = cdsFieldList->valueAt(AFrom, pos).toInt();
        const int toPos = cdsFieldList->valueAt(ATo, pos).toInt();
        // The dragged row stays the focused one.
        cdsFieldList->setRecNo(AFrom + 1);
        MoveField(mfFromTo, fromPos, toPos);
    });

    auto* side = new QVBoxLayout;
    auto button = [this, side](QPushButton*& b, const char* name) {
        b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        side->addWidget(b);
    };
    button(btnMoveFirst, "btnMoveFirst");
    button(btnMoveUp, "btnMoveUp");
    button(btnMoveDown, "btnMoveDown");
    button(btnMoveLast, "btnMoveLast");
    side->addStretch(1);
    button(btnOK, "btnOK");
    button(btnCancel, "btnCancel");
    btnOK->setDefault(true);
    layout->addLayout(side);
    connect(btnMoveFirst, &QPushButton::clicked, this, [this] { MoveField(mfFirst); });
    connect(btnMoveUp, &QPushButton::clicked, this, [this] { MoveField(mfUp); });
    connect(btnMoveDown, &QPushButton::clicked, this, [this] { MoveField(mfDown); });
    connect(btnMoveLast, &QPushButton::clicked, this, [this] { MoveField(mfLast); });
    connect(btnOK, &QPushButton::clicked, this, &TfrmZentaroMultiSelectFieldsSortGrid::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 500);
    retranslateUi();
}

TfrmZentaroMultiSelectFieldsSortGrid::~TfrmZentaroMultiSelectFieldsSortGrid() = default;

QString TfrmZentaroMultiSelectFieldsSortGrid::SortKey(const QString& AField, const TCollectionSortSettings& ASettings)
{
    return CollectionHeaderSort::ColumnSortKey(AField, ASettings);
}

void TfrmZentaroMultiSelectFieldsSortGrid::FillFieldList()
{
    // Set here rather than in showEvent, so a list filled by the caller before the first show is
    // not filled again. A later call starts over and drops the ticks and order of the user.
    FFilled = true;
    FLoading = true;
    Field& caption = cdsFieldList->fieldByName(kCaption);
    caption.setReadOnly(false);
    cdsFieldList->disableControls();
    cdsFieldList->emptyDataSet();
    if (FGridView && FGridView->model()) {
        static const QStringList never{QStringLiteral("STATUS_NAME"), QStringLiteral("STATUS_CUSTOM_NAME"),
                                       QStringLiteral("IMAGE_FRONT_SMALL"), QStringLiteral("IMAGE_BACK_SMALL")};
        QStringList keys = FGridView->columnKeys();
        // The rows follow the order in which the columns stand on screen, not the order of the
        // keys.
        std::stable_sort(keys.begin(), keys.end(),
                         [this](const QString& a, const QString& b) { return FGridView->visualIndex(a) < FGridView->visualIndex(b); });
        int rows = 0;
        for (const QString& field : std::as_const(keys)) {
            if (!FGridView->isColumnCustomizable(field) || never.contains(field, Qt::CaseInsensitive))
                continue;
            // The sort lists hold sort keys, not column fields, so the field is converted before
            // it is looked up; the row itself stores the field.
            const QString key = SortKey(field, FSortSettings);
            // A column the list cannot sort by is not offered.
            if (key.isEmpty() || CollectionSortTerm(key).isEmpty())
                continue;
            const int column = FGridView->columnOf(field);
            const QString title = FGridView->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
            // A key found in FSortFields takes its place there, counted from 1. The others get 666
            // plus the number of rows added so far, which puts them after the sort keys. Columns
            // A, B, C, D, each its own sort key, with C, A in FSortFields give C 1, A 2, B 667 and
            // D 669.
            const qsizetype at = keyIndex(FSortFields, key);
            if (at >= 0) {
                const bool desc = keyIndex(FSortDescFields, key) >= 0;
                cdsFieldList->appendRecord({true, field, desc ? 2 : 1, int(at) + 1, title});
            } else {
                cdsFieldList->appendRecord({false, field, QVariant(), rows + 666, title});
            }
            ++rows;
        }
    }
    cdsFieldList->enableControls();
    caption.setReadOnly(true);
    cdsFieldList->first();
    tvFieldList->setCurrentRow(cdsFieldList->isEmpty() ? -1 : 0);
    FLoading = false;
}

// Looks for the stored Position value, not for a row number; a value that falls in a gap between
// positions gives an empty string.
QString TfrmZentaroMultiSelectFieldsSortGrid::FieldAtPosition(int APosition) const
{
    const int pos = cdsFieldList->fieldIndex(kPosition);
    const int field = cdsFieldList->fieldIndex(kField);
    for (int r = 0; r < cdsFieldList->recordCount(); ++r)
        if (cdsFieldList->valueAt(r, pos).toInt() == APosition)
            return cdsFieldList->valueAt(r, field).toString();
    return {};
}

void TfrmZentaroMultiSelectFieldsSortGrid::setCurrentField(const QString& AField)
{
    // An unknown field falls back to the first record. recNo counts from 1 and grid rows from 0,
    // hence the minus one.
    if (!cdsFieldList->locate(kField, AField))
        cdsFieldList->first();
    tvFieldList->setCurrentRow(cdsFieldList->recNo() - 1);
}

void TfrmZentaroMultiSelectFieldsSortGrid::MoveField(int AMode, int AFrom, int ATo)
{
    if (cdsFieldList->isEmpty())
        return;
    cdsFieldList->checkBrowseMode();
    const int current = cdsFieldList->recNo() - 1;
    const int posIndex = cdsFieldList->fieldIndex(kPosition);
    const int fieldIndex = cdsFieldList->fieldIndex(kField);
    // Remembered by name, because the row number may no longer lead to this record once the index
    // has re-sorted the rows.
    const QString focused = cdsFieldList->valueAt(current, fieldIndex).toString();
    std::vector<int> positions;
    for (int r = 0; r < cdsFieldList->recordCount(); ++r)
        positions.push_back(cdsFieldList->valueAt(r, posIndex).toInt());
    std::vector<ListPositions::Change> changes;
    // The first four modes work on the index of the current row and ignore AFrom and ATo; mfFromTo
    // works on two Position values and does not use the current row. An unknown mode changes
    // nothing.
    switch (AMode) {
    case mfFirst: changes = ListPositions::move(positions, current, ListPositions::Move::First); break;
    case mfUp: changes = ListPositions::move(positions, current, ListPositions::Move::Up); break;
    case mfDown: changes = ListPositions::move(positions, current, ListPositions::Move::Down); break;
    case mfLast: changes = ListPositions::move(positions, current, ListPositions::Move::Last); break;
    case mfFromTo: changes = ListPositions::moveToPosition(positions, AFrom, ATo); break;
    default: return;
    }
    if (changes.empty())
        return;
    // The rows are identified by their field while the index re-sorts them.
    QStringList fields;
    for (int r = 0; r < cdsFieldList->recordCount(); ++r)
        fields << cdsFieldList->valueAt(r, fieldIndex).toString();
    // after[i] is the new Position of the record that was in row i before the move, so after,
    // positions and fields share one index throughout the loop.
    const std::vector<int> after = ListPositions::applied(positions, changes);
    FLoading = true;
    cdsFieldList->disableControls();
    for (size_t i = 0; i < after.size(); ++i) {
        if (after[i] == positions[i])
            continue;
        if (cdsFieldList->locate(kField, fields.at(qsizetype(i)))) {
            cdsFieldList->edit();
            cdsFieldList->fieldByName(kPosition).setAsInteger(after[i]);
            cdsFieldList->post();
        }
    }
    cdsFieldList->enableControls();
    FLoading = false;
    setCurrentField(focused);
}

// The tick alone decides whether a row is returned; choosing a direction without ticking has no
// effect here. A ticked row counts as descending only when its order is 2.
QList<TfrmZentaroMultiSelectFieldsSortGrid::TSortRow> TfrmZentaroMultiSelectFieldsSortGrid::SelectedRows() const
{
    cdsFieldList->checkBrowseMode();
    QList<TSortRow> out;
    const int sel = cdsFieldList->fieldIndex(kSelected);
    const int field = cdsFieldList->fieldIndex(kField);
    const int order = cdsFieldList->fieldIndex(kOrder);
    // The list is held in Position order.
    for (int r = 0; r < cdsFieldList->recordCount(); ++r)
        if (cdsFieldList->valueAt(r, sel).toBool())
            out.append({cdsFieldList->valueAt(r, field).toString(), cdsFieldList->valueAt(r, order).toInt() == 2});
    return out;
}

void TfrmZentaroMultiSelectFieldsSortGrid::accept()
{
    // A pending edit is taken first.
    QTableView* table = tvFieldList->tableView();
    // The focus must be read before btnOK takes it below. commitData is a protected slot of the
    // table, so it is called by name; it makes the delegate write the value of the open editor to
    // the model.
    if (QWidget* editor = QApplication::focusWidget(); editor && editor != table && table->isAncestorOf(editor))
        QMetaObject::invokeMethod(table, "commitData", Q_ARG(QWidget*, editor));
    btnOK->setFocus();
    cdsFieldList->checkBrowseMode();
    QDialog::accept();
}

void TfrmZentaroMultiSelectFieldsSortGrid::showEvent(QShowEvent* AEvent)
{
    // The caller sets the inputs after construction, so filling waits for the show. Showing the
    // dialog again keeps the rows as the user left them.
    if (!FFilled)
        FillFieldList();
    SetControlHints(this);
    QDialog::showEvent(AEvent);
}

void TfrmZentaroMultiSelectFieldsSortGrid::changeEvent(QEvent* AEvent)
{
    if (AEvent->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(AEvent);
}

void TfrmZentaroMultiSelectFieldsSortGrid::retranslateUi()
{
    setWindowTitle(tr("Select Sort Fields"));
    btnMoveFirst->setText(tr("Move Field to First"));
    btnMoveUp->setText(tr("Move Field Up"));
    btnMoveDown->setText(tr("Move Field Down"));
    btnMoveLast->setText(tr("Move Field to Last"));
    btnOK->setText(tr("OK"));
    btnCancel->setText(tr("Cancel"));
    cdsFieldList->fieldByName(kSelected).setDisplayLabel(QStringLiteral(" "));
    cdsFieldList->fieldByName(kCaption).setDisplayLabel(tr("Field"));
    cdsFieldList->fieldByName(kOrder).setDisplayLabel(tr("Order"));
}
