/*
 * Edits an ordered list of conditions on a query that the window makes and owns. The base editor
 * runs the commands and calls back here: askRow gets a condition's ID from the dialog, and fillRow
 * turns that ID into the fields of the row. OpenQuantityList defines and opens the query through
 * the source, sorts it by position and sets the single column.
 */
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

#include <QEvent>
#include <QLineEdit>
#include <QTableView>

namespace {

const QString kSortIndex = QStringLiteral("SortFields");


TZentaroListSource QuantitySource(Query* AQuery)
{
    TZentaroListSource source;
    source.list = AQuery;
    // The search text is ignored, as this list has no search box. The function keeps a plain
    // pointer, so it must not be called once the query is gone.
    source.reopen = [AQuery](const QString&) {
        TDMZentaroList::DefineQuantityTemplate(*DMZentaro, *AQuery);
        AQuery->open();
    };
    return source;
}

} // namespace

// The query is made before the private constructor runs, because the base class needs its address
// while the members here do not exist yet.
TfrmZentaroListQuantity::TfrmZentaroListQuantity(QWidget* parent)
    : TfrmZentaroListQuantity(std::make_unique<Query>(), parent)
{
}

TfrmZentaroListQuantity::TfrmZentaroListQuantity(std::unique_ptr<Query> AQuery, QWidget* parent)
    : TZentaroOrderedListEditor(QuantitySource(AQuery.get()), parent), m_query(std::move(AQuery)),
      ui(std::make_unique<Ui::TfrmZentaroListQuantity>())
{
    // The query lives as long as the window, past the base editor's own clean-up.
    m_query.release()->setParent(this);
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmZentaroListQuantity"));
    dbgQuantites = ui->dbgQuantites;
    setSizeGripEnabled(true);

    setupGrid(dbgQuantites, {QStringLiteral("CONDITION")});
    setupCommands(ui->dxRibbon, dbgQuantites);

    ShowAddDialog = [](TfrmZentaroListQuantityAdd& dlg) { return dlg.exec(); };
    retranslate();
    OpenQuantityList();
}

// Errors are shown rather than thrown, since an exception may not leave a destructor. A
// half-entered row is cancelled before the index and the query are closed.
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
    // Before the first opening there is no field to label, so OpenQuantityList sets the same
    // caption again.
    if (Query* l = list(); l && l->active())
        if (Field* f = l->findField(QStringLiteral("CONDITION")))
            f->setDisplayLabel(tr("Condition"));
}

void TfrmZentaroListQuantity::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && dbgQuantites)
        retranslate();
    TZentaroOrderedListEditor::changeEvent(event);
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
    sortByPosition(true);
    if (Field* f = l->findField(QStringLiteral("CONDITION")))
        f->setDisplayLabel(tr("Condition"));
    listModel()->setColumns({QStringLiteral("CONDITION")});
}

bool TfrmZentaroListQuantity::askRow(Command ACommand, QVariant& AAnswer)
{
    // Without the lookup module the dialog opens with no conditions to choose from.
    TfrmZentaroListQuantityAdd dlg(DMZentaroList ? DMZentaroList->tabCondition : nullptr, this);
    dlg.setConditionId(ACommand == Command::Edit ? list()->fieldByName(QStringLiteral("CON_ID")).value() : QVariant());
    // On cancel AAnswer is left as it was, and false tells the caller that there is no answer.
    if (ShowAddDialog(dlg) != QDialog::Accepted)
        return false;
    AAnswer = dlg.conditionId();
    return true;
}

void TfrmZentaroListQuantity::fillRow(Command ACommand, const QVariant& AAnswer)
{
    Query& l = *list();
    if (ACommand == Command::Edit) {
        l.fieldByName(QStringLiteral("CON_ID")).clear();
        l.fieldByName(QStringLiteral("CONDITION")).clear();
    }
    if (AAnswer.isNull() || !DMZentaroList)
        return;
    // The name is looked up before either field is set, so an ID missing from the condition list
    // never leaves a row with an ID and no name. ID 3 named "Mint" gives CON_ID 3 and CONDITION
    // "Mint".
    const QVariant name = DMZentaroList->tabCondition->lookup(QStringLiteral("ID"), AAnswer, QStringLiteral("NAME"));
    if (name.isNull())
        return;
    l.fieldByName(QStringLiteral("CON_ID")).setValue(AAnswer);
    l.fieldByName(QStringLiteral("CONDITION")).setValue(name);
}
