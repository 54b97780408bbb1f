// The item editor's window: creation, binding of the item editors to the page's row, the
// ribbon and status bar, the grids of the child rows and the loading of the child datasets
// each time the editor is shown. Saving and the child-row commands are in
// FormZentaroCollectionAddSingleSave.cpp.

#include "editing/FormZentaroCollectionAddSingle.h"

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroItemDetails.h"
#include "data/ZentaroItemRules.h"
#include "data/ZentaroSave.h"
#include "editing/ZentaroItemEditorViewers.h"
#include "editing/ZentaroLookupColumnDelegate.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroOpenUrl.h"
#include "framework/ZentaroRowDialogs.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Backstage.h"
#include "platform/ui/CardDelegate.h"
#include "platform/ui/FieldEditorDelegate.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PictureDelegate.h"
#include "platform/ui/ThumbnailCache.h"
#include "platform/ui/Ribbon.h"
#include "ui_FormZentaroCollectionAddSingle.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>


namespace {

const QString kID = QStringLiteral("ID");

// A free-text editor with a list of the values in use: the list drops down from a button at
// its right end and completes what is typed; the list dataset opens on first use.
struct TValueList
{
    // The editor is found by its object name in the form, so renaming a widget there without
    // changing the table leaves it silently without list and binding.
    const char* editor;
    const char* column;
    // Pointers to members, not to the datasets themselves: the table is built at program start,
    // when DMZentaroList need not exist yet. They are applied to it with ->* at the moment of use.
    Query* TDMZentaroList::*list;
    DataSetModel* TDMZentaroList::*model;
    void (TDMZentaroList::*open)(bool);
};

// The table is read in three places: FormCreate() gives the editors their drop-down and
// completion, bindEditors() binds them to their columns, and RefreshLookupTexts() puts the stored
// texts back. An editor listed here must not also stand in kPlainEditors, or it would be bound
// twice.
const TValueList kValueLists[] = {
    {"dbeSeries", "SERIES", &TDMZentaroList::tabSeries, &TDMZentaroList::dsSeries, &TDMZentaroList::SetDataSetSeries},
    {"dbeDenomination", "DENOMINATION", &TDMZentaroList::tabDenomination, &TDMZentaroList::dsDenomination,
     &TDMZentaroList::SetDataSetDenomination},
    {"dbeCurrency", "CURRENCY", &TDMZentaroList::tabCurrency, &TDMZentaroList::dsCurrency, &TDMZentaroList::SetDataSetCurrency},
    {"dbeDistribution", "DISTRIBUTION", &TDMZentaroList::tabDistribution, &TDMZentaroList::dsDistribution,
     &TDMZentaroList::SetDataSetDistribution},
    {"dbeMint", "MINT", &TDMZentaroList::tabMint, &TDMZentaroList::dsMint, &TDMZentaroList::SetDataSetMint},
    {"dbeComposition", "COMPOSITION", &TDMZentaroList::tabComposition, &TDMZentaroList::dsComposition,
     &TDMZentaroList::SetDataSetComposition},
    {"dbeCompositionDetails", "COMPOSITION_DETAILS", &TDMZentaroList::tabCompositionDetails,
     &TDMZentaroList::dsCompositionDetails, &TDMZentaroList::SetDataSetCompositionDetails},
    {"dbeEdge", "EDGE", &TDMZentaroList::tabEdge, &TDMZentaroList::dsEdge, &TDMZentaroList::SetDataSetEdge},
    {"dbeRim", "RIM", &TDMZentaroList::tabRim, &TDMZentaroList::dsRim, &TDMZentaroList::SetDataSetRim},
    {"dbeShape", "SHAPE", &TDMZentaroList::tabShape, &TDMZentaroList::dsShape, &TDMZentaroList::SetDataSetShape},
    {"dbeOrientation", "ORIENTATION", &TDMZentaroList::tabOrientation, &TDMZentaroList::dsOrientation,
     &TDMZentaroList::SetDataSetOrientation},
    {"dbeMotifObverse", "MOTIF_OBVERSE", &TDMZentaroList::tabMotifObverse, &TDMZentaroList::dsMotifObverse,
     &TDMZentaroList::SetDataSetMotifObverse},
    {"dbeMotifReverse", "MOTIF_REVERSE", &TDMZentaroList::tabMotifReverse, &TDMZentaroList::dsMotifReverse,
     &TDMZentaroList::SetDataSetMotifReverse},
    {"dbeGroupName", "GROUP_NAME", &TDMZentaroList::tabGroup, &TDMZentaroList::dsGroup, &TDMZentaroList::SetDataSetGroupName},
    {"dbeCustom3", "CUSTOM3", &TDMZentaroList::tabCustom3, &TDMZentaroList::dsCustom3, &TDMZentaroList::SetDataSetCustom3},
};

// The plain editors of the item row: editor name, column.
const std::pair<const char*, const char*> kPlainEditors[] = {
    {"dbeName", "NAME"},
    {"dbeIssuedYear", "ISSUED_YEAR"},
    {"dbeMintage", "MINTAGE"},
    {"dbeFirstIssuedYear", "FIRST_ISSUED_YEAR"},
    {"dbeLastIssuedYear", "LAST_ISSUED_YEAR"},
    {"dbeFirstIssuedDate", "FIRST_ISSUED_DATE"},
    {"dbeLastIssuedDate", "LAST_ISSUED_DATE"},
    {"dbeWeight", "WEIGHT"},
    {"dbeDiameter", "DIAMETER"},
    {"dbeWorldCoinsNumber", "WORLD_COINS_NUMBER"},
    {"dbeCatalogNumber", "CATALOG_NUMBER"},
    {"dbeCatalogNumber2", "CATALOG_NUMBER_2"},
    {"dbeUniqueNumber", "UNIQUE_NUMBER"},
    {"dbeColnectCatalogNumber", "COLNECT_CATALOG_NUMBER"},
    {"dbeIndexAutoShow", "INDEX_AUTO_SHOW"},
    {"dbeIndexCustom", "INDEX_CUSTOM"},
    {"dbeFindLocation", "FIND_LOCATION"},
    {"dbeRarityScale", "RARITY_SCALE"},
    {"dbePCGSCode", "PCGS_CODE"},
    {"dbeCustomCode", "CUSTOM_CODE"},
    {"dbeNGCCode", "NGC_CODE"},
    {"dbeCustom1", "CUSTOM1"},
    {"dbeCustom2", "CUSTOM2"},
    {"dbeWebLink1", "WEB_LINK1"},
    {"dbeWebLink2", "WEB_LINK2"},
    {"dbeDescription", "DESCRIPTION"},
    {"dbeNote", "NOTE"},
};

// Number and date editors: what they take, and what the user is told when the text is not one.
struct TCheckedEditor
{
    const char* editor;
    // Null means no validator: any text can then be typed, and a wrong one is noticed by the
    // binding's error when the editor is left.
    const char* pattern;
    const char* problem;
};
// The patterns also accept an empty text, so a value can be cleared. Eighteen digits for the
// mintage is the largest length that always fits a signed 64-bit integer, whose maximum has
// nineteen. The messages are only marked for translation here and go through tr() when they are
// shown, so they follow the current language.
const TCheckedEditor kCheckedEditors[] = {
    {"dbeIssuedYear", "\\d{0,4}", QT_TRANSLATE_NOOP("TfrmZentaroCollectionAddSingle", "The year is not a whole number.")},
    {"dbeFirstIssuedYear", "\\d{0,4}", QT_TRANSLATE_NOOP("TfrmZentaroCollectionAddSingle", "The year is not a whole number.")},
    {"dbeLastIssuedYear", "\\d{0,4}", QT_TRANSLATE_NOOP("TfrmZentaroCollectionAddSingle", "The year is not a whole number.")},
    {"dbeMintage", "\\d{0,18}", QT_TRANSLATE_NOOP("TfrmZentaroCollectionAddSingle", "The mintage is not a whole number.")},
    {"dbeFirstIssuedDate", nullptr,
     QT_TRANSLATE_NOOP("TfrmZentaroCollectionAddSingle", "The date is not valid. Please enter it as yyyy-mm-dd.")},
    {"dbeLastIssuedDate", nullptr,
     QT_TRANSLATE_NOOP("TfrmZentaroCollectionAddSingle", "The date is not valid. Please enter it as yyyy-mm-dd.")},
};

// Draws one character as an icon, so the commands need no picture files. The 24-pixel glyph is
// centred in a 32-pixel square, and the transparent fill comes first because a new pixmap has
// undefined content.
QIcon symbolIcon(const QString& ASymbol, const QColor& AColour)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(24);
    painter.setFont(font);
    painter.setPen(AColour);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, ASymbol);
    return QIcon(pixmap);
}

// A free-text column of the quantity grid with the values in use offered in an editable list;
// the cell shows the stored text, empty for null.
class TValueColumnDelegate : public FieldEditorDelegate
{
public:
    TValueColumnDelegate(std::function<Query*()> AList, QString AColumn, QObject* AParent)
        : FieldEditorDelegate(AParent), m_list(std::move(AList)), m_column(std::move(AColumn))
    {
    }

    QString displayText(const QVariant& AValue, const QLocale&) const override
    {
        return AValue.isNull() ? QString() : AValue.toString();
    }

    // The combo box is filled anew for each edit from the dataset m_list gives, which opens the
    // list when needed. No data module, a column that is not found (index -1) or a list that
    // stayed closed leaves the box without entries, and the text can still be typed. NoInsert
    // keeps Enter from adding the typed text to the entries.
    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem&, const QModelIndex& AIndex) const override
    {
        auto* combo = new QComboBox(AParent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        if (Query* list = m_list()) {
            const int f = list->fieldIndex(m_column);
            for (int row = 0; f >= 0 && list->active() && row < list->recordCount(); ++row)
                combo->addItem(list->valueAt(row, f).toString());
        }
        // The model knows how long the column's text may be; passing that on stops the user at the
        // limit while typing, before the row is posted.
        const QVariant size = AIndex.data(DataSetModel::MaxLengthRole);
        if (!size.isNull() && combo->lineEdit())
            combo->lineEdit()->setMaxLength(size.toInt());
        return combo;
    }

    // Sets the edit text and not the index, so a stored text that is missing from the list still
    // appears in the editor.
    void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(AEditor))
            combo->setEditText(AIndex.data(Qt::EditRole).toString());
    }

    // Takes the text as it stands in the edit line, whether picked or typed. An emptied box
    // therefore writes an empty string.
    void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(AEditor))
            AModel->setData(AIndex, combo->currentText());
    }

