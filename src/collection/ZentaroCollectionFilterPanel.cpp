/*
 * Runs the filter area above the item list: it fills the choices, keeps the search box prompt,
 * shows the editor that fits each chosen parameter, and gathers the inputs into a
 * TCollectionFilterState through readInputs. It runs no search itself. Buttons, keys and edits
 * leave as signals, and the receiver calls back to clear, colour or open the panel. InitControls
 * fills the fixed choices and puts the panel in its start state, while the three parameter choices
 * come from SetFilterOptions or InitFilterParameters and need DMZentaroTemp to exist. Value lists
 * are read from shared queries as late as the moment a check list is used. The free-text editors'
 * hidden state and the panel's height are themselves the state that other methods read.
 */
#include "collection/ZentaroCollectionFilterPanel.h"

#include "collection/FormZentaroCollection.h"
#include "collection/ZentaroCollectionPaneSupport.h"
#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroCollectionFilter.h"
#include "data/ZentaroFilterLookups.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/CheckCombo.h"
#include "ui_ZentaroCollectionFilterPanel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <QIntValidator>
#include <QRegularExpressionValidator>
#include <QStyle>

#include <climits>

namespace {

// The item data of a parameter choice: the parameter's own name.
constexpr int ParameterRole = Qt::UserRole;

// Turns the editor's smallest date into an empty text, so "no date" is told apart from a real one.
// 1 January 1000, the minimum set in the constructor, gives an empty string, while 5 March 1999
// gives "1999-03-05".
QString dateEditText(const QDateEdit* e)
{
    return e->date() == e->minimumDate() ? QString() : e->date().toString(Qt::ISODate);
}

// Returns no value for an empty box and also for text the validator lets through unfinished, such
// as a lone "-". The caller can so tell "not set" from a typed 0.
std::optional<double> moneyValue(const QLineEdit* e)
{
    QString t = e->text().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

Query* parameterListOf(const QString& AParameter)
{
    return FilterParameterList(AParameter);
}

QString parameterListFieldOf(const QString& AParameter)
{
    return FilterParameterListField(AParameter);
}

// Read from Settings at each call, so a renamed field takes effect without rebuilding the panel.
// The six values follow the member order of TCollectionRenames; swapping two would give a field
// another field's name.
TCollectionRenames userRenames()
{
    return {Settings->RenameCustomCode, Settings->RenameCatalog, Settings->RenameCatalog2,
            Settings->RenameCustom1,    Settings->RenameCustom2, Settings->RenameCustom3};
}

// The parameter's own name of a caption or own name.
QString ownParameterName(const QString& ACaption)
{
    // Two steps: the user's renames are undone first, then the translation. If the result is not
    // in the parameter name list, the mapped text is passed on as it is, so callers can get a name
    // that has no value list.
    const QString mapped = CollectionParameterName(ACaption, userRenames());
    const QString own = CollectionOwnParameterName(mapped);
    return own.isEmpty() ? mapped : own;
}

} // namespace

Query* GetFilterParameterDataSet(const QString& ACaption)
{
    return parameterListOf(ownParameterName(ACaption));
}

// A field is given only where there is also a list to read it from. "Album Page" is the one
// exception: its field is returned even when it has no list.
QString GetFilterParameterField(const QString& ACaption)
{
    const QString own = ownParameterName(ACaption);
    return parameterListOf(own) || own == QLatin1String("Album Page") ? parameterListFieldOf(own) : QString();
}

// The parameter's own name of a caption of the filter parameter list, in the language the list
// was filled in or in English; empty for none.
QString CollectionOwnParameterName(const QString& ACaption)
{
    // The English name is compared before its translation, entry by entry, and the first hit wins.
    // The translation is the one installed at the time of the call, in the TDMZentaroTemp context,
    // so the answer can change with the interface language.
    for (const QString& n : CollectionParameterNames())
        if (n == ACaption || QCoreApplication::translate("TDMZentaroTemp", n.toLatin1().constData()) == ACaption)
            return n;
    return QString();
}

// Builds the form, copies the widget pointers into the members, then wires the signals. The
// members are plain aliases of widgets owned by the form's parent chain and must not be deleted
// through them.
TZentaroCollectionFilterPanel::TZentaroCollectionFilterPanel(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TZentaroCollectionFilterPanel>())
{
    // Has to come first: the ui pointers copied below are set by this call.
    ui->setupUi(this);
    setObjectName(QStringLiteral("panFilterArea"));
    panFilter = ui->panFilter;
    panGizmoFilter = ui->panGizmoFilter;
    panAdvancedFilter = ui->panAdvancedFilter;
    dbeFilterString = ui->dbeFilterString;
    dbeFilterFields = ui->dbeFilterFields;
    rbSearchLike1 = ui->rbSearchLike1;
    rbSearchLike2 = ui->rbSearchLike2;
    rbSearchLike3 = ui->rbSearchLike3;
    btnFilter = ui->btnFilter;
    labFilterActive = ui->labFilterActive;
    labFilterCaption = ui->labFilterCaption;
    labItemsFrom = ui->labItemsFrom;
    dbeParItemsFrom = ui->dbeParItemsFrom;
    dbeParItemsTo = ui->dbeParItemsTo;
    labItemsCount = ui->labItemsCount;
    btnItemsPrior = ui->btnItemsPrior;
    btnItemsNext = ui->btnItemsNext;
    cbParFilterYear = ui->cbParFilterYear;
    dbeFilterParIssuedYearFrom = ui->dbeFilterParIssuedYearFrom;
    dbeFilterParIssuedYearTo = ui->dbeFilterParIssuedYearTo;
    cbParFilterDate1 = ui->cbParFilterDate1;
    dbeFilterParDate1 = ui->dbeFilterParDate1;
    cbParFilterDate2 = ui->cbParFilterDate2;
    dbeFilterParDate2 = ui->dbeFilterParDate2;
    cbFilterParValue1 = ui->cbFilterParValue1;
    dbeFilterParValueType1 = ui->dbeFilterParValueType1;
    dbeFilterParValue1 = ui->dbeFilterParValue1;
    cbFilterParValue2 = ui->cbFilterParValue2;
    dbeFilterParValueType2 = ui->dbeFilterParValueType2;
    dbeFilterParValue2 = ui->dbeFilterParValue2;
    cbFilterParQuantity1 = ui->cbFilterParQuantity1;
    dbeFilterParQuantityType1 = ui->dbeFilterParQuantityType1;
    dbeFilterParQuantity1 = ui->dbeFilterParQuantity1;
    dbeFilterParStatus = ui->dbeFilterParStatus;
    // The three arrays run in parallel: index i of choice, text editor and check list belongs to
    // the same parameter row. The lookups by std::find further down rely on that.
    cbParFilter = {ui->cbParFilter1, ui->cbParFilter2, ui->cbParFilter3};
    dbeFilterParEdit = {ui->dbeFilterPar1Edit, ui->dbeFilterPar2Edit, ui->dbeFilterPar3Edit};
    dbeFilterParCheck = {ui->dbeFilterPar1Check, ui->dbeFilterPar2Check, ui->dbeFilterPar3Check};
    panFilterBuilder = ui->panFilterBuilder;
    labFilterBuilderText = ui->labFilterBuilderText;
    chkFilterBuilderEnabled = ui->chkFilterBuilderEnabled;
    btnFilterBuilderCustomize = ui->btnFilterBuilderCustomize;
    imgbtnFilterBuilderClose = ui->imgbtnFilterBuilderClose;
    btnSearch = ui->btnSearch;
    btnSearchClear = ui->btnSearchClear;
    btnFiterSave = ui->btnFiterSave;
    btnFilterLoad = ui->btnFilterLoad;
    ui->laySavedFilters->setContentsMargins(0, 0, 0, 0);

    // First row: search, match mode, page window.
    btnFilter->setIcon(CollectionSymbolIcon(QStringLiteral("\u25BE"), QColor(0x40, 0x40, 0x40)));
    // The click only asks for the panel to be opened; its state changes when toggleExpanded or
    // setExpanded is called.
    connect(btnFilter, &QToolButton::clicked, this, &TZentaroCollectionFilterPanel::expandRequested);
    // Brings focus changes and the Enter keys of the search box to eventFilter, which swaps the
    // prompt and starts the search.
    dbeFilterString->installEventFilter(this);
    const QIcon searchIcon = CollectionSymbolIcon(QStringLiteral("\u2315"), QColor(0x30, 0x30, 0x30));
    const QIcon clearIcon = CollectionSymbolIcon(QStringLiteral("\u2715"), QColor(0x90, 0x30, 0x30));
    // Search and clear exist twice: as actions inside the box for the closed panel and as buttons
    // beside it for the open one. Both pairs emit the same signals, and setExpanded decides which
    // pair shows.
    btnFilterStringSearch = dbeFilterString->addAction(searchIcon, QLineEdit::TrailingPosition);
    btnFilterStringSearch->setObjectName(QStringLiteral("btnFilterStringSearch"));
    connect(btnFilterStringSearch, &QAction::triggered, this, &TZentaroCollectionFilterPanel::searchRequested);
    btnFilterStringClear = dbeFilterString->addAction(clearIcon, QLineEdit::TrailingPosition);
    btnFilterStringClear->setObjectName(QStringLiteral("btnFilterStringClear"));
    connect(btnFilterStringClear, &QAction::triggered, this, &TZentaroCollectionFilterPanel::clearRequested);
    // The panel's own pair, shown while it is open.
    btnSearch->setIcon(searchIcon);
    btnSearchClear->setIcon(clearIcon);
    btnSearch->hide();
    btnSearchClear->hide();
    connect(btnSearch, &QToolButton::clicked, this, &TZentaroCollectionFilterPanel::searchRequested);
    connect(btnSearchClear, &QToolButton::clicked, this, &TZentaroCollectionFilterPanel::clearRequested);
    imgbtnFilterBuilderClose->setIcon(clearIcon);
    connect(imgbtnFilterBuilderClose, &QToolButton::clicked, this, &TZentaroCollectionFilterPanel::builderCloseRequested);
    connect(chkFilterBuilderEnabled, &QCheckBox::toggled, this, &TZentaroCollectionFilterPanel::builderSwitched);
    labFilterCaption->hide();
    btnItemsPrior->setIcon(CollectionSymbolIcon(QStringLiteral("\u25C0"), QColor(0x2b, 0x6c, 0xb0)));
    connect(btnItemsPrior, &QToolButton::clicked, this, &TZentaroCollectionFilterPanel::priorPageRequested);
    btnItemsNext->setIcon(CollectionSymbolIcon(QStringLiteral("\u25B6"), QColor(0x2b, 0x6c, 0xb0)));
    connect(btnItemsNext, &QToolButton::clicked, this, &TZentaroCollectionFilterPanel::nextPageRequested);
    for (QSpinBox* box : {dbeParItemsFrom, dbeParItemsTo}) {
        // The editors take any number; the page clamps the window when it loads.
        box->setRange(INT_MIN / 2, INT_MAX / 2);
        box->setMinimumWidth(56);
        box->setMaximumWidth(80);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        box->setAlignment(Qt::AlignRight);
    }

    // The advanced inputs, shown while the panel is open.
    for (QDateEdit* d : {dbeFilterParDate1, dbeFilterParDate2}) {
        // The order of this block matters: the minimum has to be set before the date is moved onto
        // it, and both happen before dateChanged is connected, so setting up the editors raises no
        // inputsChanged.
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // The smallest date stands for "no date".
        d->setMinimumDate(QDate(1000, 1, 1));
        // Qt shows this text in place of the date while the editor stands at its minimum. It is a
        // blank because an empty text would switch the feature off and 01.01.1000 would be seen.
        d->setSpecialValueText(QStringLiteral(" "));
        // A new QDateEdit starts on a real date, which would count as a date filter until someone
        // cleared it.
        d->setDate(d->minimumDate());
    }
    // Negative years are allowed. The validator is a child of its editor and goes with it.
    for (QLineEdit* e : {dbeFilterParIssuedYearFrom, dbeFilterParIssuedYearTo})
        e->setValidator(new QIntValidator(-9999, 9999, e));
    // Without explicit limits the validator takes the whole int range, so a complete entry always
    // fits the 64-bit number readInputs parses.
    dbeFilterParQuantity1->setValidator(new QIntValidator(dbeFilterParQuantity1));
    for (QLineEdit* e : {dbeFilterParValue1, dbeFilterParValue2}) {
        // A money value with up to 4 decimals, either separator.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*([.,][0-9]{0,4})?")), e));
    }
    // The rows begin with their check lists. Hiding the editors explicitly matters because
    // readInputs and inputsActive ask isHidden to learn which of the two inputs counts.
    for (QLineEdit* e : dbeFilterParEdit)
        e->hide();

    // Every input keeps the panel's active colours current; a new parameter shows its editor.
    for (QLineEdit* e : {dbeFilterParIssuedYearFrom, dbeFilterParIssuedYearTo, dbeFilterParValue1, dbeFilterParValue2,
                         dbeFilterParQuantity1, dbeFilterParEdit[0], dbeFilterParEdit[1], dbeFilterParEdit[2]})
        connect(e, &QLineEdit::textChanged, this, &TZentaroCollectionFilterPanel::inputsChanged);
    for (QDateEdit* d : {dbeFilterParDate1, dbeFilterParDate2})
        connect(d, &QDateEdit::dateChanged, this, &TZentaroCollectionFilterPanel::inputsChanged);
    for (TCollectionCheckCombo* c : {dbeFilterParStatus, dbeFilterParCheck[0], dbeFilterParCheck[1], dbeFilterParCheck[2]})
        connect(c, &TCollectionCheckCombo::checksChanged, this, &TZentaroCollectionFilterPanel::inputsChanged);
    // The status choice gets the filter too, though its values are not refilled there: for it
    // eventFilter only handles the two deleting keys.
    for (TCollectionCheckCombo* c : {dbeFilterParStatus, dbeFilterParCheck[0], dbeFilterParCheck[1], dbeFilterParCheck[2]}) {
        // The hint lists the chosen values; keys and presses reach the panel first.
        connect(c, &TCollectionCheckCombo::checksChanged, c, [c] { c->setToolTip(c->checkedText()); });
        c->installEventFilter(this);
    }
    // Runs on a change of the parameter by the user or by unblocked code. SetFilterOptions and
    // InitFilterParameters block the signal on the choices they rebuild, otherwise this handler
    // would call SetFilterOptions from within itself.
    for (size_t i = 0; i < 3; ++i) {
        TCollectionCheckCombo* check = dbeFilterParCheck[i];
        QComboBox* choice = cbParFilter[i];
        connect(choice, &QComboBox::currentIndexChanged, this, [this, choice, check] {
            ShowFilterParameterEditor(choice, true);
            // Emptied before it is filled, so ticks of the former parameter cannot be carried
            // over: the fill keeps ticks by text, and a value such as a country name could occur
            // in both lists.
            check->clearItems();
            FillFilterParameterCheckList(check);
            // The other two choices no longer offer this parameter.
            SetFilterOptions(QString(), QString(), QString());
            SetFilterHints();
            Q_EMIT inputsChanged();
        });
    }
    // These choices say what an input refers to, not whether it is filled, and inputsActive does
    // not look at them. So a change refreshes the hints but emits no inputsChanged.
    for (QComboBox* c : {cbParFilterYear, cbParFilterDate1, cbParFilterDate2, cbFilterParValue1, cbFilterParValue2,
                         cbFilterParQuantity1})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { SetFilterHints(); });
    setExpanded(false);
}

