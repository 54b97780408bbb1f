/*
 * Shows one item model as a table or as a list of cards and keeps both views in step. The views
 * share the model and one selection model, while the table's header holds column order, width and
 * visibility, which syncCardRows carries over to the card rows. Columns are addressed by key and
 * looked up again when needed, so marks, tints, bands and footer texts follow their column when
 * its place changes. Sorting is only requested by signal, and the marks show what the caller sets.
 * Layouts travel between the header and an INI section as a GridLayoutState.
 */
#include "platform/ui/GridView.h"

#include "platform/ini/IniFile.h"
#include "platform/ui/CardDelegate.h"
#include "platform/ui/FieldEditorDelegate.h"
#include "platform/ui/StatusMarkDelegate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// The band row above the table's header: each band spans the shown columns it names.
class GridBandHeader : public QWidget
{
public:
    GridBandHeader(GridView* grid, QTableView* table)
        : QWidget(grid)
        , m_grid(grid)
        , m_table(table)
    {
        setObjectName(QStringLiteral("gridBands"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        hide();
    }

    // As high as the column header; a header without columns has no height yet.
    QSize sizeHint() const override
    {
        return {100, std::max(m_table->horizontalHeader()->sizeHint().height(), fontMetrics().height() + 8)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QHeaderView* header = m_table->horizontalHeader();
        // Section positions count from the header's viewport, but this widget starts at the
        // table's outer edge, so the frame and the row indicator are added. With a frame of 1 and
        // an indicator of 30, x0 is 31; a section scrolled to -50 then starts at -19 and the clip
        // cuts it at 31.
        const int x0 = m_table->frameWidth() + (m_table->verticalHeader()->isVisible() ? m_table->verticalHeader()->width() : 0);
        p.setClipRect(QRect(x0, 0, m_table->viewport()->width(), height()));
        for (const GridBand& band : m_grid->bands()) {
            // The band's shown columns in display order; a band split by a foreign column is
            // drawn once per contiguous run.
            QList<int> visuals;
            for (const QString& key : band.columns) {
                const int c = m_grid->columnOf(key);
                if (c >= 0 && !header->isSectionHidden(c))
                    visuals.append(header->visualIndex(c));
            }
            std::sort(visuals.begin(), visuals.end());
            int i = 0;
            // Visual places 0, 1 and 3 make two runs, 0 to 1 and 3 alone, when place 2 shows a
            // column of no or another band. If the column at place 2 is hidden, nextShown(1) is 3
            // and the band is drawn as one piece.
            while (i < visuals.size()) {
                int j = i;
                while (j + 1 < visuals.size() && nextShown(header, visuals[j]) == visuals[j + 1])
                    ++j;
                const int first = header->logicalIndex(visuals[i]);
                const int last = header->logicalIndex(visuals[j]);
                const int left = header->sectionViewportPosition(first);
                const int right = header->sectionViewportPosition(last) + header->sectionSize(last);
                QStyleOptionHeader opt;
                opt.initFrom(this);
                opt.rect = QRect(x0 + left, 0, right - left, height());
                opt.text = band.caption;
                opt.textAlignment = Qt::AlignCenter;
                opt.position = QStyleOptionHeader::Middle;
                style()->drawControl(QStyle::CE_Header, &opt, &p, this);
                i = j + 1;
            }
        }
    }

    // The next shown column's place after visual place v (-1 at the end).
    static int nextShown(QHeaderView* header, int v)
    {
        for (int n = v + 1; n < header->count(); ++n)
            if (!header->isSectionHidden(header->logicalIndex(n)))
                return n;
        return -1;
    }

private:
    GridView* m_grid;
    QTableView* m_table;
};

// The footer row under the table: a text per column (sums, counts), aligned with the columns.
class GridFooter : public QWidget
{
public:
    GridFooter(GridView* grid, QTableView* table)
        : QWidget(grid)
        , m_grid(grid)
        , m_table(table)
    {
        setObjectName(QStringLiteral("gridFooter"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        hide();
    }

    QHash<QString, QPair<QString, Qt::Alignment>> texts;  // column key (upper case) -> text

    QSize sizeHint() const override { return {100, fontMetrics().height() + 8}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The ground and the top line are drawn before the clip is set, so they run over the full
        // width; the texts after it stay within the table's viewport.
        p.fillRect(rect(), palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(rect().topLeft(), rect().topRight());
        QHeaderView* header = m_table->horizontalHeader();
        const int x0 = m_table->frameWidth() + (m_table->verticalHeader()->isVisible() ? m_table->verticalHeader()->width() : 0);
        p.setClipRect(QRect(x0, 0, m_table->viewport()->width(), height()));
        p.setPen(palette().color(QPalette::ButtonText));
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            // A text whose column is missing or hidden is skipped but stays in the hash, so it
            // shows again as soon as the column does.
            const int c = m_grid->columnOf(it.key());
            if (c < 0 || header->isSectionHidden(c))
                continue;
            const QRect cell(x0 + header->sectionViewportPosition(c) + 4, 0, header->sectionSize(c) - 8, height());
            p.drawText(cell, int(it->second | Qt::AlignVCenter),
                       fontMetrics().elidedText(it->first, Qt::ElideRight, cell.width()));
        }
    }

private:
    GridView* m_grid;
    QTableView* m_table;
};

// The cards: one item per record. A cell of another column than the cards' own is placed on
// its card row, so an editor opened for it sits on that row and follows the card.
class GridCardList : public QListView
{
public:
    GridCardList(GridView* grid, QWidget* parent) : QListView(parent), m_grid(grid) {}

    // The cell being edited takes the long way even when it lies in the list's own column;
    // otherwise its editor would cover the whole card instead of one row. A cell without a card
    // row gets an empty rectangle.
    QRect visualRect(const QModelIndex& index) const override
    {
        if (!index.isValid() || (index.column() == modelColumn() && index != m_editing))
            return QListView::visualRect(index);
        const QRect card = QListView::visualRect(index.sibling(index.row(), modelColumn()));
        const int r = m_grid->cardDelegate()->rowOfColumn(index.column());
        if (card.isEmpty() || r < 0)
            return {};
        QStyleOptionViewItem opt;
        opt.font = font();
        opt.fontMetrics = fontMetrics();
        return m_grid->cardDelegate()->valueRect(opt, card, r);
    }

    bool isEditing() const { return state() == EditingState; }

    // Opens the editor of one card row, and refuses while another is open. The cell is remembered
    // before edit is called because placing the editor asks visualRect, which needs to know it; a
    // failed start forgets it again. AllEditTriggers forces the edit although the view's own
    // triggers are switched off, but the model's flags still have to allow it.
    bool editCell(const QModelIndex& cell)
    {
        if (isEditing())
            return false;
        m_editing = cell;
        if (QListView::edit(cell, AllEditTriggers, nullptr))
            return true;
        m_editing = QPersistentModelIndex();
        return false;
    }

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // The remembered cell is copied and cleared first, so whichever way this method ends no
        // stale cell is left, and editCell below can set a new one.
        const QModelIndex cell = m_editing;
        m_editing = QPersistentModelIndex();
        // An editor the view already let go with its cell (the commit reloaded the rows).
        if (!cell.isValid() || indexWidget(cell) != editor)
            return;
        if (hint != QAbstractItemDelegate::EditNextItem && hint != QAbstractItemDelegate::EditPreviousItem) {
            QListView::closeEditor(editor, hint);
            return;
        }
        // Tab and Shift+Tab walk the rows of the card, not the cards.
        QListView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        // The base class was called with NoHint, so it has not moved to another card and has left
        // the editing state; editCell would refuse otherwise. At the last or first editable row
        // the next cell is invalid and editing simply ends.
        const QModelIndex next = m_grid->nextEditableCardCell(cell, hint == QAbstractItemDelegate::EditNextItem);
        if (next.isValid())
            editCell(next);
    }

private:
    GridView* m_grid;
    QPersistentModelIndex m_editing;  // the cell whose editor is open
};

namespace {

// An INI line is "key=value", so a key with an equals sign or a line break, such as "A=B", could
// not be read back as the same key.
bool validIniKey(const QString& key)
{
    return !key.isEmpty() && !key.contains(QLatin1Char('=')) && !key.contains(QLatin1Char('\n'))
        && !key.contains(QLatin1Char('\r'));
}

const QString kColumnPrefix = QStringLiteral("Column.");

} // namespace

// The table's header: a sort mark in the header of every sorted column (a grid sorted by several
// columns shows them all), the caption kept clear of it.
class GridSortHeader : public QHeaderView
{
public:
    explicit GridSortHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

    void setMarks(const QList<std::pair<int, Qt::SortOrder>>& marks)
    {
        m_marks = marks;
        viewport()->update();
    }

protected:
    // Unmarked sections are left to the base class. A marked one is drawn in two parts, ground and
    // label, so that the label's rectangle can be cut short before the mark is painted. The
    // style's own sort arrow is switched off, or it could appear beside the triangle.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        if (!rect.isValid())
            return;
        const auto mark = std::find_if(m_marks.cbegin(), m_marks.cend(),
                                       [logicalIndex](const auto& m) { return m.first == logicalIndex; });
        if (mark == m_marks.cend()) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        constexpr int markArea = 20;
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        initStyleOptionForIndex(&opt, logicalIndex);
        opt.rect = rect;
        opt.sortIndicator = QStyleOptionHeader::None;
        painter->save();
        style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
        QStyleOptionHeader label = opt;
        label.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this);
        // Keeps 20 pixels free at the right: a section from 100 to 199 gets a label ending at 179
        // at the latest. The max stops a very narrow column from giving the label a right edge
        // left of its start.
        label.rect.setRight(std::max(label.rect.left(), rect.right() - markArea));
        style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);
        // The mark: a small filled triangle, pointing up for ascending, down for descending.
        const int w = 8;
        const int h = 5;
        // The centre of the free area: for a section ending at 199 it is x 189, so the triangle
        // runs from 185 to 193. With y 12, an ascending mark has its base at 14 and its tip at 9.
        const QPoint c(rect.right() - markArea / 2, rect.center().y());
        QPolygon triangle;
        if (mark->second == Qt::AscendingOrder)
            triangle << QPoint(c.x() - w / 2, c.y() + h / 2) << QPoint(c.x() + w / 2, c.y() + h / 2)
                     << QPoint(c.x(), c.y() - h / 2 - 1);
        else
            triangle << QPoint(c.x() - w / 2, c.y() - h / 2) << QPoint(c.x() + w / 2, c.y() - h / 2)
                     << QPoint(c.x(), c.y() + h / 2 + 1);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::ButtonText));
        painter->drawPolygon(triangle);
        painter->restore();
    }