private:
    std::function<Query*()> m_list;
    QString m_column;
};

// A money column: after the user's edit the row's sum follows (UpdatePurchaseSum).
class TMoneyEditDelegate : public FieldEditorDelegate
{
public:
    TMoneyEditDelegate(std::function<void()> AEdited, QObject* AParent)
        : FieldEditorDelegate(AParent), m_edited(std::move(AEdited))
    {
    }

    // The base class stores the value first, since the callback works on the row. With the model
    // as context object, the delayed call is dropped if the model is destroyed before it runs.
    void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override
    {
        FieldEditorDelegate::setModelData(AEditor, AModel, AIndex);
        // After the view finished with the editor.
        QTimer::singleShot(0, AModel, m_edited);
    }

private:
    std::function<void()> m_edited;
};

class TReadOnlyColumnDelegate : public FieldEditorDelegate
{
public:
    using FieldEditorDelegate::FieldEditorDelegate;
    // A view that gets no editor from its delegate does not start editing, so the cell stays
    // read-only although the grid's edit triggers are on.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
};

// A column delegate kept over the model's resets: the purchase and sale grids get their columns
// only when their datasets open, and lose them at every reopen.
void setKeptColumnDelegate(GridView* AGrid, const QString& AKey, QAbstractItemDelegate* ADelegate)
{
    // The delegate is the context of both connections, so they end when it is destroyed. The grid
    // must have its model before this function is called, as the signals are taken from
    // grid->model(); a model set later would not be followed. The last call covers columns that
    // are there already.
    auto give = [AGrid, AKey, ADelegate] { AGrid->setColumnDelegate(AKey, ADelegate); };
    QObject::connect(AGrid->model(), &QAbstractItemModel::modelReset, ADelegate, give);
    QObject::connect(AGrid->model(), &QAbstractItemModel::columnsInserted, ADelegate, give);
    give();
}

// Serves the condition columns of three grids and the naming of quantity lines. The dataset is
// opened by the first caller and then shared; the answer is null without the data module, which
// callers have to expect.
Query* conditions()
{
    if (!DMZentaroList)
        return nullptr;
    if (!DMZentaroList->tabCondition->active())
        DMZentaroList->SetDataSetCondition(true);
    return DMZentaroList->tabCondition;
}

Query* people()
{
    if (!DMZentaroList)
        return nullptr;
    if (!DMZentaroList->tabPeople->active())
        DMZentaroList->SetDataSetPeople(true);
    return DMZentaroList->tabPeople;
}

// The list dataset behind a value list, opened when it is closed.
Query* openedList(Query* TDMZentaroList::*AList, void (TDMZentaroList::*AOpen)(bool))
{
    if (!DMZentaroList)
        return nullptr;
    Query* list = DMZentaroList->*AList;
    if (list && !list->active())
        RunCommand([&] { (DMZentaroList->*AOpen)(true); });
    return list;
}

// Opens a value list when its editor is entered, typed into or clicked.
class TLazyListOpener : public QObject
{
public:
    TLazyListOpener(std::function<void()> AOpen, QObject* AParent) : QObject(AParent), m_open(std::move(AOpen)) {}

protected:
    // The callback runs on each focus, key press and mouse press, not just the first; it is the
    // callbacks' own check for an open list that makes the repeats cheap. The event is passed on
    // and not swallowed, so the editor still handles the key or click that opened its list.
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        switch (AEvent->type()) {
        case QEvent::FocusIn:
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            m_open();
            break;
        default:
            break;
        }
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    std::function<void()> m_open;
};

} // namespace

TfrmZentaroCollectionAddSingle::TfrmZentaroCollectionAddSingle(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmZentaroCollectionAddSingle>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmZentaroCollectionAddSingle"));
    setModal(true);
    FormCreate();
}

TfrmZentaroCollectionAddSingle::~TfrmZentaroCollectionAddSingle()
{
    // The window hides as it goes, and an editor losing the focus then must not reach the
    // bindings, which are gone by then.
    for (QWidget* w : findChildren<QWidget*>())
        w->disconnect(this);
    // Deletes the bindings while the editors still exist: the child objects are destroyed only
    // after this body, in the QObject base class.
    SetDataSource(nullptr);
}

// Builds the window once, in an order that counts: the datasets come before the grids, whose
// models take them in their constructors, the actions before the ribbon and the context menus that
// show them, and retranslate() last, as it writes into all of these. No item is bound here and no
// child dataset is opened; that waits for Execute() and FormShow().
void TfrmZentaroCollectionAddSingle::FormCreate()
{
    FGridFirstRun = true;
    pcMain = ui->pcMain;
    dbeName = ui->dbeName;
    dbeCountryName = ui->dbeCountryName;
    dbeUniqueNumber = ui->dbeUniqueNumber;
    dbeTempEdit = ui->dbeTempEdit;
    dbeTempEdit->setVisible(false);
    dbeImageFront = ui->dbeImageFront;
    dbeImageBack = ui->dbeImageBack;
    chkQuantitesChangeStatuses = ui->chkQuantitesChangeStatuses;
    dbeKeywords = ui->dbeKeywords;
    dbgStatus = ui->dbgStatus;
    dbgQuantites = ui->dbgQuantites;
    dbgPurchased = ui->dbgPurchased;
    dbgSales = ui->dbgSales;
    dbgList = ui->dbgList;
    dbePurchaseSUM = ui->dbePurchaseSUM;
    dbeSaleSUM = ui->dbeSaleSUM;
    dbeSUM = ui->dbeSUM;
    dbePurchaseAVG = ui->dbePurchaseAVG;
    dbeSaleAVG = ui->dbeSaleAVG;

    // Creates a dataset, stores it in the member passed by reference and hands its ownership to
    // the window. The sort the user set on a grid is cleared whenever the set closes, so it does
    // not carry over to the next item's rows.
    auto query = [this](Query*& q, const char* name) {
        q = new Query(this);
        q->setObjectName(QString::fromLatin1(name));
        q->beforeClose = [](DataSet& d) { ClearDataSetSort(&d); };
    };
    query(tabKeywordsAlready, "tabKeywordsAlready");
    query(tabImages, "tabImages");
    query(tabStatusGroup, "tabStatusGroup");
    query(tabStatusList, "tabStatusList");
    query(tabQuantites, "tabQuantites");
    query(tabPurchases, "tabPurchases");
    query(tabSales, "tabSales");
    query(tabTemp, "tabTemp");
    cdsQuantitesShow = new MemDataSet(this);
    cdsQuantitesShow->setObjectName(QStringLiteral("cdsQuantitesShow"));

    // Row events of the child sets.
    for (Query* q : {tabKeywordsAlready, tabQuantites}) {
        // itemId() is asked when a row is inserted, not when the handler is set, so the new row
        // belongs to the item that is current then. It would get COL_ID -1 without one.
        q->afterInsert = [this](DataSet& d) {
            d.fieldByName(QStringLiteral("UNIQUE_GUID")).setAsString(NewGuidText());
            d.fieldByName(QStringLiteral("COL_ID")).setAsLargeInt(itemId());
        };
        q->beforePost = [](DataSet& d) { d.fieldByName(QStringLiteral("SYNC")).setAsInteger(1); };
    }
    for (bool purchases : {true, false}) {
        const QString prefix = purchases ? QStringLiteral("PURCHASE_") : QStringLiteral("SALE_");
        Query* q = moneyRows(purchases);
        // Quantity 1 and zero amounts make a new row consistent from the start: 1 times 0 gives
        // the sum 0, and no later calculation meets a null.
        q->afterInsert = [this, prefix](DataSet& d) {
            d.fieldByName(QStringLiteral("UNIQUE_GUID")).setAsString(NewGuidText());
            d.fieldByName(QStringLiteral("COL_ID")).setAsLargeInt(itemId());
            d.fieldByName(prefix + QStringLiteral("QUANTITY")).setAsInteger(1);
            d.fieldByName(prefix + QStringLiteral("VALUE")).setAsFloat(0);
            d.fieldByName(prefix + QStringLiteral("SUM")).setAsFloat(0);
        };
        // The quantity rule every caller of the purchase and sale rows shares.
        q->beforePost = [prefix](DataSet& d) {
            Field& quantity = d.fieldByName(prefix + QStringLiteral("QUANTITY"));
            quantity.setValue(ItemRules::PurchaseQuantity(quantity.value(), d.fieldByName(prefix + QStringLiteral("VALUE")).value()));
            d.fieldByName(QStringLiteral("SYNC")).setAsInteger(1);
        };
        // Marks the kind of row as changed and starts the 10 ms timer again. Several posts in
        // quick succession keep pushing it back, so the sums are calculated once after the last
        // one. The timer is created further down, which is fine because the handler runs only when
        // a row is posted.
        q->afterPost = [this, purchases](DataSet&) {
            (purchases ? FbPurchasesChanged : FbSalesChanged) = true;
            tmrCalculateSum->stop();
            tmrCalculateSum->start();
        };
    }
    // Number columns start at 0 and text columns stay null. CHANGED is 0 so that a line merely
    // added while the lines are merged does not count as edited.
    cdsQuantitesShow->afterInsert = [](DataSet& d) {
        d.fieldByName(QStringLiteral("CHANGED")).setAsInteger(0);
        for (const QString& c : ItemEditorData::QuantityDataColumns()) {
            Field& f = d.fieldByName(c);
            if (!f.isText())
                f.setValue(0);
        }
    };

    tmrCalculateSum = new QTimer(this);
    tmrCalculateSum->setObjectName(QStringLiteral("tmrCalculateSum"));
    // A single shot: each run of CalculateSums() needs a new start from a posted row.
    tmrCalculateSum->setSingleShot(true);
    tmrCalculateSum->setInterval(10);
    connect(tmrCalculateSum, &QTimer::timeout, this, [this] { CalculateSums(); });

    createActions();
    createRibbon();
    createGrids();
    createPictureCommands();
    ConnectItemEditorPictureViewers(*this);

    sbMain = new QStatusBar(this);
    sbMain->setObjectName(QStringLiteral("sbMain"));
    sbMain->setSizeGripEnabled(false);
    // The labels are named sbMainPanel0 and sbMainPanel1, and ShowRecordDates() finds them by
    // these names and in this order.
    for (int panel = 0; panel < 2; ++panel) {
        auto* label = new QLabel(sbMain);
        label->setObjectName(QStringLiteral("sbMainPanel%1").arg(panel));
        sbMain->addWidget(label, 1);
    }
    layout()->addWidget(sbMain);
    // The fields above the tabs keep their height beside the taller pictures.
    ui->layTop->setAlignment(ui->layTopFields, Qt::AlignTop);
    resize(1040, 740);

    // Editors of the item row: the buttons beside them.
    connect(ui->btnCountryList, &QToolButton::clicked, this, [this] {
        OpenZentaroListWindow(TZentaroListWindow::Country, this);
        if (m_country)
            m_country->refresh();
    });
    ui->btnCountryList->setText(QStringLiteral("..."));
    ui->btnCountryList->setObjectName(QStringLiteral("btnCountryList"));
    for (int link : {1, 2}) {
        QLineEdit* edit = link == 1 ? ui->dbeWebLink1 : ui->dbeWebLink2;
        QAction* open = edit->addAction(symbolIcon(QStringLiteral("\u2197"), QColor(0x2b, 0x6c, 0xb0)), QLineEdit::TrailingPosition);
        open->setObjectName(QStringLiteral("acnOpenWebLink%1").arg(link));
        connect(open, &QAction::triggered, this, [this, link] { OpenWebLink(link); });
    }
    QAction* unlock = dbeUniqueNumber->addAction(symbolIcon(QStringLiteral("\u270E"), QColor(0x80, 0x80, 0x80)),
                                                 QLineEdit::TrailingPosition);
    unlock->setObjectName(QStringLiteral("acnUniqueNumberUnlock"));
    connect(unlock, &QAction::triggered, this, [this] { ShowColnectNumberWarning(); });
    // The number starts locked, and the pencil action in the editor switches the lock;
    // SetLookupSources() locks it again at each showing.
    dbeUniqueNumber->setReadOnly(true);

    for (const TCheckedEditor& c : kCheckedEditors) {
        auto* edit = findChild<QLineEdit*>(QString::fromLatin1(c.editor));
        if (!edit)
            continue;
        if (c.pattern)
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(c.pattern)), edit));
        // A text the column cannot take keeps the focus and says why.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, c] {
            for (FieldBinding* b : m_bindings)
                if (b->editor() == edit && !b->lastError().isEmpty()) {
                    ShowWarning(tr(c.problem));
                    // editingFinished arrives while the focus is already on its way to another
                    // widget, so setting it back at once could be undone. The zero timer waits
                    // until the move is over, and with edit as context it is dropped if the editor
                    // goes.
                    QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
                    return;
                }
        });
    }
    // The first letter of a name or series is upper-case.
    for (QLineEdit* edit : {dbeName, ui->dbeSeries})
        connect(edit, &QLineEdit::editingFinished, this, [edit] {
            // Only a to z are changed: "dollar" becomes "Dollar", while a first letter beyond z,
            // such as in "écu", stays as typed. A text that starts with a space, a digit or a
            // capital is left alone, and so is a blank one, which also keeps at(0) from reading an
            // empty string.
            const QString text = edit->text();
            if (text.trimmed().isEmpty() || !text.at(0).isLower() || text.at(0) > QLatin1Char('z'))
                return;
            edit->setText(text.at(0).toUpper() + text.mid(1));
        });

    // The value lists: a drop-down button and completion, each opened on first use.
    for (const TValueList& v : kValueLists) {
        auto* edit = findChild<QLineEdit*>(QString::fromLatin1(v.editor));
        if (!edit || !DMZentaroList)
            continue;
        // The completer works on the data module's shared model, so it sees the rows as soon as
        // the list is opened, with no need to set the model again. Completion ignores case and
        // looks at the first column.
        auto* completer = new QCompleter(DMZentaroList->*v.model, edit);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionColumn(0);
        edit->setCompleter(completer);
        QAction* drop = edit->addAction(symbolIcon(QStringLiteral("\u25BE"), QColor(0x50, 0x50, 0x50)), QLineEdit::TrailingPosition);
        // The list is opened before the popup, which would otherwise have nothing to show. The
        // empty prefix lifts the filter left by earlier typing: with "Pe" in the editor the button
        // still offers the whole list, not just the entries that begin so.
        connect(drop, &QAction::triggered, edit, [completer, v] {
            openedList(v.list, v.open);
            completer->setCompletionPrefix(QString());
            completer->complete();
        });
        // The filter belongs to the editor and is destroyed with it. It captures a copy of the
        // table row, so it does not depend on the loop variable.
        edit->installEventFilter(new TLazyListOpener([v] { openedList(v.list, v.open); }, edit));
    }
    dbeCountryName->installEventFilter(new TLazyListOpener(
        [] {
            if (DMZentaroList && !DMZentaroList->tabCountry->active())
                RunCommand([] { DMZentaroList->SetDataSetCountry(true); });
        },
        dbeCountryName));

    // Acts on switching on only; switching off leaves the ticks as they are. Execute() blocks the
    // box's signals while it copies the page's choice, so this runs for the user's click and not
    // for the handover.
    connect(chkQuantitesChangeStatuses, &QCheckBox::toggled, this, [this](bool AOn) {
        if (AOn)
            SetQuantityStatusChecks();
    });
    SetScrollbarMode();
    retranslate();
}

