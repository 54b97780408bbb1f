#include "lists/FormZentaroListCondition.h"

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "lists/FormZentaroListConditionAdd.h"
#include "platform/ui/Backstage.h"
#include "platform/ui/Ribbon.h"
#include "ui_FormZentaroListCondition.h"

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

TZentaroListSource TfrmZentaroListCondition::ConditionListSource()
{
    TZentaroListSource source;
    source.list = DMZentaroList->tabCondition;
    source.reopen = [](const QString&) {
        if (!DMZentaroList->tabCondition->active())
            DMZentaroList->SetDataSetCondition(true);
    };
    source.isUsed = [](int AID) { return DMZentaroList->IsConditionUsedInData(AID); };
    return source;
}

TfrmZentaroListCondition::TfrmZentaroListCondition(const TZentaroListSource& ASource, QWidget* parent)
    : TZentaroListEditor(ASource, SaveMode::Immediate, parent), ui(std::make_unique<Ui::TfrmZentaroListCondition>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmZentaroListCondition"));
    dxRibbon = ui->dxRibbon;
    dbgConditions = ui->dbgConditions;
    setSizeGripEnabled(true);

    const auto action = [this](const char* name, QStyle::StandardPixmap icon, void (TfrmZentaroListCondition::*slot)()) {
        auto* a = new QAction(style()->standardIcon(icon), QString(), this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    acnAdd = action("acnAdd", QStyle::SP_FileDialogNewFolder, &TfrmZentaroListCondition::acnAddExecute);
    acnInsert = action("acnInsert", QStyle::SP_FileDialogStart, &TfrmZentaroListCondition::acnInsertExecute);
    acnEdit = action("acnEdit", QStyle::SP_FileDialogDetailedView, &TfrmZentaroListCondition::acnEditExecute);
    acnDelete = action("acnDelete", QStyle::SP_TrashIcon, &TfrmZentaroListCondition::acnDeleteExecute);
    acnMoveRecordUp = action("acnMoveRecordUp", QStyle::SP_ArrowUp, &TfrmZentaroListCondition::acnMoveRecordUpExecute);
    acnMoveRecordDown =
        action("acnMoveRecordDown", QStyle::SP_ArrowDown, &TfrmZentaroListCondition::acnMoveRecordDownExecute);
    acnClose = action("acnClose", QStyle::SP_DialogCloseButton, &TfrmZentaroListCondition::acnCloseExecute);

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

    setupGrid(dbgConditions, {QStringLiteral("NAME")});
    dbgConditions->horizontalHeader()->setStretchLastSection(true);
    dbgConditions->horizontalHeader()->setSectionsClickable(false);
    connect(dbgConditions, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (IsEditClick(index))
            acnEditExecute();
    });

    ShowAddDialog = [](TfrmZentaroListConditionAdd& dlg) { return dlg.exec(); };
    retranslate();
    OpenConditionList();
}

TfrmZentaroListCondition::TfrmZentaroListCondition(QWidget* parent)
    : TfrmZentaroListCondition(ConditionListSource(), parent)
{
}

TfrmZentaroListCondition::~TfrmZentaroListCondition()
{
    try {
        if (Query* l = list(); l && l->isEditing())
            l->cancel();
    } catch (const std::exception& e) {
        ShowError(ExceptionMessage(e));
    }
}

void TfrmZentaroListCondition::retranslate()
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
        if (Field* f = l->findField(QStringLiteral("NAME")))
            f->setDisplayLabel(tr("Condition"));
}

void TfrmZentaroListCondition::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && acnAdd)
        retranslate();
    TZentaroListEditor::changeEvent(event);
}

void TfrmZentaroListCondition::OpenConditionList()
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
    l->addIndex(kSortIndex, kPos);
    l->setIndexName(kSortIndex);
    l->first();
    if (Field* f = l->findField(QStringLiteral("NAME")))
        f->setDisplayLabel(tr("Condition"));
    listModel()->setColumns({QStringLiteral("NAME")});
}

bool TfrmZentaroListCondition::askName(const QString& AName, QString& AResult)
{
    TfrmZentaroListConditionAdd dlg(this);
    dlg.dbeCondition->setText(AName);
    if (ShowAddDialog(dlg) != QDialog::Accepted)
        return false;
    AResult = dlg.dbeCondition->text().trimmed();
    return true;
}

void TfrmZentaroListCondition::acnAddExecute()
{
    if (!listOpen())
        return;
    QString name;
    if (!askName(QString(), name))
        return;
    Query& l = *list();
    ControlsOff off(l);
    const int pos = ListPositions::appendAtCount(ListPositions::readRows(l).positions);
    l.append();
    l.fieldByName(kPos).setAsInteger(pos);
    if (!name.isEmpty())
        l.fieldByName(QStringLiteral("NAME")).setAsString(name);
    l.post();
    saveNow();
}

void TfrmZentaroListCondition::acnInsertExecute()
{
    if (!hasFocusedRow())
        return;
    Query& l = *list();
    const int at = l.fieldByName(kPos).asInteger();
    QString name;
    if (!askName(QString(), name))
        return;
    ControlsOff off(l);
    const ListPositions::Rows rows = ListPositions::readRows(l);
    ListPositions::applyTo(l, rows, ListPositions::shiftForInsert(rows.positions, at));
    l.append();
    l.fieldByName(kPos).setAsInteger(at);
    if (!name.isEmpty())
        l.fieldByName(QStringLiteral("NAME")).setAsString(name);
    l.post();
    saveNow();
}

void TfrmZentaroListCondition::acnEditExecute()
{
    if (!hasFocusedRow())
        return;
    Query& l = *list();
    QString name;
    if (!askName(l.fieldByName(QStringLiteral("NAME")).asString().trimmed(), name))
        return;
    ControlsOff off(l);
    l.edit();
    if (!name.isEmpty())
        l.fieldByName(QStringLiteral("NAME")).setAsString(name);
    l.post();
    saveNow();
    // Also after a refused save: the quantities show whatever the conditions are called now.
    if (DMZentaroList)
        DMZentaroList->UpdateConditionsInQuantities();
}

void TfrmZentaroListCondition::acnDeleteExecute()
{
    if (!hasFocusedRow())
        return;
    if (m_source.isUsed && m_source.isUsed(focusedId())) {
        ShowInformation(tr("You cannot delete condition which is already used in quantities."));
        return;
    }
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

void TfrmZentaroListCondition::MoveConditionRecord(ListPositions::Move ADirection)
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

void TfrmZentaroListCondition::acnMoveRecordUpExecute()
{
    MoveConditionRecord(ListPositions::Move::Up);
}

void TfrmZentaroListCondition::acnMoveRecordDownExecute()
{
    MoveConditionRecord(ListPositions::Move::Down);
}

void TfrmZentaroListCondition::acnCloseExecute()
{
    reject();
}
