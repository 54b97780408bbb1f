#pragma once

// "Online Auctions": a search phrase built from parts of the focused item (country, year,
// catalogue numbers), editable, opened as a search of eBay or Delcampe in the web browser.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TfrmZentaroDlgOnlineAuctions : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroDlgOnlineAuctions(QWidget* parent = nullptr);

    // The focused item's columns, set before the dialog is shown.
    QString FCountry;
    QString FYear;
    QString FWorldCoinsNo;
    QString FCatalogNo;
    QString FCatalog2No;

    QCheckBox* cbCountry = nullptr;
    QCheckBox* cbYear = nullptr;
    QCheckBox* cbWorldCoinsNo = nullptr;
    QCheckBox* cbCatalogNo = nullptr;
    QCheckBox* cbCatalog2No = nullptr;
    QLineEdit* dbeSearchKeyword = nullptr;
    QCheckBox* chkCloseAfterSearch = nullptr;
    QPushButton* btnGotoeBay = nullptr;
    QPushButton* btnGotoDelcampe = nullptr;
    QPushButton* btnClose = nullptr;

    // The catalogue boxes take the user's own catalogue names.
    void SetCatalogCaptions();
    // The phrase from the ticked parts; replaces whatever the editor holds.
    void BuildSearchKeyword();
    void btnGotoeBayClick();
    void btnGotoDelcampeClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
};