void TfrmZentaroCollectionAddSingle::createActions()
{
    const QColor green(0x2f, 0x8f, 0x4e), red(0xc0, 0x39, 0x2b), blue(0x2b, 0x6c, 0xb0), grey(0x60, 0x60, 0x60);
    // Creates an action, stores it in the member passed by reference and adds it to the window.
    // The text is missing on purpose until retranslate() sets it, so an action added here also
    // needs a line there, or it shows without a caption.
    auto action = [this](QAction*& a, const char* name, const char* symbol, const QColor& colour) {
        a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setIcon(symbolIcon(QString::fromUtf8(symbol), colour));
        addAction(a);
    };
    action(acnSave, "acnSave", "\u2714", green);
    action(acnSaveClose, "acnSaveClose", "\u2714", green);
    action(acnSaveNew, "acnSaveNew", "+", green);
    action(acnSaveNewClone, "acnSaveNewClone", "\u25EB", green);
    action(acnDelete, "acnDelete", "\u2716", red);
    action(acnCancel, "acnCancel", "\u21B6", grey);
    action(acnCancelClose, "acnCancelClose", "\u2715", red);
    action(acnFirst, "acnFirst", "\u00AB", blue);
    action(acnPrior, "acnPrior", "\u25C0", blue);
    action(acnNext, "acnNext", "\u25B6", blue);
    action(acnLast, "acnLast", "\u00BB", blue);
    action(acnAddPictureFile, "acnAddPictureFile", "\u25A3", blue);
    action(acnRemovePicture, "acnRemovePicture", "\u2716", red);
    action(acnAddPictureDevice, "acnAddPictureDevice", "\u25CE", blue);
    action(acnImagesSwitch, "acnImagesSwitch", "\u21C6", blue);
    action(acnKeywordsAdd, "acnKeywordsAdd", "+", green);
    action(acnKeywordsRemove, "acnKeywordsRemove", "\u2212", red);
    action(acnKeywordsEdit, "acnKeywordsEdit", "\u270E", blue);
    action(acnQuantitesAdd, "acnQuantitesAdd", "+", green);
    action(acnQuantitesEdit, "acnQuantitesEdit", "\u270E", blue);
    action(acnQuantitesDelete, "acnQuantitesDelete", "\u2212", red);
    action(acnQuantitesCutomize, "acnQuantitesCutomize", "\u2699", grey);
    action(acnQuantitesDefault, "acnQuantitesDefault", "\u21BA", grey);
    action(acnPurchaseAdd, "acnPurchaseAdd", "+", green);
    action(acnPurchaseEdit, "acnPurchaseEdit", "\u270E", blue);
    action(acnPurchaseDelete, "acnPurchaseDelete", "\u2212", red);
    action(acnPurchaseDefault, "acnPurchaseDefault", "\u21BA", grey);
    action(acnSaleAdd, "acnSaleAdd", "+", green);
    action(acnSaleEdit, "acnSaleEdit", "\u270E", blue);
    action(acnSaleDelete, "acnSaleDelete", "\u2212", red);
    action(acnSaleDefault, "acnSaleDefault", "\u21BA", grey);

    connect(acnSave, &QAction::triggered, this, [this] { acnSaveExecute(); });
    connect(acnSaveClose, &QAction::triggered, this, [this] { acnSaveCloseExecute(); });
    connect(acnSaveNew, &QAction::triggered, this, [this] { acnSaveNewExecute(); });
    connect(acnCancelClose, &QAction::triggered, this, [this] { acnCancelCloseExecute(); });
    connect(acnKeywordsAdd, &QAction::triggered, this, [this] { acnKeywordsAddExecute(); });
    connect(acnKeywordsRemove, &QAction::triggered, this, [this] { acnKeywordsRemoveExecute(); });
    connect(acnKeywordsEdit, &QAction::triggered, this, [this] { acnKeywordsEditExecute(); });
    connect(acnQuantitesAdd, &QAction::triggered, this, [this] { acnQuantitesAddExecute(); });
    connect(acnQuantitesEdit, &QAction::triggered, this, [this] { acnQuantitesEditExecute(); });
    connect(acnQuantitesDelete, &QAction::triggered, this, [this] { acnQuantitesDeleteExecute(); });
    connect(acnQuantitesCutomize, &QAction::triggered, this, [this] { acnQuantitesCutomizeExecute(); });
    // Mode 2 restores the designed layout of a single grid; the second number picks it: 1 for the
    // quantities, 2 for the purchases, 3 for the sales.
    connect(acnQuantitesDefault, &QAction::triggered, this, [this] { StoreRestoreGridLayouts(2, 1); });
    // Purchases and sales share their handlers; the argument is true for purchases and false for
    // sales, as in moneyRows().
    connect(acnPurchaseAdd, &QAction::triggered, this, [this] { acnPurchaseAddExecute(true); });
    connect(acnPurchaseEdit, &QAction::triggered, this, [this] { acnPurchaseEditExecute(true); });
    connect(acnPurchaseDelete, &QAction::triggered, this, [this] { acnPurchaseDeleteExecute(true); });
    connect(acnPurchaseDefault, &QAction::triggered, this, [this] { StoreRestoreGridLayouts(2, 2); });
    connect(acnSaleAdd, &QAction::triggered, this, [this] { acnPurchaseAddExecute(false); });
    connect(acnSaleEdit, &QAction::triggered, this, [this] { acnPurchaseEditExecute(false); });
    connect(acnSaleDelete, &QAction::triggered, this, [this] { acnPurchaseDeleteExecute(false); });
    connect(acnSaleDefault, &QAction::triggered, this, [this] { StoreRestoreGridLayouts(2, 3); });
    connectRecordCommands();

    const std::pair<QToolButton*, QAction*> buttons[] = {
        {ui->btnKeywordsAdd, acnKeywordsAdd},         {ui->btnKeywordsRemove, acnKeywordsRemove},
        {ui->btnKeywordsEdit, acnKeywordsEdit},       {ui->btnQuantitesAdd, acnQuantitesAdd},
        {ui->btnQuantitesEdit, acnQuantitesEdit},     {ui->btnQuantitesDelete, acnQuantitesDelete},
        {ui->btnQuantitesCutomize, acnQuantitesCutomize}, {ui->btnQuantitesDefault, acnQuantitesDefault},
        {ui->btnPurchaseAdd, acnPurchaseAdd},         {ui->btnPurchaseEdit, acnPurchaseEdit},
        {ui->btnPurchaseDelete, acnPurchaseDelete},   {ui->btnPurchaseDefault, acnPurchaseDefault},
        {ui->btnSaleAdd, acnSaleAdd},                 {ui->btnSaleEdit, acnSaleEdit},
        {ui->btnSaleDelete, acnSaleDelete},           {ui->btnSaleDefault, acnSaleDefault},
    };
    // With a default action the button takes its icon, text, tooltip and enabled state from the
    // action. Enabling and translating the action is therefore enough, and the button must not be
    // given a click handler of its own, or the command would run twice.
    for (const auto& [button, a] : buttons)
        button->setDefaultAction(a);
    EnableCommands();
}

