/*
 * Lets the user review the rows of a shared import buffer, mark the ones to take and close with
 * the buffer narrowed to them. Three grids, one table and two card views, show the same model, so
 * marks, sorting and filters reach all of them. The constructor builds the controls; a timer
 * started on showing binds the grids, loads settings and layouts, then sorts and filters, and
 * done() saves and unbinds. m_open tells whether that binding is in force, and m_busy keeps long
 * commands from overlapping. Card contents are a separate list that applyCardRows() rebuilds when
 * columns, sizes or captions change.
 */
#include "webcatalog/FormZentaroImportDataFromWeb.h"

#include "webcatalog/FormZentaroImportDataFromWebImportFields.h"
#include "webcatalog/FormZentaroMapCatalogCodes.h"

#include "data/DataModuleZentaroTemp.h"
#include "framework/DataModuleHalvard.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/HvxSortClick.h"
#include "framework/HvxWaitBoxes.h"
#include "framework/ZentaroPictureViewers.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/MemDataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Backstage.h"
#include "platform/ui/CardDelegate.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PictureDelegate.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/ThumbnailLoader.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <set>

namespace {

// Must equal the context literal in the QT_TRANSLATE_NOOP entries below, since tr_ looks their
// texts up under this name; with a mismatch the source text would appear untranslated.
constexpr const char* kContext = "TfrmZentaroImportDataFromWeb";

// Translates at call time a text that a constant table merely marked for translation, so the same
// table serves again after a language change.
QString tr_(const char* text) { return QCoreApplication::translate(kContext, text); }

// Indexed by view number: 0 is the table, 1 the detail cards, 2 the picture cards. The names are
// object names and also end the INI section of a saved layout, so a renamed view would no longer
// find the layout stored under its old name.
const char* const kViewNames[3] = {"tvListDetailsPicture", "tvListCardDetails", "tvListCardPicture"};

// Picture sizes per view: table row height (and picture column width); detail-card picture
// width and lines; picture-card card width and lines.
constexpr int kTableSizes[3] = {80, 100, 130};
// Indexed by picture size, 0 small, 1 medium, 2 large, like the tables around it. Size 2 on a
// detail card limits the picture to a width of 140 and gives it 8 lines.
constexpr int kCardDetailsWidth[3] = {80, 110, 140};
constexpr int kCardDetailsLines[3] = {5, 6, 8};
// On picture cards the size changes the width of the whole card, while detail cards keep one fixed
// card width and change just the picture.
constexpr int kCardPictureWidth[3] = {100, 120, 160};
constexpr int kCardPictureLines[3] = {4, 6, 8};
constexpr int kCardDetailsCardWidth = 320;

// One designed column of a view: its field, whether it shows, its width in the table and its
// lines on a card (0: not on the cards).
struct DesignItem
{
    // Looked up by name in the grid or model; a field that is not found there is passed over.
    const char* field;
    // The starting state only: a restored layout, the status switch or the additional-images
    // setting can change it afterwards.
    bool visible;
    // Pixels in the table design, text lines in the two card designs. The picture rows of cards
    // take their lines from the size tables instead.
    int width;
};

// The shown columns; every other column of the buffer stays hidden and is not offered.
const DesignItem kTableDesign[] = {
    {"CHECKED", true, 28},           {"IN_COLLECTION", false, 130},     {"IMAGE_FRONT_SMALL", true, 80},
    {"IMAGE_BACK_SMALL", true, 80},  {"IMAGE_ADD", false, 80},          {"NAME", true, 220},
    {"COU_NAME", true, 120},         {"SERIES", false, 140},            {"FIRST_ISSUED_YEAR", true, 70},
    {"LAST_ISSUED_YEAR", true, 70},  {"FIRST_ISSUED_DATE_SHOW", false, 90}, {"LAST_ISSUED_DATE_SHOW", false, 90},
    {"DENOMINATION_SHOW", true, 110}, {"DENOMINATION", false, 90},      {"CURRENCY", true, 100},
    {"COMPOSITION", true, 110},      {"WEIGHT", true, 60},              {"DIAMETER", true, 60},
    {"MINTAGE", false, 90},          {"MINT", false, 100},              {"DISTRIBUTION", false, 100},
    {"EDGE", false, 100},            {"RIM", false, 80},                {"SHAPE", false, 80},
    {"ORIENTATION", false, 90},      {"WORLD_COINS_NUMBER", true, 90},  {"NAME_YEAR", false, 220},
    {"UNIQUE_NUMBER", false, 80},    {"KEYWORDS", false, 150},          {"DESCRIPTION", false, 200},
};

// The array order is the order of the lines on the card. The 5 lines of the picture fields equal
// size 0 of kCardDetailsLines, and applyCardRows() puts the lines of the current size in their
// place.
const DesignItem kCardDetailsDesign[] = {
    {"CHECKED", true, 1},            {"IN_COLLECTION", false, 1},       {"IMAGE_FRONT_SMALL", true, 5},
    {"IMAGE_BACK_SMALL", true, 5},   {"IMAGE_ADD", false, 5},           {"NAME", true, 1},
    {"COU_NAME", true, 1},           {"SERIES", false, 1},              {"FIRST_ISSUED_YEAR", true, 1},
    {"LAST_ISSUED_YEAR", false, 1},  {"FIRST_ISSUED_DATE_SHOW", false, 1}, {"LAST_ISSUED_DATE_SHOW", false, 1},
    {"DENOMINATION_SHOW", true, 1},  {"DENOMINATION", false, 1},        {"CURRENCY", true, 1},
    {"COMPOSITION", true, 1},        {"WEIGHT", true, 1},               {"DIAMETER", true, 1},
    {"MINTAGE", false, 1},           {"MINT", false, 1},                {"DISTRIBUTION", false, 1},
    {"EDGE", false, 1},              {"RIM", false, 1},                 {"SHAPE", false, 1},
    {"ORIENTATION", false, 1},       {"WORLD_COINS_NUMBER", true, 1},   {"NAME_YEAR", false, 1},
    {"UNIQUE_NUMBER", false, 1},     {"KEYWORDS", false, 1},            {"DESCRIPTION", false, 1},
};

// Fields that are absent here are hidden by applyDesign() and cannot be customized in this view,
// so adding one to the picture cards starts with a new entry in this table.
const DesignItem kCardPictureDesign[] = {
    {"CHECKED", true, 1},            {"IN_COLLECTION", false, 1},       {"IMAGE_FRONT_SMALL", true, 4},
    {"IMAGE_BACK_SMALL", true, 4},   {"IMAGE_ADD", false, 4},           {"NAME_YEAR", true, 2},
    {"COU_NAME", false, 1},          {"NAME", false, 2},
};

// The length is deduced from the array type, so designs of different lengths come back as one list
// type. The copied items still point to string literals, which live as long as the program.
template <size_t N>
QList<DesignItem> listOf(const DesignItem (&items)[N])
{
    return QList<DesignItem>(std::begin(items), std::end(items));
}

// A number other than 0 or 1 gets the picture-card design. Callers have already turned away
// numbers out of range by testing the result of view().
QList<DesignItem> designOf(int AView)
{
    switch (AView) {
    case 0: return listOf(kTableDesign);
    case 1: return listOf(kCardDetailsDesign);
    default: return listOf(kCardPictureDesign);
    }
}

// The captions of the buffer's shown columns.
const std::pair<const char*, const char*> kCaptions[] = {
    {"IN_COLLECTION", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Status")},
    {"IMAGE_FRONT_SMALL", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Image (Front)")},
    {"IMAGE_BACK_SMALL", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Image (Back)")},
    {"IMAGE_ADD", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Image (Additional)")},
    {"NAME", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Name")},
    {"NAME_YEAR", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Name and Year")},
    {"UNIQUE_NUMBER", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Item No.")},
    {"COU_NAME", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Country")},
    {"SERIES", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Series")},
    {"FIRST_ISSUED_YEAR", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "First Year of Issue")},
    {"LAST_ISSUED_YEAR", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Last Year of Issue")},
    {"FIRST_ISSUED_DATE_SHOW", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "First Date of Issue")},
    {"LAST_ISSUED_DATE_SHOW", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Last Date of Issue")},
    {"DENOMINATION", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Denomination (Value)")},
    {"DENOMINATION_SHOW", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Denomination")},
    {"CURRENCY", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Currency")},
    {"MINTAGE", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Mintage")},
    {"MINT", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Mint")},
    {"DISTRIBUTION", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Distribution")},
    {"COMPOSITION", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Composition")},
    {"WEIGHT", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Weight")},
    {"DIAMETER", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Diameter")},
    {"EDGE", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Edge")},
    {"RIM", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Rim")},
    {"SHAPE", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Shape")},
    {"ORIENTATION", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Orientation")},
    {"WORLD_COINS_NUMBER", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "World Coins No.")},
    {"KEYWORDS", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Keywords")},
    {"DESCRIPTION", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Description")},
};

// Draws one character, centred on a transparent 32 by 32 pixmap, so the actions need no image
// files. The 24-pixel font leaves some room around the glyph.
QIcon symbolIcon(const QString& AGlyph, const QColor& AColour)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = p.font();
    f.setPixelSize(24);
    p.setFont(f);
    p.setPen(AColour);
    p.drawText(pm.rect(), Qt::AlignCenter, AGlyph);
    return QIcon(pm);
}

// The style is passed as a pointer to a member, so one function serves the green, red and
// sort-column styles. The fallback is used when DMHalvard is null or the style has no background.
QColor styleColour(const TGridStyle TDMHalvard::*AStyle, const QColor& AFallback)
{
    if (DMHalvard && (DMHalvard->*AStyle).hasBackground())
        return (DMHalvard->*AStyle).background;
    return AFallback;
}

} // namespace

// Paints the check cell (a check box) or the status cell ("New Record" / "Already in
// Collection") of a row; while the form shows the in-collection marks both take the green or
// red style by IN_COLLECTION (a null value is not painted). A click on a check cell turns the
// mark, posted at once.
class TImportReviewCellDelegate : public QStyledItemDelegate
{
public:
    // The form is also the parent object, so it outlives the delegate and m_form stays valid while
    // cells are painted.
    TImportReviewCellDelegate(TfrmZentaroImportDataFromWeb* AForm, bool ACheck)
        : QStyledItemDelegate(AForm), m_form(AForm), m_check(ACheck)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // Read from the IN_COLLECTION column of the same row, whichever column this cell is in, so
        // a check cell can carry the same colour as the status cell.
        const QVariant status = inCollection(index);
        QColor back;
        // When no status applies, back stays an invalid colour, and the code below takes that as
        // "no status colour". The value -1 stands for a new record and gives green; other values
        // give red.
        if (m_form->inCollectionShown() && status.isValid() && !status.isNull())
            back = status.toInt() == -1 ? styleColour(&TDMHalvard::csGreen, QColor(0x6f, 0xbf, 0x73))
                                        : styleColour(&TDMHalvard::csRed, QColor(0xe0, 0x5a, 0x4f));
        painter->save();
        const QRect r = option.rect;
        // A status colour takes the place of the selection highlight. It is inset by one pixel on
        // each side, so coloured cells next to each other stay apart.
        if (back.isValid())
            painter->fillRect(r.adjusted(1, 1, -1, -1), back);
        else if (option.state & QStyle::State_Selected)
            painter->fillRect(r, option.palette.highlight());
        // On a status colour the text is black or white, whichever contrasts; otherwise the
        // palette's text colour is used.
        const QColor text = back.isValid() ? (IsLightColor(back) ? Qt::black : Qt::white)
                                           : option.palette.color(QPalette::Text);
        if (m_check) {
            QStyleOptionButton box;
            const int side = 16;
            // The box is centred in a narrow cell and set 4 pixels from the left in a wide one. In
            // a table cell 28 wide and 80 high it starts 6 pixels in, (28 - 16) / 2, and 32 down,
            // (80 - 16) / 2.
            box.rect = QRect(r.left() + (m_card(r) ? 4 : (r.width() - side) / 2), r.top() + (r.height() - side) / 2, side, side);
            box.state = QStyle::State_Enabled
                        | (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
            QWidget* w = const_cast<QWidget*>(option.widget);
            (w ? w->style() : QApplication::style())->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, w);
        } else if (status.isValid() && !status.isNull()) {
            painter->setPen(text);
            const QString caption =
                status.toInt() == -1 ? QCoreApplication::translate("TfrmZentaroImportDataFromWeb", "New Record") : QCoreApplication::translate("TfrmZentaroImportDataFromWeb", "Already in Collection");
            painter->drawText(r.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
        }
        painter->restore();
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&, const QModelIndex& index) override
    {
        // Returning false leaves the event to the view, so status cells keep the usual selection
        // behaviour, as do check cells for other buttons and keys.
        if (!m_check || !index.isValid())
            return false;
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() != Qt::LeftButton)
                return false;
        } else if (event->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(event);
            if (ke->key() != Qt::Key_Space)
                return false;
        } else {
            // A double click is reported as handled with the mark left as it is; other event types
            // go on to the view.
            return event->type() == QEvent::MouseButtonDblClick;
        }
        // The new state is the opposite of what the model holds now, not of what was last painted.
        // The result of setData() tells the view whether the event was used.
        const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }

private:
    // A card line is told from a table cell by its width alone: the check column is designed 28
    // wide, so more than 60 counts as a card.
    static bool m_card(const QRect& r) { return r.width() > 60; }
    QVariant inCollection(const QModelIndex& index) const
    {
        // An invalid variant comes back when the index belongs to another kind of model or the
        // buffer has no IN_COLLECTION column; paint() then draws neither colour nor caption.
        const auto* model = qobject_cast<const DataSetModel*>(index.model());
        if (!model)
            return {};
        const int c = model->columnOfField(QStringLiteral("IN_COLLECTION"));
        return c < 0 ? QVariant() : index.sibling(index.row(), c).data(Qt::EditRole);
    }

    TfrmZentaroImportDataFromWeb* m_form;
    // True draws the check box and accepts input; false draws the status text and ignores input.
    bool m_check;
};

TfrmZentaroImportDataFromWeb::TfrmZentaroImportDataFromWeb(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZentaroImportDataFromWeb"));
    setModal(true);
    resize(1100, 720);
    // Filled before the controls exist, because retranslateUi() at the end of the constructor
    // reads the field choices through UpdateIgnoredFields().
    SetAllImportFields();
    // Actions come first, since the ribbon, the filter bar and the context menus of the grids take
    // them as ready objects.
    createActions();
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    createRibbon();
    box->addWidget(rbMain);
    auto* filterHolder = new QWidget(this);
    createFilterBar(filterHolder);
    box->addWidget(filterHolder);
    labIgnoredFields = new QLabel(this);
    labIgnoredFields->setObjectName(QStringLiteral("labIgnoredFields"));
    labIgnoredFields->setContentsMargins(8, 2, 8, 2);
    labIgnoredFields->setStyleSheet(QStringLiteral("color: #b00000;"));
    labIgnoredFields->hide();
    box->addWidget(labIgnoredFields);
    dbgList = new QStackedWidget(this);
    dbgList->setObjectName(QStringLiteral("dbgList"));
    box->addWidget(dbgList, 1);
    createViews();
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setSizeGripEnabled(false);
    labRecordCounts = new QLabel(status);
    labRecordCounts->setObjectName(QStringLiteral("labRecordCounts"));
    status->addWidget(labRecordCounts, 1);
    ProgressBar = new QProgressBar(status);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setMaximumWidth(300);
    ProgressBar->hide();
    status->addPermanentWidget(ProgressBar);
    box->addWidget(status);
    // The views are bound to the buffer only while the form is open.
    m_model = DMZentaroTemp ? DMZentaroTemp->dsImportCoinData : nullptr;
    // The search field list is still empty here, so its index stays -1 until retranslateUi() fills
    // the list and picks entry 0.
    ResetFilterControls();
    SetScrollbarMode();
    retranslateUi();
    updateCommands();
}

TfrmZentaroImportDataFromWeb::~TfrmZentaroImportDataFromWeb()
{
    // A dialog destroyed while open has not passed through done(), so the grids are taken off the
    // shared model here. Layouts and settings are not saved on this path.
    if (m_open)
        bindViews(false);
}

GridView* TfrmZentaroImportDataFromWeb::view(int AView) const
{
    // Null for a number outside 0 to 2. Methods that take a view number as an argument test for
    // it, while those that pass m_active rely on it staying in range.
    return AView >= 0 && AView < 3 ? m_views[size_t(AView)] : nullptr;
}

int TfrmZentaroImportDataFromWeb::activeView() const { return m_active; }

void TfrmZentaroImportDataFromWeb::createActions()
{
    // No text is set here; retranslateUi() supplies the captions. The object name is used again by
    // the filter bar, which derives its button names from it.
    auto make = [this](const char* name, const QString& glyph, const QColor& colour, bool checkable = false) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setIcon(symbolIcon(glyph, colour));
        a->setCheckable(checkable);
        return a;
    };
    acnSaveClose = make("acnSaveClose", QStringLiteral("\u2714"), QColor(0x2e, 0x8b, 0x57));
    acnCancel = make("acnCancel", QStringLiteral("\u2716"), QColor(0xc0, 0x39, 0x2b));
    acnImportFields = make("acnImportFields", QStringLiteral("\u2630"), QColor(0x2b, 0x6c, 0xb0));
    acnAdditionalCatalogCodes = make("acnAdditionalCatalogCodes", QStringLiteral("#"), QColor(0x2b, 0x6c, 0xb0));
    acnViewDetailsPicture = make("acnViewDetailsPicture", QStringLiteral("\u25A4"), QColor(0x40, 0x40, 0x40), true);
    acnViewCardDetails = make("acnViewCardDetails", QStringLiteral("\u25A6"), QColor(0x40, 0x40, 0x40), true);
    acnViewCardPicture = make("acnViewCardPicture", QStringLiteral("\u25A3"), QColor(0x40, 0x40, 0x40), true);
    acnColumnCustomize = make("acnColumnCustomize", QStringLiteral("\u2637"), QColor(0x40, 0x40, 0x40));
    acnImageSmall = make("acnImageSmall", QStringLiteral("S"), QColor(0x60, 0x60, 0x60), true);
    acnImageMedium = make("acnImageMedium", QStringLiteral("M"), QColor(0x60, 0x60, 0x60), true);
    acnImageLarge = make("acnImageLarge", QStringLiteral("L"), QColor(0x60, 0x60, 0x60), true);
    acnRestoreDefaults = make("acnRestoreDefaults", QStringLiteral("\u21BA"), QColor(0x60, 0x60, 0x60));
    acnCheckAll = make("acnCheckAll", QStringLiteral("\u2611"), QColor(0x2e, 0x8b, 0x57));
    acnUncheckAll = make("acnUncheckAll", QStringLiteral("\u2610"), QColor(0x60, 0x60, 0x60));
    acnCheckSelected = make("acnCheckSelected", QStringLiteral("\u2611"), QColor(0x2b, 0x6c, 0xb0));
    acnUncheckSelected = make("acnUncheckSelected", QStringLiteral("\u2610"), QColor(0x2b, 0x6c, 0xb0));
    auto* views = new QActionGroup(this);
    // ExclusiveOptional allows a state with no button pressed, which LoadSaveViewSettings() uses
    // for a stored view outside 0 to 2. It also lets a click release the pressed button, so
    // SetView() presses it again.
    views->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* a : {acnViewDetailsPicture, acnViewCardDetails, acnViewCardPicture})
        views->addAction(a);
    auto* sizes = new QActionGroup(this);
    // With the same policy a click on the current size releases its button; SetPictureSize()
    // presses it again through SyncPictureSizeButtons().
    sizes->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* a : {acnImageSmall, acnImageMedium, acnImageLarge})
        sizes->addAction(a);

    connect(acnSaveClose, &QAction::triggered, this, &TfrmZentaroImportDataFromWeb::SaveAndClose);
    connect(acnCancel, &QAction::triggered, this, &QDialog::reject);
    connect(acnImportFields, &QAction::triggered, this, [this] {
        // exec() blocks until the dialog closes. The field choices are taken over on Accepted
        // alone, and the line of ignored fields is renewed right after, as it is derived from
        // them.
        TfrmZentaroImportDataFromWebImportFields dialog(this);
        dialog.frmZentaroImportDataFromWeb = this;
        if (dialog.exec() == QDialog::Accepted) {
            dialog.ApplyFieldList(*this);
            UpdateIgnoredFields();
        }
    });
    connect(acnAdditionalCatalogCodes, &QAction::triggered, this, [this] {
        TfrmZentaroMapCatalogCodes dialog(this);
        dialog.exec();
    });
    connect(acnViewDetailsPicture, &QAction::triggered, this, [this] { SetView(vwDetailsPicture); });
    connect(acnViewCardDetails, &QAction::triggered, this, [this] { SetView(vwCardDetails); });
    connect(acnViewCardPicture, &QAction::triggered, this, [this] { SetView(vwCardPicture); });
    connect(acnColumnCustomize, &QAction::triggered, this, &TfrmZentaroImportDataFromWeb::ColumnCustomize);
    connect(acnImageSmall, &QAction::triggered, this, [this] { SetPictureSize(0); });
    connect(acnImageMedium, &QAction::triggered, this, [this] { SetPictureSize(1); });
    connect(acnImageLarge, &QAction::triggered, this, [this] { SetPictureSize(2); });
    connect(acnRestoreDefaults, &QAction::triggered, this, &TfrmZentaroImportDataFromWeb::RestoreDefaults);
    connect(acnCheckAll, &QAction::triggered, this, [this] { RunCheckCommand(ccCheckAll); });
    connect(acnUncheckAll, &QAction::triggered, this, [this] { RunCheckCommand(ccUncheckAll); });
    connect(acnCheckSelected, &QAction::triggered, this, [this] { RunCheckCommand(ccCheckSelected); });
    connect(acnUncheckSelected, &QAction::triggered, this, [this] { RunCheckCommand(ccUncheckSelected); });
}

void TfrmZentaroImportDataFromWeb::createRibbon()
{
    rbMain = new Ribbon(this);
    rbMain->setObjectName(QStringLiteral("rbMain"));
    rbMain->applicationButton()->hide();
    // Tabs and groups start with empty captions. retranslateUi() finds them by these object names,
    // so a name changed here must be changed there too or the caption stays empty.
    RibbonTab* edit = rbMain->addTab(QStringLiteral("tabEdit"), QString());
    RibbonGroup* action = edit->addGroup(QStringLiteral("rgAction"), QString());
    action->addLargeButton(acnSaveClose);
    action->addLargeButton(acnCancel);
    RibbonGroup* import = edit->addGroup(QStringLiteral("rgImport"), QString());
    import->addLargeButton(acnImportFields);
    import->addLargeButton(acnAdditionalCatalogCodes);
    RibbonGroup* views = edit->addGroup(QStringLiteral("rgView"), QString());
    views->addLargeButton(acnViewDetailsPicture);
    views->addLargeButton(acnViewCardDetails);
    views->addLargeButton(acnViewCardPicture);
    views->addSeparator();
    views->addLargeButton(acnColumnCustomize);
    views->addLargeButton(acnRestoreDefaults);
    RibbonGroup* sizes = edit->addGroup(QStringLiteral("rgImageSize"), QString());
    sizes->addSmallButton(acnImageSmall);
    sizes->addSmallButton(acnImageMedium);
    sizes->addSmallButton(acnImageLarge);
}

void TfrmZentaroImportDataFromWeb::createFilterBar(QWidget* holder)
{
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(6, 4, 6, 4);
    auto* checkLabel = new QLabel(holder);
    checkLabel->setObjectName(QStringLiteral("labCheck"));
    row->addWidget(checkLabel);
    for (QAction* a : {acnCheckAll, acnUncheckAll, acnCheckSelected, acnUncheckSelected}) {
        auto* b = new QToolButton(holder);
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        // Cuts the three-letter prefix off the action's name, so acnCheckAll gives btnCheckAll.
        b->setObjectName(QStringLiteral("btn") + a->objectName().mid(3));
        row->addWidget(b);
    }
    row->addSpacing(16);
    auto* filtersLabel = new QLabel(holder);
    filtersLabel->setObjectName(QStringLiteral("labFilters"));
    row->addWidget(filtersLabel);
    auto toggle = [&](const char* name) {
        auto* b = new QToolButton(holder);
        b->setObjectName(QString::fromLatin1(name));
        b->setCheckable(true);
        b->setAutoRaise(true);
        // Unlike toggled, clicked is not sent by setChecked(), so ResetFilterControls() can
        // release the buttons without filtering the buffer.
        connect(b, &QToolButton::clicked, this, &TfrmZentaroImportDataFromWeb::QuickFilterClick);
        row->addWidget(b);
        return b;
    };
    btnShowOnlyNew = toggle("btnShowOnlyNew");
    btnOnlyWithImages = toggle("btnOnlyWithImages");
    btnOnlyWithCatalogNo = toggle("btnOnlyWithCatalogNo");
    row->addStretch(1);
    panFilter = new QFrame(holder);
    panFilter->setObjectName(QStringLiteral("panFilter"));
    panFilter->setAutoFillBackground(true);
    auto* search = new QHBoxLayout(panFilter);
    search->setContentsMargins(4, 2, 4, 2);
    labFilterActive = new QLabel(panFilter);
    labFilterActive->setObjectName(QStringLiteral("labFilterActive"));
    labFilterActive->hide();
    search->addWidget(labFilterActive);
    edtSearch = new QLineEdit(panFilter);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setMinimumWidth(200);
    edtSearch->setClearButtonEnabled(false);
    search->addWidget(edtSearch);
    cbSearchField = new QComboBox(panFilter);
    cbSearchField->setObjectName(QStringLiteral("cbSearchField"));
    search->addWidget(cbSearchField);
    btnSearch = new QToolButton(panFilter);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setIcon(symbolIcon(QStringLiteral("\u2315"), QColor(0x2b, 0x6c, 0xb0)));
    search->addWidget(btnSearch);
    btnSearchClear = new QToolButton(panFilter);
    btnSearchClear->setObjectName(QStringLiteral("btnSearchClear"));
    btnSearchClear->setIcon(symbolIcon(QStringLiteral("\u2715"), QColor(0x80, 0x80, 0x80)));
    search->addWidget(btnSearchClear);
    row->addWidget(panFilter);
    connect(btnSearch, &QToolButton::clicked, this, &TfrmZentaroImportDataFromWeb::SearchExecute);
    connect(btnSearchClear, &QToolButton::clicked, this, &TfrmZentaroImportDataFromWeb::SearchClearExecute);
    // The search disables the panel around the box while it runs, so the focus is set afterwards.
    // It goes to the active grid, where the arrow keys can walk the found rows at once.
    connect(edtSearch, &QLineEdit::returnPressed, this, [this] {
        SearchExecute();
        if (QWidget* w = view(m_active))
            w->setFocus();
    });
    // Leaving the box keeps the accepted text equal to the typed one (an emptied box clears it).
    connect(edtSearch, &QLineEdit::editingFinished, this, [this] {
        FFilterString = ImportReview::SearchTextOf(edtSearch->text(), edtSearch->placeholderText());
    });
}

// The picture bytes the thumbnail loader's worker reads, by key: copied from the buffer on the
// user-interface thread when a cell first asks for its picture (the bytes are shared, not
// copied), so the worker never touches the buffer.
struct TImportReviewPictureSource
{
    // Guards bytes, which the user-interface thread fills and clears while the loader's worker
    // reads.
    QMutex mutex;
    // Keyed by row ID and field, for instance "15:IMAGE_ADD". An entry is not replaced once
    // stored; FormShowTimer() empties the hash at each opening.
    QHash<QString, QByteArray> bytes;
};

void TfrmZentaroImportDataFromWeb::createViews()
{
    // Held by a shared pointer because the loader's function and the key functions capture it too:
    // the data lives until the last holder is gone, whatever the order of destruction.
    auto source = std::make_shared<TImportReviewPictureSource>();
    m_pictureSource = source;
    m_loader = new ThumbnailLoader(
        [source](const QString& AKey) {
            // The lock is held until the result has been copied out. The worker then has its own
            // QByteArray handle and can decode it without blocking the user interface.
            const QMutexLocker lock(&source->mutex);
            return source->bytes.value(AKey);
        },
        this);
    for (int v = 0; v < 3; ++v) {
        auto* grid = new GridView(dbgList);
        grid->setObjectName(QString::fromLatin1(kViewNames[v]));
        m_views[size_t(v)] = grid;
        dbgList->addWidget(grid);
        grid->setMode(v == vwDetailsPicture ? GridView::Table : GridView::Cards);
        grid->cardDelegate()->setCaptionWidth(110);
        grid->setCardWidth(v == vwCardPicture ? kCardPictureWidth[0] : kCardDetailsCardWidth);
        if (v == vwDetailsPicture)
            grid->setRowHeight(kTableSizes[0]);
        grid->tableView()->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->cardView()->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->tableView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
        grid->cardView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Slots 2v and 2v + 1 hold the check and the status delegate of view v, so view 2 uses
        // slots 4 and 5. applyDesign() and applyCardRows() rely on this numbering.
        m_cells[size_t(2 * v)] = new TImportReviewCellDelegate(this, true);
        m_cells[size_t(2 * v + 1)] = new TImportReviewCellDelegate(this, false);
        for (int p = 0; p < 3; ++p) {
            // Each view has its own three picture delegates because the size limits differ between
            // views. The loader is shared, and since the key does not name the view, the views ask
            // for the same picture under the same key.
            auto* pictures = new PictureDelegate(this);
            pictures->setMargin(2);
            pictures->setLoader(m_loader);
            pictures->setLoadingPlaceholder(QPixmap());  // a light frame until the picture is in
            static const char* const kFields[3] = {"IMAGE_FRONT_SMALL", "IMAGE_BACK_SMALL", "IMAGE_ADD"};
            const QString field = QString::fromLatin1(kFields[p]);
            // The row's ID names its picture; the loader decodes it off the user-interface thread.
            pictures->setKeyFunction([this, field, source](const QModelIndex& index) {
                // Without an ID column the key is empty and no bytes are stored.
                const int c = m_model ? m_model->columnOfField(QStringLiteral("ID")) : -1;
                if (c < 0)
                    return QString();
                const QString key = index.sibling(index.row(), c).data(Qt::EditRole).toString() + u':' + field;
                const QMutexLocker lock(&source->mutex);
                // The bytes are read from the model once for a key; later requests cost just a
                // hash lookup.
                if (!source->bytes.contains(key))
                    source->bytes.insert(key, index.data(Qt::EditRole).toByteArray());
                return key;
            });
            m_pictures[size_t(v)][size_t(p)] = pictures;
        }
        // Requests from the card grids are ignored. A sort made in the table reorders the shared
        // buffer, so the cards follow it anyway.
        connect(grid, &GridView::sortRequested, this, [this, v](const QString& AKey, Qt::SortOrder, bool AExtend) {
            if (v == vwDetailsPicture)
                SortByColumn(AKey, AExtend);
        });
        // The row number is used only when this grid is the active view.
        connect(grid->tableView(), &QAbstractItemView::doubleClicked, this, [this, v](const QModelIndex& cell) {
            if (v == m_active && cell.isValid())
                ShowPictures(cell.row(), fieldOfColumn(cell.column()));
        });
        connect(grid, &GridView::cardDoubleClicked, this, [this, v](const QModelIndex& card, const QModelIndex& cell) {
            if (v == m_active && card.isValid())
                ShowPictures(card.row(), cell.isValid() ? fieldOfColumn(cell.column()) : QString());
        });
        // Card rows keep copies of captions and visibility, so a layout change has to rebuild
        // them; the table reads its columns directly.
        connect(grid, &GridView::layoutChanged, this, [this, v] {
            if (v != vwDetailsPicture)
                applyCardRows(v);
        });
        if (v == vwDetailsPicture)
            connect(grid->tableView()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int ASection) {
                // The timer lets the header finish its own click handling before the marking run
                // starts, since that run shows progress and processes events.
                if (fieldOfColumn(ASection) == QLatin1String("CHECKED"))
                    QTimer::singleShot(1, this, &TfrmZentaroImportDataFromWeb::CheckHeaderClick);
            });
        auto* menu = new QMenu(grid);
        menu->addAction(acnRestoreDefaults);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this,
                [menu, grid](const QPoint& APos) { menu->popup(grid->mapToGlobal(APos)); });
    }
    dbgList->setCurrentIndex(m_active);
}

QString TfrmZentaroImportDataFromWeb::fieldOfColumn(int AColumn) const
{
    // The name comes back in upper case because callers compare it with upper-case literals. No
    // model or a negative column gives an empty string, which matches none of them.
    if (!m_model || AColumn < 0)
        return {};
    return m_model->headerData(AColumn, Qt::Horizontal, DataSetModel::FieldNameRole).toString().toUpper();
}

// Puts the designed columns, their order and their delegates on a grid. It has to run after
// setModel(), as columns are looked up by name, and it ends with applyCardRows(), which reads the
// visibility set here.
void TfrmZentaroImportDataFromWeb::applyDesign(int AView)
{
    GridView* grid = view(AView);
    if (!grid || !m_model)
        return;
    QStringList designed;
    int place = 0;
    for (const DesignItem& item : designOf(AView)) {
        const QString key = QString::fromLatin1(item.field);
        // place advances only for columns that exist, so a missing field leaves no gap in the
        // order.
        if (grid->columnOf(key) < 0)
            continue;
        designed << key;
        grid->setColumnVisible(key, item.visible);
        grid->moveColumn(key, place++);
        if (AView == vwDetailsPicture)
            grid->setColumnWidth(key, item.width);
        // CHECKED is the one column the user can edit, and it cannot be customized; for the other
        // designed columns it is the other way round.
        grid->setColumnCustomizable(key, key != QLatin1String("CHECKED"));
        grid->setColumnReadOnly(key, key != QLatin1String("CHECKED"));
    }
    for (const QString& key : grid->columnKeys())
        if (!designed.contains(key, Qt::CaseInsensitive)) {
            // Fields outside the design, such as ID, stay in the model for code to read but do not
            // reach the screen.
            grid->setColumnVisible(key, false);
            grid->setColumnCustomizable(key, false);
            grid->setColumnReadOnly(key, true);
        }
    // These five columns do not sort. For CHECKED this keeps a header click free for turning the
    // marks of the rows.
    for (const char* never : {"CHECKED", "IMAGE_FRONT_SMALL", "IMAGE_BACK_SMALL", "IMAGE_ADD", "IN_COLLECTION"})
        grid->setColumnSortable(QString::fromLatin1(never), false);
    grid->setColumnDelegate(QStringLiteral("CHECKED"), m_cells[size_t(2 * AView)]);
    grid->setColumnDelegate(QStringLiteral("IN_COLLECTION"), m_cells[size_t(2 * AView + 1)]);
    grid->setColumnDelegate(QStringLiteral("IMAGE_FRONT_SMALL"), m_pictures[size_t(AView)][0]);
    grid->setColumnDelegate(QStringLiteral("IMAGE_BACK_SMALL"), m_pictures[size_t(AView)][1]);
    grid->setColumnDelegate(QStringLiteral("IMAGE_ADD"), m_pictures[size_t(AView)][2]);
    applyCardRows(AView);
}

// Rebuilds the card lines of one view from its design, the current column visibility and the
// picture size. The list is made anew each time, so callers run this after a change to one of the
// three, or to the captions.
void TfrmZentaroImportDataFromWeb::applyCardRows(int AView)
{
    GridView* grid = view(AView);
    // The table has no card lines, and a model without columns offers nothing to describe.
    if (AView == vwDetailsPicture || !grid || !m_model || m_model->columnCount() == 0)
        return;
    const int size = m_sizes[size_t(AView)];
    QList<CardRow> rows;
    for (const DesignItem& item : designOf(AView)) {
        const QString field = QString::fromLatin1(item.field);
        const int c = m_model->columnOfField(field);
        if (c < 0)
            continue;
        CardRow row;
        row.column = c;
        row.lines = item.width;
        row.caption = m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // Visibility is kept in the grid's inner table view even while cards are shown, so it is
        // read from there.
        row.visible = !grid->tableView()->isColumnHidden(c);
        if (field == QLatin1String("CHECKED")) {
            row.delegate = m_cells[size_t(2 * AView)];
            row.caption.clear();
        } else if (field == QLatin1String("IN_COLLECTION")) {
            row.delegate = m_cells[size_t(2 * AView + 1)];
            // Two conditions must hold: the column is visible and the form's status switch is on.
            // ShowInCollectionColumns() sets both before it calls here.
            row.visible = row.visible && m_statusShown;
            if (AView == vwCardPicture)
                row.caption.clear();
        } else if (field.startsWith(QLatin1String("IMAGE_"))) {
            // Slots 0, 1 and 2 are front, back and additional picture, the same order as in
            // createViews().
            row.delegate = m_pictures[size_t(AView)][field == QLatin1String("IMAGE_FRONT_SMALL") ? 0
                                                     : field == QLatin1String("IMAGE_BACK_SMALL") ? 1 : 2];
            // The lines come from the current size, not from the design: size 1 gives 6 lines on
            // either card type, size 0 gives 5 on detail cards and 4 on picture cards.
            row.lines = AView == vwCardDetails ? kCardDetailsLines[size] : kCardPictureLines[size];
            if (AView == vwCardPicture)
                row.caption.clear();
        } else if (AView == vwCardPicture) {
            row.caption.clear();
        }
        rows.append(row);
    }
    // The new list replaces the old one whole. The cards must then be laid out again, not just
    // repainted, because a different number of lines changes their height.
    grid->cardDelegate()->setRows(rows);
    grid->syncCardRows();
    grid->cardView()->doItemsLayout();
    grid->cardView()->viewport()->update();
}

void TfrmZentaroImportDataFromWeb::applyPictureSize(int AView, int ASize)
{
    // A view or size out of range, as stored settings might hold, is ignored and the former size
    // stays.
    if (AView < 0 || AView > 2 || ASize < 0 || ASize > 2)
        return;
    // Kept so that bindViews() can apply the size again when the grid next gets its model.
    m_sizes[size_t(AView)] = ASize;
    GridView* grid = view(AView);
    if (AView == vwDetailsPicture) {
        // Row height and picture column width change together, so the picture cells stay square:
        // size 1 makes them 100 by 100.
        grid->setRowHeight(kTableSizes[ASize]);
        for (const char* f : {"IMAGE_FRONT_SMALL", "IMAGE_BACK_SMALL", "IMAGE_ADD"})
            grid->setColumnWidth(QString::fromLatin1(f), kTableSizes[ASize]);
        for (PictureDelegate* d : m_pictures[0])
            d->setPictureSize(QSize(kTableSizes[ASize], kTableSizes[ASize]));
    } else {
        // On detail cards the picture is limited inside a card of fixed width. On picture cards
        // the card itself is resized below, and both kinds then get new line counts from
        // applyCardRows().
        for (PictureDelegate* d : m_pictures[size_t(AView)])
            d->setMaxWidth(AView == vwCardDetails ? kCardDetailsWidth[ASize] : 0);
        if (AView == vwCardPicture)
            grid->setCardWidth(kCardPictureWidth[ASize]);
        applyCardRows(AView);
    }
    grid->activeView()->viewport()->update();
}

// Reads the size back from the grid instead of trusting m_sizes, so the pressed size button agrees
// with what is shown. m_sizes is the fallback when no card row holds the front picture. The result
// is used as an array index and must lie between 0 and 2.
int TfrmZentaroImportDataFromWeb::pictureSize(int AView) const
{
    const GridView* grid = view(AView);
    if (!grid)
        return 0;
    if (AView == vwDetailsPicture)
        return ImportReview::TableSizeOfRowHeight(grid->rowHeight());
    // The cards by the line count of their front-picture row.
    const int c = m_model ? m_model->columnOfField(QStringLiteral("IMAGE_FRONT_SMALL")) : -1;
    for (const CardRow& row : grid->cardDelegate()->rows())
        if (row.column == c)
            return ImportReview::CardSizeOfLines(row.lines);
    return m_sizes[size_t(AView)];
}

void TfrmZentaroImportDataFromWeb::SetView(int AView)
{
    if (AView < 0 || AView > 2)
        return;
    if (AView != m_active) {
        // The grids share one model, so a row number means the same record in each. It is read
        // before m_active changes, and -1 leaves the new view's own current row alone.
        const int row = view(m_active)->currentRow();
        m_active = AView;
        dbgList->setCurrentIndex(AView);
        if (row >= 0)
            view(AView)->setCurrentRow(row);
    }
    QAction* buttons[3] = {acnViewDetailsPicture, acnViewCardDetails, acnViewCardPicture};
    // Done even if the view did not change, because a click on the pressed button has just
    // released it.
    buttons[AView]->setChecked(true);
    SyncPictureSizeButtons();
}

void TfrmZentaroImportDataFromWeb::SetPictureSize(int ASize)
{
    applyPictureSize(m_active, ASize);
    SyncPictureSizeButtons();
}

void TfrmZentaroImportDataFromWeb::SyncPictureSizeButtons()
{
    const int size = pictureSize(m_active);
    QAction* buttons[3] = {acnImageSmall, acnImageMedium, acnImageLarge};
    // Sets the button in code, which sends no triggered signal, so SetPictureSize() is not called
    // again.
    buttons[size]->setChecked(true);
}

void TfrmZentaroImportDataFromWeb::SetScrollbarMode()
{
    const ui::ScrollbarMode mode = GetScrollbarMode();
    for (GridView* grid : m_views)
        grid->setScrollbarMode(mode);
}

void TfrmZentaroImportDataFromWeb::SelectAllImportFields()
{
    SetAllImportFields();
    UpdateIgnoredFields();
}

void TfrmZentaroImportDataFromWeb::UpdateIgnoredFields()
{
    const QString ignored = IgnoredImportFieldsText(*this);
    labIgnoredFields->setText(ignored.isEmpty() ? QString() : QCoreApplication::translate("TfrmZentaroImportDataFromWeb", "Ignored Fields: ") + ignored);
    // The label takes up no room in the window while there is nothing ignored to report.
    labIgnoredFields->setVisible(!ignored.isEmpty());
}

TImportReviewQuickFilter TfrmZentaroImportDataFromWeb::quickFilter() const
{
    TImportReviewQuickFilter q;
    q.onlyNew = btnShowOnlyNew->isChecked();
    q.onlyWithImages = btnOnlyWithImages->isChecked();
    q.onlyWithCatalogNo = btnOnlyWithCatalogNo->isChecked();
    return q;
}

// ---- opening and closing

void TfrmZentaroImportDataFromWeb::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SetControlHints(this);
    // The loading waits for a timer, so the show event returns before the slow part starts.
    // Another show event while the form is open does not load again.
    if (!m_open)
        QTimer::singleShot(1, this, &TfrmZentaroImportDataFromWeb::FormShowTimer);
}

void TfrmZentaroImportDataFromWeb::PrepareReview()
{
    // Clears what an earlier showing left behind. LoadSaveViewSettings() fills the sort lists
    // again, so it has to run after this method.
    FSortFields.clear();
    FSortAscFields.clear();
    FSortDescFields.clear();
    FFilterString.clear();
    FMainFilterActive = false;
    FInsertedRecordCount = 0;
    MemDataSet* buffer = DMZentaroTemp ? DMZentaroTemp->cdsImportCoinData : nullptr;
    if (!buffer)
        return;
    // A filter left from before is lifted ahead of the two scans below, so that they start from
    // the whole buffer.
    buffer->setFiltered(false);
    // Governs the status column for this showing: when false, ShowInCollectionColumns() keeps the
    // column hidden whatever it is asked.
    FInCollectionFound = ImportReview::AnyInCollection(*buffer);
    // The selected count is the buffer's checked rows: none after a fresh search, the kept
    // marks after results were kept.
    DMZentaroTemp->FCheckedCount = ImportReview::CountCheckedRows(*buffer);
}

void TfrmZentaroImportDataFromWeb::FormShowTimer()
{
    // A timer of an earlier showing may come after the form was closed again.
    if (m_open || !isVisible())
        return;
    THourglass hourglass;
    // Set before the work begins, so another pending timer finds the form open and returns.
    m_open = true;
    // Picks up a data module that did not exist yet when the constructor ran.
    if (!m_model && DMZentaroTemp)
        m_model = DMZentaroTemp->dsImportCoinData;
    if (m_model)
        m_model->setAutoPost(true);
    // Painting stays off until the rows are sorted and filtered, so the steps between do not
    // flicker. The loop near the end has to turn it on again for the same grids.
    for (GridView* grid : m_views)
        grid->setUpdatesEnabled(false);
    // A new search may bring other pictures under the same IDs.
    m_loader->clear();
    {
        // The lock has its own block because painting cells takes the same mutex in the key
        // functions; it must be free again before the grids ask for pictures.
        const QMutexLocker lock(&m_pictureSource->mutex);
        m_pictureSource->bytes.clear();
    }
    PrepareReview();
    SelectAllImportFields();
    if (Settings) {
        // The ribbon takes the user's skin.
        if (!Settings->SkinName.isEmpty())
            rbMain->setColorScheme(Settings->SkinName);
        rbMain->setRibbonStyle(Settings->SkinStyle);
    }
    // Binding comes first because settings and layouts act on columns, which exist only with a
    // model. The card rows are built again after the layouts, as these may have changed what is
    // visible.
    bindViews(true);
    LoadSaveViewSettings(false);
    StoreRestoreGridLayouts(1);
    for (int v = 0; v < 3; ++v)
        applyCardRows(v);
    // The additional pictures follow the back pictures when the search brought them.
    GridView* table = view(vwDetailsPicture);
    if (FShowAdditionalImages) {
        // In the designed order the back picture stands at place 3, so the additional one goes to
        // 4. The other branch hides the column even when a stored layout would show it.
        table->moveColumn(QStringLiteral("IMAGE_ADD"), table->visualIndex(QStringLiteral("IMAGE_BACK_SMALL")) + 1);
        table->setColumnVisible(QStringLiteral("IMAGE_ADD"), true);
    } else {
        table->setColumnVisible(QStringLiteral("IMAGE_ADD"), false);
    }
    if (DMZentaroTemp)
        SortDataSet(DMZentaroTemp->cdsImportCoinData, FSortFields, FSortDescFields);
    HighlightSortColumns();
    // Empties the search text but leaves the quick filter buttons as they were; their state goes
    // into the filter applied next.
    ResetSearchBox();
    // The pressed quick filters hold again, so the rows shown are those "Save and Close" takes.
    ApplySearchFilter();
    ShowInCollectionColumns(!btnShowOnlyNew->isChecked());
    for (GridView* grid : m_views) {
        grid->setUpdatesEnabled(true);
        if (grid->model() && grid->model()->rowCount() > 0)
            grid->setCurrentRow(0);
    }
    SyncPictureSizeButtons();
    ShowRecordCounts();
    updateCommands();
}

// Puts the grids on the shared model or takes them off it. On binding, the design goes on before
// the picture size, because the size overrides the designed widths of the picture columns.
void TfrmZentaroImportDataFromWeb::bindViews(bool ABind)
{
    for (int v = 0; v < 3; ++v) {
        GridView* grid = m_views[size_t(v)];
        grid->setModel(ABind ? m_model.data() : nullptr);
        if (ABind && m_model) {
            applyDesign(v);
            applyPictureSize(v, m_sizes[size_t(v)]);
        }
    }
    if (!m_model)
        return;
    // The captions are set on the buffer's fields, from which the grids' headers and the card
    // lines are then served.
    if (ABind) {
        setFieldCaptions();
        // Queued: a mark set in a view is counted by the buffer's after-post handler, which runs
        // after the model announced the change.
        connect(m_model, &QAbstractItemModel::dataChanged, this, &TfrmZentaroImportDataFromWeb::ShowRecordCounts,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        connect(m_model, &QAbstractItemModel::modelReset, this, &TfrmZentaroImportDataFromWeb::ShowRecordCounts,
                Qt::UniqueConnection);
    } else {
        // Cuts the model's signals to this form, so later work on the buffer no longer calls into
        // a closed dialog.
        disconnect(m_model, nullptr, this, nullptr);
    }
}

void TfrmZentaroImportDataFromWeb::done(int r)
{
    // accept(), reject() and closing the window all end in done(), so saving needs just this one
    // place. The m_open test keeps grids that are already unbound from being saved.
    if (m_open)
        FormClose();
    QDialog::done(r);
}

void TfrmZentaroImportDataFromWeb::FormClose()
{
    // Layouts and settings are saved while the model is still bound and the sort lists are still
    // filled; after the lines below there would be no columns or keys left to save.
    StoreRestoreGridLayouts(0);
    LoadSaveViewSettings(true);
    bindViews(false);
    FSortFields.clear();
    FSortAscFields.clear();
    FSortDescFields.clear();
    m_open = false;
}

void TfrmZentaroImportDataFromWeb::LoadSaveViewSettings(bool ASave)
{
    // Without a path, saving is skipped, while loading goes on with the default values of
    // TImportReviewViewSettings and applies those.
    const QString path = Settings ? Settings->IniGeneralUserSettings : QString();
    try {
        if (ASave) {
            if (path.isEmpty())
                return;
            TImportReviewViewSettings s;
            s.sortFields = FSortFields;
            s.sortAscFields = FSortAscFields;
            s.sortDescFields = FSortDescFields;
            s.view = m_active;
            s.pictureSizes[0] = ImportReview::TableSizeOfRowHeight(view(vwDetailsPicture)->rowHeight());
            s.pictureSizes[1] = pictureSize(vwCardDetails);
            s.pictureSizes[2] = pictureSize(vwCardPicture);
            IniFile ini(path);
            ImportReview::SaveViewSettings(ini, s);
            ini.updateFile();
            return;
        }
        TImportReviewViewSettings s;
        if (!path.isEmpty()) {
            const IniFile ini(path);
            s = ImportReview::LoadViewSettings(ini);
        }
        FSortFields = s.sortFields;
        FSortAscFields = s.sortAscFields;
        FSortDescFields = s.sortDescFields;
        // The sizes go in before SetView(), which ends by pressing the size button that fits the
        // active grid.
        for (int v = 0; v < 3; ++v)
            applyPictureSize(v, s.pictureSizes[v]);
        // A stored view outside 0 to 2 keeps the present view on screen but leaves the three view
        // buttons released.
        if (s.view >= 0 && s.view <= 2) {
            SetView(s.view);
        } else {
            for (QAction* a : {acnViewDetailsPicture, acnViewCardDetails, acnViewCardPicture})
                a->setChecked(false);
        }
    } catch (const std::exception&) {
        // Unreadable settings leave the views as they are.
    }
}

void TfrmZentaroImportDataFromWeb::StoreRestoreGridLayouts(int AMode)
{
    // AMode 0 saves the layouts of the three views, 1 restores them at opening, and 2 puts the
    // stored default back for the active view alone. Without Settings there are no file names to
    // work with.
    if (!Settings)
        return;
    try {
        if (AMode == 0 || AMode == 1) {
            if (AMode == 1 && m_gridFirstRun) {
                // At the first opening the layouts are written out before the user's own are read.
                // This copy is what mode 2 later returns to.
                if (!Settings->IniGridUserSettingsDefault.isEmpty()) {
                    IniFile designed(Settings->IniGridUserSettingsDefault);
                    for (int v = 0; v < 3; ++v)
                        m_views[size_t(v)]->saveLayout(designed, QStringLiteral("frmZentaroImportDataFromWeb.")
                                                                     + QString::fromLatin1(kViewNames[v]));
                    designed.updateFile();
                }
                // Reached only when the default was written without an exception or has no path,
                // so a failed write is tried again at the next opening.
                m_gridFirstRun = false;
            }
            if (Settings->IniGridUserSettings.isEmpty())
                return;
            IniFile user(Settings->IniGridUserSettings);
            for (int v = 0; v < 3; ++v) {
                const QString section = QStringLiteral("frmZentaroImportDataFromWeb.") + QString::fromLatin1(kViewNames[v]);
                if (AMode == 0) {
                    m_views[size_t(v)]->saveLayout(user, section);
                } else {
                    m_views[size_t(v)]->restoreLayout(user, section);
                    // The mode follows from the view number, so it is set again whatever the
                    // stored layout contained.
                    m_views[size_t(v)]->setMode(v == vwDetailsPicture ? GridView::Table : GridView::Cards);
                }
            }
            if (AMode == 0)
                user.updateFile();
        } else if (AMode == 2 && !Settings->IniGridUserSettingsDefault.isEmpty()) {
            IniFile designed(Settings->IniGridUserSettingsDefault);
            m_views[size_t(m_active)]->restoreLayout(
                designed, QStringLiteral("frmZentaroImportDataFromWeb.") + QString::fromLatin1(kViewNames[m_active]));
            m_views[size_t(m_active)]->setMode(m_active == vwDetailsPicture ? GridView::Table : GridView::Cards);
        }
    } catch (const std::exception&) {
        // A layout that cannot be stored or read leaves the views as they are.
    }
}

void TfrmZentaroImportDataFromWeb::RestoreDefaults()
{
    // The restored layout carries its own column visibility, so the card rows and the status
    // column are brought back in line with the current search and filter buttons afterwards.
    StoreRestoreGridLayouts(2);
    applyCardRows(m_active);
    ShowInCollectionColumns(!btnShowOnlyNew->isChecked());
    SyncPictureSizeButtons();
}

void TfrmZentaroImportDataFromWeb::ColumnCustomize()
{
    GridView* grid = view(m_active);
    grid->showColumnChooser(grid->mapToGlobal(QPoint(20, 20)));
}

// ---- sorting

void TfrmZentaroImportDataFromWeb::SortByColumn(const QString& AField, bool AShift)
{
    TImportReviewSortSettings settings;
    if (Settings) {
        settings.catalogAsInteger = Settings->SortCatalogNoAsInteger;
        settings.name = Settings->SortName;
        settings.series = Settings->SortSeries;
    }
    // The key to sort by can differ from the clicked column and depends on the user's sort
    // settings. An empty key means the column does not sort, and the present order stays.
    const QString key = ImportReview::ColumnSortKey(AField, settings);
    if (key.isEmpty())
        return;
    // ApplySortClick() changes the three lists as one set. FSortFields holds the order of the keys
    // and the other two their directions, so they must be copied back together.
    TSortLists lists{FSortFields, FSortAscFields, FSortDescFields};
    ApplySortClick(lists, key, AShift);
    FSortFields = lists.fields;
    FSortAscFields = lists.asc;
    FSortDescFields = lists.desc;
    if (DMZentaroTemp)
        SortDataSet(DMZentaroTemp->cdsImportCoinData, FSortFields, FSortDescFields);
    HighlightSortColumns();
}

void TfrmZentaroImportDataFromWeb::HighlightSortColumns()
{
    GridView* table = view(vwDetailsPicture);
    TImportReviewSortSettings settings;
    // The same settings as in SortByColumn() are needed here, or the columns would map to other
    // keys than the ones in the sort lists.
    if (Settings) {
        settings.catalogAsInteger = Settings->SortCatalogNoAsInteger;
        settings.name = Settings->SortName;
        settings.series = Settings->SortSeries;
    }
    QStringList tinted;
    QList<GridSortMark> marks;
    // Marks in the keys' order, so the first is the main key.
    for (const QString& sortKey : FSortFields)
        for (const DesignItem& item : kTableDesign) {
            const QString column = QString::fromLatin1(item.field);
            const QString key = ImportReview::ColumnSortKey(column, settings);
            // Columns are matched by their sort key, not by name, so if two columns map to the
            // same key both are tinted and marked.
            if (key.isEmpty() || key.compare(sortKey, Qt::CaseInsensitive) != 0)
                continue;
            tinted << column;
            const bool asc = FSortAscFields.contains(key, Qt::CaseInsensitive);
            // A key found in neither direction list is tinted but gets no mark; if it is in both,
            // ascending wins.
            if (asc || FSortDescFields.contains(key, Qt::CaseInsensitive))
                marks.append({column, asc ? Qt::AscendingOrder : Qt::DescendingOrder});
        }
    table->setTintedColumns(tinted, styleColour(&TDMHalvard::csRowSortField, QColor(0xf3, 0xf7, 0xfc)));
    table->setSortMarks(marks);
}

// ---- filters

void TfrmZentaroImportDataFromWeb::ApplySearchFilter()
{
    if (!DMZentaroTemp)
        return;
    TImportReviewFilter f;
    // Quick filters and search text travel in one filter object, so applying either one must carry
    // the present state of the other along.
    f.quick = quickFilter();
    f.searchText = ImportReview::SearchTextOf(edtSearch->text(), edtSearch->placeholderText());
    f.searchField = cbSearchField->currentIndex();
    ImportReview::ApplyFilter(*DMZentaroTemp->cdsImportCoinData, f);
    UpdateFilterIndicator();
}

void TfrmZentaroImportDataFromWeb::UpdateFilterIndicator()
{
    // The flag changes only when this method runs, so text that was typed but not yet searched for
    // does not count as an active filter. SearchClearExecute() depends on that.
    FMainFilterActive = !ImportReview::SearchTextOf(edtSearch->text(), edtSearch->placeholderText()).isEmpty();
    labFilterActive->setVisible(FMainFilterActive);
    QPalette pal = panFilter->palette();
    if (FMainFilterActive) {
        QLinearGradient g(0, 0, 0, 1);
        // ObjectMode reads the coordinates as fractions of the painted area, so the line from (0,
        // 0) to (0, 1) runs from top to bottom at whatever height the panel has.
        g.setCoordinateMode(QGradient::ObjectMode);
        g.setColorAt(0, QColor(250, 222, 112));
        g.setColorAt(1, QColor(255, 216, 108));
        pal.setBrush(QPalette::Window, QBrush(g));
    } else {
        pal.setColor(QPalette::Window, Qt::white);
    }
    panFilter->setPalette(pal);
}

void TfrmZentaroImportDataFromWeb::ResetFilterControls()
{
    // State 0 means that the next click on the check header marks the rows. The captions are
    // renewed after it because the header's glyph is chosen from this value.
    m_checkHeaderState = 0;
    setFieldCaptions();
    ResetSearchBox();
    for (QToolButton* b : {btnShowOnlyNew, btnOnlyWithImages, btnOnlyWithCatalogNo})
        b->setChecked(false);
    UpdateFilterIndicator();
}

void TfrmZentaroImportDataFromWeb::ResetSearchBox()
{
    // Only the controls are reset; the buffer keeps its filter until ApplySearchFilter() runs, so
    // a caller that wants the rows back has to call that as well.
    FFilterString.clear();
    edtSearch->clear();
    cbSearchField->setCurrentIndex(0);
    UpdateFilterIndicator();
}

void TfrmZentaroImportDataFromWeb::SearchExecute()
{
    if (m_busy)
        return;
    // While this is set ShowRecordCounts() returns at once, so the counts are renewed after it is
    // cleared.
    m_busy = true;
    {
        // The wait box belongs to the inner block and is destroyed at its end, before the counts
        // are written.
        std::unique_ptr<HvxWaitBox> loading = WaitUi().showLoading();
        setControlsEnabled(false);
        FFilterString = ImportReview::SearchTextOf(edtSearch->text(), edtSearch->placeholderText());
        ApplySearchFilter();
        setControlsEnabled(true);
    }
    m_busy = false;
    ShowRecordCounts();
}

void TfrmZentaroImportDataFromWeb::SearchClearExecute()
{
    if (m_busy)
        return;
    // The buffer is filtered again only if a search is in force. Otherwise emptying the box is
    // enough, and the focus goes back to it for a new entry.
    if (FMainFilterActive) {
        m_busy = true;
        {
            std::unique_ptr<HvxWaitBox> loading = WaitUi().showLoading();
            setControlsEnabled(false);
            ResetSearchBox();
            ApplySearchFilter();
            setControlsEnabled(true);
        }
        m_busy = false;
        ShowRecordCounts();
        return;
    }
    ResetSearchBox();
    if (edtSearch->isEnabled() && edtSearch->isVisible())
        edtSearch->setFocus();
}

void TfrmZentaroImportDataFromWeb::QuickFilterClick()
{
    // Clicks before the form has finished opening need no work here, since FormShowTimer() applies
    // the pressed buttons itself.
    if (!m_open)
        return;
    ApplySearchFilter();
    ShowRecordCounts();
    // With only new rows left the status would read the same in each of them, so the column is
    // hidden while that button is pressed.
    if (FInCollectionFound)
        ShowInCollectionColumns(!btnShowOnlyNew->isChecked());
}

void TfrmZentaroImportDataFromWeb::ShowInCollectionColumns(bool AShow)
{
    // Stored first, because applyCardRows() below reads it for the status line of the cards.
    m_statusShown = AShow && FInCollectionFound;
    view(vwDetailsPicture)->setColumnVisible(QStringLiteral("IN_COLLECTION"), m_statusShown);
    for (int v : {vwCardDetails, vwCardPicture}) {
        view(v)->setColumnVisible(QStringLiteral("IN_COLLECTION"), m_statusShown);
        applyCardRows(v);
    }
    // Check cells change colour along with the status although their own data did not change, so
    // the grids have to be repainted explicitly.
    for (GridView* grid : m_views)
        grid->activeView()->viewport()->update();
}

// ---- check marks

QStringList TfrmZentaroImportDataFromWeb::selectedIds() const
{
    QStringList ids;
    GridView* grid = view(m_active);
    if (!grid->selectionModel() || !m_model)
        return ids;
    const int c = m_model->columnOfField(QStringLiteral("ID"));
    if (c < 0)
        return ids;
    // The selection lists cells, so a row with ten selected cells appears ten times. The set
    // reduces that to one entry and puts the rows in ascending order.
    std::set<int> rows;
    for (const QModelIndex& i : grid->selectionModel()->selectedIndexes())
        rows.insert(i.row());
    // IDs are returned instead of row numbers, so the marking run does not depend on where a
    // record stands in the view.
    for (int r : rows)
        ids << m_model->index(r, c).data(Qt::EditRole).toString();
    return ids;
}

void TfrmZentaroImportDataFromWeb::setControlsEnabled(bool AOn)
{
    rbMain->setEnabled(AOn);
    for (QWidget* w : {static_cast<QWidget*>(panFilter), static_cast<QWidget*>(dbgList)})
        w->setEnabled(AOn);
    // The check actions also sit on tool buttons outside both the ribbon and the search panel, so
    // disabling those two would not stop them.
    for (QAction* a : {acnCheckAll, acnUncheckAll, acnCheckSelected, acnUncheckSelected})
        a->setEnabled(AOn);
    for (QToolButton* b : {btnShowOnlyNew, btnOnlyWithImages, btnOnlyWithCatalogNo})
        b->setEnabled(AOn);
}

void TfrmZentaroImportDataFromWeb::RunCheckCommand(TCheckCommand ACommand)
{
    MemDataSet* buffer = DMZentaroTemp ? DMZentaroTemp->cdsImportCoinData : nullptr;
    // Nothing happens while another command runs or when the buffer has no rows to walk, which
    // also keeps the progress range from being empty.
    if (m_busy || !buffer || !buffer->active() || buffer->recordCount() == 0)
        return;
    const bool selected = ACommand == ccCheckSelected || ACommand == ccUncheckSelected;
    const bool on = ACommand == ccCheckAll || ACommand == ccCheckSelected;
    const QStringList ids = selected ? selectedIds() : QStringList();
    const int total = selected ? int(ids.size()) : buffer->recordCount();
    if (total == 0)
        return;
    // Must be set before events are processed: a queued ShowRecordCounts() would otherwise write
    // its counts over the progress text.
    m_busy = true;
    THourglass hourglass;
    labRecordCounts->setText(ACommand == ccUncheckAll ? QCoreApplication::translate("TfrmZentaroImportDataFromWeb", "Unchecking Records...") : QCoreApplication::translate("TfrmZentaroImportDataFromWeb", "Checking Records..."));
    ProgressBar->setRange(0, total);
    ProgressBar->setValue(0);
    ProgressBar->show();
    // Large runs keep the window painting, with its controls off meanwhile.
    const bool large = selected ? total > 101 : total > 100;
    // The limits themselves still count as small: 100 rows for the whole buffer or 101 selected
    // ones leave the controls on, one more turns them off.
    if (large)
        setControlsEnabled(false);
    auto step = [this](int AWalked) {
        ProgressBar->setValue(AWalked);
        // Events are handled when the count is a multiple of 5, which lets the progress bar
        // repaint. User input is held back, so a click cannot start another command in the middle
        // of the run.
        if (AWalked % 5 == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // After an error the lines below the handler still run, so the controls, the progress bar and
    // m_busy return to their idle state. Marks set before the error are not undone here.
    try {
        if (selected)
            ImportReview::SetMarksOfIds(*buffer, ids, on, step);
        else
            ImportReview::SetAllMarks(*buffer, on, step);
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
    if (large)
        setControlsEnabled(true);
    ProgressBar->hide();
    m_busy = false;
    ShowRecordCounts();
}

void TfrmZentaroImportDataFromWeb::CheckHeaderClick()
{
    // The header alternates between marking and unmarking by its own state, not by looking at the
    // marks, so marks changed one by one do not affect what the next click does.
    if (m_checkHeaderState == 1) {
        RunCheckCommand(ccUncheckAll);
        m_checkHeaderState = 0;
    } else {
        RunCheckCommand(ccCheckAll);
        m_checkHeaderState = 1;
    }
    // The glyph in the header is derived from the state changed above.
    setFieldCaptions();
}

void TfrmZentaroImportDataFromWeb::ShowRecordCounts()
{
    if (m_busy)
        return;
    MemDataSet* buffer = DMZentaroTemp ? DMZentaroTemp->cdsImportCoinData : nullptr;
    // An empty buffer without a filter clears the text. One emptied by a filter still shows
    // counts, since marked rows may be hidden behind that filter.
    if (!buffer || !buffer->active() || (!buffer->filtered() && buffer->recordCount() == 0)) {
        labRecordCounts->clear();
        return;
    }
    labRecordCounts->setText(ImportReview::RecordCountsText(buffer->recordCount(), DMZentaroTemp->FCheckedCount));
}

// ---- save and close

void TfrmZentaroImportDataFromWeb::SaveAndClose()
{
    MemDataSet* buffer = DMZentaroTemp ? DMZentaroTemp->cdsImportCoinData : nullptr;
    if (!buffer || m_busy)
        return;
    int count = 0;
    {
        // The inner block releases the hourglass and the frozen buffer before the dialog closes or
        // the message appears.
        THourglass hourglass;
        DataSet::ControlsDisabled frozen(*buffer);
        buffer->checkBrowseMode();
        // The search text does not take part: rows it hides stay chosen.
        TImportReviewFilter f;
        f.quick = quickFilter();
        f.onlyChecked = true;
        // Leaves the rows that are marked and also pass the pressed quick filters: a marked row
        // that is already in the collection drops out while Show Only New is pressed.
        ImportReview::ApplyFilter(*buffer, f);
        count = buffer->recordCount();
        FInsertedRecordCount = count;
        // With nothing chosen the filter is taken off again; left on, it would show the user an
        // empty grid.
        if (count == 0) {
            buffer->setFiltered(false);
            buffer->setFilter({});
        }
    }
    if (count > 0) {
        // The filter stays on the buffer here, so after Accepted the rows still visible in it are
        // the ones to take, and FInsertedRecordCount holds their number.
        accept();
        return;
    }
    ShowInformation(QCoreApplication::translate("TfrmZentaroImportDataFromWeb", "No Records Selected."));
    ShowRecordCounts();
}

// ---- pictures

void TfrmZentaroImportDataFromWeb::ShowPictures(int ARow, const QString& AField)
{
    MemDataSet* buffer = DMZentaroTemp ? DMZentaroTemp->cdsImportCoinData : nullptr;
    // The row is a position in the buffer as currently filtered, so it is checked against the
    // present record count.
    if (!buffer || ARow < 0 || ARow >= buffer->recordCount())
        return;
    try {
        auto value = [&](const char* field) { return buffer->valueAt(ARow, buffer->fieldIndex(QString::fromLatin1(field))); };
        const QString title = value("NAME_YEAR").toString().trimmed();
        // The viewer fetches the catalog's high-quality pictures only when the user asked for them.
        const QString number =
            Settings && Settings->AlwaysShowHighQualityImages ? value("UNIQUE_NUMBER").toString() : QString();
        // The single viewer opens just for an additional picture that exists. Other cells, an
        // empty field name from a click beside the card lines, and rows without that picture lead
        // to the front and back pair.
        if (AField == QLatin1String("IMAGE_ADD") && value("IMAGE_ADD_EXISTS").toBool()) {
            ShowZentaroPicture(value("IMAGE_ADD").toByteArray(), title, this, number);
            return;
        }
        ShowZentaroPictureDouble(value("IMAGE_FRONT_LARGE").toByteArray(), value("IMAGE_BACK_LARGE").toByteArray(), title,
                                 this, number);
    } catch (const std::exception&) {
        // A viewer that fails shows nothing.
    }
}

// ---- texts

void TfrmZentaroImportDataFromWeb::setFieldCaptions()
{
    // Writes the translated labels into the buffer's fields, from which the model serves its
    // headers. A caption whose field is not in the buffer is skipped.
    MemDataSet* buffer = DMZentaroTemp ? DMZentaroTemp->cdsImportCoinData : nullptr;
    if (!buffer)
        return;
    for (const auto& [field, caption] : kCaptions)
        if (Field* f = buffer->findField(QString::fromLatin1(field)))
            f->setDisplayLabel(tr_(caption));
    // The check column's header shows what its next click does.
    if (Field* f = buffer->findField(QStringLiteral("CHECKED")))
        f->setDisplayLabel(m_checkHeaderState == 0 ? QStringLiteral("\u2611") : QStringLiteral("\u2610"));
    // The labels were changed on the fields, behind the model's back, so the signal is sent by
    // hand to make the headers read them again.
    if (m_model && m_model->columnCount() > 0)
        Q_EMIT m_model->headerDataChanged(Qt::Horizontal, 0, m_model->columnCount() - 1);
}

// Sets the texts of the form in one place, for the constructor and for a language change. It can
// run repeatedly and keeps the user's state, such as the chosen search field.
void TfrmZentaroImportDataFromWeb::retranslateUi()
{
    setWindowTitle(QCoreApplication::translate("TfrmZentaroImportDataFromWeb", "Coin Search"));
    if (RibbonTab* edit = rbMain->findChild<RibbonTab*>(QStringLiteral("tabEdit")))
        edit->setCaption(QCoreApplication::translate("TfrmZentaroImportDataFromWeb", "Edit"));
    const std::pair<const char*, const char*> groups[] = {
        {"rgAction", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Action")},
        {"rgImport", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Import")},
        {"rgView", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "View")},
        {"rgImageSize", QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Image Size")},
    };
    // A group that is not found under its name is skipped, so a wrong name here shows up only as a
    // missing caption.
    for (const auto& [name, caption] : groups)
        if (auto* g = rbMain->findChild<RibbonGroup*>(QString::fromLatin1(name)))
            g->setCaption(tr_(caption));
    const std::pair<QAction*, const char*> actions[] = {
        {acnSaveClose, QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Save and Close")},
        {acnCancel, QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Cancel")},
        {acnImportFields, QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Import Fields")},
        {acnAdditionalCatalogCodes, QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Additional Catalog Codes")},
        {acnViewDetailsPicture, QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Detail and Image")},
        {acnViewCardDetails, QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Card Detail")},
        {acnViewCardPicture, QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Card Image")},
        {acnColumnCustomize, QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Column Customize")},
        {acnImageSmall, QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Small")},
        {acnImageMedium, QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Medium")},
        {acnImageLarge, QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Large")},
        {acnRestoreDefaults, QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Restore Defaults")},
        {acnCheckAll, QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Check All")},
        {acnUncheckAll, QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Uncheck All")},
        {acnCheckSelected, QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Check Selected")},
        {acnUncheckSelected, QT_TRANSLATE_NOOP("TfrmZentaroImportDataFromWeb", "Uncheck Selected")},
    };
    for (const auto& [a, caption] : actions)
        a->setText(tr_(caption));
    if (auto* l = findChild<QLabel*>(QStringLiteral("labCheck")))
        l->setText(QCoreApplication::translate("TfrmZentaroImportDataFromWeb", "Check:"));
    if (auto* l = findChild<QLabel*>(QStringLiteral("labFilters")))
        l->setText(QCoreApplication::translate("TfrmZentaroImportDataFromWeb", "Filters:"));
    btnShowOnlyNew->setText(QCoreApplication::translate("TfrmZentaroImportDataFromWeb", "Show Only New"));
    btnOnlyWithImages->setText(QCoreApplication::translate("TfrmZentaroImportDataFromWeb", "Only With Images"));
    btnOnlyWithCatalogNo->setText(QCoreApplication::translate("TfrmZentaroImportDataFromWeb", "Only With Catalog No."));
    labFilterActive->setText(QCoreApplication::translate("TfrmZentaroImportDataFromWeb", "(Filter Active)"));
    edtSearch->setPlaceholderText(tr_(ImportReview::kPlaceholder));
    // The list is emptied and filled again in the new language, so the chosen entry is remembered
    // by position. On the first run the position is -1 and becomes 0.
    const int index = cbSearchField->currentIndex();
    {
        // Keeps the combo box from announcing index changes while its list is being rebuilt.
        const QSignalBlocker blocker(cbSearchField);
        cbSearchField->clear();
        for (const QString& caption : ImportReview::SearchFieldCaptions())
            cbSearchField->addItem(tr_(caption.toLatin1().constData()));
        cbSearchField->setCurrentIndex(index < 0 ? 0 : index);
    }
    setFieldCaptions();
    UpdateIgnoredFields();
    // Starts at 1 because view 0 is the table. The card lines hold copies of the captions, so they
    // are rebuilt after setFieldCaptions() has changed the originals.
    for (int v = 1; v < 3; ++v)
        applyCardRows(v);
}

void TfrmZentaroImportDataFromWeb::updateCommands()
{
    acnCheckSelected->setEnabled(true);
}

void TfrmZentaroImportDataFromWeb::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}
