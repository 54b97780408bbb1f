/*
 * Runs modal editors on a lookup dataset that the caller owns and passes in through a source. An
 * editor shows the dataset in a grid through an item model, and its commands work on the dataset's
 * current row. Changes either stay in cached updates until one joint save or are written after
 * each command, and guarded() turns a thrown exception into a message. For ordered lists, position
 * changes are posted to the same dataset before the save, so a command's row change and its
 * renumbering go out together. A subclass of the ordered editor calls setupCommands() first, then
 * supplies only the question for a row's content and the filling of the row.
 */
#include "lists/ZentaroListEditor.h"

#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "platform/ui/Backstage.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/ScrollbarMode.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTableView>

// ---- TZentaroSearchBox --------------------------------------------------------------------

TZentaroSearchBox::TZentaroSearchBox(QWidget* parent)
    : QLineEdit(parent)
{
    m_search = new QAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QString(), this);
    m_search->setObjectName(QStringLiteral("acnSearch"));
    m_clear = new QAction(style()->standardIcon(QStyle::SP_LineEditClearButton), QString(), this);
    m_clear->setObjectName(QStringLiteral("acnClear"));
    addAction(m_search, QLineEdit::TrailingPosition);
    addAction(m_clear, QLineEdit::TrailingPosition);
    connect(m_search, &QAction::triggered, this, &TZentaroSearchBox::searchRequested);
    // The box is emptied before the signal goes out, so a receiver that reads text() already sees
    // no search text.
    connect(m_clear, &QAction::triggered, this, [this] {
        clear();
        updatePrompt();
        Q_EMIT clearRequested();
    });
    QPalette pal = palette();
    pal.setColor(QPalette::PlaceholderText, PromptColor());
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
    updatePrompt();
}

QString TZentaroSearchBox::promptText() const
{
    return tr("Search Records");
}

// The placeholder is empty while the box has the focus, so this is false then even when nothing
// has been typed.
bool TZentaroSearchBox::showsPrompt() const
{
    return text().isEmpty() && !placeholderText().isEmpty();
}

void TZentaroSearchBox::updatePrompt()
{
    m_search->setToolTip(tr("Search"));
    m_clear->setToolTip(tr("Clear"));
    // The prompt shows only while the box is empty and not focused; entering clears it.
    setPlaceholderText(hasFocus() ? QString() : promptText());
}

void TZentaroSearchBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    updatePrompt();
}

void TZentaroSearchBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Receivers of left() still see the text as typed, because blank input is dropped only
    // afterwards. Text of spaces alone has to go, since a line edit shows its placeholder only
    // when it is completely empty.
    Q_EMIT left();
    if (text().trimmed().isEmpty())
        clear();
    updatePrompt();
}

void TZentaroSearchBox::keyPressEvent(QKeyEvent* event)
{
    // Enter is handled here and not passed on. QLineEdit would otherwise let the key travel up to
    // the dialog, where it could press the default button instead of just searching. Key_Enter is
    // the one on the numeric keypad.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        Q_EMIT searchRequested();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TZentaroSearchBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        updatePrompt();
    QLineEdit::changeEvent(event);
}

// ---- TZentaroListEditor -------------------------------------------------------------------

TZentaroListEditor::TZentaroListEditor(const TZentaroListSource& ASource, SaveMode AMode, QWidget* parent)
    : QDialog(parent), m_source(ASource), m_mode(AMode), m_model(new DataSetModel(ASource.list, this))
{
    // The grid cannot write into the dataset through the model; changes come from the editor's
    // commands, which control when they are saved.
    m_model->setReadOnly(true);
}

// The handler installed on the list captures state of this editor, so it must not outlive it. The
// list is a plain pointer here and must still exist at this point if a hook is set.
TZentaroListEditor::~TZentaroListEditor()
{
    unhookAfterScroll();
}

bool TZentaroListEditor::listOpen() const
{
    return m_source.list && m_source.list->active();
}

// The gate for reading fields of the current row. An open but empty list gives false, so callers
// such as focusedId() do not touch a field without a row behind it.
bool TZentaroListEditor::hasFocusedRow() const
{
    return listOpen() && !m_source.list->isEmpty() && m_source.list->currentRow() >= 0;
}

