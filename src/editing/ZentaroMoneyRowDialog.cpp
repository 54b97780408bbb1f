/*
 * Wires the editors of a form to the current dataset row and keeps the row's sum in step with its
 * quantity and value. The binding lives in m_fields: InitEditors tells it which column each editor
 * serves, and SetDataSource then gives it the row. Typing in the quantity or value runs
 * CalculateSum, which reads both texts through RowSum and writes the result back through m_fields.
 * OK checks the texts before it accepts. InitEditors has to run once, after the form has created
 * its widgets.
 */
#include "editing/ZentaroMoneyRowDialog.h"

#include "data/DataModuleZentaroList.h"
#include "data/ZentaroItemRules.h"
#include "data/ZentaroSave.h"
#include "editing/ZentaroRowDialogFields.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroPageHost.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

namespace {

const QString kPeopleEditor = QStringLiteral("acnDataPeople");
const QString kConditionEditor = QStringLiteral("acnDataCondition");

// Opens the people list on first use, so a dialog that never needs it costs no query. Gives null
// while the data module or its query does not exist.
Query* peopleList()
{
    if (!DMZentaroList || !DMZentaroList->tabPeople)
        return nullptr;
    if (!DMZentaroList->tabPeople->active())
        RunCommand([] { DMZentaroList->SetDataSetPeople(true); });
    return DMZentaroList->tabPeople;
}

Query* conditionList()
{
    if (!DMZentaroList || !DMZentaroList->tabCondition)
        return nullptr;
    if (!DMZentaroList->tabCondition->active())
        RunCommand([] { DMZentaroList->SetDataSetCondition(true); });
    return DMZentaroList->tabCondition;
}

// A list editor of the main window can be opened from here only while the window offers it.
bool listEditorAvailable(const QString& ACommand)
{
    TZentaroPageHost* host = ZentaroPageHost();
    return host && host->CommandEnabled(ACommand);
}

} // namespace

// With CustomizeWindowHint the title bar gets just the parts named here, a title and a close
// button. m_fields is a child of the dialog and is deleted with it.
TZentaroMoneyRowDialog::TZentaroMoneyRowDialog(const QString& APrefix, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_prefix(APrefix), m_fields(new TZentaroRowFields(this))
{
}

TZentaroMoneyRowDialog::~TZentaroMoneyRowDialog() = default;

// The widget pointers start as null and are used here unchecked, so the form must have set them. A
// second call would connect each button twice.
void TZentaroMoneyRowDialog::InitEditors(QComboBox* APerson)
{
    m_person = APerson;
    labMultiAdd->hide();
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TZentaroMoneyRowDialog::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TZentaroMoneyRowDialog::btnCancelClick);
    connect(btnPeopleList, &QToolButton::clicked, this, &TZentaroMoneyRowDialog::btnPeopleListClick);
    connect(btnConditionList, &QToolButton::clicked, this, &TZentaroMoneyRowDialog::btnConditionListClick);
    // Decided once, here: a command the main window enables later does not bring the button back.
    btnPeopleList->setVisible(listEditorAvailable(kPeopleEditor));
    btnConditionList->setVisible(listEditorAvailable(kConditionEditor));

    // Four columns take the prefix, so with "SALE_" the date goes to SALE_DATE; the person,
    // condition, certificate and note columns are named alike in both dialogs.
    m_fields->addDate(dbeDate, m_prefix + QStringLiteral("DATE"));
    m_fields->addInteger(dbeQuantity, m_prefix + QStringLiteral("QUANTITY"));
    m_fields->addMoney(dbeValue, m_prefix + QStringLiteral("VALUE"));
    m_fields->addMoney(dbeSum, m_prefix + QStringLiteral("SUM"));
    m_fields->addLookup(m_person, QStringLiteral("PEO_ID"), &peopleList);
    m_fields->addLookup(dbeCondition, QStringLiteral("CON_ID"), &conditionList);
    m_fields->addText(dbeCertificat, QStringLiteral("CERTIFICAT_NO"), 200);
    m_fields->addMemo(dbeNote, QStringLiteral("NOTE"), 4000);
    // Every change of the quantity or the value (one that does not read as a number counts as
    // empty); the editors have written it into the row by then.
    for (QLineEdit* edit : {dbeQuantity, dbeValue})
        connect(edit, &QLineEdit::textEdited, this, [this] { CalculateSum(); });

    const ui::ScrollbarMode mode = GetScrollbarMode(-1);
    for (QComboBox* list : {m_person, dbeCondition})
        if (list->view())
            ui::applyScrollbarMode(list->view(), mode);
    ui::applyScrollbarMode(dbeNote, mode);
}

