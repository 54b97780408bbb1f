#include "lists/FormZentaroListQuantity.h"

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "lists/FormZentaroListQuantityAdd.h"
#include "platform/data/Query.h"
#include "platform/ui/Backstage.h"
#include "platform/ui/Ribbon.h"
#include "ui_FormZentaroListQuantity.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

namespace {

const QString kPos = QStringLiteral("POS");
const QString kSortIndex = QStringLiteral("SortFields");

// Keeps the list's controls disabled for the life of a command.
struct ControlsOff
{
    explicit ControlsOff(Query& AList) : list(AList) { list.disableControls(); }
    ~ControlsOff() { list.enableControls(); }
    Query& list;
};

} // namespace

namespace {

TZentaroListSource QuantitySource(Query* AQuery)
{
    TZentaroListSource source;
    source.list = AQuery;
    source.reopen = [AQuery](const QString&) {
        AQuery->close();
        AQuery->setUpdateTable(QStringLiteral("CON_QUANTITES"));
        AQuery->setKeyFields(QStringLiteral("ID"));
        AQuery->setGenerator(QStringLiteral("ID"), QStringLiteral("CON_QUANTITES_ID_GEN"));
        AQuery->onReconcileError = DMZentaro->reconcileHandler();
        AQuery->setConnection(DMZentaro->FDConnection1);
        AQuery->setSQL(QStringLiteral("SELECT * FROM CON_QUANTITES ORDER BY POS"));
        AQuery->afterInsert = [](DataSet& ds) {
            ds.fieldByName(QStringLiteral("UNIQUE_GUID")).setAsString(NewGuidText());
        };
        AQuery->beforePost = [](DataSet& ds) { ds.fieldByName(QStringLiteral("SYNC")).setAsInteger(1); };
        AQuery->open();
    };
    return source;
}

} // namespace

TfrmZentaroListQuantity::TfrmZentaroListQuantity(QWidget* parent)
    : TfrmZentaroListQuantity(std::make_unique<Query>(), parent)
{
}

TfrmZentaroListQuantity::TfrmZentaroListQuantity(std::unique_ptr<Query> AQuery, QWidget* parent)
    : TZentaroListEditor(QuantitySource(AQuery.get()), SaveMode::Immediate, parent), m_query(std::move(AQuery)), ui(std::make_unique<Ui::TfrmZentaroListQuantity>())
{
    // The query lives as long as the window, past the base editor's own clean-up.
    m_query.release()->setParent(this);
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmZentaroListCondition"));
    dxRibbon = ui->dxRibbon;
    dbgQuantites = ui->dbgQuantites;
    setSizeGripEnabled(true);

    const auto action = [this](const char* name, QStyle::StandardPixmap icon, void (TfrmZentaroListQuantity::*slot)()) {
        auto* a = new QAction(style()->standardIcon(icon), QString(), this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    acnAdd = action("acnAdd", QStyle::SP_FileDialogNewFolder, &TfrmZentaroListQuantity::acnAddExecute);
    acnInsert = action("acnInsert", QStyle::SP_FileDialogStart, &TfrmZentaroListQuantity::acnInsertExecute);
    acnEdit = action("acnEdit", QStyle::SP_FileDialogDetailedView, &TfrmZentaroListQuantity::acnEditExecute);
    acnDelete = action("acnDelete", QStyle::SP_TrashIcon, &TfrmZentaroListQuantity::acnDeleteExecute);
    acnMoveRecordUp = action("acnMoveRecordUp", QStyle::SP_ArrowUp, &TfrmZentaroListQuantity::acnMoveRecordUpExecute);
    acnMoveRecordDown =
        action("acnMoveRecordDown", QStyle::SP_ArrowDown, &TfrmZentaroListQuantity::acnMoveRecordDownExecute);
    acnClose = action("acnClose", QStyle::SP_DialogCloseButton, &TfrmZentaroListQuantity::acnCloseExecute);

    dxRibbon->applicationButton()->hide();
    RibbonTab* tab = dxRibbon->addTab(QStringLiteral("tabEdit"), QString());
    RibbonGroup* edit = tab->addGroup(QStringLiteral("grpEdit"), QString());
    for (QAction* a : {acnAdd, acnInsert, acnEdit, acnDelete})
        edit->addLargeButton(a);
    RibbonGroup* move = tab->addGroup(QStringLiteral("grpMove"), QString());
    move->addLargeButton(acnMoveRecordUp);
    move->addLargeButton(acnMoveRecordDown);
    RibbonGroup* close = tab->addGroup(QStringLiteral("grpClose"), QString());
    close->addLargeButton(acnClose);

    setupGrid(dbgQuantites, {QStringLiteral("CONDITION")});
    dbgQuantites->horizontalHeader()->setStretchLastSection(true);
    dbgQuantites->horizontalHeader()->setSectionsClickable(false);
    connect(dbgQuantites, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (IsEditClick(index))
            acnEditExecute();
    });

    ShowAddDialog = [](TfrmZentaroListQuantityAdd& dlg) { return dlg.exec(); };
    retranslate();
    OpenQuantityList();
}

TfrmZentaroListQuantity::~TfrmZentaroListQuantity()
{
    try {
        if (Query* l = list()) {
            if (l->isEditing())
                l->cancel();
            if (l->hasIndex(kSortIndex))
                l->deleteIndex(kSortIndex);
            l->close();
        }
    } catch (const std::exception& e) {
        ShowError(ExceptionMessage(e));
    }
}

void TfrmZentaroListQuantity::retranslate()
{
    ui->retranslateUi(this);
    acnAdd->setText(tr("Add Record"));
    acnInsert->setText(tr("Insert Record"));
    acnEdit->setText(tr("Edit Record"));
    acnDelete->setText(tr("Delete Record"));
    acnMoveRecordUp->setText(tr("Move Record Up"));
    acnMoveRecordDown->setText(tr("Move Record Down"));
    acnClose->setText(tr("Close"));
    dxRibbon->tab(QStringLiteral("tabEdit"))->setCaption(tr("Edit"));
    dxRibbon->group(QStringLiteral("grpEdit"))->setCaption(tr("Edit"));
    dxRibbon->group(QStringLiteral("grpMove"))->setCaption(tr("Move"));
    dxRibbon->group(QStringLiteral("grpClose"))->setCaption(tr("Close"));
    if (Query* l = list(); l && l->active())
        if (Field* f = l->findField(QStringLiteral("CONDITION")))
            f->setDisplayLabel(tr("Condition"));
}

void TfrmZentaroListQuantity::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && acnAdd)
        retranslate();
    TZentaroListEditor::changeEvent(event);
}

