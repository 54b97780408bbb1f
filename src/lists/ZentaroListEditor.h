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
//
// An editor never creates its list: it gets it from the lookup-list module through a source,
// so tests and other callers can hand it any query of the same shape.

#include "data/ZentaroSave.h"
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

    // Double-click rule of list grids: only without Ctrl and Shift and on a data cell.
    static bool IsEditClick(const QModelIndex& AIndex);

    // Hooks a dataset event for the editor's life; the previous handler comes back when the
    // editor is destroyed (or unhookAfterScroll is called).
    void hookAfterScroll(DataSet::Event AEvent);
    void unhookAfterScroll();

protected:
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
