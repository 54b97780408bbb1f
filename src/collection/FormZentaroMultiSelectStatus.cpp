/*
 * Shows the statuses as a tree of groups with tick boxes and hands the choice back as rows valued
 * 1, 0 or -1. LoadLists reads the database into FRows and builds FItems with the same indexes, so
 * one row number serves both lists. A click reaches step, which changes the value in FRows, and
 * showRow then copies it to the tree; results are read from FRows, not from the tick boxes.
 * FFilling marks the changes the code itself makes to the tree. FID has to be set before the lists
 * load, since the load decides by it between one item and many.
 */
#include "collection/FormZentaroMultiSelectStatus.h"

#include "collection/ZentaroStatusMarks.h"
#include "data/DataModuleZentaro.h"
#include "data/ZentaroSave.h"
#include "data/ZentaroStatusLinks.h"
#include "data/ZentaroStatusLists.h"
#include "framework/HvxInteraction.h"
#include "platform/data/Query.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// An invalid colour gives a null icon, so the row has no swatch. With the one pixel pen the 13 x
// 13 rectangle at (1, 1) covers pixels 1 to 14, which leaves a transparent margin of one pixel on
// each side of the 16 x 16 pixmap.
QIcon swatch(int AColorIndex)
{
    const QColor color = StatusColor(AColorIndex);
    if (!color.isValid())
        return QIcon();
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::darkGray);
    p.setBrush(color);
    p.drawRect(1, 1, 13, 13);
    return QIcon(pixmap);
}

} // namespace

TfrmZentaroMultiSelectStatus::TfrmZentaroMultiSelectStatus(QWidget* AParent) : QDialog(AParent)
{
    setObjectName(QStringLiteral("frmZentaroMultiSelectStatus"));
    resize(360, 560);
    auto* outer = new QVBoxLayout(this);
    FGroup = new QGroupBox(this);
    auto* inner = new QVBoxLayout(FGroup);
    dbgStatus = new QTreeWidget(FGroup);
    dbgStatus->setObjectName(QStringLiteral("dbgStatus"));
    dbgStatus->setColumnCount(2);
    dbgStatus->setHeaderHidden(true);
    dbgStatus->setUniformRowHeights(true);
    inner->addWidget(dbgStatus);
    outer->addWidget(FGroup, 1);
    panRemove = new QWidget(this);
    panRemove->setObjectName(QStringLiteral("panRemove"));
    auto* remove = new QHBoxLayout(panRemove);
    remove->setContentsMargins(0, 0, 0, 0);
    chkRemoveStatus = new QCheckBox(panRemove);
    chkRemoveStatus->setObjectName(QStringLiteral("chkRemoveStatus"));
    remove->addWidget(chkRemoveStatus);
    outer->addWidget(panRemove);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FOk = new QPushButton(this);
    FOk->setObjectName(QStringLiteral("btnSave"));
    FOk->setDefault(true);
    FCancel = new QPushButton(this);
    FCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(FOk);
    buttons->addWidget(FCancel);
    outer->addLayout(buttons);
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Qt has already flipped the tick when this signal arrives; step works out the next value from
    // FRows and showRow overwrites what Qt drew. Group rows are not in FItems, so indexOf gives -1
    // and they are ignored.
    connect(dbgStatus, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (FFilling || column != 0)
            return;
        if (const int row = int(FItems.indexOf(item)); row >= 0)
            step(row);
    });
    connect(dbgStatus, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        if (const int row = int(FItems.indexOf(item)); row >= 0)
            step(row);
    });
    retranslateUi();
}

void TfrmZentaroMultiSelectStatus::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    if (!FShown) {
        FShown = true;
        // The timer is tied to this dialog, so it does not fire once the dialog is destroyed.
        // FLoaded is tested when it fires, because a caller may have called LoadLists itself by
        // then. If RunCommand returns false the dialog closes as cancelled.
        QTimer::singleShot(1, this, [this] {
            if (!FLoaded && !RunCommand([this] { LoadLists(); }))
                reject();
        });
    }
}

