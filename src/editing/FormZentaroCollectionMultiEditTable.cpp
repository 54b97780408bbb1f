/*
 * Lets the user edit the selected items as rows of a grid, with a side pane for details, pictures
 * and keywords, and saves or drops the changes together. The table kColumns drives the grid, the
 * details and the choice of cell editors. The first showing opens the needed lists, binds the grid
 * to the caller's query and then hooks that query's scroll and post events. Each post passes
 * through UpdateEditedRecord, which fills the derived columns and notes which pick lists changed.
 * ApplyChanges saves and rereads just those lists, while leaving by reject() cancels the pending
 * changes.
 */
#include "editing/FormZentaroCollectionMultiEditTable.h"

#include "ui_FormZentaroCollectionMultiEditTable.h"

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroDefaultValues.h"
#include "data/ZentaroItemDetails.h"
#include "data/ZentaroItemPictures.h"
#include "data/ZentaroItemRules.h"
#include "data/ZentaroSave.h"
#include "editing/ZentaroLookupColumnDelegate.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/HvxWaitBoxes.h"
#include "framework/ZentaroItemEditorLinks.h"
#include "framework/ZentaroOpenUrl.h"
#include "framework/ZentaroPictureViewers.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/FieldEditorDelegate.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PictureDelegate.h"
#include "platform/ui/PropertyGrid.h"
#include "platform/ui/ThumbnailCache.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {

const QString kID = QStringLiteral("ID");
const QString kFront = QStringLiteral("IMAGE_FRONT_SMALL");
const QString kBack = QStringLiteral("IMAGE_BACK_SMALL");
const char* const kFormName = "frmZentaroCollectionMultiEditTable";
// The section under which the grid layout is kept in the settings files; another name would make
// layouts already stored there unreachable.
const char* const kLayoutSection = "frmZentaroCollectionMultiEditTable.tvListDetailsPicture";

// Decides in bindGrid how a column is edited: Key, ReadOnly and Picture are locked, Pick, Country
// and Link get their own delegate, and Text, Number and Date use the grid's general one.
enum class TKind { Key, Picture, ReadOnly, Text, Number, Date, Pick, Country, Link };

// One column of the grid (and row of the details), in the designed order.
struct TColumn
{
    // The database column, which is also the key of the grid column and the name of the details
    // row. Stored layouts refer to columns by this key.
    const char* field;
    const char* caption;
    TKind kind;
    // The visibility before a stored layout is applied; afterwards the user's choice counts.
    bool shown;
    // A member pointer rather than a Query, so this constant table can exist before the data
    // module does. Each use has to check DMZentaroList first.
    Query* TDMZentaroList::*list;  // the pick list, for Pick and Country
    const char* category;          // the details' category; null: not in the details
};