// Enables a command that needs another window only when that window is installed. Called at the
// end of createActions() and again by each Execute(), so a window installed after this editor was
// built is still taken into account.
void TfrmZentaroCollectionAddSingle::EnableCommands()
{
    EnablePictureCommands();
    EnableRecordCommands();
    for (QAction* a : {acnQuantitesAdd, acnQuantitesEdit, acnPurchaseAdd, acnPurchaseEdit, acnSaleAdd, acnSaleEdit})
        a->setEnabled(ZentaroRowDialogInstalled());
    acnKeywordsAdd->setEnabled(ZentaroKeywordPickerInstalled());
    acnKeywordsEdit->setEnabled(ZentaroListWindowInstalled(TZentaroListWindow::Keywords));
    acnQuantitesCutomize->setEnabled(ZentaroListWindowInstalled(TZentaroListWindow::Quantities));
    ui->btnCountryList->setEnabled(ZentaroListWindowInstalled(TZentaroListWindow::Country));
}

void TfrmZentaroCollectionAddSingle::createRibbon()
{
    // The tab and the groups are created with empty captions; retranslate() finds them again by
    // the names tabHome, rgAction and rgImages, so a name changed here must be changed there too.
    rbMain = new Ribbon(this);
    rbMain->setObjectName(QStringLiteral("rbMain"));
    // The editor has no backstage.
    rbMain->applicationButton()->hide();
    auto* holder = ui->pnlRibbon;
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(rbMain);
    RibbonTab* home = rbMain->addTab(QStringLiteral("tabHome"), QString());
    RibbonGroup* action = home->addGroup(QStringLiteral("rgAction"), QString());
    action->addLargeButton(acnSaveClose);
    action->addLargeButton(acnSaveNew);
    action->addLargeButton(acnSaveNewClone);
    action->addSeparator();
    action->addLargeButton(acnDelete);
    action->addSeparator();
    action->addLargeButton(acnCancelClose);
    RibbonGroup* images = home->addGroup(QStringLiteral("rgImages"), QString());
    images->addLargeButton(acnAddPictureFile);
    images->addLargeButton(acnRemovePicture);
    images->addSeparator();
    images->addLargeButton(acnAddPictureDevice);
    images->addSeparator();
    images->addLargeButton(acnImagesSwitch);
    for (QAction* a : {acnSave, acnCancel, acnFirst, acnPrior, acnNext, acnLast})
        rbMain->addQuickAccessAction(a);
}