private:
    QList<std::pair<int, Qt::SortOrder>> m_marks;  // logical index, direction
};

// The table: sorted columns tinted over their rows. The tint multiplies with what the cells
// paint, so it shows on plain and alternate rows alike and under the delegates' own painting.
class GridTable : public QTableView
{
public:
    GridTable(GridView* grid, QWidget* parent) : QTableView(parent), m_grid(grid) {}

    void setTint(const QList<int>& columns, const QColor& color)
    {
        m_tinted = columns;
        m_tint = color;
        viewport()->update();
    }

protected:
    // A column the grid keeps read-only takes no editor, whatever the model allows.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        // Returning false here stops the table's editing without changing the model's flags. Cards
        // do not pass through this method; they ask the same list through the callback given to
        // the card delegate.
        if (index.isValid() && m_grid->isColumnReadOnly(m_grid->columnKey(index.column())))
            return false;
        return QTableView::edit(index, trigger, event);
    }

    // The tint goes on after the base class has painted the cells. Multiplying keeps the
    // differences between rows: under a tint channel of 240, white 255 becomes 240 and a grey of
    // 200 becomes 188. Painting is clipped to the region being repainted, so pixels left alone are
    // not tinted twice.
    void paintEvent(QPaintEvent* event) override
    {
        QTableView::paintEvent(event);
        if (m_tinted.isEmpty() || !m_tint.isValid() || !model() || model()->rowCount() == 0)
            return;
        const int last = model()->rowCount() - 1;
        // Ends the tint at the last row: three rows of 24 in a viewport 400 high are tinted down
        // to 72, and the empty area below stays plain.
        const int bottom = std::min(viewport()->height(), rowViewportPosition(last) + rowHeight(last));
        if (bottom <= 0)
            return;
        QPainter p(viewport());
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        for (int column : m_tinted) {
            if (column < 0 || isColumnHidden(column))
                continue;
            p.fillRect(QRect(columnViewportPosition(column), 0, columnWidth(column), bottom), m_tint);
        }
    }

private:
    GridView* m_grid;
    QList<int> m_tinted;
    QColor m_tint;
};

