/*
 * Lets the user type one line of text: the caller may fill dbeCondition before exec and reads it
 * after OK, and nothing is trimmed or checked here.
 */
#include "lists/FormZentaroListConditionAdd.h"

#include "framework/HvxFunctions.h"
#include "ui_FormZentaroListConditionAdd.h"

#include <QEvent>

TfrmZentaroListConditionAdd::TfrmZentaroListConditionAdd(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmZentaroListConditionAdd>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmZentaroListConditionAdd"));
    dbeCondition = ui->dbeCondition;
    btnOK = ui->btnOK;
    btnCancel = ui->btnCancel;
    // CustomizeWindowHint drops the default title bar buttons and WindowTitleHint brings back just
    // the title, so OK, Cancel and the keyboard close the dialog.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmZentaroListConditionAdd::~TfrmZentaroListConditionAdd() = default;

void TfrmZentaroListConditionAdd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SetLabelHints(this);
    SetControlHints(this);
    // Typing can start at once each time the dialog appears.
    dbeCondition->setFocus();
}

void TfrmZentaroListConditionAdd::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && ui)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}
