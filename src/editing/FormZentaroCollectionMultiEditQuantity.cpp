/*
 * Shows a dialog that gathers new quantities, values, storage places and a note for the holding
 * rows of many items, without writing data itself. The constructor walks one table of tags,
 * columns and editors and hands each row to a TZentaroMultiEditPairs object, which then answers
 * the caller's questions by tag. The caller runs Exec() and, after true, reads the ticked tags and
 * asks for the column and text behind each. The condition, the edit-or-insert choice and the
 * status box are read from their controls directly. OK closes the dialog only when the pairs
 * report no invalid editor.
 */
#include "editing/FormZentaroCollectionMultiEditQuantity.h"

#include "data/DataModuleZentaroList.h"
#include "editing/ZentaroMultiEditPairs.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/data/Query.h"
#include "ui_FormZentaroCollectionMultiEditQuantity.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using Kind = TZentaroMultiEditPairs::Kind;
using ListOf = Query* TDMZentaroList::*;
using OpenList = void (TDMZentaroList::*)(bool);

// The pairs of the dialog: tag, column, editor, its check box (none for the condition), kind,
// most characters, and for a pick list the list of TDMZentaroList it shows.
struct TPairDef
{
    // The handle by which the caller asks for column and value. Tags must stay unique but need not
    // be consecutive: the table goes from 7 to 11.
    int tag;
    const char* column;
    const char* editor;
    const char* check;
    Kind kind;
    int maxLength = 0;
    ListOf list = nullptr;
    OpenList open = nullptr;
};

// The editor and check names must match the object names in the form, since the constructor finds
// the widgets by them. A pick list row needs both the list and its opening method.
const TPairDef kPairs[] = {
    {-1, "CON_ID", "dbeCondition", nullptr, Kind::Lookup, 0, &TDMZentaroList::tabCondition,
     &TDMZentaroList::SetDataSetCondition},
    {0, "CERTIFIED_BY", "dbeCertifiedBy", "chkCertifiedBy", Kind::ValueList, 100, &TDMZentaroList::tabCertifiedBy,
     &TDMZentaroList::SetDataSetCertifiedBy},
    {1, "QUANTITY_HAVE", "dbeHave", "chkHave", Kind::Number, 9},
    {2, "QUANTITY_WISH", "dbeWish", "chkWish", Kind::Number, 9},
    {3, "QUANTITY_TRADE", "dbeTrade", "chkTrade", Kind::Number, 9},
    {4, "QUANTITY_SELL", "dbeSell", "chkSell", Kind::Number, 9},
    {5, "VALUE_SELL", "dbeSellValue", "chkSellValue", Kind::Money},
    {6, "VALUE_CATALOG", "dbeCatalogValue", "chkCatalogValue", Kind::Money},
    {7, "VALUE_CATALOG_2", "dbeCatalogValue2", "chkCatalogValue2", Kind::Money},
    {11, "LOCATION_ALBUM", "dbeLocationAlbum", "chkLocationAlbum", Kind::ValueList, 100, &TDMZentaroList::tabAlbum,
     &TDMZentaroList::SetDataSetAlbum},
    {12, "LOCATION_ALBUM_PAGE", "dbeLocationAlbumPage", "chkLocationAlbumPage", Kind::Text, 50},
    {13, "LOCATION1", "dbeLocation1", "chkLocation1", Kind::ValueList, 100, &TDMZentaroList::tabLocation1,
     &TDMZentaroList::SetDataSetLocation1},
    {14, "VALUE_PRICE", "dbeValuePrice", "chkValuePrice", Kind::Money},
    {15, "VALUE_ESTIMATE_VALUE", "dbeValueEstValue", "chkValueEstValue", Kind::Money},
    {16, "NOTE", "dbeNote", "chkNote", Kind::Memo, 4000},
};

} // namespace

