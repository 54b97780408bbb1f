#pragma once

// A data grid over an item model (usually a DataSetModel): a table mode (one row per record)
// and a card mode (one card per record, painted by a CardDelegate), sharing one selection.
//
// Columns are addressed by key: the header's Qt::UserRole + 1 value when the model gives one
// (a dataset model's field name), else the header caption; setColumnKeys overrides both.
// Columns can be shown, hidden, resized and moved; a click on a sortable column's header asks
// the caller to sort (sortRequested) and the caller confirms with setSortIndicator. An optional
// band row groups columns under captions. The layout (order, widths, visibility, sort, mode,
// row height, card width) is saved to and restored from a section of an IniFile.
//
// Rows have one height (no per-row sizing, no per-row widgets), so a model of 100,000 rows
// scrolls as fast as a few hundred.
//
// The table edits by its own edit triggers. The cards edit while setCardEditing is on: a
// double-click on a card row's value (or F2 on the current card: its first editable row)
// opens an editor over that row, made by the table's delegate of the row's column, so cards
// and table edit alike; Tab and Shift+Tab go on to the card's next or previous editable row.
// A card row painted by a delegate of its own (pictures, marks) is never edited.

#include "platform/ui/ScrollbarMode.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

class CardDelegate;
class GridBandHeader;
class GridCardList;
class GridFooter;
class IniFile;
class QAbstractItemDelegate;
class QAbstractItemModel;
class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QMenu;
class QModelIndex;
class QStackedWidget;
class QTableView;

// A delegate that has clickable spots inside its cells (status marks): the grid shows the hand
// cursor over them. cell is the model index the delegate paints, cellRect its rectangle.
class GridCellHitTest
{
public:
    virtual ~GridCellHitTest() = default;
    virtual bool isClickableAt(const QModelIndex& cell, const QRect& cellRect, const QPoint& pos) const = 0;
};

struct GridBand
{
    QString caption;
    QStringList columns;  // column keys under the band
};

struct GridColumnState
{
    QString key;
    int visualIndex = 0;
    int width = 0;
    bool visible = true;
};

// A sorted column as its header shows it.
struct GridSortMark
{
    QString key;
    Qt::SortOrder order = Qt::AscendingOrder;
};

struct GridLayoutState
{
    QList<GridColumnState> columns;  // in logical order
    QString sortKey;                 // empty: unsorted
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    int mode = 0;                    // GridView::Mode
    int rowHeight = 0;
    int cardWidth = 0;
    int footer = -1;                 // -1: not stored; 0 hidden, 1 shown
};

class GridView : public QWidget
{
    Q_OBJECT

public:
    enum Mode { Table = 0, Cards = 1 };
    static constexpr int ColumnKeyRole = Qt::UserRole + 1;

    explicit GridView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const { return m_model; }
    QItemSelectionModel* selectionModel() const;
    QTableView* tableView() const { return m_table; }
    QListView* cardView() const;
    CardDelegate* cardDelegate() const { return m_cardDelegate; }
    QAbstractItemView* activeView() const;
    // The cell under pos of a viewport of view (the table or the cards): for the table the
    // model index and its rectangle, for a card the index of the card row's column and that
    // row's value rectangle. False when pos is on no cell.
    bool cellAt(QAbstractItemView* view, const QPoint& pos, QModelIndex* cell, QRect* cellRect) const;

    void setMode(Mode mode);
    Mode mode() const { return m_mode; }

    // Current record (model row), -1 for none.
    int currentRow() const;
    void setCurrentRow(int row);