// Defined here, where the generated Ui class is complete; the unique_ptr needs the full type to
// delete it.
TZentaroCollectionFilterPanel::~TZentaroCollectionFilterPanel() = default;

// Puts the panel in its start state. The combos have to be filled first, since the indexes set
// further down would have no effect on empty ones.
void TZentaroCollectionFilterPanel::InitControls(int APageSize)
{
    fillCombos();
    dbeFilterFields->setCurrentIndex(0);
    // Settles the prompt before the box is emptied and once more afterwards; the second call is
    // the one that leaves the prompt standing in the emptied box.
    SetFilterStringPrompt(false);
    dbeFilterString->setText(QString());
    SetFilterStringPrompt(false);

    labFilterBuilderText->clear();
    chkFilterBuilderEnabled->setChecked(false);
    panFilterBuilder->hide();

    dbeParItemsFrom->setValue(0);
    dbeParItemsTo->setValue(APageSize);
    labItemsCount->hide();

    setExpanded(false);
    SetFilterHints();
    labFilterActive->hide();

    cbParFilterYear->setCurrentIndex(0);
    cbParFilterDate1->setCurrentIndex(0);
    // The second date and value rows start on another kind than the first: index 1 is the last
    // date of issue, and index 3 below is the catalog value. With different kinds the two rows can
    // be used together at once.
    cbParFilterDate2->setCurrentIndex(1);
    cbFilterParValue1->setCurrentIndex(0);
    cbFilterParValue2->setCurrentIndex(3);
    cbFilterParQuantity1->setCurrentIndex(0);
    dbeFilterParIssuedYearFrom->clear();
    dbeFilterParIssuedYearTo->clear();
}

