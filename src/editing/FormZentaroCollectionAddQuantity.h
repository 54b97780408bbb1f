#pragma once

// "Add Quantity": one holding row of an item, in the columns of CON_COLLECTION_QUANTITES or of
// the caller's view of them: the condition (CON_ID, a pick list of the conditions), who
// certified it (CERTIFIED_BY), the quantities had, wished, offered for trade and for sale
// (QUANTITY_HAVE, QUANTITY_WISH, QUANTITY_TRADE, QUANTITY_SELL), the values (VALUE_SELL,
// VALUE_PRICE, VALUE_ESTIMATE_VALUE, VALUE_CATALOG, VALUE_CATALOG_2), the album and its page,
// the location (LOCATION_ALBUM, LOCATION_ALBUM_PAGE, LOCATION1) and a note (NOTE).
//
// The dialog edits the current row of the caller's dataset and posts nothing; the calling
// protocol is in framework/ZentaroRowDialogs.h. The caller that keeps the condition's name
// beside its id copies ConditionName() into CONDITION before it posts. OK always takes the row,
// unless a number does not read as one (the focus stays there and the dialog says why).
//
//   rows.insert();   // or rows.edit()
//   if (TfrmZentaroCollectionAddQuantity::Run(rows, this))
//       ...POS, post the row (PostRecord), save...
//   else
//       rows.cancel();
//
// The certification, album and location lists are read when the user first enters, types
// into or clicks them; a stored text that is not (or no longer) in its list still shows.

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmZentaroCollectionAddQuantity;
}
class DataSet;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TZentaroRowFields;

class TfrmZentaroCollectionAddQuantity : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroCollectionAddQuantity(QWidget* parent = nullptr);
    ~TfrmZentaroCollectionAddQuantity() override;

    // Shows the dialog modally over AParent on the current row of ARows (in insert or edit
    // state). True for OK.
    static bool Run(DataSet& ARows, QWidget* AParent);

    // Binds the editors to the current row of ADataSet (the data source dsQuantity).
    void SetDataSource(DataSet* ADataSet);
    DataSet* DataSource() const;
    // The name of the condition chosen (the text dbeCondition shows); empty for none.
    QString ConditionName() const;

    QComboBox* dbeCondition = nullptr;
    QComboBox* dbeCertifiedBy = nullptr;
    QLineEdit* dbeQuantityHave = nullptr;
    QLineEdit* dbeQuantityWish = nullptr;
    QLineEdit* dbeQuantityTrade = nullptr;
    QLineEdit* dbeQuantitySell = nullptr;
    QLineEdit* dbeSellValue = nullptr;
    QLineEdit* dbeValuePrice = nullptr;
    QLineEdit* dbeValueEstValue = nullptr;
    QLineEdit* dbeCatalogValue = nullptr;
    QLineEdit* dbeCatalogValue2 = nullptr;
    QComboBox* dbeLocationAlbum = nullptr;
    QLineEdit* dbeLocationAlbumPage = nullptr;
    QComboBox* dbeLocation1 = nullptr;
    QPlainTextEdit* dbeNote = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

public Q_SLOTS:
    void btnOKClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmZentaroCollectionAddQuantity> ui;
    TZentaroRowFields* m_fields = nullptr;
};
