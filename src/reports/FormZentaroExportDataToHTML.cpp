/*
 * A dialog that gathers the choices for an HTML export, keeps them as named settings in an ini
 * file, and writes an index file with an Images folder beside it. The item ids and record counts
 * have to be set before the first show, because the defaults are worked out from them then.
 * Options() turns the radio buttons into small numbers that saving, loading and exporting share.
 * ExportRecords() builds one request from these and the Fst lists and runs it on the
 * user-interface thread; m_running and m_stopRequested link that run to the buttons and to closing
 * the window.
 */
#include "reports/FormZentaroExportDataToHTML.h"

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroExportHTML.h"
#include "framework/HvxFileDialogs.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/firebird/Firebird.h"
#include "platform/ini/IniFile.h"
#include "reports/FormZentaroExportLoadSettings.h"
#include "reports/FormZentaroExportSaveSettings.h"
#include "reports/FormZentaroMultiSelectFieldsExport.h"
#include "reports/ZentaroExportFieldGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// Starting lists for the "Custom Fields" choices. The click handlers copy one into its Fst list
// only while that list is empty, so a selection made in a picker or loaded from settings is not
// replaced by these defaults.
const QStringList kCustomMain = {"NAME", "COU_ID", "SERIES", "ISSUED_YEAR", "DENOMINATION", "CURRENCY", "DISTRIBUTION",
                                 "COMPOSITION", "WEIGHT", "DIAMETER", "WORLD_COINS_NUMBER", "FIRST_ISSUED_YEAR",
                                 "LAST_ISSUED_YEAR"};
const QStringList kCustomQuantities = {"CONDITION", "CERTIFIED_BY", "QUANTITY_HAVE", "QUANTITY_WISH", "QUANTITY_TRADE",
                                       "QUANTITY_SELL", "VALUE_SELL", "VALUE_PRICE", "VALUE_ESTIMATE_VALUE",
                                       "VALUE_CATALOG", "VALUE_CATALOG_2"};
const QStringList kCustomPurchases = {"PURCHASE_DATE", "PURCHASE_VALUE", "PURCHASE_QUANTITY", "PURCHASE_SUM", "PEO_NAME"};
const QStringList kCustomSales = {"SALE_DATE", "SALE_VALUE", "SALE_QUANTITY", "SALE_SUM", "PEO_NAME"};
const QStringList kCustomSort = {"COU_ID", "ISSUED_YEAR", "NAME"};

// A null data set gives an empty list, so the helpers below can pass on a missing data module
// without a check of their own.
TExportFieldList listOf(MemDataSet* AList)
{
    return AList ? ExportFieldListOf(*AList) : TExportFieldList();
}
TExportFieldList mainList() { return listOf(DMZentaroTemp ? DMZentaroTemp->cdsExportFieldParametersMain : nullptr); }

QStringList namesOf(MemDataSet* AList)
{
    QStringList out;
    for (const auto& f : listOf(AList))
        out << f.first;
    return out;
}

} // namespace

TfrmZentaroExportDataToHTML::TfrmZentaroExportDataToHTML(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZentaroExportDataToHTML"));
    setWindowTitle(tr("Export to HTML"));
    buildControls();
}

TfrmZentaroExportDataToHTML::~TfrmZentaroExportDataToHTML() = default;

