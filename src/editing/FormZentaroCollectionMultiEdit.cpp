/*
 * Lets the user tick columns and give each a value, and hands the ticked tags, column names and
 * values to the caller; it writes nothing to the database itself. The table kPairs describes each
 * column, and the constructor turns its entries into pairs of check box and editor held by
 * m_pairs, which then answers nearly all questions by tag. Three boxes for removing images have no
 * editor and are read through methods of their own. Saving only checks the input and accepts the
 * dialog, so values are to be read after Exec returned true.
 */
#include "editing/FormZentaroCollectionMultiEdit.h"

#include "data/DataModuleZentaroList.h"
#include "editing/ZentaroMultiEditPairs.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/data/Query.h"
#include "ui_FormZentaroCollectionMultiEdit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <tuple>

namespace {

using Kind = TZentaroMultiEditPairs::Kind;
using ListOf = Query* TDMZentaroList::*;
using OpenList = void (TDMZentaroList::*)(bool);

// The pairs of the dialog: tag, column, editor (its box is named like it with "chk" for "dbe"),
// kind, most characters, and for a pick list the list of TDMZentaroList it shows.
struct TPairDef
{
    // Identifies the pair to callers: TickedTags returns it, and GetFieldName and GetEditValue
    // take it.
    int tag;
    const char* column;
    const char* editor;
    Kind kind;
    // Left at 0 for kinds whose entry sets no length.
    int maxLength = 0;
    // Members of the list module instead of the queries themselves, because this table is constant
    // and exists independently of any DMZentaroList.
    ListOf list = nullptr;
    OpenList open = nullptr;
};

// The editor names must match the objects of the form, and each needs its check box: dbeName goes
// with chkName. COU_ID is the one lookup, which stores a key; the value lists store the chosen
// text.
const TPairDef kPairs[] = {
    {1, "NAME", "dbeName", Kind::Text, 200},
    {2, "COU_ID", "dbeCountryName", Kind::Lookup, 0, &TDMZentaroList::tabCountry, &TDMZentaroList::SetDataSetCountry},
    {3, "SERIES", "dbeSeries", Kind::ValueList, 0, &TDMZentaroList::tabSeries, &TDMZentaroList::SetDataSetSeries},
    {4, "ISSUED_YEAR", "dbeIssuedYear", Kind::Number, 4},
    {5, "DENOMINATION", "dbeDenomination", Kind::ValueList, 0, &TDMZentaroList::tabDenomination,
     &TDMZentaroList::SetDataSetDenomination},
    {6, "CURRENCY", "dbeCurrency", Kind::ValueList, 0, &TDMZentaroList::tabCurrency, &TDMZentaroList::SetDataSetCurrency},
    {7, "MINTAGE", "dbeMintage", Kind::Number, 18},
    {8, "MINT", "dbeMint", Kind::ValueList, 0, &TDMZentaroList::tabMint, &TDMZentaroList::SetDataSetMint},
    {9, "DISTRIBUTION", "dbeDistribution", Kind::ValueList, 0, &TDMZentaroList::tabDistribution,
     &TDMZentaroList::SetDataSetDistribution},
    {10, "WORLD_COINS_NUMBER", "dbeWorldCoinsNumber", Kind::Text, 20},
    {11, "CATALOG_NUMBER", "dbeCatalogNumber", Kind::Text, 20},
    {12, "CATALOG_NUMBER_2", "dbeCatalogNumber2", Kind::Text, 20},
    {13, "FIRST_ISSUED_YEAR", "dbeFirstIssuedYear", Kind::Number, 4},
    {14, "FIRST_ISSUED_DATE", "dbeFirstIssuedDate", Kind::Date},
    {15, "LAST_ISSUED_YEAR", "dbeLastIssuedYear", Kind::Number, 4},
    {16, "LAST_ISSUED_DATE", "dbeLastIssuedDate", Kind::Date},
    {17, "COMPOSITION", "dbeComposition", Kind::ValueList, 0, &TDMZentaroList::tabComposition,
     &TDMZentaroList::SetDataSetComposition},
    {18, "COMPOSITION_DETAILS", "dbeCompositionDetails", Kind::ValueList, 0, &TDMZentaroList::tabCompositionDetails,
     &TDMZentaroList::SetDataSetCompositionDetails},
    {19, "WEIGHT", "dbeWeight", Kind::Text, 50},
    {20, "DIAMETER", "dbeDiameter", Kind::Text, 50},
    {21, "EDGE", "dbeEdge", Kind::ValueList, 0, &TDMZentaroList::tabEdge, &TDMZentaroList::SetDataSetEdge},
    {22, "RIM", "dbeRim", Kind::ValueList, 0, &TDMZentaroList::tabRim, &TDMZentaroList::SetDataSetRim},
    {23, "SHAPE", "dbeShape", Kind::ValueList, 0, &TDMZentaroList::tabShape, &TDMZentaroList::SetDataSetShape},
    {24, "ORIENTATION", "dbeOrientation", Kind::ValueList, 0, &TDMZentaroList::tabOrientation,
     &TDMZentaroList::SetDataSetOrientation},
    {25, "MOTIF_OBVERSE", "dbeMotifObverse", Kind::ValueList, 0, &TDMZentaroList::tabMotifObverse,
     &TDMZentaroList::SetDataSetMotifObverse},
    {26, "MOTIF_REVERSE", "dbeMotifReverse", Kind::ValueList, 0, &TDMZentaroList::tabMotifReverse,
     &TDMZentaroList::SetDataSetMotifReverse},
    {27, "INDEX_CUSTOM", "dbeIndexCustom", Kind::Text, 30},
    {28, "PCGS_CODE", "dbePCGSCode", Kind::Text, 30},
    {29, "CUSTOM_CODE", "dbeCustomCode", Kind::Text, 30},
    {30, "RARITY_SCALE", "dbeRarityScale", Kind::Text, 30},
    {31, "FIND_LOCATION", "dbeFindLocation", Kind::Text, 30},
    {32, "GROUP_NAME", "dbeGroupName", Kind::ValueList, 0, &TDMZentaroList::tabGroup, &TDMZentaroList::SetDataSetGroupName},
    {33, "CUSTOM1", "dbeCustom1", Kind::Text, 50},
    {34, "CUSTOM2", "dbeCustom2", Kind::Text, 50},
    {35, "CUSTOM3", "dbeCustom3", Kind::ValueList, 0, &TDMZentaroList::tabCustom3, &TDMZentaroList::SetDataSetCustom3},
    {36, "DESCRIPTION", "dbeDescription", Kind::Memo, 4000},
    {37, "NOTE", "dbeNote", Kind::Memo, 4000},
    {38, "WEB_LINK1", "dbeWebLink1", Kind::Link},
    {39, "WEB_LINK2", "dbeWebLink2", Kind::Link},
};

// Negative, so that it can't meet a column's tag, which run from 1 to 39.
constexpr int kImagesTag = -50;

QWidget* pageOf(QWidget* AWidget, const QTabWidget* ATabs)
{
    // Climbs from the widget through its parents until one is a page of the tabs. The result is
    // null for a widget that lies on no page.
    for (QWidget* w = AWidget; w; w = w->parentWidget())
        if (ATabs->indexOf(w) >= 0)
            return w;
    return nullptr;
}

} // namespace

