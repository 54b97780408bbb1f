/*
 * Runs a name-list dialog over a dataset that it shares with the rest of the program. A subclass
 * constructor calls setupEditor(), which builds the window, sorts the list by name and hooks its
 * scroll event, so that the name box follows the current row. Add, Remove and Rename then work on
 * the list's cached rows. Save applies them through saveCached(), while every kind of cancel goes
 * through reject(). Whichever way the dialog closes, the destructor takes the hook and the filter
 * off and restores the former sort order.
 */
#include "lists/ZentaroNameListEditor.h"

#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "ui_ZentaroNameListEditor.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

TZentaroNameListEditor::TZentaroNameListEditor(const TZentaroListSource& ASource, QWidget* parent)
    : TZentaroListEditor(ASource, SaveMode::Cached, parent), ui(std::make_unique<Ui::TZentaroNameListEditor>())
{
}

TZentaroNameListEditor::~TZentaroNameListEditor()
{
    // The hook goes first, so that row moves caused by resetting the filter and the order cannot
    // call back into a dialog that is being destroyed.
    unhookAfterScroll();
    setSystemFilter(false);
    if (m_sorted && listOpen())
        list()->setIndexFieldNames(m_savedIndexFieldNames);
}

void TZentaroNameListEditor::setupEditor()
{
    // With CustomizeWindowHint only the hints named here apply, which leaves a title bar without
    // the usual buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui->setupUi(this);
    dbeName = ui->dbeName;
    chkSystemItems = ui->chkSystemItems;
    dbgList = ui->dbgList;
    btnSave = ui->btnSave;
    btnCancel = ui->btnCancel;

    acnAdd = new QAction(this);
    acnAdd->setObjectName(QStringLiteral("acnAdd"));
    acnRemove = new QAction(this);
    acnRemove->setObjectName(QStringLiteral("acnRemove"));
    acnRename = new QAction(this);
    acnRename->setObjectName(QStringLiteral("acnRename"));
    connect(acnAdd, &QAction::triggered, this, &TZentaroNameListEditor::acnAddExecute);
    connect(acnRemove, &QAction::triggered, this, &TZentaroNameListEditor::acnRemoveExecute);
    connect(acnRename, &QAction::triggered, this, &TZentaroNameListEditor::acnRenameExecute);
    // Buttons and the Enter key trigger the actions instead of calling the slots, so each command
    // has a single entry point.
    connect(ui->btnAdd, &QPushButton::clicked, acnAdd, &QAction::trigger);
    connect(ui->btnRemove, &QPushButton::clicked, acnRemove, &QAction::trigger);
    connect(ui->btnRename, &QPushButton::clicked, acnRename, &QAction::trigger);
    connect(btnSave, &QPushButton::clicked, this, &TZentaroNameListEditor::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TZentaroNameListEditor::btnCancelClick);
    connect(chkSystemItems, &QCheckBox::toggled, this, &TZentaroNameListEditor::chkSystemItemsChange);
    connect(dbeName, &QLineEdit::returnPressed, acnAdd, &QAction::trigger);
    // Enter belongs to the name box, never to a default button.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        // Push buttons in a QDialog start out as auto-default, so clearing the default flag alone
        // would still let Enter press one of them.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    setupGrid(dbgList, {QStringLiteral("NAME")});
    dbgList->horizontalHeader()->hide();
    dbgList->horizontalHeader()->setStretchLastSection(true);
    dbgList->setShowGrid(false);
    dbgList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dbgList->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    // The list stays in name order while the dialog is open: an added or renamed row moves to
    // its place at once. The shared list gets its former order back when the dialog goes.
    if (listOpen()) {
        m_savedIndexFieldNames = list()->indexFieldNames();
        list()->setIndexFieldNames(QStringLiteral("NAME"));
        m_sorted = true;
    }
    // The hook reports later moves only, so the row that is current now is copied into the box by
    // hand.
    hookAfterScroll([this](DataSet& ds) { listAfterScroll(ds); });
    if (listOpen())
        listAfterScroll(*list());
    retranslate();
}

