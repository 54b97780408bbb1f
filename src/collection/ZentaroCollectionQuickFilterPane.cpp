/*
 * Shows two tickable filter lists and turns the user's clicks into signals, without writing to the
 * data behind them. The "View by" list reads its model through a proxy that replaces the tick
 * column and the name text, while the status tree is rebuilt as a copy by fillStatusTree. One
 * flag, FFillingStatusTree, separates changes made by code from ticks made by the user; detach
 * leaves it set to silence the tree for good. The caption calls have an order: retranslate
 * rebuilds the dimension list, so setCustom3Caption has to follow it.
 */
#include "collection/ZentaroCollectionQuickFilterPane.h"

#include <QFrame>
#include <QMouseEvent>

#include "collection/ZentaroCollectionPaneSupport.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "ui_ZentaroCollectionQuickFilterPane.h"

#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QStyle>

namespace {

// Holds the status ID on the tree's status rows. Group rows never get it, which is how
// statusItemChanged tells the two apart.
constexpr int IdRole = Qt::UserRole + 1;

// The "View by" list as the pane shows it: column 0 a tick box over CHECKED, column 1 the name
// with its count. A tick is reported, never written here.
class ViewByListModel : public QIdentityProxyModel
{
public:
    ViewByListModel(TZentaroCollectionQuickFilterPane* APane, std::function<QString(int)> AText)
        : QIdentityProxyModel(APane), m_pane(APane), m_text(std::move(AText))
    {
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.column() == 0) {
            // The tick is derived from the source's CHECKED value on each read: 1 is ticked, and
            // anything else, including null, is not.
            if (role == Qt::CheckStateRole)
                return QIdentityProxyModel::data(index, Qt::EditRole).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
            // Without this the raw CHECKED number would be drawn beside the tick box.
            if (role == Qt::DisplayRole || role == Qt::EditRole)
                return QVariant();
        } else if (index.column() == 1 && role == Qt::DisplayRole && m_text) {
            return m_text(index.row());
        }
        return QIdentityProxyModel::data(index, role);
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (index.column() != 0 || role != Qt::CheckStateRole)
            return false;
        // The proxy stores nothing, so the drawn tick changes only when CHECKED changes in the
        // source model. The receiver of the signal has to bring that about.
        Q_EMIT m_pane->viewByTicked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    // Built from scratch rather than taken from the source, so no cell is ever text-editable,
    // whatever the source model allows.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == 0)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

private:
    TZentaroCollectionQuickFilterPane* m_pane;
    std::function<QString(int)> m_text;
};

} // namespace

namespace {

// A thin handle: a vertical drag changes the height of the box below it (at least 60 pixels,
// and the list above keeps 60).
class TQuickFilterSplitter : public QFrame
{
public:
    TQuickFilterSplitter(QWidget* ABox, QWidget* AParent) : QFrame(AParent), m_box(ABox)
    {
        setFrameShape(QFrame::HLine);
        setFrameShadow(QFrame::Sunken);
        setFixedHeight(5);
        setCursor(Qt::SplitVCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* AEvent) override
    {
        // Global coordinates are needed because the handle itself moves as the box is resized; a
        // position relative to the handle would shift during the drag.
        m_startY = AEvent->globalPosition().y();
        m_startHeight = m_box->height();
    }
    void mouseMoveEvent(QMouseEvent* AEvent) override
    {
        if (!(AEvent->buttons() & Qt::LeftButton))
            return;
        const int room = parentWidget() ? parentWidget()->height() - 160 : m_startHeight;
        // Dragging up makes the box higher. In a parent 600 high the limit is 440, so a box of 215
        // dragged up by 50 becomes 265, and one dragged up by 300 stops at 440. The inner qMax
        // keeps the upper bound from falling below 60 in a low parent, as qBound needs its minimum
        // not to exceed its maximum.
        const int height = qBound(60, m_startHeight - int(AEvent->globalPosition().y() - m_startY), qMax(60, room));
        m_box->setFixedHeight(height);
    }

private:
    QWidget* m_box;
    double m_startY = 0;
    int m_startHeight = 0;
};

} // namespace

TZentaroCollectionQuickFilterPane::TZentaroCollectionQuickFilterPane(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TZentaroCollectionQuickFilterPane>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("pnlNavBar"));
    // The public pointers are shortcuts to widgets that belong to this pane through Qt's parent
    // chain; callers must not delete them.
    imgbtnNavBar = ui->imgbtnNavBar;
    cbViewBy = ui->cbViewBy;
    dbgViewByList = ui->dbgViewByList;
    gbViewByStatus = ui->gbViewByStatus;
    imgbtnStatus = ui->imgbtnStatus;
    dbgViewByStatus = ui->dbgViewByStatus;

