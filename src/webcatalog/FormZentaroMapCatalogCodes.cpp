/*
 * Lets the user pick, for four catalogue columns, which catalogue's number goes into each, and
 * keeps the picks as numbers in the settings. The constructor reads the four settings once and
 * fills one combo box from each; nothing is written back until btnOKClick, so leaving by Cancel
 * changes no setting. A combo entry carries its catalogue number as item data, with 0 for the
 * empty entry, and that number rather than the shown title is what gets stored. A language change
 * goes through retranslate, which touches captions only and so keeps the selections.
 */
#include "webcatalog/FormZentaroMapCatalogCodes.h"

#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxQAPI.h"
#include "framework/HvxSettings.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The published catalogues behind the prefixes of a catalogue-codes text, in the order of their
// numbers 1..26, by the author or title collectors cite them by. A catalogue without an entry is
// listed by its prefix alone, as the catalogue codes write it.
const char* const kCatalogTitles[kCatalogCount] = {
    "Alvarez Burgos",          // Alv
    nullptr,                   // Col
    nullptr,                   // Cor
    "Crusafont",               // Cru
    "Davenport",               // Dav
    "Friedberg",               // Fri
    "Gadoury",                 // Gad
    nullptr,                   // Gor
    nullptr,                   // Gul
    nullptr,                   // Har
    nullptr,                   // Hel
    nullptr,                   // Kle
    nullptr,                   // Lud
    nullptr,                   // Max
    nullptr,                   // Men
    "Mitchiner",               // Mit
    "Montenegro",              // Mon
    nullptr,                   // Mor
    nullptr,                   // MT
    "Roman Imperial Coinage",  // RIC
    "Sear",                    // Sea
    nullptr,                   // Tod
    nullptr,                   // Unu
    "Varesi",                  // Var
    nullptr,                   // Wal
    nullptr,                   // Wol
};

// Puts the empty entry first and then the catalogues in number order, each with its number as
// data. A setting of 7 is found at row 7, the entry titled from "Gadoury"; a setting of 40 is not
// found, findData returns -1 and row 0 is chosen.
void fillCatalogs(QComboBox* ACombo, int ASetting)
{
    ACombo->clear();
    ACombo->addItem(QString(), 0);
    for (int catalog = 1; catalog <= kCatalogCount; ++catalog)
        ACombo->addItem(TfrmZentaroMapCatalogCodes::CatalogTitle(catalog), catalog);
    ACombo->setMaxVisibleItems(15);
    // A value outside 0..26 (only an edited settings file holds one) maps nothing: the empty entry.
    const int index = ACombo->findData(ASetting);
    ACombo->setCurrentIndex(index < 0 ? 0 : index);
    ui::applyScrollbarMode(ACombo->view(), GetScrollbarMode());
}

}  // namespace

QString TfrmZentaroMapCatalogCodes::CatalogTitle(int ACatalog)
{
    if (ACatalog < 1 || ACatalog > kCatalogCount)
        return {};
    // The numbers start at 1 and the array at 0, hence the shift: catalogue 4 reads entry 3,
    // "Crusafont". The range check above must come first, since 0 would otherwise read before the
    // array.
    const char* title = kCatalogTitles[ACatalog - 1];
    if (!title)
        return CatalogPrefix(ACatalog);
    return QString::fromUtf8(title) + QStringLiteral(" (") + CatalogPrefix(ACatalog) + u')';
}

TfrmZentaroMapCatalogCodes::TfrmZentaroMapCatalogCodes(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZentaroMapCatalogCodes"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Pointers to the members, so that the loop can create each combo box and store it in its own
    // field. The names, the settings and m_labels follow the same order, and retranslate relies on
    // it for the captions: a change in one list has to be made in all of them.
    QComboBox** combos[] = {&cbCatalog, &cbCatalog2, &cbCustom1, &cbCustom2};
    const char* names[] = {"cbCatalog", "cbCatalog2", "cbCustom1", "cbCustom2"};
    const int settings[] = {Settings->CatalogMappingFieldCatalog, Settings->CatalogMappingFieldCatalog2,
                            Settings->CatalogMappingFieldCustom1, Settings->CatalogMappingFieldCustom2};
    auto* grid = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        *combos[i] = new QComboBox(this);
        (*combos[i])->setObjectName(QLatin1String(names[i]));
        (*combos[i])->setMinimumWidth(260);
        fillCatalogs(*combos[i], settings[i]);
        m_labels[i] = new QLabel(this);
        m_labels[i]->setBuddy(*combos[i]);
        grid->addWidget(m_labels[i], i, 0);
        grid->addWidget(*combos[i], i, 1);
    }
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TfrmZentaroMapCatalogCodes::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Has to come after the loop and the buttons, because it writes through the label and button
    // pointers set there.
    retranslate();
}

void TfrmZentaroMapCatalogCodes::retranslate()
{
    setWindowTitle(tr("Additional Catalog Codes"));
    m_labels[0]->setText(tr("Catalog:"));
    m_labels[1]->setText(tr("Catalog 2:"));
    m_labels[2]->setText(tr("Custom 1:"));
    m_labels[3]->setText(tr("Custom 2:"));
    btnOK->setText(tr("OK"));
    btnCancel->setText(tr("Cancel"));
}

void TfrmZentaroMapCatalogCodes::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TfrmZentaroMapCatalogCodes::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    cbCatalog->setFocus();
    SetLabelHints(this);
    SetControlHints(this);
}

void TfrmZentaroMapCatalogCodes::btnOKClick()
{
    // The empty entry gives 0, which is how a column is set to no catalogue. The four picks are
    // not compared, so two columns may hold the same catalogue.
    Settings->CatalogMappingFieldCatalog = cbCatalog->currentData().toInt();
    Settings->CatalogMappingFieldCatalog2 = cbCatalog2->currentData().toInt();
    Settings->CatalogMappingFieldCustom1 = cbCustom1->currentData().toInt();
    Settings->CatalogMappingFieldCustom2 = cbCustom2->currentData().toInt();
    accept();
}