TfrmZentaroCollectionMultiEdit::TfrmZentaroCollectionMultiEdit(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TfrmZentaroCollectionMultiEdit>()), m_pairs(new TZentaroMultiEditPairs(this))
{
    // Has to come first, since the pointers below and the findChild calls rely on the widgets it
    // creates.
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmZentaroCollectionMultiEdit"));
    pcMain = ui->pcMain;
    chkRemoveImagesFront = ui->chkRemoveImagesFront;
    chkRemoveImagesBack = ui->chkRemoveImagesBack;
    chkRemoveImagesAdditional = ui->chkRemoveImagesAdditional;
    btnClearAll = ui->btnClearAll;
    btnSave = ui->btnSave;
    btnCancel = ui->btnCancel;
    btnSave->setDefault(true);
    connect(btnClearAll, &QPushButton::clicked, this, &TfrmZentaroCollectionMultiEdit::btnClearAllClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmZentaroCollectionMultiEdit::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmZentaroCollectionMultiEdit::btnCancelClick);

    m_pairs->setClearOnUntick(true);
    const ui::ScrollbarMode mode = GetScrollbarMode(-1);
    for (const TPairDef& d : kPairs) {
        TZentaroMultiEditPairs::TPair pair;
        pair.tag = d.tag;
        pair.column = QString::fromLatin1(d.column);
        pair.kind = d.kind;
        pair.maxLength = d.maxLength;
        const QString editorName = QString::fromLatin1(d.editor);
        pair.editor = findChild<QWidget*>(editorName);
        // Cuts off the three letters "dbe" and puts "chk" in front: dbeMintage leads to
        // chkMintage.
        pair.check = findChild<QCheckBox*>(QStringLiteral("chk") + editorName.mid(3));
        // Catches a name in the table that the form doesn't have, in debug builds.
        Q_ASSERT(pair.editor && pair.check);
        pair.page = pageOf(pair.editor, pcMain);
        // Tag 7 is MINTAGE, the one pair with a display format of its own.
        if (d.tag == 7)
            pair.displayFormat = QStringLiteral(",0;-,0");
        if (d.list) {
            const ListOf list = d.list;
            const OpenList open = d.open;
            // The query is looked up at each call, not kept, so the pair follows DMZentaroList as
            // it is at that time and gets null while there is none.
            pair.list.list = [list]() -> Query* { return DMZentaroList ? DMZentaroList->*list : nullptr; };
            pair.list.open = [open] {
                if (DMZentaroList)
                    (DMZentaroList->*open)(true);
            };
            // A lookup shows NAME and gives the ID, so picking a country yields its key for
            // COU_ID. For a value list both are the column itself: what is shown for SERIES is
            // also what is stored.
            pair.list.keyField = d.kind == Kind::Lookup ? QStringLiteral("ID") : pair.column;
            pair.list.shownField = d.kind == Kind::Lookup ? QStringLiteral("NAME") : pair.column;
            if (auto* combo = qobject_cast<QComboBox*>(pair.editor.data()); combo && combo->view())
                ui::applyScrollbarMode(combo->view(), mode);
        }
        // The cast is unchecked, so an entry of kind Memo must name a QPlainTextEdit, here
        // dbeDescription and dbeNote.
        if (d.kind == Kind::Memo)
            ui::applyScrollbarMode(static_cast<QPlainTextEdit*>(pair.editor.data()), mode);
        m_pairs->add(pair);
    }
    // These pairs have a box but no editor, and all three share one tag. The tag therefore only
    // tells that images are concerned; which ones is read from RemoveImagesFront, RemoveImagesBack
    // and RemoveImagesAdditional.
    for (QCheckBox* box : {chkRemoveImagesFront, chkRemoveImagesBack, chkRemoveImagesAdditional}) {
        TZentaroMultiEditPairs::TPair pair;
        pair.tag = kImagesTag;
        pair.column = QStringLiteral("IMAGE");
        pair.check = box;
        pair.page = ui->tsGeneral;
        m_pairs->add(pair);
    }
    pcMain->setCurrentIndex(0);
    SetCustomFieldName();
}