void TfrmZentaroMultiSelectStatus::LoadLists()
{
    panRemove->setVisible(!oneItem());
    THourglass hourglass;
    Query groups(this);
    Query statuses(this);
    TZentaroStatusLists::DefineGroups(*DMZentaro, groups);
    TZentaroStatusLists::DefineStatuses(*DMZentaro, statuses);
    groups.open();
    statuses.open();
    FRows.clear();
    const int sId = statuses.fieldIndex(QStringLiteral("ID"));
    const int sGroup = statuses.fieldIndex(QStringLiteral("GROUP_ID"));
    const int sName = statuses.fieldIndex(QStringLiteral("NAME"));
    const int sSys = statuses.fieldIndex(QStringLiteral("SYS"));
    const int sSysIndex = statuses.fieldIndex(QStringLiteral("SYS_INDEX"));
    const int sColor = statuses.fieldIndex(QStringLiteral("COLOR_INDEX"));
    const int sChecked = statuses.fieldIndex(QStringLiteral("CHECKED"));
    for (int r = 0; r < statuses.recordCount(); ++r) {
        TStatusRow row;
        row.id = statuses.valueAt(r, sId).toLongLong();
        row.groupId = statuses.valueAt(r, sGroup).toLongLong();
        row.name = statuses.valueAt(r, sName).toString();
        row.system = statuses.valueAt(r, sSys).toInt() == 1;
        row.sysIndex = statuses.valueAt(r, sSysIndex).toString().trimmed();
        const QVariant color = statuses.valueAt(r, sColor);
        // NULL has to be told apart from colour index 0, which toInt alone would not do.
        row.colorIndex = color.isNull() ? -1 : color.toInt();
        // Every status starts unset: no part of the program stores a tick in CON_STATUS.
        const QVariant checked = sChecked >= 0 ? statuses.valueAt(r, sChecked) : QVariant();
        row.checked = checked.isNull() ? -1 : checked.toInt();
        FRows << row;
    }
    if (oneItem()) {
        bool ok = false;
        // An FID that is not a number still counts as one item, but no links are read and nothing
        // gets ticked.
        const qint64 item = FID.trimmed().toLongLong(&ok);
        QSet<qint64> linked;
        if (ok)
            for (const StatusLinks::TLinkedStatus& s : StatusLinks::ItemStatuses(*DMZentaro->FDConnection1, item))
                linked.insert(s.statusId);
        // For one item the ticks come from its links alone: a stored 1 without a link becomes 0,
        // and a -1 with a link becomes 1. An unlinked -1 stays, and showRow and StatusesWith treat
        // it as unticked.
        for (TStatusRow& row : FRows) {
            if (row.checked != -1 && row.checked != 0)
                row.checked = 0;
            if (linked.contains(row.id))
                row.checked = 1;
        }
    }

    // Creating items and setting their flags and ticks emits itemChanged; without this flag the
    // handler could take these changes for clicks and step the rows.
    FFilling = true;
    dbgStatus->clear();
    FItems.clear();
    // One slot for each row of FRows, null until an item is made, so that the indexes match even
    // when a row gets no item.
    QList<QTreeWidgetItem*> items(FRows.size(), nullptr);
    const int gId = groups.fieldIndex(QStringLiteral("ID"));
    const int gName = groups.fieldIndex(QStringLiteral("NAME"));
    for (int g = 0; g < groups.recordCount(); ++g) {
        const qint64 groupId = groups.valueAt(g, gId).toLongLong();
        QList<int> members;
        for (int i = 0; i < FRows.size(); ++i)
            if (FRows.at(i).groupId == groupId)
                members << i;
        if (members.isEmpty())
            continue;  // a group without statuses is not shown
        auto* group = new QTreeWidgetItem(dbgStatus, QStringList{groups.valueAt(g, gName).toString()});
        QFont bold = group->font(0);
        bold.setBold(true);
        group->setFont(0, bold);
        group->setFirstColumnSpanned(true);
        // Enabled only: a group heading can be neither selected nor ticked.
        group->setFlags(Qt::ItemIsEnabled);
        for (int i : members) {
            auto* item = new QTreeWidgetItem(group, QStringList{FRows.at(i).name});
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setIcon(1, swatch(FRows.at(i).colorIndex));
            items[i] = item;
        }
    }
    // A status whose group is gone is not shown; it keeps its row.
    FItems = items;
    // Needs FItems in place, as showRow finds the item there.
    for (int i = 0; i < FRows.size(); ++i)
        showRow(i);
    // Expanded first, because the column is measured by the rows that are laid out, and those of
    // closed groups are not.
    dbgStatus->expandAll();
    dbgStatus->resizeColumnToContents(0);
    FFilling = false;
    FLoaded = true;
}