    // Columns by key.
    void setColumnKeys(const QStringList& keys);
    QString columnKey(int column) const;
    int columnOf(const QString& key) const;
    QStringList columnKeys() const;
    // Visible columns in the order shown.
    QStringList visibleColumns() const;
    void setColumnVisible(const QString& key, bool visible);
    bool isColumnVisible(const QString& key) const;
    void setColumnWidth(const QString& key, int width);
    int columnWidth(const QString& key) const;
    // Moves a column to a place in the shown order (0 = first).
    void moveColumn(const QString& key, int visualIndex);
    int visualIndex(const QString& key) const;
    void setColumnDelegate(const QString& key, QAbstractItemDelegate* delegate);
    // A column never edited in place, in the table or on a card, whatever the model allows.
    void setColumnReadOnly(const QString& key, bool readOnly);
    bool isColumnReadOnly(const QString& key) const;
    void setColumnSortable(const QString& key, bool sortable);
    bool isColumnSortable(const QString& key) const;
    // Whether the user may show and hide the column (the column chooser lists it).
    void setColumnCustomizable(const QString& key, bool customizable);
    bool isColumnCustomizable(const QString& key) const;
    // Card rows follow the columns: a card row is shown while its column is shown, and the rows
    // take the columns' order; so the column chooser and the stored layout cover the cards.
    void syncCardRows();

    // In-place editing of the cards (see above). Off, an open card editor stays until it is
    // left, and then commits as usual.
    void setCardEditing(bool on);
    bool cardEditing() const { return m_cardEditing; }
    // Opens the editor of a card row: cell is the record's index in the row's column. False
    // when no shown card row shows that column, the row has a delegate of its own or the cell
    // is not editable. Works also while card editing is off.
    bool editCardCell(const QModelIndex& cell);
    // Whether a card row can be edited in place (the tests of editCardCell).
    bool isCardCellEditable(const QModelIndex& cell) const;
    // The next (or previous) editable card row of the same card after cell; invalid at the end.
    QModelIndex nextEditableCardCell(const QModelIndex& cell, bool forward) const;

    // A menu of checkable entries, one per customizable column, that show and hide them; the
    // header's context menu and the column-chooser command show it.
    QMenu* createColumnMenu(QWidget* parent = nullptr);
    void showColumnChooser(const QPoint& globalPos);

    // Columns share the view's width (no horizontal scrolling) instead of keeping their widths.
    void setAutoWidth(bool on);
    bool autoWidth() const { return m_autoWidth; }
    // Cards widen to fill each line of the card view; the set card width is the least width.
    void setCardAutoWidth(bool on);
    bool cardAutoWidth() const { return m_cardAutoWidth; }
    void setCardWidth(int width);
    int cardWidth() const;

