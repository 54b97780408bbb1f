/*
 * Lets the user fill in one purchase row of the caller's dataset in a modal dialog and answers
 * with a bool for OK; the constructor hands the generated form's widgets to the base class, which
 * holds the shared editing behaviour.
 */
#include "editing/FormZentaroCollectionAddPurchase.h"

#include "ui_FormZentaroCollectionAddPurchase.h"

TfrmZentaroCollectionAddPurchase::TfrmZentaroCollectionAddPurchase(QWidget* parent)
    : TZentaroMoneyRowDialog(QStringLiteral("PURCHASE_"), parent), ui(std::make_unique<Ui::TfrmZentaroCollectionAddPurchase>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmZentaroCollectionAddPurchase"));
    labMultiAdd = ui->labMultiAdd;
    dbeDate = ui->dbeDate;
    dbeQuantity = ui->dbeQuantity;
    dbeValue = ui->dbeValue;
    dbeSum = ui->dbeSum;
    dbePurchasedFromName = ui->dbePurchasedFromName;
    dbeCondition = ui->dbeCondition;
    dbeCertificat = ui->dbeCertificat;
    dbeNote = ui->dbeNote;
    btnPeopleList = ui->btnPeopleList;
    btnConditionList = ui->btnConditionList;
    btnOK = ui->btnOK;
    btnCancel = ui->btnCancel;
    // The person's box is a member of this class and not of the base, so it goes in as an
    // argument.
    InitEditors(dbePurchasedFromName);
}

TfrmZentaroCollectionAddPurchase::~TfrmZentaroCollectionAddPurchase() = default;

bool TfrmZentaroCollectionAddPurchase::Run(DataSet& ARows, QWidget* AParent, const QString& AMultiAddText)
{
    TfrmZentaroCollectionAddPurchase dialog(AParent);
    dialog.SetDataSource(&ARows);
    dialog.SetMultiAddText(AMultiAddText);
    return dialog.exec() == QDialog::Accepted;
}

void TfrmZentaroCollectionAddPurchase::RetranslateUi()
{
    // retranslateUi() writes the form's own label text, so the caller's text and its visibility
    // are put back afterwards. isHidden() also answers correctly while the dialog is not yet
    // shown.
    const QString multiAdd = labMultiAdd->text();
    const bool shown = !labMultiAdd->isHidden();
    ui->retranslateUi(this);
    labMultiAdd->setText(multiAdd);
    labMultiAdd->setVisible(shown);
}
