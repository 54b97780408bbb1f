/*
 * Lets the user choose records, fields, sort order and separators, shows the result as a short
 * preview and writes it to a text file. Both paths run through ExportRecords: mode 1 collects
 * lines for the preview box, mode 2 writes them to the destination file, and both build the same
 * request from the option controls and the field lists. A changed option first updates the lists
 * and "Edit ..." buttons and then starts a new preview. The public hand-over fields must be filled
 * before the dialog is first shown, because showEvent turns them into captions, defaults and the
 * first preview. A flag silences the option handlers while code sets the controls, and two more
 * flags keep runs from overlapping and carry the stop request.
 */
#include "reports/FormZentaroExportDataToTXT.h"

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroExportText.h"
#include "framework/HvxFileDialogs.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/firebird/Firebird.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/ScrollbarMode.h"
#include "reports/FormZentaroExportLoadSettings.h"
#include "reports/FormZentaroExportSaveSettings.h"
#include "reports/FormZentaroMultiSelectFieldsExport.h"
#include "reports/ZentaroExportFieldGrid.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// Starting values for the custom lists. They are copied only into a list that is still empty, so a
// choice made in a picker or loaded from a setting is not overwritten.
const QStringList kCustomMain = {"NAME", "COU_ID", "SERIES", "ISSUED_YEAR", "DENOMINATION", "CURRENCY", "DISTRIBUTION",
                                 "COMPOSITION", "WEIGHT", "DIAMETER", "WORLD_COINS_NUMBER", "FIRST_ISSUED_YEAR",
                                 "LAST_ISSUED_YEAR"};
const QStringList kCustomQuantities = {"CONDITION", "CERTIFIED_BY", "QUANTITY_HAVE", "QUANTITY_WISH", "QUANTITY_TRADE",
                                       "QUANTITY_SELL", "VALUE_SELL", "VALUE_CATALOG", "VALUE_CATALOG_2"};
const QStringList kCustomPurchases = {"PURCHASE_DATE", "PURCHASE_VALUE", "PURCHASE_QUANTITY", "PURCHASE_SUM", "PEO_NAME"};
const QStringList kCustomSales = {"SALE_DATE", "SALE_VALUE", "SALE_QUANTITY", "SALE_SUM", "PEO_NAME"};
const QStringList kCustomSort = {"COU_ID", "ISSUED_YEAR", "NAME"};

// A missing dataset gives an empty list, so the callers below need no null check on the dataset
// itself.
TExportFieldList listOf(MemDataSet* AList)
{
    return AList ? ExportFieldListOf(*AList) : TExportFieldList();
}
// These four check the data module before reaching into it and leave the dataset check to listOf.
// The lists are read again on each call and nothing is cached here.
TExportFieldList mainList() { return listOf(DMZentaroTemp ? DMZentaroTemp->cdsExportFieldParametersMain : nullptr); }
TExportFieldList quantityList() { return listOf(DMZentaroTemp ? DMZentaroTemp->cdsExportFieldParametersQuantites : nullptr); }
TExportFieldList purchaseList() { return listOf(DMZentaroTemp ? DMZentaroTemp->cdsExportFieldParametersPurchase : nullptr); }
TExportFieldList saleList() { return listOf(DMZentaroTemp ? DMZentaroTemp->cdsExportFieldParametersSales : nullptr); }

// Keeps the first part of each list entry, the field name, in the order of the list.
QStringList namesOf(const TExportFieldList& AList)
{
    QStringList out;
    for (const auto& f : AList)
        out << f.first;
    return out;
}

// Wraps a text in single quotes and doubles the quotes inside it, so it's becomes 'it''s'. In this
// dialog it serves file names in messages.
QString quoted(const QString& AText)
{
    QString t = AText;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

} // namespace

// Only the controls are built here. The caller fills the hand-over fields after construction, so
// everything that depends on them waits for showEvent.
TfrmZentaroExportDataToTXT::TfrmZentaroExportDataToTXT(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZentaroExportDataToTXT"));
    setWindowTitle(tr("Export to Text File"));
    buildControls();
}

TfrmZentaroExportDataToTXT::~TfrmZentaroExportDataToTXT() = default;

