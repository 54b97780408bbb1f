/*
 * Asks for a name for export settings and lets the dialog close only with a usable one. OK goes
 * through btnOKClick(), which tests the trimmed name and looks it up as a section of the ini file
 * selected by FExportType. The dialog writes no settings itself; Accepted just means the name may
 * be used, including to replace an existing section.
 */
#include "reports/FormZentaroExportSaveSettings.h"

#include "data/ZentaroExportText.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/ini/IniFile.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmZentaroExportSaveSettings::TfrmZentaroExportSaveSettings(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZentaroExportSaveSettings"));
    setWindowTitle(tr("Save Settings"));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    dbeName = new QComboBox(this);
    dbeName->setObjectName(QStringLiteral("dbeName"));
    dbeName->setEditable(true);
    // Keeps Enter from adding the typed text to the list, so it goes on showing just the names put
    // there by the caller.
    dbeName->setInsertPolicy(QComboBox::NoInsert);
    dbeName->setMinimumWidth(300);
    form->addRow(tr("Name:"), dbeName);
    lay->addLayout(form);
    auto* box = new QDialogButtonBox(this);
    // ActionRole does not emit accepted(), so the click handler is the one way from this button to
    // accept(). With AcceptRole, connecting the box as usual would skip the checks.
    btnOK = box->addButton(tr("OK"), QDialogButtonBox::ActionRole);
    btnCancel = box->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TfrmZentaroExportSaveSettings::btnOKClick);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(box);
}

// Type 2 selects the HTML file; every other value means the text export's file.
QString TfrmZentaroExportSaveSettings::IniFileName() const
{
    return FExportType == 2 ? Settings->IniExportHTMLUserSettings : Settings->IniExportTXTUserSettings;
}

void TfrmZentaroExportSaveSettings::showEvent(QShowEvent* event)
{
    SetControlHints(this);
    dbeName->setFocus();
    QDialog::showEvent(event);
}

void TfrmZentaroExportSaveSettings::btnOKClick()
{
    // Surrounding blanks do not count, so " Coins " is looked up as "Coins" and blanks alone count
    // as empty. The field itself is not changed, so its text may still carry them after OK.
    const QString name = dbeName->currentText().trimmed();
    if (name.isEmpty()) {
        dbeName->setFocus();
        return;
    }
    // A section name holds one line: a pasted line break cannot be saved.
    if (!ExportSettingsNameValid(name)) {
        ShowWarning(tr("A name of saved settings cannot contain a line break."));
        dbeName->setFocus();
        return;
    }
    IniFile ini(IniFileName());
    if (ini.sectionExists(name)) {
        const QString text = QLatin1Char('\'') + name + QStringLiteral("' ") + tr("already exists. Replace it?");
        // Any answer but Yes, including closing the question, returns to the name field with the
        // text kept.
        if (AskConfirmation(text) != TMsgDlgBtn::mbYes) {
            dbeName->setFocus();
            return;
        }
    }
    accept();
}