// Gives each grid its model first and its delegates afterwards, as the delegates are set by column
// name and the kept ones listen to the grid's model. The datasets behind the models are still
// closed here, apart from the in-memory quantities.
void TfrmZentaroCollectionAddSingle::createGrids()
{
    dsKeywordsAlready = new DataSetModel(tabKeywordsAlready, this);
    dsKeywordsAlready->setObjectName(QStringLiteral("dsKeywordsAlready"));
    dsKeywordsAlready->setColumns({QStringLiteral("KEY_NAME")});
    dsKeywordsAlready->setReadOnly(true);
    dbeKeywords->setModel(dsKeywordsAlready);
    dbeKeywords->tableView()->setObjectName(QStringLiteral("tvKeywords"));
    dbeKeywords->tableView()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbeKeywords->setAutoWidth(true);
    dsKeywordsAlready->attachSelectionModel(dbeKeywords->selectionModel());
    new IncrementalSearch(dbeKeywords->tableView());

    dsStatus = new QStandardItemModel(this);
    dsStatus->setObjectName(QStringLiteral("dsStatus"));
    dbgStatus->setModel(dsStatus);
    dbgStatus->setHeaderHidden(true);
    dbgStatus->setObjectName(QStringLiteral("dbgStatus"));
    // itemChanged also fires for changes made by the program, so the flag set by FillStatusModel()
    // keeps the loading from being taken for clicks. Group titles and the placeholder of an empty
    // group have no check box and are passed over. The status ID was stored under Qt::UserRole +
    // 1.
    connect(dsStatus, &QStandardItemModel::itemChanged, this, [this](QStandardItem* AItem) {
        if (m_statusModelFilling || !AItem->isCheckable())
            return;
        SetStatusChecked(AItem->data(Qt::UserRole + 1).toLongLong(), AItem->checkState() == Qt::Checked);
    });

    cdsQuantitesShow->setObjectName(QStringLiteral("cdsQuantitesShow"));
    // Comes before the model and before FormShow(): the money formats, the captions and the load
    // look for the fields of this set and expect them to be there.
    ItemEditorData::CreateQuantitiesShow(*cdsQuantitesShow);
    dsQuantitesShow = new DataSetModel(cdsQuantitesShow, this);
    dsQuantitesShow->setObjectName(QStringLiteral("dsQuantitesShow"));
    dsQuantitesShow->setColumns({QStringLiteral("CON_ID"), QStringLiteral("CERTIFIED_BY"), QStringLiteral("QUANTITY_HAVE"),
                                 QStringLiteral("QUANTITY_WISH"), QStringLiteral("QUANTITY_TRADE"),
                                 QStringLiteral("QUANTITY_SELL"), QStringLiteral("VALUE_SELL"), QStringLiteral("VALUE_PRICE"),
                                 QStringLiteral("VALUE_ESTIMATE_VALUE"), QStringLiteral("VALUE_CATALOG"),
                                 QStringLiteral("VALUE_CATALOG_2"), QStringLiteral("LOCATION_ALBUM"),
                                 QStringLiteral("LOCATION_ALBUM_PAGE"), QStringLiteral("LOCATION1"), QStringLiteral("NOTE")});
    dbgQuantites->setModel(dsQuantitesShow);
    dbgQuantites->tableView()->setObjectName(QStringLiteral("tvQuantites"));
    dbgQuantites->tableView()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                               | QAbstractItemView::SelectedClicked);
    dsQuantitesShow->attachSelectionModel(dbgQuantites->selectionModel());
    // The general delegate serves the columns that get none of their own; a delegate set for a
    // column takes precedence over it.
    dbgQuantites->tableView()->setItemDelegate(new FieldEditorDelegate(dbgQuantites));
    dbgQuantites->setColumnDelegate(QStringLiteral("CON_ID"), new TLookupColumnDelegate(conditions, dbgQuantites));
    // The three free-text columns whose values in use are offered while editing: column name, list
    // dataset and the method that opens it.
    const std::tuple<const char*, Query* TDMZentaroList::*, void (TDMZentaroList::*)(bool)> valueColumns[] = {
        {"CERTIFIED_BY", &TDMZentaroList::tabCertifiedBy, &TDMZentaroList::SetDataSetCertifiedBy},
        {"LOCATION_ALBUM", &TDMZentaroList::tabAlbum, &TDMZentaroList::SetDataSetAlbum},
        {"LOCATION1", &TDMZentaroList::tabLocation1, &TDMZentaroList::SetDataSetLocation1},
    };
    // The inner lambda captures list and open through initialisers because C++17 does not allow
    // structured bindings to be captured directly. The copies also outlive the loop, which matters
    // as the list is first opened when a cell is edited.
    for (const auto& [column, list, open] : valueColumns)
        dbgQuantites->setColumnDelegate(
            QString::fromLatin1(column),
            new TValueColumnDelegate([list = list, open = open] { return openedList(list, open); }, QString::fromLatin1(column),
                                     dbgQuantites));
    for (GridView* g : {dbgQuantites, dbgPurchased, dbgSales})
        for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(g->tableView())})
            v->setSelectionBehavior(QAbstractItemView::SelectRows);

    // Both grids are built by the same steps; they differ in the column prefix, the object names
    // and the flag handed to moneySumEdited(). A column added for one has to exist under the
    // other's prefix too.
    for (bool purchases : {true, false}) {
        const QString prefix = purchases ? QStringLiteral("PURCHASE_") : QStringLiteral("SALE_");
        auto* model = new DataSetModel(moneyRows(purchases), this);
        model->setObjectName(purchases ? QStringLiteral("dsPurchases") : QStringLiteral("dsSales"));
        model->setColumns({prefix + QStringLiteral("DATE"), prefix + QStringLiteral("QUANTITY"), prefix + QStringLiteral("VALUE"),
                           prefix + QStringLiteral("SUM"), QStringLiteral("CON_ID"), QStringLiteral("PEO_ID"), QStringLiteral("NOTE")});
        (purchases ? dsPurchases : dsSales) = model;
        GridView* grid = purchases ? dbgPurchased : dbgSales;
        // The model has to be in place here, since setKeptColumnDelegate() below connects to it.
        grid->setModel(model);
        grid->tableView()->setObjectName(purchases ? QStringLiteral("tvPurchased") : QStringLiteral("tvSales"));
        grid->tableView()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        model->attachSelectionModel(grid->selectionModel());
        grid->tableView()->setItemDelegate(new FieldEditorDelegate(grid));
        // The "..." of a condition or person opens the list of conditions or people.
        auto* condition = new TLookupColumnDelegate(conditions, grid);
        // Asked once, while the grid is built: unlike the commands in EnableCommands(), the button
        // does not appear for a list window installed later. After the window returns, the list
        // dataset is set up again so that the column can show what was changed there.
        if (ZentaroListWindowInstalled(TZentaroListWindow::Condition))
            condition->setEllipsis([this] {
            OpenZentaroListWindow(TZentaroListWindow::Condition, this);
            RunCommand([] { DMZentaroList->SetDataSetCondition(true); });
        });
        setKeptColumnDelegate(grid, QStringLiteral("CON_ID"), condition);
        auto* person = new TLookupColumnDelegate(people, grid);
        if (ZentaroListWindowInstalled(TZentaroListWindow::People))
            person->setEllipsis([this] {
            OpenZentaroListWindow(TZentaroListWindow::People, this);
            RunCommand([] { DMZentaroList->SetDataSetPeople(true); });
        });
        setKeptColumnDelegate(grid, QStringLiteral("PEO_ID"), person);
        // The sum is worked out from quantity and value, so it cannot be typed in the grid.
        // Editing either of these two calls moneySumEdited() through the delegates below.
        setKeptColumnDelegate(grid, prefix + QStringLiteral("SUM"), new TReadOnlyColumnDelegate(grid));
        for (const QString& c : QStringList{prefix + QStringLiteral("QUANTITY"), prefix + QStringLiteral("VALUE")})
            setKeptColumnDelegate(grid, c, new TMoneyEditDelegate([this, purchases] { moneySumEdited(purchases); }, grid));
        grid->setFooterVisible(true);
    }

    dsImages = new DataSetModel(tabImages, this);
    dsImages->setObjectName(QStringLiteral("dsImages"));
    dsImages->setColumns({QStringLiteral("IMAGE"), QStringLiteral("ID"), QStringLiteral("POS")});
    dsImages->setReadOnly(true);
    dbgList->setModel(dsImages);
    dbgList->tableView()->setObjectName(QStringLiteral("tvImages"));
    // The additional pictures as cards; the picture data is read as a card is painted.
    dbgList->setMode(GridView::Cards);
    dbgList->setCardWidth(120);
    auto* pictures = new PictureDelegate(dbgList);
    pictures->setCache(&ThumbnailCache::shared());
    pictures->setMargin(3);
    // The key names a picture in the cache that other views share, so it carries a prefix: ID 57
    // becomes "image:57", which cannot meet the key of another kind of picture with the same
    // number. An empty key also results while the dataset has no ID column.
    pictures->setKeyFunction([this](const QModelIndex& AIndex) -> QString {
        const int id = dsImages->columnOfField(kID);
        // A row not stored yet (a copied picture) has no ID: it is not kept under a shared key.
        const QString key = id < 0 ? QString() : AIndex.sibling(AIndex.row(), id).data(Qt::EditRole).toString();
        return key.isEmpty() ? QString() : QStringLiteral("image:") + key;
    });
    // The card layout refers to the picture by its column number, which is known only while the
    // model has its columns. It is therefore worked out again after each model reset; a column
    // that is not there (below 0) leaves the previous layout. The direct call below covers a model
    // that is already filled.
    auto cardRows = [this, pictures] {
        const int column = dsImages->columnOfField(QStringLiteral("IMAGE"));
        if (column < 0)
            return;
        CardRow row;
        row.column = column;
        row.lines = 7;
        row.delegate = pictures;
        dbgList->cardDelegate()->setRows({row});
        dbgList->cardView()->doItemsLayout();
    };
    connect(dsImages, &QAbstractItemModel::modelReset, this, cardRows);
    cardRows();

    // The commands of each grid in its context menu, "Restore Defaults" in a group of its own.
    const std::tuple<GridView*, QList<QAction*>, QAction*> menus[] = {
        {dbgQuantites, {acnQuantitesAdd, acnQuantitesEdit, acnQuantitesDelete, acnQuantitesCutomize}, acnQuantitesDefault},
        {dbgPurchased, {acnPurchaseAdd, acnPurchaseEdit, acnPurchaseDelete}, acnPurchaseDefault},
        {dbgSales, {acnSaleAdd, acnSaleEdit, acnSaleDelete}, acnSaleDefault},
    };
    // The menu belongs to its grid, and the actions in it are the same objects as on the buttons,
    // so text and enabled state agree in both places.
    for (const auto& [grid, commands, restore] : menus) {
        auto* menu = new QMenu(grid);
        menu->addActions(commands);
        menu->addSeparator();
        menu->addAction(restore);
        QTableView* table = grid->tableView();
        table->setContextMenuPolicy(Qt::CustomContextMenu);
        // A table view reports the position relative to its viewport, not to the whole widget with
        // its headers, so the viewport has to convert it; otherwise the menu would open shifted by
        // the header sizes.
        connect(table, &QWidget::customContextMenuRequested, menu,
                [menu, table](const QPoint& APos) { menu->popup(table->viewport()->mapToGlobal(APos)); });
    }
}

