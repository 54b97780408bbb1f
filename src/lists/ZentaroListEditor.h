#pragma once

// The shared parts of the reference-list editors (countries, keywords, people, conditions,
// quantity columns, statuses, drop-down values):
//
//   TZentaroListSource   the shared lookup dataset an editor works on and the module
//                        routines around it (reopen, in-use test, reload after closing)
//   TZentaroSearchBox    a search box with the grey "Search Records" prompt, a search and a
//                        clear button; Enter searches
//   TZentaroListEditor   a modal dialog over one list: an item model on the dataset, the
//                        current row, and the two ways of saving:
//                          SaveMode::Cached     every change stays in the dataset's cached
//                                               updates until saveCached() writes them in one
//                                               transaction ("Save and close"); cancelChanges()
//                                               drops them
//                          SaveMode::Immediate  each command is written and committed at once
//                                               by saveNow()
//                        Both follow the save convention (data/ZentaroSave.h).
//                        guarded() runs a command so that an exception (a refused post,
//                        a failed apply) becomes a message instead of leaving the slot.
//   TZentaroOrderedList  the positions (POS) of one ordered list on a dataset, or of the part
//                        of it one group holds: append, make room for an insert, delete and
//                        close the gap, move to first, up, down or last; every changed row is
//                        posted (ZentaroListPositions.h gives the rules)
//   TZentaroOrderedListEditor
//                        an editor of one ordered list that saves each command at once: the
//                        ribbon tab "Edit" with Add, Insert, Edit, Delete, Move Up, Move Down
//                        and Close, and those commands; a subclass only asks for and fills in
//                        a row's content (conditions, quantity template)
//
// An editor never creates its list: it gets it from the lookup-list module through a source,
// so tests and other callers can hand it any query of the same shape.

#include "data/ZentaroSave.h"
#include "data/ZentaroListPositions.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>

#include <functional>

class QAbstractItemView;
class QAction;
class QModelIndex;
class QTableView;
class Ribbon;

struct TZentaroListSource
{
    Query* list = nullptr;
    // (Re)defines and opens the list; AFilter narrows lists that can be searched.
    std::function<void(const QString& AFilter)> reopen;
    // Whether the row with that ID is referenced by the collection's data.
    std::function<bool(int AID)> isUsed;
    // Reloads the lists that show the same data elsewhere, when the editor closes.
    std::function<void()> afterClose;
};

// A search box that shows the translated prompt "Search Records" in grey while it is empty
// and not focused, with a search button (index 0) and a clear button (index 1).
class TZentaroSearchBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit TZentaroSearchBox(QWidget* parent = nullptr);

    // The prompt's colour: red, green and blue 158 each.
    static QColor PromptColor() { return QColor(158, 158, 158); }
    QString promptText() const;
    bool showsPrompt() const;

    QAction* searchAction() const { return m_search; }
    QAction* clearAction() const { return m_clear; }

Q_SIGNALS:
    // The search button or Enter.
    void searchRequested();
    // The clear button (the box is empty again).
    void clearRequested();
    // The focus left the box (before a blank text is dropped and the prompt shows again).
    void left();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updatePrompt();

    QAction* m_search;
    QAction* m_clear;
};

class TZentaroListEditor : public QDialog
{
    Q_OBJECT

public:
    enum class SaveMode { Cached, Immediate };

    TZentaroListEditor(const TZentaroListSource& ASource, SaveMode AMode, QWidget* parent = nullptr);
    ~TZentaroListEditor() override;

    SaveMode saveMode() const { return m_mode; }
    Query* list() const { return m_source.list; }
    const TZentaroListSource& source() const { return m_source; }
    // The item model the editor's grid shows (the window's "data source").
    DataSetModel* listModel() const { return m_model; }

    bool listOpen() const;
    // The list is open and has a current row.
    bool hasFocusedRow() const;
    // The ID of the current row (0 when none).
    int focusedId() const;
    // Whether the current row is a system row (SYS = 1).
    bool focusedIsSystem() const;

    // The ID of a row whose NAME equals AName without regard to letter case, looking at every
    // row the list shows (its filter should be off); null when none.
    QVariant findIdByName(const QString& AName, const QString& AField = QStringLiteral("NAME")) const;

    // Writes the list's cached updates in one transaction; ASteps run inside it after the
    // apply. On failure the message is shown and the pending changes are dropped. The list is
    // reopened afterwards in either case. True when committed.
    bool saveCached(const std::function<void(TZentaroSave&)>& ASteps = {});
    // Writes the pending change of one command at once (SaveMode::Immediate). The list is not
    // reopened. True when committed.
    bool saveNow();
    // Drops the pending edit and every cached update of the list.
    void cancelChanges();

