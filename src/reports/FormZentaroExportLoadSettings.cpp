/*
 * Builds a small name picker and preselects an entry each time it is shown. It only hands back a
 * choice: reading the names and loading the setting are left to the caller, who must fill dbeName
 * before showing it.
 */
#include "reports/FormZentaroExportLoadSettings.h"

#include "framework/HvxFunctions.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmZentaroExportLoadSettings::TfrmZentaroExportLoadSettings(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZentaroExportLoadSettings"));
    setWindowTitle(tr("Load Settings"));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    dbeName = new QComboBox(this);
    dbeName->setObjectName(QStringLiteral("dbeName"));
    dbeName->setEditable(false);
    dbeName->setMinimumWidth(300);
    form->addRow(tr("Name:"), dbeName);
    lay->addLayout(form);
    auto* box = new QDialogButtonBox(this);
    // The label is custom, but the accept role still makes the box emit accepted(), which closes
    // the dialog directly.
    btnOK = box->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    btnCancel = box->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOK->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(box);
}

void TfrmZentaroExportLoadSettings::showEvent(QShowEvent* event)
{
    SetControlHints(this);
    // Starts at the first name on each show, replacing any index set beforehand. An empty list
    // keeps index -1 and so an empty text.
    if (dbeName->count() > 0)
        dbeName->setCurrentIndex(0);
    dbeName->setFocus();
    QDialog::showEvent(event);
}