    // Shown by the main window inside the page's navigation group; until then it stays hidden
    // on the page.
    setProperty("Tag", 1);
    setMinimumWidth(190);
    hide();
    dbgViewByStatus->setHeaderHidden(true);
    dbgViewByStatus->setColumnCount(1);
    dbgViewByStatus->setRootIsDecorated(true);
    connect(cbViewBy, &QComboBox::currentIndexChanged, this, &TZentaroCollectionQuickFilterPane::viewByChanged);
    connect(dbgViewByStatus, &QTreeWidget::itemChanged, this, &TZentaroCollectionQuickFilterPane::statusItemChanged);
    // The handle above the status box: dragging it makes the open box higher or lower.
    spQuickFilter = new TQuickFilterSplitter(gbViewByStatus, this);
    spQuickFilter->setObjectName(QStringLiteral("spQuickFilter"));
    // Inserting at the status box's own index puts the handle directly above it and moves the box
    // down one place.
    ui->layNavBar->insertWidget(ui->layNavBar->indexOf(gbViewByStatus), spQuickFilter);
    connect(imgbtnStatus, &QToolButton::clicked, this, [this] {
        // The arrow collapses the group box to its caption and opens it again.
        const bool collapsed = gbViewByStatus->height() <= 21 || dbgViewByStatus->isHidden();
        // The flag describes the state before the click, so true means the box is being opened
        // now: tree shown, full height, handle shown. The arrow is updated last because it is
        // chosen from the height set here.
        dbgViewByStatus->setVisible(collapsed);
        gbViewByStatus->setFixedHeight(collapsed ? FStatusBoxHeight : 21);
        spQuickFilter->setVisible(collapsed);
        gbViewByStatusResize();
    });
}

TZentaroCollectionQuickFilterPane::~TZentaroCollectionQuickFilterPane() = default;

void TZentaroCollectionQuickFilterPane::retranslate()
{
    ui->labViewBy->setText(CollectionTr("View by"));
    gbViewByStatus->setTitle(CollectionTr("Status"));
    // Clearing and refilling the box changes its current index, which would otherwise emit
    // viewByChanged on a mere change of language.
    const QSignalBlocker block(cbViewBy);
    const int index = cbViewBy->currentIndex();
    static const char* const dimensions[] = {
        QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Country"), QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Series"),
        QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Year of Issue"),
        QT_TRANSLATE_NOOP("TfrmZentaroCollection", "First Year of Issue"),
        QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Last Year of Issue"),
        QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Keywords"),
        QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Denomination"),
        QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Currency"), QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Mint"),
        QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Distribution"),
        QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Composition"),
        QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Composition Details"),
        QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Edge"), QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Rim"),
        QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Shape"), QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Orientation"),
        QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Motif (Obverse)"),
        QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Motif (Reverse)"),
        QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Group"), QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Custom 3"),
        QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Certified By"), QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Album"),
        QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Location"),
        QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Condition"),
        QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Purchased From"),
        QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Sold To"), QT_TRANSLATE_NOOP("TfrmZentaroCollection", "People"),
    };
    // The table holds only source texts marked for translation; looking them up on each call lets
    // a new interface language take effect. Their order defines the numbers GetViewByIndex
    // returns, so a dimension inserted in the middle would renumber those after it.
    QStringList items;
    for (const char* d : dimensions)
        items << CollectionTr(d);
    cbViewBy->clear();
    cbViewBy->addItems(items);
    // The choice survives the refill by position, not by text, since the text may have changed
    // language. With no earlier choice the first dimension is taken.
    cbViewBy->setCurrentIndex(index >= 0 && index < items.size() ? index : 0);
}

int TZentaroCollectionQuickFilterPane::GetViewByIndex() const
{
    return cbViewBy->currentText().isEmpty() ? -1 : cbViewBy->currentIndex();
}

void TZentaroCollectionQuickFilterPane::setCustom3Caption(const QString& ACaption)
{
    // Counting from 0, entry 19 is "Custom 3" in retranslate's table. A box with fewer than 20
    // entries is left alone.
    if (cbViewBy->count() > 19)
        cbViewBy->setItemText(19, ACaption);
}

void TZentaroCollectionQuickFilterPane::InitStatusBox(int ALogicalDpiY)
{
    // The height is remembered as well as applied, because the arrow button reopens the box to it.
    FStatusBoxHeight = ALogicalDpiY == 120 ? 224 : 215;
    gbViewByStatus->setFixedHeight(FStatusBoxHeight);
    spQuickFilter->setVisible(true);
    gbViewByStatusResize();
}

void TZentaroCollectionQuickFilterPane::gbViewByStatusResize()
{
    // A fixed height sets the maximum height too, so the open state can be read here without
    // waiting for a layout pass.
    const bool collapsed = gbViewByStatus->maximumHeight() == 21;
    imgbtnStatus->setIcon(style()->standardIcon(collapsed ? QStyle::SP_ArrowDown : QStyle::SP_ArrowUp));
}

