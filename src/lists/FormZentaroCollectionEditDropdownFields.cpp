/*
 * Lets the user rename or remove the values used in one dropdown field. Choosing a field runs its
 * value query on the second connection and fills the list; Edit, Save and Delete work on the
 * list's current row. The change itself goes through DropdownFields, and the row is then adjusted
 * to match instead of running the query again. The state (Browsing, Editing or Busy) decides which
 * controls are enabled and which handlers act. FbDataSetRefresh records that a change succeeded,
 * and reject() reads it to decide whether to reopen the connection.
 */
#include "lists/FormZentaroCollectionEditDropdownFields.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroDropdownFields.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/ScrollbarMode.h"
#include "ui_FormZentaroCollectionEditDropdownFields.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace {

const QString kFieldValue = QStringLiteral("FIELD_VALUE");

} // namespace

TfrmZentaroCollectionEditDropdownFields::TfrmZentaroCollectionEditDropdownFields(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmZentaroCollectionEditDropdownFields>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmZentaroCollectionEditDropdownFields"));
    setSizeGripEnabled(true);
    cbFields = ui->cbFields;
    lstFieldValues = ui->lstFieldValues;
    edtFieldValue = ui->edtFieldValue;
    btnEdit = ui->btnEdit;
    btnDelete = ui->btnDelete;
    btnSave = ui->btnSave;
    btnCancel = ui->btnCancel;
    btnClose = ui->btnClose;

    tabFieldValues = new Query(this);
    tabFieldValues->setObjectName(QStringLiteral("tabFieldValues"));
    // The list mirrors what the statements did; it is never written back.
    tabFieldValues->setLogChanges(false);
    dsFieldValues = new DataSetModel(tabFieldValues, this);
    dsFieldValues->setObjectName(QStringLiteral("dsFieldValues"));
    dsFieldValues->setReadOnly(true);
    lstFieldValues->setModel(dsFieldValues);
    // Must follow setModel, which gives the view a new selection model.
    dsFieldValues->attachSelectionModel(lstFieldValues->selectionModel());
    ui::applyScrollbarMode(lstFieldValues, GetScrollbarMode());
    // While editing, the box holds the user's own text, which a move of the current row must not
    // overwrite.
    connect(tabFieldValues, &DataSet::currentChanged, this, [this] {
        if (m_state != State::Editing)
            showCurrentValue();
    });
    // A model reset clears the view's current index, so it is set again from the dataset's row; -1
    // stands for a closed dataset and selects nothing.
    connect(dsFieldValues, &QAbstractItemModel::modelReset, this, [this] {
        const int row = tabFieldValues->active() ? tabFieldValues->currentRow() : -1;
        if (row >= 0 && row < dsFieldValues->rowCount())
            lstFieldValues->selectionModel()->setCurrentIndex(dsFieldValues->index(row, 0),
                                                              QItemSelectionModel::ClearAndSelect);
        if (m_state != State::Editing)
            showCurrentValue();
    });

    connect(cbFields, &QComboBox::currentIndexChanged, this, &TfrmZentaroCollectionEditDropdownFields::cbFieldsChange);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmZentaroCollectionEditDropdownFields::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmZentaroCollectionEditDropdownFields::btnDeleteClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmZentaroCollectionEditDropdownFields::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmZentaroCollectionEditDropdownFields::btnCancelClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmZentaroCollectionEditDropdownFields::btnCloseClick);
    // Enter in the value box saves while editing, and starts editing while browsing.
    connect(edtFieldValue, &QLineEdit::returnPressed, this, [this] {
        if (m_state == State::Editing)
            btnSaveClick();
        else if (m_state == State::Browsing)
            btnEditClick();
    });
    // A double click on a value starts editing it.
    connect(lstFieldValues, &QListView::doubleClicked, this, [this] { btnEditClick(); });
    // In a dialog, Enter also clicks an auto-default button. Without this, Enter in the value box
    // could trigger a button besides the handler above.
    for (QPushButton* b : {btnEdit, btnDelete, btnSave, btnCancel, btnClose})
        b->setAutoDefault(false);

    // The chooser is filled before retranslate(), which finds the entries by their data and gives
    // them their texts.
    fillFieldChooser();
    retranslate();
    setState(State::Browsing);
}

TfrmZentaroCollectionEditDropdownFields::~TfrmZentaroCollectionEditDropdownFields() = default;

