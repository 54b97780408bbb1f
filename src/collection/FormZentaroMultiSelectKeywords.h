#pragma once

// "Keywords": the keyword picker of the collection page (and of the item editor). It lists every
// keyword with a tick and only reads the database; the caller writes the links.
//
//   type 0 (one item): the given keyword ids come first, ticked, in their order; then every other
//     keyword by name. SELECTED is 1 (ticked) or 0.
//   type 1 (many items): every keyword starts greyed (-1, left as it is); a click or a double
//     click steps -1 -> 1 (add) -> 0 (remove) -> -1. "Remove Existing Keywords" is offered.
//
//   auto dlg = TfrmZentaroMultiSelectKeywords::CreateListID(ids, 0);
//   if (dlg->exec() == QDialog::Accepted) ... dlg->IdsWith(1) ...
//
// The text filter keeps the ticked rows and the rows whose name holds the text (letter case
// ignored, as the database's collation does); the summary above the list names every ticked
// keyword whatever the filter shows.

#include <QDialog>
#include <QList>
#include <QStringList>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class TfrmZentaroMultiSelectKeywords : public QDialog
{
    Q_OBJECT

public:
    struct TKeywordRow
    {
        qint64 id = 0;
        QString name;
        int pos = 6666;
        int selected = 0;
    };

    // AKeyStringListID: keyword ids as text (the caller keeps its list); AListType 0 or 1. Loads
    // the keywords of the open collection. No owner.
    static std::unique_ptr<TfrmZentaroMultiSelectKeywords> CreateListID(const QStringList& AKeyStringListID,
                                                                          int AListType);
    TfrmZentaroMultiSelectKeywords(const QStringList& AKeyStringListID, int AListType,
                                   const QList<TKeywordRow>& AKeywords);

    // The rows in the list's order ("SortFields": POS, NAME).
    const QList<TKeywordRow>& tabKeywords() const { return FRows; }
    // The ids of the rows with SELECTED = AValue, in the list's order.
    QList<qint64> IdsWith(int AValue) const;
    QStringList NamesWith(int AValue) const;
    bool RemoveExisting() const;
    int ListType() const { return FListType; }

    // A click on the tick of the row of AId, a double click on its name.
    void ClickTick(qint64 AId);
    void DoubleClickName(qint64 AId);
    void SetFilterText(const QString& AText);
    // The ids of the rows the list shows, in order.
    QList<qint64> VisibleIds() const;

    QLineEdit* edtFilter = nullptr;
    QLabel* labSelectedKeywords = nullptr;
    QTreeWidget* dbgKeywords = nullptr;
    QWidget* panMultiItems = nullptr;
    QCheckBox* chkRemoveKeywords = nullptr;

protected:
    void changeEvent(QEvent* AEvent) override;

private:
    void fill();
    void step(int ARow, bool ADoubleClick);
    void showRow(int ARow);
    void RefreshSelectedKeywords();
    void retranslateUi();
    int rowOf(qint64 AId) const;

    QList<TKeywordRow> FRows;
    QList<QTreeWidgetItem*> FItems;
    int FListType = 0;
    bool FFilling = false;
    class QGroupBox* FGroup = nullptr;
    class QPushButton* FOk = nullptr;
    class QPushButton* FCancel = nullptr;
};