GridView::GridView(QWidget* parent)
    : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    m_tablePage = new QWidget(m_stack);
    auto* tl = new QVBoxLayout(m_tablePage);
    tl->setContentsMargins(0, 0, 0, 0);
    // No margins and no spacing: the bands and the footer compute their columns from the table's
    // left edge, so the three widgets must start at the same x.
    tl->setSpacing(0);
    m_table = new GridTable(this, m_tablePage);
    m_table->setObjectName(QStringLiteral("gridTable"));
    m_table->setHorizontalHeader(new GridSortHeader(m_table));
    m_table->setItemDelegate(new FieldEditorDelegate(m_table));
    m_bandHeader = new GridBandHeader(this, m_table);
    m_bandHeader->setParent(m_tablePage);
    m_footer = new GridFooter(this, m_table);
    m_footer->setParent(m_tablePage);
    tl->addWidget(m_bandHeader);
    tl->addWidget(m_table);
    tl->addWidget(m_footer);
    m_stack->addWidget(m_tablePage);

    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view must not sort the model by itself; a header click only leads to sortRequested, and
    // the caller does the sorting.
    m_table->setSortingEnabled(false);
    m_table->setWordWrap(false);
    m_table->setAlternatingRowColors(true);
    m_table->setMouseTracking(true);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Row heights cannot be dragged; they follow the default section size, which setRowHeight
    // changes. The minimum of 8 is the lowest height that setting can reach.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(24);
    m_table->verticalHeader()->setMinimumSectionSize(8);
    m_table->verticalHeader()->hide();
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);  // GridSortHeader draws the marks
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(header, &QHeaderView::sectionClicked, this, &GridView::onHeaderClicked);
    connect(header, &QHeaderView::sectionMoved, this, [this] {
        syncCardRows();
        m_bandHeader->update();
        m_footer->update();
        Q_EMIT layoutChanged();
    });
    // Hiding or showing a section also reports a resize. The flag set in setColumnVisible keeps
    // that from emitting layoutChanged a second time for one change.
    connect(header, &QHeaderView::sectionResized, this, [this] {
        m_bandHeader->update();
        m_footer->update();
        if (!m_changingVisibility)
            Q_EMIT layoutChanged();
    });
    // The bands and the footer are separate widgets that do not scroll with the table, so each
    // horizontal step has to repaint them at the new section positions.
    connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged, m_bandHeader, qOverload<>(&QWidget::update));
    connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this,
            [this, header](const QPoint& pos) { showColumnChooser(header->mapToGlobal(pos)); });
    connect(m_table, &QTableView::activated, this, [this](const QModelIndex& i) { Q_EMIT rowActivated(i.row()); });
    m_table->viewport()->installEventFilter(this);

    m_cards = new GridCardList(this, m_stack);
    m_cards->setObjectName(QStringLiteral("gridCards"));
    m_cards->setViewMode(QListView::ListMode);  // list mode with wrapping lays out fast for many items
    m_cards->setFlow(QListView::LeftToRight);
    m_cards->setWrapping(true);
    m_cards->setResizeMode(QListView::Adjust);
    // The list measures one item and uses that size for all, so every card must have the same
    // size.
    m_cards->setUniformItemSizes(true);
    m_cards->setSpacing(5);
    m_cards->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_cards->setMouseTracking(true);
    m_cards->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_cards->verticalScrollBar()->setSingleStep(24);
    m_cards->setMovement(QListView::Static);
    m_cards->setEditTriggers(QAbstractItemView::NoEditTriggers);  // a card is edited by its rows
    m_cardDelegate = new CardDelegate(this);
    m_cardDelegate->setCardWidth(m_cardWidth);
    // Cards borrow the table's delegates as editors, so a delegate set for a column serves both
    // views, and the read-only list is asked at the time of the call instead of being copied.
    m_cardDelegate->setEditorSource([this](const QModelIndex& cell) { return m_table->itemDelegateForIndex(cell); });
    m_cardDelegate->setCellEditable([this](const QModelIndex& cell) { return !isColumnReadOnly(columnKey(cell.column())); });
    m_cards->setItemDelegate(m_cardDelegate);
    // Installed after the delegate exists, because a resize of this viewport runs fitCards, which
    // uses it. The list itself is watched too, since key presses go to the widget with the focus
    // and not to its viewport.
    m_cards->viewport()->installEventFilter(this);
    m_cards->installEventFilter(this);
    connect(m_cards, &QListView::activated, this, [this](const QModelIndex& i) { Q_EMIT rowActivated(i.row()); });
    m_stack->addWidget(m_cards);
}

// Connections to the former model are cut first, so its later resets no longer reach this grid. A
// null model is accepted: the views are then empty and currentRow gives -1.
void GridView::setModel(QAbstractItemModel* model)
{
    for (const auto& c : m_modelConnections)
        disconnect(c);
    m_modelConnections.clear();
    m_model = model;
    if (model) {
        // Columns may come and go with a reset: the sort mark follows its key, not its place.
        auto refresh = [this] {
            syncCardRows();
            applySortIndicator();
            m_bandHeader->updateGeometry();
            m_bandHeader->update();
            m_footer->update();
        };
        m_modelConnections.push_back(connect(model, &QAbstractItemModel::modelReset, this, refresh));
        m_modelConnections.push_back(connect(model, &QAbstractItemModel::columnsInserted, this, refresh));
        m_modelConnections.push_back(connect(model, &QAbstractItemModel::columnsRemoved, this, refresh));
    }
    m_table->setModel(model);
    QItemSelectionModel* old = m_cards->selectionModel();
    m_cards->setModel(model);
    QItemSelectionModel* fresh = m_cards->selectionModel();
    // Both views now work on the table's selection model, so the current row and the selection
    // survive a change of mode. The one the list just made for itself is dropped, and so is the
    // shared one of the previous model; the comparisons keep a model still in use from being
    // deleted. This must come after both setModel calls, as a selection model has to belong to its
    // view's model.
    m_cards->setSelectionModel(m_table->selectionModel());
    if (fresh && fresh != m_table->selectionModel())
        fresh->deleteLater();
    if (old && old != fresh && old != m_table->selectionModel())
        old->deleteLater();
    if (QItemSelectionModel* sel = m_table->selectionModel())
        connect(sel, &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& cur) { Q_EMIT currentRowChanged(cur.isValid() ? cur.row() : -1); });
    applySortIndicator();
    m_bandHeader->update();
}

QListView* GridView::cardView() const { return m_cards; }

QItemSelectionModel* GridView::selectionModel() const { return m_table->selectionModel(); }

QAbstractItemView* GridView::activeView() const
{
    return m_mode == Cards ? static_cast<QAbstractItemView*>(m_cards) : m_table;
}

// The row is read before the switch and scrolled to afterwards, when activeView already gives the
// new view. Setting the mode already in force emits nothing.
void GridView::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    const int row = currentRow();
    m_mode = mode;
    m_stack->setCurrentWidget(mode == Cards ? static_cast<QWidget*>(m_cards) : m_tablePage);
    if (row >= 0)
        activeView()->scrollTo(m_model->index(row, 0));
    Q_EMIT modeChanged(mode);
}