void TZentaroCollectionQuickFilterPane::showNavBarCollapsed(bool ACollapsed)
{
    imgbtnNavBar->setIcon(style()->standardIcon(ACollapsed ? QStyle::SP_ArrowRight : QStyle::SP_ArrowLeft));
}

void TZentaroCollectionQuickFilterPane::fillStatusTree(const DataSet& AGroups, const DataSet& AStatuses)
{
    // Setting texts, data and check states below makes the tree emit itemChanged; the flag keeps
    // these from being reported as user ticks.
    FFillingStatusTree = true;
    dbgViewByStatus->clear();
    if (AGroups.active() && AStatuses.active()) {
        const int gId = AGroups.fieldIndex(QStringLiteral("ID"));
        const int gName = AGroups.fieldIndex(QStringLiteral("NAME"));
        const int sId = AStatuses.fieldIndex(QStringLiteral("ID"));
        const int sGroup = AStatuses.fieldIndex(QStringLiteral("GROUP_ID"));
        const int sShow = AStatuses.fieldIndex(QStringLiteral("NAME_SHOW"));
        const int sChecked = AStatuses.fieldIndex(QStringLiteral("CHECKED"));
        QHash<qint64, QTreeWidgetItem*> groups;
        for (int row = 0; row < AGroups.recordCount(); ++row) {
            auto* item = new QTreeWidgetItem(dbgViewByStatus);
            item->setText(0, AGroups.valueAt(row, gName).toString());
            // Group rows can be neither selected nor ticked.
            item->setFlags(Qt::ItemIsEnabled);
            groups.insert(AGroups.valueAt(row, gId).toLongLong(), item);
        }
        for (int row = 0; row < AStatuses.recordCount(); ++row) {
            // Groups are looked up by ID, so the statuses may come in any order. A status whose
            // group isn't in AGroups is left out of the tree.
            QTreeWidgetItem* group = groups.value(AStatuses.valueAt(row, sGroup).toLongLong());
            if (!group)
                continue;
            auto* item = new QTreeWidgetItem(group);
            item->setText(0, AStatuses.valueAt(row, sShow).toString());
            item->setData(0, IdRole, AStatuses.valueAt(row, sId).toLongLong());
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(0, AStatuses.valueAt(row, sChecked).toInt() == 1 ? Qt::Checked : Qt::Unchecked);
        }
        // The "System" group holds "all" and "undefined" and comes first.
        if (QTreeWidgetItem* system = groups.value(0)) {
            const int index = dbgViewByStatus->indexOfTopLevelItem(system);
            dbgViewByStatus->insertTopLevelItem(0, dbgViewByStatus->takeTopLevelItem(index));
        }
    }
    // Expanding comes after the move above, since a row taken out of the tree loses its expanded
    // state.
    dbgViewByStatus->expandAll();
    FFillingStatusTree = false;
}

void TZentaroCollectionQuickFilterPane::setViewByModel(DataSetModel* AModel, std::function<QString(int)> AText)
{
    // The proxy addresses columns by number, so CHECKED has to be column 0 and NAME column 1.
    AModel->setColumns({QStringLiteral("CHECKED"), QStringLiteral("NAME")});
    FViewByModel = new ViewByListModel(this, std::move(AText));
    FViewByModel->setSourceModel(AModel);
    dbgViewByList->setModel(FViewByModel);
    // The view creates its selection model in setModel, so it can be attached only after that
    // call.
    AModel->attachSelectionModel(dbgViewByList->selectionModel());
    dbgViewByList->horizontalHeader()->hide();
    // The tick column as narrow as its box, once the list has its columns.
    connect(FViewByModel, &QAbstractItemModel::modelReset, this, [this] {
        if (FViewByModel->columnCount() > 1)
            dbgViewByList->setColumnWidth(0, 24);
    });
    // Tick boxes still respond, as the item delegate toggles them directly without opening an
    // editor.
    dbgViewByList->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TZentaroCollectionQuickFilterPane::detach()
{
    dbgViewByList->setModel(nullptr);
    // Call this after the last fillStatusTree, which clears the flag when it ends.
    FFillingStatusTree = true;
}

void TZentaroCollectionQuickFilterPane::statusItemChanged(QTreeWidgetItem* AItem, int AColumn)
{
    // Group rows carry no ID and stop here, as do changes made while the tree is being filled.
    if (FFillingStatusTree || AColumn != 0 || !AItem || !AItem->data(0, IdRole).isValid())
        return;
    Q_EMIT statusTicked(AItem->data(0, IdRole).toLongLong(), AItem->checkState(0) == Qt::Checked);
}
