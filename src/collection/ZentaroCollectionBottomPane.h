#pragma once

// The collection page's bottom pane panBottomDetail under the list: the tabs PC2 (Linked
// Series, Quantities, Purchases, Sales, Cumulative Overview - Sums) with the arrow
// imgbtnBottomDetails in their corner, which collapses the pane to its tab row (26 high) and
// opens it again 211 high.

#include <QWidget>

#include <memory>

namespace Ui {
class TZentaroCollectionBottomPane;
}
class GridView;
class PropertyGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSplitter;
class QTabWidget;
class QToolButton;

class TZentaroCollectionBottomPane : public QWidget
{
    Q_OBJECT

public:
    explicit TZentaroCollectionBottomPane(QWidget* parent = nullptr);
    ~TZentaroCollectionBottomPane() override;

    // ---- controls (object names are the component names)
    QTabWidget* PC2 = nullptr;
    QToolButton* imgbtnBottomDetails = nullptr;
    QWidget* tsSeries = nullptr;
    QWidget* tsQuantites = nullptr;
    QWidget* tsPurchases = nullptr;
    QWidget* tsSales = nullptr;
    QWidget* tsCumulative = nullptr;
    // The card of the focused linked-series item (tab Linked Series).
    QLabel* labName = nullptr;
    QLabel* labDenomination = nullptr;
    QLabel* labCurrency = nullptr;
    QLabel* labWorldCoinsNo = nullptr;
    QLabel* labCatalogNo = nullptr;
    // Tab Quantities: the options bound to the view settings, and the focused item's rows.
    QCheckBox* chkQuantitesHide = nullptr;            // "Hide empty records"
    QCheckBox* chkQuantitesChangeStatuses = nullptr;  // "Change statuses depending on quantities"
    GridView* dbgQuantites = nullptr;
    // Tabs Purchases and Sales: the focused item's rows and the sums panels (the same five
    // amounts on both tabs, the Sales tab's with the suffix 2).
    GridView* dbgPurchased = nullptr;  // its table is tvPurchased
    GridView* dbgSales = nullptr;      // its table is tvSales
    QLineEdit* dbePurchaseSUM = nullptr;
    QLineEdit* dbeSaleSUM = nullptr;
    QLineEdit* dbeSUM = nullptr;
    QLineEdit* dbePurchaseAVG = nullptr;
    QLineEdit* dbeSaleAVG = nullptr;
    QLineEdit* dbePurchaseSUM2 = nullptr;
    QLineEdit* dbeSaleSUM2 = nullptr;
    QLineEdit* dbeSUM2 = nullptr;
    QLineEdit* dbePurchaseAVG2 = nullptr;
    QLineEdit* dbeSaleAVG2 = nullptr;
    // Tab Cumulative Overview - Sums: the grouping, the grouped sums and their totals.
    QComboBox* cbCumulativeBy = nullptr;
    GridView* dbgCumulative = nullptr;  // its table is tvCumulative
    QWidget* panCumulativeTotal = nullptr;
    PropertyGrid* vgCumulativeTotal = nullptr;

    void retranslate();
    // The height the pane opens at.
    int openHeight() const { return FBottomOpenHeight; }
    // Collapses the pane in ASplitter (the list above takes the room) or opens it again.
    void setCollapsed(QSplitter* ASplitter, bool ACollapsed);
    bool isCollapsed() const;
    // After the user moved the splitter: collapsed when only the tab row is left.
    void followHeight();
    // The arrow follows the pane's state.
    void showCollapsed(bool ACollapsed);

Q_SIGNALS:
    // The arrow: ACollapse true to collapse the pane, false to open it.
    void collapseRequested(bool ACollapse);

private:
    std::unique_ptr<Ui::TZentaroCollectionBottomPane> ui;
    const int FBottomOpenHeight = 211;
    bool FCollapsed = false;
};