int GridView::currentRow() const
{
    const QModelIndex i = m_table->selectionModel() ? m_table->selectionModel()->currentIndex() : QModelIndex();
    return i.isValid() ? i.row() : -1;
}

// Rows outside the model are ignored. The current cell is put in the first shown column, in
// display order, so that it is one the user can see; with every column hidden it falls back to
// column 0.
void GridView::setCurrentRow(int row)
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    int column = 0;
    QHeaderView* header = m_table->horizontalHeader();
    for (int v = 0; v < header->count(); ++v)
        if (!header->isSectionHidden(header->logicalIndex(v))) {
            column = header->logicalIndex(v);
            break;
        }
    const QModelIndex index = m_model->index(row, column);
    m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    activeView()->scrollTo(index);
}

// ---- columns ----

void GridView::setColumnKeys(const QStringList& keys)
{
    m_keys = keys;
    m_bandHeader->update();
}

// The key comes from setColumnKeys if it has a non-empty entry, then from the model's
// ColumnKeyRole, and last from the caption. A column that has only a caption therefore changes its
// key when the caption changes, and layouts saved under the old one no longer match it.
QString GridView::columnKey(int column) const
{
    if (column >= 0 && column < m_keys.size() && !m_keys[column].isEmpty())
        return m_keys[column];
    if (!m_model || column < 0 || column >= m_model->columnCount())
        return {};
    const QString key = m_model->headerData(column, Qt::Horizontal, ColumnKeyRole).toString();
    return key.isEmpty() ? m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() : key;
}

// Case does not matter, and of two columns with the same key the first wins. The model is asked
// anew on every call, so the result is good only until the columns change; keep keys, not these
// numbers.
int GridView::columnOf(const QString& key) const
{
    if (!m_model || key.isEmpty())
        return -1;
    const int n = m_model->columnCount();
    for (int c = 0; c < n; ++c)
        if (columnKey(c).compare(key, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QStringList GridView::columnKeys() const
{
    QStringList keys;
    const int n = m_model ? m_model->columnCount() : 0;
    for (int c = 0; c < n; ++c)
        keys.append(columnKey(c));
    return keys;
}

QStringList GridView::visibleColumns() const
{
    QStringList keys;
    QHeaderView* header = m_table->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (!header->isSectionHidden(c))
            keys.append(columnKey(c));
    }
    return keys;
}

// An unknown key or a column already in the wanted state changes nothing and emits nothing.
// Otherwise the header is changed first, since syncCardRows reads the visibility back from it, and
// layoutChanged follows once everything agrees.
void GridView::setColumnVisible(const QString& key, bool visible)
{
    const int c = columnOf(key);
    if (c < 0 || m_table->isColumnHidden(c) == !visible)
        return;
    m_changingVisibility = true;
    m_table->setColumnHidden(c, !visible);
    m_changingVisibility = false;
    syncCardRows();
    m_bandHeader->update();
    m_footer->update();
    Q_EMIT layoutChanged();
}

bool GridView::isColumnVisible(const QString& key) const
{
    const int c = columnOf(key);
    return c >= 0 && !m_table->isColumnHidden(c);
}

void GridView::setColumnWidth(const QString& key, int width)
{
    const int c = columnOf(key);
    if (c >= 0 && width > 0)
        m_table->horizontalHeader()->resizeSection(c, width);
}

int GridView::columnWidth(const QString& key) const
{
    const int c = columnOf(key);
    return c >= 0 ? m_table->horizontalHeader()->sectionSize(c) : 0;
}

// The header's sectionMoved signal does the rest: the handler in the constructor updates the card
// rows and emits layoutChanged.
void GridView::moveColumn(const QString& key, int visualIndex)
{
    const int c = columnOf(key);
    QHeaderView* header = m_table->horizontalHeader();
    if (c < 0 || visualIndex < 0 || visualIndex >= header->count())
        return;
    header->moveSection(header->visualIndex(c), visualIndex);
}

int GridView::visualIndex(const QString& key) const
{
    const int c = columnOf(key);
    return c >= 0 ? m_table->horizontalHeader()->visualIndex(c) : -1;
}

void GridView::setColumnDelegate(const QString& key, QAbstractItemDelegate* delegate)
{
    const int c = columnOf(key);
    if (c >= 0)
        m_table->setItemDelegateForColumn(c, delegate);
}

// The key is held in upper case and removed before it is added, so repeated calls leave one entry
// and case does not matter. The column need not exist yet; the sortable and customizable lists
// work the same way.
void GridView::setColumnReadOnly(const QString& key, bool readOnly)
{
    m_readOnly.removeAll(key.toUpper());
    if (readOnly)
        m_readOnly.append(key.toUpper());
    m_cards->viewport()->update();
}

bool GridView::isColumnReadOnly(const QString& key) const
{
    return !key.isEmpty() && m_readOnly.contains(key.toUpper());
}

void GridView::setColumnSortable(const QString& key, bool sortable)
{
    m_unsortable.removeAll(key.toUpper());
    if (!sortable)
        m_unsortable.append(key.toUpper());
}

bool GridView::isColumnSortable(const QString& key) const { return !m_unsortable.contains(key.toUpper()); }

void GridView::setColumnCustomizable(const QString& key, bool customizable)
{
    m_fixed.removeAll(key.toUpper());
    if (!customizable)
        m_fixed.append(key.toUpper());
}

bool GridView::isColumnCustomizable(const QString& key) const { return !m_fixed.contains(key.toUpper()); }

// Lists the columns in display order, leaving out those set as not customizable. The caller owns
// the menu through its parent, the grid when none is given.
QMenu* GridView::createColumnMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent ? parent : this);
    QHeaderView* header = m_table->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        const QString key = columnKey(c);
        if (!isColumnCustomizable(key))
            continue;
        // A caption is text: an "&" in it is shown, not taken for a shortcut mark.
        QString caption = m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QAction* a = menu->addAction(caption.replace(QLatin1Char('&'), QStringLiteral("&&")));
        a->setObjectName(key);
        a->setCheckable(true);
        a->setChecked(!header->isSectionHidden(c));
        // Connected after setChecked, so building the menu does not toggle anything. The action
        // holds the key and not the column number, which could be another column by the time it is
        // clicked.
        connect(a, &QAction::toggled, this, [this, key](bool on) { setColumnVisible(key, on); });
    }
    return menu;
}