// Builds the rows from top to bottom and connects the option handlers last. No radio button is
// checked here; that waits for SetDefaultOptions() at the first show, when the counts and ids for
// the labels are read.
void TfrmZentaroExportDataToHTML::buildControls()
{
    resize(640, 600);
    auto* lay = new QVBoxLayout(this);

    // The command row: "Actions" and "Custom".
    auto* commands = new QHBoxLayout;
    lay->addLayout(commands);
    // Stores the new action in the member behind the pointer and gives it a text button. The
    // button's name replaces the first three letters, so "acnExport" gives "btnExport". The export
    // code finds the Stop button by its defaultAction(), so that link must stay.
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
    acnStop->setEnabled(false);
    connect(acnExport, &QAction::triggered, this, &TfrmZentaroExportDataToHTML::acnExportExecute);
    // Only raises a flag. The running export reads it through the stopRequested callback, so the
    // run ends at the exporter's next check and not at the click itself.
    connect(acnStop, &QAction::triggered, this, [this] { m_stopRequested = true; });
    connect(acnCancelClose, &QAction::triggered, this, &TfrmZentaroExportDataToHTML::acnCancelCloseExecute);
    connect(acnSaveExportSettings, &QAction::triggered, this, &TfrmZentaroExportDataToHTML::acnSaveExportSettingsExecute);
    connect(acnLoadExportSettings, &QAction::triggered, this, &TfrmZentaroExportDataToHTML::acnLoadExportSettingsExecute);

    auto* grid = new QGridLayout;
    lay->addLayout(grid, 1);
    // The group box has to be the parent: Qt makes radio buttons with the same parent exclude one
    // another, so with the dialog as parent a choice in one group would clear the choice in
    // another.
    auto radio = [](QGroupBox* box, QVBoxLayout* v, QRadioButton** rb, const char* name, const QString& text) {
        *rb = new QRadioButton(text, box);
        (*rb)->setObjectName(QString::fromLatin1(name));
        v->addWidget(*rb);
    };
    // Returns the box together with its layout because radio() needs both, one as the parent and
    // one to place the button. A colSpan of 2 lets a group fill the whole row.
    auto group = [&](const QString& title, const char* name, int row, int col, int colSpan = 1) {
        auto* box = new QGroupBox(title, this);
        box->setObjectName(QString::fromLatin1(name));
        grid->addWidget(box, row, col, 1, colSpan);
        auto* v = new QVBoxLayout(box);
        return std::pair{box, v};
    };

    auto [g1, v1] = group(tr("Records to Export"), "rgPar1", 0, 0);
    radio(g1, v1, &rbPar11, "rbPar11", tr("Main Form Records"));
    radio(g1, v1, &rbPar12, "rbPar12", tr("All Records"));
    radio(g1, v1, &rbPar13, "rbPar13", tr("Selected Records"));
    v1->addStretch(1);

    auto [g2, v2] = group(tr("Fields to Export"), "rgPar2", 0, 1);
    radio(g2, v2, &rbPar21, "rbPar21", tr("Main Form Settings"));
    radio(g2, v2, &rbPar22, "rbPar22", tr("All Fields"));
    radio(g2, v2, &rbPar23, "rbPar23", tr("Custom Fields"));
    btnFieldsExportMain = new QPushButton(tr("Edit ..."), g2);
    btnFieldsExportMain->setObjectName(QStringLiteral("btnFieldsExportMain"));
    v2->addWidget(btnFieldsExportMain);
    chkIncludeAdditionalTables = new QCheckBox(tr("Include Additional Tables"), g2);
    chkIncludeAdditionalTables->setObjectName(QStringLiteral("chkIncludeAdditionalTables"));
    // Stays out of sight, and SetDefaultOptions() unchecks it, so the user has no way to change
    // the value that Options() reports for it.
    chkIncludeAdditionalTables->setVisible(false);
    v2->addWidget(chkIncludeAdditionalTables);

    auto [g3, v3] = group(tr("Field Sort Order"), "rgPar3", 1, 0);
    radio(g3, v3, &rbPar31, "rbPar31", tr("Main Form Settings"));
    radio(g3, v3, &rbPar32, "rbPar32", tr("Custom Fields"));
    btnFieldsSort = new QPushButton(tr("Edit ..."), g3);
    btnFieldsSort->setObjectName(QStringLiteral("btnFieldsSort"));
    v3->addWidget(btnFieldsSort);
    v3->addStretch(1);

    auto [g4, v4] = group(tr("Existing Details"), "rgPar4", 1, 1);
    radio(g4, v4, &rbPar41, "rbPar41", tr("Overwrite"));
    radio(g4, v4, &rbPar42, "rbPar42", tr("Skip"));
    v4->addStretch(1);

    auto [g5, v5] = group(tr("Text Qualifier"), "rgPar5", 2, 0);
    radio(g5, v5, &rbPar51, "rbPar51", tr("Double Quote") + QStringLiteral(" (\")"));
    radio(g5, v5, &rbPar52, "rbPar52", tr("Single Quote (')"));
    radio(g5, v5, &rbPar53, "rbPar53", tr("None"));
    v5->addStretch(1);

    auto [g6, v6] = group(tr("List Type"), "rgListType", 2, 1);
    chkIncludeFieldNames = new QCheckBox(tr("Include Field Names"), g6);
    chkIncludeFieldNames->setObjectName(QStringLiteral("chkIncludeFieldNames"));
    v6->addWidget(chkIncludeFieldNames);
    chkIncludeEmptyFields = new QCheckBox(tr("Include Empty Fields"), g6);
    chkIncludeEmptyFields->setObjectName(QStringLiteral("chkIncludeEmptyFields"));
    v6->addWidget(chkIncludeEmptyFields);
    auto* columns = new QHBoxLayout;
    columns->addWidget(new QLabel(tr("Column Count:"), g6));
    dbeColumnCount = new QSpinBox(g6);
    dbeColumnCount->setObjectName(QStringLiteral("dbeColumnCount"));
    // The spin box also limits values set by code: a stored column count of 12 would come back
    // from LoadSettings() as 9, and 0 as 1.
    dbeColumnCount->setRange(1, 9);
    dbeColumnCount->setValue(kExportHTMLDefaultColumns);
    columns->addWidget(dbeColumnCount);
    columns->addStretch(1);
    v6->addLayout(columns);
    v6->addStretch(1);

    auto [g7, v7] = group(tr("Images"), "rgPar6", 3, 0, 2);
    radio(g7, v7, &rbPar61, "rbPar61", tr("Use small images"));
    radio(g7, v7, &rbPar62, "rbPar62", tr("Use large images"));
    auto* paths = new QGridLayout;
    v7->addLayout(paths);
    paths->addWidget(new QLabel(tr("Destination Folder: "), g7), 0, 0);
    dbeDestinationPath = new QLineEdit(g7);
    dbeDestinationPath->setObjectName(QStringLiteral("dbeDestinationPath"));
    paths->addWidget(dbeDestinationPath, 0, 1);
    dbeDestinationPathButton = new QToolButton(g7);
    dbeDestinationPathButton->setObjectName(QStringLiteral("dbeDestinationPathButton"));
    dbeDestinationPathButton->setText(QStringLiteral("..."));
    paths->addWidget(dbeDestinationPathButton, 0, 2);
    paths->addWidget(new QLabel(tr("Index File Name: "), g7), 1, 0);
    dbeIndexFilename = new QLineEdit(QString::fromLatin1(kExportHTMLDefaultIndex), g7);
    dbeIndexFilename->setObjectName(QStringLiteral("dbeIndexFilename"));
    paths->addWidget(dbeIndexFilename, 1, 1);
    connect(dbeDestinationPathButton, &QToolButton::clicked, this,
            &TfrmZentaroExportDataToHTML::dbeDestinationPathPropertiesButtonClick);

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

    // The option handlers; SetOptionEvents clears them while code sets the options.
    for (QRadioButton* rb : {rbPar21, rbPar22, rbPar23})
        connect(rb, &QRadioButton::clicked, this, &TfrmZentaroExportDataToHTML::rbFieldToExportClick);
    for (QRadioButton* rb : {rbPar31, rbPar32})
        connect(rb, &QRadioButton::clicked, this, &TfrmZentaroExportDataToHTML::rbFieldSortOrderClick);
    connect(btnFieldsExportMain, &QPushButton::clicked, this, &TfrmZentaroExportDataToHTML::btnFieldsExportMainClick);
    connect(btnFieldsSort, &QPushButton::clicked, this, &TfrmZentaroExportDataToHTML::btnFieldsSortClick);
}

