/*
 * Builds the pickers in which the user ticks and orders the fields of an export or of its sorting.
 * The constructors create the grids, wire the move actions to them and load the rows from the
 * parameter datasets of DMZentaroTemp. The caller's current names are not known at that point;
 * they are marked at the first show, so they have to be assigned between construction and exec().
 * After acceptance the result is read straight from the grids, which live as long as the dialog
 * object.
 */
#include "reports/FormZentaroMultiSelectFieldsExport.h"

#include "data/DataModuleZentaroTemp.h"
#include "framework/HvxFunctions.h"
#include "platform/ui/GridView.h"
#include "reports/ZentaroExportFieldGrid.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A null dataset gives an empty list, so a picker created without the data module loads no rows
// instead of reading through a null pointer.
TExportFieldList exportable(MemDataSet* AList)
{
    return AList ? ExportFieldListOf(*AList) : TExportFieldList();
}

// The arrow is part of the action's text, while the tooltip gets the plain caption. The owner is
// the action's parent and also holds it in its action list, so it is deleted together with the
// dialog.
QAction* moveAction(QWidget* owner, const char* name, const QString& text, const QString& arrow)
{
    auto* a = new QAction(arrow + QLatin1Char(' ') + text, owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(text);
    owner->addAction(a);
    return a;
}

// The button is named after its action by dropping the first three characters: "acnFieldUp2" gives
// "btnFieldUp2". An action passed in therefore needs a three-letter prefix. Through the default
// action the button shows the action's text and triggers it on a click.
QToolButton* buttonFor(QAction* a, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("btn") + a->objectName().mid(3));
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

// Both ok and cancel must point to valid pointers, as they are written without a check. The button
// box places the two buttons by their roles, in the order usual on the platform, and its signals
// close the dialog with Accepted or Rejected.
void addOkCancel(QDialog* d, QVBoxLayout* lay, const QString& okText, QPushButton** ok, QPushButton** cancel)
{
    auto* box = new QDialogButtonBox(d);
    *ok = box->addButton(okText, QDialogButtonBox::AcceptRole);
    *cancel = box->addButton(QObject::tr("Cancel"), QDialogButtonBox::RejectRole);
    (*ok)->setObjectName(QStringLiteral("btnOK"));
    (*cancel)->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
    lay->addWidget(box);
}

// Given as code points, so the arrows do not depend on the encoding of the source. The single
// arrows mark a move by one row, the paired ones a move to an end of the list.
const QString kUp = QString(QChar(0x2191));
const QString kDown = QString(QChar(0x2193));
const QString kTop = QString(QChar(0x21C8));
const QString kBottom = QString(QChar(0x21CA));

} // namespace

// Delegates to the protected constructor, which the sort picker calls with true.
TfrmZentaroMultiSelectFieldsExport::TfrmZentaroMultiSelectFieldsExport(QWidget* parent)
    : TfrmZentaroMultiSelectFieldsExport(parent, false)
{
}

// Shared by the field picker and the sort picker. ASortPicker selects the object name, the title
// and the OK caption and is handed on to the grid.
TfrmZentaroMultiSelectFieldsExport::TfrmZentaroMultiSelectFieldsExport(QWidget* parent, bool ASortPicker)
    : QDialog(parent)
{
    setObjectName(ASortPicker ? QStringLiteral("frmZentaroMultiSelectFieldsSortExport")
                              : QStringLiteral("frmZentaroMultiSelectFieldsExport"));
    setWindowTitle(ASortPicker ? tr("Select Sort Fields") : tr("Select Fields for Export"));
    resize(520, 560);
    auto* lay = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    lay->addLayout(row, 1);
    list = new TZentaroExportFieldGrid(QStringLiteral("cdsFieldList"), ASortPicker, this);
    // Points to the grid's own dataset, not to a copy, so what is changed through it changes the
    // list itself.
    cdsFieldList = list->cdsFieldList;
    row->addWidget(list->grid, 1);
    auto* buttons = new QVBoxLayout;
    row->addLayout(buttons);
    acnFieldFirst = moveAction(this, "acnFieldFirst", tr("Move Field to First"), kTop);
    acnFieldUp = moveAction(this, "acnFieldUp", tr("Move Field Up"), kUp);
    acnFieldDown = moveAction(this, "acnFieldDown", tr("Move Field Down"), kDown);
    acnFieldLast = moveAction(this, "acnFieldLast", tr("Move Field to Last"), kBottom);
    for (QAction* a : {acnFieldFirst, acnFieldUp, acnFieldDown, acnFieldLast})
        buttons->addWidget(buttonFor(a, this));
    buttons->addStretch(1);
    connect(acnFieldFirst, &QAction::triggered, this, [this] { list->MoveField(mfFirst); });
    connect(acnFieldUp, &QAction::triggered, this, [this] { list->MoveField(mfUp); });
    connect(acnFieldDown, &QAction::triggered, this, [this] { list->MoveField(mfDown); });
    connect(acnFieldLast, &QAction::triggered, this, [this] { list->MoveField(mfLast); });
    auto* hint = new QLabel(tr("Tick the fields, drag a row or use the buttons to change the order."), this);
    hint->setWordWrap(true);
    lay->addWidget(hint);
    addOkCancel(this, lay, ASortPicker ? tr("OK") : tr("Save and close"), &btnOK, &btnCancel);

    // FormCreate: the rows of every exportable item field.
    list->LoadFieldList(exportable(DMZentaroTemp ? DMZentaroTemp->cdsExportFieldParametersMain : nullptr));
}