void GridView::showColumnChooser(const QPoint& globalPos)
{
    if (!m_model)
        return;
    QMenu* menu = createColumnMenu();
    // popup returns at once, so the menu has to outlive this method and delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

// With Stretch the columns share the viewport's width and cannot be resized by the user, so there
// is nothing to scroll sideways. Switching it off returns to widths set by hand.
void GridView::setAutoWidth(bool on)
{
    m_autoWidth = on;
    m_table->horizontalHeader()->setSectionResizeMode(on ? QHeaderView::Stretch : QHeaderView::Interactive);
    m_table->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

// Stores the base width, which is the least width when cards are fitted automatically. The
// delegate gets it first and fitCards may then widen it; the layout is redone last because the
// list keeps the item sizes it measured.
void GridView::setCardWidth(int width)
{
    if (width <= 0)
        return;
    m_cardWidth = width;
    m_cardDelegate->setCardWidth(width);
    fitCards();
    m_cards->doItemsLayout();
}

int GridView::cardWidth() const { return m_cardWidth; }

void GridView::setCardAutoWidth(bool on)
{
    m_cardAutoWidth = on;
    if (!on)
        m_cardDelegate->setCardWidth(m_cardWidth);
    fitCards();
    m_cards->doItemsLayout();
}

// Widens the cards so that a line fills the viewport. With a base of 200, spacing 5 and a viewport
// of 700, the room is 695, three cards of 210 fit, and each becomes 695 / 3 - 10 - 1 = 220. A
// viewport narrower than one card still gets one, at the base width. The layout is redone only
// when the width really changes, as this runs on every resize.
void GridView::fitCards()
{
    if (!m_cardAutoWidth)
        return;
    const int spacing = m_cards->spacing();
    const int room = m_cards->viewport()->width() - spacing;
    const int perLine = qMax(1, room / (m_cardWidth + 2 * spacing));
    const int width = qMax(m_cardWidth, room / perLine - 2 * spacing - 1);
    if (width != m_cardDelegate->cardWidth()) {
        m_cardDelegate->setCardWidth(width);
        m_cards->doItemsLayout();
    }
}

// ---- sorting ----

void GridView::onHeaderClicked(int section)
{
    const QString key = columnKey(section);
    if (!key.isEmpty() && isColumnSortable(key)) {
        // A click asks for ascending order, unless the column is the first sort column and already
        // ascending; then it asks for descending. Shift only sets the extend flag, and adding to
        // the present sort is the receiver's part.
        const Qt::SortOrder order =
            key.compare(m_sortKey, Qt::CaseInsensitive) == 0 && m_sortOrder == Qt::AscendingOrder
            ? Qt::DescendingOrder
            : Qt::AscendingOrder;
        const bool extend = QApplication::keyboardModifiers() & Qt::ShiftModifier;
        Q_EMIT sortRequested(key, order, extend);
    }
    applySortIndicator();  // the header shows what the caller confirmed, not its own guess
}

void GridView::setSortIndicator(const QString& key, Qt::SortOrder order)
{
    m_marks.clear();
    if (!key.isEmpty())
        m_marks.append({key, order});
    m_sortKey = key;
    m_sortOrder = order;
    applySortIndicator();
}

// The first mark counts as the main sort: it alone decides the flip in onHeaderClicked and is the
// one stored in a layout.
void GridView::setSortMarks(const QList<GridSortMark>& marks)
{
    m_marks = marks;
    m_sortKey = marks.isEmpty() ? QString() : marks.first().key;
    m_sortOrder = marks.isEmpty() ? Qt::AscendingOrder : marks.first().order;
    applySortIndicator();
}

void GridView::setTintedColumns(const QStringList& keys, const QColor& color)
{
    m_tintKeys = keys;
    m_tint = color;
    applySortIndicator();
}

void GridView::clearSortIndicator() { setSortIndicator(QString(), Qt::AscendingOrder); }

// Turns the keys of marks and tints into present column numbers, so it has to run again whenever
// columns, marks or tints change. Keys without a column are left out but kept in the lists, and
// their marks return with the column.
void GridView::applySortIndicator()
{
    QList<std::pair<int, Qt::SortOrder>> marks;
    for (const GridSortMark& m : std::as_const(m_marks))
        if (const int c = columnOf(m.key); c >= 0)
            marks.append({c, m.order});
    // The header keeps the first sort as its own indicator (not drawn by it: GridSortHeader
    // draws every mark), so that it answers sortIndicatorSection like any header.
    m_table->horizontalHeader()->setSortIndicator(columnOf(m_sortKey), m_sortOrder);
    // The casts rely on the constructor, which installs exactly these two classes; giving the
    // table another header would break them.
    static_cast<GridSortHeader*>(m_table->horizontalHeader())->setMarks(marks);
    QList<int> tinted;
    for (const QString& key : std::as_const(m_tintKeys))
        if (const int c = columnOf(key); c >= 0)
            tinted.append(c);
    static_cast<GridTable*>(m_table)->setTint(tinted, m_tint);
}

// ---- look ----

void GridView::setRowHeight(int height)
{
    if (height > 0)
        m_table->verticalHeader()->setDefaultSectionSize(height);
}

int GridView::rowHeight() const { return m_table->verticalHeader()->defaultSectionSize(); }

void GridView::setShowGridLines(bool on) { m_table->setShowGrid(on); }

bool GridView::showGridLines() const { return m_table->showGrid(); }

void GridView::setShowIndicator(bool on)
{
    m_table->verticalHeader()->setVisible(on);
    // The button in the indicator's header opens the column chooser (quick customization)
    // instead of selecting every row.
    if (auto* corner = m_table->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The name doubles as a marker that the button was already rewired, so repeated calls do
        // not connect it twice and open several menus.
        if (corner->objectName().isEmpty()) {
            corner->setObjectName(QStringLiteral("gridColumnChooserButton"));
            disconnect(corner, &QAbstractButton::clicked, m_table, nullptr);
            connect(corner, &QAbstractButton::clicked, this,
                    [this, corner] { showColumnChooser(corner->mapToGlobal(corner->rect().bottomLeft())); });
        }
        corner->setToolTip(on ? tr("Column Customization") : QString());
    }
    m_bandHeader->update();
}

bool GridView::showIndicator() const { return !m_table->verticalHeader()->isHidden(); }

void GridView::setBands(const QList<GridBand>& bands)
{
    m_bands = bands;
    m_bandHeader->setVisible(!bands.isEmpty());
    m_bandHeader->updateGeometry();
    m_bandHeader->update();
}

void GridView::setFooterVisible(bool visible) { m_footer->setVisible(visible); }

// Asks whether the footer was hidden on purpose. isVisible would also be false before the window
// is shown or while the cards are up, and a layout saved then would lose the footer.
bool GridView::isFooterVisible() const { return !m_footer->isHidden(); }

// An empty text removes the entry. Keys are stored in upper case, and footerText looks them up the
// same way.
void GridView::setFooterText(const QString& key, const QString& text, Qt::Alignment alignment)
{
    if (text.isEmpty())
        m_footer->texts.remove(key.toUpper());
    else
        m_footer->texts.insert(key.toUpper(), {text, alignment});
    m_footer->update();
}

QString GridView::footerText(const QString& key) const { return m_footer->texts.value(key.toUpper()).first; }

void GridView::clearFooter()
{
    m_footer->texts.clear();
    m_footer->update();
}

void GridView::setScrollbarMode(ui::ScrollbarMode mode)
{
    m_scrollMode = mode;
    ui::applyScrollbarMode(m_table, mode);
    ui::applyScrollbarMode(m_cards, mode);
    m_cards->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);  // a card line is too tall for a step
}

// ---- layout ----

GridLayoutState GridView::layoutState() const
{
    GridLayoutState state;
    QHeaderView* header = m_table->horizontalHeader();
    const int n = m_model ? m_model->columnCount() : 0;
    for (int c = 0; c < n; ++c) {
        GridColumnState col;
        col.key = columnKey(c);
        col.visualIndex = header->visualIndex(c);
        col.visible = !header->isSectionHidden(c);
        col.width = col.visible ? header->sectionSize(c) : 0;  // a hidden column keeps its width inside the header
        state.columns.append(col);
    }
    state.sortKey = columnOf(m_sortKey) >= 0 ? columnKey(columnOf(m_sortKey)) : QString();
    state.sortOrder = m_sortOrder;
    state.mode = m_mode;
    state.rowHeight = rowHeight();
    state.cardWidth = m_cardWidth;
    state.footer = isFooterVisible() ? 1 : 0;
    return state;
}

// Puts a stored layout into the header and then brings the rest in line with it. Columns unknown
// to the model are dropped, zero or negative sizes leave the present ones, and a footer of -1 or
// an unknown mode changes nothing. It does not emit sortRequested, so the caller has to sort the
// data to match the restored mark.
void GridView::applyLayoutState(const GridLayoutState& state)
{
    QHeaderView* header = m_table->horizontalHeader();
    const int n = m_model ? m_model->columnCount() : 0;
    QHash<int, GridColumnState> stored;  // logical column -> state
    for (const GridColumnState& col : state.columns) {
        const int c = columnOf(col.key);
        if (c >= 0 && !stored.contains(c))
            stored.insert(c, col);
    }
    {
        // Without the blocker each hide, resize and move would run the handlers and emit
        // layoutChanged with a half-applied layout. The table does not hear the header either,
        // hence the explicit card sync and repaints below.
        const QSignalBlocker block(header);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            header->setSectionHidden(it.key(), !it->visible);
            if (it->width > 0)
                header->resizeSection(it.key(), it->width);
        }
        // Order: columns the state lacks stay at their places; the stored ones fill the rest
        // in their stored order.
        QList<int> order(n, -1);
        // Take columns A B C D, with A, C and D stored at places 2, 0 and 1. B keeps place 1, the
        // stored ones sort to C D A, and filling the gaps gives C B D A.
        for (int c = 0; c < n; ++c)
            if (!stored.contains(c))
                order[header->visualIndex(c)] = c;
        QList<int> storedColumns = stored.keys();
        std::sort(storedColumns.begin(), storedColumns.end(),
                  [&](int a, int b) { return stored[a].visualIndex < stored[b].visualIndex; });
        int next = 0;
        for (int v = 0; v < n; ++v)
            if (order[v] < 0)
                order[v] = storedColumns.value(next++, -1);
        // Works from left to right: a column is only ever pulled in from further right, which
        // shifts the ones between but leaves the places already settled untouched. Going in
        // another order would undo earlier moves.
        for (int v = 0; v < n; ++v)
            if (order[v] >= 0 && header->visualIndex(order[v]) != v)
                header->moveSection(header->visualIndex(order[v]), v);
    }
    syncCardRows();
    if (state.footer >= 0)
        setFooterVisible(state.footer == 1);
    if (state.rowHeight > 0)
        setRowHeight(state.rowHeight);
    if (state.cardWidth > 0 && state.cardWidth != m_cardWidth)
        setCardWidth(state.cardWidth);
    // A layout holds a single sort column, so several marks shrink to one here, or to none when
    // its column is gone.
    m_sortKey = columnOf(state.sortKey) >= 0 ? state.sortKey : QString();
    m_sortOrder = state.sortOrder;
    m_marks.clear();
    if (!m_sortKey.isEmpty())
        m_marks.append({m_sortKey, m_sortOrder});
    applySortIndicator();
    if (state.mode == Table || state.mode == Cards)
        setMode(Mode(state.mode));
    m_table->viewport()->update();
    m_bandHeader->update();
}