int TZentaroListEditor::focusedId() const
{
    return hasFocusedRow() ? m_source.list->fieldByName(QStringLiteral("ID")).asInteger() : 0;
}

bool TZentaroListEditor::focusedIsSystem() const
{
    if (!hasFocusedRow())
        return false;
    // A list without a SYS column, or a row where SYS is null, counts as an ordinary row.
    const Field* sys = m_source.list->findField(QStringLiteral("SYS"));
    return sys && !sys->isNull() && sys->asInteger() == 1;
}

QVariant TZentaroListEditor::findIdByName(const QString& AName, const QString& AField) const
{
    if (!listOpen())
        return {};
    const DataSet& ds = *m_source.list;
    const int nameCol = ds.fieldIndex(AField);
    const int idCol = ds.fieldIndex(QStringLiteral("ID"));
    if (nameCol < 0 || idCol < 0)
        return {};
    // Rows are read by index, so the current row does not move and no scroll handler runs. With
    // duplicate names the first row in the shown order wins.
    for (int row = 0; row < ds.recordCount(); ++row) {
        if (ds.valueAt(row, nameCol).toString().compare(AName, Qt::CaseInsensitive) == 0)
            return ds.valueAt(row, idCol);
    }
    return {};
}

bool TZentaroListEditor::saveCached(const std::function<void(TZentaroSave&)>& ASteps)
{
    Query& list = *m_source.list;
    TZentaroSave save(objectName(), {&list});
    save.reopenLookups = [this] {
        if (m_source.reopen)
            m_source.reopen(QString());
    };
    return save.run([&](TZentaroSave& s) {
        // The list is applied before ASteps, so the extra steps can rely on its rows having been
        // written within the same transaction.
        s.apply(list);
        if (ASteps)
            ASteps(s);
    });
}

// Unlike saveCached(), this sets no reopenLookups, so the open list keeps its rows and its current
// row between commands.
bool TZentaroListEditor::saveNow()
{
    Query& list = *m_source.list;
    TZentaroSave save(objectName(), {&list});
    return save.run();
}

void TZentaroListEditor::cancelChanges()
{
    if (!listOpen())
        return;
    // An edit that is not yet posted is separate from the cached updates, so it is ended first and
    // the posted changes are dropped after it.
    if (m_source.list->isEditing())
        m_source.list->cancel();
    m_source.list->cancelUpdates();
}

bool TZentaroListEditor::guarded(const std::function<void()>& ACommand)
{
    try {
        ACommand();
        return true;
    } catch (const std::exception& e) {
        // The text is taken before the cleanup, so a second exception from commandFailed() cannot
        // replace the cause the user needs to see. Only exceptions derived from std::exception are
        // caught.
        const QString message = ExceptionMessage(e);
        try {
            commandFailed();
        } catch (const std::exception&) {
            // The message below is the one that matters.
        }
        ShowError(message);
    }
    return false;
}

void TZentaroListEditor::commandFailed()
{
    if (!listOpen())
        return;
    if (m_source.list->isEditing())
        m_source.list->cancel();
    // With SaveMode::Cached the updates stay, because they also hold the user's earlier commands
    // that still wait for the joint save. In immediate mode they belong to the failed command
    // alone.
    if (m_mode == SaveMode::Immediate)
        m_source.list->cancelUpdates();
}

bool TZentaroListEditor::IsEditClick(const QModelIndex& AIndex)
{
    // The state of the input event being handled, and the keyboard's state now.
    const Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
    return AIndex.isValid() && !held.testAnyFlags(Qt::ControlModifier | Qt::ShiftModifier) && !IsCtrlPressed()
        && !IsShiftPressed();
}

void TZentaroListEditor::hookAfterScroll(DataSet::Event AEvent)
{
    if (!m_source.list)
        return;
    // The previous handler is kept only on the first hook. A second call replaces the editor's own
    // handler, and saving that one would lose the original.
    if (!m_hooked)
        m_savedAfterScroll = m_source.list->afterScroll;
    m_hooked = true;
    m_source.list->afterScroll = std::move(AEvent);
}

void TZentaroListEditor::unhookAfterScroll()
{
    if (!m_hooked || !m_source.list)
        return;
    m_source.list->afterScroll = m_savedAfterScroll;
    m_savedAfterScroll = nullptr;
    m_hooked = false;
}

