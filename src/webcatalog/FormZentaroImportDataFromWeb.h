#pragma once

// "Coin Search": the review of the records the catalog search downloaded into the web-search
// buffer (DMZentaroTemp->cdsImportCoinData). The user switches between a table and two card
// views with three picture sizes, sorts by column headers (Shift adds a key), narrows the rows
// with three quick filters and a search box, sets check marks row by row or in bulk, sees which
// records are already in the collection, looks at the pictures and confirms with "Save and
// Close". The form never writes the database: on OK the buffer stays filtered to the chosen
// rows (FInsertedRecordCount of them) for the insert.
//
// One instance lives for the whole run: the main window creates it hidden and shows it modally
// once per review; each showing opens it through a 1 ms timer (FormShowTimer), each closing
// stores the layouts and view settings and detaches the views.
//
// The quick-filter buttons keep their state between reviews and are applied again at each
// opening, so what the view shows is what "Save and Close" imports; the search box starts
// empty at each opening.

#include "webcatalog/ZentaroImportReview.h"
#include "webcatalog/ZentaroImportFields.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <array>
#include <memory>

class DataSetModel;
class GridView;
class PictureDelegate;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStackedWidget;
class QToolButton;
class Ribbon;
class ThumbnailLoader;
class TImportReviewCellDelegate;
struct TImportReviewPictureSource;

class TfrmZentaroImportDataFromWeb : public QDialog, public TZentaroImportFieldFlags
{
    Q_OBJECT

public:
    // The views of dbgList.
    enum TView { vwDetailsPicture = 0, vwCardDetails = 1, vwCardPicture = 2 };
    // The check-mark commands.
    enum TCheckCommand { ccCheckAll, ccUncheckAll, ccCheckSelected, ccUncheckSelected };

    explicit TfrmZentaroImportDataFromWeb(QWidget* parent = nullptr);
    ~TfrmZentaroImportDataFromWeb() override;

    // ---- fields
    QStringList FSortFields;
    QStringList FSortAscFields;
    QStringList FSortDescFields;
    QString FFilterString;
    bool FMainFilterActive = false;
    // In: the last search asked for additional pictures (set before showing).
    bool FShowAdditionalImages = false;
    // Out: rows chosen at "Save and Close".
    int FInsertedRecordCount = 0;
    bool FInCollectionFound = false;
    // Out: the field choice, in the order of cdsImportCoinFields (all on at each opening).

    // ---- components (object names are these names)
    Ribbon* rbMain = nullptr;
    QAction* acnSaveClose = nullptr;
    QAction* acnCancel = nullptr;
    QAction* acnImportFields = nullptr;
    QAction* acnAdditionalCatalogCodes = nullptr;
    QAction* acnViewDetailsPicture = nullptr;
    QAction* acnViewCardDetails = nullptr;
    QAction* acnViewCardPicture = nullptr;
    QAction* acnColumnCustomize = nullptr;
    QAction* acnImageSmall = nullptr;
    QAction* acnImageMedium = nullptr;
    QAction* acnImageLarge = nullptr;
    QAction* acnRestoreDefaults = nullptr;
    QAction* acnCheckAll = nullptr;
    QAction* acnUncheckAll = nullptr;
    QAction* acnCheckSelected = nullptr;
    QAction* acnUncheckSelected = nullptr;
    QToolButton* btnShowOnlyNew = nullptr;
    QToolButton* btnOnlyWithImages = nullptr;
    QToolButton* btnOnlyWithCatalogNo = nullptr;
    QLineEdit* edtSearch = nullptr;
    QComboBox* cbSearchField = nullptr;
    QToolButton* btnSearch = nullptr;
    QToolButton* btnSearchClear = nullptr;
    QFrame* panFilter = nullptr;
    QLabel* labFilterActive = nullptr;
    QLabel* labIgnoredFields = nullptr;
    QStackedWidget* dbgList = nullptr;
    GridView* tvListDetailsPicture = nullptr;
    GridView* tvListCardDetails = nullptr;
    GridView* tvListCardPicture = nullptr;
    QLabel* labRecordCounts = nullptr;
    QProgressBar* ProgressBar = nullptr;

    GridView* view(int AView) const;
    int activeView() const;
    // The check column header's state: 0 the next click checks all, 1 it unchecks all.
    int checkHeaderState() const { return m_checkHeaderState; }

    // ---- operations (public for the shell and the tests)
    // The opening the show timer runs: prepare, settings, layouts, sort, bind the views.
    void FormShowTimer();
    void SetScrollbarMode();
    void SelectAllImportFields();
    void SetView(int AView);
    void SetPictureSize(int ASize);
    void SyncPictureSizeButtons();
    // The picture size the active (or given) view shows: 0 Small, 1 Medium, 2 Large.
    int pictureSize(int AView) const;
    void SortByColumn(const QString& AField, bool AShift);
    void HighlightSortColumns();
    void ApplySearchFilter();
    // The search button (or Enter): accepts the box's text and filters.
    void SearchExecute();
    // The clear button.
    void SearchClearExecute();
    void QuickFilterClick();
    void RunCheckCommand(TCheckCommand ACommand);
    void CheckHeaderClick();
    void ShowRecordCounts();
    void ShowInCollectionColumns(bool AShow);
    bool inCollectionShown() const { return m_statusShown; }
    void SaveAndClose();
    // The viewers for a record (model row) and the field clicked (empty: a row or card).
    void ShowPictures(int ARow, const QString& AField);
    void RestoreDefaults();
    void ColumnCustomize();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

public:
    void done(int r) override;

private:
    void createActions();
    void createRibbon();
    void createFilterBar(QWidget* holder);
    void createViews();
    void retranslateUi();
    void setFieldCaptions();
    void applyDesign(int AView);
    void applyCardRows(int AView);
    void applyPictureSize(int AView, int ASize);
    void bindViews(bool ABind);
    void PrepareReview();
    void LoadSaveViewSettings(bool ASave);
    void StoreRestoreGridLayouts(int AMode);
    void ResetFilterControls();
    void ResetSearchBox();
    void UpdateFilterIndicator();
    // ShowIgnoredFields: the line of the fields the import leaves out.
    void UpdateIgnoredFields();
    void FormClose();
    void setControlsEnabled(bool AOn);
    void updateCommands();
    TImportReviewQuickFilter quickFilter() const;
    QStringList selectedIds() const;
    QString fieldOfColumn(int AColumn) const;

    QPointer<DataSetModel> m_model;
    ThumbnailLoader* m_loader = nullptr;
    std::shared_ptr<TImportReviewPictureSource> m_pictureSource;
    std::array<GridView*, 3> m_views{};
    std::array<int, 3> m_sizes{0, 0, 0};
    std::array<std::array<PictureDelegate*, 3>, 3> m_pictures{};  // front, back, additional per view
    std::array<TImportReviewCellDelegate*, 6> m_cells{};           // check, status per view
    int m_active = vwCardDetails;
    int m_checkHeaderState = 0;
    bool m_statusShown = false;
    bool m_open = false;
    bool m_busy = false;
    bool m_gridFirstRun = true;
};