void TZentaroNameListEditor::retranslate()
{
    // Has to come first: the title and group texts below replace those of the form, and the
    // actions copy the button texts just translated.
    ui->retranslateUi(this);
    setWindowTitle(captionText());
    ui->grpAdd->setTitle(addGroupText());
    acnAdd->setText(ui->btnAdd->text());
    acnRemove->setText(ui->btnRemove->text());
    acnRename->setText(ui->btnRename->text());
}

void TZentaroNameListEditor::listAfterScroll(DataSet& ADataSet)
{
    // An empty or closed list leaves the text in the box as it is.
    if (dbeName && ADataSet.active() && !ADataSet.isEmpty())
        dbeName->setText(ADataSet.fieldByName(QStringLiteral("NAME")).asString());
}

void TZentaroNameListEditor::scrollToCurrentRow()
{
    // An added or renamed row takes its place in the name order, often outside the visible part.
    markCurrentRow(dbgList);
    if (dbgList->currentIndex().isValid())
        dbgList->scrollTo(dbgList->currentIndex());
}

void TZentaroNameListEditor::setSystemFilter(bool AOn)
{
    Query* l = list();
    if (!l)
        return;
    if (AOn) {
        l->setFilter([](DataSet& ds) {
            // While the filter is on, a row with SYS = 1 is hidden; a row with SYS = 0 or no value
            // at all stays visible.
            const Field& sys = ds.fieldByName(QStringLiteral("SYS"));
            return sys.isNull() || sys.asInteger() != 1;
        });
        l->setFiltered(true);
    } else if (l->filtered()) {
        l->setFiltered(false);
    }
}

void TZentaroNameListEditor::chkSystemItemsChange()
{
    setSystemFilter(chkSystemItems->isChecked());
}

void TZentaroNameListEditor::showEvent(QShowEvent* event)
{
    TZentaroListEditor::showEvent(event);
    if (listOpen()) {
        list()->first();
        // Called directly as well, so that the box is filled even when the list already stood on
        // its first row.
        listAfterScroll(*list());
        markCurrentRow(dbgList);
    }
    SetControlHints(this);
    dbeName->setFocus();
}

void TZentaroNameListEditor::changeEvent(QEvent* event)
{
    // A language change can arrive before setupEditor() has run; a null dbeName shows that there
    // is nothing to translate yet.
    if (event->type() == QEvent::LanguageChange && dbeName)
        retranslate();
    TZentaroListEditor::changeEvent(event);
}

void TZentaroNameListEditor::acnAddExecute()
{
    if (!listOpen())
        return;
    // Copied before the list is touched, because the scroll hook stays active here and may
    // overwrite the box.
    const QString name = dbeName->text().trimmed();
    if (name.isEmpty()) {
        dbeName->setFocus();
        return;
    }
    Query& l = *list();
    DataSet::ControlsDisabled frozen(l);
    const bool wasFiltered = l.filtered();
    // The filter is lifted so that the name test also sees hidden system rows; otherwise a name
    // that one of them holds could be added a second time.
    l.setFiltered(false);
    struct Finally
    {
        TZentaroNameListEditor* self;
        Query& l;
        bool filtered;
        DataSet::ControlsDisabled& frozen;
        // Runs on every way out below, including the early return for a duplicate. The filter is
        // back before the controls are released, and scrolling comes last because the grid must
        // show the final rows by then. Being declared after `frozen`, this object is destroyed
        // before it.
        ~Finally()
        {
            self->dbeName->setFocus();
            self->dbeName->selectAll();
            l.setFiltered(filtered);
            frozen.release();
            self->scrollToCurrentRow();
        }
    } finally{this, l, wasFiltered, frozen};

    if (findIdByName(name).isValid()) {
        ShowInformation(tr("Data Already Exists."));
        return;
    }
    try {
        l.append();
        l.fieldByName(QStringLiteral("NAME")).setAsString(name);
        l.fieldByName(QStringLiteral("SYS")).setAsInteger(0);
    } catch (const std::exception&) {
        // Reported by the post below, which finds the row still in insert.
    }
    if (!PostRecord(objectName(), l, true) && m_source.reopen)
        m_source.reopen(QString());
}