// Fills the combos with fixed choices in the current language. readInputs stores the index and not
// the text, so the order of the entries is part of the filter's meaning: among the values, index 3
// is the catalog value whatever the language. Moving or inserting an entry shifts the meaning of
// every index after it.
void TZentaroCollectionFilterPanel::fillCombos()
{
    auto refill = [](QComboBox* c, const QStringList& items) {
        // Clearing and refilling would otherwise fire currentIndexChanged for a choice that in the
        // end has not moved.
        const QSignalBlocker block(c);
        const int index = c->currentIndex();
        c->clear();
        c->addItems(items);
        // The selection is kept by position, which survives a change of language where the text
        // would not. A combo that was empty before has index -1 and lands on the first entry.
        c->setCurrentIndex(index >= 0 && index < items.size() ? index : 0);
    };
    const auto tr = CollectionTr;
    refill(cbParFilterYear, {tr("Year of Issue"), tr("First Year of Issue"), tr("Last Year of Issue")});
    const QStringList dates = {tr("First Date of Issue"), tr("Last Date of Issue"), tr("Purchase Date"),
                               tr("Sale Date"), tr("Records Added"), tr("Records Last Edit")};
    refill(cbParFilterDate1, dates);
    refill(cbParFilterDate2, dates);
    const QStringList values = {tr("Sell Value"), tr("Price"), tr("Estimate Value"), tr("Catalog Value"),
                                tr("Catalog Value 2"), tr("Purchase Value"), tr("Purchase Sum"), tr("Sale Value"),
                                tr("Sale Sum"), tr("Sell Value Sum (SUM)"), tr("Price (SUM)"),
                                tr("Estimate Value (SUM)"), tr("Catalog Value (SUM)"), tr("Catalog Value 2 (SUM)"),
                                tr("Purchase Sum (SUM)"), tr("Sale Sum (SUM)")};
    refill(cbFilterParValue1, values);
    refill(cbFilterParValue2, values);
    refill(cbFilterParQuantity1, {tr("Have Qty."), tr("Wish Qty."), tr("Trade Qty."), tr("Sell Qty."),
                                  tr("Have Qty. (SUM)"), tr("Wish Qty. (SUM)"), tr("Trade Qty. (SUM)"),
                                  tr("Sell Qty. (SUM)")});
    // The position is the operator code handed to the filter: 0 is "=", 1 is ">", 2 is "<" and 3
    // is "<>".
    const QStringList operators = {QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("<>")};
    refill(dbeFilterParValueType1, operators);
    refill(dbeFilterParValueType2, operators);
    refill(dbeFilterParQuantityType1, operators);
    refill(dbeFilterFields, {tr("Search By All Fields"), tr("Name"), tr("Country"), tr("Series"), tr("Denomination"),
                             tr("Currency"), tr("Mint"), tr("Distribution"), tr("PCGS Code"), tr("NGC Code"),
                             tr("Custom Code"), tr("World Coins No."), tr("Catalog No."), tr("Catalog 2 No."),
                             tr("Custom Index"), tr("Custom 1"), tr("Custom 2"), tr("Custom 3"), tr("Auto Index"),
                             tr("Colnect No.")});
}