TfrmZentaroMultiSelectFieldsExport::~TfrmZentaroMultiSelectFieldsExport() = default;

// A show event can come more than once, for example when a minimized window is restored. Marking
// just the first time keeps the ticks and the order the user has made since then.
void TfrmZentaroMultiSelectFieldsExport::showEvent(QShowEvent* event)
{
    if (!m_marked) {
        m_marked = true;
        list->MarkSelectedFields(FstFieldNames);
        SetControlHints(this);
    }
    QDialog::showEvent(event);
}

// Before the first show the names in FstFieldNames are not marked yet, so they do not count in the
// result until then.
QStringList TfrmZentaroMultiSelectFieldsExport::SelectedFields() const
{
    return list->selectedFieldNames();
}

// The base constructor has already loaded the full field list; the load at the end of this one
// passes the reduced list to the same grid.
TfrmZentaroMultiSelectFieldsSortExport::TfrmZentaroMultiSelectFieldsSortExport(QWidget* parent)
    : TfrmZentaroMultiSelectFieldsExport(parent, true)
{
    // Only the known sort keys: every exportable field that is a column of the item statement.
    const TExportFieldList all = exportable(DMZentaroTemp ? DMZentaroTemp->cdsExportFieldParametersMain : nullptr);
    const QStringList keys = ExportSortKeys(all);
    TExportFieldList sortable;
    // The loop runs over all fields and not over the keys, which keeps the order of the parameter
    // list: with the fields A, B, C and the keys C, A the grid is given A, C.
    for (const auto& f : all)
        if (keys.contains(f.first))
            sortable.append(f);
    list->LoadFieldList(sortable);
}

QStringList TfrmZentaroMultiSelectFieldsSortExport::SelectedSortEntries() const
{
    return list->selectedSortEntries();
}

// ---- the additional picker

