/*
 * Shows a criteria editor in a dialog and lets OK close it only when no condition is left
 * incomplete. The constructor builds the editor and the buttons and gives the editor the items
 * that match the filter type; from then on the criteria live in the editor, and the dialog keeps
 * no copy. Clear empties the editor without closing, Cancel rejects, and accept() tests the
 * criteria before it hands over to QDialog. The destructor, not the closing itself, resets the
 * filter of the shared country list.
 */
#include "collection/FormZentaroListFilterBuilder.h"

#include "data/DataModuleZentaroList.h"
#include "data/ZentaroFilterBuilderItems.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/data/Query.h"
#include "platform/ui/CriteriaEditor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// The dialog is made without a parent, so the returned pointer is its only owner.
std::unique_ptr<TfrmZentaroListFilterBuilder> TfrmZentaroListFilterBuilder::CreateType(TFilterBuilerType AFilterType)
{
    return std::make_unique<TfrmZentaroListFilterBuilder>(AFilterType);
}

TfrmZentaroListFilterBuilder::TfrmZentaroListFilterBuilder(TFilterBuilerType AFilterType, QWidget* AParent)
    : QDialog(AParent), FFilterType(AFilterType)
{
    setObjectName(QStringLiteral("frmZentaroListFilterBuilder"));
    auto* layout = new QVBoxLayout(this);
    FilterBuilder = new CriteriaEditor(this);
    FilterBuilder->setObjectName(QStringLiteral("FilterBuilder"));
    layout->addWidget(FilterBuilder, 1);

    auto* buttons = new QHBoxLayout;
    btnClear = new QPushButton(this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnClear);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TfrmZentaroListFilterBuilder::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnClear, &QPushButton::clicked, this, [this] { FilterBuilder->clear(); });

    // The items of the list type, built once while the window is made (none for another type).
    FilterBuilder->setItems(Settings ? FilterBuilderItems(AFilterType, *Settings) : QList<FilterItem>());
    resize(526, 446);
    retranslateUi();
}

TfrmZentaroListFilterBuilder::~TfrmZentaroListFilterBuilder()
{
    // The country list is shared: no filter of a country editor outlives the dialog.
    if (DMZentaroList && DMZentaroList->tabCountry && DMZentaroList->tabCountry->filtered())
        DMZentaroList->tabCountry->setFiltered(false);
}

void TfrmZentaroListFilterBuilder::accept()
{
    // An edit in progress is taken first.
    btnOK->setFocus();
    // An empty path means that no condition stands in the way, so OK goes through. Otherwise the
    // path leads to the condition that is made current, and the early return skips
    // QDialog::accept(), which keeps the dialog open.
    const FilterPath incomplete = FilterBuilder->criteria().firstIncomplete();
    if (const FilterNode* n = FilterBuilder->criteria().node(incomplete); n && !incomplete.isEmpty()) {
        // item can be null; the message then shows an empty name.
        const FilterItem* item = FilterBuilder->criteria().item(n->item);
        FilterBuilder->setCurrentPath(incomplete);
        ShowWarning(tr("The value of the condition on \"%1\" does not fit the field. Correct it or remove the condition.")
                        .arg(item ? item->caption : QString()));
        return;
    }
    QDialog::accept();
}

void TfrmZentaroListFilterBuilder::showEvent(QShowEvent* AEvent)
{
    SetControlHints(this);
    QDialog::showEvent(AEvent);
}

void TfrmZentaroListFilterBuilder::changeEvent(QEvent* AEvent)
{
    // Qt sends LanguageChange when a translator is installed or removed; setting the texts again
    // lets an open dialog follow.
    if (AEvent->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(AEvent);
}

void TfrmZentaroListFilterBuilder::retranslateUi()
{
    setWindowTitle(tr("Filter Builder"));
    btnOK->setText(tr("OK"));
    btnCancel->setText(tr("Cancel"));
    btnClear->setText(tr("Clear"));
}
