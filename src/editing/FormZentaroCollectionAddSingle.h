#pragma once

// The item editor "Coin Properties": one modal window, created once for the run by the main
// window, in which the user adds or edits one collection item with its child rows. The editor
// never owns the item row: it edits the collection page's current row of its list
// (tabCollectionList), which the page put into insert or edit state before showing it, so the
// page's row events run on insert, post and apply. The editor's own datasets hold the item's
// keyword links, additional pictures, statuses, quantities, purchases and sales; one save
// writes the row and all of them in one transaction (SaveRecord).
//
// The page opens it through framework/ZentaroItemEditorLinks.h (Execute); the quantity,
// purchase and sale dialogs are reached through framework/ZentaroRowDialogs.h, and their
// commands stay disabled while those are not installed.

#include "data/ZentaroItemEditorData.h"
#include "framework/ZentaroItemEditorLinks.h"
#include "platform/data/Query.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>

namespace Ui {
class TfrmZentaroCollectionAddSingle;
}
class DataSet;
class DataSetModel;
class FieldBinding;
class GridView;
class LookupBinding;
class MemDataSet;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStandardItemModel;
class QStatusBar;
class QTabWidget;
class QTimer;
class QTreeView;
class Ribbon;
class TPictureChanges;

class TfrmZentaroCollectionAddSingle : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroCollectionAddSingle(QWidget* parent = nullptr);
    ~TfrmZentaroCollectionAddSingle() override;

    // One run of the editor for the page: binds the page's row, shows the editor modally and
    // reports what was saved.
    TZentaroItemEditorResult Execute(QWidget* AParent, const TZentaroItemEditorHandOver& AHandOver);

    // ---- public fields (read and written by the page)
    bool FChanged = false;
    bool FClone = false;
    QString FSourceID;
    int FiViewBy = 0;
    std::function<void(const QString&, bool)> FCalculateDataSetMainSums;  // the page's
    bool FFinalKeywordsChanged = false;
    bool FFinalStatusChanged = false;
    bool FFinalQuantitesChanged = false;
    bool FFinalPurchasesChanged = false;
    bool FFinalSalesChanged = false;
    bool FFinalImagesChanged = false;

    // ---- operations
    void SetValuesDefault();
    // Binds every item editor to the row of AList ("dsCollectionList").
    void SetDataSource(Query* AList);
    Query* dsCollectionList() const { return m_list; }
    void SetScrollbarMode();
    void LoadDetailDataSets();
    void RefreshLookupTexts();
    void ShowMainPictures();
    void ShowRecordDates();
    // AMode 0 store, 1 restore (after storing the designed layouts once), 2 designed layout of
    // AView (1 quantities, 2 purchases, 3 sales).
    void StoreRestoreGridLayouts(int AMode, int AView);
    bool SaveRecord(bool AAskIfUnchanged, bool ANavigating);
    void SetQuantityStatusChecks();
    void CalculateSums();
    void UpdatePurchaseSum();
    void UpdateSaleSum();
    void ShowColnectNumberWarning();
    void OpenWebLink(int ALink);
    // Fills the page's row (inserting one when the list is not inserting) with a copy of the
    // stored item ASourceID, with copies of its keyword links and additional pictures.
    void CloneRecord(const QString& ASourceID);

    // ---- commands
    void acnSaveExecute();
    void acnSaveCloseExecute();
    void acnSaveNewExecute();
    void acnCancelCloseExecute();
    // Clone, record navigation, cancel and delete (FormZentaroCollectionAddSingleRecords.cpp).
    void acnSaveNewCloneExecute();
    enum class TRecordMove { First, Prior, Next, Last };
    void MoveRecord(TRecordMove AMove);
    void acnCancelExecute();
    void acnDeleteExecute();
    void acnKeywordsAddExecute();
    void acnKeywordsRemoveExecute();
    void acnKeywordsEditExecute();
    void acnQuantitesAddExecute();
    void acnQuantitesEditExecute();
    void acnQuantitesDeleteExecute();
    void acnQuantitesCutomizeExecute();
    void acnPurchaseAddExecute(bool APurchases);
    void acnPurchaseEditExecute(bool APurchases);
    void acnPurchaseDeleteExecute(bool APurchases);
    // Ticks or unticks a status of the status grid, as a click on its box does.
    void SetStatusChecked(qint64 AStatusId, bool AChecked);
    // Enables the commands whose windows are installed (done at every show).
    void EnableCommands();

    // ---- picture commands (FormZentaroCollectionAddSinglePictures.cpp)
    void acnAddPictureFileExecute();
    void acnAddPictureDeviceExecute();
    void acnRemovePictureExecute();
    void acnImagesSwitchExecute();
    void acnAddPictureFile2Execute();
    void acnRemovePicture2Execute();
    void acnPictureFirstExecute();
    void acnPictureUpExecute();
    void acnPictureDownExecute();
    void acnPictureLastExecute();
    // Moves the additional picture at position AFrom to ATo; AFrom 1 with ATo 0 exchanges it
    // with a main picture of the side the user chooses.
    void MovePicture(int AFrom, int ATo);

    // ---- flags of unsaved changes
    bool FbImagesChanged = false;
    bool FbKeywordsChanged = false;
    bool FbStatusChanged = false;
    bool FbQuantitesChanged = false;
    bool FbPurchasesChanged = false;
    bool FbSalesChanged = false;
    bool FCancel = false;
    bool FOK = false;
    bool FGridFirstRun = true;

    // ---- datasets
    Query* tabKeywordsAlready = nullptr;
    Query* tabImages = nullptr;
    Query* tabStatusGroup = nullptr;
    Query* tabStatusList = nullptr;
    Query* tabQuantites = nullptr;
    Query* tabPurchases = nullptr;
    Query* tabSales = nullptr;
    Query* tabTemp = nullptr;
    MemDataSet* cdsQuantitesShow = nullptr;
    DataSetModel* dsKeywordsAlready = nullptr;
    DataSetModel* dsQuantitesShow = nullptr;
    DataSetModel* dsPurchases = nullptr;
    DataSetModel* dsSales = nullptr;
    DataSetModel* dsImages = nullptr;
    QStandardItemModel* dsStatus = nullptr;
    QTimer* tmrCalculateSum = nullptr;

    // ---- controls (the Designer form's, by their names)
    Ribbon* rbMain = nullptr;
    QStatusBar* sbMain = nullptr;
    QTabWidget* pcMain = nullptr;
    QLineEdit* dbeName = nullptr;
    QComboBox* dbeCountryName = nullptr;
    QLineEdit* dbeUniqueNumber = nullptr;
    QLineEdit* dbeTempEdit = nullptr;
    QLabel* dbeImageFront = nullptr;
    QLabel* dbeImageBack = nullptr;
    QCheckBox* chkQuantitesChangeStatuses = nullptr;
    GridView* dbeKeywords = nullptr;
    QTreeView* dbgStatus = nullptr;
    GridView* dbgQuantites = nullptr;
    GridView* dbgPurchased = nullptr;
    GridView* dbgSales = nullptr;
    GridView* dbgList = nullptr;
    QLabel* dbeImage2 = nullptr;  // the focused additional picture, large
    QLineEdit* dbePurchaseSUM = nullptr;
    QLineEdit* dbeSaleSUM = nullptr;
    QLineEdit* dbeSUM = nullptr;
    QLineEdit* dbePurchaseAVG = nullptr;
    QLineEdit* dbeSaleAVG = nullptr;

    // ---- actions
    QAction* acnSave = nullptr;
    QAction* acnSaveClose = nullptr;
    QAction* acnSaveNew = nullptr;
    QAction* acnSaveNewClone = nullptr;
    QAction* acnDelete = nullptr;
    QAction* acnCancel = nullptr;
    QAction* acnCancelClose = nullptr;
    QAction* acnFirst = nullptr;
    QAction* acnPrior = nullptr;
    QAction* acnNext = nullptr;
    QAction* acnLast = nullptr;
    QAction* acnAddPictureFile = nullptr;
    QAction* acnRemovePicture = nullptr;
    QAction* acnAddPictureDevice = nullptr;
    QAction* acnImagesSwitch = nullptr;
    // The Images tab's commands.
    QAction* acnAddPictureFile2 = nullptr;
    QAction* acnRemovePicture2 = nullptr;
    QAction* acnPictureFirst = nullptr;
    QAction* acnPictureUp = nullptr;
    QAction* acnPictureDown = nullptr;
    QAction* acnPictureLast = nullptr;
    QAction* acnKeywordsAdd = nullptr;
    QAction* acnKeywordsRemove = nullptr;
    QAction* acnKeywordsEdit = nullptr;
    QAction* acnQuantitesAdd = nullptr;
    QAction* acnQuantitesEdit = nullptr;
    QAction* acnQuantitesDelete = nullptr;
    QAction* acnQuantitesCutomize = nullptr;
    QAction* acnQuantitesDefault = nullptr;
    QAction* acnPurchaseAdd = nullptr;
    QAction* acnPurchaseEdit = nullptr;
    QAction* acnPurchaseDelete = nullptr;
    QAction* acnPurchaseDefault = nullptr;
    QAction* acnSaleAdd = nullptr;
    QAction* acnSaleEdit = nullptr;
    QAction* acnSaleDelete = nullptr;
    QAction* acnSaleDefault = nullptr;

    // The values of each shown quantity line as loaded, by the line's bookmark.
    QHash<qint64, QVariantList> FQuantitesLoaded;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

