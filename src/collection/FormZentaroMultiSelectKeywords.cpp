/*
 * Lets the user tick keywords in a list that can be filtered, for one item or for many at once.
 * FRows holds the state of each keyword (1 ticked, 0 unticked and, with list type 1, also -1,
 * shown as partly checked), and FItems holds the tree items, index for index. A click on a box or
 * a double click goes through step(), which changes the row, shows it, renews the summary label
 * and applies the filter again. The caller reads the outcome with IdsWith or NamesWith.
 */
#include "collection/FormZentaroMultiSelectKeywords.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroKeywordLinks.h"

#include <QCheckBox>
#include <QCollator>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

std::unique_ptr<TfrmZentaroMultiSelectKeywords>
TfrmZentaroMultiSelectKeywords::CreateListID(const QStringList& AKeyStringListID, int AListType)
{
    QList<TKeywordRow> rows;
    // Rows start with position 6666, which the constructor takes as not yet placed. DMZentaro must
    // exist by now.
    for (const KeywordLinks::TKeyword& k : KeywordLinks::AllKeywords(*DMZentaro->FDConnection1))
        rows.append({k.id, k.name, 6666, 0});
    return std::make_unique<TfrmZentaroMultiSelectKeywords>(AKeyStringListID, AListType, rows);
}

// Rows passed in must have pos 6666, or their ids are not ticked below. A list type other than 1
// is treated as 0.
TfrmZentaroMultiSelectKeywords::TfrmZentaroMultiSelectKeywords(const QStringList& AKeyStringListID, int AListType,
                                                               const QList<TKeywordRow>& AKeywords)
    : QDialog(nullptr), FRows(AKeywords), FListType(AListType == 1 ? 1 : 0)
{
    setObjectName(QStringLiteral("frmZentaroMultiSelectKeywords"));
    resize(350, 650);
    auto* outer = new QVBoxLayout(this);
    FGroup = new QGroupBox(this);
    auto* inner = new QVBoxLayout(FGroup);
    auto* filterLine = new QHBoxLayout;
    auto* filterLabel = new QLabel(FGroup);
    filterLabel->setObjectName(QStringLiteral("labFilter"));
    edtFilter = new QLineEdit(FGroup);
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    edtFilter->setClearButtonEnabled(true);
    filterLabel->setBuddy(edtFilter);
    filterLine->addWidget(filterLabel);
    filterLine->addWidget(edtFilter, 1);
    inner->addLayout(filterLine);
    labSelectedKeywords = new QLabel(FGroup);
    labSelectedKeywords->setObjectName(QStringLiteral("labSelectedKeywords"));
    labSelectedKeywords->setWordWrap(true);
    inner->addWidget(labSelectedKeywords);
    dbgKeywords = new QTreeWidget(FGroup);
    dbgKeywords->setObjectName(QStringLiteral("dbgKeywords"));
    dbgKeywords->setColumnCount(1);
    dbgKeywords->setHeaderHidden(true);
    dbgKeywords->setRootIsDecorated(false);
    dbgKeywords->setUniformRowHeights(true);
    inner->addWidget(dbgKeywords, 1);
    outer->addWidget(FGroup, 1);
    panMultiItems = new QWidget(this);
    panMultiItems->setObjectName(QStringLiteral("panMultiItems"));
    auto* multi = new QHBoxLayout(panMultiItems);
    multi->setContentsMargins(0, 0, 0, 0);
    chkRemoveKeywords = new QCheckBox(panMultiItems);
    chkRemoveKeywords->setObjectName(QStringLiteral("chkRemoveKeywords"));
    multi->addWidget(chkRemoveKeywords);
    outer->addWidget(panMultiItems);
    panMultiItems->setVisible(FListType == 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FOk = new QPushButton(this);
    FOk->setObjectName(QStringLiteral("btnOK"));
    FOk->setDefault(true);
    FCancel = new QPushButton(this);
    FCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(FOk);
    buttons->addWidget(FCancel);
    outer->addLayout(buttons);
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    retranslateUi();

    // The given keywords first, ticked, in the given order; then the rest by name.
    for (TKeywordRow& r : FRows)
        r.selected = FListType == 1 ? -1 : 0;
    // The index in the given list becomes the position, and text that is not a number is skipped:
    // "7", "x", "3" puts keyword 7 at 0 and keyword 3 at 2. Gaps do no harm, as only the order
    // counts.
    for (int i = 0; i < AKeyStringListID.size(); ++i) {
        bool ok = false;
        const qint64 id = AKeyStringListID.at(i).trimmed().toLongLong(&ok);
        if (!ok)
            continue;
        // The test for 6666 makes the first mention of an id win: 5, 3, 5 leaves keyword 5 at
        // position 0.
        for (TKeywordRow& r : FRows)
            if (r.id == id && r.pos == 6666) {
                r.selected = 1;
                r.pos = i;
            }
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(FRows.begin(), FRows.end(), [&collator](const TKeywordRow& a, const TKeywordRow& b) {
        if (a.pos != b.pos)
            return a.pos < b.pos;
        return collator.compare(a.name, b.name) < 0;
    });
    fill();

    connect(edtFilter, &QLineEdit::textChanged, this, &TfrmZentaroMultiSelectKeywords::SetFilterText);
    // Qt has already toggled the box when this arrives, but it knows only checked and unchecked
    // here. step() goes by the stored value instead, and showRow writes the right state over it
    // with FFilling set, so that this does not call step() again.
    connect(dbgKeywords, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (FFilling)
            return;
        if (const int row = int(FItems.indexOf(item)); row >= 0)
            step(row, false);
    });
    connect(dbgKeywords, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        if (const int row = int(FItems.indexOf(item)); row >= 0)
            step(row, true);
    });
}

