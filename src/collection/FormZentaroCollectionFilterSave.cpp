/*
 * Asks for the name under which a filter is to be saved; writing the filter is left to the caller.
 * The OK button and the Enter key both end in btnOKClick(), which refuses an empty name and asks
 * before a name in slFilter is reused. The dialog is accepted only after these checks.
 */
#include "collection/FormZentaroCollectionFilterSave.h"

#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "ui_FormZentaroCollectionFilterSave.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmZentaroCollectionFilterSave::TfrmZentaroCollectionFilterSave(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmZentaroCollectionFilterSave>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmZentaroCollectionFilterSave"));
    labFilters = ui->labFilters;
    // The form has to make this box editable: lineEdit() is null otherwise, and the event filter
    // is installed on it below.
    cbFilters = ui->cbFilters;
    btnOK = ui->btnOK;
    btnCancel = ui->btnCancel;
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    cbFilters->setMaxVisibleItems(15);
    cbFilters->view()->setMinimumWidth(250);
    // Enter in the name is OK, once: the key goes no further (neither to the combo box nor to
    // the dialog).
    cbFilters->lineEdit()->installEventFilter(this);
    connect(btnOK, &QPushButton::clicked, this, &TfrmZentaroCollectionFilterSave::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmZentaroCollectionFilterSave::~TfrmZentaroCollectionFilterSave() = default;

QString TfrmZentaroCollectionFilterSave::FilterName() const
{
    return cbFilters->currentText().trimmed();
}

void TfrmZentaroCollectionFilterSave::btnOKClick()
{
    // Moves the focus on first, so the name field has had its focus-out handling when the name is
    // read.
    focusNextChild();
    const QString name = FilterName();
    if (name.isEmpty()) {
        cbFilters->setFocus();
        return;
    }
    // Case is ignored, so "gold" counts as a repeat of "Gold". Any answer but Yes leaves the
    // dialog open with the typed name; an empty slFilter asks nothing.
    if (slFilter.contains(name, Qt::CaseInsensitive)
        && AskConfirmation(tr("Filter name already exists. Do you want to replace it?")) != TMsgDlgBtn::mbYes)
        return;
    accept();
}

bool TfrmZentaroCollectionFilterSave::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cbFilters->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnOKClick();
            // The key is consumed even when btnOKClick() refused the name; passed on, it could
            // trigger the dialog's default button and repeat the check.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmZentaroCollectionFilterSave::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SetControlHints(this);
    cbFilters->setFocus();
}

void TfrmZentaroCollectionFilterSave::changeEvent(QEvent* event)
{
    // Skips events that arrive before the constructor has set btnOK, when the form's widgets may
    // not exist yet.
    if (event->type() == QEvent::LanguageChange && btnOK)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}