public Q_SLOTS:
    void reject() override;

private:
    // Adds (AEdit false) or edits the focused purchase or sale through its dialog.
    void runMoneyRowDialog(bool APurchases, bool AEdit);
    void FormCreate();
    void FormShow();
    // Whether the window may close now (FormClose).
    bool FormCloseQuery();
    void createActions();
    void connectRecordCommands();
    void EnableRecordCommands();
    // Puts the list's current row into edit state (a new row on an empty list), loads its
    // child sets and shows its texts.
    void HoldCurrentRow();
    void createRibbon();
    void createGrids();
    void bindEditors();
    void retranslate();
    void SetLookupSources();
    void ApplySkin();
    void SetCurrencyFormat();
    void SetCustomFieldName();
    void CommitFocusedValue();
    void DefineChildDataSets(qint64 AItemId);
    void LoadStatuses(qint64 AItemId);
    void FillStatusModel();
    void cdsQuantitesShowBeforePost(DataSet& ADataSet);
    void cdsQuantitesShowAfterPost(DataSet& ADataSet);
    void quantityRowsEvents(bool AOn);
    void WriteQuantities(ItemEditorData::TViewByFlags& AFlags);
    void DiscardPending(bool AQuantities);
    void moneySumEdited(bool APurchases);
    void PostError(const QString& ADataSetName, const QString& AMessage);
    void createPictureCommands();
    void EnablePictureCommands();
    void retranslatePictures();
    void ShowFocusedPicture();
    // Runs one picture command's changes; a failure is taken back and shown. True on success.
    bool ApplyPictureChange(const std::function<void(TPictureChanges&)>& AChange);
    qint64 itemId() const;
    Query* moneyRows(bool APurchases) const;

    std::unique_ptr<Ui::TfrmZentaroCollectionAddSingle> ui;
    QPointer<Query> m_list;
    QList<FieldBinding*> m_bindings;
    LookupBinding* m_country = nullptr;
    bool m_loading = false;
    bool m_statusModelFilling = false;
};
