/*
 * Lets the user pick or type a condition and translates between its ID and its name. The
 * constructor copies the names into the box with the IDs as item data; setConditionId and
 * conditionId then work on that copy, so later changes to the list do not show.
 */
#include "lists/FormZentaroListQuantityAdd.h"

#include "framework/HvxFunctions.h"
#include "platform/data/DataSet.h"
#include "ui_FormZentaroListQuantityAdd.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmZentaroListQuantityAdd::~TfrmZentaroListQuantityAdd() = default;

TfrmZentaroListQuantityAdd::TfrmZentaroListQuantityAdd(DataSet* AConditions, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmZentaroListQuantityAdd>())
{
    setObjectName(QStringLiteral("frmZentaroListQuantityAdd"));
    ui->setupUi(this);
    labCondition = ui->labCondition;
    dbeCondition = ui->dbeCondition;
    btnOK = ui->btnOK;
    btnCancel = ui->btnCancel;
    // Pressing Enter on a typed name must not add it to the box as a new condition.
    dbeCondition->setInsertPolicy(QComboBox::NoInsert);
    // The form must make the box editable: otherwise lineEdit() would be null.
    dbeCondition->lineEdit()->setMaxLength(50);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (AConditions && AConditions->active()) {
        // Filling the box walks through the caller's own list, so its position is remembered and
        // put back afterwards.
        const DataSet::Bookmark mark = AConditions->bookmark();
        for (AConditions->first(); !AConditions->eof(); AConditions->next())
            dbeCondition->addItem(AConditions->fieldByName(QStringLiteral("NAME")).asString(),
                                  AConditions->fieldByName(QStringLiteral("ID")).value());
        if (AConditions->bookmarkValid(mark))
            AConditions->gotoBookmark(mark);
    }
    // Adding the first item to an empty box selects it; this undoes that, so the dialog starts
    // with no condition.
    dbeCondition->setCurrentIndex(-1);
    dbeCondition->setEditText(QString());
    retranslate();
}

void TfrmZentaroListQuantityAdd::setConditionId(const QVariant& AID)
{
    const int i = AID.isNull() ? -1 : dbeCondition->findData(AID);
    dbeCondition->setCurrentIndex(i);
    // If the index was already -1, setting it again changes nothing and typed text would remain;
    // hence the explicit clearing.
    if (i < 0)
        dbeCondition->setEditText(QString());
}

QVariant TfrmZentaroListQuantityAdd::conditionId() const
{
    const QString text = dbeCondition->currentText().trimmed();
    if (text.isEmpty())
        return {};
    // The search goes by the text, as a typed name need not change the current index. The whole
    // name must match but letter case does not count: "mint" finds "Mint".
    const int i = dbeCondition->findText(text, Qt::MatchFixedString);
    return i < 0 ? QVariant() : dbeCondition->itemData(i);
}

void TfrmZentaroListQuantityAdd::retranslate()
{
    ui->retranslateUi(this);
}

void TfrmZentaroListQuantityAdd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SetLabelHints(this);
    SetControlHints(this);
    dbeCondition->setFocus();
}

void TfrmZentaroListQuantityAdd::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && btnOK)
        retranslate();
    QDialog::changeEvent(event);
}