void TfrmZentaroMultiSelectKeywords::fill()
{
    FFilling = true;
    // clear() deletes the items, so the pointers in FItems must go with them. New items are added
    // in row order to keep both lists aligned.
    dbgKeywords->clear();
    FItems.clear();
    for (int i = 0; i < FRows.size(); ++i) {
        auto* item = new QTreeWidgetItem(dbgKeywords, QStringList{FRows.at(i).name});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        FItems << item;
        showRow(i);
    }
    FFilling = false;
    if (!FItems.isEmpty())
        dbgKeywords->setCurrentItem(FItems.constFirst());
    RefreshSelectedKeywords();
}

void TfrmZentaroMultiSelectKeywords::showRow(int ARow)
{
    const int v = FRows.at(ARow).selected;
    // The old flag is restored, not simply set to false, since fill() calls this for row after row
    // and needs the flag to stay set.
    const bool filling = FFilling;
    FFilling = true;
    FItems.at(ARow)->setCheckState(0, v == 1 ? Qt::Checked : v == 0 ? Qt::Unchecked : Qt::PartiallyChecked);
    FFilling = filling;
}

void TfrmZentaroMultiSelectKeywords::step(int ARow, bool)
{
    // The tick box and the double click step alike: one item toggles; many items step
    // -1 -> 1 -> 0 -> -1.
    int& v = FRows[ARow].selected;
    if (FListType == 0)
        v = v == 1 ? 0 : 1;
    else
        v = v == -1 ? 1 : v == 1 ? 0 : -1;
    showRow(ARow);
    RefreshSelectedKeywords();
    // A row that was just unticked stays visible only if it matches the filter, so the filter is
    // applied again.
    SetFilterText(edtFilter->text());
}

int TfrmZentaroMultiSelectKeywords::rowOf(qint64 AId) const
{
    for (int i = 0; i < FRows.size(); ++i)
        if (FRows.at(i).id == AId)
            return i;
    return -1;
}

void TfrmZentaroMultiSelectKeywords::ClickTick(qint64 AId)
{
    if (const int row = rowOf(AId); row >= 0)
        step(row, false);
}

void TfrmZentaroMultiSelectKeywords::DoubleClickName(qint64 AId)
{
    if (const int row = rowOf(AId); row >= 0)
        step(row, true);
}

void TfrmZentaroMultiSelectKeywords::SetFilterText(const QString& AText)
{
    const QString t = AText.trimmed();
    // Text set by a caller is copied to the edit with signals blocked, since textChanged would
    // lead back here. When the user types, the texts are already equal. Only the trimmed copy is
    // matched, so typed spaces stay in the edit.
    if (edtFilter->text() != AText) {
        const QSignalBlocker block(edtFilter);
        edtFilter->setText(AText);
    }
    QTreeWidgetItem* first = nullptr;
    for (int i = 0; i < FRows.size(); ++i) {
        // Ticked rows stay in view whatever the filter; rows with 0 or -1 must contain the text.
        const bool shown = t.isEmpty() || FRows.at(i).selected == 1 || FRows.at(i).name.contains(t, Qt::CaseInsensitive);
        FItems.at(i)->setHidden(!shown);
        if (shown && !first)
            first = FItems.at(i);
    }
    // A hidden current row is replaced by the first visible one; if nothing is shown, the current
    // row is left as it is.
    QTreeWidgetItem* current = dbgKeywords->currentItem();
    if (first && (!current || current->isHidden()))
        dbgKeywords->setCurrentItem(first);
}

QList<qint64> TfrmZentaroMultiSelectKeywords::VisibleIds() const
{
    QList<qint64> ids;
    for (int i = 0; i < FRows.size(); ++i)
        if (!FItems.at(i)->isHidden())
            ids << FRows.at(i).id;
    return ids;
}

// The ids come in row order, which ticking does not change: a keyword ticked by the user comes
// after the given ones, at its place by name.
QList<qint64> TfrmZentaroMultiSelectKeywords::IdsWith(int AValue) const
{
    QList<qint64> ids;
    for (const TKeywordRow& r : FRows)
        if (r.selected == AValue)
            ids << r.id;
    return ids;
}

QStringList TfrmZentaroMultiSelectKeywords::NamesWith(int AValue) const
{
    QStringList names;
    for (const TKeywordRow& r : FRows)
        if (r.selected == AValue)
            names << r.name;
    return names;
}

bool TfrmZentaroMultiSelectKeywords::RemoveExisting() const
{
    return FListType == 1 && chkRemoveKeywords->isChecked();
}

void TfrmZentaroMultiSelectKeywords::RefreshSelectedKeywords()
{
    labSelectedKeywords->setText(NamesWith(1).join(QStringLiteral(", ")));
}

void TfrmZentaroMultiSelectKeywords::retranslateUi()
{
    setWindowTitle(tr("Keywords"));
    FGroup->setTitle(tr("Select Keywords"));
    // The label is kept in no member and is found by its object name, which must match the one set
    // in the constructor.
    if (auto* label = findChild<QLabel*>(QStringLiteral("labFilter")))
        label->setText(tr("Filter:"));
    chkRemoveKeywords->setText(tr("Remove Existing Keywords"));
    FOk->setText(tr("OK"));
    FCancel->setText(tr("Cancel"));
}

void TfrmZentaroMultiSelectKeywords::changeEvent(QEvent* AEvent)
{
    if (AEvent->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(AEvent);
}