    // The sort shown in the header; the caller sorts the data. setSortIndicator shows one mark;
    // setSortMarks one mark in the header of every sorted column, the first being the sort the
    // stored layout keeps.
    void setSortIndicator(const QString& key, Qt::SortOrder order);
    void setSortMarks(const QList<GridSortMark>& marks);
    QList<GridSortMark> sortMarks() const { return m_marks; }
    void clearSortIndicator();
    // Columns whose cells are tinted with color (the sorted columns); none for an empty list.
    void setTintedColumns(const QStringList& keys, const QColor& color);
    QStringList tintedColumns() const { return m_tintKeys; }
    QString sortKey() const { return m_sortKey; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    void setRowHeight(int height);
    int rowHeight() const;
    void setShowGridLines(bool on);
    bool showGridLines() const;
    // The row-indicator column at the left; the button in its header opens the column chooser.
    void setShowIndicator(bool on);
    bool showIndicator() const;

    void setBands(const QList<GridBand>& bands);
    QList<GridBand> bands() const { return m_bands; }

    // A footer row under the table with a text per column (sums, counts).
    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    void setFooterText(const QString& key, const QString& text, Qt::Alignment alignment = Qt::AlignRight);
    QString footerText(const QString& key) const;
    void clearFooter();

    // Both the table and the cards scroll the same way.
    void setScrollbarMode(ui::ScrollbarMode mode);
    ui::ScrollbarMode scrollbarMode() const { return m_scrollMode; }

    GridLayoutState layoutState() const;
    // Applies a state: columns the state names and the view lacks are ignored; columns of the
    // view the state lacks keep their place, width and visibility.
    void applyLayoutState(const GridLayoutState& state);
    // The section is replaced as a whole. Keys: "Mode", "RowHeight", "CardWidth", "SortColumn",
    // "SortOrder" ("ASC"/"DESC"), "Footer" (1/0), "ColumnCount" and one "Column.<key>" per
    // column with "<position>,<width>,<visible 1/0>".
    void saveLayout(IniFile& ini, const QString& section) const;
    // False (and nothing changed) when the section does not exist.
    bool restoreLayout(const IniFile& ini, const QString& section);
    // The same for a state held apart from a view (docs/GridLayoutFiles.md). readLayoutState
    // answers false when the section does not exist; damaged column lines are skipped, and
    // values the section lacks are taken from defaults.
    static void writeLayoutState(IniFile& ini, const QString& section, const GridLayoutState& state);
    static bool readLayoutState(const IniFile& ini, const QString& section, GridLayoutState* state,
                                const GridLayoutState& defaults = GridLayoutState());

Q_SIGNALS:
    // A click on a sortable header; extend: Shift was held (add to the current sort).
    void sortRequested(const QString& key, Qt::SortOrder order, bool extend);
    void currentRowChanged(int row);
    void rowActivated(int row);  // double click or Enter
    // A double-click on a card: card is the record's index in the cards' column, cell the
    // value of the card row under the mouse (invalid on a row's caption or between rows).
    // Sent before the grid opens a card editor, so a receiver may switch card editing on for
    // this very double-click.
    void cardDoubleClicked(const QModelIndex& card, const QModelIndex& cell);
    void modeChanged(Mode mode);
    void layoutChanged();        // the user moved, resized, showed or hid a column
    // The mouse over a cell of the table or of a card (see cellAt), before the view handles
    // the event; pos in viewport coordinates.
    void cellMouseMoved(const QModelIndex& cell, const QRect& cellRect, const QPoint& pos, const QPoint& globalPos);
    void cellMousePressed(const QModelIndex& cell, const QRect& cellRect, const QPoint& pos, const QPoint& globalPos,
                          Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // The mouse left the cells (moved onto no cell, or out of the viewport).
    void cellMouseLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onHeaderClicked(int section);
    void applySortIndicator();
    void updateHover(QAbstractItemView* view, const QPoint& pos);
    void fitCards();

    QAbstractItemModel* m_model = nullptr;
    std::vector<QMetaObject::Connection> m_modelConnections;
    QStackedWidget* m_stack;
    QWidget* m_tablePage;
    QTableView* m_table;
    GridBandHeader* m_bandHeader;
    GridFooter* m_footer;
    GridCardList* m_cards;
    CardDelegate* m_cardDelegate;
    bool m_cardEditing = false;
    Mode m_mode = Table;
    QStringList m_keys;
    QStringList m_unsortable;
    QStringList m_readOnly;  // upper-case keys
    QStringList m_fixed;  // not customizable
    bool m_autoWidth = false;
    bool m_changingVisibility = false;  // one layoutChanged per shown or hidden column
    bool m_cardAutoWidth = false;
    int m_cardWidth = 240;
    QString m_sortKey;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QList<GridSortMark> m_marks;
    QStringList m_tintKeys;
    QColor m_tint;
    QList<GridBand> m_bands;
    ui::ScrollbarMode m_scrollMode = ui::ScrollbarMode::Classic;
};

// Type-to-find for a list or grid: as the user types into the box, the first row (from the
// current one, wrapping) whose text in the search column starts with the text becomes current;
// Enter or F3 finds the next one, Esc clears the box. Without a box, call search() directly.
class IncrementalSearch : public QObject
{
    Q_OBJECT

public:
    IncrementalSearch(QAbstractItemView* view, class QLineEdit* box = nullptr);

    void setColumn(int column) { m_column = column; }
    int column() const { return m_column; }
    // Whether a row matches anywhere in its text rather than at the start.
    void setMatchContains(bool on) { m_contains = on; }

    // The row found (and made current) from startRow on, wrapping; -1 when none matches.
    int search(const QString& text, int startRow);
    int findNext();

Q_SIGNALS:
    void notFound(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool matches(int row, const QString& text) const;

    QPointer<QAbstractItemView> m_view;
    QPointer<QLineEdit> m_box;
    int m_column = 0;
    bool m_contains = false;
};
