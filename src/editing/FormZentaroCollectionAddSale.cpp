/*
 * Lets the user fill in one sale row of the caller's dataset in a modal dialog and answers with a
 * bool for OK; the constructor hands the generated form's widgets to the base class, which holds
 * the shared editing behaviour.
 */
#include "editing/FormZentaroCollectionAddSale.h"

#include "ui_FormZentaroCollectionAddSale.h"

TfrmZentaroCollectionAddSale::TfrmZentaroCollectionAddSale(QWidget* parent)
    : TZentaroMoneyRowDialog(QStringLiteral("SALE_"), parent), ui(std::make_unique<Ui::TfrmZentaroCollectionAddSale>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmZentaroCollectionAddSale"));
    labMultiAdd = ui->labMultiAdd;
    dbeDate = ui->dbeDate;
    dbeQuantity = ui->dbeQuantity;
    dbeValue = ui->dbeValue;
    dbeSum = ui->dbeSum;
    dbeSoldToName = ui->dbeSoldToName;
    dbeCondition = ui->dbeCondition;
    dbeCertificat = ui->dbeCertificat;
    dbeNote = ui->dbeNote;
    btnPeopleList = ui->btnPeopleList;
    btnConditionList = ui->btnConditionList;
    btnOK = ui->btnOK;
    btnCancel = ui->btnCancel;
    // The buyer's box is a member of this class and not of the base, so it goes in as an argument.
    InitEditors(dbeSoldToName);
}

TfrmZentaroCollectionAddSale::~TfrmZentaroCollectionAddSale() = default;

bool TfrmZentaroCollectionAddSale::Run(DataSet& ARows, QWidget* AParent, const QString& AMultiAddText)
{
    TfrmZentaroCollectionAddSale dialog(AParent);
    dialog.SetDataSource(&ARows);
    dialog.SetMultiAddText(AMultiAddText);
    return dialog.exec() == QDialog::Accepted;
}

void TfrmZentaroCollectionAddSale::RetranslateUi()
{
    // retranslateUi() would leave the form's own text in the label, so the caller's text and its
    // visibility are kept over the call.
    const QString multiAdd = labMultiAdd->text();
    const bool shown = !labMultiAdd->isHidden();
    ui->retranslateUi(this);
    labMultiAdd->setText(multiAdd);
    labMultiAdd->setVisible(shown);
}
