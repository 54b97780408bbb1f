#include "lists/FormZentaroListQuantityAdd.h"

#include "framework/HvxFunctions.h"
#include "platform/data/DataSet.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmZentaroListQuantityAdd::TfrmZentaroListQuantityAdd(DataSet* AConditions, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZentaroListQuantityAdd"));
    labCondition = new QLabel(this);
    labCondition->setObjectName(QStringLiteral("labCondition"));
    dbeCondition = new QComboBox(this);
    dbeCondition->setObjectName(QStringLiteral("dbeCondition"));
    dbeCondition->setEditable(true);
    dbeCondition->setMaxVisibleItems(15);
    dbeCondition->setInsertPolicy(QComboBox::NoInsert);
    dbeCondition->lineEdit()->setMaxLength(50);
    dbeCondition->setMinimumWidth(200);
    labCondition->setBuddy(dbeCondition);
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* fields = new QFormLayout;
    fields->addRow(labCondition, dbeCondition);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(fields);
    main->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (AConditions && AConditions->active()) {
        const DataSet::Bookmark mark = AConditions->bookmark();
        for (AConditions->first(); !AConditions->eof(); AConditions->next())
            dbeCondition->addItem(AConditions->fieldByName(QStringLiteral("NAME")).asString(),
                                  AConditions->fieldByName(QStringLiteral("ID")).value());
        if (AConditions->bookmarkValid(mark))
            AConditions->gotoBookmark(mark);
    }
    dbeCondition->setCurrentIndex(-1);
    dbeCondition->setEditText(QString());
    retranslate();
}

void TfrmZentaroListQuantityAdd::setConditionId(const QVariant& AID)
{
    const int i = AID.isNull() ? -1 : dbeCondition->findData(AID);
    dbeCondition->setCurrentIndex(i);
    if (i < 0)
        dbeCondition->setEditText(QString());
}

QVariant TfrmZentaroListQuantityAdd::conditionId() const
{
    const QString text = dbeCondition->currentText().trimmed();
    if (text.isEmpty())
        return {};
    const int i = dbeCondition->findText(text, Qt::MatchFixedString);
    return i < 0 ? QVariant() : dbeCondition->itemData(i);
}

void TfrmZentaroListQuantityAdd::retranslate()
{
    setWindowTitle(tr("Add Record"));
    labCondition->setText(tr("Condition:"));
    btnOK->setText(tr("OK"));
    btnCancel->setText(tr("Cancel"));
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
