#pragma once

// "Edit Drop-Down Fields": lists the distinct values of one free-text item column (series,
// denomination, currency, mint ...) and renames a value, or clears it, in every item of the
// collection at once (data/ZentaroDropdownFields.h). Each rename or clear is committed on its
// own; closing the window undoes nothing.
//
//   TfrmZentaroCollectionEditDropdownFields dlg(mainWindow);
//   dlg.exec();
//   if (dlg.FbDataSetRefresh) ...reload the lookup lists and the pages, light the sync button
//
// Three states: browsing (Edit, Delete, Close; the list; the value box read-only), editing
// (Save, Cancel, Close; the value box writable) and busy (nothing enabled) while a statement
// runs. The result is always Rejected.

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmZentaroCollectionEditDropdownFields;
}
class DataSetModel;
class QComboBox;
class QLineEdit;
class QListView;
class QPushButton;
class Query;

class TfrmZentaroCollectionEditDropdownFields : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroCollectionEditDropdownFields(QWidget* parent = nullptr);
    ~TfrmZentaroCollectionEditDropdownFields() override;

    enum class State { Browsing, Editing, Busy };

    // Some statement changed items while the window was open.
    bool FbDataSetRefresh = false;

    // ---- components (object names are the component names)
    Query* tabFieldValues = nullptr;  // FIELD_VALUE, on the second connection; changed in memory only
    DataSetModel* dsFieldValues = nullptr;
    QComboBox* cbFields = nullptr;    // item data: the field's value, 0 ... 15
    QListView* lstFieldValues = nullptr;
    QLineEdit* edtFieldValue = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnClose = nullptr;

    State state() const { return m_state; }
    // The chosen field's value (0: none chosen).
    int fieldValue() const;
    // Opens the value list of the field with that chooser value; 0 changes nothing.
    void SelectField(int AValue);

public Q_SLOTS:
    void btnEditClick();
    void btnCancelClick();
    void btnSaveClick();
    void btnDeleteClick();
    void btnCloseClick();
    // Escape and the title bar close as "Close" does.
    void reject() override;

protected:
    // Escape while editing cancels the edit instead of closing the window.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void fillFieldChooser();
    void setState(State AState);
    void cbFieldsChange(int AIndex);
    void showCurrentValue();
    QString currentValue() const;
    bool listHasRow() const;

    std::unique_ptr<Ui::TfrmZentaroCollectionEditDropdownFields> ui;
    State m_state = State::Browsing;
    int m_openField = 0;
    bool m_closing = false;
};
