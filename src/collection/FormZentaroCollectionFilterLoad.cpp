/*
 * Lets the user choose a saved filter by name or delete it, without reading what the filter holds.
 * Both button handlers take the name from FilterName(), so they work on the same trimmed text. The
 * OK handler accepts only with a name, while cancelling and a completed deletion both end as
 * rejected.
 */
#include "collection/FormZentaroCollectionFilterLoad.h"

#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/ini/IniFile.h"
#include "ui_FormZentaroCollectionFilterLoad.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

TfrmZentaroCollectionFilterLoad::TfrmZentaroCollectionFilterLoad(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmZentaroCollectionFilterLoad>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmZentaroCollectionFilterLoad"));
    labFilters = ui->labFilters;
    cbFilters = ui->cbFilters;
    btnOK = ui->btnOK;
    btnCancel = ui->btnCancel;
    btnDelete = ui->btnDelete;
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    cbFilters->setMaxVisibleItems(15);
    cbFilters->view()->setMinimumWidth(250);
    connect(btnOK, &QPushButton::clicked, this, &TfrmZentaroCollectionFilterLoad::btnOKClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmZentaroCollectionFilterLoad::btnDeleteClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares that class.
TfrmZentaroCollectionFilterLoad::~TfrmZentaroCollectionFilterLoad() = default;

QString TfrmZentaroCollectionFilterLoad::FilterName() const
{
    return cbFilters->currentText().trimmed();
}

void TfrmZentaroCollectionFilterLoad::btnOKClick()
{
    // Moving the focus lets the focused widget do its focus-out handling before the name is read.
    focusNextChild();
    if (FilterName().isEmpty()) {
        cbFilters->setFocus();
        return;
    }
    accept();
}

void TfrmZentaroCollectionFilterLoad::btnDeleteClick()
{
    const QString name = FilterName();
    if (name.isEmpty())
        return;
    if (AskConfirmation(tr("Are you sure that you want to delete the selected filter?")) != TMsgDlgBtn::mbYes)
        return;
    IniFile ini(Settings->IniUserFilters);
    // With auto-save off the write is left to updateFile(), whose result decides between the error
    // message and closing.
    ini.setAutoSave(false);
    ini.eraseSection(name);
    if (!ini.updateFile()) {
        // The dialog stays open; the filter is still there.
        ShowError(tr("The file of saved filters cannot be written:") + QStringLiteral("\n") + Settings->IniUserFilters);
        return;
    }
    // The combo box still lists the erased name, so closing keeps it from being chosen in this
    // run.
    reject();
}

void TfrmZentaroCollectionFilterLoad::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SetControlHints(this);
    cbFilters->setFocus();
}

void TfrmZentaroCollectionFilterLoad::changeEvent(QEvent* event)
{
    // btnOK is null until setupUi() has run; before that there are no widgets to retranslate.
    if (event->type() == QEvent::LanguageChange && btnOK)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}
