#pragma once

// "Additional Catalog Codes": which published catalogue's number a catalog import writes into
// each of the item's four catalogue columns (Catalog, Catalog 2, Custom 1, Custom 2). OK stores
// the choice in the four settings CatalogMappingField*; they are saved with the other user
// settings. The rule that uses them: framework/ZentaroCatalogCodeMapping.h.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class TfrmZentaroMapCatalogCodes : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroMapCatalogCodes(QWidget* parent = nullptr);

    QComboBox* cbCatalog = nullptr;
    QComboBox* cbCatalog2 = nullptr;
    QComboBox* cbCustom1 = nullptr;
    QComboBox* cbCustom2 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The title a catalogue (1..26) is listed by.
    static QString CatalogTitle(int ACatalog);

    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    QLabel* m_labels[4] = {};
};
