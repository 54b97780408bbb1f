/*
 * Edits one person through bindings between five edits and the current row of a data set. The
 * caller makes the dialog, calls SetDataSource and then shows it. OK ends the edit in progress and
 * refuses a blank name; posting or cancelling the row is left to the caller.
 */
#include "lists/FormZentaroListPeopleAdd.h"

#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "platform/data/FieldBinding.h"
#include "platform/ui/ScrollbarMode.h"
#include "ui_FormZentaroListPeopleAdd.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TfrmZentaroListPeopleAdd::TfrmZentaroListPeopleAdd(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(std::make_unique<Ui::TfrmZentaroListPeopleAdd>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmZentaroListPeopleAdd"));
    dbeName = ui->dbeName;
    dbePhone = ui->dbePhone;
    dbeEmail = ui->dbeEmail;
    dbeAddress = ui->dbeAddress;
    dbeNote = ui->dbeNote;
    btnOK = ui->btnOK;
    btnCancel = ui->btnCancel;
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TfrmZentaroListPeopleAdd::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmZentaroListPeopleAdd::btnCancelClick);
    ui::applyScrollbarMode(dbeAddress, GetScrollbarMode());
    ui::applyScrollbarMode(dbeNote, GetScrollbarMode());
}

// Defined here because the unique_ptr can only delete the form class where its full definition is
// known.
TfrmZentaroListPeopleAdd::~TfrmZentaroListPeopleAdd() = default;

// The old bindings go first, so that no edit is bound twice. A null data set just unbinds the
// edits. The dialog is the parent of the new bindings and deletes those still there when it is
// destroyed.
void TfrmZentaroListPeopleAdd::SetDataSource(DataSet* ADataSet)
{
    qDeleteAll(m_bindings);
    m_bindings.clear();
    if (!ADataSet)
        return;
    const QList<QPair<const char*, QObject*>> fields = {
        {"NAME", dbeName}, {"PHONE", dbePhone}, {"EMAIL", dbeEmail}, {"ADDRESS", dbeAddress}, {"NOTE", dbeNote},
    };
    for (const auto& [field, editor] : fields)
        m_bindings << new FieldBinding(ADataSet, QLatin1String(field), editor, nullptr, this);
}

void TfrmZentaroListPeopleAdd::btnOKClick()
{
    // The bindings take every change at once; moving the focus on ends an edit in progress.
    focusNextChild();
    // A name of blanks alone counts as empty: the dialog stays open with the focus back in the
    // name box.
    if (dbeName->text().trimmed().isEmpty()) {
        dbeName->setFocus();
        return;
    }
    accept();
}

void TfrmZentaroListPeopleAdd::btnCancelClick()
{
    reject();
}

void TfrmZentaroListPeopleAdd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SetLabelHints(this);
    SetControlHints(this);
    dbeName->setFocus();
}

void TfrmZentaroListPeopleAdd::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}
