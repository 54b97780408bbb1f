/*
 * Asks for one group name: the constructor publishes the form's widgets as pointers through which
 * the caller sets and reads texts, OK tests the name before accepting, and a language change keeps
 * the caller's texts.
 */
#include "lists/FormZentaroListStatusAddGroup.h"

#include "framework/HvxFunctions.h"
#include "ui_FormZentaroListStatusAddGroup.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmZentaroListStatusAddGroup::TfrmZentaroListStatusAddGroup(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmZentaroListStatusAddGroup>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmZentaroListStatusAddGroup"));
    labName = ui->labName;
    dbeName = ui->dbeName;
    btnOK = ui->btnOK;
    btnCancel = ui->btnCancel;
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(btnOK, &QPushButton::clicked, this, &TfrmZentaroListStatusAddGroup::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Defaulted here because the generated form class is complete only in this file, and unique_ptr
// needs the full type to delete it.
TfrmZentaroListStatusAddGroup::~TfrmZentaroListStatusAddGroup() = default;

void TfrmZentaroListStatusAddGroup::btnOKClick()
{
    focusNextChild();
    if (dbeName->text().trimmed().isEmpty()) {
        dbeName->setFocus();
        return;
    }
    accept();
}

void TfrmZentaroListStatusAddGroup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SetControlHints(this);
    dbeName->setFocus();
}

void TfrmZentaroListStatusAddGroup::changeEvent(QEvent* event)
{
    // retranslateUi resets both texts, so they are saved before it and put back after; btnOK stays
    // null until the constructor has assigned it, which keeps earlier events out.
    if (event->type() == QEvent::LanguageChange && btnOK) {
        // The dialog lives for one question: the caption and label its caller chose stay.
        const QString title = windowTitle();
        const QString label = labName->text();
        ui->retranslateUi(this);
        setWindowTitle(title);
        labName->setText(label);
    }
    QDialog::changeEvent(event);
}