// Covers the fixed texts and choices. The search prompt and the three parameter choices are not
// touched: dropStalePrompt renews the prompt, and SetFilterOptions rebuilds the parameter
// captions.
void TZentaroCollectionFilterPanel::retranslate()
{
    labItemsFrom->setText(CollectionTr("Items"));
    btnItemsPrior->setToolTip(CollectionTr("Previous Items"));
    btnItemsNext->setToolTip(CollectionTr("Next Items"));
    btnFilter->setToolTip(CollectionTr("Advanced Filter"));
    labFilterActive->setText(CollectionTr("(Filter Active)"));
    chkFilterBuilderEnabled->setText(CollectionTr("Filter Builder"));
    btnFilterBuilderCustomize->setText(CollectionTr("Customize..."));
    ui->labFilterParStatus->setText(CollectionTr("Status"));
    fillCombos();
}

// ---------------------------------------------------------------------------------------------
// Search box

void TZentaroCollectionFilterPanel::SetFilterStringPrompt(bool AEntering)
{
    const QString prompt = CollectionTr("Search Records");
    // The colour is the box's own style sheet: a palette would be given back to the one of
    // the first polish whenever the filter panel changes its style sheet (the panel turns
    // yellow with an active filter), and typed text would show in the prompt's grey.
    const auto setTextColour = [this](const QColor& colour) {
        dbeFilterString->setStyleSheet(QStringLiteral("QLineEdit { color: %1; }").arg(colour.name()));
    };
    // On entering, the prompt is taken away only if the box holds exactly that text, so typed text
    // stays. On leaving, blank text, spaces included, is replaced by the grey prompt.
    if (AEntering) {
        if (dbeFilterString->text() == prompt) {
            dbeFilterString->clear();
            dbeFilterString->setCursorPosition(0);
            dbeFilterString->deselect();
            setTextColour(Qt::black);
        }
    } else if (dbeFilterString->text().trimmed().isEmpty()) {
        dbeFilterString->setText(prompt);
        // Remembered because the prompt is real text in the box: after a change of language it can
        // no longer be recognised by comparing with the new translation.
        FPromptShown = prompt;
        dbeFilterString->setCursorPosition(0);
        setTextColour(QColor(0x9E, 0x9E, 0x9E));
    } else {
        setTextColour(Qt::black);
    }
}