void TfrmZentaroExportDataToTXT::buildControls()
{
    resize(1000, 640);
    auto* lay = new QVBoxLayout(this);

    // The command row.
    auto* commands = new QHBoxLayout;
    lay->addLayout(commands);
    // Creates an action and its button in one step and stores the action through the member's
    // address. mid(3) drops the "acn" prefix, so "acnStop" gives a button named "btnStop". The
    // default action ties the two together, and ExportRecords later finds the Stop button by
    // comparing that action.
    auto command = [&](QAction** a, const char* name, const QString& text) {
        *a = new QAction(text, this);
        (*a)->setObjectName(QString::fromLatin1(name));
        addAction(*a);
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("btn") + QString::fromLatin1(name).mid(3));
        b->setDefaultAction(*a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        commands->addWidget(b);
    };
    command(&acnExport, "acnExport", tr("Export"));
    command(&acnStop, "acnStop", tr("Stop"));
    command(&acnCancelClose, "acnCancelClose", tr("Cancel and Close"));
    commands->addSpacing(24);
    command(&acnSaveExportSettings, "acnSaveExportSettings", tr("Save Export Settings"));
    command(&acnLoadExportSettings, "acnLoadExportSettings", tr("Load Export Settings"));
    commands->addStretch(1);
    // Stop is usable only while a file is being written; ExportRecords switches it on and off
    // again.
    acnStop->setEnabled(false);
    connect(acnExport, &QAction::triggered, this, &TfrmZentaroExportDataToTXT::acnExportExecute);
    // The click only sets a flag. The writer asks for it through the sink, so the run ends in an
    // orderly way and the clean-up in ExportRecords still takes place.
    connect(acnStop, &QAction::triggered, this, [this] { m_stopRequested = true; });
    connect(acnCancelClose, &QAction::triggered, this, &TfrmZentaroExportDataToTXT::acnCancelCloseExecute);
    connect(acnSaveExportSettings, &QAction::triggered, this, &TfrmZentaroExportDataToTXT::acnSaveExportSettingsExecute);
    connect(acnLoadExportSettings, &QAction::triggered, this, &TfrmZentaroExportDataToTXT::acnLoadExportSettingsExecute);

    auto* body = new QHBoxLayout;
    lay->addLayout(body, 1);
    auto* options = new QVBoxLayout;
    body->addLayout(options);

    // The group box is the parent of its radio buttons, and Qt makes radio buttons with the same
    // parent exclusive. With the dialog as parent, choosing a delimiter would clear the choice in
    // the other groups.
    auto radio = [this](QGroupBox* box, QVBoxLayout* v, QRadioButton** rb, const char* name, const QString& text) {
        *rb = new QRadioButton(text, box);
        (*rb)->setObjectName(QString::fromLatin1(name));
        v->addWidget(*rb);
    };
    auto group = [&](const QString& title, const char* name) {
        auto* box = new QGroupBox(title, this);
        box->setObjectName(QString::fromLatin1(name));
        options->addWidget(box);
        return box;
    };

    QGroupBox* g1 = group(tr("Records to Export"), "rgPar1");
    auto* v1 = new QVBoxLayout(g1);
    radio(g1, v1, &rbPar11, "rbPar11", tr("Main Form Records"));
    radio(g1, v1, &rbPar12, "rbPar12", tr("All Records"));
    radio(g1, v1, &rbPar13, "rbPar13", tr("Selected Records"));

    QGroupBox* g2 = group(tr("Fields to Export"), "rgPar2");
    auto* v2 = new QVBoxLayout(g2);
    radio(g2, v2, &rbPar21, "rbPar21", tr("Main Form Settings"));
    radio(g2, v2, &rbPar22, "rbPar22", tr("All Fields"));
    radio(g2, v2, &rbPar23, "rbPar23", tr("Custom Fields"));
    btnFieldsExportMain = new QPushButton(tr("Edit ..."), g2);
    btnFieldsExportMain->setObjectName(QStringLiteral("btnFieldsExportMain"));
    v2->addWidget(btnFieldsExportMain);
    chkIncludeAdditionalTables = new QCheckBox(tr("Include Additional Tables"), g2);
    chkIncludeAdditionalTables->setObjectName(QStringLiteral("chkIncludeAdditionalTables"));
    v2->addWidget(chkIncludeAdditionalTables);
    btnFieldsExportAdditional = new QPushButton(tr("Edit ..."), g2);
    btnFieldsExportAdditional->setObjectName(QStringLiteral("btnFieldsExportAdditional"));
    v2->addWidget(btnFieldsExportAdditional);

    QGroupBox* g3 = group(tr("Field Sort Order"), "rgPar3");
    auto* v3 = new QVBoxLayout(g3);
    radio(g3, v3, &rbPar31, "rbPar31", tr("Main Form Settings"));
    radio(g3, v3, &rbPar32, "rbPar32", tr("Custom Fields"));
    btnFieldsSort = new QPushButton(tr("Edit ..."), g3);
    btnFieldsSort->setObjectName(QStringLiteral("btnFieldsSort"));
    v3->addWidget(btnFieldsSort);

    auto* row45 = new QHBoxLayout;
    options->addLayout(row45);
    // This box and the next stand side by side in row45, so they are not made with group(), which
    // would add them to the options column.
    auto* g4 = new QGroupBox(tr("Delimeters"), this);
    g4->setObjectName(QStringLiteral("rgPar4"));
    auto* v4 = new QVBoxLayout(g4);
    radio(g4, v4, &rbPar41, "rbPar41", tr("Semicolon (;)"));
    radio(g4, v4, &rbPar42, "rbPar42", tr("Comma (,)"));
    radio(g4, v4, &rbPar43, "rbPar43", tr("Tab"));
    radio(g4, v4, &rbPar44, "rbPar44", tr("Space"));
    auto* g5 = new QGroupBox(tr("Text Qualifier"), this);
    g5->setObjectName(QStringLiteral("rgPar5"));
    auto* v5 = new QVBoxLayout(g5);
    radio(g5, v5, &rbPar51, "rbPar51", tr("Double Quote") + QStringLiteral(" (\")"));
    radio(g5, v5, &rbPar52, "rbPar52", tr("Single Quote (')"));
    radio(g5, v5, &rbPar53, "rbPar53", tr("None"));
    v5->addStretch(1);
    row45->addWidget(g4);
    row45->addWidget(g5);

    chkFieldNames = new QCheckBox(tr("Include Field Names"), this);
    chkFieldNames->setObjectName(QStringLiteral("chkFieldNames"));
    options->addWidget(chkFieldNames);

    auto* dest = new QHBoxLayout;
    dest->addWidget(new QLabel(tr("Destination File:"), this));
    // A bare ".txt" stands for "no name chosen yet"; acnExportExecute refuses to export to it.
    dbeDestinationFile = new QLineEdit(QStringLiteral(".txt"), this);
    dbeDestinationFile->setObjectName(QStringLiteral("dbeDestinationFile"));
    dest->addWidget(dbeDestinationFile, 1);
    dbeDestinationFileButton = new QToolButton(this);
    dbeDestinationFileButton->setObjectName(QStringLiteral("dbeDestinationFileButton"));
    dbeDestinationFileButton->setText(QStringLiteral("..."));
    dest->addWidget(dbeDestinationFileButton);
    options->addLayout(dest);
    options->addStretch(1);
    connect(dbeDestinationFileButton, &QToolButton::clicked, this,
            &TfrmZentaroExportDataToTXT::dbeDestinationFilePropertiesButtonClick);
    // Puts the bare ".txt" back when the user empties the field.
    connect(dbeDestinationFile, &QLineEdit::editingFinished, this, [this] {
        if (dbeDestinationFile->text().trimmed().isEmpty())
            dbeDestinationFile->setText(QStringLiteral(".txt"));
    });

    auto* previewBox = new QVBoxLayout;
    auto* previewLabel = new QLabel(tr("Preview (15 Records)"), this);
    previewLabel->setObjectName(QStringLiteral("lblPreview"));
    previewBox->addWidget(previewLabel);
    memPreview = new QPlainTextEdit(this);
    memPreview->setObjectName(QStringLiteral("memPreview"));
    memPreview->setReadOnly(true);
    memPreview->setLineWrapMode(QPlainTextEdit::NoWrap);
    memPreview->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    previewBox->addWidget(memPreview, 1);
    body->addLayout(previewBox, 1);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("dxStatusBar1"));
    status->setSizeGripEnabled(false);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    status->addWidget(lblStatus, 1);
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setVisible(false);
    status->addPermanentWidget(progressBar);
    lay->addWidget(status);

    // The option handlers; SetOptionEvents detaches them while settings load.
    for (QRadioButton* rb : {rbPar11, rbPar12, rbPar13})
        connect(rb, &QRadioButton::clicked, this, &TfrmZentaroExportDataToTXT::rbItemsToExportClick);
    // These handlers fill lists and switch the "Edit ..." buttons before they refresh the preview,
    // so they cannot share the plain refresh handler.
    for (QRadioButton* rb : {rbPar21, rbPar22, rbPar23})
        connect(rb, &QRadioButton::clicked, this, &TfrmZentaroExportDataToTXT::rbFieldToExportClick);
    for (QRadioButton* rb : {rbPar31, rbPar32})
        connect(rb, &QRadioButton::clicked, this, &TfrmZentaroExportDataToTXT::rbFieldSortOrderClick);
    // Delimiter, qualifier and the field name option have no dependent controls. They use the
    // handler of the record choice, which does nothing but refresh the preview.
    for (QRadioButton* rb : {rbPar41, rbPar42, rbPar43, rbPar44, rbPar51, rbPar52, rbPar53})
        connect(rb, &QRadioButton::clicked, this, &TfrmZentaroExportDataToTXT::rbItemsToExportClick);
    connect(chkFieldNames, &QCheckBox::clicked, this, &TfrmZentaroExportDataToTXT::rbItemsToExportClick);
    connect(chkIncludeAdditionalTables, &QCheckBox::clicked, this,
            &TfrmZentaroExportDataToTXT::chkIncludeAdditionalTablesClick);
    connect(btnFieldsExportMain, &QPushButton::clicked, this, &TfrmZentaroExportDataToTXT::btnFieldsExportMainClick);
    connect(btnFieldsExportAdditional, &QPushButton::clicked, this,
            &TfrmZentaroExportDataToTXT::btnFieldsExportAdditionalClick);
    connect(btnFieldsSort, &QPushButton::clicked, this, &TfrmZentaroExportDataToTXT::btnFieldsSortClick);
    ui::applyScrollbarMode(memPreview, GetScrollbarMode());
}

