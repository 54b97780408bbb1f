/*
 * Supplies the parts peculiar to conditions to the shared ordered-list editor: the source list,
 * its NAME column, the name dialog and the update of quantity rows. The constructor sets up grid
 * and commands first and opens the data last. askRow hands over the typed name as a QVariant, the
 * form in which fillRow takes it to write NAME.
 */
#include "lists/FormZentaroListCondition.h"

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "framework/HvxInteraction.h"
#include "lists/FormZentaroListConditionAdd.h"
#include "platform/ui/Backstage.h"
#include "platform/ui/Ribbon.h"
#include "ui_FormZentaroListCondition.h"

#include <QEvent>
#include <QLineEdit>
#include <QTableView>

TZentaroListSource TfrmZentaroListCondition::ConditionListSource()
{
    TZentaroListSource source;
    // Reads DMZentaroList at once, so the module must exist before this is called; the two
    // functions below look it up again at each call.
    source.list = DMZentaroList->tabCondition;
    // The argument is not used, and a list that is already open is left as it is.
    source.reopen = [](const QString&) {
        if (!DMZentaroList->tabCondition->active())
            DMZentaroList->SetDataSetCondition(true);
    };
    source.isUsed = [](int AID) { return DMZentaroList->IsConditionUsedInData(AID); };
    return source;
}

TfrmZentaroListCondition::TfrmZentaroListCondition(const TZentaroListSource& ASource, QWidget* parent)
    : TZentaroOrderedListEditor(ASource, parent), ui(std::make_unique<Ui::TfrmZentaroListCondition>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmZentaroListCondition"));
    dbgConditions = ui->dbgConditions;
    setSizeGripEnabled(true);
    setupGrid(dbgConditions, {QStringLiteral("NAME")});
    setupCommands(ui->dxRibbon, dbgConditions);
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
    // Drops an edit still pending when the window goes. An exception leaving a destructor would
    // end the program, so it is shown instead.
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
    if (Query* l = list(); l && l->active())
        if (Field* f = l->findField(QStringLiteral("NAME")))
            f->setDisplayLabel(tr("Condition"));
}

void TfrmZentaroListCondition::changeEvent(QEvent* event)
{
    // dbgConditions is null until the form is set up, which keeps earlier language events out of
    // retranslate.
    if (event->type() == QEvent::LanguageChange && dbgConditions)
        retranslate();
    TZentaroOrderedListEditor::changeEvent(event);
}

void TfrmZentaroListCondition::OpenConditionList()
{
    Query* l = list();
    if (!l)
        return;
    if (m_source.reopen)
        m_source.reopen(QString());
    // Checked after reopening, because the source may have no reopen function or the list may
    // still be closed; sorting and field labels need open data.
    if (!l->active())
        return;
    sortByPosition(false);
    if (Field* f = l->findField(QStringLiteral("NAME")))
        f->setDisplayLabel(tr("Condition"));
    listModel()->setColumns({QStringLiteral("NAME")});
}

bool TfrmZentaroListCondition::askRow(Command ACommand, QVariant& AAnswer)
{
    TfrmZentaroListConditionAdd dlg(this);
    if (ACommand == Command::Edit)
        dlg.dbeCondition->setText(list()->fieldByName(QStringLiteral("NAME")).asString().trimmed());
    // On cancel AAnswer stays untouched and false is returned.
    if (ShowAddDialog(dlg) != QDialog::Accepted)
        return false;
    AAnswer = dlg.dbeCondition->text().trimmed();
    return true;
}

void TfrmZentaroListCondition::fillRow(Command, const QVariant& AAnswer)
{
    const QString name = AAnswer.toString();
    if (!name.isEmpty())
        list()->fieldByName(QStringLiteral("NAME")).setAsString(name);
}

void TfrmZentaroListCondition::afterEdit()
{
    // Also after a refused save: the quantities show whatever the conditions are called now.
    if (DMZentaroList)
        DMZentaroList->UpdateConditionsInQuantities();
}

QString TfrmZentaroListCondition::inUseMessage() const
{
    return tr("You cannot delete condition which is already used in quantities.");
}
