/*
 * Presents the years of a search as a check list and keeps a running total of the records behind
 * the ticked entries. Each showing rebuilds the list from dsQAPIYears, which also clears ticks and
 * total, so the caller sets that pointer and FRecordCountAll first. A tick by the user reaches
 * itemChanged(), which adds or subtracts that entry's count; the two bulk buttons set the total
 * themselves while the list's signals are blocked. btnSearchClick() accepts or refuses the choice
 * by that total.
 */
#include "webcatalog/FormZentaroImportDataFromWebDownloadOptions.h"

#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "platform/data/DataSet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
constexpr int kCountRole = Qt::UserRole + 1;      // the entry's record count
// QListWidget reports a change of any item data through itemChanged, so this stored state is what
// tells a real tick from other changes.
constexpr int kCheckedRole = Qt::UserRole + 2;    // the check state last counted
}  // namespace

TfrmZentaroImportDataFromWebDownloadOptions::TfrmZentaroImportDataFromWebDownloadOptions(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZentaroImportDataFromWebDownloadOptions"));
    // CustomizeWindowHint with only the title hint leaves out the close button, so the dialog ends
    // through its own buttons or Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    lbYears = new QListWidget(this);
    lbYears->setObjectName(QStringLiteral("lbYears"));
    lbYears->setFlow(QListView::LeftToRight);
    lbYears->setWrapping(true);
    lbYears->setResizeMode(QListView::Adjust);
    lbYears->setUniformItemSizes(true);
    lbYears->setSpacing(0);
    lbYears->setSelectionMode(QAbstractItemView::SingleSelection);
    ui::applyScrollbarMode(lbYears, GetScrollbarMode());
    // The viewport is watched rather than the list, because a scroll bar that appears narrows the
    // viewport without resizing the list.
    lbYears->viewport()->installEventFilter(this);
    labRecordCount = new QLabel(this);
    labRecordCount->setObjectName(QStringLiteral("labRecordCount"));
    auto button = [this](QPushButton*& b, const char* name) {
        b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
    };
    button(btnSelectAll, "btnSelectAll");
    button(btnClearAll, "btnClearAll");
    button(btnSearch, "btnSearch");
    button(btnCancel, "btnCancel");
    btnSearch->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbYears, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(btnSelectAll);
    row->addWidget(btnClearAll);
    row->addSpacing(12);
    row->addWidget(labRecordCount, 1);
    row->addWidget(btnSearch);
    row->addWidget(btnCancel);
    layout->addLayout(row);
    resize(560, 420);

    connect(lbYears, &QListWidget::itemChanged, this, &TfrmZentaroImportDataFromWebDownloadOptions::itemChanged);
    connect(btnSelectAll, &QPushButton::clicked, this, &TfrmZentaroImportDataFromWebDownloadOptions::btnSelectAllClick);
    connect(btnClearAll, &QPushButton::clicked, this, &TfrmZentaroImportDataFromWebDownloadOptions::btnClearAllClick);
    connect(btnSearch, &QPushButton::clicked, this, &TfrmZentaroImportDataFromWebDownloadOptions::btnSearchClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    retranslate();
}

void TfrmZentaroImportDataFromWebDownloadOptions::retranslate()
{
    setWindowTitle(tr("Select Years"));
    btnSelectAll->setText(tr("Select All"));
    btnClearAll->setText(tr("Clear All"));
    btnSearch->setText(tr("Search"));
    btnCancel->setText(tr("Cancel"));
    ShowRecordCount();
}

void TfrmZentaroImportDataFromWebDownloadOptions::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TfrmZentaroImportDataFromWebDownloadOptions::showEvent(QShowEvent* event)
{
    FillYears();
    SetLabelHints(this);
    SetControlHints(this);
    QDialog::showEvent(event);
}

bool TfrmZentaroImportDataFromWebDownloadOptions::eventFilter(QObject* watched, QEvent* event)
{
    // Three columns across whatever width the list has.
    if (watched == lbYears->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return QDialog::eventFilter(watched, event);
}

void TfrmZentaroImportDataFromWebDownloadOptions::fitColumns()
{
    // (a little is left over: the view keeps a margin beside the last column)
    const int width = (lbYears->viewport()->width() - 30) / 3;
    const int height = lbYears->fontMetrics().height() + 8;
    // With a viewport 560 wide a cell is (560 - 30) / 3 = 176, so three take 528 and fit. A cell
    // never gets narrower than 60.
    lbYears->setGridSize(QSize(qMax(width, 60), height));
}

void TfrmZentaroImportDataFromWebDownloadOptions::FillYears()
{
    FRecordCount = 0;
    const QSignalBlocker blocker(lbYears);
    lbYears->clear();
    if (dsQAPIYears && dsQAPIYears->active()) {
        const int nameCount = dsQAPIYears->fieldIndex(QStringLiteral("NAME_COUNT"));
        const int recCount = dsQAPIYears->fieldIndex(QStringLiteral("REC_COUNT"));
        for (int row = 0; row < dsQAPIYears->recordCount(); ++row) {
            const QString text = dsQAPIYears->valueAt(row, nameCount).toString();
            auto* item = new QListWidgetItem(text, lbYears);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            item->setCheckState(Qt::Unchecked);
            item->setData(kCheckedRole, false);
            item->setData(kCountRole, EntryRecordCount(text, dsQAPIYears->valueAt(row, recCount).toInt()));
        }
    }
    ShowRecordCount();
}

// The count is what lies between the opening parenthesis and the last character. "1995 (120)" has
// 10 characters and a blank at index 4, so mid(6, 3) gives 120; "995 (3)" has 7 and a blank at
// index 3, so mid(5, 1) gives 3. The length tests come first, which keeps the index in range. A
// part that is not a plain whole number also falls back to ARecCount.
int TfrmZentaroImportDataFromWebDownloadOptions::EntryRecordCount(const QString& AText, int ARecCount)
{
    // "1995 (120)": a four-digit year, a blank and the count in parentheses; "995 (3)" likewise
    // with three digits. Any other shape (the entry of unknown years) counts its row.
    const QString text = TrimText(AText);
    QString count;
    if (text.size() > 6 && text[4] == u' ')
        count = text.mid(6, text.size() - 7);
    else if (text.size() > 5 && text[3] == u' ')
        count = text.mid(5, text.size() - 6);
    else
        return ARecCount;
    bool ok = false;
    const int value = count.toInt(&ok);
    return ok ? value : ARecCount;
}

void TfrmZentaroImportDataFromWebDownloadOptions::itemChanged(QListWidgetItem* AItem)
{
    const bool checked = AItem->checkState() == Qt::Checked;
    // Stops changes that left the check state alone, so an entry is not counted twice.
    if (checked == AItem->data(kCheckedRole).toBool())
        return;
    // Storing the new state is itself an item change and would call this slot again.
    const QSignalBlocker blocker(lbYears);
    AItem->setData(kCheckedRole, checked);
    const int count = AItem->data(kCountRole).toInt();
    FRecordCount += checked ? count : -count;
    ShowRecordCount();
}

void TfrmZentaroImportDataFromWebDownloadOptions::setAllChecked(bool AChecked)
{
    // Blocked so that itemChanged() does not adjust the total entry by entry; the caller sets it
    // afterwards. The stored state is brought along, or the next click on an entry would be
    // compared with a stale one.
    const QSignalBlocker blocker(lbYears);
    for (int i = 0; i < lbYears->count(); ++i) {
        lbYears->item(i)->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
        lbYears->item(i)->setData(kCheckedRole, AChecked);
    }
}

void TfrmZentaroImportDataFromWebDownloadOptions::btnSelectAllClick()
{
    setAllChecked(true);
    // Takes the caller's figure instead of adding up the entries; unticking an entry later
    // subtracts its own count from this figure.
    FRecordCount = FRecordCountAll;
    ShowRecordCount();
}

void TfrmZentaroImportDataFromWebDownloadOptions::btnClearAllClick()
{
    setAllChecked(false);
    FRecordCount = 0;
    ShowRecordCount();
}

QStringList TfrmZentaroImportDataFromWebDownloadOptions::CheckedYears() const
{
    QStringList years;
    for (int i = 0; i < lbYears->count(); ++i)
        if (lbYears->item(i)->checkState() == Qt::Checked)
            years << lbYears->item(i)->text();
    return years;
}

void TfrmZentaroImportDataFromWebDownloadOptions::btnSearchClick()
{
    const int checked = int(CheckedYears().size());
    if (checked == 0)
        return;
    // A single year passes even above the limit, since this list offers nothing narrower. Two
    // years with 10001 records together are refused, and the dialog stays open with its ticks
    // kept.
    if (FRecordCount <= kSearchLimit || checked == 1) {
        accept();
        return;
    }
    ShowInformation(tr("Search limited to") + u' ' + QString::number(kSearchLimit) + u' ' + tr("results.") + u'\n'
                    + tr("Please narrow down search parameters."));
}

void TfrmZentaroImportDataFromWebDownloadOptions::ShowRecordCount()
{
    labRecordCount->setText(QString::number(FRecordCount) + u' ' + tr("selected records"));
    QPalette pal = labRecordCount->palette();
    // The normal colour comes from the dialog, because the label's own palette may still hold the
    // red of an earlier total.
    pal.setColor(QPalette::WindowText, FRecordCount > kSearchLimit ? QColor(Qt::red)
                                                                   : palette().color(QPalette::WindowText));
    labRecordCount->setPalette(pal);
}