void TZentaroListEditor::setupGrid(QTableView* AGrid, const QStringList& AColumns)
{
    m_model->setColumns(AColumns);
    AGrid->setModel(m_model);
    // Must follow setModel(), because the view creates a new selection model there; one fetched
    // earlier would no longer be the grid's.
    m_model->attachSelectionModel(AGrid->selectionModel());
    AGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    AGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    AGrid->verticalHeader()->hide();
    AGrid->setSortingEnabled(false);
    AGrid->setTabKeyNavigation(false);
    ui::applyScrollbarMode(AGrid, GetScrollbarMode());
    // After a reset (a reopen, the end of a frozen command) the grid marks the dataset's row.
    QPointer<QTableView> grid(AGrid);
    connect(m_model, &QAbstractItemModel::modelReset, AGrid, [this, grid] {
        if (grid)
            markCurrentRow(grid);
    });
}

void TZentaroListEditor::markCurrentRow(QTableView* AGrid)
{
    // A closed list or a row outside the model leaves the grid's selection as it is.
    const int row = listOpen() ? m_source.list->currentRow() : -1;
    if (row >= 0 && row < m_model->rowCount())
        AGrid->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// ---- TZentaroOrderedList ------------------------------------------------------------------

TZentaroOrderedList::TZentaroOrderedList(DataSet& ADataSet, Append ARule, std::function<bool(DataSet&)> AInclude,
                                         const QString& APosField)
    : m_ds(ADataSet), m_rule(ARule), m_include(std::move(AInclude)), m_pos(APosField)
{
}

// Read afresh on each call, so a method that has just deleted or moved a row never works with old
// positions.
ListPositions::Rows TZentaroOrderedList::rows() const
{
    return ListPositions::readRows(m_ds, m_include, QStringLiteral("ID"), m_pos);
}

// The two rules differ once a list has gaps: for positions 1, 2 and 5, AtCount gives 4 and
// AfterLast gives 6.
int TZentaroOrderedList::appendPosition() const
{
    const std::vector<int> positions = rows().positions;
    return m_rule == Append::AtCount ? ListPositions::appendAtCount(positions)
                                     : ListPositions::appendAfterLast(positions);
}

// For positions 1, 2, 3 and APos 2, the last row goes from 3 to 4 and then the second from 2 to 3,
// which leaves 2 free for the new row.
void TZentaroOrderedList::makeRoomAt(int APos) const
{
    const ListPositions::Rows r = rows();
    ListPositions::applyTo(m_ds, r, ListPositions::shiftForInsert(r.positions, APos), QStringLiteral("ID"), m_pos);
}

int TZentaroOrderedList::deleteCurrent() const
{
    // The position has to be read before the delete, as afterwards the current row is another one
    // or none. Deleting position 2 of 1, 2, 3, 4 turns the remaining 3 and 4 into 2 and 3.
    const int pos = m_ds.fieldByName(m_pos).asInteger();
    m_ds.deleteRecord();
    const ListPositions::Rows r = rows();
    ListPositions::applyTo(m_ds, r, ListPositions::closeAfterDelete(r.positions, pos), QStringLiteral("ID"), m_pos);
    return pos;
}

bool TZentaroOrderedList::moveCurrent(ListPositions::Move AMove) const
{
    if (!m_ds.active() || m_ds.isEmpty())
        return false;
    const ListPositions::Rows r = rows();
    // The row is found by its ID and not by its position, so rows that share a position are still
    // told apart. An empty change list means the row is at that end already.
    const int moved = r.indexOfKey(m_ds.fieldByName(QStringLiteral("ID")).value());
    const std::vector<ListPositions::Change> changes = ListPositions::move(r.positions, moved, AMove);
    if (changes.empty())
        return false;
    ListPositions::applyTo(m_ds, r, changes, QStringLiteral("ID"), m_pos);
    return true;
}

// ---- TZentaroOrderedListEditor ------------------------------------------------------------

namespace {

const QString kSortIndex = QStringLiteral("SortFields");
const QString kPos = QStringLiteral("POS");

// A label of several words in two lines, broken at the space nearest the middle, so that the
// seven large buttons fit the narrow editor window without cutting their labels short.
QString TwoLineLabel(const QString& AText)
{
    // "Move Record Down" has 16 characters, so its middle is 8. The spaces at 4 and 11 are 4 and 3
    // away, so it breaks at 11 into "Move Record" and "Down". On a tie the earlier space stays,
    // and a single word is returned unchanged.
    int best = -1;
    for (int i = AText.indexOf(QLatin1Char(' ')); i >= 0; i = AText.indexOf(QLatin1Char(' '), i + 1))
        if (best < 0 || qAbs(i - AText.size() / 2) < qAbs(best - AText.size() / 2))
            best = i;
    return best < 0 ? AText : AText.left(best) + QLatin1Char('\n') + AText.mid(best + 1);
}

} // namespace

TZentaroOrderedListEditor::TZentaroOrderedListEditor(const TZentaroListSource& ASource, QWidget* parent)
    : TZentaroListEditor(ASource, SaveMode::Immediate, parent)
{
}

void TZentaroOrderedListEditor::setupCommands(Ribbon* ARibbon, QTableView* AGrid)
{
    dxRibbon = ARibbon;
    // The actions are children of the dialog and are deleted with it. Their object names stay the
    // same in every language, while the visible texts are set by retranslateCommands().
    const auto action = [this](const char* name, QStyle::StandardPixmap icon,
                               void (TZentaroOrderedListEditor::*slot)()) {
        auto* a = new QAction(style()->standardIcon(icon), QString(), this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    acnAdd = action("acnAdd", QStyle::SP_FileDialogNewFolder, &TZentaroOrderedListEditor::acnAddExecute);
    acnInsert = action("acnInsert", QStyle::SP_FileDialogStart, &TZentaroOrderedListEditor::acnInsertExecute);
    acnEdit = action("acnEdit", QStyle::SP_FileDialogDetailedView, &TZentaroOrderedListEditor::acnEditExecute);
    acnDelete = action("acnDelete", QStyle::SP_TrashIcon, &TZentaroOrderedListEditor::acnDeleteExecute);
    acnMoveRecordUp =
        action("acnMoveRecordUp", QStyle::SP_ArrowUp, &TZentaroOrderedListEditor::acnMoveRecordUpExecute);
    acnMoveRecordDown =
        action("acnMoveRecordDown", QStyle::SP_ArrowDown, &TZentaroOrderedListEditor::acnMoveRecordDownExecute);
    acnClose = action("acnClose", QStyle::SP_DialogCloseButton, &TZentaroOrderedListEditor::acnCloseExecute);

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

    // Without a grid the commands still work from the ribbon; only editing by double-click is left
    // out.
    if (AGrid) {
        AGrid->horizontalHeader()->setStretchLastSection(true);
        AGrid->horizontalHeader()->setSectionsClickable(false);
        connect(AGrid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
            if (IsEditClick(index))
                acnEditExecute();
        });
    }
    // Comes last, as it needs the actions, the tab and the groups to exist.
    retranslateCommands();
}

void TZentaroOrderedListEditor::retranslateCommands()
{
    // A language change can reach the dialog before setupCommands() has run, when there is nothing
    // to translate yet.
    if (!acnAdd)
        return;
    acnAdd->setText(tr("Add Record"));
    acnInsert->setText(tr("Insert Record"));
    acnEdit->setText(tr("Edit Record"));
    acnDelete->setText(tr("Delete Record"));
    acnMoveRecordUp->setText(tr("Move Record Up"));
    acnMoveRecordDown->setText(tr("Move Record Down"));
    acnClose->setText(tr("Close"));
    for (QAction* a : {acnAdd, acnInsert, acnEdit, acnDelete, acnMoveRecordUp, acnMoveRecordDown, acnClose})
        a->setIconText(TwoLineLabel(a->text()));
    dxRibbon->tab(QStringLiteral("tabEdit"))->setCaption(tr("Edit"));
    dxRibbon->group(QStringLiteral("grpEdit"))->setCaption(tr("Edit"));
    dxRibbon->group(QStringLiteral("grpMove"))->setCaption(tr("Move"));
    dxRibbon->group(QStringLiteral("grpClose"))->setCaption(tr("Close"));
}

void TZentaroOrderedListEditor::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateCommands();
    TZentaroListEditor::changeEvent(event);
}

void TZentaroOrderedListEditor::sortByPosition(bool ANullsFirst)
{
    Query* l = list();
    if (!l || !l->active())
        return;
    // The active index goes first, whatever its name. The second check catches a "SortFields"
    // index left from an earlier call that is not active, so that the name is free when the index
    // is added again.
    if (!l->indexName().isEmpty())
        l->deleteIndex(l->indexName());
    if (l->hasIndex(kSortIndex))
        l->deleteIndex(kSortIndex);
    l->setIndexFieldNames(QString());
    l->addIndex(kSortIndex, kPos, QString(), ANullsFirst);
    l->setIndexName(kSortIndex);
    l->first();
}

void TZentaroOrderedListEditor::runRowCommand(Command ACommand)
{
    // Add needs only an open list, so it can create the first row of an empty one. Insert and Edit
    // refer to the focused row and do nothing without it.
    if (ACommand == Command::Add ? !listOpen() : !hasFocusedRow())
        return;
    Query& l = *list();
    // The focused row's place is remembered now, because makeRoomAt() raises that row's own
    // position and the append then makes the new row current. With rows 1, 2, 3 and the focus on
    // 2, the old rows become 1, 3, 4 and the new row takes 2.
    const int at = ACommand == Command::Insert ? l.fieldByName(kPos).asInteger() : 0;
    QVariant answer;
    if (!askRow(ACommand, answer))
        return;
    guarded([&] {
        // Keeps the grid from following each intermediate post and row change; the controls are
        // enabled again when the block ends, also after an exception.
        DataSet::ControlsDisabled frozen(l);
        const TZentaroOrderedList ordered(l, TZentaroOrderedList::Append::AtCount);
        switch (ACommand) {
        case Command::Add: {
            // Counted before append(), so the new row does not count itself: a list of three rows
            // gives 4.
            const int pos = ordered.appendPosition();
            l.append();
            l.fieldByName(kPos).setAsInteger(pos);
            break;
        }
        case Command::Insert:
            ordered.makeRoomAt(at);
            l.append();
            l.fieldByName(kPos).setAsInteger(at);
            break;
        case Command::Edit:
            l.edit();
            break;
        }
        fillRow(ACommand, answer);
        l.post();
        saveNow();
    });
    // Runs in a guard of its own, after the controls are enabled again, so an error here does not
    // undo an edit that was already saved.
    if (ACommand == Command::Edit)
        guarded([this] { afterEdit(); });
}

void TZentaroOrderedListEditor::acnAddExecute()
{
    runRowCommand(Command::Add);
}

void TZentaroOrderedListEditor::acnInsertExecute()
{
    runRowCommand(Command::Insert);
}

void TZentaroOrderedListEditor::acnEditExecute()
{
    runRowCommand(Command::Edit);
}

void TZentaroOrderedListEditor::acnDeleteExecute()
{
    if (!hasFocusedRow())
        return;
    // A source without an isUsed routine has no such check, and its rows can be deleted after the
    // question alone. The test comes first, so the user is not asked about a row that cannot go.
    if (m_source.isUsed && m_source.isUsed(focusedId())) {
        ShowInformation(inUseMessage());
        return;
    }
    if (AskConfirmation(tr("Are you sure that you want to delete the selected record?")) != TMsgDlgBtn::mbYes)
        return;
    guarded([this] {
        Query& l = *list();
        DataSet::ControlsDisabled frozen(l);
        TZentaroOrderedList(l, TZentaroOrderedList::Append::AtCount).deleteCurrent();
        saveNow();
    });
}

void TZentaroOrderedListEditor::moveRecord(ListPositions::Move AMove)
{
    if (!hasFocusedRow())
        return;
    guarded([&] {
        Query& l = *list();
        DataSet::ControlsDisabled frozen(l);
        // Saves only when a position really changed, so pressing Move Up on the first row starts
        // no transaction.
        if (TZentaroOrderedList(l, TZentaroOrderedList::Append::AtCount).moveCurrent(AMove))
            saveNow();
    });
}

void TZentaroOrderedListEditor::acnMoveRecordUpExecute()
{
    moveRecord(ListPositions::Move::Up);
}

void TZentaroOrderedListEditor::acnMoveRecordDownExecute()
{
    moveRecord(ListPositions::Move::Down);
}

void TZentaroOrderedListEditor::acnCloseExecute()
{
    // The result is Rejected, yet nothing is lost by it: each command has done its own save by the
    // time the window closes.
    reject();
}
