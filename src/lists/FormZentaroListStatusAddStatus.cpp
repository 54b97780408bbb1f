/*
 * Asks for a status's name, group and colour, with a combo box that can be locked against changes.
 * The group box is filled from a dataset and tied to its current row: that row decides which group
 * is shown, and a choice by the user moves the row in turn. The colour box holds one swatch per
 * colour index, and an empty selection stands for no colour. OK closes the dialog only when both a
 * name and a group are there.
 */
#include "lists/FormZentaroListStatusAddStatus.h"

#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "lists/ZentaroStatusColors.h"
#include "platform/data/DataSet.h"
#include "platform/ui/ScrollbarMode.h"
#include "ui_FormZentaroListStatusAddStatus.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWheelEvent>

// ---- TZentaroLookupComboBox ---------------------------------------------------------------

TZentaroLookupComboBox::TZentaroLookupComboBox(QWidget* parent)
    : QComboBox(parent)
{
}

void TZentaroLookupComboBox::showPopup()
{
    if (!m_readOnly)
        QComboBox::showPopup();
}

void TZentaroLookupComboBox::keyPressEvent(QKeyEvent* event)
{
    // While read-only, only Tab and Backtab reach the combo box, so arrows and typed letters
    // cannot change the choice.
    if (m_readOnly && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) {
        // Enter and Escape still reach the dialog.
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TZentaroLookupComboBox::wheelEvent(QWheelEvent* event)
{
    // An ignored wheel event goes on to the parent widget, and the selection stays as it is.
    if (m_readOnly) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

// ---- TfrmZentaroListStatusAddStatus -------------------------------------------------------

TfrmZentaroListStatusAddStatus::TfrmZentaroListStatusAddStatus(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmZentaroListStatusAddStatus>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmZentaroListStatusAddStatus"));
    labName = ui->labName;
    dbeName = ui->dbeName;
    labGroup = ui->labGroup;
    lcbGroup = ui->lcbGroup;
    labColor = ui->labColor;
    dbeColorIndex = ui->dbeColorIndex;
    btnClear = ui->btnClear;
    btnOK = ui->btnOK;
    btnCancel = ui->btnCancel;
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    lcbGroup->setMaxVisibleItems(15);
    dbeColorIndex->setIconSize(StatusColors::SwatchSize);
    for (int i = 0; i < StatusColors::Count; ++i)
        dbeColorIndex->addItem(QIcon(StatusColors::swatch(i)), QString(), i);
    dbeColorIndex->setMaxVisibleItems(StatusColors::Count);
    // A combo box selects its first item when it is filled, so without this a new status would
    // start with colour 0.
    setColorIndex(StatusColors::None);
    const auto mode = GetScrollbarMode();
    ui::applyScrollbarMode(lcbGroup->view(), mode);
    ui::applyScrollbarMode(dbeColorIndex->view(), mode);

    // activated fires only for a choice by the user, so the setCurrentIndex call in
    // showCurrentGroup does not move the dataset.
    connect(lcbGroup, &QComboBox::activated, this, &TfrmZentaroListStatusAddStatus::groupChosen);
    connect(btnClear, &QPushButton::clicked, this, &TfrmZentaroListStatusAddStatus::btnClearClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmZentaroListStatusAddStatus::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmZentaroListStatusAddStatus::~TfrmZentaroListStatusAddStatus() = default;

// Copies names and IDs into the box once; rows added to the dataset later do not appear until this
// is called again. The dataset itself is used again on show and on every choice, so it must still
// exist then. With a null or closed one the box stays empty and OK cannot succeed.
void TfrmZentaroListStatusAddStatus::setGroupDataSet(DataSet* AGroups)
{
    m_groups = AGroups;
    lcbGroup->clear();
    if (AGroups && AGroups->active()) {
        const int nameCol = AGroups->fieldIndex(QStringLiteral("NAME"));
        const int idCol = AGroups->fieldIndex(QStringLiteral("ID"));
        for (int row = 0; row < AGroups->recordCount(); ++row)
            lcbGroup->addItem(AGroups->valueAt(row, nameCol).toString(), AGroups->valueAt(row, idCol));
    }
    showCurrentGroup();
}

void TfrmZentaroListStatusAddStatus::showCurrentGroup()
{
    // Stays -1, an empty box, when there is no current group. With the IDs 4, 7, 9 in the box and
    // 7 current, findData gives index 1.
    int index = -1;
    if (m_groups && m_groups->active() && !m_groups->isEmpty())
        index = lcbGroup->findData(m_groups->fieldByName(QStringLiteral("ID")).value());
    lcbGroup->setCurrentIndex(index);
}

void TfrmZentaroListStatusAddStatus::groupChosen(int AIndex)
{
    if (m_groups && m_groups->active() && AIndex >= 0)
        m_groups->locate(QStringLiteral("ID"), lcbGroup->itemData(AIndex));
}

QVariant TfrmZentaroListStatusAddStatus::chosenGroupId() const
{
    // An invalid QVariant means that no group is selected.
    return lcbGroup->currentIndex() < 0 ? QVariant() : lcbGroup->currentData();
}

int TfrmZentaroListStatusAddStatus::colorIndex() const
{
    return dbeColorIndex->currentIndex() < 0 ? StatusColors::None : dbeColorIndex->currentData().toInt();
}

void TfrmZentaroListStatusAddStatus::setColorIndex(int AIndex)
{
    // Anything that is not a colour clears the selection, which colorIndex() reads back as None.
    dbeColorIndex->setCurrentIndex(StatusColors::isColor(AIndex) ? dbeColorIndex->findData(AIndex) : -1);
}

void TfrmZentaroListStatusAddStatus::btnClearClick()
{
    setColorIndex(StatusColors::None);
}

void TfrmZentaroListStatusAddStatus::btnOKClick()
{
    focusNextChild();
    if (dbeName->text().trimmed().isEmpty()) {
        dbeName->setFocus();
        return;
    }
    // Checked after the name, so when both are missing the focus goes to the name box first.
    if (lcbGroup->currentText().isEmpty()) {
        lcbGroup->setFocus();
        return;
    }
    accept();
}

void TfrmZentaroListStatusAddStatus::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SetControlHints(this);
    // The dataset's current row may have moved since setGroupDataSet, so the selection is taken
    // from it again.
    showCurrentGroup();
    dbeName->setFocus();
}

void TfrmZentaroListStatusAddStatus::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && btnOK) {
        // The dialog lives for one question: the caption and label its caller chose stay.
        const QString title = windowTitle();
        const QString label = labGroup->text();
        ui->retranslateUi(this);
        setWindowTitle(title);
        labGroup->setText(label);
    }
    QDialog::changeEvent(event);
}