// For use after the language has changed. typedSearch compares with the current prompt only, so
// one left in the former language would pass for typed text and be searched for.
void TZentaroCollectionFilterPanel::dropStalePrompt()
{
    if (!FPromptShown.isEmpty() && dbeFilterString->text() == FPromptShown)
        dbeFilterString->clear();
    // With the focus in the box no new prompt is put in, as the user may be about to type; without
    // it the prompt appears in the new language.
    SetFilterStringPrompt(dbeFilterString->hasFocus());
}

// Gives the search text without the prompt. Blanks around the text are kept as typed; only a box
// with nothing but blanks counts as empty.
QString TZentaroCollectionFilterPanel::typedSearch() const
{
    const QString text = dbeFilterString->text();
    return text.trimmed().isEmpty() || text == CollectionTr("Search Records") ? QString() : text;
}

// Empties the values but keeps what they refer to: the year, date, value, quantity and parameter
// choices stay, while the operators go back to "=". Each input that really changes emits
// inputsChanged, so receivers may be called several times during one clear.
void TZentaroCollectionFilterPanel::clearInputs(int APageSize)
{
    dbeFilterString->clear();
    // Puts the prompt back at once, because clearing by code raises no focus event that would do
    // it.
    SetFilterStringPrompt(false);
    dbeFilterFields->setCurrentIndex(0);
    dbeParItemsFrom->setValue(0);
    dbeParItemsTo->setValue(APageSize);
    dbeFilterParIssuedYearFrom->clear();
    dbeFilterParIssuedYearTo->clear();
    dbeFilterParDate1->setDate(dbeFilterParDate1->minimumDate());
    dbeFilterParDate2->setDate(dbeFilterParDate2->minimumDate());
    dbeFilterParValue1->clear();
    dbeFilterParValue2->clear();
    dbeFilterParQuantity1->clear();
    dbeFilterParValueType1->setCurrentIndex(0);
    dbeFilterParValueType2->setCurrentIndex(0);
    dbeFilterParQuantityType1->setCurrentIndex(0);
    dbeFilterParStatus->clearChecks();
    for (size_t i = 0; i < 3; ++i) {
        dbeFilterParEdit[i]->clear();
        dbeFilterParCheck[i]->clearChecks();
    }
}

bool TZentaroCollectionFilterPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbeFilterString) {
        if (event->type() == QEvent::FocusIn) {
            SetFilterStringPrompt(true);
        } else if (event->type() == QEvent::FocusOut) {
            // Emitted before the prompt returns, so a receiver still finds the box as the user
            // left it.
            Q_EMIT searchBoxLeft();
            SetFilterStringPrompt(false);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Q_EMIT searchRequested();
                Q_EMIT enterPressed();
                // The key ends here and does not reach the line edit, so its own handling of Enter
                // does not run in addition to the two signals.
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    auto* check = qobject_cast<TCollectionCheckCombo*>(watched);
    // The press is seen before the combo handles it, so the values are fresh when its list drops
    // down. Apart from the deleting keys the event is passed on, and the combo then acts as usual.
    if (check && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)) {
        const bool parameter = std::find(dbeFilterParCheck.begin(), dbeFilterParCheck.end(), check) != dbeFilterParCheck.end();
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
                // Clears the choice; the values offered stay as they are.
                check->clearChecks();
                return true;
            }
        }
        // Any other key or a press: the values offered are brought up to date first.
        if (parameter)
            FillFilterParameterCheckList(check);
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Inputs and their colours