void TZentaroMoneyRowDialog::SetDataSource(DataSet* ADataSet)
{
    m_fields->setDataSet(ADataSet);
}

DataSet* TZentaroMoneyRowDialog::DataSource() const
{
    return m_fields->dataSet();
}

void TZentaroMoneyRowDialog::SetMultiAddText(const QString& AText)
{
    labMultiAdd->setText(AText);
    labMultiAdd->setVisible(!AText.isEmpty());
}

// A quantity reading as 2.7 counts as 2, so with a value of 10 the sum is 20.
double TZentaroMoneyRowDialog::RowSum(const QString& AQuantity, const QString& AValue)
{
    // Quantity 1 unless a quantity other than 0 is given (its whole part); value 0 unless one
    // is given.
    QVariant quantity, value;
    double number = 0;
    if (TZentaroRowFields::ParseNumber(AQuantity, &number) && number != 0)
        quantity = std::trunc(number);
    // number may still hold the quantity here, so the value is taken only when its own text was
    // read.
    if (TZentaroRowFields::ParseNumber(AValue, &number))
        value = number;
    return ItemRules::MoneyRowChange(quantity, value, 0, 0, 0).rowSum;
}

void TZentaroMoneyRowDialog::CalculateSum()
{
    // Without an open dataset that has the sum column there is nowhere to write, and the edit goes
    // on without a sum.
    DataSet* rows = DataSource();
    if (!rows || !rows->active() || !rows->findField(m_prefix + QStringLiteral("SUM")))
        return;
    const double sum = RowSum(dbeQuantity->text(), dbeValue->text());
    // Rounded to four decimals: 3.33333 becomes 33333.3, then 33333, and is stored as 3.3333.
    RunCommand([&] { m_fields->setFieldValue(m_prefix + QStringLiteral("SUM"), std::round(sum * 10000.0) / 10000.0); });
}

void TZentaroMoneyRowDialog::btnOKClick()
{
    // Moving the focus on ends an edit in progress (the editors write every change at once).
    focusNextChild();
    QString message;
    // Unreadable input is reported before the test for an empty dialog, so a mistyped number is
    // never passed over as nothing entered.
    if (QWidget* invalid = m_fields->invalidEditor(&message)) {
        invalid->setFocus();
        ShowWarning(message);
        return;
    }
    // The casts give the list one element type. The condition and the certificate number are left
    // out, so they alone do not make a row.
    for (const QWidget* editor : {static_cast<QWidget*>(dbeDate), static_cast<QWidget*>(dbeQuantity),
                                  static_cast<QWidget*>(dbeValue), static_cast<QWidget*>(dbeSum),
                                  static_cast<QWidget*>(m_person), static_cast<QWidget*>(dbeNote)})
        if (TZentaroRowFields::ShowsText(editor)) {
            accept();
            return;
        }
    // Nothing entered: no row to take.
    dbeDate->setFocus();
}

// The editors have already written into the row and nothing here takes that back; the caller has
// to do it on the rejected result.
void TZentaroMoneyRowDialog::btnCancelClick()
{
    reject();
}

void TZentaroMoneyRowDialog::btnPeopleListClick()
{
    // The list is loaded again even when it is already open, unlike in peopleList, since an open
    // list would otherwise keep its old rows.
    if (TZentaroPageHost* host = ZentaroPageHost())
        host->TriggerCommand(kPeopleEditor);
    // The list shows what the editor changed.
    if (DMZentaroList && DMZentaroList->tabPeople)
        RunCommand([] { DMZentaroList->SetDataSetPeople(true); });
    m_person->setFocus();
}

void TZentaroMoneyRowDialog::btnConditionListClick()
{
    if (TZentaroPageHost* host = ZentaroPageHost())
        host->TriggerCommand(kConditionEditor);
    if (DMZentaroList && DMZentaroList->tabCondition)
        RunCommand([] { DMZentaroList->SetDataSetCondition(true); });
    dbeCondition->setFocus();
}

// The money format is read from the settings at each showing, so a changed setting applies the
// next time the dialog opens.
void TZentaroMoneyRowDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_fields->setMoneyFormats(Settings->DisplayFormatShow);
    SetLabelHints(this);
    SetControlHints(this);
    dbeDate->setFocus();
}

// The texts belong to the derived form, which sets them again in RetranslateUi; the event still
// goes on to QDialog.
void TZentaroMoneyRowDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    QDialog::changeEvent(event);
}