TfrmZentaroMultiSelectFieldsExportAdditional::TfrmZentaroMultiSelectFieldsExportAdditional(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZentaroMultiSelectFieldsExportAdditional"));
    setWindowTitle(tr("Select Fields for Export - Additional"));
    resize(980, 520);
    auto* lay = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    lay->addLayout(row, 1);

    quantities = new TZentaroExportFieldGrid(QStringLiteral("cdsFieldListQuantites"), false, this);
    purchases = new TZentaroExportFieldGrid(QStringLiteral("cdsFieldListPurchases"), false, this);
    sales = new TZentaroExportFieldGrid(QStringLiteral("cdsFieldListSales"), false, this);
    cdsFieldListQuantites = quantities->cdsFieldList;
    cdsFieldListPurchases = purchases->cdsFieldList;
    cdsFieldListSales = sales->cdsFieldList;

    // The unnumbered actions belong to the quantities list, the suffix 2 to purchases and 3 to
    // sales. Captions repeat between the lists, so the object names are what tells the actions
    // apart.
    acnFieldFirst = moveAction(this, "acnFieldFirst", tr("Move Field to First"), kTop);
    acnFieldUp = moveAction(this, "acnFieldUp", tr("Move Field Up"), kUp);
    acnFieldDown = moveAction(this, "acnFieldDown", tr("Move Field Down"), kDown);
    acnFieldLast = moveAction(this, "acnFieldLast", tr("Move Field to Last"), kBottom);
    acnFieldUp2 = moveAction(this, "acnFieldUp2", tr("Move Field Up"), kUp);
    acnFieldDown2 = moveAction(this, "acnFieldDown2", tr("Move Field Down"), kDown);
    acnFieldUp3 = moveAction(this, "acnFieldUp3", tr("Move Field Up"), kUp);
    acnFieldDown3 = moveAction(this, "acnFieldDown3", tr("Move Field Down"), kDown);

    struct Column { QString title; TZentaroExportFieldGrid* grid; QList<QAction*> actions; };
    // The table copies the pointers, so the grids and actions must exist before it is built. It
    // sets the columns from left to right and the buttons under each.
    const Column columns[] = {
        {tr("Quantities"), quantities, {acnFieldFirst, acnFieldUp, acnFieldDown, acnFieldLast}},
        {tr("Purchases"), purchases, {acnFieldUp2, acnFieldDown2}},
        {tr("Sales"), sales, {acnFieldUp3, acnFieldDown3}},
    };
    for (const Column& c : columns) {
        auto* box = new QGroupBox(c.title, this);
        auto* v = new QVBoxLayout(box);
        v->addWidget(c.grid->grid, 1);
        auto* b = new QHBoxLayout;
        for (QAction* a : c.actions)
            b->addWidget(buttonFor(a, box));
        v->addLayout(b);
        row->addWidget(box, 1);
    }
    // The moves are connected by hand and not from the table above: an action added there gets a
    // button, but it moves nothing until it is connected here too.
    connect(acnFieldFirst, &QAction::triggered, this, [this] { quantities->MoveField(mfFirst); });
    connect(acnFieldUp, &QAction::triggered, this, [this] { quantities->MoveField(mfUp); });
    connect(acnFieldDown, &QAction::triggered, this, [this] { quantities->MoveField(mfDown); });
    connect(acnFieldLast, &QAction::triggered, this, [this] { quantities->MoveField(mfLast); });
    connect(acnFieldUp2, &QAction::triggered, this, [this] { purchases->MoveField(mfUp); });
    connect(acnFieldDown2, &QAction::triggered, this, [this] { purchases->MoveField(mfDown); });
    connect(acnFieldUp3, &QAction::triggered, this, [this] { sales->MoveField(mfUp); });
    connect(acnFieldDown3, &QAction::triggered, this, [this] { sales->MoveField(mfDown); });
    // A drop is taken only by the grid the drag started in (the grids refuse each other's rows).
    connect(quantities, &TZentaroExportFieldGrid::dragStarted, this, [this] { FDragSource = 1; });
    // FDragSource keeps its number after the drag has ended, as nothing here sets it back to 0; it
    // tells where the latest drag began.
    connect(purchases, &TZentaroExportFieldGrid::dragStarted, this, [this] { FDragSource = 2; });
    connect(sales, &TZentaroExportFieldGrid::dragStarted, this, [this] { FDragSource = 3; });
    addOkCancel(this, lay, tr("Save and close"), &btnOK, &btnCancel);

    // FormCreate: LoadFieldLists.
    TDMZentaroTemp* t = DMZentaroTemp;
    // Without the data module all three lists are loaded empty.
    quantities->LoadFieldList(exportable(t ? t->cdsExportFieldParametersQuantites : nullptr));
    purchases->LoadFieldList(exportable(t ? t->cdsExportFieldParametersPurchase : nullptr));
    sales->LoadFieldList(exportable(t ? t->cdsExportFieldParametersSales : nullptr));
}

TfrmZentaroMultiSelectFieldsExportAdditional::~TfrmZentaroMultiSelectFieldsExportAdditional() = default;

void TfrmZentaroMultiSelectFieldsExportAdditional::showEvent(QShowEvent* event)
{
    if (!m_marked) {
        m_marked = true;
        // MarkSelectedFieldLists
        quantities->MarkSelectedFields(FstFieldNamesQuantites);
        // Each grid is marked from its own name list, so the caller has to fill three lists before
        // exec().
        purchases->MarkSelectedFields(FstFieldNamesPurchases);
        sales->MarkSelectedFields(FstFieldNamesSales);
        SetControlHints(this);
    }
    QDialog::showEvent(event);
}