void TZentaroCollectionFilterPanel::readInputs(TCollectionFilterState& s) const
{
    // The kinds and operators are stored as combo positions; their meaning is the order given in
    // fillCombos.
    s.yearKind = cbParFilterYear->currentIndex();
    s.yearFrom = dbeFilterParIssuedYearFrom->text().trimmed();
    s.yearTo = dbeFilterParIssuedYearTo->text().trimmed();
    s.date1Kind = cbParFilterDate1->currentIndex();
    // An editor at its minimum date gives a null QDate, so the filter never receives the year 1000
    // as a real bound.
    s.date1 = dateEditText(dbeFilterParDate1).isEmpty() ? QDate() : dbeFilterParDate1->date();
    s.date2Kind = cbParFilterDate2->currentIndex();
    s.date2 = dateEditText(dbeFilterParDate2).isEmpty() ? QDate() : dbeFilterParDate2->date();
    s.value1Kind = cbFilterParValue1->currentIndex();
    s.value1Operator = dbeFilterParValueType1->currentIndex();
    s.value1 = moneyValue(dbeFilterParValue1);
    s.value2Kind = cbFilterParValue2->currentIndex();
    s.value2Operator = dbeFilterParValueType2->currentIndex();
    s.value2 = moneyValue(dbeFilterParValue2);
    s.quantityKind = cbFilterParQuantity1->currentIndex();
    s.quantityOperator = dbeFilterParQuantityType1->currentIndex();
    bool ok = false;
    const qint64 quantity = dbeFilterParQuantity1->text().trimmed().toLongLong(&ok);
    // Empty or unfinished text gives no quantity, which differs from a typed 0: "=" with 0 is a
    // filter, an empty box is none.
    s.quantity = ok ? std::optional<qint64>(quantity) : std::nullopt;
    s.panelStatusIds = dbeFilterParStatus->checkedTags();
    for (size_t i = 0; i < 3; ++i) {
        TCollectionParameterFilter& f = s.parameters[i];
        // The stored own name is preferred, as it depends neither on language nor on renames. The
        // caption is translated back only if the choice carries no data.
        const QVariant own = cbParFilter[i]->currentData(ParameterRole);
        f.parameter = own.isValid() ? own.toString() : CollectionParameterName(cbParFilter[i]->currentText(), userRenames());
        // isHidden tells whether the editor itself was hidden. isVisible would also be false while
        // the whole advanced panel is closed, and a typed text would then drop out of the filter.
        f.freeTextVisible = !dbeFilterParEdit[i]->isHidden();
        f.freeText = f.freeTextVisible ? dbeFilterParEdit[i]->text() : QString();
        // The state may come in with values from an earlier read; without this they would pile up,
        // or stay behind after a switch to free text.
        f.checkedValues.clear();
        if (!f.freeTextVisible) {
            const bool byId = CollectionParameterByID(f.parameter);
            TCollectionCheckCombo* check = dbeFilterParCheck[i];
            // Parameters compared by ID hand over the item's tag as a number in text form, the
            // others the full description. The shortened text shown in the combo is never used for
            // the filter.
            for (int item = 0; item < check->itemCount(); ++item)
                if (check->isChecked(item))
                    f.checkedValues << (byId ? QString::number(check->tag(item)) : check->description(item));
        }
    }
    // The prompt goes along in the current language; the typed search text itself is not written
    // here and comes from typedSearch.
    s.searchPrompt = CollectionTr("Search Records");
    // A combo without a selection has index -1, which becomes 0, the search by all fields.
    s.searchField = qMax(0, dbeFilterFields->currentIndex());
    s.searchMode = rbSearchLike1->isChecked() ? csmBeginsWith : rbSearchLike2->isChecked() ? csmContains : csmWhole;
    s.builderEnabled = chkFilterBuilderEnabled->isChecked();
}

bool TZentaroCollectionFilterPanel::inputsActive() const
{
    // The panel's inputs as they are now; the search counts as typed.
    bool active = false;
    // Only filled values make the panel active. A kind or operator chosen without a value changes
    // nothing here.
    for (QLineEdit* e : {dbeFilterParIssuedYearFrom, dbeFilterParIssuedYearTo, dbeFilterParValue1, dbeFilterParValue2,
                         dbeFilterParQuantity1})
        active = active || !e->text().trimmed().isEmpty();
    active = active || !dbeFilterParStatus->checkedText().trimmed().isEmpty();
    active = active || !dateEditText(dbeFilterParDate1).isEmpty() || !dateEditText(dbeFilterParDate2).isEmpty();
    // The text editor counts only while it is the one in use, but the check list is asked whether
    // it shows or not. That works because ShowFilterParameterEditor clears the ticks when it
    // switches to free text.
    for (size_t i = 0; i < 3; ++i)
        active = active || (!dbeFilterParEdit[i]->isHidden() && !dbeFilterParEdit[i]->text().trimmed().isEmpty())
            || !dbeFilterParCheck[i]->checkedText().trimmed().isEmpty();
    const QString search = dbeFilterString->text().trimmed();
    return active || (!search.isEmpty() && search != CollectionTr("Search Records"));
}

// Only paints; whether a filter is active is decided by the caller.
void TZentaroCollectionFilterPanel::showActive(bool AActive)
{
    const QString fill = AActive
        ? QStringLiteral("#panGizmoFilter { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fade70, "
                         "stop:1 #ffd86c); }")
        : QStringLiteral("#panGizmoFilter { background: #ffffff; }");
    panGizmoFilter->setStyleSheet(fill);
    const QString combo = AActive ? QStringLiteral("QComboBox { background: #ffd86c; }")
                                  : QStringLiteral("QComboBox { background: #ffffff; }");
    // The panel's rule names that one widget by its object name and does not reach the combos
    // inside it, so they get their own colour.
    for (QComboBox* c : {cbParFilterYear, cbParFilterDate1, cbParFilterDate2, cbFilterParValue1, cbFilterParValue2,
                         cbFilterParQuantity1, cbParFilter[0], cbParFilter[1], cbParFilter[2]})
        c->setStyleSheet(combo);
    panGizmoFilter->update();
}

// An empty text hides the caption, while the mark follows its own flag: a filter can be marked as
// active without a caption.
void TZentaroCollectionFilterPanel::showQuickFilterCaption(const QString& AText, const QString& AToolTip, bool AShowMark)
{
    labFilterCaption->setText(AText);
    labFilterCaption->setToolTip(AToolTip);
    labFilterCaption->setVisible(!AText.isEmpty());
    labFilterActive->setVisible(AShowMark);
}

void TZentaroCollectionFilterPanel::setCaptionRed(bool ARed)
{
    labFilterCaption->setStyleSheet(ARed ? QStringLiteral("color: #ff0000;") : QStringLiteral("color: #000080;"));
}

// ---------------------------------------------------------------------------------------------
// Parameter filters and the status choice