void TfrmZentaroListQuantity::OpenQuantityList()
{
    Query* l = list();
    if (!l)
        return;
    if (m_source.reopen)
        m_source.reopen(QString());
    if (!l->active())
        return;
    if (!l->indexName().isEmpty())
        l->deleteIndex(l->indexName());
    if (l->hasIndex(kSortIndex))
        l->deleteIndex(kSortIndex);
    l->setIndexFieldNames(QString());
    l->addIndex(kSortIndex, kPos, QString(), true);
    l->setIndexName(kSortIndex);
    l->first();
    if (Field* f = l->findField(QStringLiteral("CONDITION")))
        f->setDisplayLabel(tr("Condition"));
    listModel()->setColumns({QStringLiteral("CONDITION")});
}

bool TfrmZentaroListQuantity::askCondition(const QVariant& ACurrent, QVariant& AID)
{
    TfrmZentaroListQuantityAdd dlg(DMZentaroList ? DMZentaroList->tabCondition : nullptr, this);
    dlg.setConditionId(ACurrent);
    if (ShowAddDialog(dlg) != QDialog::Accepted)
        return false;
    AID = dlg.conditionId();
    return true;
}

void TfrmZentaroListQuantity::applyCondition(const QVariant& AID)
{
    if (AID.isNull() || !DMZentaroList)
        return;
    const QVariant name = DMZentaroList->tabCondition->lookup(QStringLiteral("ID"), AID, QStringLiteral("NAME"));
    if (name.isNull())
        return;
    list()->fieldByName(QStringLiteral("CON_ID")).setValue(AID);
    list()->fieldByName(QStringLiteral("CONDITION")).setValue(name);
}

void TfrmZentaroListQuantity::acnAddExecute()
{
    if (!listOpen())
        return;
    QVariant id;
    if (!askCondition(QVariant(), id))
        return;
    Query& l = *list();
    ControlsOff off(l);
    const int pos = ListPositions::appendAtCount(ListPositions::readRows(l).positions);
    l.append();
    l.fieldByName(kPos).setAsInteger(pos);
    applyCondition(id);
    l.post();
    saveNow();
}

void TfrmZentaroListQuantity::acnInsertExecute()
{
    if (!hasFocusedRow())
        return;
    Query& l = *list();
    const int at = l.fieldByName(kPos).asInteger();
    QVariant id;
    if (!askCondition(QVariant(), id))
        return;
    ControlsOff off(l);
    const ListPositions::Rows rows = ListPositions::readRows(l);
    ListPositions::applyTo(l, rows, ListPositions::shiftForInsert(rows.positions, at));
    l.append();
    l.fieldByName(kPos).setAsInteger(at);
    applyCondition(id);
    l.post();
    saveNow();
}

// A cleared or unknown choice removes the row's condition.
void TfrmZentaroListQuantity::acnEditExecute()
{
    if (!hasFocusedRow())
        return;
    Query& l = *list();
    QVariant id;
    if (!askCondition(l.fieldByName(QStringLiteral("CON_ID")).value(), id))
        return;
    ControlsOff off(l);
    l.edit();
    l.fieldByName(QStringLiteral("CON_ID")).clear();
    l.fieldByName(QStringLiteral("CONDITION")).clear();
    applyCondition(id);
    l.post();
    saveNow();
}

void TfrmZentaroListQuantity::acnDeleteExecute()
{
    if (!hasFocusedRow())
        return;
    if (AskConfirmation(tr("Are you sure that you want to delete the selected record?")) != TMsgDlgBtn::mbYes)
        return;
    Query& l = *list();
    ControlsOff off(l);
    const int pos = l.fieldByName(kPos).asInteger();
    l.deleteRecord();
    const ListPositions::Rows rows = ListPositions::readRows(l);
    ListPositions::applyTo(l, rows, ListPositions::closeAfterDelete(rows.positions, pos));
    saveNow();
}

void TfrmZentaroListQuantity::MoveQuantityRecord(ListPositions::Move ADirection)
{
    if (!hasFocusedRow())
        return;
    Query& l = *list();
    ControlsOff off(l);
    const ListPositions::Rows rows = ListPositions::readRows(l);
    const int moved = rows.indexOfKey(l.fieldByName(QStringLiteral("ID")).value());
    const std::vector<ListPositions::Change> changes = ListPositions::move(rows.positions, moved, ADirection);
    if (changes.empty())
        return;
    ListPositions::applyTo(l, rows, changes);
    saveNow();
}

void TfrmZentaroListQuantity::acnMoveRecordUpExecute()
{
    MoveQuantityRecord(ListPositions::Move::Up);
}

void TfrmZentaroListQuantity::acnMoveRecordDownExecute()
{
    MoveQuantityRecord(ListPositions::Move::Down);
}

void TfrmZentaroListQuantity::acnCloseExecute()
{
    reject();
}
