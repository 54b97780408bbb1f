#pragma once

// The collection page's right pane panRightDetail: the tabs PC1 with Details (the vertical
// details grid vgDetails of the focused item, by category), Keywords / Status (the status
// tab, its own pane), Images (the additional pictures) and D (the diagnostics memo, shown only in a
// debugged run).

#include <QWidget>

#include <memory>

namespace Ui {
class TZentaroCollectionDetailsPane;
}
class GridView;
class PropertyGrid;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;

class TZentaroCollectionDetailsPane : public QWidget
{
    Q_OBJECT

public:
    // AStatusTab: the Keywords / Status tab, shown second.
    explicit TZentaroCollectionDetailsPane(QWidget* AStatusTab, QWidget* parent = nullptr);
    ~TZentaroCollectionDetailsPane() override;

    // ---- controls (object names are the component names)
    QTabWidget* PC1 = nullptr;
    QWidget* tsDetails = nullptr;
    PropertyGrid* vgDetails = nullptr;
    QWidget* tsKeywords = nullptr;
    QWidget* tsImages = nullptr;
    QLabel* dbeImageFront = nullptr;
    QLabel* dbeImageBack = nullptr;
    // The picture pane above the pages: the focused item's name line and its two pictures.
    QWidget* panPicture = nullptr;
    QLabel* dblNameYear = nullptr;
    // The additional pictures of the focused item as cards (tab Images).
    GridView* tvImages = nullptr;
    QWidget* tsDebugged = nullptr;
    QPlainTextEdit* dbeDebuggerMemo = nullptr;

    // The tab captions and the rows of the details grid in the interface language.
    void retranslate();
    // The width at which every tab caption shows whole.
    int tabsWidth() const;

private:
    // The rows of the details grid: categories and the item columns they show.
    void designDetailsRows();

    std::unique_ptr<Ui::TZentaroCollectionDetailsPane> ui;
};