void TfrmZentaroCollectionEditDropdownFields::fillFieldChooser()
{
    // The chooser's signal is already connected, and adding the first entry moves the index from
    // -1 to 0, which would call cbFieldsChange.
    const QSignalBlocker block(cbFields);
    cbFields->clear();
    // The first entry is the prompt. Its value 0 is also what m_openField holds when no field is
    // open.
    cbFields->addItem(QString(), 0);
    for (const TDropdownField& f : DropdownFields::Fields())
        cbFields->addItem(QString(), f.value);
}

void TfrmZentaroCollectionEditDropdownFields::retranslate()
{
    ui->retranslateUi(this);
    cbFields->setItemText(0, tr("Select field you want to edit"));
    for (const TDropdownField& f : DropdownFields::Fields())
        cbFields->setItemText(cbFields->findData(f.value), tr(f.caption));
}

void TfrmZentaroCollectionEditDropdownFields::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && cbFields)
        retranslate();
    QDialog::changeEvent(event);
}

void TfrmZentaroCollectionEditDropdownFields::keyPressEvent(QKeyEvent* event)
{
    // Escape while editing gives up the edit only. In the other states it goes on to QDialog,
    // which calls reject().
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_state == State::Editing) {
        btnCancelClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmZentaroCollectionEditDropdownFields::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window, and
    // must not reset an edit in progress.
    if (event->spontaneous())
        return;
    FbDataSetRefresh = false;
    {
        // Goes back to the prompt without cbFieldsChange running.
        const QSignalBlocker block(cbFields);
        cbFields->setCurrentIndex(0);
    }
    setState(State::Browsing);
    SetLabelHints(this);
    SetControlHints(this);
}

int TfrmZentaroCollectionEditDropdownFields::fieldValue() const
{
    return cbFields->currentData().toInt();
}

void TfrmZentaroCollectionEditDropdownFields::cbFieldsChange(int AIndex)
{
    SelectField(cbFields->itemData(AIndex).toInt());
}

// Opens the value list of the field AValue, from the chooser or from a direct call. An unknown
// value or a missing data module leaves everything as it was.
void TfrmZentaroCollectionEditDropdownFields::SelectField(int AValue)
{
    const TDropdownField* field = DropdownFields::FieldOf(AValue);
    if (!field || !DMZentaro)
        return;
    if (fieldValue() != AValue) {
        // On a direct call the chooser has to follow; blocked, its signal does not start this
        // method a second time.
        const QSignalBlocker block(cbFields);
        cbFields->setCurrentIndex(cbFields->findData(AValue));
    }
    try {
        DMZentaro->DefineDataSet(*tabFieldValues, QString(), QString(), DropdownFields::ValueListSQL(*field),
                                 DMZentaro->FDConnection2);
        tabFieldValues->open();
        DropdownFields::KeepMostUsedSpellings(*tabFieldValues);
        dsFieldValues->setColumns({kFieldValue});
        m_openField = AValue;
        // Typing is capped at the field's own width, which differs from field to field.
        edtFieldValue->setMaxLength(field->width);
    } catch (const std::exception& e) {
        // With no field open, listHasRow() is false, so Edit, Save and Delete do nothing until a
        // list opens successfully.
        m_openField = 0;
        ShowError(ExceptionMessage(e));
    }
    // The list's reset came before the field was known as open: show its first value now.
    showCurrentValue();
    setState(State::Browsing);
}

bool TfrmZentaroCollectionEditDropdownFields::listHasRow() const
{
    // The field is tested first: a dataset left active by a failed opening does not count as a
    // list to edit.
    return m_openField != 0 && tabFieldValues->active() && !tabFieldValues->isEmpty();
}

QString TfrmZentaroCollectionEditDropdownFields::currentValue() const
{
    return listHasRow() ? tabFieldValues->fieldByName(kFieldValue).asString() : QString();
}

void TfrmZentaroCollectionEditDropdownFields::showCurrentValue()
{
    edtFieldValue->setText(currentValue());
}

// The one place where the state changes, so controls and state stay in step. Browsing allows Edit,
// Delete, Close, the list and the chooser; Editing allows Save, Cancel, Close and typing; Busy
// allows none of them. With the list and chooser locked during an edit, the user cannot move off
// the row being renamed.
void TfrmZentaroCollectionEditDropdownFields::setState(State AState)
{
    m_state = AState;
    const bool browsing = AState == State::Browsing;
    const bool editing = AState == State::Editing;
    btnEdit->setEnabled(browsing);
    btnDelete->setEnabled(browsing);
    btnClose->setEnabled(!(AState == State::Busy));
    btnSave->setEnabled(editing);
    btnCancel->setEnabled(editing);
    lstFieldValues->setEnabled(browsing);
    cbFields->setEnabled(browsing);
    edtFieldValue->setReadOnly(!editing);
    if (editing) {
        edtFieldValue->setFocus();
        edtFieldValue->selectAll();
    }
}