// clang-format off
const TColumn kColumns[] = {
    {"ID", "", TKind::Key, false, nullptr, nullptr},
    {"IMAGE_FRONT_SMALL", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Image (Front)"), TKind::Picture, false, nullptr, nullptr},
    {"IMAGE_BACK_SMALL", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Image (Back)"), TKind::Picture, false, nullptr, nullptr},
    {"INDEX_AUTO_SHOW", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Auto Index"), TKind::ReadOnly, false, nullptr, "Index"},
    {"NAME", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Name"), TKind::Text, true, nullptr, "General"},
    {"INDEX_CUSTOM", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Custom Index"), TKind::Text, false, nullptr, "Index"},
    {"COU_ID", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Country"), TKind::Country, true, &TDMZentaroList::tabCountry, "General"},
    {"SERIES", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Series"), TKind::Pick, true, &TDMZentaroList::tabSeries, "General"},
    {"ISSUED_YEAR", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Year of Issue"), TKind::Number, true, nullptr, "General"},
    {"DENOMINATION", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Denomination"), TKind::Pick, true, &TDMZentaroList::tabDenomination, "General"},
    {"CURRENCY", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Currency"), TKind::Pick, true, &TDMZentaroList::tabCurrency, "General"},
    {"MINTAGE", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Mintage"), TKind::Number, true, nullptr, "General"},
    {"MINT", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Mint"), TKind::Pick, true, &TDMZentaroList::tabMint, "General"},
    {"DISTRIBUTION", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Distribution"), TKind::Pick, true, &TDMZentaroList::tabDistribution, "General"},
    {"WORLD_COINS_NUMBER", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "World Coins No."), TKind::Text, true, nullptr, "Catalog"},
    {"CATALOG_NUMBER", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Catalog No."), TKind::Text, true, nullptr, "Catalog"},
    {"CATALOG_NUMBER_2", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Catalog 2 No."), TKind::Text, false, nullptr, "Catalog"},
    {"FIRST_ISSUED_YEAR", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "First Year of Issue"), TKind::Number, true, nullptr, "Issued / Expiry"},
    {"FIRST_ISSUED_DATE", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "First Date of Issue"), TKind::Date, false, nullptr, "Issued / Expiry"},
    {"LAST_ISSUED_YEAR", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Last Year of Issue"), TKind::Number, false, nullptr, "Issued / Expiry"},
    {"LAST_ISSUED_DATE", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Last Date of Issue"), TKind::Date, false, nullptr, "Issued / Expiry"},
    {"COMPOSITION", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Composition"), TKind::Pick, false, &TDMZentaroList::tabComposition, "Size / Shape"},
    {"COMPOSITION_DETAILS", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Composition Details"), TKind::Pick, false, &TDMZentaroList::tabCompositionDetails, "Size / Shape"},
    {"WEIGHT", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Weight"), TKind::Text, true, nullptr, "Size / Shape"},
    {"DIAMETER", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Diameter"), TKind::Text, true, nullptr, "Size / Shape"},
    {"EDGE", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Edge"), TKind::Pick, true, &TDMZentaroList::tabEdge, "Size / Shape"},
    {"RIM", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Rim"), TKind::Pick, true, &TDMZentaroList::tabRim, "Size / Shape"},
    {"SHAPE", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Shape"), TKind::Pick, true, &TDMZentaroList::tabShape, "Size / Shape"},
    {"ORIENTATION", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Orientation"), TKind::Pick, true, &TDMZentaroList::tabOrientation, "Size / Shape"},
    {"MOTIF_OBVERSE", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Motif (Obverse)"), TKind::Pick, false, &TDMZentaroList::tabMotifObverse, "Motif"},
    {"MOTIF_REVERSE", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Motif (Reverse)"), TKind::Pick, false, &TDMZentaroList::tabMotifReverse, "Motif"},
    {"PCGS_CODE", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "PCGS Code"), TKind::Text, false, nullptr, "Catalog"},
    {"CUSTOM_CODE", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Custom Code"), TKind::Text, false, nullptr, "Custom"},
    {"RARITY_SCALE", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Rarity Scale"), TKind::Text, false, nullptr, "Other"},
    {"FIND_LOCATION", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Find Location"), TKind::Text, false, nullptr, "Other"},
    {"GROUP_NAME", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Group"), TKind::Pick, true, &TDMZentaroList::tabGroup, "Other"},
    {"CUSTOM1", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Custom 1"), TKind::Text, false, nullptr, "Custom"},
    {"CUSTOM2", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Custom 2"), TKind::Text, false, nullptr, "Custom"},
    {"CUSTOM3", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Custom 3"), TKind::Pick, true, &TDMZentaroList::tabCustom3, "Custom"},
    {"RECORD_ADDED", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Record Added"), TKind::ReadOnly, false, nullptr, "Other"},
    {"RECORD_LAST_EDIT", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Record Last Edited"), TKind::ReadOnly, false, nullptr, "Other"},
    {"WEB_LINK1", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Web Link 1"), TKind::Link, false, nullptr, "Links"},
    {"WEB_LINK2", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Web Link 2"), TKind::Link, false, nullptr, "Links"},
    {"UNIQUE_NUMBER", QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Colnect No."), TKind::ReadOnly, false, nullptr, "Catalog"},
};
// clang-format on

const char* const kCategories[] = {
    QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "General"),
    QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Catalog"),
    QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Size / Shape"),
    QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Motif"),
    QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Issued / Expiry"),
    QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Other"),
    QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Index"),
    QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Custom"),
    QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Links"),
    QT_TRANSLATE_NOOP("TfrmZentaroCollectionMultiEditTable", "Notes"),
};

// Ignores case and gives null for a column outside the table, such as COU_NAME or NOTE, so callers
// must test the result.
const TColumn* columnOf(const QString& AField)
{
    for (const TColumn& c : kColumns)
        if (AField.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// A text column and null count alike: an emptied cell is no new value.
bool sameValue(const QVariant& AOld, const QVariant& ANew)
{
    // Only null and the empty string count as empty. A number 0 does not, so going from null to 0
    // is a change.
    const bool oldEmpty = AOld.isNull() || (AOld.typeId() == QMetaType::QString && AOld.toString().isEmpty());
    const bool newEmpty = ANew.isNull() || (ANew.typeId() == QMetaType::QString && ANew.toString().isEmpty());
    if (oldEmpty || newEmpty)
        return oldEmpty == newEmpty;
    // The comparison as text catches equal values of different types: a stored number 1999 and a
    // typed "1999" are the same value and cause no follow-up work.
    return AOld == ANew || AOld.toString() == ANew.toString();
}

// The grid's model: the list's columns with the dialog's captions.
class TMultiEditModel : public DataSetModel
{
public:
    // The caption comes from a function asked at each header request, so a new language or a
    // renamed column needs no more than a headerDataChanged signal.
    TMultiEditModel(DataSet* ADataSet, std::function<QString(const QString&)> ACaption, QObject* AParent)
        : DataSetModel(ADataSet, AParent), m_caption(std::move(ACaption))
    {
    }
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override
    {
        if (ARole == Qt::DisplayRole && AOrientation == Qt::Horizontal) {
            // The base class is asked for the field name of the section, because the caption is
            // found by field and not by position. A section without a field name falls through to
            // the base caption.
            const QString field = DataSetModel::headerData(ASection, AOrientation, FieldNameRole).toString();
            if (!field.isEmpty())
                return m_caption(field);
        }
        return DataSetModel::headerData(ASection, AOrientation, ARole);
    }

private:
    std::function<QString(const QString&)> m_caption;
};

// A column whose value is one of a list's values or a new text: an editable choice.
class TPickListDelegate : public FieldEditorDelegate
{
public:
    // The values are asked for when an editor opens, not when the delegate is made. A text typed
    // in one row is thus offered in the next row once the first has been posted.
    TPickListDelegate(std::function<QStringList()> AValues, QObject* AParent)
        : FieldEditorDelegate(AParent), m_values(std::move(AValues))
    {
    }
    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem&, const QModelIndex& AIndex) const override
    {
        auto* combo = new QComboBox(AParent);
        combo->setEditable(true);
        // The combo box must not add typed texts to itself; new values are collected by
        // rememberPickValue when the row is posted.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(m_values());
        if (combo->lineEdit())
            capLength(combo->lineEdit(), AIndex);
        return combo;
    }
    void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override
    {
        // Sets the text instead of an index, so a stored value that the list does not contain is
        // still shown and kept.
        if (auto* combo = qobject_cast<QComboBox*>(AEditor))
            combo->setEditText(AIndex.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override
    {
        auto* combo = qobject_cast<QComboBox*>(AEditor);
        // An unchanged text writes nothing. Without this test, merely opening and leaving a cell
        // would put the row into editing, and a null column, which reads as an empty text, would
        // be overwritten with an empty string.
        if (!combo || combo->currentText() == AIndex.data(Qt::EditRole).toString())
            return;
        AModel->setData(AIndex, combo->currentText());
    }

private:
    std::function<QStringList()> m_values;
};

// A read-only cell (the grid never opens an editor on it).
class TLinkDelegate : public FieldEditorDelegate
{
public:
    using FieldEditorDelegate::FieldEditorDelegate;

protected:
    // The base class fills the option first, since it would otherwise undo the underline and the
    // link colour set here. The click itself is handled by openLinkCell.
    void initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const override
    {
        FieldEditorDelegate::initStyleOption(AOption, AIndex);
        AOption->font.setUnderline(true);
        AOption->palette.setColor(QPalette::Text, AOption->palette.color(QPalette::Link));
    }
};

} // namespace

// ---- creation

TfrmZentaroCollectionMultiEditTable::TfrmZentaroCollectionMultiEditTable(QWidget* AParent)
    : QDialog(AParent), ui(std::make_unique<Ui::TfrmZentaroCollectionMultiEditTable>())
{
    // The order of the steps below matters: the form comes first, then the actions, because the
    // grid's layout handler and setImagesShown use acnShowImages, and the stored layout is applied
    // only when grid and actions exist.
    ui->setupUi(this);
    setObjectName(QString::fromLatin1(kFormName));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    tvListDetailsPicture = ui->dbgList;
    tvListDetailsPicture->setObjectName(QStringLiteral("tvListDetailsPicture"));
    vgDetails = ui->vgDetails;
    tmrDetail = new QTimer(this);
    tmrDetail->setObjectName(QStringLiteral("tmrDetail"));
    // Each scroll restarts this timer, so running through 20 rows with a held arrow key refreshes
    // the detail pane once, 100 ms after the last move, instead of 20 times.
    tmrDetail->setSingleShot(true);
    tmrDetail->setInterval(100);
    connect(tmrDetail, &QTimer::timeout, this, &TfrmZentaroCollectionMultiEditTable::RefreshDetail);

    createActions();
    createGrid();
    createDetails();
    // The first tab is chosen before the signal is connected, so building the dialog does not read
    // pictures or keywords.
    ui->PC1->setCurrentIndex(0);
    connect(ui->PC1, &QTabWidget::currentChanged, this, [this](int) {
        if (ui->PC1->currentWidget() == ui->tsImages)
            loadImagesPage();
        else if (ui->PC1->currentWidget() == ui->tsKeywords)
            loadKeywordsPage();
    });
    // A QLabel has no click signal, so eventFilter watches these two for the mouse release.
    for (QLabel* picture : {ui->dbeImageFront, ui->dbeImageBack})
        picture->installEventFilter(this);
    ui->dbeImageFront->setAttribute(Qt::WA_TranslucentBackground);
    ui->dbeImageBack->setAttribute(Qt::WA_TranslucentBackground);
    tvListDetailsPicture->setScrollbarMode(GetScrollbarMode(-1));
    retranslate();
    // Has to follow createGrid, because mode 1 first stores the designed layout as the default and
    // only then applies the user's.
    StoreRestoreGridLayouts(1);
    ui->panRightDetail->hide();
}

TfrmZentaroCollectionMultiEditTable::~TfrmZentaroCollectionMultiEditTable()
{
    // The handlers go first, so the list cannot call into a dialog being taken apart. The model is
    // a child of the dialog and is deleted only later, by the QObject destructor, so it is cut off
    // from the list here.
    removeListHandlers();
    StoreRestoreGridLayouts(0);
    if (dsCollectionList)
        dsCollectionList->setDataSet(nullptr);
}

void TfrmZentaroCollectionMultiEditTable::createActions()
{
    // One row per command: where to store the new action, its object name, its button and the
    // method it runs. The address of the member is kept because the action does not exist yet.
    struct Command
    {
        QAction** action;
        const char* name;
        QToolButton* button;
        void (TfrmZentaroCollectionMultiEditTable::*run)();
    };
    const Command commands[] = {
        {&acnSaveClose, "acnSaveClose", ui->btnSaveClose, &TfrmZentaroCollectionMultiEditTable::acnSaveCloseExecute},
        {&acnCancelClose, "acnCancelClose", ui->btnCancelClose, &TfrmZentaroCollectionMultiEditTable::acnCancelCloseExecute},
        {&acnCancelChanges, "acnCancelChanges", ui->btnCancelChanges,
         &TfrmZentaroCollectionMultiEditTable::acnCancelChangesExecute},
        {&acnShowDetail, "acnShowDetail", ui->btnShowDetail, &TfrmZentaroCollectionMultiEditTable::acnShowDetailExecute},
        {&acnShowImages, "acnShowImages", ui->btnShowImages, &TfrmZentaroCollectionMultiEditTable::acnShowImagesExecute},
        {&acnColumnCustomization, "acnColumnCustomization", ui->btnColumnCustomization,
         &TfrmZentaroCollectionMultiEditTable::acnColumnCustomizationExecute},
        {&acnGridRestoreDefaults, "acnGridRestoreDefaults", ui->btnGridRestoreDefaults,
         &TfrmZentaroCollectionMultiEditTable::acnGridRestoreDefaultsExecute},
    };
    for (const Command& c : commands) {
        *c.action = new QAction(this);
        (*c.action)->setObjectName(QString::fromLatin1(c.name));
        // As default action it gives the button its text, enabled state and check mark, so the
        // rest of the code changes only the action.
        c.button->setDefaultAction(*c.action);
        c.button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(*c.action, &QAction::triggered, this, c.run);
    }
    // Qt flips the check mark before it emits triggered. The two handlers therefore go by what is
    // really shown and then set the mark themselves.
    acnShowDetail->setCheckable(true);
    acnShowImages->setCheckable(true);
    // Kept for its name only: it has nothing to do, so it is offered nowhere.
    acnShowAllFields = new QAction(this);
    acnShowAllFields->setObjectName(QStringLiteral("acnShowAllFields"));
    acnShowAllFields->setEnabled(false);
    acnShowAllFields->setVisible(false);
}

void TfrmZentaroCollectionMultiEditTable::createGrid()
{
    // Until the list is bound the grid holds the designed columns without rows, so the layouts
    // are written and restored at creation.
    QStringList keys;
    for (const TColumn& c : kColumns)
        keys << QString::fromLatin1(c.field);
    auto* designed = new QStandardItemModel(0, int(keys.size()), this);
    for (int i = 0; i < keys.size(); ++i) {
        // The key identifies the column independently of its caption and position, which lets a
        // layout saved with this model be applied to the bound one.
        designed->setHeaderData(i, Qt::Horizontal, keys[i], GridView::ColumnKeyRole);
        designed->setHeaderData(i, Qt::Horizontal, columnCaption(keys[i]), Qt::DisplayRole);
    }
    GridView* grid = tvListDetailsPicture;
    grid->setModel(designed);
    for (const TColumn& c : kColumns) {
        const QString key = QString::fromLatin1(c.field);
        grid->setColumnVisible(key, c.shown);
        // The ID is needed by the code but is of no use to the user, so the column chooser does
        // not list it.
        if (c.kind == TKind::Key)
            grid->setColumnCustomizable(key, false);
    }
    grid->setShowIndicator(true);
    grid->tableView()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                       | QAbstractItemView::AnyKeyPressed);
    // A column the user has just made visible may need a pick list that is still closed, and
    // PrepareGrid opens it. The test of m_preparing keeps the column changes made during the
    // binding from starting it again.
    connect(grid, &GridView::layoutChanged, this, [this] {
        if (m_bound && !m_preparing)
            PrepareGrid(false);
        // Keeps the button's mark right when the front picture column is shown or hidden through
        // the column chooser instead of the button.
        acnShowImages->setChecked(tvListDetailsPicture->isColumnVisible(kFront));
    });
    connect(grid, &GridView::cellMousePressed, this,
            [this](const QModelIndex& ACell, const QRect&, const QPoint&, const QPoint&, Qt::MouseButton AButton,
                   Qt::KeyboardModifiers) {
                if (AButton == Qt::LeftButton)
                    openLinkCell(ACell);
            });
}

void TfrmZentaroCollectionMultiEditTable::createDetails()
{
    vgDetails->setObjectName(QStringLiteral("vgDetails"));
    vgDetails->setReadOnly(true);
    for (const char* category : kCategories)
        vgDetails->addCategory(QString::fromLatin1(category), tr(category));
    for (const TColumn& c : kColumns) {
        // Leaves out the ID and the two picture columns, which have no category.
        if (!c.category)
            continue;
        PropertyRow row;
        row.name = QString::fromLatin1(c.field);
        row.caption = columnCaption(row.name);
        // The untranslated category text is the key; the translated one is only its caption.
        // Retranslating can thus replace captions without moving rows.
        row.category = QString::fromLatin1(c.category);
        // The country shows its name, which the list carries beside the key.
        row.sourceKey = c.kind == TKind::Country ? QStringLiteral("COU_NAME") : row.name;
        row.readOnly = true;
        vgDetails->addRow(row);
    }
    // NOTE is no grid column and so has no entry in kColumns; its row is added by hand, and its
    // caption is also renewed by hand in retranslate.
    PropertyRow note;
    note.name = QStringLiteral("NOTE");
    note.caption = tr("Note");
    note.category = QStringLiteral("Notes");
    note.sourceKey = note.name;
    note.readOnly = true;
    note.lines = 4;
    vgDetails->addRow(note);
}

// A name from the settings wins over the designed caption, trimmed: " Ruler " for CUSTOM1 becomes
// "Ruler". One made of blanks counts as not set. An unknown column is captioned with its own field
// name.
QString TfrmZentaroCollectionMultiEditTable::columnCaption(const QString& AField) const
{
    const std::pair<const char*, QString> renamed[] = {
        {"CUSTOM_CODE", Settings->RenameCustomCode}, {"CATALOG_NUMBER", Settings->RenameCatalog},
        {"CATALOG_NUMBER_2", Settings->RenameCatalog2}, {"CUSTOM1", Settings->RenameCustom1},
        {"CUSTOM2", Settings->RenameCustom2},          {"CUSTOM3", Settings->RenameCustom3},
    };
    for (const auto& [field, own] : renamed)
        if (AField == QLatin1String(field) && !own.trimmed().isEmpty())
            return own.trimmed();
    const TColumn* c = columnOf(AField);
    return c ? tr(c->caption) : AField;
}

void TfrmZentaroCollectionMultiEditTable::retranslate()
{
    setWindowTitle(tr("Multi Edit"));
    acnSaveClose->setText(tr("Save and Close"));
    acnCancelClose->setText(tr("Cancel and Close"));
    acnCancelChanges->setText(tr("Cancel Changes"));
    acnShowDetail->setText(tr("Show Detail"));
    acnShowImages->setText(tr("Show Images"));
    acnColumnCustomization->setText(tr("Column Customization"));
    acnGridRestoreDefaults->setText(tr("Restore Defaults"));
    acnShowAllFields->setText(tr("Show All Fields"));
    ui->PC1->setTabText(ui->PC1->indexOf(ui->tsDetails), tr("Details"));
    ui->PC1->setTabText(ui->PC1->indexOf(ui->tsImages), tr("Images"));
    ui->PC1->setTabText(ui->PC1->indexOf(ui->tsKeywords), tr("Keywords"));
    for (const char* category : kCategories)
        vgDetails->setCaption(QString::fromLatin1(category), tr(category));
    for (const TColumn& c : kColumns)
        if (c.category)
            vgDetails->setCaption(QString::fromLatin1(c.field), columnCaption(QString::fromLatin1(c.field)));
    vgDetails->setCaption(QStringLiteral("NOTE"), tr("Note"));
    // The bound model works out its captions on request, so announcing a change of the whole
    // header is enough. qMax keeps the last section from becoming -1 when there are no columns.
    if (QAbstractItemModel* model = tvListDetailsPicture->model())
        Q_EMIT model->headerDataChanged(Qt::Horizontal, 0, qMax(0, model->columnCount() - 1));
}

void TfrmZentaroCollectionMultiEditTable::changeEvent(QEvent* AEvent)
{
    // A language event can arrive before createActions has run; a null acnSaveClose means there
    // are no actions to translate yet.
    if (AEvent->type() == QEvent::LanguageChange && acnSaveClose)
        retranslate();
    QDialog::changeEvent(AEvent);
}

// ---- the page's interface

void TfrmZentaroCollectionMultiEditTable::Resize(const QSize& ASize)
{
    resize(ASize);
}

void TfrmZentaroCollectionMultiEditTable::SetListDetailsPicture(GridView*)
{
}

void TfrmZentaroCollectionMultiEditTable::SetCollectionList(Query* AList)
{
    // Must come before the new pointer is stored, because the handlers are removed from whatever
    // m_list points to.
    removeListHandlers();
    m_list = AList;
}

bool TfrmZentaroCollectionMultiEditTable::Exec()
{
    return exec() == QDialog::Accepted;
}

void TfrmZentaroCollectionMultiEditTable::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    // Showing the dialog again, for instance after hiding it, must not load the lists and bind the
    // grid a second time.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The window paints first; then the lists load and the grid binds.
    QTimer::singleShot(1, this, [this] {
        // The handlers are installed after the binding, so the row moves of the binding itself do
        // not start the detail timer; PrepareGrid refreshes the details directly. With the dialog
        // as context, the call is dropped if the dialog is deleted first.
        RunCommand([this] { PrepareGrid(true); });
        installListHandlers();
    });
}

// ---- the list's handlers

void TfrmZentaroCollectionMultiEditTable::installListHandlers()
{
    if (!m_list || m_handlersOn)
        return;
    // The handlers live in the list, which belongs to the caller and may outlive the dialog, so
    // they check this guarded pointer on each call.
    QPointer<TfrmZentaroCollectionMultiEditTable> self(this);
    m_list->afterScroll = [self](DataSet&) {
        if (self)
            self->tmrDetail->start();
    };
    m_list->beforePost = [self](DataSet& ADataSet) {
        if (!self)
            return;
        try {
            // Cleared before each attempt, so that an earlier refusal is not reported for a later
            // row.
            self->m_lastPostError.clear();
            self->UpdateEditedRecord(ADataSet);
        } catch (const std::exception& e) {
            self->m_lastPostError = ExceptionMessage(e);
            // Passing the exception on is what refuses the post. The stored text is shown later by
            // the row-change handler in bindGrid.
            throw;
        }
    };
    m_handlersOn = true;
}

void TfrmZentaroCollectionMultiEditTable::removeListHandlers()
{
    // Clears the events only if this dialog set them, so calling it twice, or before the first
    // showing, does no harm to another owner's handlers.
    if (!m_handlersOn)
        return;
    m_handlersOn = false;
    if (m_list) {
        m_list->afterScroll = nullptr;
        m_list->beforePost = nullptr;
    }
}

// ---- PrepareGrid

void TfrmZentaroCollectionMultiEditTable::PrepareGrid(bool AShowProgress)
{
    // Nothing happens without an active list and the data module, or while a run is already under
    // way: loading and binding can raise layoutChanged, which leads back here.
    if (!m_list || !m_list->active() || !DMZentaroList || m_preparing)
        return;
    m_preparing = true;
    struct Enable
    {
        TfrmZentaroCollectionMultiEditTable* form;
        // Being a destructor, this enables the window again on each way out, also when loading a
        // list throws. Otherwise the grid would stay locked and m_preparing would block later
        // calls.
        ~Enable()
        {
            form->ui->panCommands->setEnabled(true);
            form->tvListDetailsPicture->setEnabled(true);
            form->m_preparing = false;
        }
    } enable{this};
    ui->panCommands->setEnabled(false);
    tvListDetailsPicture->setEnabled(false);

    // The closed lists of the shown pick-list columns, read together in one pass.
    QList<Query*> closed;
    // Hidden columns do not cost a query: their lists stay closed until the column is shown and
    // layoutChanged brings the code back here.
    for (const TColumn& c : kColumns) {
        if (!c.list || !tvListDetailsPicture->isColumnVisible(QString::fromLatin1(c.field)))
            continue;
        Query* list = DMZentaroList->*c.list;
        if (list && !list->active() && !closed.contains(list))
            closed << list;
    }
    std::unique_ptr<HvxProgressBox> box;
    if (AShowProgress)
        box = WaitUi().showProgress(tr("Loading Lookup Data..."), int(closed.size()));
    {
        THourglass hourglass;
        // The country list has its own opening method, so it is taken out of the batch first;
        // removeAll returns 0 if it was not in there.
        if (closed.removeAll(DMZentaroList->tabCountry) > 0)
            DMZentaroList->SetDataSetCountry(true);
        if (!closed.isEmpty())
            DMZentaroList->OpenValueListsTogether(closed);
        if (box) {
            box->setPosition(int(closed.size()));
            box->setStatus(tr("Preparing Grid..."));
            box->refresh();
        }
        // Later calls only open further lists. Binding again would replace the model and lose the
        // selection.
        if (!m_bound)
            bindGrid();
        RefreshDetail();
    }
    // The progress box has to go before the focus is set, so that the grid and not the closing box
    // ends up with the keyboard.
    box.reset();
    if (AShowProgress)
        tvListDetailsPicture->tableView()->setFocus();
}

void TfrmZentaroCollectionMultiEditTable::bindGrid()
{
    GridView* grid = tvListDetailsPicture;
    // Taken from the designed model before it is replaced, and applied again below, so the
    // restored widths, order and visibility carry over to the bound model.
    const GridLayoutState layout = grid->layoutState();
    // Columns the query does not deliver are left out, so a list with fewer columns can still be
    // bound.
    QStringList fields;
    for (const TColumn& c : kColumns)
        if (m_list->findField(QString::fromLatin1(c.field)))
            fields << QString::fromLatin1(c.field);
    // Read by the details only: never shown in the grid.
    QStringList detailOnly;
    for (const char* field : {"COU_NAME", "NOTE"})
        if (m_list->findField(QString::fromLatin1(field)))
            detailOnly << QString::fromLatin1(field);
    fields << detailOnly;
    auto* model = new TMultiEditModel(m_list, [this](const QString& AField) { return columnCaption(AField); }, this);
    model->setObjectName(QStringLiteral("dsCollectionList"));
    model->setColumns(fields);
    // A row is posted when the grid leaves it, as the list's other editors do.
    model->setAutoPost(false);
    // Remembered before setModel, since afterwards the grid knows only the new model. It is
    // deleted through the event loop, after the work on the switch has finished.
    QAbstractItemModel* designed = grid->model();
    grid->setModel(model);
    if (designed && designed != model)
        designed->deleteLater();
    dsCollectionList = model;
    grid->applyLayoutState(layout);
    for (const TColumn& c : kColumns)
        if (c.kind == TKind::Key)
            grid->setColumnCustomizable(QString::fromLatin1(c.field), false);
    // These fields are not part of the saved layout, so they are hidden after it has been applied.
    for (const QString& field : std::as_const(detailOnly)) {
        grid->setColumnVisible(field, false);
        grid->setColumnCustomizable(field, false);
    }
    // A view gets a new selection model with each new model, so both this and the connection below
    // have to follow setModel.
    model->attachSelectionModel(grid->selectionModel());
    // A row whose post was refused stays the current one, in editing, and says why.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& ACurrent) {
        // The grid has moved but the list is still editing another row: the post was refused. If
        // the user went from row 4 to row 7, the list still stands on 4 and the grid is sent back
        // there.
        if (!m_list || !ACurrent.isValid() || !m_list->isEditing() || m_list->currentRow() == ACurrent.row())
            return;
        const QString message = m_lastPostError;
        // The current row cannot be set reliably while its change is still being announced, so
        // this waits until the signal has returned. The message is copied beforehand, because
        // another post could clear it.
        QTimer::singleShot(0, this, [this, message] {
            if (m_list && m_list->currentRow() >= 0)
                tvListDetailsPicture->setCurrentRow(m_list->currentRow());
            if (!message.isEmpty())
                ShowError(message);
        });
    });

    auto* pictures = new PictureDelegate(grid);
    m_thumbnails = std::make_unique<ThumbnailCache>(4096);
    pictures->setCache(m_thumbnails.get());
    // The cache key joins the item's ID and the column, for example "17:IMAGE_FRONT_SMALL". It
    // stays right when rows move, and keeps the front and back of one item apart.
    pictures->setKeyFunction([model](const QModelIndex& AIndex) {
        const int id = model->columnOfField(kID);
        QString key = model->index(AIndex.row(), id).data(Qt::EditRole).toString();
        key.append(QLatin1Char(':'));
        key.append(model->headerData(AIndex.column(), Qt::Horizontal, DataSetModel::FieldNameRole).toString());
        return key;
    });
    // The general delegate for the whole grid; the delegates set per column below take precedence
    // over it.
    auto* text = new FieldEditorDelegate(grid);
    grid->tableView()->setItemDelegate(text);
    auto* link = new TLinkDelegate(grid);
    // The country column holds the country's ID and offers the countries by name, with "..."
    // for the country list.
    auto* country = new TLookupColumnDelegate([] { return DMZentaroList ? DMZentaroList->tabCountry : nullptr; }, grid);
    // The "..." button appears only if a country window is installed. Countries may be added or
    // renamed there, so the list is read again after it closes.
    if (ZentaroListWindowInstalled(TZentaroListWindow::Country))
        country->setEllipsis([this] {
            OpenZentaroListWindow(TZentaroListWindow::Country, this);
            RunCommand([] { DMZentaroList->SetDataSetCountry(true); });
        });
    for (const TColumn& c : kColumns) {
        const QString key = QString::fromLatin1(c.field);
        switch (c.kind) {
        case TKind::Key:
        case TKind::ReadOnly:
            grid->setColumnReadOnly(key, true);
            break;
        case TKind::Picture:
            grid->setColumnReadOnly(key, true);
            grid->setColumnDelegate(key, pictures);
            break;
        case TKind::Pick:
            // Each pick column needs a delegate of its own, because the delegate carries the
            // column whose values it offers.
            grid->setColumnDelegate(key, new TPickListDelegate([this, key] { return PickListValues(key); }, grid));
            break;
        case TKind::Country:
            grid->setColumnDelegate(key, country);
            break;
        case TKind::Link:
            grid->setColumnDelegate(key, link);
            break;
        case TKind::Text:
        case TKind::Number:
        case TKind::Date:
            break;
        }
    }
    vgDetails->setSourceModel(model);
    m_bound = true;
    // Binding gives the grid new columns, so the row height and picture widths are set again to
    // fit the visibility just restored.
    setImagesShown(grid->isColumnVisible(kFront));
    if (m_list->currentRow() >= 0)
        grid->setCurrentRow(m_list->currentRow());
}

// ---- UpdateEditedRecord

void TfrmZentaroCollectionMultiEditTable::UpdateEditedRecord(DataSet& ADataSet)
{
    // Runs inside the list's beforePost, so what it sets is written with the same row, and an
    // exception thrown here keeps the row in editing. It looks at old and new values of the row
    // only; saving to the database comes later, in ApplyChanges.
    THourglass hourglass;
    auto field = [&ADataSet](const char* AName) { return ADataSet.findField(QString::fromLatin1(AName)); };
    // False also for a missing column. After a true result field() is therefore known to be
    // non-null, and the steps below use it without a further test.
    auto changed = [&field](const char* AName) {
        const Field* f = field(AName);
        return f && !sameValue(f->oldValue(), f->value());
    };
    auto set = [&field](const char* AName, const QVariant& AValue) {
        if (Field* f = field(AName))
            f->setValue(AValue);
    };
    // Read once, so the two time stamps of one post are identical.
    const QDateTime now = QDateTime::currentDateTime();
    // Collects whether one of the columns that count as catalogue data changed; step 10 sets the
    // second stamp only then.
    bool catalogue = false;

    // 1. the edit time and the synchronisation mark
    set("RECORD_LAST_EDIT", now);
    set("SYNC", 1);

    // 2. the country's name follows its key; an unknown key clears both
    if (changed("COU_ID")) {
        const QVariant id = field("COU_ID")->value();
        Query* countries = DMZentaroList ? DMZentaroList->tabCountry : nullptr;
        // Looking up the ID by itself tests whether the country exists. A closed or absent country
        // list counts as not found, so the key is cleared as well as the name.
        const bool found = !id.isNull() && countries && countries->active()
                           && !countries->lookup(kID, id, kID).isNull();
        if (found) {
            set("COU_NAME", countries->lookup(kID, id, QStringLiteral("NAME")));
        } else {
            set("COU_ID", QVariant());
            set("COU_NAME", QVariant());
        }
        bCountry = true;
        catalogue = true;
    }

    // 3. series and years
    if (changed("SERIES")) {
        bSeries = true;
        catalogue = true;
    }
    if (changed("FIRST_ISSUED_YEAR")) {
        bFirstIssuedYear = true;
        catalogue = true;
    }
    // The year of issue sets its flag but does not count as catalogue data, unlike the first year
    // of issue above.
    if (changed("ISSUED_YEAR"))
        bIssuedYear = true;

    // 4. the denomination and its numeric sort value
    if (changed("DENOMINATION")) {
        const QVariant value = field("DENOMINATION")->value();
        rememberPickValue(QStringLiteral("DENOMINATION"), value);
        // The sort value makes denominations sort by size, not by letters. Commas are dropped as
        // thousands separators: "1,000" becomes "1000" and sorts as 1000. A text that is not
        // numeric gets a null sort value.
        QString number = FractionTextToNumber(value.toString().trimmed());
        number.remove(QLatin1Char(','));
        number = number.trimmed();
        if (IsNumericText(number)) {
            bool ok = false;
            // The C locale reads a point as the decimal sign whatever the user's system is set to.
            const double sortValue = QLocale::c().toDouble(number, &ok);
            if (!ok)
                throw EError(tr("'%1' is not a valid floating point value").arg(number));
            set("DENOMINATION_SORT", sortValue);
        } else {
            set("DENOMINATION_SORT", QVariant());
        }
        bDenomination = true;
        catalogue = true;
    }

    // 5. the other pick lists offer a new value to the next rows
    const std::pair<const char*, bool*> catalogueLists[] = {
        {"CURRENCY", &bCurrency}, {"MINT", &bMint}, {"DISTRIBUTION", &bDistribution}, {"COMPOSITION", &bComposition}};
    // Here the flag does two jobs in one pass: it asks for the list to be reread after saving, and
    // the row is marked as changed catalogue data.
    for (const auto& [column, flag] : catalogueLists) {
        if (!changed(column))
            continue;
        rememberPickValue(QString::fromLatin1(column), field(column)->value());
        *flag = true;
        catalogue = true;
    }
    const std::pair<const char*, bool*> otherLists[] = {
        {"COMPOSITION_DETAILS", &bCompositionDetails}, {"EDGE", &bEdge}, {"SHAPE", &bShape},
        {"RIM", &bRim}, {"ORIENTATION", &bOrientation}, {"MOTIF_OBVERSE", &bMotifObverse},
        {"MOTIF_REVERSE", &bMotifReverse}, {"GROUP_NAME", &bGroupName}, {"CUSTOM3", &bCustom3}};
    // The same handling without the catalogue mark: a new edge or group does not touch the
    // catalogue stamp.
    for (const auto& [column, flag] : otherLists) {
        if (!changed(column))
            continue;
        rememberPickValue(QString::fromLatin1(column), field(column)->value());
        *flag = true;
    }
    if (changed("SERIES"))
        rememberPickValue(QStringLiteral("SERIES"), field("SERIES")->value());

    // 6. the stored name line
    if (changed("NAME") || changed("FIRST_ISSUED_YEAR") || changed("LAST_ISSUED_YEAR")) {
        // Gives an empty text for a missing or null column, so the name line can be built from
        // whichever parts exist.
        auto text = [&field](const char* AName) {
            const Field* f = field(AName);
            return f && !f->isNull() ? f->asString() : QString();
        };
        set("NAME_YEAR", ItemRules::StoredNameYear(text("NAME"), text("FIRST_ISSUED_YEAR"), text("LAST_ISSUED_YEAR")));
    }

    // 7. the sort keys, by the rule of the collection page
    auto sortKey = [](const QString& AText) {
        const QString key = GetSortName(AText);
        return key.trimmed().isEmpty() ? key : DefaultValues::UpperFirstLetter(key);
    };
    if (changed("NAME"))
        set("NAME_SORT", sortKey(field("NAME")->asString()));
    if (changed("SERIES"))
        set("SERIES_SORT", sortKey(field("SERIES")->asString()));

    // 8. the numeric keys of the catalogue numbers
    const std::pair<const char*, const char*> numbers[] = {{"WORLD_COINS_NUMBER", "WORLD_COINS_NUMBER_K"},
                                                           {"CATALOG_NUMBER", "CATALOG_NUMBER_K"},
                                                           {"CATALOG_NUMBER_2", "CATALOG_NUMBER_2_K"}};
    // Each number has a companion column ending in _K. All three keys follow their number, but
    // only WORLD_COINS_NUMBER also counts as catalogue data.
    for (const auto& [number, key] : numbers) {
        if (!changed(number))
            continue;
        set(key, ItemRules::CatalogNumberKey(field(number)->asString()));
        if (qstrcmp(number, "WORLD_COINS_NUMBER") == 0)
            catalogue = true;
    }

    // 9. further columns of the catalogue data
    if (!catalogue)
        for (const char* column : {"NAME", "FIRST_ISSUED_DATE", "LAST_ISSUED_DATE", "LAST_ISSUED_YEAR", "WEIGHT",
                                   "DIAMETER", "MINTAGE"})
            if (changed(column)) {
                catalogue = true;
                break;
            }

    // 10. the stamp of the catalogue data
    if (catalogue)
        set("RECORD_LAST_COLNECT_DATA_EDIT", now);
}

// Keeps a newly typed value on offer until the saved rows are read back into the lists. Blank
// texts are ignored, and case does not matter: with "Silver" on offer, "silver" is not added. The
// column must be spelled as in kColumns, because PickListValues looks the texts up under that
// spelling.
void TfrmZentaroCollectionMultiEditTable::rememberPickValue(const QString& AColumn, const QVariant& AValue)
{
    const QString value = AValue.toString();
    if (value.trimmed().isEmpty())
        return;
    const QStringList offered = PickListValues(AColumn);
    for (const QString& v : offered)
        if (v.compare(value, Qt::CaseInsensitive) == 0)
            return;
    m_typedValues[AColumn].append(value);
}

QStringList TfrmZentaroCollectionMultiEditTable::PickListValues(const QString& AColumn) const
{
    const TColumn* c = columnOf(AColumn);
    // Only Pick columns have values here; the country is chosen by key through its own delegate
    // and gets an empty list.
    if (!c || c->kind != TKind::Pick || !DMZentaroList)
        return {};
    QStringList values;
    if (Query* list = DMZentaroList->*c->list; list && list->active()) {
        const int f = list->fieldIndex(QString::fromLatin1(c->field));
        // If the list has no column of the same name, its first column supplies the values.
        const int column = f >= 0 ? f : 0;
        for (int row = 0; row < list->recordCount(); ++row)
            values << list->valueAt(row, column).toString();
    }
    // The typed texts follow the list's own values, and are the only choices while that list is
    // closed.
    values << m_typedValues.value(QString::fromLatin1(c->field));
    return values;
}

// Names the lists and years touched by the posted rows, in a fixed order and spelled like the
// members.
QStringList TfrmZentaroCollectionMultiEditTable::ChangeFlags() const
{
    const std::pair<const char*, bool> flags[] = {
        {"bCountry", bCountry}, {"bSeries", bSeries}, {"bIssuedYear", bIssuedYear},
        {"bFirstIssuedYear", bFirstIssuedYear}, {"bDenomination", bDenomination}, {"bCurrency", bCurrency},
        {"bMint", bMint}, {"bDistribution", bDistribution}, {"bComposition", bComposition},
        {"bCompositionDetails", bCompositionDetails}, {"bEdge", bEdge}, {"bShape", bShape}, {"bRim", bRim},
        {"bOrientation", bOrientation}, {"bMotifObverse", bMotifObverse}, {"bMotifReverse", bMotifReverse},
        {"bGroupName", bGroupName}, {"bCustom3", bCustom3}};
    QStringList set;
    for (const auto& [name, on] : flags)
        if (on)
            set << QString::fromLatin1(name);
    return set;
}

// ---- ApplyChanges

bool TfrmZentaroCollectionMultiEditTable::ApplyChanges()
{
    // Without an active list there is nothing to save, and false makes the caller close the dialog
    // as not accepted.
    if (!m_list || !m_list->active())
        return false;
    try {
        TZentaroSave save(objectName(), {m_list.data()});
        save.run();
    } catch (const std::exception& e) {
        // The save rolled back and dropped the list's changes.
        ShowError(ExceptionMessage(e));
        return false;
    }
    // The lists whose values the rows changed are read again; the years feed none.
    RunCommand([this] {
        // A changed country affects two lists: the full one and the one of countries in the
        // collection.
        if (bCountry) {
            DMZentaroList->SetDataSetCountry(true);
            DMZentaroList->SetDataSetCountryInColl(true);
        }
        const std::pair<bool, Query*> lists[] = {
            {bSeries, DMZentaroList->tabSeries}, {bDenomination, DMZentaroList->tabDenomination},
            {bCurrency, DMZentaroList->tabCurrency}, {bMint, DMZentaroList->tabMint},
            {bDistribution, DMZentaroList->tabDistribution}, {bComposition, DMZentaroList->tabComposition},
            {bCompositionDetails, DMZentaroList->tabCompositionDetails}, {bEdge, DMZentaroList->tabEdge},
            {bShape, DMZentaroList->tabShape}, {bRim, DMZentaroList->tabRim},
            {bOrientation, DMZentaroList->tabOrientation}, {bMotifObverse, DMZentaroList->tabMotifObverse},
            {bMotifReverse, DMZentaroList->tabMotifReverse}, {bGroupName, DMZentaroList->tabGroup},
            {bCustom3, DMZentaroList->tabCustom3}};
        // Collected first, so that the flagged lists are read together in one call; unflagged
        // lists keep the rows they have.
        QList<Query*> reload;
        for (const auto& [flag, list] : lists)
            if (flag)
                reload << list;
        if (!reload.isEmpty())
            DMZentaroList->OpenValueListsTogether(reload);
    });
    // Each column that remembers a typed value also sets its flag, so those values now come from
    // the reread lists and would appear twice if kept.
    m_typedValues.clear();
    return true;
}

// ---- commands

void TfrmZentaroCollectionMultiEditTable::acnSaveCloseExecute()
{
    // The cell being typed is taken over by moving the focus on.
    if (QWidget* focus = QApplication::focusWidget(); focus && tvListDetailsPicture->isAncestorOf(focus))
        ui->btnSaveClose->setFocus();
    // The save works on the list as a whole, so the row still in editing is posted first; this
    // also runs it through UpdateEditedRecord.
    if (m_list && m_list->active() && m_list->isEditing()) {
        // A row the rules refuse stays in editing, with its message, and nothing is lost.
        try {
            m_list->post();
        } catch (const std::exception& e) {
            ShowError(ExceptionMessage(e));
            return;
        }
    }
    // After a failed save the base class's reject() is called on purpose: this class's own would
    // cancel changes the save has already dropped.
    if (ApplyChanges())
        accept();
    else
        QDialog::reject();
}

void TfrmZentaroCollectionMultiEditTable::acnCancelCloseExecute()
{
    reject();
}

// Escape and the window's close button arrive here too, so leaving in those ways cancels the
// pending changes just as the cancel command does. The list belongs to the caller and would
// otherwise keep them after the dialog has closed.
void TfrmZentaroCollectionMultiEditTable::reject()
{
    if (m_list && m_list->active())
        CancelChanges(*m_list);
    QDialog::reject();
}

void TfrmZentaroCollectionMultiEditTable::acnCancelChangesExecute()
{
    // Any answer but yes leaves the changes alone. The dialog stays open afterwards, so the
    // details must be read again from the restored row.
    if (AskConfirmation(tr("Are you sure that you want to cancel all changes?")) != TMsgDlgBtn::mbYes)
        return;
    if (m_list && m_list->active())
        CancelChanges(*m_list);
    RefreshDetail();
}

void TfrmZentaroCollectionMultiEditTable::acnShowDetailExecute()
{
    // isHidden() tells the pane's own state, whereas isVisible() would also be false while the
    // window itself is not on screen.
    const bool show = ui->panRightDetail->isHidden();
    ui->panRightDetail->setVisible(show);
    acnShowDetail->setChecked(show);
    // RefreshDetail skips the pictures while the pane is hidden, so they have to be caught up on
    // when it opens.
    if (show)
        RefreshDetail();
}

void TfrmZentaroCollectionMultiEditTable::acnShowImagesExecute()
{
    setImagesShown(!tvListDetailsPicture->isColumnVisible(kFront));
}

// The front and back columns are switched together, and the row height follows: 80 pixels with
// pictures, otherwise the text height plus 8, so 24 for a font 16 pixels high.
void TfrmZentaroCollectionMultiEditTable::setImagesShown(bool AShown)
{
    GridView* grid = tvListDetailsPicture;
    grid->setColumnVisible(kFront, AShown);
    grid->setColumnVisible(kBack, AShown);
    if (AShown) {
        grid->setRowHeight(80);
        grid->setColumnWidth(kFront, 80);
        grid->setColumnWidth(kBack, 80);
    } else {
        grid->setRowHeight(grid->tableView()->fontMetrics().height() + 8);
    }
    acnShowImages->setChecked(AShown);
}

void TfrmZentaroCollectionMultiEditTable::acnColumnCustomizationExecute()
{
    // Opens the column chooser at the lower left corner of its button, in screen coordinates.
    tvListDetailsPicture->showColumnChooser(ui->btnColumnCustomization->mapToGlobal(
        QPoint(0, ui->btnColumnCustomization->height())));
}

void TfrmZentaroCollectionMultiEditTable::acnGridRestoreDefaultsExecute()
{
    StoreRestoreGridLayouts(2);
}

// ---- grid layout

void TfrmZentaroCollectionMultiEditTable::StoreRestoreGridLayouts(int AMode)
{
    // Mode 0 stores the user's layout, mode 1 stores the designed one as default and then applies
    // the user's, and mode 2 goes back to the default. An empty file name in the settings skips
    // that step.
    THourglass hourglass;
    const QString section = QString::fromLatin1(kLayoutSection);
    try {
        if (AMode == 0) {
            if (!Settings->IniGridUserSettings.isEmpty()) {
                IniFile user(Settings->IniGridUserSettings);
                tvListDetailsPicture->saveLayout(user, section);
                user.updateFile();
            }
        } else if (AMode == 1) {
            // Has to happen before the user's layout is restored; otherwise the default would hold
            // the user's columns and mode 2 could not bring the designed ones back.
            if (!Settings->IniGridUserSettingsDefault.isEmpty()) {
                IniFile designed(Settings->IniGridUserSettingsDefault);
                tvListDetailsPicture->saveLayout(designed, section);
                designed.updateFile();
            }
            if (!Settings->IniGridUserSettings.isEmpty()) {
                IniFile user(Settings->IniGridUserSettings);
                tvListDetailsPicture->restoreLayout(user, section);
            }
        } else if (AMode == 2 && !Settings->IniGridUserSettingsDefault.isEmpty()) {
            IniFile designed(Settings->IniGridUserSettingsDefault);
            tvListDetailsPicture->restoreLayout(designed, section);
        }
    } catch (const std::exception&) {
        // A layout that cannot be stored or read leaves the grid as it is.
    }
    if (AMode != 0) {
        // A restored layout may show or hide the pictures, which changes the row height, and may
        // show pick columns whose lists are still closed. Before the binding there is no list to
        // prepare.
        setImagesShown(tvListDetailsPicture->isColumnVisible(kFront));
        if (m_bound)
            PrepareGrid(false);
    }
}

// ---- detail pane

qint64 TfrmZentaroCollectionMultiEditTable::focusedId() const
{
    // Returns -1 when no row is current, and the detail methods take a negative ID as the sign to
    // clear their controls.
    if (!m_list || !m_list->active() || m_list->isEmpty() || m_list->currentRow() < 0)
        return -1;
    return m_list->fieldByName(kID).asLargeInt();
}

void TfrmZentaroCollectionMultiEditTable::RefreshDetail()
{
    // Called directly as well as by the timer; a refresh still waiting would only repeat this one.
    tmrDetail->stop();
    const qint64 id = focusedId();
    auto show = [](QLabel* ALabel, const Field* AField) {
        QImage picture;
        if (AField)
            LoadPictureFromBlob(*AField, picture);
        if (picture.isNull()) {
            ALabel->clear();
            return;
        }
        // Scaled to the label's minimum size, which stays the same, and not to its current size,
        // which could grow with each picture shown.
        ALabel->setPixmap(QPixmap::fromImage(picture).scaled(ALabel->minimumSize(), Qt::KeepAspectRatio,
                                                             Qt::SmoothTransformation));
    };
    if (id < 0) {
        ui->dbeImageFront->clear();
        ui->dbeImageBack->clear();
        ui->dblNameYear->clear();
        ui->labAssignedKeywords->clear();
        ui->labAssignedKeywords->setToolTip(QString());
        ui->lstImages->clear();
        // Forgets which item the picture list belongs to, as the list has just been emptied; the
        // same item is then read again when it becomes current.
        m_imagesOf = -1;
        return;
    }
    // Decoding pictures is slow and pointless while the pane is hidden; acnShowDetailExecute calls
    // this method again on opening.
    if (!ui->panRightDetail->isHidden()) {
        show(ui->dbeImageFront, m_list->findField(kFront));
        show(ui->dbeImageBack, m_list->findField(kBack));
    }
    if (const Field* nameYear = m_list->findField(QStringLiteral("NAME_YEAR")))
        ui->dblNameYear->setText(nameYear->asString());
    vgDetails->setSourceRow(m_list->currentRow());
    // Only the tab in front runs its query. The other is read when the user switches to it,
    // through the handler set in the constructor.
    if (ui->PC1->currentWidget() == ui->tsImages)
        loadImagesPage();
    else if (ui->PC1->currentWidget() == ui->tsKeywords)
        loadKeywordsPage();
}

void TfrmZentaroCollectionMultiEditTable::loadImagesPage()
{
    const qint64 id = focusedId();
    // The pictures of an item are read once while it stays current, so switching tabs back and
    // forth costs no further query.
    if (id == m_imagesOf)
        return;
    m_imagesOf = id;
    ui->lstImages->clear();
    if (id < 0)
        return;
    RunCommand([this, id] {
        ++m_imageReads;
        Query images;
        images.setConnection(DMZentaro->FDConnection1);
        images.setSQL(ItemDetails::ImagesSQL());
        images.setParams({id});
        images.open();
        const int picture = images.fieldIndex(QStringLiteral("IMAGE"));
        // A result without an IMAGE column gives index -1 and the loop does not start. Entries
        // that cannot be decoded are passed over below.
        for (int row = 0; picture >= 0 && row < images.recordCount(); ++row) {
            QImage image;
            LoadPictureFromBlob(images.valueAt(row, picture), image);
            if (image.isNull())
                continue;
            auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(image.scaled(
                                                 ui->lstImages->iconSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation))),
                                             QString());
            ui->lstImages->addItem(item);
        }
    });
}

void TfrmZentaroCollectionMultiEditTable::loadKeywordsPage()
{
    const qint64 id = focusedId();
    // Cleared before the query, so that if it fails no keywords of the previous item remain.
    // Unlike the pictures, keywords are read anew on each call.
    ui->labAssignedKeywords->clear();
    ui->labAssignedKeywords->setToolTip(QString());
    if (id < 0)
        return;
    RunCommand([this, id] {
        Query keywords;
        keywords.setConnection(DMZentaro->FDConnection1);
        keywords.setSQL(ItemDetails::KeywordsSQL());
        keywords.setParams({id});
        keywords.open();
        QStringList names;
        const int name = keywords.fieldIndex(QStringLiteral("KEY_NAME"));
        for (int row = 0; name >= 0 && row < keywords.recordCount(); ++row)
            names << keywords.valueAt(row, name).toString();
        const QString text = names.join(QStringLiteral(", "));
        ui->labAssignedKeywords->setText(text);
        // The tooltip repeats the text, so a long list of keywords can be read even where the
        // label is too narrow.
        ui->labAssignedKeywords->setToolTip(text);
    });
}

QString TfrmZentaroCollectionMultiEditTable::AssignedKeywordsText() const
{
    return ui->labAssignedKeywords->text();
}

bool TfrmZentaroCollectionMultiEditTable::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if ((AWatched == ui->dbeImageFront || AWatched == ui->dbeImageBack) && AEvent->type() == QEvent::MouseButtonRelease)
        showPictureDouble();
    // The event is passed on in either case, so the labels still get their normal mouse handling.
    return QDialog::eventFilter(AWatched, AEvent);
}

void TfrmZentaroCollectionMultiEditTable::showPictureDouble()
{
    const qint64 id = focusedId();
    if (id < 0 || !ZentaroPictureDoubleViewerInstalled())
        return;
    try {
        // Read from the database for this one item, because the list carries only the small
        // pictures.
        const std::optional<TItemLargePictures> pictures = ReadLargePictures(*DMZentaro->FDConnection1, id);
        if (!pictures)
            return;
        // The number is handed over only if the setting asks for high quality images; otherwise
        // the viewer gets an empty one.
        const QString number = Settings->AlwaysShowHighQualityImages
                                   ? m_list->fieldByName(QStringLiteral("UNIQUE_NUMBER")).asString()
                                   : QString();
        ShowZentaroPictureDouble(pictures->front, pictures->back,
                                 m_list->fieldByName(QStringLiteral("NAME_YEAR")).asString(), this, number);
    } catch (const std::exception&) {
        // A picture that cannot be shown is no reason to stop the editing.
    }
}

void TfrmZentaroCollectionMultiEditTable::openLinkCell(const QModelIndex& ACell)
{
    if (!ACell.isValid() || !dsCollectionList)
        return;
    // The position of a column depends on which fields the query delivered, so the link columns
    // are recognised by field name.
    const QString field = dsCollectionList->headerData(ACell.column(), Qt::Horizontal, DataSetModel::FieldNameRole).toString();
    const TColumn* c = columnOf(field);
    if (!c || c->kind != TKind::Link)
        return;
    const QString value = ACell.data(Qt::EditRole).toString();
    if (value.trimmed().isEmpty())
        return;
    // Only a web address is opened: a stored link may come from an import or the catalog.
    const QUrl url = WebLinkAddress(value);
    if (!url.isValid()) {
        ShowWarning(tr("Only web addresses (http or https) are opened from a web link:") + QLatin1Char('\n')
                    + value.trimmed());
        return;
    }
    OpenUrl(url);
}

// ---- installation

void installMultiEditTableWindow()
{
    // Registers a factory, so other code can open this dialog without knowing its class. It has to
    // run before the dialog is first asked for. The caller owns the dialog through the unique_ptr
    // and should let go of it before the parent is destroyed.
    SetZentaroMultiEditTableDialog(
        [](QWidget* AParent) { return std::make_unique<TfrmZentaroCollectionMultiEditTable>(AParent); });
}