void GridView::saveLayout(IniFile& ini, const QString& section) const
{
    writeLayoutState(ini, section, layoutState());
}

// The section is erased first, so columns that no longer exist leave no lines behind. A column
// becomes "Column.NAME=2,120,1": place, width, visible. Keys that cannot stand in an INI line are
// left out, and those columns stay as they are on restoring.
void GridView::writeLayoutState(IniFile& ini, const QString& section, const GridLayoutState& state)
{
    ini.eraseSection(section);
    ini.writeInteger(section, QStringLiteral("Mode"), state.mode);
    ini.writeInteger(section, QStringLiteral("RowHeight"), state.rowHeight);
    ini.writeInteger(section, QStringLiteral("CardWidth"), state.cardWidth);
    if (state.footer >= 0)
        ini.writeInteger(section, QStringLiteral("Footer"), state.footer);
    ini.writeString(section, QStringLiteral("SortColumn"), state.sortKey);
    ini.writeString(section, QStringLiteral("SortOrder"),
                    state.sortOrder == Qt::DescendingOrder ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    int count = 0;
    for (const GridColumnState& col : state.columns) {
        if (!validIniKey(col.key))
            continue;
        ini.writeString(section, kColumnPrefix + col.key,
                        QStringLiteral("%1,%2,%3").arg(col.visualIndex).arg(col.width).arg(col.visible ? 1 : 0));
        ++count;
    }
    ini.writeInteger(section, QStringLiteral("ColumnCount"), count);
}

// Without the section it returns false and leaves out untouched. Numbers out of range become the
// "leave as it is" values, 0 for sizes and -1 for the footer, so a damaged file cannot produce
// absurd sizes. From defaults it takes just the mode and the sort column.
bool GridView::readLayoutState(const IniFile& ini, const QString& section, GridLayoutState* out,
                               const GridLayoutState& defaults)
{
    if (!ini.sectionExists(section))
        return false;
    GridLayoutState state;
    state.mode = ini.readInteger(section, QStringLiteral("Mode"), defaults.mode);
    state.rowHeight = ini.readInteger(section, QStringLiteral("RowHeight"), 0);
    state.cardWidth = ini.readInteger(section, QStringLiteral("CardWidth"), 0);
    if (state.rowHeight < 0 || state.rowHeight > 2000)
        state.rowHeight = 0;
    if (state.cardWidth < 0 || state.cardWidth > 5000)
        state.cardWidth = 0;
    state.footer = ini.readInteger(section, QStringLiteral("Footer"), -1);
    if (state.footer != 0 && state.footer != 1)
        state.footer = -1;
    state.sortKey = ini.readString(section, QStringLiteral("SortColumn"), defaults.sortKey);
    state.sortOrder = ini.readString(section, QStringLiteral("SortOrder")).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0
        ? Qt::DescendingOrder
        : Qt::AscendingOrder;
    for (const auto& [key, value] : ini.values(section)) {
        if (!key.startsWith(kColumnPrefix, Qt::CaseInsensitive))
            continue;
        const QStringList parts = value.split(QLatin1Char(','));
        bool okPos = false;
        bool okWidth = false;
        GridColumnState col;
        col.key = key.mid(kColumnPrefix.size());
        col.visualIndex = parts.value(0).trimmed().toInt(&okPos);
        col.width = parts.value(1).trimmed().toInt(&okWidth);
        // Only "0" hides a column, so a line without its third part means visible. A width of 0 is
        // valid, being what a hidden column is saved with. The place needs no range check because
        // applyLayoutState uses it only for sorting.
        col.visible = parts.value(2).trimmed() != QLatin1String("0");
        if (!okPos || !okWidth || col.width < 0 || col.width > 10000)
            continue;  // a damaged line leaves that column as it is
        state.columns.append(col);
    }
    *out = state;
    return true;
}

// The present layout serves as defaults, so a section that lacks the mode or the sort column keeps
// what the grid has now.
bool GridView::restoreLayout(const IniFile& ini, const QString& section)
{
    const GridLayoutState now = layoutState();
    GridLayoutState state;
    if (!readLayoutState(ini, section, &state, now))
        return false;
    applyLayoutState(state);
    return true;
}

// ---- mouse ----

bool GridView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == m_cards->viewport())
        fitCards();
    QAbstractItemView* view = watched == m_table->viewport() ? static_cast<QAbstractItemView*>(m_table)
        : watched == m_cards->viewport()                     ? static_cast<QAbstractItemView*>(m_cards)
                                                             : nullptr;
    // The mouse branches only report and do not consume the event, so the views still select and
    // scroll as usual.
    if (view && event->type() == QEvent::MouseMove) {
        auto* me = static_cast<QMouseEvent*>(event);
        updateHover(view, me->position().toPoint());
        QModelIndex cell;
        QRect rect;
        if (cellAt(view, me->position().toPoint(), &cell, &rect))
            Q_EMIT cellMouseMoved(cell, rect, me->position().toPoint(), me->globalPosition().toPoint());
        else
            Q_EMIT cellMouseLeft();
    } else if (view && event->type() == QEvent::Leave) {
        Q_EMIT cellMouseLeft();
    } else if (view && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        QModelIndex cell;
        QRect rect;
        if (cellAt(view, me->position().toPoint(), &cell, &rect))
            Q_EMIT cellMousePressed(cell, rect, me->position().toPoint(), me->globalPosition().toPoint(), me->button(),
                                    me->modifiers());
    } else if (view == m_cards && event->type() == QEvent::MouseButtonDblClick
               && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QModelIndex card = m_cards->indexAt(pos);
        if (card.isValid()) {
            // The value of a card row; a row's caption is no cell.
            QModelIndex cell;
            QRect rect;
            // cellAt returns the value's rectangle for the card row it found, so a point on the
            // row but outside that rectangle counts as the card alone.
            if (!cellAt(m_cards, pos, &cell, &rect) || !rect.contains(pos))
                cell = QModelIndex();
            // The card double-clicked is the current one before anyone hears of it.
            if (m_cards->currentIndex().row() != card.row())
                m_cards->selectionModel()->setCurrentIndex(card, QItemSelectionModel::ClearAndSelect
                                                                     | QItemSelectionModel::Rows);
            const QPointer<GridView> alive(this);
            Q_EMIT cardDoubleClicked(card, cell);
            // The receiver may have switched editing on for this double-click.
            if (alive && m_cardEditing && cell.isValid() && editCardCell(cell))
                return true;
        }
    }
    if (watched == m_cards && event->type() == QEvent::KeyPress && m_cardEditing
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2 && !m_cards->isEditing()) {
        // F2 edits the current card's first editable row.
        const QModelIndex current = m_cards->currentIndex();
        const QList<CardRow> rows = m_cardDelegate->rows();
        // The sibling lookup uses only the current row, because the shared current index may lie
        // in whatever column the table left it. If nothing is editable the key goes on to the
        // list.
        for (int r = 0; current.isValid() && r < rows.size(); ++r) {
            const QModelIndex cell = current.sibling(current.row(), rows[r].column);
            if (m_cardDelegate->isRowEditable(r, cell))
                return editCardCell(cell);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// In the table the index found is already the cell. In the cards it stands for the whole record,
// so the row under the point picks the column, and the rectangle shrinks to that row's value.
// Between cards, or on a part of a card without a row, the result is false and the outputs stay
// untouched. Either output may be null.
bool GridView::cellAt(QAbstractItemView* view, const QPoint& pos, QModelIndex* cell, QRect* cellRect) const
{
    if (!view || !m_model)
        return false;
    const QModelIndex index = view->indexAt(pos);
    if (!index.isValid())
        return false;
    QRect rect = view->visualRect(index);
    QModelIndex at = index;
    if (view == m_cards) {
        QStyleOptionViewItem opt;
        opt.font = view->font();
        opt.fontMetrics = view->fontMetrics();
        const int r = m_cardDelegate->rowAt(opt, rect, pos);
        if (r < 0)
            return false;
        rect = m_cardDelegate->valueRect(opt, rect, r);
        at = index.sibling(index.row(), m_cardDelegate->rows()[r].column);
    }
    if (cell)
        *cell = at;
    if (cellRect)
        *cellRect = rect;
    return true;
}

void GridView::updateHover(QAbstractItemView* view, const QPoint& pos)
{
    // The hand cursor over clickable spots (status marks); nothing else reacts to hovering.
    bool overMark = false;
    QModelIndex cell;
    QRect rect;
    if (cellAt(view, pos, &cell, &rect)) {
        QAbstractItemDelegate* delegate = nullptr;
        if (view == m_cards) {
            for (const CardRow& row : m_cardDelegate->rows())
                if (row.column == cell.column() && row.visible) {
                    delegate = row.delegate;
                    break;
                }
        } else {
            delegate = view->itemDelegateForIndex(cell);
        }
        // Hit testing is a separate interface that a delegate may or may not implement; for one
        // without it, or for no delegate at all, the cast gives null and the normal cursor stays.
        if (auto* hit = dynamic_cast<GridCellHitTest*>(delegate))
            overMark = hit->isClickableAt(cell, rect, pos);
    }
    if (overMark)
        view->viewport()->setCursor(Qt::PointingHandCursor);
    else
        view->viewport()->unsetCursor();
}

void GridView::setCardEditing(bool on)
{
    m_cardEditing = on;
    m_cardDelegate->setEditing(on);
    m_cards->viewport()->update();
}

bool GridView::isCardCellEditable(const QModelIndex& cell) const
{
    return m_model && cell.isValid() && cell.model() == m_model
        && m_cardDelegate->isRowEditable(m_cardDelegate->rowOfColumn(cell.column()), cell);
}

// Steps through the rows of the same card and never wraps: from row 1 of four it tries 2 and 3
// going forward and 0 going back, then gives an invalid index.
QModelIndex GridView::nextEditableCardCell(const QModelIndex& cell, bool forward) const
{
    if (!m_model || !cell.isValid())
        return {};
    const QList<CardRow> rows = m_cardDelegate->rows();
    const int start = m_cardDelegate->rowOfColumn(cell.column());
    if (start < 0)
        return {};
    for (int r = forward ? start + 1 : start - 1; r >= 0 && r < rows.size(); r += forward ? 1 : -1) {
        const QModelIndex next = cell.sibling(cell.row(), rows[r].column);
        if (m_cardDelegate->isRowEditable(r, next))
            return next;
    }
    return {};
}

// The card is made current and scrolled into view before the editor opens, so the editor is placed
// on a card that is already where it will stay. False means the cell is not editable or another
// editor is open.
bool GridView::editCardCell(const QModelIndex& cell)
{
    if (!isCardCellEditable(cell))
        return false;
    const QModelIndex card = cell.sibling(cell.row(), m_cards->modelColumn());
    if (m_cards->currentIndex().row() != cell.row())
        m_cards->selectionModel()->setCurrentIndex(card, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_cards->scrollTo(card);
    return m_cards->editCell(cell);
}

// Copies column visibility and order from the header to the card rows. It does nothing without
// rows or a model, and it relays the cards out only when something differs, because it runs after
// every move, reset and visibility change. Rows with a column the model lacks keep their visible
// flag.
void GridView::syncCardRows()
{
    QList<CardRow> rows = m_cardDelegate->rows();
    if (rows.isEmpty() || !m_model)
        return;
    QHeaderView* header = m_table->horizontalHeader();
    const int n = m_model->columnCount();
    bool changed = false;
    for (CardRow& row : rows) {
        if (row.column < 0 || row.column >= n)
            continue;
        const bool visible = !header->isSectionHidden(row.column);
        changed = changed || visible != row.visible;
        row.visible = visible;
    }
    QList<CardRow> ordered = rows;
    // Card rows for columns 0, 1, 2 become 2, 0, 1 once column 2 is dragged to the front. Rows
    // whose column the header lacks have visual index -1 and gather at the top; the stable sort
    // keeps equal ones in their former order.
    std::stable_sort(ordered.begin(), ordered.end(), [header](const CardRow& a, const CardRow& b) {
        return header->visualIndex(a.column) < header->visualIndex(b.column);
    });
    for (int i = 0; i < rows.size() && !changed; ++i)
        changed = rows[i].column != ordered[i].column;
    if (!changed)
        return;
    m_cardDelegate->setRows(ordered);
    m_cards->doItemsLayout();
    m_cards->viewport()->update();
}

// ---- IncrementalSearch ----

IncrementalSearch::IncrementalSearch(QAbstractItemView* view, QLineEdit* box)
    : QObject(view)
    , m_view(view)
    , m_box(box)
{
    if (box) {
        // textEdited fires for typing only, not when the program sets or clears the text. The
        // search begins at the current row itself, so typing further letters stays on that row as
        // long as it still matches.
        connect(box, &QLineEdit::textEdited, this, [this](const QString& text) {
            const QModelIndex cur = m_view ? m_view->currentIndex() : QModelIndex();
            search(text, cur.isValid() ? cur.row() : 0);
        });
        box->installEventFilter(this);
    }
}

bool IncrementalSearch::matches(int row, const QString& text) const
{
    const QString value = m_view->model()->index(row, m_column).data(Qt::DisplayRole).toString();
    return m_contains ? value.contains(text, Qt::CaseInsensitive) : value.startsWith(text, Qt::CaseInsensitive);
}

// Looks at each row once, wrapping at the end: with 5 rows and a start of 3 the order is 3, 4, 0,
// 1, 2. A hit becomes current and is scrolled to. Missing text, rows or column gives -1 silently,
// while notFound is emitted only after a real search without a hit.
int IncrementalSearch::search(const QString& text, int startRow)
{
    if (!m_view || !m_view->model() || text.isEmpty())
        return -1;
    QAbstractItemModel* model = m_view->model();
    const int rows = model->rowCount();
    if (rows == 0 || m_column < 0 || m_column >= model->columnCount())
        return -1;
    startRow = qBound(0, startRow, rows - 1);
    for (int i = 0; i < rows; ++i) {
        const int row = (startRow + i) % rows;
        if (matches(row, text)) {
            const QModelIndex index = model->index(row, m_column);
            m_view->selectionModel()->setCurrentIndex(
                index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            m_view->scrollTo(index);
            return row;
        }
    }
    Q_EMIT notFound(text);
    return -1;
}

int IncrementalSearch::findNext()
{
    if (!m_view || !m_box)
        return -1;
    const QModelIndex cur = m_view->currentIndex();
    return search(m_box->text(), cur.isValid() ? cur.row() + 1 : 0);
}

bool IncrementalSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F3) {
            findNext();
            // Consuming the key keeps Enter from also pressing the default button of a dialog
            // around the box.
            return true;
        }
        // Escape first empties the box and leaves the current row alone; with an empty box it
        // passes on, so it can still close a dialog.
        if (key == Qt::Key_Escape && !m_box->text().isEmpty()) {
            m_box->clear();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