TfrmZentaroCollectionMultiEditQuantity::TfrmZentaroCollectionMultiEditQuantity(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TfrmZentaroCollectionMultiEditQuantity>()), m_pairs(new TZentaroMultiEditPairs(this))
{
    // The public control pointers below are copies of the form's, so setupUi has to create the
    // controls first.
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmZentaroCollectionMultiEditQuantity"));
    panData = ui->panData;
    dbeCondition = ui->dbeCondition;
    rbEdit = ui->rbEdit;
    rbInsert = ui->rbInsert;
    chkChangeStatuses = ui->chkChangeStatuses;
    labMultiAdd = ui->labMultiAdd;
    btnOK = ui->btnOK;
    btnCancel = ui->btnCancel;
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TfrmZentaroCollectionMultiEditQuantity::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmZentaroCollectionMultiEditQuantity::btnCancelClick);

    const ui::ScrollbarMode mode = GetScrollbarMode(-1);
    for (const TPairDef& d : kPairs) {
        TZentaroMultiEditPairs::TPair pair;
        pair.tag = d.tag;
        pair.column = QString::fromLatin1(d.column);
        pair.kind = d.kind;
        pair.maxLength = d.maxLength;
        pair.editor = panData->findChild<QWidget*>(QString::fromLatin1(d.editor));
        if (d.check)
            pair.check = panData->findChild<QCheckBox*>(QString::fromLatin1(d.check));
        // A misspelt name in kPairs shows up here in a debug build; only the condition row may
        // come without a check box.
        Q_ASSERT(pair.editor && (pair.check || !d.check));
        pair.page = panData;
        if (d.kind == Kind::Number) {
            pair.displayFormat = QStringLiteral(",0;-,0");
            pair.editFormat = QStringLiteral("0");
        }
        if (d.list) {
            // The lambdas keep the member pointers, not a Query, so the data module is looked up
            // at the time of use and may be null until then.
            const ListOf list = d.list;
            const OpenList open = d.open;
            pair.list.list = [list]() -> Query* { return DMZentaroList ? DMZentaroList->*list : nullptr; };
            pair.list.open = [open] {
                if (DMZentaroList)
                    (DMZentaroList->*open)(true);
            };
            // The condition shows NAME but yields the ID; a value list is its own key, so
            // CERTIFIED_BY serves as both key and shown text.
            pair.list.keyField = d.kind == Kind::Lookup ? QStringLiteral("ID") : pair.column;
            pair.list.shownField = d.kind == Kind::Lookup ? QStringLiteral("NAME") : pair.column;
            // The condition list is read on a key or a click; the others also on entering.
            pair.list.onEnter = d.kind != Kind::Lookup;
            if (auto* combo = qobject_cast<QComboBox*>(pair.editor.data()); combo && combo->view())
                ui::applyScrollbarMode(combo->view(), mode);
        }
        if (d.kind == Kind::Memo)
            ui::applyScrollbarMode(static_cast<QPlainTextEdit*>(pair.editor.data()), mode);
        m_pairs->add(pair);
    }
    // The quantities and values start at 0 with no box ticked.
    {
        // Filling in a number would otherwise count as input and tick its box. The tags are the
        // Number rows (1 to 4) and the Money rows (5, 6, 7, 14, 15); a new row of either kind
        // belongs in this list too.
        const TZentaroMultiEditPairs::QuietScope quiet(*m_pairs);
        for (int tag : {1, 2, 3, 4, 5, 6, 7, 14, 15})
            m_pairs->setNumber(tag, 0);
    }
}

TfrmZentaroCollectionMultiEditQuantity::~TfrmZentaroCollectionMultiEditQuantity() = default;

bool TfrmZentaroCollectionMultiEditQuantity::Exec()
{
    return exec() == QDialog::Accepted;
}

QList<int> TfrmZentaroCollectionMultiEditQuantity::TickedTags() const
{
    return m_pairs->tickedTags();
}

QString TfrmZentaroCollectionMultiEditQuantity::GetFieldName(int ATag) const
{
    return m_pairs->fieldName(ATag);
}

QString TfrmZentaroCollectionMultiEditQuantity::GetEditValue(int ATag) const
{
    return m_pairs->value(ATag);
}

bool TfrmZentaroCollectionMultiEditQuantity::EditExisting() const
{
    return rbEdit->isChecked();
}

QVariant TfrmZentaroCollectionMultiEditQuantity::ConditionId() const
{
    // Clearing the text of an editable combo box leaves its current index alone, so currentData()
    // could still give the old ID. The text is therefore tested first, and blank text means no
    // condition.
    if (dbeCondition->currentText().trimmed().isEmpty())
        return {};
    return dbeCondition->currentData();
}

QString TfrmZentaroCollectionMultiEditQuantity::ConditionName() const
{
    // Tied to ConditionId(), so a typed text that belongs to no entry does not pass as a condition
    // name.
    return ConditionId().isNull() ? QString() : dbeCondition->currentText();
}

bool TfrmZentaroCollectionMultiEditQuantity::ChangeStatuses() const
{
    return chkChangeStatuses->isChecked();
}

void TfrmZentaroCollectionMultiEditQuantity::SetChangeStatuses(bool AOn)
{
    chkChangeStatuses->setChecked(AOn);
}

void TfrmZentaroCollectionMultiEditQuantity::SetMultiAddText(const QString& AText)
{
    labMultiAdd->setText(AText);
}

QString TfrmZentaroCollectionMultiEditQuantity::CertifiedByText() const
{
    return ui->dbeCertifiedBy->currentText();
}

QString TfrmZentaroCollectionMultiEditQuantity::AlbumText() const
{
    return ui->dbeLocationAlbum->currentText();
}

QString TfrmZentaroCollectionMultiEditQuantity::Location1Text() const
{
    return ui->dbeLocation1->currentText();
}

void TfrmZentaroCollectionMultiEditQuantity::btnOKClick()
{
    // Moving the focus on takes over the number being typed (it is shown in its format).
    focusNextChild();
    QString message;
    // An invalid editor gets the focus and its message is shown, and the return keeps the dialog
    // open with the input intact.
    if (QWidget* invalid = m_pairs->invalidEditor(&message)) {
        invalid->setFocus();
        ShowWarning(message);
        return;
    }
    accept();
}

void TfrmZentaroCollectionMultiEditQuantity::btnCancelClick()
{
    reject();
}

void TfrmZentaroCollectionMultiEditQuantity::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Set at each showing rather than in the constructor, so a changed money format in the
    // settings is taken up the next time the dialog opens.
    m_pairs->setMoneyFormats(Settings->DisplayFormatShow);
    SetLabelHints(this);
    SetControlHints(this);
    dbeCondition->setFocus();
}

void TfrmZentaroCollectionMultiEditQuantity::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}