    // Runs ACommand; an exception it throws is shown as an error message, after
    // commandFailed() dropped what the command left half done. True when it ran through.
    bool guarded(const std::function<void()>& ACommand);

    // Double-click rule of list grids: only without Ctrl and Shift and on a data cell.
    static bool IsEditClick(const QModelIndex& AIndex);

    // Hooks a dataset event for the editor's life; the previous handler comes back when the
    // editor is destroyed (or unhookAfterScroll is called).
    void hookAfterScroll(DataSet::Event AEvent);
    void unhookAfterScroll();

protected:
    // After a command threw: cancels the pending edit of the list, and with SaveMode::Immediate
    // also its cached updates (memory shows what the database holds again).
    virtual void commandFailed();

    // Makes a table view a read-only list grid over the list model.
    void setupGrid(QTableView* AGrid, const QStringList& AColumns);
    // Selects the dataset's current row in the grid.
    void markCurrentRow(QTableView* AGrid);

    TZentaroListSource m_source;

private:
    SaveMode m_mode;
    DataSetModel* m_model;
    DataSet::Event m_savedAfterScroll;
    bool m_hooked = false;
};

// ---- ordered lists

class TZentaroOrderedList
{
public:
    enum class Append {
        AtCount,    // at the number of rows plus 1 (conditions, quantity template)
        AfterLast,  // after the highest position, 1 for an empty list (statuses, groups)
    };

    // The rows of ADataSet that AInclude accepts (all rows without it) form the list.
    TZentaroOrderedList(DataSet& ADataSet, Append ARule, std::function<bool(DataSet&)> AInclude = {},
                        const QString& APosField = QStringLiteral("POS"));

    // The position a row appended now takes.
    int appendPosition() const;
    // Every row at APos or after it moves one on (posted from the last row back), so that a
    // row inserted at APos takes that place.
    void makeRoomAt(int APos) const;
    // Deletes the current row and moves every row after it one back; returns the position the
    // row had.
    int deleteCurrent() const;
    // Moves the current row to the first, previous, next or last place, the rows in between
    // closing up (gaps are kept). False, and nothing posted, when it is there already. The
    // current row stays on the moved row.
    bool moveCurrent(ListPositions::Move AMove) const;

private:
    ListPositions::Rows rows() const;

    DataSet& m_ds;
    Append m_rule;
    std::function<bool(DataSet&)> m_include;
    QString m_pos;
};

class TZentaroOrderedListEditor : public TZentaroListEditor
{
    Q_OBJECT

public:
    TZentaroOrderedListEditor(const TZentaroListSource& ASource, QWidget* parent = nullptr);

    // ---- components (object names are the component names)
    Ribbon* dxRibbon = nullptr;
    QAction* acnAdd = nullptr;
    QAction* acnInsert = nullptr;
    QAction* acnEdit = nullptr;
    QAction* acnDelete = nullptr;
    QAction* acnMoveRecordUp = nullptr;
    QAction* acnMoveRecordDown = nullptr;
    QAction* acnClose = nullptr;

public Q_SLOTS:
    // Add: a row appended at the number of rows plus 1. Insert: a row at the focused row's
    // place, the rows from there on moving one on. Edit: the focused row. Delete: the focused
    // row after a question (refused with inUseMessage() when the source says it is in use),
    // the rows after it moving one back. Each saves at once; an error becomes a message.
    void acnAddExecute();
    void acnInsertExecute();
    void acnEditExecute();
    void acnDeleteExecute();
    // Swap with the previous or next row; nothing at the ends.
    void acnMoveRecordUpExecute();
    void acnMoveRecordDownExecute();
    // Closes the window (Rejected).
    void acnCloseExecute();

protected:
    enum class Command { Add, Insert, Edit };

    // Creates the seven actions and the ribbon tab "Edit" with the groups "Edit", "Move" and
    // "Close" on ARibbon; a double-click on a data cell of AGrid edits.
    void setupCommands(Ribbon* ARibbon, QTableView* AGrid);
    void retranslateCommands();
    // Orders the list by POS with the client index "SortFields" (any other index is dropped
    // first) and goes to the first row.
    void sortByPosition(bool ANullsFirst);
    // Moves the focused row and saves; nothing when it is at that end already.
    void moveRecord(ListPositions::Move AMove);

    // ---- what a subclass gives
    // Asks the user for a row's content (for Edit, of the focused row); false when cancelled.
    virtual bool askRow(Command ACommand, QVariant& AAnswer) = 0;
    // Fills the row being inserted or edited from the answer.
    virtual void fillRow(Command ACommand, const QVariant& AAnswer) = 0;
    // After Edit saved (or failed to).
    virtual void afterEdit() {}
    // The message that refuses deleting a row in use.
    virtual QString inUseMessage() const { return QString(); }

    void changeEvent(QEvent* event) override;

private:
    void runRowCommand(Command ACommand);
};