void TZentaroCollectionFilterPanel::SetFilterOptions(const QString& AParFilter1, const QString& AParFilter2,
                                                     const QString& AParFilter3)
{
    // Without the data module there is no parameter list, and the choices stay as they are.
    if (!DMZentaroTemp)
        return;
    MemDataSet* list = DMZentaroTemp->cdsFilterParameters;
    // Shown caption and own name of every parameter that is no date; the captions in the
    // language active now, whatever language the list was filled in.
    QList<QPair<QString, QString>> all;
    const TCollectionRenames renames = userRenames();
    // Own name, the user's caption and a suffix. If Custom 1 was renamed "Grade", the choice shows
    // "Grade - C1"; a blank rename keeps the translated name. The entries point into renames,
    // which therefore has to outlive the table.
    const std::pair<const char*, std::pair<const QString*, const char*>> userCaptions[] = {
        {"Custom Code", {&renames.customCode, " - COD"}}, {"Catalog No.", {&renames.catalog, " - CAT"}},
        {"Catalog 2 No.", {&renames.catalog2, " - CAT2"}}, {"Custom 1", {&renames.custom1, " - C1"}},
        {"Custom 2", {&renames.custom2, " - C2"}}, {"Custom 3", {&renames.custom3, " - C3"}},
    };
    const int nameField = list->fieldIndex(QStringLiteral("ParameterName"));
    const int typeField = list->fieldIndex(QStringLiteral("ParameterType"));
    for (int row = 0; row < list->recordCount(); ++row) {
        // Dates have editors of their own in the panel and are not offered here.
        if (list->valueAt(row, typeField).toInt() == fptDate)
            continue;
        const QString own = CollectionOwnParameterName(list->valueAt(row, nameField).toString());
        if (own.isEmpty())
            continue;
        QString shown = QCoreApplication::translate("TDMZentaroTemp", own.toLatin1().constData());
        for (const auto& [name, user] : userCaptions)
            if (own == QLatin1String(name) && !user.first->trimmed().isEmpty())
                shown = user.first->trimmed() + QLatin1String(user.second);
        all.append({shown, own});
    }
    // Compares with the shown caption, suffix included, so a renamed field must be asked for as
    // "Grade - C1" and not as "Grade".
    auto ownOf = [&](const QString& caption) {
        for (const auto& [shown, own] : std::as_const(all))
            if (shown == caption.trimmed())
                return own;
        return QString();
    };
    const char* const defaults[3] = {"Country", "Location", "Album"};
    const QString wanted[3] = {AParFilter1, AParFilter2, AParFilter3};
    QString chosen[3];
    // For each choice a caption passed in comes first, then the present selection, then the
    // default. Passing three empty strings therefore rebuilds the lists and keeps what is
    // selected. All three are settled before any combo is cleared: clearing loses the selection,
    // and each list needs to know the other two.
    for (size_t i = 0; i < 3; ++i) {
        if (!wanted[i].isEmpty())
            chosen[i] = ownOf(wanted[i]);  // a caption that is no longer offered leaves it empty
        else if (cbParFilter[i]->currentIndex() >= 0)
            chosen[i] = cbParFilter[i]->currentData(ParameterRole).toString();
        else
            chosen[i] = QString::fromLatin1(defaults[i]);
    }
    for (size_t i = 0; i < 3; ++i) {
        QComboBox* c = cbParFilter[i];
        const QSignalBlocker block(c);
        c->clear();
        for (const auto& [shown, own] : std::as_const(all)) {
            bool taken = false;
            // A parameter selected in one row is left out of the other two. With Country in the
            // first row, the second and third do not offer it until the first moves on.
            for (size_t j = 0; j < 3; ++j)
                taken = taken || (j != i && chosen[j] == own);
            if (!taken)
                c->addItem(shown, own);
        }
        // Selected by own name, since positions differ between the three lists. An empty name
        // selects nothing.
        c->setCurrentIndex(chosen[i].isEmpty() ? -1 : c->findData(chosen[i]));
    }
}

void TZentaroCollectionFilterPanel::InitFilterParameters()
{
    // SetFilterOptions looks its arguments up among the captions, so they have to be given in the
    // current language; the own names below then set the selection whatever the language.
    const QString defaults[3] = {QCoreApplication::translate("TDMZentaroTemp", "Country"),
                                 QCoreApplication::translate("TDMZentaroTemp", "Distribution"),
                                 QCoreApplication::translate("TDMZentaroTemp", "Currency")};
    SetFilterOptions(defaults[0], defaults[1], defaults[2]);
    const char* const own[3] = {"Country", "Distribution", "Currency"};
    for (size_t i = 0; i < 3; ++i) {
        // With the signal blocked the change handler does not run, so the matching editor is shown
        // by hand below. The check lists are not filled here; that happens at the first key or
        // press in eventFilter.
        const QSignalBlocker block(cbParFilter[i]);
        cbParFilter[i]->setCurrentIndex(cbParFilter[i]->findData(QString::fromLatin1(own[i])));
        dbeFilterParEdit[i]->hide();
        dbeFilterParCheck[i]->show();
    }
    SetFilterHints();
}

// Shows the text editor or the check list of a row, depending on the type of its parameter. A
// combo that is not one of the three, or a parameter not found in the list, leaves the row as it
// was.
void TZentaroCollectionFilterPanel::ShowFilterParameterEditor(QComboBox* ACombo, bool AFocus)
{
    const auto it = std::find(cbParFilter.begin(), cbParFilter.end(), ACombo);
    if (it == cbParFilter.end() || !DMZentaroTemp)
        return;
    const size_t i = size_t(it - cbParFilter.begin());
    const QString caption = ACombo->currentText();
    MemDataSet* list = DMZentaroTemp->cdsFilterParameters;
    const int nameField = list->fieldIndex(QStringLiteral("ParameterName"));
    const int typeField = list->fieldIndex(QStringLiteral("ParameterType"));
    const QString own = ACombo->currentData(ParameterRole).toString();
    int type = -1;
    for (int row = 0; row < list->recordCount(); ++row) {
        const QString name = list->valueAt(row, nameField).toString();
        // The names in the list may be in the language it was filled in, so the caption is tried
        // first and then the own name. There is no early exit: if several rows match, the last one
        // decides.
        if (name == caption || (!own.isEmpty() && CollectionOwnParameterName(name) == own))
            type = list->valueAt(row, typeField).toInt();
    }
    if (type < 0)
        return;
    const bool free = type == fptText;
    dbeFilterParEdit[i]->setVisible(free);
    dbeFilterParCheck[i]->setVisible(!free);
    // The input that disappears is emptied, so a filter value the user can no longer see does not
    // stay in force.
    if (free)
        dbeFilterParCheck[i]->clearChecks();
    else
        dbeFilterParEdit[i]->clear();
    if (AFocus)
        (free ? static_cast<QWidget*>(dbeFilterParEdit[i]) : dbeFilterParCheck[i])->setFocus();
}