// Defaults and the first preview belong to the first showing only; when the dialog is hidden and
// shown again, the user's choices stay. The defaults must be set before ExportRecords, which reads
// the options from the controls.
void TfrmZentaroExportDataToTXT::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    SetDefaultOptions();
    SetControlHints(this);
    ExportRecords(1);
}

void TfrmZentaroExportDataToTXT::closeEvent(QCloseEvent* event)
{
    // A running file export is stopped first; the window closes once it has ended.
    if (m_running) {
        // ExportRecords is still on the call stack when this happens, since the event arrives
        // through its processEvents call. Ignoring the event keeps the dialog and its widgets in
        // place until the run has finished its clean-up.
        m_stopRequested = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Selects the first choice in each group and writes the handed-over counts into the captions, so
// 120 main form items give "Main Form Records (120)". The "Edit ..." buttons start disabled
// because the main form's own fields and sort order are not edited here.
void TfrmZentaroExportDataToTXT::SetDefaultOptions()
{
    SetOptionEvents(true);
    rbPar11->setChecked(true);
    rbPar21->setChecked(true);
    rbPar31->setChecked(true);
    rbPar41->setChecked(true);
    rbPar51->setChecked(true);
    rbPar11->setText(tr("Main Form Records") + QStringLiteral(" (%1)").arg(FiMainFormItems));
    rbPar12->setText(tr("All Records") + QStringLiteral(" (%1)").arg(FiAllItems));
    // The browser hands the ids of two or more selected rows; without them there is nothing
    // to export as "Selected Records".
    const bool selected = !FstItemsIDs.isEmpty();
    // With no ids there would be nothing to select by, so the choice is blocked. LoadSettings asks
    // for this enabled state, and ExportRecords sets it again after each run.
    rbPar13->setEnabled(selected);
    rbPar13->setText(selected ? tr("Selected Records") + QStringLiteral(" (%1)").arg(FstItemsIDs.size())
                              : tr("Selected Records"));
    chkIncludeAdditionalTables->setChecked(false);
    chkFieldNames->setChecked(true);
    btnFieldsExportMain->setEnabled(false);
    btnFieldsExportAdditional->setEnabled(false);
    btnFieldsSort->setEnabled(false);
    SetOptionEvents(false);
}

// The signals stay connected; the option handlers test the flag and return early. It is a plain
// flag and not a counter, so pairs must not be nested: the inner call with false would switch the
// handlers on again for the outer block as well.
void TfrmZentaroExportDataToTXT::SetOptionEvents(bool ADetach)
{
    m_optionEventsDetached = ADetach;
}

// Turns the controls into numbers that start at 1 in the order of the radio buttons. The tests run
// from the last button to the first, so 1 is also the result when no button of a group is checked.
TExportTXTOptions TfrmZentaroExportDataToTXT::Options() const
{
    TExportTXTOptions o;
    o.records = rbPar13->isChecked() ? 3 : rbPar12->isChecked() ? 2 : 1;
    o.fields = rbPar23->isChecked() ? 3 : rbPar22->isChecked() ? 2 : 1;
    o.sort = rbPar32->isChecked() ? 2 : 1;
    o.delimiter = rbPar44->isChecked() ? 4 : rbPar43->isChecked() ? 3 : rbPar42->isChecked() ? 2 : 1;
    o.qualifier = rbPar53->isChecked() ? 3 : rbPar52->isChecked() ? 2 : 1;
    o.fieldNames = chkFieldNames->isChecked();
    o.additional = chkIncludeAdditionalTables->isChecked();
    return o;
}

void TfrmZentaroExportDataToTXT::rbItemsToExportClick()
{
    if (m_optionEventsDetached)
        return;
    ExportRecords(1);
}

// Fills only the lists that are still empty, so a list that TakeMainFields or TakeAdditionalFields
// stored under "All Fields" is kept.
void TfrmZentaroExportDataToTXT::fillAllLists()
{
    if (FstExportFieldsAll.isEmpty())
        FstExportFieldsAll = namesOf(mainList());
    if (FstExportFieldsQuantitiesAll.isEmpty())
        FstExportFieldsQuantitiesAll = namesOf(quantityList());
    if (FstExportFieldsPurchasesAll.isEmpty())
        FstExportFieldsPurchasesAll = namesOf(purchaseList());
    if (FstExportFieldsSalesAll.isEmpty())
        FstExportFieldsSalesAll = namesOf(saleList());
}

// An empty custom list counts as "not chosen yet". If the user clears it completely, the next
// click on "Custom Fields" brings the defaults back.
void TfrmZentaroExportDataToTXT::fillCustomDefaults()
{
    if (FstExportFieldsCustom.isEmpty())
        FstExportFieldsCustom = kCustomMain;
    if (FstExportFieldsQuantitiesCustom.isEmpty())
        FstExportFieldsQuantitiesCustom = kCustomQuantities;
    if (FstExportFieldsPurchasesCustom.isEmpty())
        FstExportFieldsPurchasesCustom = kCustomPurchases;
    if (FstExportFieldsSalesCustom.isEmpty())
        FstExportFieldsSalesCustom = kCustomSales;
}

// The lists have to be filled before ExportRecords, which copies them into the request. The button
// for the additional tables needs both a field choice other than the main form's and the
// additional tables switched on.
void TfrmZentaroExportDataToTXT::rbFieldToExportClick()
{
    if (m_optionEventsDetached)
        return;
    const bool own = !rbPar21->isChecked();
    btnFieldsExportMain->setEnabled(own);
    btnFieldsExportAdditional->setEnabled(own && chkIncludeAdditionalTables->isChecked());
    if (rbPar22->isChecked())
        fillAllLists();
    else if (rbPar23->isChecked())
        fillCustomDefaults();
    ExportRecords(1);
}

void TfrmZentaroExportDataToTXT::rbFieldSortOrderClick()
{
    if (m_optionEventsDetached)
        return;
    btnFieldsSort->setEnabled(rbPar32->isChecked());
    // The default sort order is used only as long as no custom one exists; an order picked or
    // loaded earlier is kept.
    if (rbPar32->isChecked() && FstSortFieldsCustom.isEmpty())
        FstSortFieldsCustom = kCustomSort;
    ExportRecords(1);
}

void TfrmZentaroExportDataToTXT::chkIncludeAdditionalTablesClick()
{
    if (m_optionEventsDetached)
        return;
    btnFieldsExportAdditional->setEnabled(!rbPar21->isChecked() && chkIncludeAdditionalTables->isChecked());
    ExportRecords(1);
}

// The names allowed in a sort order come from the main field list. The picker result, a loaded
// setting and the ORDER BY text are all checked against them.
QStringList TfrmZentaroExportDataToTXT::sortKeys() const
{
    return ExportSortKeys(mainList());
}

// ---- pickers

void TfrmZentaroExportDataToTXT::btnFieldsExportMainClick()
{
    TfrmZentaroMultiSelectFieldsExport picker(this);
    // The picker starts with the list that belongs to the current field choice, so the user edits
    // what the preview shows.
    picker.FstFieldNames = rbPar22->isChecked() ? FstExportFieldsAll
                         : rbPar23->isChecked() ? FstExportFieldsCustom
                                                : FstExportFieldsMainForm;
    if (picker.exec() != QDialog::Accepted)
        return;
    // The row count is the number of fields offered. TakeMainFields compares it with the selection
    // to see whether any field was left out.
    TakeMainFields(picker.SelectedFields(), picker.list->rowCount());
    ExportRecords(1);
}

// Stores the picker result in the list of the current choice. Example: under "All Fields", 38 of
// 40 rows are selected; the choice moves to "Custom Fields", the 38 names go into the custom list
// and the full list stays as it was. With 40 of 40 the choice stays and the full list takes the
// result.
void TfrmZentaroExportDataToTXT::TakeMainFields(const QStringList& ASelected, int ARowCount)
{
    if (ASelected.size() < ARowCount && rbPar22->isChecked()) {
        // Fewer than all fields is a custom choice; the additional lists chosen so far stay.
        SetOptionEvents(true);
        rbPar23->setChecked(true);
        SetOptionEvents(false);
        // The additional tables now read their custom lists. Copying the full lists over keeps
        // their columns the same after the switch, but replaces any custom choice made there
        // before.
        FstExportFieldsQuantitiesCustom = FstExportFieldsQuantitiesAll;
        FstExportFieldsPurchasesCustom = FstExportFieldsPurchasesAll;
        FstExportFieldsSalesCustom = FstExportFieldsSalesAll;
    }
    // The choice is asked again here because the block above may just have changed it.
    if (rbPar22->isChecked())
        FstExportFieldsAll = ASelected;
    else if (rbPar23->isChecked())
        FstExportFieldsCustom = ASelected;
}

void TfrmZentaroExportDataToTXT::btnFieldsExportAdditionalClick()
{
    TfrmZentaroMultiSelectFieldsExportAdditional picker(this);
    const bool all = rbPar22->isChecked();
    picker.FstFieldNamesQuantites = all ? FstExportFieldsQuantitiesAll : FstExportFieldsQuantitiesCustom;
    picker.FstFieldNamesPurchases = all ? FstExportFieldsPurchasesAll : FstExportFieldsPurchasesCustom;
    picker.FstFieldNamesSales = all ? FstExportFieldsSalesAll : FstExportFieldsSalesCustom;
    if (picker.exec() != QDialog::Accepted)
        return;
    // The order is quantities, purchases, sales and must match the arrays in TakeAdditionalFields.
    const int counts[3] = {picker.quantities->rowCount(), picker.purchases->rowCount(), picker.sales->rowCount()};
    TakeAdditionalFields(picker.quantities->selectedFieldNames(), picker.purchases->selectedFieldNames(),
                         picker.sales->selectedFieldNames(), counts);
    ExportRecords(1);
}

// Handles the three tables through parallel arrays, where index i means the same table in each.
// Example: under "All Fields", quantities are complete but one purchase field is left out. Round 0
// stores the quantities in the full list, round 1 switches to "Custom Fields" and copies all full
// lists, including those quantities, then stores the shorter purchase list. Round 2 finds the
// choice already moved and writes the sales to the custom list.
void TfrmZentaroExportDataToTXT::TakeAdditionalFields(const QStringList& AQuantities, const QStringList& APurchases,
                                                      const QStringList& ASales, const int ARowCounts[3])
{
    const QStringList* chosen[3] = {&AQuantities, &APurchases, &ASales};
    QStringList* allLists[3] = {&FstExportFieldsQuantitiesAll, &FstExportFieldsPurchasesAll, &FstExportFieldsSalesAll};
    QStringList* customLists[3] = {&FstExportFieldsQuantitiesCustom, &FstExportFieldsPurchasesCustom,
                                   &FstExportFieldsSalesCustom};
    for (int i = 0; i < 3; ++i) {
        if (chosen[i]->size() < ARowCounts[i] && rbPar22->isChecked()) {
            SetOptionEvents(true);
            rbPar23->setChecked(true);
            SetOptionEvents(false);
            // The main fields move along too, so leaving out one purchase field does not change
            // the main columns.
            FstExportFieldsCustom = FstExportFieldsAll;
            for (int k = 0; k < 3; ++k)
                *customLists[k] = *allLists[k];
        }
        *(rbPar22->isChecked() ? allLists[i] : customLists[i]) = *chosen[i];
    }
}

void TfrmZentaroExportDataToTXT::btnFieldsSortClick()
{
    TfrmZentaroMultiSelectFieldsSortExport picker(this);
    picker.FstFieldNames = FstSortFieldsCustom;
    if (picker.exec() != QDialog::Accepted)
        return;
    TakeSortFields(picker.SelectedSortEntries());
    ExportRecords(1);
}

// Drops entries that do not fit the known sort keys before they are stored, because this list
// later becomes the ORDER BY text.
void TfrmZentaroExportDataToTXT::TakeSortFields(const QStringList& AEntries)
{
    FstSortFieldsCustom = ExportValidSortEntries(AEntries, sortKeys());
}

void TfrmZentaroExportDataToTXT::dbeDestinationFilePropertiesButtonClick()
{
    const QString name = FileDialogs().getSaveFileName(tr("Export to Text File"), Settings->BackupFolder,
                                                       tr("Text File (*.txt)"));
    // An empty name leaves the present destination alone. A missing ".txt" is added later, in
    // acnExportExecute.
    if (!name.trimmed().isEmpty())
        dbeDestinationFile->setText(name.trimmed());
}

// ---- named settings

void TfrmZentaroExportDataToTXT::acnSaveExportSettingsExecute()
{
    TfrmZentaroExportSaveSettings dialog(this);
    dialog.FExportType = 1;
    dialog.dbeName->addItems(IniFile(Settings->IniExportTXTUserSettings).sections());
    // This comes after addItems, which makes the first saved name current. Without it, a plain OK
    // would overwrite that setting.
    dialog.dbeName->setCurrentText(QString());
    if (dialog.exec() != QDialog::Accepted)
        return;
    SaveSettings(dialog.dbeName->currentText().trimmed());
}

// An invalid name ends the call without writing. The custom lists are stored whichever field
// choice is active; the full lists are not stored, since fillAllLists can build them again.
void TfrmZentaroExportDataToTXT::SaveSettings(const QString& AName)
{
    if (!ExportSettingsNameValid(AName))
        return;
    IniFile ini(Settings->IniExportTXTUserSettings);
    WriteExportTXTSettings(ini, AName.trimmed(), Options(), dbeDestinationFile->text(), FstExportFieldsCustom,
                           FstExportFieldsQuantitiesCustom, FstExportFieldsPurchasesCustom, FstExportFieldsSalesCustom,
                           FstSortFieldsCustom);
    if (!ini.updateFile())
        ShowWarning(tr("Could not create file") + QStringLiteral(": ") + quoted(ini.fileName()));
}

void TfrmZentaroExportDataToTXT::acnLoadExportSettingsExecute()
{
    TfrmZentaroExportLoadSettings dialog(this);
    dialog.FExportType = 1;
    dialog.dbeName->addItems(IniFile(Settings->IniExportTXTUserSettings).sections());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.dbeName->currentText().trimmed();
    if (name.isEmpty())
        return;
    LoadSettings(name);
}

void TfrmZentaroExportDataToTXT::LoadSettings(const QString& AName)
{
    // The controls are set one by one below, and the handlers must not react to half-loaded
    // options. The local object switches them on again when the method is left, also by an
    // exception.
    SetOptionEvents(true);
    struct Reattach
    {
        TfrmZentaroExportDataToTXT* d;
        ~Reattach() { d->SetOptionEvents(false); }
    } reattach{this};

    const IniFile ini(Settings->IniExportTXTUserSettings);
    const TExportTXTSettings s = ReadExportTXTSettings(ini, AName);
    dbeDestinationFile->setText(s.destination);
    // Starts from the current options and lets the stored code change them. The last argument
    // tells whether "Selected Records" can be chosen now, as a setting may have been saved while
    // rows were selected and loaded when none are.
    TExportTXTOptions o = Options();
    ApplyParametersChecked(s.parametersChecked, o, rbPar13->isEnabled());
    (o.records == 3 ? rbPar13 : o.records == 2 ? rbPar12 : rbPar11)->setChecked(true);
    (o.fields == 3 ? rbPar23 : o.fields == 2 ? rbPar22 : rbPar21)->setChecked(true);
    // mid(1, 1) is the second character of the stored code. Because o began as the dialog's
    // current options, a 3 in it does not show that the setting holds a custom list, so the stored
    // character is tested as well. If the code is too short, mid gives an empty text and the
    // present lists stay.
    if (o.fields == 3 && s.parametersChecked.mid(1, 1) == QLatin1String("3")) {
        FstExportFieldsCustom = s.fields;
        // The seventh character must be "1" before the additional lists are replaced; otherwise
        // the ones already chosen remain.
        if (s.parametersChecked.mid(6, 1) == QLatin1String("1")) {
            FstExportFieldsQuantitiesCustom = s.quantities;
            FstExportFieldsPurchasesCustom = s.purchases;
            FstExportFieldsSalesCustom = s.sales;
        }
    }
    btnFieldsExportMain->setEnabled(o.fields != 1);
    (o.sort == 2 ? rbPar32 : rbPar31)->setChecked(true);
    // The same double test, here with the third character. The entries come from a file, so they
    // are checked against the sort keys just like those from the picker.
    if (o.sort == 2 && s.parametersChecked.mid(2, 1) == QLatin1String("2"))
        FstSortFieldsCustom = ExportValidSortEntries(s.sort, sortKeys());
    btnFieldsSort->setEnabled(o.sort == 2);
    (o.delimiter == 4 ? rbPar44 : o.delimiter == 3 ? rbPar43 : o.delimiter == 2 ? rbPar42 : rbPar41)->setChecked(true);
    (o.qualifier == 3 ? rbPar53 : o.qualifier == 2 ? rbPar52 : rbPar51)->setChecked(true);
    chkFieldNames->setChecked(o.fieldNames);
    chkIncludeAdditionalTables->setChecked(o.additional);
    // The click handler that normally fills these lists is silenced, so it is done here. It must
    // happen before the preview, or "All Fields" could run with empty lists.
    if (o.fields == 2)
        fillAllLists();
    btnFieldsExportAdditional->setEnabled(o.fields != 1 && o.additional);
    // One preview for all the changes. The call works although the handlers are still off, because
    // only the handlers test that flag.
    ExportRecords(1);
}

// ---- the writer

void TfrmZentaroExportDataToTXT::SetStatusText(const QString& AText)
{
    lblStatus->setText(AText);
    // Draws the text at once. During an export the event loop gets its turn only at every 30th
    // record, so a normal update would show up late.
    lblStatus->repaint();
}

void TfrmZentaroExportDataToTXT::ShowProgress(bool AShow, int AMaximum)
{
    // The maximum is at least 1 because Qt shows a range of 0 to 0 as a busy bar without an end.
    // An export of 0 records therefore gets the range 0 to 1.
    progressBar->setMaximum(AShow ? std::max(AMaximum, 1) : 100);
    progressBar->setValue(0);
    progressBar->setVisible(AShow);
}

// Checks and completes the name before the writer starts: "/data/coins" becomes "/data/coins.txt",
// and "/data/coins.csv" becomes "/data/coins.csv.txt". The new name must be in the field before
// ExportRecords is called, since that reads the field again.
void TfrmZentaroExportDataToTXT::acnExportExecute()
{
    const QString dest = dbeDestinationFile->text().trimmed();
    if (dest.isEmpty() || dest == QLatin1String(".txt")) {
        ShowWarning(tr("Could not create file") + QStringLiteral(": ") + quoted(dbeDestinationFile->text()));
        dbeDestinationFile->setFocus();
        return;
    }
    if (!dest.endsWith(QLatin1String(".txt")))
        dbeDestinationFile->setText(dest + QStringLiteral(".txt"));
    ExportRecords(2);
}

void TfrmZentaroExportDataToTXT::acnCancelCloseExecute()
{
    // During a run the click only asks for a stop. A stopped run does not close the dialog, so a
    // second click is needed to leave it.
    if (m_running) {
        m_stopRequested = true;
        return;
    }
    reject();
}

// Builds a request from the options, prepares the target, disables the controls, runs the writer
// and restores everything. Mode 1 is the preview; any other value writes the file. The early
// returns all come before the controls are disabled, so they need no clean-up.
void TfrmZentaroExportDataToTXT::ExportRecords(int AMode)
{
    // While a file is written, processEvents can deliver further events. This check keeps them
    // from starting a second run inside the first.
    if (m_running)
        return;
    const bool preview = AMode == 1;
    const TExportTXTOptions o = Options();
    TExportTXTRequest r;
    r.preview = preview;
    // The count sets the range of the progress bar, and "All Records" uses an empty condition.
    r.count = o.records == 3 ? int(FstItemsIDs.size()) : o.records == 2 ? FiAllItems : FiMainFormItems;
    r.where = o.records == 1 ? FsMainFormFilter : o.records == 3 ? ExportSelectedWhere(FstItemsIDs) : QString();
    if (o.fields == 1) {
        r.mainFields = FstExportFieldsMainForm;
        r.quantityFields = FstExportFieldsQuantitiesMainForm;
        r.purchaseFields = FstExportFieldsPurchasesMainForm;
        r.saleFields = FstExportFieldsSalesMainForm;
    } else if (o.fields == 2) {
        r.mainFields = FstExportFieldsAll;
        r.quantityFields = FstExportFieldsQuantitiesAll;
        r.purchaseFields = FstExportFieldsPurchasesAll;
        r.saleFields = FstExportFieldsSalesAll;
    } else {
        r.mainFields = FstExportFieldsCustom;
        r.quantityFields = FstExportFieldsQuantitiesCustom;
        r.purchaseFields = FstExportFieldsPurchasesCustom;
        r.saleFields = FstExportFieldsSalesCustom;
    }
    // The main form's sort order is passed on as it was handed over; a custom one is built from
    // its entries and the allowed keys.
    r.orderBy = o.sort == 1 ? FsMainFormSortOrder : ExportCustomOrderBy(FstSortFieldsCustom, sortKeys());
    r.fieldNames = o.fieldNames;
    r.additional = o.additional;
    r.delimiter = ExportDelimiterChar(o.delimiter);
    r.qualifier = ExportQualifierChar(o.qualifier);
    r.mainList = mainList();
    r.quantityList = quantityList();
    r.purchaseList = purchaseList();
    r.saleList = saleList();
    r.blockWords = {tr("Quantities"), tr("Purchases"), tr("Sales")};

    const QString dest = dbeDestinationFile->text().trimmed();
    QFile file(dest);
    if (!preview) {
        // The destination needs a folder part: "coins.txt" alone has no slash and is refused,
        // while "/data/coins.txt" goes on.
        const int slash = dest.lastIndexOf(QLatin1Char('/'));
        if (slash < 0 || dest.left(slash + 1).trimmed().isEmpty()) {
            ShowWarning(tr("Could not create file") + QStringLiteral(": ") + quoted(dest));
            return;
        }
        // The question must come before open(), because Truncate empties an existing file at once.
        if (QFile::exists(dest)) {
            const QString text = tr("File") + QStringLiteral(" \"") + quoted(dest) + QStringLiteral("\" ")
                + tr("already exists, do you want to overwrite it?");
            if (AskConfirmation(text) != TMsgDlgBtn::mbYes)
                return;
        }
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            ShowWarning(tr("Could not create file") + QStringLiteral(": ") + quoted(dest));
            return;
        }
    }

    HourGlass hourglass;
    // Set only after the last early return; otherwise a refused file name would leave the dialog
    // marked as running and block every later run.
    m_running = true;
    // Clears a request left from an earlier run, which would otherwise stop this one at its first
    // check.
    m_stopRequested = false;
    memPreview->verticalScrollBar()->setValue(0);
    DisableFormControls(nullptr, this);
    if (!preview) {
        // The status, the progress and the Stop button stay usable while the file is written.
        for (QWidget* w : findChildren<QStatusBar*>())
            w->setEnabled(true);
        // The general disabling above also covers the Stop button, so it is picked out by its
        // action and enabled again. This has to follow DisableFormControls.
        for (QToolButton* b : findChildren<QToolButton*>())
            if (b->defaultAction() == acnStop)
                b->setEnabled(true);
        acnStop->setEnabled(true);
        SetStatusText(tr("Exporting Records..."));
        ShowProgress(true, r.count);
    }

    QStringList lines;
    TExportTXTSink sink;
    if (preview) {
        sink.line = [&](const QString& line) { lines << line; };
    } else {
        // Each line ends with CR and LF and is written as UTF-8. The preview collects the bare
        // lines and joins them later.
        sink.line = [&](const QString& line) { file.write((line + QStringLiteral("\r\n")).toUtf8()); };
        sink.itemWritten = [&](int n) {
            // More records may arrive than were counted when the dialog was opened, so the value
            // is limited to the bar's maximum.
            progressBar->setValue(std::min(n, progressBar->maximum()));
            // Events are handled at records 30, 60, 90 and so on. A Stop click made during record
            // 47 is therefore noticed at record 60.
            if (n % 30 == 0)
                QApplication::processEvents();
        };
        sink.stopRequested = [this] { return m_stopRequested; };
    }

    TExportTXTResult result;
    QString error;
    try {
        // The missing connection is thrown into the handlers below, so it takes the same way
        // through clean-up and message as a database error.
        if (!DMZentaro || !DMZentaro->FDConnection1 || !DMZentaro->FDConnection1->connected())
            throw std::runtime_error(tr("No database is open.").toStdString());
        result = ExportTXTRun(DMZentaro->FDConnection1->attachment(), r, sink);
    } catch (const fb::Error& e) {
        error = e.message();
    } catch (const std::exception& e) {
        // toStdString() gives UTF-8, so reading the text back as UTF-8 keeps translated letters
        // intact.
        error = QString::fromUtf8(e.what());
    }
    // Closing comes before any message, so the lines written so far are flushed even after a stop
    // or an error. In a preview the file was never opened and is left alone.
    if (file.isOpen())
        file.close();
    if (preview) {
        memPreview->setPlainText(lines.join(QLatin1Char('\n')));
        memPreview->moveCursor(QTextCursor::Start);
    }

    // Always at the end, also after a stop or an error.
    SetStatusText(QString());
    ShowProgress(false);
    memPreview->verticalScrollBar()->setValue(0);
    EnableFormControls(nullptr, this);
    // Stop is switched off after EnableFormControls, so that it ends up disabled whatever that
    // call did to it.
    acnStop->setEnabled(false);
    for (QToolButton* b : findChildren<QToolButton*>())
        if (b->defaultAction() == acnStop)
            b->setEnabled(false);
    m_running = false;
    // The choices the options left off stay off.
    rbPar13->setEnabled(!FstItemsIDs.isEmpty());
    // Repeats the conditions of the option handlers, because enabling the form as a whole does not
    // follow the chosen options.
    btnFieldsExportMain->setEnabled(!rbPar21->isChecked());
    btnFieldsExportAdditional->setEnabled(!rbPar21->isChecked() && chkIncludeAdditionalTables->isChecked());
    btnFieldsSort->setEnabled(rbPar32->isChecked());

    // The message waits until the controls are usable again. It comes before the preview's return,
    // so errors in a preview are shown too, and the dialog stays open for another try.
    if (!error.isEmpty()) {
        ShowError(error);
        return;
    }
    if (preview)
        return;
    // The file keeps the records written before the stop, and the dialog stays open.
    if (result.stopped) {
        ShowInformation(tr("The export was stopped: %1 records written to").arg(result.items) + QStringLiteral(" \"")
                        + dest + QLatin1Char('"'));
        return;
    }
    ShowInformation(QString::number(result.items) + QLatin1Char(' ') + tr("Records exported to") + QStringLiteral(" \"")
                    + dest + QLatin1Char('"'));
    // Reached only by a file export that ran to its end, so the Accepted result stands for a
    // complete export.
    accept();
}