// Writes the texts in the current language, at the end of the construction and after a language
// change. The generated retranslateUi() comes first because it resets the form's labels; the calls
// after it then replace those that depend on settings or on the record.
void TfrmZentaroCollectionAddSingle::retranslate()
{
    ui->retranslateUi(this);
    setWindowTitle(tr("Coin Properties"));
    const std::pair<QAction*, const char*> texts[] = {
        {acnSave, QT_TR_NOOP("Save")},
        {acnSaveClose, QT_TR_NOOP("Save and Close")},
        {acnSaveNew, QT_TR_NOOP("Save and New")},
        {acnSaveNewClone, QT_TR_NOOP("Save and New (Clone)")},
        {acnDelete, QT_TR_NOOP("Delete")},
        {acnCancel, QT_TR_NOOP("Cancel")},
        {acnCancelClose, QT_TR_NOOP("Cancel and Close")},
        {acnFirst, QT_TR_NOOP("First")},
        {acnPrior, QT_TR_NOOP("Previous")},
        {acnNext, QT_TR_NOOP("Next")},
        {acnLast, QT_TR_NOOP("Last")},
        {acnAddPictureFile, QT_TR_NOOP("Add Image from File")},
        {acnRemovePicture, QT_TR_NOOP("Remove Image")},
        {acnAddPictureDevice, QT_TR_NOOP("Add Image from Device")},
        {acnImagesSwitch, QT_TR_NOOP("Switch Images (front \u21C6 back)")},
        {acnKeywordsAdd, QT_TR_NOOP("Tag Keywords")},
        {acnKeywordsRemove, QT_TR_NOOP("Remove Keyword")},
        {acnKeywordsEdit, QT_TR_NOOP("Edit Keywords")},
        {acnQuantitesAdd, QT_TR_NOOP("Add")},
        {acnQuantitesEdit, QT_TR_NOOP("Edit")},
        {acnQuantitesDelete, QT_TR_NOOP("Delete")},
        {acnQuantitesCutomize, QT_TR_NOOP("Customize Quantities")},
        {acnQuantitesDefault, QT_TR_NOOP("Restore Defaults")},
        {acnPurchaseAdd, QT_TR_NOOP("Add")},
        {acnPurchaseEdit, QT_TR_NOOP("Edit")},
        {acnPurchaseDelete, QT_TR_NOOP("Delete")},
        {acnPurchaseDefault, QT_TR_NOOP("Restore Defaults")},
        {acnSaleAdd, QT_TR_NOOP("Add")},
        {acnSaleEdit, QT_TR_NOOP("Edit")},
        {acnSaleDelete, QT_TR_NOOP("Delete")},
        {acnSaleDefault, QT_TR_NOOP("Restore Defaults")},
    };
    // QT_TR_NOOP only marks the texts in the table; the translation happens here, so the same
    // table serves after each change of language. Text and tooltip are set alike.
    for (const auto& [a, text] : texts) {
        a->setText(tr(text));
        a->setToolTip(tr(text));
    }
    if (RibbonTab* home = rbMain->tab(QStringLiteral("tabHome")))
        home->setCaption(tr("Home"));
    if (RibbonGroup* g = rbMain->group(QStringLiteral("rgAction")))
        g->setCaption(tr("Action"));
    if (RibbonGroup* g = rbMain->group(QStringLiteral("rgImages")))
        g->setCaption(tr("Images"));
    retranslatePictures();
    // The bands group the columns under a common heading. They are needed to tell columns apart,
    // as four of them are captioned "Quantity" and stand under Have, Wish, Trade and Sell.
    dbgQuantites->setBands({{tr("Condition"), {QStringLiteral("CON_ID"), QStringLiteral("CERTIFIED_BY")}},
                            {tr("Have"), {QStringLiteral("QUANTITY_HAVE")}},
                            {tr("Wish"), {QStringLiteral("QUANTITY_WISH")}},
                            {tr("Trade"), {QStringLiteral("QUANTITY_TRADE")}},
                            {tr("Sell"), {QStringLiteral("QUANTITY_SELL"), QStringLiteral("VALUE_SELL")}},
                            {tr("Value"), {QStringLiteral("VALUE_PRICE"), QStringLiteral("VALUE_ESTIMATE_VALUE")}},
                            {tr("Catalog"), {QStringLiteral("VALUE_CATALOG"), QStringLiteral("VALUE_CATALOG_2")}},
                            {tr("Album"),
                             {QStringLiteral("LOCATION_ALBUM"), QStringLiteral("LOCATION_ALBUM_PAGE"), QStringLiteral("LOCATION1")}},
                            {QString(), {QStringLiteral("NOTE")}}});
    const std::pair<const char*, const char*> quantityCaptions[] = {
        {"CON_ID", QT_TR_NOOP("Condition")},      {"CERTIFIED_BY", QT_TR_NOOP("Certified By")},
        {"QUANTITY_HAVE", QT_TR_NOOP("Quantity")}, {"QUANTITY_WISH", QT_TR_NOOP("Quantity")},
        {"QUANTITY_TRADE", QT_TR_NOOP("Quantity")}, {"QUANTITY_SELL", QT_TR_NOOP("Quantity")},
        {"VALUE_SELL", QT_TR_NOOP("Value")},      {"VALUE_PRICE", QT_TR_NOOP("Price")},
        {"VALUE_ESTIMATE_VALUE", QT_TR_NOOP("Est. Value")}, {"VALUE_CATALOG", QT_TR_NOOP("Value")},
        {"VALUE_CATALOG_2", QT_TR_NOOP("Value 2")}, {"LOCATION_ALBUM", QT_TR_NOOP("Album")},
        {"LOCATION_ALBUM_PAGE", QT_TR_NOOP("Album (Page)")}, {"LOCATION1", QT_TR_NOOP("Location")},
        {"NOTE", QT_TR_NOOP("Note")},
    };
    for (const auto& [field, caption] : quantityCaptions)
        if (Field* f = cdsQuantitesShow->findField(QString::fromLatin1(field)))
            f->setDisplayLabel(tr(caption));
    // Sets captions and money formats of the purchase or sale fields. It runs as afterOpen because
    // the fields are there only once the set is open, and it calls tr() and reads the settings at
    // that moment, so a reopened set gets the current language and format.
    auto moneyCaptions = [this](DataSet& d) {
        // The same function serves both sets, so the set's address tells which prefix and which
        // person caption apply.
        const bool purchases = &d == tabPurchases;
        const QString prefix = purchases ? QStringLiteral("PURCHASE_") : QStringLiteral("SALE_");
        const std::pair<QString, QString> captions[] = {
            {prefix + QStringLiteral("DATE"), tr("Date")},
            {prefix + QStringLiteral("QUANTITY"), tr("Quantity")},
            {prefix + QStringLiteral("VALUE"), tr("Value")},
            {prefix + QStringLiteral("SUM"), tr("Sum")},
            {QStringLiteral("CON_ID"), tr("Condition")},
            {QStringLiteral("PEO_ID"), purchases ? tr("Purchased from") : tr("Sold to")},
            {QStringLiteral("NOTE"), tr("Note")},
        };
        for (const auto& [field, caption] : captions)
            if (Field* f = d.findField(field))
                f->setDisplayLabel(caption);
        for (const QString& money : QStringList{prefix + QStringLiteral("VALUE"), prefix + QStringLiteral("SUM")})
            if (Field* f = d.findField(money))
                f->setDisplayFormat(Settings->DisplayFormatShow);
    };
    tabPurchases->afterOpen = moneyCaptions;
    tabSales->afterOpen = moneyCaptions;
    // Sets that are open already would not run afterOpen until the next item, so after a change of
    // language they are handled here directly.
    for (Query* q : {tabPurchases, tabSales})
        if (q->active())
            moneyCaptions(*q);
    if (Field* f = tabKeywordsAlready->findField(QStringLiteral("KEY_NAME")))
        f->setDisplayLabel(tr("Keyword"));
    // Has to follow ui->retranslateUi(), which has just put the standard captions back over the
    // names the user chose for these fields.
    SetCustomFieldName();
    ShowRecordDates();
}

void TfrmZentaroCollectionAddSingle::changeEvent(QEvent* event)
{
    // A language event can arrive before FormCreate() has made the ribbon; retranslate() would
    // then reach for objects that do not exist. The construction ends with a retranslate() of its
    // own, so nothing is lost.
    if (event->type() == QEvent::LanguageChange && rbMain)
        retranslate();
    QDialog::changeEvent(event);
}

// ---- binding

void TfrmZentaroCollectionAddSingle::SetDataSource(Query* AList)
{
    qDeleteAll(m_bindings);
    m_bindings.clear();
    delete m_country;
    m_country = nullptr;
    m_list = AList;
    if (!AList)
        return;
    bindEditors();
}

void TfrmZentaroCollectionAddSingle::bindEditors()
{
    Query* list = m_list;
    // Looks for a QObject and not for a line edit, because the description and the note are
    // multi-line editors. A name that is not on the form is skipped without a message.
    for (const auto& [editor, column] : kPlainEditors)
        if (QObject* e = findChild<QObject*>(QString::fromLatin1(editor)))
            m_bindings << new FieldBinding(list, QString::fromLatin1(column), e, nullptr, this);
    for (const TValueList& v : kValueLists)
        if (auto* e = findChild<QLineEdit*>(QString::fromLatin1(v.editor)))
            m_bindings << new FieldBinding(list, QString::fromLatin1(v.column), e, nullptr, this);
    if (DMZentaroList) {
        // The row holds the country as the ID in COU_ID while the user sees its NAME, so the
        // country needs a binding that translates between the two. The box takes its entries from
        // the binding's own list model, and refresh() then shows the row's current country.
        m_country = new LookupBinding(list, QStringLiteral("COU_ID"), DMZentaroList->tabCountry, kID,
                                      QStringLiteral("NAME"), dbeCountryName, this);
        dbeCountryName->setModel(m_country->listModel());
        m_country->refresh();
    }
}

// Memo fields and the status tree are plain Qt views and go through the helper, while the grids
// have a method of their own for the same setting.
void TfrmZentaroCollectionAddSingle::SetScrollbarMode()
{
    const ui::ScrollbarMode mode = GetScrollbarMode(-1);
    for (GridView* g : {dbgList, dbeKeywords, dbgQuantites, dbgPurchased, dbgSales})
        g->setScrollbarMode(mode);
    ui::applyScrollbarMode(dbgStatus, mode);
    for (QPlainTextEdit* memo : {ui->dbeDescription, ui->dbeNote})
        ui::applyScrollbarMode(memo, mode);
}

// ---- showing

TZentaroItemEditorResult TfrmZentaroCollectionAddSingle::Execute(QWidget*, const TZentaroItemEditorHandOver& AHandOver)
{
    SetValuesDefault();
    SetDataSource(AHandOver.tabCollectionList);
    FiViewBy = AHandOver.FiViewBy;
    FClone = AHandOver.FClone;
    FSourceID = AHandOver.FSourceID;
    FCalculateDataSetMainSums = AHandOver.CalculateDataSetMainSums;
    {
        // Copying the page's choice triggers nothing.
        const QSignalBlocker blocker(chkQuantitesChangeStatuses);
        chkQuantitesChangeStatuses->setChecked(AHandOver.FQuantitesChangeStatuses);
    }
    // The bound row and the installed windows can differ from the last time, so the commands are
    // judged anew before the window appears.
    EnableCommands();
    exec();
    TZentaroItemEditorResult r;
    r.FOK = FOK;
    r.FChanged = FChanged;
    r.FFinalKeywordsChanged = FFinalKeywordsChanged;
    r.FFinalStatusChanged = FFinalStatusChanged;
    r.FFinalQuantitesChanged = FFinalQuantitesChanged;
    r.FFinalPurchasesChanged = FFinalPurchasesChanged;
    r.FFinalSalesChanged = FFinalSalesChanged;
    r.FFinalImagesChanged = FFinalImagesChanged;
    r.FQuantitesChangeStatuses = chkQuantitesChangeStatuses->isChecked();
    // The page's row is the page's again.
    StoreRestoreGridLayouts(0, 0);
    SetDataSource(nullptr);
    FCalculateDataSetMainSums = nullptr;
    return r;
}

// Called by Execute() and again by FormShow(), so that a leftover from the last run cannot appear
// as the result of this one.
void TfrmZentaroCollectionAddSingle::SetValuesDefault()
{
    FChanged = false;
    FCancel = false;
    FOK = false;
}

void TfrmZentaroCollectionAddSingle::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored. Loading then would read the child rows again and throw away edits not yet
    // saved.
    if (!event->spontaneous())
        FormShow();
}

// Prepares the editor for the current row. The change flags are cleared before the load, the child
// sets are loaded before a clone is made, and the stored layouts come after both.
// RefreshLookupTexts() is near the end, so it finds the row in its final state, a cloned one
// included.
void TfrmZentaroCollectionAddSingle::FormShow()
{
    SetValuesDefault();
    SetLookupSources();
    ApplySkin();
    SetCurrencyFormat();
    SetCustomFieldName();
    SetLabelHints(this);
    SetControlHints(this);
    RunCommand([this] { LoadDetailDataSets(); });
    if (FClone)
        CloneRecord(FSourceID);
    // After the load: the purchase and sale grids have their columns only once their sets
    // are open.
    StoreRestoreGridLayouts(1, 0);
    RefreshLookupTexts();
    dbeName->setFocus();
}

// Puts the window back to its start: first tab, number locked, no changes noted. The flags come in
// two sets: the FFinal ones are what Execute() hands back to the page, while the Fb ones are set
// during editing, as by the afterPost handlers of purchases and sales.
void TfrmZentaroCollectionAddSingle::SetLookupSources()
{
    pcMain->setCurrentIndex(0);
    dbeUniqueNumber->setReadOnly(true);
    FbImagesChanged = FbKeywordsChanged = FbStatusChanged = FbQuantitesChanged = FbPurchasesChanged = FbSalesChanged = false;
    FFinalKeywordsChanged = FFinalStatusChanged = FFinalQuantitesChanged = FFinalPurchasesChanged = FFinalSalesChanged =
        FFinalImagesChanged = false;
}