// Brings the offered values in line with the parameter's value list and keeps the ticks. It is
// called before every use of a check list, so it leaves the combo alone when nothing has changed.
void TZentaroCollectionFilterPanel::FillFilterParameterCheckList(TCollectionCheckCombo* ACheck)
{
    const auto it = std::find(dbeFilterParCheck.begin(), dbeFilterParCheck.end(), ACheck);
    if (it == dbeFilterParCheck.end())
        return;
    const size_t i = size_t(it - dbeFilterParCheck.begin());
    const QString own = cbParFilter[i]->currentData(ParameterRole).toString();
    Query* list = parameterListOf(own);
    const QString field = parameterListFieldOf(own);
    // Parameters without a value list end here, as does any call while the database is closed.
    if (!list || field.isEmpty() || !ZentaroDatabaseOpen())
        return;
    THourglass hourglass;
    // A closed list is defined and opened by its own routine.
    if (!list->active())
        DMZentaroList->OpenValueListsTogether({list});
    // Opening may have failed; the values offered so far then stay.
    if (!list->active())
        return;
    const int valueField = list->fieldIndex(field);
    const int idField = list->fieldIndex(QStringLiteral("ID"));
    if (valueField < 0)
        return;
    // The list's tag holds three flag digits; the third is 1 after every read of the list
    // until a check-combo was filled from it.
    bool refill = TakeListChangeMark(*list, 3);
    // The mark belongs to the list and not to the combo, so an unmarked list does not prove that
    // this combo is current. A combo just cleared, with 0 items against 5 rows, is caught by the
    // count.
    if (!refill && list->recordCount() != ACheck->itemCount())
        refill = true;
    // Equal counts can still hide a change: if one of three values was renamed, both sides have
    // three entries, but the old description is no longer found and the combo is refilled.
    for (int item = 0; item < ACheck->itemCount() && !refill; ++item) {
        bool found = false;
        const QString description = ACheck->description(item);
        for (int row = 0; row < list->recordCount() && !found; ++row)
            found = list->valueAt(row, valueField).toString() == description;
        refill = !found;
    }
    if (!refill)
        return;
    // Taken before the items are cleared. Ticks are kept by description and not by ID, so a value
    // renamed in the meantime comes back without its tick.
    const QStringList ticked =
        ACheck->checkedText().trimmed().isEmpty() ? QStringList() : ACheck->checkedDescriptions();
    ACheck->clearItems();
    for (int row = 0; row < list->recordCount(); ++row) {
        const QString value = list->valueAt(row, valueField).toString();
        // Up to 13 characters are shown whole. From 14 on, the first 10 and three dots are used,
        // which again makes at most 13. The full value stays as the description, which the filter
        // and the hint are built on.
        const QString shortText = value.size() < 14 ? value : value.trimmed().left(10) + QStringLiteral("...");
        // The ID becomes the tag that readInputs hands over for parameters compared by ID; a list
        // without an ID column gives 0.
        ACheck->addCheckItem(value, shortText, idField >= 0 ? list->valueAt(row, idField).toLongLong() : 0);
        if (ticked.contains(value))
            ACheck->setChecked(ACheck->itemCount() - 1, true);
    }
}

// Copies the chosen texts into the tooltips. It has to be called by hand after changes made under
// a signal blocker, as InitFilterParameters does.
void TZentaroCollectionFilterPanel::SetFilterHints()
{
    for (QComboBox* c : {cbParFilterYear, cbParFilterDate1, cbParFilterDate2, cbParFilter[0], cbParFilter[1],
                         cbParFilter[2], cbFilterParValue1, cbFilterParValue2, cbFilterParQuantity1})
        c->setToolTip(c->currentText());
}

// ---------------------------------------------------------------------------------------------
// Open state

bool TZentaroCollectionFilterPanel::expanded() const
{
    // There is no flag for the open state: a height of 38 means closed. The number has to match
    // the one in setExpanded, and FFilterOpenHeight must differ from it.
    return panFilter->height() != 38 && panFilter->maximumHeight() != 38;
}

void TZentaroCollectionFilterPanel::toggleExpanded()
{
    setExpanded(!expanded());
}

void TZentaroCollectionFilterPanel::setExpanded(bool AOpen)
{
    // Changes the layout only. The inputs keep their values while hidden and still count in
    // readInputs and inputsActive.
    panAdvancedFilter->setVisible(AOpen);
    panFilter->setFixedHeight(AOpen ? FFilterOpenHeight : 38);
    // Open, the panel's own search buttons stand beside a narrower box.
    dbeFilterString->setFixedWidth(AOpen ? 146 : 217);
    btnSearch->setVisible(AOpen);
    btnSearchClear->setVisible(AOpen);
    // The actions inside the box give way to the panel's own buttons while it is open, so exactly
    // one pair can be used at a time.
    btnFilterStringSearch->setVisible(!AOpen);
    btnFilterStringClear->setVisible(!AOpen);
    btnFilter->setIcon(style()->standardIcon(AOpen ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
}
