#pragma once

// The check list of the catalog's record fields that both field choices show: "Select Fields for
// Import" (which fields a search's insert writes) and "Select Fields for Update" (which fields an
// update run may change). The list holds the fields of cdsImportCoinFields that the choice
// offers, sorted by caption; a subclass says which it offers, which are ticked, and stores the
// ticks back on OK.

#include <QDialog>

#include <functional>

class DataSetModel;
class MemDataSet;
class QPushButton;
class QTableView;

class TZentaroFieldChoiceDialog : public QDialog
{
    Q_OBJECT

public:
    ~TZentaroFieldChoiceDialog() override;

    // Selected, ParameterName, SortOrder, Position, ParameterFieldIndex.
    MemDataSet* cdsFieldList = nullptr;
    DataSetModel* dsFieldList = nullptr;
    QTableView* dbgFieldList = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Fills the list from cdsImportCoinFields and the choice (done when the dialog is shown).
    void FillFieldList();

protected:
    TZentaroFieldChoiceDialog(QWidget* AParent, const QString& AObjectName);

    // Whether the field of this ParameterFieldIndex is listed, and whether it is ticked.
    virtual bool FieldOffered(const QString& AIndex) const = 0;
    virtual bool FieldSelected(const QString& AIndex) const = 0;
    // The window's caption, in the current language.
    virtual QString Title() const = 0;

    // Hands every listed field's index and tick to AStore (an empty mark counts as unticked).
    void ReadFieldList(const std::function<void(const QString& AIndex, bool ASelected)>& AStore) const;
    // Sets the texts of the current language; subclasses call it once they are built.
    void retranslate();

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
};