void TZentaroNameListEditor::acnRemoveExecute()
{
    if (!hasFocusedRow())
        return;
    // Both refusals come before the question, so the user is never asked to confirm a removal that
    // would then be turned down.
    if (focusedIsSystem()) {
        ShowInformation(tr("You cannot remove system records."));
        return;
    }
    if (isInUse(focusedId())) {
        ShowInformation(inUseText());
        return;
    }
    if (AskConfirmation(confirmDeleteText()) == TMsgDlgBtn::mbYes)
        list()->deleteRecord();
}

void TZentaroNameListEditor::acnRenameExecute()
{
    if (!hasFocusedRow())
        return;
    if (focusedIsSystem()) {
        ShowInformation(tr("You cannot rename system records."));
        return;
    }
    const QString name = dbeName->text().trimmed();
    if (name.isEmpty()) {
        dbeName->setFocus();
        return;
    }
    Query& l = *list();
    // Kept because lifting the filter and searching for the name can move the current row;
    // locate() below uses it to return to the row being renamed.
    const int id = focusedId();
    DataSet::ControlsDisabled frozen(l);
    // Without its hook the list can move during the search and leave the typed name in the box,
    // where the user can correct it after a refusal.
    DataSet::Event hook = l.afterScroll;
    l.afterScroll = nullptr;
    struct Finally
    {
        TZentaroNameListEditor* self;
        Query& l;
        DataSet::Event hook;
        DataSet::ControlsDisabled& frozen;
        ~Finally()
        {
            // The controls are released while the hook is still off, so nothing this sets off can
            // change the box.
            frozen.release();
            l.afterScroll = hook;
            self->scrollToCurrentRow();
        }
    } finally{this, l, hook, frozen};

    // Hidden system rows count too: the name test looks at every row.
    const bool wasFiltered = l.filtered();
    l.setFiltered(false);
    const QVariant existing = findIdByName(name);
    l.setFiltered(wasFiltered);
    l.locate(QStringLiteral("ID"), id);
    if (existing.isValid()) {
        if (existing.toInt() != id) {
            ShowInformation(tr("Data Already Exists."));
            dbeName->setFocus();
        }
        return;
    }
    try {
        l.edit();
        l.fieldByName(QStringLiteral("NAME")).setAsString(name);
    } catch (const std::exception&) {
        // Reported by the post below.
    }
    if (PostRecord(objectName(), l)) {
        // Noted only after a successful post. A row renamed twice appears twice.
        slEditRecords << QString::number(id);
        dbeName->setFocus();
        dbeName->selectAll();
    }
}

void TZentaroNameListEditor::btnSaveClick()
{
    if (!listOpen()) {
        QDialog::done(QDialog::Rejected);
        return;
    }
    // Saving may move through the rows, and the name box must not follow.
    unhookAfterScroll();
    const bool ok = saveCached([this](TZentaroSave& s) {
        // Set before saveSteps(), so that a subclass can already rely on it for its own
        // statements.
        bRename = !slEditRecords.isEmpty();
        saveSteps(s);
    });
    QDialog::done(ok ? QDialog::Accepted : QDialog::Rejected);
}

void TZentaroNameListEditor::btnCancelClick()
{
    reject();
}

void TZentaroNameListEditor::reject()
{
    // The hook comes off before the pending changes are dropped, as that can move the current row.
    unhookAfterScroll();
    cancelChanges();
    QDialog::reject();
}