void TfrmZentaroCollectionAddSingle::ApplySkin()
{
    // An empty skin name keeps the ribbon's present colours; the style is set in either case.
    if (!Settings->SkinName.isEmpty())
        rbMain->setColorScheme(Settings->SkinName);
    rbMain->setRibbonStyle(Settings->SkinStyle);
}

// Covers the money columns of the quantity grid, whose fields exist from the start. Purchases and
// sales get the same format from their afterOpen handler, as their fields come with the open set.
void TfrmZentaroCollectionAddSingle::SetCurrencyFormat()
{
    for (const char* column : {"VALUE_SELL", "VALUE_PRICE", "VALUE_ESTIMATE_VALUE", "VALUE_CATALOG", "VALUE_CATALOG_2"})
        if (Field* f = cdsQuantitesShow->findField(QString::fromLatin1(column)))
            f->setDisplayFormat(Settings->DisplayFormatShow);
    CalculateSums();
}

// A name from the settings replaces the standard caption, and both are trimmed and given a colon:
// " Dealer " as RenameCustom1 shows as "Dealer:", while a blank setting gives "Custom 1:" in the
// current language.
void TfrmZentaroCollectionAddSingle::SetCustomFieldName()
{
    const std::tuple<QLabel*, QString, const char*> labels[] = {
        {ui->labCustomCode, Settings->RenameCustomCode, QT_TR_NOOP("Custom Code")},
        {ui->labCatalogNumber, Settings->RenameCatalog, QT_TR_NOOP("Catalog No.")},
        {ui->labCatalogNumber2, Settings->RenameCatalog2, QT_TR_NOOP("Catalog 2 No.")},
        {ui->labCustom1, Settings->RenameCustom1, QT_TR_NOOP("Custom 1")},
        {ui->labCustom2, Settings->RenameCustom2, QT_TR_NOOP("Custom 2")},
        {ui->labCustom3, Settings->RenameCustom3, QT_TR_NOOP("Custom 3")},
    };
    for (const auto& [label, own, standard] : labels) {
        const QString text = own.trimmed().isEmpty() ? tr(standard).trimmed() : own.trimmed();
        label->setText(text + QLatin1Char(':'));
    }
}

// AMode 0 stores the layouts of the three grids in the user's file, 1 reads them from there, and 2
// gives one grid its designed layout back, chosen by AView from 1 to 3. AView is ignored in modes
// 0 and 1, and other values in mode 2 do nothing.
void TfrmZentaroCollectionAddSingle::StoreRestoreGridLayouts(int AMode, int AView)
{
    const std::pair<GridView*, const char*> views[] = {
        {dbgQuantites, "frmZentaroCollectionAddSingle.tvQuantites"},
        {dbgPurchased, "frmZentaroCollectionAddSingle.tvPurchased"},
        {dbgSales, "frmZentaroCollectionAddSingle.tvSales"},
    };
    THourglass hourglass;
    try {
        if (AMode == 0 || AMode == 1) {
            // The designed layout can be captured only now: the grids have their columns, and the
            // user's layout has not been applied yet. Later showings must not do this again, as
            // the grids would then carry the user's changes, which would become the defaults that
            // mode 2 restores.
            if (AMode == 1 && FGridFirstRun) {
                if (!Settings->IniGridUserSettingsDefault.isEmpty()) {
                    IniFile designed(Settings->IniGridUserSettingsDefault);
                    for (const auto& [view, section] : views)
                        view->saveLayout(designed, QString::fromLatin1(section));
                    designed.updateFile();
                }
                FGridFirstRun = false;
            }
            // Without a user file there is nothing to store or read; the designed layouts were
            // already written above.
            if (Settings->IniGridUserSettings.isEmpty())
                return;
            IniFile user(Settings->IniGridUserSettings);
            for (const auto& [view, section] : views) {
                if (AMode == 0)
                    view->saveLayout(user, QString::fromLatin1(section));
                else
                    view->restoreLayout(user, QString::fromLatin1(section));
            }
            if (AMode == 0)
                user.updateFile();
        } else if (AMode == 2 && AView >= 1 && AView <= 3 && !Settings->IniGridUserSettingsDefault.isEmpty()) {
            IniFile designed(Settings->IniGridUserSettingsDefault);
            // AView counts from 1 and the array from 0, so 3, the sales grid, is views[2]. The
            // order of the array is therefore tied to the numbers passed in createActions().
            views[AView - 1].first->restoreLayout(designed, QString::fromLatin1(views[AView - 1].second));
        }
    } catch (const std::exception&) {
        // A layout that cannot be stored or read leaves the grids as they are.
    }
}

// ---- loading

qint64 TfrmZentaroCollectionAddSingle::itemId() const
{
    if (!m_list || !m_list->active() || m_list->currentRow() < 0)
        return -1;
    return m_list->fieldByName(kID).asLargeInt();
}

Query* TfrmZentaroCollectionAddSingle::moneyRows(bool APurchases) const
{
    return APurchases ? tabPurchases : tabSales;
}

// Switches the handlers of the quantity lines. They have to be off while lines are merged in,
// because they treat a posted line as the user's edit.
void TfrmZentaroCollectionAddSingle::quantityRowsEvents(bool AOn)
{
    if (AOn) {
        cdsQuantitesShow->beforePost = [this](DataSet& d) { cdsQuantitesShowBeforePost(d); };
        cdsQuantitesShow->afterPost = [this](DataSet& d) { cdsQuantitesShowAfterPost(d); };
        // A condition chosen in the grid names the line by that condition.
        cdsQuantitesShow->fieldByName(QStringLiteral("CON_ID")).onChange = [](Field& f) {
            Query* list = conditions();
            if (!list || f.isNull())
                return;
            // lookup() gives null for an ID that is not in the list; CONDITION then keeps its
            // former text instead of being emptied. The same holds when the condition itself is
            // cleared.
            const QVariant name = list->lookup(kID, f.value(), QStringLiteral("NAME"));
            if (!name.isNull())
                f.dataSet().fieldByName(QStringLiteral("CONDITION")).setAsString(name.toString());
        };
    } else {
        cdsQuantitesShow->beforePost = nullptr;
        cdsQuantitesShow->afterPost = nullptr;
        cdsQuantitesShow->fieldByName(QStringLiteral("CON_ID")).onChange = nullptr;
    }
}

// Sets table, key generator and query of the five child sets and gives each the item's ID as its
// parameter; opening them is left to LoadDetailDataSets(). The keyword links are defined with an
// empty generator name, unlike the other four. DMZentaro must exist, which the caller checks.
void TfrmZentaroCollectionAddSingle::DefineChildDataSets(qint64 AItemId)
{
    TDMZentaro& dm = *DMZentaro;
    const QVariantList id{AItemId};
    dm.DefineDataSet(*tabKeywordsAlready, QStringLiteral("CON_COL_KEY_LINK"), QString(), ItemDetails::KeywordsSQL());
    tabKeywordsAlready->setParams(id);
    dm.DefineDataSet(*tabImages, QStringLiteral("CON_IMAGE"), QStringLiteral("CON_IMAGE_ID_GEN"), ItemDetails::ImagesSQL());
    tabImages->setParams(id);
    dm.DefineDataSet(*tabQuantites, QStringLiteral("CON_COLLECTION_QUANTITES"),
                     QStringLiteral("CON_COLLECTION_QUANTITES_ID_GEN"), ItemDetails::QuantitiesByIdSQL());
    tabQuantites->setParams(id);
    dm.DefineDataSet(*tabPurchases, QStringLiteral("CON_COLLECTION_PURCHASES"),
                     QStringLiteral("CON_COLLECTION_PURCHASES_ID_GEN"), ItemDetails::PurchasesSQL());
    tabPurchases->setParams(id);
    dm.DefineDataSet(*tabSales, QStringLiteral("CON_COLLECTION_SALES"), QStringLiteral("CON_COLLECTION_SALES_ID_GEN"),
                     ItemDetails::SalesSQL());
    tabSales->setParams(id);
}

// Reads everything that hangs on the current item: keywords, additional pictures, statuses,
// quantities, purchases and sales, then the sums, main pictures and dates. Without a data module
// or an open list it returns at once and leaves the window as it was. The blocks limit how long
// the controls of each set stay disabled.
void TfrmZentaroCollectionAddSingle::LoadDetailDataSets()
{
    if (!DMZentaro || !m_list || !m_list->active())
        return;
    const qint64 id = itemId();
    m_loading = true;
    // Resets the flag when the function is left, also by an exception from a query. A flag left on
    // would make the window believe for good that it is still loading.
    struct Done
    {
        bool& loading;
        ~Done() { loading = false; }
    } done{m_loading};
    DefineChildDataSets(id);
    {
        DataSet::ControlsDisabled frozen(*tabKeywordsAlready);
        tabKeywordsAlready->open();
        // The keywords by name, also those tagged since.
        tabKeywordsAlready->setIndexFieldNames(QStringLiteral("KEY_NAME"));
        tabKeywordsAlready->fieldByName(QStringLiteral("KEY_NAME")).setDisplayLabel(tr("Keyword"));
    }
    {
        DataSet::ControlsDisabled frozen(*tabImages);
        tabImages->open();
        // The pictures are ordered by POS in memory.
        tabImages->addIndex(QStringLiteral("SortFields"), QStringLiteral("POS"));
        tabImages->setIndexName(QStringLiteral("SortFields"));
    }
    LoadStatuses(id);
    {
        // Quantities: the template lines merged with the item's rows; loading marks no line
        // changed and ticks no status.
        DataSet::ControlsDisabled frozen(*cdsQuantitesShow);
        quantityRowsEvents(false);
        // Puts the handlers back when the block ends, also after a failed query; otherwise later
        // edits of the user would go unnoticed. Being declared after frozen, it is destroyed
        // before it, so the handlers are on again by the time the controls are enabled.
        struct Reattach
        {
            TfrmZentaroCollectionAddSingle& w;
            ~Reattach() { w.quantityRowsEvents(true); }
        } reattach{*this};
        // The lines of the item shown before have to go first, as the merge fills the same
        // in-memory set.
        cdsQuantitesShow->emptyDataSet();
        // tabTemp is a shared helper that LoadStatuses() has just used for another query, so it is
        // closed before it gets a new statement and closed again after use.
        tabTemp->close();
        tabTemp->setConnection(DMZentaro->FDConnection1);
        tabTemp->setSQL(ItemDetails::QuantityTemplateSQL());
        tabTemp->setParams({});
        tabTemp->open();
        tabQuantites->open();
        FQuantitesLoaded = ItemEditorData::MergeQuantities(*cdsQuantitesShow, *tabTemp, *tabQuantites);
        tabTemp->close();
    }
    {
        // A reopened set resets its grid's columns: the layouts the user sees are kept.
        const GridLayoutState purchasesLayout = dbgPurchased->layoutState(), salesLayout = dbgSales->layoutState();
        {
            DataSet::ControlsDisabled frozen{tabPurchases, tabSales};
            tabPurchases->open();
            tabPurchases->setIndexFieldNames(QStringLiteral("PURCHASE_DATE"));
            tabSales->open();
            tabSales->setIndexFieldNames(QStringLiteral("SALE_DATE"));
        }
        if (!purchasesLayout.columns.isEmpty())
            dbgPurchased->applyLayoutState(purchasesLayout);
        if (!salesLayout.columns.isEmpty())
            dbgSales->applyLayoutState(salesLayout);
    }
    CalculateSums();
    ShowMainPictures();
    ShowRecordDates();
}