// Writes the row's value to its tick box. The former FFilling is put back rather than false, since
// LoadLists calls this in a loop with the flag set and still needs it after the first row.
void TfrmZentaroMultiSelectStatus::showRow(int ARow)
{
    QTreeWidgetItem* item = FItems.value(ARow);
    if (!item)
        return;
    const int v = FRows.at(ARow).checked;
    const bool filling = FFilling;
    FFilling = true;
    if (oneItem())
        item->setCheckState(0, v == 1 ? Qt::Checked : Qt::Unchecked);
    else
        item->setCheckState(0, v == 1 ? Qt::Checked : v == 0 ? Qt::Unchecked : Qt::PartiallyChecked);
    FFilling = filling;
}

// Moves a row to its next value and redraws it. A toggle goes -1, 1, 0, 1; the three steps go -1,
// 1, 0, -1 and need both an empty FID and an FListType other than 0.
void TfrmZentaroMultiSelectStatus::step(int ARow)
{
    int& v = FRows[ARow].checked;
    if (oneItem() || FListType == 0)
        v = v == 1 ? 0 : 1;
    else
        v = v == -1 ? 1 : v == 1 ? 0 : -1;
    showRow(ARow);
}

// Works on FRows directly, so it also steps a status that has no item in the tree. An unknown id
// changes nothing.
void TfrmZentaroMultiSelectStatus::ClickTick(qint64 AId)
{
    for (int i = 0; i < FRows.size(); ++i)
        if (FRows.at(i).id == AId)
            step(i);
}

void TfrmZentaroMultiSelectStatus::DoubleClickName(qint64 AId) { ClickTick(AId); }

// With one item, 0 also returns the rows still at -1, since both show as unticked: values 1, -1, 0
// give two rows for 0. Asking for -1 still returns the unset row.
QList<TfrmZentaroMultiSelectStatus::TStatusRow> TfrmZentaroMultiSelectStatus::StatusesWith(int AValue) const
{
    QList<TStatusRow> rows;
    for (const TStatusRow& r : FRows)
        if (r.checked == AValue || (AValue == 0 && oneItem() && r.checked == -1))
            rows << r;
    return rows;
}

bool TfrmZentaroMultiSelectStatus::RemoveExisting() const { return !oneItem() && chkRemoveStatus->isChecked(); }

QStringList TfrmZentaroMultiSelectStatus::ShownGroups() const
{
    QStringList names;
    for (int i = 0; i < dbgStatus->topLevelItemCount(); ++i)
        names << dbgStatus->topLevelItem(i)->text(0);
    return names;
}

void TfrmZentaroMultiSelectStatus::retranslateUi()
{
    setWindowTitle(tr("Statuses"));
    FGroup->setTitle(tr("Select Status"));
    chkRemoveStatus->setText(tr("Remove Existing Statuses"));
    FOk->setText(tr("Save and close"));
    FCancel->setText(tr("Cancel"));
}

// Qt sends LanguageChange when a translator is installed or removed; the captions are then set
// again, while the names in the tree stay as loaded.
void TfrmZentaroMultiSelectStatus::changeEvent(QEvent* AEvent)
{
    if (AEvent->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(AEvent);
}
