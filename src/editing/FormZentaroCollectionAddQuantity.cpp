/*
 * Edits one quantity row of the caller's dataset in a modal dialog. The constructor ties the
 * editors to column names through one TZentaroRowFields object, SetDataSource() then points that
 * object at the dataset, and exec() runs the dialog. The editors write into the row as the user
 * works, so OK merely checks that the texts can be taken and Cancel does not restore the old
 * values by itself. The pick lists draw on datasets of the shared DMZentaroList, and the list
 * functions answer null without it.
 */
#include "editing/FormZentaroCollectionAddQuantity.h"

#include "data/DataModuleZentaroList.h"
#include "data/ZentaroSave.h"
#include "editing/ZentaroRowDialogFields.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/data/Query.h"
#include "ui_FormZentaroCollectionAddQuantity.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Unlike the three list functions below, this one opens its dataset when it is closed, because the
// row holds the condition as an ID and the name has to be looked up.
Query* conditionList()
{
    if (!DMZentaroList || !DMZentaroList->tabCondition)
        return nullptr;
    if (!DMZentaroList->tabCondition->active())
        RunCommand([] { DMZentaroList->SetDataSetCondition(true); });
    return DMZentaroList->tabCondition;
}

// The lists of values in use, read on first use.
Query* certifiedByList() { return DMZentaroList ? DMZentaroList->tabCertifiedBy : nullptr; }
Query* albumList() { return DMZentaroList ? DMZentaroList->tabAlbum : nullptr; }
Query* location1List() { return DMZentaroList ? DMZentaroList->tabLocation1 : nullptr; }

} // namespace

// CustomizeWindowHint drops the platform's default title bar buttons, so the title and the close
// button have to be asked for by name.
TfrmZentaroCollectionAddQuantity::TfrmZentaroCollectionAddQuantity(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TfrmZentaroCollectionAddQuantity>()), m_fields(new TZentaroRowFields(this))
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmZentaroCollectionAddQuantity"));
    dbeCondition = ui->dbeCondition;
    dbeCertifiedBy = ui->dbeCertifiedBy;
    dbeQuantityHave = ui->dbeQuantityHave;
    dbeQuantityWish = ui->dbeQuantityWish;
    dbeQuantityTrade = ui->dbeQuantityTrade;
    dbeQuantitySell = ui->dbeQuantitySell;
    dbeSellValue = ui->dbeSellValue;
    dbeValuePrice = ui->dbeValuePrice;
    dbeValueEstValue = ui->dbeValueEstValue;
    dbeCatalogValue = ui->dbeCatalogValue;
    dbeCatalogValue2 = ui->dbeCatalogValue2;
    dbeLocationAlbum = ui->dbeLocationAlbum;
    dbeLocationAlbumPage = ui->dbeLocationAlbumPage;
    dbeLocation1 = ui->dbeLocation1;
    dbeNote = ui->dbeNote;
    btnOK = ui->btnOK;
    btnCancel = ui->btnCancel;
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TfrmZentaroCollectionAddQuantity::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmZentaroCollectionAddQuantity::btnCancelClick);

    m_fields->addLookup(dbeCondition, QStringLiteral("CON_ID"), &conditionList);
    m_fields->addValueList(dbeCertifiedBy, QStringLiteral("CERTIFIED_BY"), 100, &certifiedByList,
                           QStringLiteral("CERTIFIED_BY"), [] { DMZentaroList->SetDataSetCertifiedBy(true); });
    m_fields->addInteger(dbeQuantityHave, QStringLiteral("QUANTITY_HAVE"));
    m_fields->addInteger(dbeQuantityWish, QStringLiteral("QUANTITY_WISH"));
    m_fields->addInteger(dbeQuantityTrade, QStringLiteral("QUANTITY_TRADE"));
    m_fields->addInteger(dbeQuantitySell, QStringLiteral("QUANTITY_SELL"));
    m_fields->addMoney(dbeSellValue, QStringLiteral("VALUE_SELL"));
    m_fields->addMoney(dbeValuePrice, QStringLiteral("VALUE_PRICE"));
    m_fields->addMoney(dbeValueEstValue, QStringLiteral("VALUE_ESTIMATE_VALUE"));
    m_fields->addMoney(dbeCatalogValue, QStringLiteral("VALUE_CATALOG"));
    m_fields->addMoney(dbeCatalogValue2, QStringLiteral("VALUE_CATALOG_2"));
    m_fields->addValueList(dbeLocationAlbum, QStringLiteral("LOCATION_ALBUM"), 100, &albumList,
                           QStringLiteral("LOCATION_ALBUM"), [] { DMZentaroList->SetDataSetAlbum(true); });
    m_fields->addText(dbeLocationAlbumPage, QStringLiteral("LOCATION_ALBUM_PAGE"), 50);
    m_fields->addValueList(dbeLocation1, QStringLiteral("LOCATION1"), 100, &location1List, QStringLiteral("LOCATION1"),
                           [] { DMZentaroList->SetDataSetLocation1(true); });
    m_fields->addMemo(dbeNote, QStringLiteral("NOTE"), 4000);

    // The drop-down part of a combo box scrolls in a view of its own, so the mode goes to view()
    // and not to the box.
    const ui::ScrollbarMode mode = GetScrollbarMode(-1);
    for (QComboBox* list : {dbeCondition, dbeCertifiedBy, dbeLocationAlbum, dbeLocation1})
        if (list->view())
            ui::applyScrollbarMode(list->view(), mode);
    ui::applyScrollbarMode(dbeNote, mode);
}

TfrmZentaroCollectionAddQuantity::~TfrmZentaroCollectionAddQuantity() = default;

// On Cancel the row still holds what was typed and is still in insert or edit state; the caller
// has to cancel it, as it has to post it after OK.
bool TfrmZentaroCollectionAddQuantity::Run(DataSet& ARows, QWidget* AParent)
{
    TfrmZentaroCollectionAddQuantity dialog(AParent);
    dialog.SetDataSource(&ARows);
    return dialog.exec() == QDialog::Accepted;
}

void TfrmZentaroCollectionAddQuantity::SetDataSource(DataSet* ADataSet)
{
    m_fields->setDataSet(ADataSet);
}

DataSet* TfrmZentaroCollectionAddQuantity::DataSource() const
{
    return m_fields->dataSet();
}

QString TfrmZentaroCollectionAddQuantity::ConditionName() const
{
    // Index 0 counts as no condition, like -1, so a name is given from index 1 on; the text shown
    // at index 0 never reaches the caller's CONDITION column.
    return dbeCondition->currentIndex() > 0 ? dbeCondition->currentText() : QString();
}

void TfrmZentaroCollectionAddQuantity::btnOKClick()
{
    // Moving the focus on ends an edit in progress (the editors write every change at once).
    focusNextChild();
    QString message;
    // invalidEditor() gives the editor whose text cannot be taken and fills in the message. The
    // focus moves there before the warning, so the user is back in the right field once it is
    // closed, and the dialog stays open.
    if (QWidget* invalid = m_fields->invalidEditor(&message)) {
        invalid->setFocus();
        ShowWarning(message);
        return;
    }
    accept();
}

void TfrmZentaroCollectionAddQuantity::btnCancelClick()
{
    reject();
}

void TfrmZentaroCollectionAddQuantity::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The money format is read from the settings at each showing and not in the constructor, so
    // the editors follow the format in force when the dialog appears.
    m_fields->setMoneyFormats(Settings->DisplayFormatShow);
    SetLabelHints(this);
    SetControlHints(this);
    dbeCondition->setFocus();
}

void TfrmZentaroCollectionAddQuantity::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}