void TfrmZentaroCollectionEditDropdownFields::btnEditClick()
{
    // The state is tested here too, because a double click or Enter arrives without the Edit
    // button.
    if (m_state != State::Browsing || !listHasRow() || edtFieldValue->text().trimmed().isEmpty())
        return;
    setState(State::Editing);
}

void TfrmZentaroCollectionEditDropdownFields::btnCancelClick()
{
    setState(State::Browsing);
    // Reads the value back from the dataset, which drops the typed text.
    showCurrentValue();
}

void TfrmZentaroCollectionEditDropdownFields::btnSaveClick()
{
    if (m_state != State::Editing || !listHasRow())
        return;
    // The field comes from the open list, not from the chooser, which showEvent() can set back to
    // the prompt.
    const TDropdownField* field = DropdownFields::FieldOf(m_openField);
    const QString newValue = edtFieldValue->text().trimmed();
    const QString oldValue = currentValue();
    if (newValue.isEmpty()) {
        // Saving an emptied box means deleting the value. btnDeleteClick() returns unless the
        // state is Browsing, so that has to be set first; it then asks, and on a refusal shows the
        // old value again.
        setState(State::Browsing);
        btnDeleteClick();
        return;
    }
    // Compared after trimming, so adding only outer blanks to "Euro" ends as a cancel and runs no
    // statement.
    if (newValue == oldValue || !field) {
        btnCancelClick();
        return;
    }
    setState(State::Busy);
    // Lets the disabled controls repaint before the statement blocks the thread. User input is
    // held back, so no click or key is handled in between.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const int rows = DropdownFields::Rename(*field, oldValue, newValue, objectName());
    // Zero rows still counts as done; a negative result leaves the list and the refresh flag
    // untouched.
    if (rows >= 0) {
        FbDataSetRefresh = true;
        tabFieldValues->edit();
        tabFieldValues->fieldByName(kFieldValue).setAsString(newValue);
        tabFieldValues->post();
    }
    setState(State::Browsing);
    showCurrentValue();
}

void TfrmZentaroCollectionEditDropdownFields::btnDeleteClick()
{
    if (m_state != State::Browsing || !listHasRow())
        return;
    const TDropdownField* field = DropdownFields::FieldOf(m_openField);
    if (!field)
        return;
    // The box may have been emptied by a save that led here, so a refusal puts the value back.
    if (AskConfirmation(tr("Are you sure that you want to remove selected value?")) != TMsgDlgBtn::mbYes) {
        showCurrentValue();
        return;
    }
    setState(State::Busy);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const int rows = DropdownFields::Clear(*field, currentValue(), objectName());
    if (rows >= 0) {
        FbDataSetRefresh = true;
        // Removed only after Clear() has used currentValue(), which reads this row. The box is
        // then filled from the row that has become current.
        tabFieldValues->deleteRecord();
    }
    setState(State::Browsing);
    showCurrentValue();
}

void TfrmZentaroCollectionEditDropdownFields::btnCloseClick()
{
    reject();
}

// The Close button, Escape and the title bar's close all end here, so the connection is renewed
// whichever way the dialog is left. Busy refuses the close while a statement runs, and m_closing
// stops a second call while the first is still at work, for example with its error message open.
void TfrmZentaroCollectionEditDropdownFields::reject()
{
    if (m_state == State::Busy || m_closing)
        return;
    m_closing = true;
    // The second connection's next transactions start on a fresh attachment.
    if (FbDataSetRefresh && DMZentaro && DMZentaro->FDConnection2->connected()) {
        try {
            // The list reads through this connection, so it is closed first.
            tabFieldValues->close();
            DMZentaro->FDConnection2->close();
            DMZentaro->FDConnection2->open();
        } catch (const std::exception& e) {
            // A failed reopening is reported, but the dialog still closes.
            ShowError(ExceptionMessage(e));
        }
    }
    QDialog::reject();
    // Cleared again so that the same dialog object can be shown and closed another time.
    m_closing = false;
}
