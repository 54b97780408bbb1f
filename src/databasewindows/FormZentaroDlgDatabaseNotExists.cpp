/*
 * Asks what to do about a database file that was not found and leaves the answer in FiType: 0
 * search, 1 remove, 2 cancel. Each answer ends in accept(), so the dialog's result code does not
 * tell them apart and the caller has to read FiType.
 */
#include "databasewindows/FormZentaroDlgDatabaseNotExists.h"

#include "framework/HvxFunctions.h"
#include "ui_FormZentaroDlgDatabaseNotExists.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

TfrmZentaroDlgDatabaseNotExists::TfrmZentaroDlgDatabaseNotExists(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(std::make_unique<Ui::TfrmZentaroDlgDatabaseNotExists>())
{
    ui->setupUi(this);
    setMinimumSize(337, 192);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    // The white background applies only to the palette's window role and needs the automatic
    // filling below to be painted.
    setPalette(white);
    setAutoFillBackground(true);
    labDatabase = ui->labDatabase;
    labPath = ui->labPath;
    btnSearch = ui->btnSearch;
    btnRemove = ui->btnRemove;
    btnCancel = ui->btnCancel;
    connect(btnSearch, &QPushButton::clicked, this, &TfrmZentaroDlgDatabaseNotExists::btnSearchClick);
    connect(btnRemove, &QPushButton::clicked, this, &TfrmZentaroDlgDatabaseNotExists::btnRemoveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmZentaroDlgDatabaseNotExists::btnCancelClick);
}

TfrmZentaroDlgDatabaseNotExists::~TfrmZentaroDlgDatabaseNotExists() = default;

void TfrmZentaroDlgDatabaseNotExists::btnSearchClick()
{
    FiType = 0;
    accept();
}

void TfrmZentaroDlgDatabaseNotExists::btnRemoveClick()
{
    FiType = 1;
    accept();
}

void TfrmZentaroDlgDatabaseNotExists::btnCancelClick()
{
    FiType = 2;
    accept();
}

// Esc is treated as the Cancel button, so FiType is set to 2 on this way out too.
void TfrmZentaroDlgDatabaseNotExists::reject()
{
    btnCancelClick();
}

void TfrmZentaroDlgDatabaseNotExists::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SetControlHints(this);
}

void TfrmZentaroDlgDatabaseNotExists::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The texts are rewritten first, then the hints are applied to them again.
        ui->retranslateUi(this);
        SetControlHints(this);
    }
    QDialog::changeEvent(event);
}
