#pragma once

// "Multi Edit" (TfrmZentaroCollectionMultiEditTable): the selected items of the collection page
// side by side in an editable grid, one row per item, with pick lists in the cells, a detail
// pane beside the grid and one save for all rows.
//
// The grid edits the page's own main list, which the page has filtered to the selected items
// (framework/ZentaroMultiEditDialogs.h). While the dialog is open its own scroll and before-post
// handlers sit on the list: every posted row gets its synchronisation mark, its edit time and
// its derived columns (UpdateEditedRecord). "Save and Close" writes every changed row in one
// transaction; "Cancel and Close", the close box and a failed save leave the list and the
// database as they were. The page puts its own handlers back however the dialog ends.
//
//   auto dialog = std::make_unique<TfrmZentaroCollectionMultiEditTable>(parent);
//   dialog->SetCollectionList(&list);   // then Exec(): the lists load and the grid binds once shown

#include "framework/ZentaroMultiEditDialogs.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <memory>

class DataSet;
class DataSetModel;
class GridView;
class PropertyGrid;
class QAction;
class QTimer;
class Query;
class ThumbnailCache;

namespace Ui { class TfrmZentaroCollectionMultiEditTable; }

class TfrmZentaroCollectionMultiEditTable : public QDialog, public TZentaroMultiEditTableDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroCollectionMultiEditTable(QWidget* AParent = nullptr);
    ~TfrmZentaroCollectionMultiEditTable() override;

    // ---- TZentaroMultiEditTableDialog
    void Resize(const QSize& ASize) override;
    // The page's view is not copied: the dialog keeps a layout of its own.
    void SetListDetailsPicture(GridView* AView) override;
    GridView* ListDetailsPicture() const override { return tvListDetailsPicture; }
    void SetCollectionList(Query* AList) override;
    bool Exec() override;

    // Loads the pick lists the visible columns need and, the first time, binds the grid.
    void PrepareGrid(bool AShowProgress);
    // The before-post handler of the list while the dialog is open.
    void UpdateEditedRecord(DataSet& ADataSet);
    // Saves every changed row in one transaction; false (changes discarded) when it failed.
    bool ApplyChanges();
    // Grid layouts: 0 store the user's, 1 write the designed one and restore the user's,
    // 2 restore the designed one.
    void StoreRestoreGridLayouts(int AMode);

    // ---- commands
    void acnSaveCloseExecute();
    void acnCancelCloseExecute();
    void acnCancelChangesExecute();
    void acnShowDetailExecute();
    void acnShowImagesExecute();
    void acnColumnCustomizationExecute();
    void acnGridRestoreDefaultsExecute();

    // The values a pick-list column offers now (the list's rows and the values typed into
    // earlier rows of this dialog); empty for a column without a pick list.
    QStringList PickListValues(const QString& AColumn) const;
    // The names of the set change flags (bEdge, bCountry ...), in their order.
    QStringList ChangeFlags() const;
    // Whether the grid is bound to the list and the dialog's handlers are on it.
    bool GridBound() const { return m_bound && m_handlersOn; }
    // The detail pane's text of the focused item's keywords.
    QString AssignedKeywordsText() const;
    // Refreshes the detail pane at once (what the timer does 100 ms after the last scroll).
    void RefreshDetail();
    // How often the additional pictures were read (once per focused item).
    int ImageReads() const { return m_imageReads; }

    GridView* tvListDetailsPicture = nullptr;
    PropertyGrid* vgDetails = nullptr;
    DataSetModel* dsCollectionList = nullptr;
    QAction* acnSaveClose = nullptr;
    QAction* acnCancelClose = nullptr;
    QAction* acnCancelChanges = nullptr;
    QAction* acnShowDetail = nullptr;
    QAction* acnShowImages = nullptr;
    QAction* acnColumnCustomization = nullptr;
    QAction* acnGridRestoreDefaults = nullptr;
    QAction* acnShowAllFields = nullptr;

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void createActions();
    void createGrid();
    void createDetails();
    void retranslate();
    QString columnCaption(const QString& AField) const;
    void installListHandlers();
    void removeListHandlers();
    void bindGrid();
    void setImagesShown(bool AShown);
    void loadImagesPage();
    void loadKeywordsPage();
    void showPictureDouble();
    void openLinkCell(const QModelIndex& ACell);
    void rememberPickValue(const QString& AColumn, const QVariant& AValue);
    qint64 focusedId() const;

    std::unique_ptr<Ui::TfrmZentaroCollectionMultiEditTable> ui;
    QPointer<Query> m_list;
    QTimer* tmrDetail = nullptr;
    std::unique_ptr<ThumbnailCache> m_thumbnails;
    bool m_bound = false;
    bool m_handlersOn = false;
    bool m_shownOnce = false;
    bool m_layoutRead = false;
    bool m_preparing = false;
    int m_imageReads = 0;
    qint64 m_imagesOf = -1;
    QString m_lastPostError;
    QHash<QString, QStringList> m_typedValues;  // column -> values typed that its list lacks

    bool bCountry = false;
    bool bSeries = false;
    bool bIssuedYear = false;
    bool bFirstIssuedYear = false;
    bool bDenomination = false;
    bool bCurrency = false;
    bool bMint = false;
    bool bDistribution = false;
    bool bComposition = false;
    bool bCompositionDetails = false;
    bool bEdge = false;
    bool bShape = false;
    bool bRim = false;
    bool bOrientation = false;
    bool bMotifObverse = false;
    bool bMotifReverse = false;
    bool bGroupName = false;
    bool bCustom3 = false;
};

// Installs the dialog behind framework/ZentaroMultiEditDialogs.h ("Edit Multi Coins (Table)").
void installMultiEditTableWindow();
