#pragma once

// The collection page's filter panel panFilter and the filter-builder bar under it: the search
// box with its field and match mode, the page window with its arrows, the advanced filter
// inputs (open only while the panel is expanded; collapsed the panel is 38 high), the status
// choice and the three parameter filters, and the caption of the active quick filters.
//
// The panel keeps its inputs and the search box's prompt; it reads its inputs into a filter
// state and colours itself active, but never loads: the page reacts to its signals.

#include <QWidget>

#include <array>
#include <memory>

namespace Ui {
class TZentaroCollectionFilterPanel;
}
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TCollectionCheckCombo;
class Query;
struct TCollectionFilterState;

// The lookup list (of TDMZentaroList) that offers the values of a parameter filter, and the
// column of it that holds the value; ACaption is the parameter's own name or its caption as
// the choosers show it (a user's caption "Box - C3" included). Null and empty for a parameter
// without a list.
Query* GetFilterParameterDataSet(const QString& ACaption);
QString GetFilterParameterField(const QString& ACaption);

class TZentaroCollectionFilterPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TZentaroCollectionFilterPanel(QWidget* parent = nullptr);
    ~TZentaroCollectionFilterPanel() override;

    // ---- controls (object names are the component names)
    QFrame* panFilter = nullptr;
    QFrame* panGizmoFilter = nullptr;
    QWidget* panAdvancedFilter = nullptr;
    QLineEdit* dbeFilterString = nullptr;
    QComboBox* dbeFilterFields = nullptr;
    QRadioButton* rbSearchLike1 = nullptr;  // "A%"
    QRadioButton* rbSearchLike2 = nullptr;  // "%A%"
    QRadioButton* rbSearchLike3 = nullptr;  // "A"
    QToolButton* btnFilter = nullptr;       // opens and collapses the panel
    QToolButton* btnSearch = nullptr;       // search and clear while the panel is open
    QToolButton* btnSearchClear = nullptr;
    QAction* btnFilterStringSearch = nullptr;  // the box's own buttons while it is collapsed
    QAction* btnFilterStringClear = nullptr;
    QLabel* labFilterActive = nullptr;
    QLabel* labFilterCaption = nullptr;
    QLabel* labItemsFrom = nullptr;
    QSpinBox* dbeParItemsFrom = nullptr;  // items skipped before the page
    QSpinBox* dbeParItemsTo = nullptr;    // the item after the page's last
    QLabel* labItemsCount = nullptr;      // "of" and the filtered count
    QToolButton* btnItemsPrior = nullptr;
    QToolButton* btnItemsNext = nullptr;
    QComboBox* cbParFilterYear = nullptr;
    QLineEdit* dbeFilterParIssuedYearFrom = nullptr;
    QLineEdit* dbeFilterParIssuedYearTo = nullptr;
    QComboBox* cbParFilterDate1 = nullptr;
    QDateEdit* dbeFilterParDate1 = nullptr;
    QComboBox* cbParFilterDate2 = nullptr;
    QDateEdit* dbeFilterParDate2 = nullptr;
    QComboBox* cbFilterParValue1 = nullptr;
    QComboBox* dbeFilterParValueType1 = nullptr;
    QLineEdit* dbeFilterParValue1 = nullptr;
    QComboBox* cbFilterParValue2 = nullptr;
    QComboBox* dbeFilterParValueType2 = nullptr;
    QLineEdit* dbeFilterParValue2 = nullptr;
    QComboBox* cbFilterParQuantity1 = nullptr;
    QComboBox* dbeFilterParQuantityType1 = nullptr;
    QLineEdit* dbeFilterParQuantity1 = nullptr;
    TCollectionCheckCombo* dbeFilterParStatus = nullptr;
    std::array<QComboBox*, 3> cbParFilter{};                    // cbParFilter1 .. 3
    std::array<QLineEdit*, 3> dbeFilterParEdit{};               // dbeFilterPar1Edit .. 3
    std::array<TCollectionCheckCombo*, 3> dbeFilterParCheck{};  // dbeFilterPar1Check .. 3
    QFrame* panFilterBuilder = nullptr;
    QLabel* labFilterBuilderText = nullptr;
    QCheckBox* chkFilterBuilderEnabled = nullptr;
    QPushButton* btnFilterBuilderCustomize = nullptr;
    QToolButton* imgbtnFilterBuilderClose = nullptr;

    // The panel as designed: collapsed, empty inputs, the page window 0 .. APageSize, the
    // default choices of the parameter filters.
    void InitControls(int APageSize);
    // The texts and choice lists in the interface language (choices keep their index).
    void retranslate();

    // ---- search box
    // The search box's prompt: entering empties a prompt, leaving an empty box shows it.
    void SetFilterStringPrompt(bool AEntering);
    // After a change of language: a prompt of the language before is no search text.
    void dropStalePrompt();
    // The typed search, empty while the box shows its prompt or blanks.
    QString typedSearch() const;
    // Empties the search and every input; the page window goes back to 0 .. APageSize.
    void clearInputs(int APageSize);

    // ---- inputs and their colours
    // Fills the panel's part of the filter state (advanced inputs, search field and mode,
    // filter builder); the search text and the quick filters are the page's.
    void readInputs(TCollectionFilterState& AState) const;
    // Whether any input holds a filter (a typed search counts).
    bool inputsActive() const;
    // Colours the panel yellow for an active filter, white otherwise.
    void showActive(bool AActive);
    // Shows the caption of the active quick filters (empty: hidden) and the "(Filter Active)"
    // mark; ARed colours the caption red, else dark blue.
    void showQuickFilterCaption(const QString& AText, const QString& AToolTip, bool AShowMark);
    void setCaptionRed(bool ARed);

    // ---- parameter filters
    void SetFilterOptions(const QString& AParFilter1, const QString& AParFilter2, const QString& AParFilter3);
    void InitFilterParameters();
    void ShowFilterParameterEditor(QComboBox* ACombo, bool AFocus);
    void FillFilterParameterCheckList(TCollectionCheckCombo* ACheck);
    void SetFilterHints();

    // ---- open state
    bool expanded() const;
    // Opens or collapses the panel.
    void toggleExpanded();

    // Opens (AOpen) or collapses the panel: heights 145 and 38, the search buttons of the
    // state, the box's width.
    void setExpanded(bool AOpen);

Q_SIGNALS:
    // The search button (the box's or the panel's).
    void searchRequested();
    // The clear button (the box's or the panel's).
    void clearRequested();
    // Enter in the search box, after its search was requested (the key goes no further).
    void enterPressed();
    // The search box lost the focus; its prompt comes back afterwards.
    void searchBoxLeft();
    // The filter builder's switch changed, its close button was pressed.
    void builderSwitched();
    void builderCloseRequested();
    // The arrow button of the panel.
    void expandRequested();
    void priorPageRequested();
    void nextPageRequested();
    // An input changed what the panel filters.
    void inputsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillCombos();

    std::unique_ptr<Ui::TZentaroCollectionFilterPanel> ui;
    QString FPromptShown;  // the prompt last written into the search box
    int FFilterOpenHeight = 145;
};
