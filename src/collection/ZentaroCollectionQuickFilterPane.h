#pragma once

// The collection page's quick-filter pane pnlNavBar, which the main window shows inside the
// page's group of its navigation bar: the "View by" choice cbViewBy with its list
// dbgViewByList, and the status tree dbgViewByStatus in the group box gbViewByStatus (its
// arrow collapses the box to its caption).
//
// The pane draws the status tree from the page's two status datasets and reports the user's
// ticks; the datasets, the loads and the tick rules stay with the page.

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class TZentaroCollectionQuickFilterPane;
}
class QComboBox;
class QGroupBox;
class QTableView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class DataSet;
class DataSetModel;
class QIdentityProxyModel;

class TZentaroCollectionQuickFilterPane : public QWidget
{
    Q_OBJECT

public:
    explicit TZentaroCollectionQuickFilterPane(QWidget* parent = nullptr);
    ~TZentaroCollectionQuickFilterPane() override;

    // ---- controls (object names are the component names)
    QToolButton* imgbtnNavBar = nullptr;
    QComboBox* cbViewBy = nullptr;
    QTableView* dbgViewByList = nullptr;
    QGroupBox* gbViewByStatus = nullptr;
    QToolButton* imgbtnStatus = nullptr;
    QTreeWidget* dbgViewByStatus = nullptr;
    QWidget* spQuickFilter = nullptr;  // above the status box, shown while the box is open

    void retranslate();
    // The "View by" dimension (0 "Country" .. 26 "People"), -1 when none is chosen.
    int GetViewByIndex() const;
    // The user's caption of "Custom 3" in the "View by" choice.
    void setCustom3Caption(const QString& ACaption);
    // The status box at its open height for the screen's resolution (ALogicalDpiY).
    void InitStatusBox(int ALogicalDpiY);
    // The arrow of the status box follows its open state.
    void gbViewByStatusResize();
    // The arrow of the pane follows the navigation bar (ACollapsed: the bar is collapsed).
    void showNavBarCollapsed(bool ACollapsed);

    // Draws the status tree: a group row per row of AGroups ("System" first), under it the
    // statuses of AStatuses with their ticks (field CHECKED); empty unless both are open.
    void fillStatusTree(const DataSet& AGroups, const DataSet& AStatuses);
    // The main window closes: ticks no longer reach the page.
    void detach();
    // Shows the "View by" list of AModel (its columns CHECKED and NAME) with a tick box in the
    // first column and AText(row) as the name.
    void setViewByModel(DataSetModel* AModel, std::function<QString(int)> AText);

Q_SIGNALS:
    // A tick in the status tree: the row of status AID is now AChecked.
    void statusTicked(qint64 AID, bool AChecked);
    // Another "View by" dimension was chosen.
    void viewByChanged();
    // A tick in the "View by" list: row ARow is now AChecked.
    void viewByTicked(int ARow, bool AChecked);

private:
    void statusItemChanged(QTreeWidgetItem* AItem, int AColumn);

    std::unique_ptr<Ui::TZentaroCollectionQuickFilterPane> ui;
    bool FFillingStatusTree = false;
    QIdentityProxyModel* FViewByModel = nullptr;
    int FStatusBoxHeight = 215;
};