// Reads the groups and the statuses and ticks those linked to the item. The ticks are set anew at
// each load by posting CHECKED = 1 into the rows of tabStatusList.
void TfrmZentaroCollectionAddSingle::LoadStatuses(qint64 AItemId)
{
    TDMZentaro& dm = *DMZentaro;
    dm.DefineDataSet(*tabStatusGroup, QStringLiteral("CON_STATUS"), QString(), ItemEditorData::StatusGroupsSQL());
    dm.DefineDataSet(*tabStatusList, QStringLiteral("CON_STATUS"), QString(), ItemEditorData::StatusListSQL());
    DataSet::ControlsDisabled frozen{tabStatusGroup, tabStatusList};
    tabStatusGroup->open();
    tabStatusGroup->setIndexFieldNames(QStringLiteral("POS"));
    tabStatusList->open();
    // Sorted by group and then by position, so the statuses of a group come out in their set order
    // when FillStatusModel() walks through the rows.
    tabStatusList->setIndexFieldNames(QStringLiteral("GROUP_ID;POS"));
    // The ticks are the item's links, kept in the cached copy only.
    tabTemp->close();
    tabTemp->setConnection(DMZentaro->FDConnection1);
    tabTemp->setSQL(ItemDetails::StatusLinksSQL());
    tabTemp->setParams({AItemId});
    tabTemp->open();
    // A link whose status is not in the list is passed over. locate() moves the list's current
    // row, which is why the list goes back to its first row afterwards.
    for (tabTemp->first(); !tabTemp->eof(); tabTemp->next())
        if (tabStatusList->locate(kID, tabTemp->fieldByName(QStringLiteral("STA_ID")).value())) {
            tabStatusList->edit();
            tabStatusList->fieldByName(QStringLiteral("CHECKED")).setAsInteger(1);
            tabStatusList->post();
        }
    tabTemp->close();
    tabStatusList->first();
    FillStatusModel();
}

// Rebuilds the tree from the two datasets: one bold title for each group, with its statuses as
// check boxes below. Rows are read by number through valueAt(), so the current rows of the
// datasets do not move.
void TfrmZentaroCollectionAddSingle::FillStatusModel()
{
    m_statusModelFilling = true;
    // Ends the filling state on leaving, even after an exception. If it stayed on, the user's
    // ticks would be ignored by the itemChanged handler.
    struct Done
    {
        bool& filling;
        ~Done() { filling = false; }
    } done{m_statusModelFilling};
    dsStatus->clear();
    const int groupId = tabStatusGroup->fieldIndex(kID), groupName = tabStatusGroup->fieldIndex(QStringLiteral("NAME"));
    const int statusId = tabStatusList->fieldIndex(kID), statusName = tabStatusList->fieldIndex(QStringLiteral("NAME"));
    const int statusGroup = tabStatusList->fieldIndex(QStringLiteral("GROUP_ID"));
    const int checked = tabStatusList->fieldIndex(QStringLiteral("CHECKED"));
    QFont bold = dbgStatus->font();
    bold.setBold(true);
    for (int g = 0; g < tabStatusGroup->recordCount(); ++g) {
        auto* group = new QStandardItem(tabStatusGroup->valueAt(g, groupName).toString());
        group->setFont(bold);
        group->setEditable(false);
        const QVariant gid = tabStatusGroup->valueAt(g, groupId);
        // The whole status list is gone through once per group: 5 groups and 40 statuses make 200
        // comparisons, which is little for lists of this kind. A status whose group is not among
        // the groups does not appear.
        for (int s = 0; s < tabStatusList->recordCount(); ++s) {
            if (tabStatusList->valueAt(s, statusGroup).toLongLong() != gid.toLongLong())
                continue;
            auto* status = new QStandardItem(tabStatusList->valueAt(s, statusName).toString());
            status->setEditable(false);
            status->setCheckable(true);
            status->setCheckState(tabStatusList->valueAt(s, checked).toInt() == 1 ? Qt::Checked : Qt::Unchecked);
            // The tree shows only the name, so the ID travels with the item; the itemChanged
            // handler reads it from the same role.
            status->setData(tabStatusList->valueAt(s, statusId), Qt::UserRole + 1);
            group->appendRow(status);
        }
        // The placeholder has no check box and no ID, so a click on it changes nothing.
        if (!group->hasChildren()) {
            auto* none = new QStandardItem(tr("<No records in this group>"));
            none->setEditable(false);
            group->appendRow(none);
        }
        dsStatus->appendRow(group);
    }
    // Clearing the model also discarded which groups were open, and new items start collapsed.
    dbgStatus->expandAll();
}

// Shows the small front and back pictures of the row. The image starts out null for each box, so
// no current row, a column that is not there or an empty picture clears the box instead of leaving
// the previous item's picture in it. Scaling keeps the proportions: 400 by 200 in a box of 100 by
// 100 becomes 100 by 50.
void TfrmZentaroCollectionAddSingle::ShowMainPictures()
{
    for (const auto& [box, column] : {std::pair{dbeImageFront, "IMAGE_FRONT_SMALL"}, std::pair{dbeImageBack, "IMAGE_BACK_SMALL"}}) {
        QImage picture;
        if (m_list && m_list->active() && m_list->currentRow() >= 0)
            if (Field* f = m_list->findField(QString::fromLatin1(column)))
                LoadPictureFromBlob(*f, picture);
        if (picture.isNull())
            box->clear();
        else
            box->setPixmap(QPixmap::fromImage(picture).scaled(box->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void TfrmZentaroCollectionAddSingle::ShowRecordDates()
{
    const std::pair<const char*, const char*> panels[] = {{"RECORD_ADDED", QT_TR_NOOP("Record Added")},
                                                          {"RECORD_LAST_EDIT", QT_TR_NOOP("Record Last Edited")}};
    if (!sbMain)
        return;
    // The text starts empty for each panel and is set in any case, so a row without a date clears
    // what the previous row left. With a date the panel reads like "Record Added: " followed by
    // the field's text.
    for (int panel = 0; panel < 2; ++panel) {
        auto* label = sbMain->findChild<QLabel*>(QStringLiteral("sbMainPanel%1").arg(panel));
        QString text;
        if (m_list && m_list->active() && m_list->currentRow() >= 0)
            if (Field* f = m_list->findField(QString::fromLatin1(panels[panel].first)))
                if (!f->asString().trimmed().isEmpty())
                    text = tr(panels[panel].second) + QStringLiteral(": ") + f->asString();
        if (label)
            label->setText(text);
    }
}

// Puts the stored texts back into the value list editors where they differ from what is shown,
// then refreshes the country.
void TfrmZentaroCollectionAddSingle::RefreshLookupTexts()
{
    if (!m_list || !m_list->active() || m_list->currentRow() < 0)
        return;
    for (const TValueList& v : kValueLists)
        if (auto* edit = findChild<QLineEdit*>(QString::fromLatin1(v.editor))) {
            const QString text = m_list->fieldByName(QString::fromLatin1(v.column)).asString();
            if (!text.trimmed().isEmpty() && edit->text() != text) {
                // With the signals blocked, the new text is not reported as a change. It comes
                // from the row, so writing it back would only mark the row as edited. A blank
                // stored text leaves the editor as it is.
                const QSignalBlocker blocker(edit);
                edit->setText(text);
            }
        }
    if (m_country)
        m_country->refresh();
}

// Switches the lock of the number, so a second click locks it again. The warning appears just when
// unlocking a number that is already there; an empty one has no link that could be affected.
void TfrmZentaroCollectionAddSingle::ShowColnectNumberWarning()
{
    if (dbeUniqueNumber->isReadOnly()) {
        if (!dbeUniqueNumber->text().trimmed().isEmpty())
            ShowInformation(tr("Changing Colnect No. will affect the link to Colnect page."));
        dbeUniqueNumber->setReadOnly(false);
    } else {
        dbeUniqueNumber->setReadOnly(true);
    }
}

void TfrmZentaroCollectionAddSingle::OpenWebLink(int ALink)
{
    if (!m_list || !m_list->active() || m_list->currentRow() < 0)
        return;
    // The address is taken from the row and not from the editor. Any ALink other than 2 means the
    // first link, and a blank one does nothing.
    const QString value = m_list->fieldByName(ALink == 2 ? QStringLiteral("WEB_LINK2") : QStringLiteral("WEB_LINK1")).asString();
    if (value.trimmed().isEmpty())
        return;
    // Only a web address is opened: a stored link may come from an import or the catalog.
    const QUrl url = WebLinkAddress(value);
    // An address that WebLinkAddress() does not accept is shown to the user as stored and goes no
    // further, so OpenUrl() is reached with a valid address only.
    if (!url.isValid()) {
        ShowWarning(tr("Only web addresses (http or https) are opened from a web link:") + QLatin1Char('\n') + value.trimmed());
        return;
    }
    OpenUrl(url);
}
