/*
 * Base of dialogs that let the user tick fields in a list. Showing the dialog copies rows from the
 * import field table into a private in-memory table, asking the derived class which fields to
 * offer and which to tick. The user's ticks change that private table alone, so Cancel needs no
 * undo. After OK the caller reads the rows back through ReadFieldList, whose callback stores them.
 * The derived constructor has to call retranslate(), since the title comes from a virtual method.
 */
#include "webcatalog/ZentaroFieldChoiceDialog.h"

#include "data/DataModuleZentaroTemp.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/MemDataSet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TZentaroFieldChoiceDialog::TZentaroFieldChoiceDialog(QWidget* AParent, const QString& AObjectName) : QDialog(AParent)
{
    setObjectName(AObjectName);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    cdsFieldList = new MemDataSet(this);
    cdsFieldList->setObjectName(QStringLiteral("cdsFieldList"));
    cdsFieldList->addFieldDef(QStringLiteral("Selected"), DataType::Boolean);
    cdsFieldList->addFieldDef(QStringLiteral("ParameterName"), DataType::String, 50);
    cdsFieldList->addFieldDef(QStringLiteral("SortOrder"), DataType::Integer);
    cdsFieldList->addFieldDef(QStringLiteral("Position"), DataType::Integer);
    cdsFieldList->addFieldDef(QStringLiteral("ParameterFieldIndex"), DataType::String, 2);
    cdsFieldList->createDataSet();
    // Keeps the rows in caption order whatever order they are appended in; Position still records
    // the order of the source. "Year" followed by "Country" get positions 1 and 2, yet Country is
    // listed first.
    cdsFieldList->setIndexFieldNames(QStringLiteral("ParameterName"));
    dsFieldList = new DataSetModel(cdsFieldList, this);
    dsFieldList->setColumns({QStringLiteral("Selected"), QStringLiteral("ParameterName")});
    dsFieldList->setAutoPost(true);

    dbgFieldList = new QTableView(this);
    dbgFieldList->setObjectName(QStringLiteral("dbgFieldList"));
    dbgFieldList->setModel(dsFieldList);
    dbgFieldList->horizontalHeader()->hide();
    dbgFieldList->verticalHeader()->hide();
    dbgFieldList->horizontalHeader()->setMinimumSectionSize(8);
    dbgFieldList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    // Sized from the font, so the tick column grows with larger text: a font height of 16 gives a
    // column of 28 and, below, rows of 22 pixels.
    dbgFieldList->setColumnWidth(0, dbgFieldList->fontMetrics().height() + 12);
    dbgFieldList->horizontalHeader()->setStretchLastSection(true);
    dbgFieldList->verticalHeader()->setDefaultSectionSize(dbgFieldList->fontMetrics().height() + 6);
    dbgFieldList->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgFieldList->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgFieldList->setShowGrid(false);
    dbgFieldList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui::applyScrollbarMode(dbgFieldList, GetScrollbarMode());

    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dbgFieldList, 1);
    layout->addLayout(buttons);
    resize(320, 520);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TZentaroFieldChoiceDialog::~TZentaroFieldChoiceDialog() = default;

void TZentaroFieldChoiceDialog::retranslate()
{
    setWindowTitle(Title());
    btnOK->setText(tr("OK"));
    btnCancel->setText(tr("Cancel"));
}

void TZentaroFieldChoiceDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TZentaroFieldChoiceDialog::showEvent(QShowEvent* event)
{
    // Filled before the base class handles the event, so the rows are there when the dialog
    // appears. Each show starts from FieldSelected again and drops ticks left from an earlier,
    // cancelled round.
    FillFieldList();
    QDialog::showEvent(event);
    SetControlHints(this);
    dbgFieldList->setFocus();
    // An empty list has no index to select, hence the check.
    if (dsFieldList->rowCount() > 0)
        dbgFieldList->setCurrentIndex(dsFieldList->index(0, 0));
}

void TZentaroFieldChoiceDialog::FillFieldList()
{
    // Holds back the attached view while rows are replaced, until the method is left by either
    // return.
    DataSet::ControlsDisabled frozen(*cdsFieldList);
    cdsFieldList->emptyDataSet();
    // Without the source table the list stays empty. OK then stores nothing, because ReadFieldList
    // finds no rows to pass on.
    if (!DMZentaroTemp || !DMZentaroTemp->cdsImportCoinFields->active())
        return;
    MemDataSet& fields = *DMZentaroTemp->cdsImportCoinFields;
    // Column numbers are looked up once here rather than by name for each row.
    const int name = fields.fieldIndex(QStringLiteral("ParameterName"));
    const int index = fields.fieldIndex(QStringLiteral("ParameterFieldIndex"));
    int position = 0;
    for (int row = 0; row < fields.recordCount(); ++row) {
        const QString fieldIndex = fields.valueAt(row, index).toString();
        // Asked before FieldSelected, which derived classes may rely on: it receives only indexes
        // they have accepted, so one used as an array position is already in range.
        if (!FieldOffered(fieldIndex))
            continue;
        cdsFieldList->append();
        cdsFieldList->fieldByName(QStringLiteral("Selected")).setAsBoolean(FieldSelected(fieldIndex));
        cdsFieldList->fieldByName(QStringLiteral("ParameterName")).setAsString(fields.valueAt(row, name).toString());
        // Counts offered rows only: if the first two source rows are skipped, the third gets
        // position 1.
        cdsFieldList->fieldByName(QStringLiteral("Position")).setAsInteger(++position);
        cdsFieldList->fieldByName(QStringLiteral("ParameterFieldIndex")).setAsString(fieldIndex);
        cdsFieldList->post();
    }
    // Appending leaves the last added row current, so the cursor is put back to the top.
    cdsFieldList->first();
}

void TZentaroFieldChoiceDialog::ReadFieldList(const std::function<void(const QString&, bool)>& AStore) const
{
    // Settles an edit still open on the current row, so that the loop below reads finished values.
    cdsFieldList->checkBrowseMode();
    const int selected = cdsFieldList->fieldIndex(QStringLiteral("Selected"));
    const int index = cdsFieldList->fieldIndex(QStringLiteral("ParameterFieldIndex"));
    // Unticked rows are passed on too, with false, so the callback can clear a flag as well as set
    // it. Fields that were not offered are not passed, and their stored values stay untouched.
    for (int row = 0; row < cdsFieldList->recordCount(); ++row)
        AStore(cdsFieldList->valueAt(row, index).toString(), cdsFieldList->valueAt(row, selected).toBool());
}
