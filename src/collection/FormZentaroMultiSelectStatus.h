#pragma once

// "Statuses": the status picker of the collection page. The groups of CON_STATUS in bold, each
// with its statuses under it (tick, name, colour swatch); groups without statuses are not shown.
// The picker only reads the database; the caller writes the links.
//
//   FID set (one item): the item's statuses start ticked, all others unticked; a click or a double
//     click toggles.
//   FID empty (many items): every status starts undecided; a click or a double click steps
//     undecided -> 1 (add) -> 0 (remove) -> undecided; "Remove Existing Statuses" is offered.
//
//   TfrmZentaroMultiSelectStatus dlg;
//   dlg.FID = QString::number(itemId);  dlg.FListType = 0;
//   if (dlg.exec() == QDialog::Accepted) ... dlg.StatusesWith(1) ...
//
// The lists load 1 ms after the window shows, so that it paints first (LoadLists loads at once).

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class TfrmZentaroMultiSelectStatus : public QDialog
{
    Q_OBJECT

public:
    // A status row of tabStatusList; CHECKED: 1, 0 or -1 for unset.
    struct TStatusRow
    {
        qint64 id = 0;
        qint64 groupId = 0;
        QString name;
        bool system = false;
        QString sysIndex;
        int colorIndex = -1;
        int checked = -1;
    };

    explicit TfrmZentaroMultiSelectStatus(QWidget* AParent = nullptr);

    QString FID;         // the one item's ID; empty for many items
    int FListType = 0;   // 0 one item, 1 many items

    // Reads the groups, the statuses and (one item) the item's links.
    void LoadLists();
    bool Loaded() const { return FLoaded; }
    const QList<TStatusRow>& tabStatusList() const { return FRows; }
    // The status rows with CHECKED = AValue (-1 for unset), in the list's order.
    QList<TStatusRow> StatusesWith(int AValue) const;
    bool RemoveExisting() const;
    // A click on the tick of status AId, a double click on its name.
    void ClickTick(qint64 AId);
    void DoubleClickName(qint64 AId);
    // The names of the groups shown, in order.
    QStringList ShownGroups() const;

    QTreeWidget* dbgStatus = nullptr;
    QWidget* panRemove = nullptr;
    QCheckBox* chkRemoveStatus = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;

private:
    void step(int ARow);
    void showRow(int ARow);
    void retranslateUi();
    bool oneItem() const { return !FID.trimmed().isEmpty(); }

    QList<TStatusRow> FRows;
    QList<QTreeWidgetItem*> FItems;
    bool FLoaded = false;
    bool FFilling = false;
    bool FShown = false;
    class QGroupBox* FGroup = nullptr;
    class QPushButton* FOk = nullptr;
    class QPushButton* FCancel = nullptr;
};