// Defined here and not in the header, because the unique_ptr needs the complete Ui class to delete
// it.
TfrmZentaroCollectionMultiEdit::~TfrmZentaroCollectionMultiEdit() = default;

bool TfrmZentaroCollectionMultiEdit::Exec()
{
    return exec() == QDialog::Accepted;
}

QList<int> TfrmZentaroCollectionMultiEdit::TickedTags() const
{
    return m_pairs->tickedTags();
}

QString TfrmZentaroCollectionMultiEdit::GetFieldName(int ATag) const
{
    return m_pairs->fieldName(ATag);
}

QString TfrmZentaroCollectionMultiEdit::GetEditValue(int ATag) const
{
    // The value comes back as text for every kind, so the caller has to convert numbers, dates and
    // keys for the column.
    return m_pairs->value(ATag);
}

bool TfrmZentaroCollectionMultiEdit::RemoveImagesFront() const
{
    return chkRemoveImagesFront->isChecked();
}

bool TfrmZentaroCollectionMultiEdit::RemoveImagesBack() const
{
    return chkRemoveImagesBack->isChecked();
}

bool TfrmZentaroCollectionMultiEdit::RemoveImagesAdditional() const
{
    return chkRemoveImagesAdditional->isChecked();
}

void TfrmZentaroCollectionMultiEdit::btnClearAllClick()
{
    m_pairs->clearAll();
}

void TfrmZentaroCollectionMultiEdit::btnSaveClick()
{
    QString message;
    // One invalid value keeps the dialog open, and the first one reported is shown to the user.
    if (QWidget* invalid = m_pairs->invalidEditor(&message)) {
        // The page is turned before the focus is set, as an editor on a hidden page could not take
        // it.
        if (QWidget* page = pageOf(invalid, pcMain))
            pcMain->setCurrentWidget(page);
        invalid->setFocus();
        ShowWarning(message);
        return;
    }
    accept();
}

void TfrmZentaroCollectionMultiEdit::btnCancelClick()
{
    reject();
}

void TfrmZentaroCollectionMultiEdit::SetCustomFieldName()
{
    const std::pair<QLabel*, QString> labels[] = {
        {ui->labCustomCode, Settings->RenameCustomCode}, {ui->labCatalog, Settings->RenameCatalog},
        {ui->labCatalog2, Settings->RenameCatalog2},     {ui->labCustom1, Settings->RenameCustom1},
        {ui->labCustom2, Settings->RenameCustom2},       {ui->labCustom3, Settings->RenameCustom3},
    };
    // A name that is empty or only blanks leaves the form's own label. Otherwise it is trimmed and
    // gets a colon: " Shelf " becomes "Shelf:".
    for (const auto& [label, own] : labels)
        if (!own.trimmed().isEmpty())
            label->setText(own.trimmed() + QLatin1Char(':'));
}

void TfrmZentaroCollectionMultiEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SetLabelHints(this);
    SetControlHints(this);
}

void TfrmZentaroCollectionMultiEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // This puts the form's own texts back on all labels, so the user's names must be set again
        // after it, not before.
        ui->retranslateUi(this);
        SetCustomFieldName();
    }
    QDialog::changeEvent(event);
}