// The defaults are set at the first show and not in the constructor, so the creator can still hand
// over ids and counts in between. A later show of the same dialog keeps what the user has chosen.
void TfrmZentaroExportDataToHTML::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    SetDefaultOptions();
    SetControlHints(this);
}

void TfrmZentaroExportDataToHTML::closeEvent(QCloseEvent* event)
{
    // A running export is stopped first; the window closes once it has ended.
    if (m_running) {
        m_stopRequested = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Puts each radio group in a defined state and writes the record counts into the labels, for
// example "Selected Records (3)" for three ids. Both edit buttons start disabled because the main
// form's fields and sort order are the defaults, and those are not edited here.
void TfrmZentaroExportDataToHTML::SetDefaultOptions()
{
    SetOptionEvents(true);
    rbPar11->setChecked(true);
    rbPar21->setChecked(true);
    rbPar31->setChecked(true);
    rbPar41->setChecked(true);
    rbPar53->setChecked(true);
    rbPar61->setChecked(true);
    chkIncludeFieldNames->setChecked(true);
    chkIncludeEmptyFields->setChecked(false);
    chkIncludeAdditionalTables->setChecked(false);
    rbPar11->setText(tr("Main Form Records") + QStringLiteral(" (%1)").arg(FiMainFormItems));
    rbPar12->setText(tr("All Records") + QStringLiteral(" (%1)").arg(FiAllItems));
    // Without handed ids there is nothing to export as "Selected Records".
    const bool selected = !FstItemsIDs.isEmpty();
    rbPar13->setEnabled(selected);
    rbPar13->setText(selected ? tr("Selected Records") + QStringLiteral(" (%1)").arg(FstItemsIDs.size())
                              : tr("Selected Records"));
    btnFieldsExportMain->setEnabled(false);
    btnFieldsSort->setEnabled(false);
    SetOptionEvents(false);
}

// True silences the option handlers and false lets them work again. It is a plain flag and not a
// counter, so with nested use the inner false would end the outer silence as well.
void TfrmZentaroExportDataToHTML::SetOptionEvents(bool AClear)
{
    m_optionEventsCleared = AClear;
}

// Each number is the position of the checked button in its group, counted from 1, and the last
// branch answers 1. With rbPar12 and rbPar53 checked, records is 2 and qualifier is 3.
// LoadSettings() and ExportRecords() rely on the same numbering.
TExportHTMLOptions TfrmZentaroExportDataToHTML::Options() const
{
    TExportHTMLOptions o;
    o.records = rbPar13->isChecked() ? 3 : rbPar12->isChecked() ? 2 : 1;
    o.fields = rbPar23->isChecked() ? 3 : rbPar22->isChecked() ? 2 : 1;
    o.sort = rbPar32->isChecked() ? 2 : 1;
    o.existing = rbPar42->isChecked() ? 2 : 1;
    o.qualifier = rbPar53->isChecked() ? 3 : rbPar52->isChecked() ? 2 : 1;
    o.fieldNames = chkIncludeFieldNames->isChecked();
    o.emptyFields = chkIncludeEmptyFields->isChecked();
    o.additional = chkIncludeAdditionalTables->isChecked();
    return o;
}

// Enables the edit button for the two choices whose fields can be picked, and fills the lists
// behind the chosen one. This has to happen before an export, which reads the Fst lists as they
// are.
void TfrmZentaroExportDataToHTML::rbFieldToExportClick()
{
    if (m_optionEventsCleared)
        return;
    btnFieldsExportMain->setEnabled(!rbPar21->isChecked());
    if (rbPar22->isChecked()) {
        // Only an empty list is filled, so switching to another choice and back keeps an order or
        // selection taken from the picker.
        if (FstExportFieldsAll.isEmpty())
            FstExportFieldsAll = namesOf(DMZentaroTemp ? DMZentaroTemp->cdsExportFieldParametersMain : nullptr);
        if (FstExportFieldsQuantitiesAll.isEmpty())
            FstExportFieldsQuantitiesAll = namesOf(DMZentaroTemp ? DMZentaroTemp->cdsExportFieldParametersQuantites : nullptr);
        if (FstExportFieldsPurchasesAll.isEmpty())
            FstExportFieldsPurchasesAll = namesOf(DMZentaroTemp ? DMZentaroTemp->cdsExportFieldParametersPurchase : nullptr);
        if (FstExportFieldsSalesAll.isEmpty())
            FstExportFieldsSalesAll = namesOf(DMZentaroTemp ? DMZentaroTemp->cdsExportFieldParametersSales : nullptr);
    } else if (rbPar23->isChecked()) {
        if (FstExportFieldsCustom.isEmpty())
            FstExportFieldsCustom = kCustomMain;
        if (FstExportFieldsQuantitiesCustom.isEmpty())
            FstExportFieldsQuantitiesCustom = kCustomQuantities;
        if (FstExportFieldsPurchasesCustom.isEmpty())
            FstExportFieldsPurchasesCustom = kCustomPurchases;
        if (FstExportFieldsSalesCustom.isEmpty())
            FstExportFieldsSalesCustom = kCustomSales;
    }
}

void TfrmZentaroExportDataToHTML::rbFieldSortOrderClick()
{
    if (m_optionEventsCleared)
        return;
    // The sort picker edits the custom list alone, so its button follows the custom choice. The
    // default keys are put in only when no sort fields have been chosen or loaded yet.
    btnFieldsSort->setEnabled(rbPar32->isChecked());
    if (rbPar32->isChecked() && FstSortFieldsCustom.isEmpty())
        FstSortFieldsCustom = kCustomSort;
}

// Worked out anew from the main field list at each call. Sort entries from the picker and from
// saved settings are both checked against these keys, and the export passes them on when it builds
// the custom order.
QStringList TfrmZentaroExportDataToHTML::sortKeys() const
{
    return ExportSortKeys(mainList());
}

// ---- pickers and the folder

void TfrmZentaroExportDataToHTML::btnFieldsExportMainClick()
{
    TfrmZentaroMultiSelectFieldsExport picker(this);
    // The picker starts from the list behind the checked choice, so it opens with the fields an
    // export would use at this moment. Cancelling leaves that list as it was.
    picker.FstFieldNames = rbPar22->isChecked() ? FstExportFieldsAll
                         : rbPar23->isChecked() ? FstExportFieldsCustom
                                                : FstExportFieldsMainForm;
    if (picker.exec() != QDialog::Accepted)
        return;
    TakeMainFields(picker.SelectedFields(), picker.list->rowCount());
}

// Stores the picked fields under the choice that is checked after the test below. With 5 of 40
// rows picked under "All Fields", the choice moves to "Custom Fields" and the 5 go into the custom
// list, while the full list stays whole. With all 40 picked, the choice stays and the full list
// takes their order.
void TfrmZentaroExportDataToHTML::TakeMainFields(const QStringList& ASelected, int ARowCount)
{
    if (ASelected.size() < ARowCount && rbPar22->isChecked()) {
        // Fewer than all fields is a custom choice, without the custom defaults.
        SetOptionEvents(true);
        rbPar23->setChecked(true);
        SetOptionEvents(false);
    }
    if (rbPar22->isChecked())
        FstExportFieldsAll = ASelected;
    else if (rbPar23->isChecked())
        FstExportFieldsCustom = ASelected;
}

void TfrmZentaroExportDataToHTML::btnFieldsSortClick()
{
    TfrmZentaroMultiSelectFieldsSortExport picker(this);
    picker.FstFieldNames = FstSortFieldsCustom;
    if (picker.exec() != QDialog::Accepted)
        return;
    TakeSortFields(picker.SelectedSortEntries());
}

// Entries pass through the same filter as those read from saved settings, so both ways into the
// custom sort list follow one rule.
void TfrmZentaroExportDataToHTML::TakeSortFields(const QStringList& AEntries)
{
    FstSortFieldsCustom = ExportValidSortEntries(AEntries, sortKeys());
}

void TfrmZentaroExportDataToHTML::dbeDestinationPathPropertiesButtonClick()
{
    const QString folder = FileDialogs().getExistingDirectory(
        tr("Destination Folder: ").trimmed(), ExportFolderDialogStart(dbeDestinationPath->text(), Settings->BackupFolder));
    // An empty answer means the folder dialog was cancelled; the path already entered is then
    // kept.
    if (!folder.isEmpty())
        dbeDestinationPath->setText(folder);
}

// ---- named settings

void TfrmZentaroExportDataToHTML::acnSaveExportSettingsExecute()
{
    TfrmZentaroExportSaveSettings dialog(this);
    dialog.FExportType = 2;
    dialog.dbeName->addItems(IniFile(Settings->IniExportHTMLUserSettings).sections());
    // The existing names are offered for overwriting, but the edit starts empty, so accepting the
    // dialog untouched passes an empty name on to the check in SaveSettings().
    dialog.dbeName->setCurrentText(QString());
    if (dialog.exec() != QDialog::Accepted)
        return;
    SaveSettings(dialog.dbeName->currentText().trimmed());
}

// Writes the current controls under the given name, together with all custom lists, even when
// another choice is checked at the moment. The file is written only by updateFile(), so its result
// decides whether the user gets a warning.
void TfrmZentaroExportDataToHTML::SaveSettings(const QString& AName)
{
    if (!ExportSettingsNameValid(AName))
        return;
    IniFile ini(Settings->IniExportHTMLUserSettings);
    WriteExportHTMLSettings(ini, AName.trimmed(), Options(), dbeDestinationPath->text(), dbeIndexFilename->text(),
                            dbeColumnCount->value(), FstExportFieldsCustom, FstExportFieldsQuantitiesCustom,
                            FstExportFieldsPurchasesCustom, FstExportFieldsSalesCustom, FstSortFieldsCustom);
    if (!ini.updateFile())
        ShowWarning(tr("Could not create file") + QStringLiteral(": ") + ExportQuotedPath(ini.fileName()));
}

void TfrmZentaroExportDataToHTML::acnLoadExportSettingsExecute()
{
    TfrmZentaroExportLoadSettings dialog(this);
    dialog.FExportType = 2;
    dialog.dbeName->addItems(IniFile(Settings->IniExportHTMLUserSettings).sections());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.dbeName->currentText().trimmed();
    if (name.isEmpty())
        return;
    LoadSettings(name);
}

// Reads the named settings and sets controls and lists from them. As the option handlers stay
// silent meanwhile, the work they would do, enabling the edit buttons and filling the list of all
// fields, is done here by hand.
void TfrmZentaroExportDataToHTML::LoadSettings(const QString& AName)
{
    SetOptionEvents(true);
    // Switches the handlers back on when the function is left, also when reading the settings
    // throws; otherwise later clicks on the options would have no effect.
    struct Restore
    {
        TfrmZentaroExportDataToHTML* d;
        ~Restore() { d->SetOptionEvents(false); }
    } restore{this};

    const IniFile ini(Settings->IniExportHTMLUserSettings);
    const TExportHTMLSettings s = ReadExportHTMLSettings(ini, AName);
    dbeDestinationPath->setText(s.destination);
    dbeIndexFilename->setText(s.indexFileName);
    dbeColumnCount->setValue(s.columnCount);
    // Starts from the options now on screen, so a value that the stored digits do not set keeps
    // its present state. Whether "Selected Records" can be chosen is passed along, since that
    // depends on the ids of this dialog and not on the saved settings.
    TExportHTMLOptions o = Options();
    ApplyHTMLParametersChecked(s.parametersChecked, o, rbPar13->isEnabled());
    const QString digits = s.parametersChecked;
    (o.records == 3 ? rbPar13 : o.records == 2 ? rbPar12 : rbPar11)->setChecked(true);
    (o.fields == 3 ? rbPar23 : o.fields == 2 ? rbPar22 : rbPar21)->setChecked(true);
    // The second character is the field choice, and mid() counts from 0. Only a 3 there brings in
    // the stored custom fields; with any other value, or a string too short, the list already in
    // the dialog stays.
    if (digits.mid(1, 1) == QLatin1String("3")) {
        FstExportFieldsCustom = s.fields;
        // The eighth character decides about the quantities, purchases and sales lists. It is
        // looked at only inside the custom choice, so these three are replaced together or not at
        // all.
        if (digits.mid(7, 1) == QLatin1String("1")) {
            FstExportFieldsQuantitiesCustom = s.quantities;
            FstExportFieldsPurchasesCustom = s.purchases;
            FstExportFieldsSalesCustom = s.sales;
        }
    }
    // Checking a button from code sends no clicked signal, so the list that a click on "All
    // Fields" would fill is filled here. Without it an export right after loading could start with
    // no fields.
    if (o.fields == 2 && FstExportFieldsAll.isEmpty())
        FstExportFieldsAll = namesOf(DMZentaroTemp ? DMZentaroTemp->cdsExportFieldParametersMain : nullptr);
    btnFieldsExportMain->setEnabled(o.fields != 1);
    (o.sort == 2 ? rbPar32 : rbPar31)->setChecked(true);
    // Only known sort keys come back; any other entry is dropped.
    if (digits.mid(2, 1) == QLatin1String("2"))
        FstSortFieldsCustom = ExportValidSortEntries(s.sort, sortKeys());
    btnFieldsSort->setEnabled(o.sort == 2);
    (o.existing == 2 ? rbPar42 : rbPar41)->setChecked(true);
    (o.qualifier == 3 ? rbPar53 : o.qualifier == 2 ? rbPar52 : rbPar51)->setChecked(true);
    chkIncludeFieldNames->setChecked(o.fieldNames);
    chkIncludeEmptyFields->setChecked(o.emptyFields);
}

// ---- the writer

void TfrmZentaroExportDataToHTML::SetStatusText(const QString& AText)
{
    lblStatus->setText(AText);
    // Paints at once, because the export that follows keeps the user-interface thread busy and an
    // ordinary update would wait for the event loop.
    lblStatus->repaint();
}

void TfrmZentaroExportDataToHTML::ShowProgress(bool AShow, int AMaximum)
{
    // The maximum is at least 1 because a progress bar with the range 0 to 0 shows a busy
    // animation. Hiding the bar puts the range back to 100.
    progressBar->setMaximum(AShow ? std::max(AMaximum, 1) : 100);
    progressBar->setValue(0);
    progressBar->setVisible(AShow);
}

void TfrmZentaroExportDataToHTML::acnExportExecute()
{
    ExportRecords();
}

void TfrmZentaroExportDataToHTML::acnCancelCloseExecute()
{
    // During a run this only asks for a stop, since the export is still using the dialog and its
    // controls further up the call stack.
    if (m_running) {
        m_stopRequested = true;
        return;
    }
    reject();
}

// Works out the enabled states that depend on the options, by the same rules as the click
// handlers. It must run after EnableFormControls(), which works on the form as a whole, or its
// results would be overwritten.
void TfrmZentaroExportDataToHTML::restoreEnabledStates()
{
    rbPar13->setEnabled(!FstItemsIDs.isEmpty());
    btnFieldsExportMain->setEnabled(!rbPar21->isChecked());
    btnFieldsSort->setEnabled(rbPar32->isChecked());
    acnStop->setEnabled(false);
    for (QToolButton* b : findChildren<QToolButton*>())
        if (b->defaultAction() == acnStop)
            b->setEnabled(false);
}

// Checks the target, opens the index file, builds the request and runs it, in that order, so a bad
// folder or file name is reported before any control is locked. The early returns all lie before
// m_running is set and therefore have nothing to restore.
void TfrmZentaroExportDataToHTML::ExportRecords()
{
    // The run handles events now and then, so another export could be triggered from inside it;
    // the flag turns that call away.
    if (m_running)
        return;
    const TExportHTMLOptions o = Options();
    const QString folderMessage = tr("Could not create folder") + QStringLiteral(": ");

    // The destination: with "/" at its end (the edit shows it), created when missing.
    const QString dest = ExportFolderWithSeparator(dbeDestinationPath->text());
    dbeDestinationPath->setText(dest);
    if (!ExportEnsureFolder(dest)) {
        ShowWarning(folderMessage + ExportQuotedPath(dest));
        return;
    }
    // The name is trimmed first, so one made of blanks counts as empty. An empty name would make
    // indexPath the folder itself, and a name that belongs to an existing folder cannot be opened
    // as a file either.
    const QString indexName = dbeIndexFilename->text().trimmed();
    const QString indexPath = dest + indexName;
    if (indexName.isEmpty() || QFileInfo(indexPath).isDir()) {
        ShowWarning(tr("Could not create file") + QStringLiteral(": ") + ExportQuotedPath(indexPath));
        return;
    }
    // The question has to come before the file is opened, because opening with Truncate empties an
    // existing file at once.
    if (QFile::exists(indexPath)) {
        const QString text = tr("File") + QStringLiteral(" \"") + ExportQuotedPath(indexPath) + QStringLiteral("\" ")
            + tr("already exists, do you want to overwrite it?");
        if (AskConfirmation(text) != TMsgDlgBtn::mbYes)
            return;
    }
    QFile index(indexPath);
    if (!index.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ShowWarning(tr("Could not create file") + QStringLiteral(": ") + ExportQuotedPath(indexPath));
        return;
    }
    // UTF-8 with a byte-order mark: the tables have no head to declare the encoding.
    index.write("\xEF\xBB\xBF");
    const QString images = dest + QStringLiteral("Images/");
    if (!ExportEnsureFolder(images)) {
        index.close();
        ShowWarning(folderMessage + ExportQuotedPath(images));
        return;
    }

    TExportHTMLRequest r;
    // The count only feeds the progress bar here; the condition below goes with the same choice.
    // For three selected ids the count is 3 and the condition is built from those ids, while "All
    // Records" passes an empty condition.
    r.count = o.records == 3 ? int(FstItemsIDs.size()) : o.records == 2 ? FiAllItems : FiMainFormItems;
    r.where = o.records == 1 ? FsMainFormFilter : o.records == 3 ? ExportSelectedWhere(FstItemsIDs) : QString();
    r.fields = o.fields == 1 ? FstExportFieldsMainForm : o.fields == 2 ? FstExportFieldsAll : FstExportFieldsCustom;
    // The main form's sort order is passed on as it stands. The custom list is first turned into
    // an order by ExportCustomOrderBy(), which is given the known sort keys as well.
    r.orderBy = o.sort == 1 ? FsMainFormSortOrder : ExportCustomOrderBy(FstSortFieldsCustom, sortKeys());
    r.mainList = mainList();
    r.fieldNames = o.fieldNames;
    r.emptyFields = o.emptyFields;
    r.qualifier = ExportQualifierChar(o.qualifier);
    r.largePictures = rbPar62->isChecked();
    r.skipExisting = o.existing == 2;
    r.columnCount = dbeColumnCount->value();
    // Made absolute because the destination may have been typed as a relative path. The slash is
    // then added if it is absent, so the folder ends with one in either case.
    r.imagesFolder = QFileInfo(images).absoluteFilePath();
    if (!r.imagesFolder.endsWith(QLatin1Char('/')))
        r.imagesFolder += QLatin1Char('/');

    HourGlass hourglass;
    // Set together with a cleared stop flag, so a stop asked for in an earlier run cannot end this
    // one. From here on closing the window and cancelling only request a stop.
    m_running = true;
    m_stopRequested = false;
    DisableFormControls(nullptr, this);
    // The status, the progress and the Stop button stay usable while the files are written.
    for (QWidget* w : findChildren<QStatusBar*>())
        w->setEnabled(true);
    for (QToolButton* b : findChildren<QToolButton*>())
        if (b->defaultAction() == acnStop)
            b->setEnabled(true);
    acnStop->setEnabled(true);
    SetStatusText(tr("Exporting Records..."));
    ShowProgress(true, r.count);

    TExportRunSink sink;
    // The bar ignores values above its maximum, so n is capped in case more items are written than
    // were counted. Events are handled when n is a multiple of 10: a click on Stop made after item
    // 13 is normally noticed at item 20.
    sink.itemWritten = [&](int n) {
        progressBar->setValue(std::min(n, progressBar->maximum()));
        if (n % 10 == 0)
            QApplication::processEvents();
    };
    // Reads the member at each call and not a copy, so a click handled by processEvents() is seen
    // the next time the exporter asks.
    sink.stopRequested = [this] { return m_stopRequested; };

    TExportRunResult result;
    QString error;
    try {
        // A missing connection is thrown as an error so that it takes the same way as a failed
        // export: the file is closed, the controls come back, and the message is shown last.
        if (!DMZentaro || !DMZentaro->FDConnection1 || !DMZentaro->FDConnection1->connected())
            throw std::runtime_error(tr("No database is open.").toStdString());
        result = ExportHTMLRun(DMZentaro->FDConnection1->attachment(), r, index, sink);
    } catch (const fb::Error& e) {
        error = e.message();
    } catch (const std::exception& e) {
        // what() is read as UTF-8, which matches toStdString() above, so translated text with
        // accents survives the round trip.
        error = QString::fromUtf8(e.what());
    }
    index.close();

    // Always at the end, also after a stop or an error.
    SetStatusText(QString());
    ShowProgress(false);
    EnableFormControls(nullptr, this);
    restoreEnabledStates();
    m_running = false;

    // An error is looked at first, because result then still holds its initial values and says
    // nothing about the run. The dialog stays open, so the options can be changed and the export
    // tried again.
    if (!error.isEmpty()) {
        ShowError(error);
        return;
    }
    // A stopped run reports how many records were written and also leaves the dialog open.
    if (result.stopped) {
        ShowInformation(tr("The export was stopped: %1 records written to").arg(result.items) + QStringLiteral(" \"")
                        + indexPath + QLatin1Char('"'));
        return;
    }
    ShowInformation(QString::number(result.items) + QLatin1Char(' ') + tr("Records exported to") + QStringLiteral(" \"")
                    + indexPath + QLatin1Char('"'));
    // Reached only by a run that ended without an error or a stop, so an accepted dialog tells the
    // caller that the export was completed.
    accept();
}
