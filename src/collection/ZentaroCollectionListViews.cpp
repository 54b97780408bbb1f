/*
 * Shows one data set model through four stacked grids, two tables and two card views, of which the
 * active one is visible. The constructor builds the grids and notes their designed layouts as
 * pending; columns are laid out once the model reports fields, first by the design and then by the
 * pending layout on top. Before a reset the current layouts go back into the pending ones, so they
 * survive a change of columns. Status cells are painted and hit-tested from the same geometry, and
 * mouse actions over the marks leave as signals for the receiver to act on. Card rows and picture
 * sizes are derived data and must be rebuilt after columns, captions or layouts change.
 */
#include "collection/ZentaroCollectionListViews.h"

#include "collection/ZentaroPictureCache.h"
#include "framework/DataModuleHalvard.h"
#include "framework/HvxSettings.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/CardDelegate.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PictureDelegate.h"
#include "platform/ui/ThumbnailLoader.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QLocale>
#include <QtMath>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QPainter>
#include <QPixmapCache>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

// ---- the designed views ----

struct TZentaroCollectionListViews::ColumnDef
{
    const char* field;
    const char* caption;  // translated in this class's context; empty: a hidden, fixed column
    bool visible;
    int width;
    int lines = 1;        // card rows
    bool cardCaption = true;
};

namespace {

using Def = TZentaroCollectionListViews;

// These names are upper case because they are compared exactly with the result of fieldAt, which
// upper-cases the model's field name.
const QString kStatus = QStringLiteral("STATUS_NAME");
const QString kStatusCustom = QStringLiteral("STATUS_CUSTOM_NAME");
const QString kFront = QStringLiteral("IMAGE_FRONT_SMALL");
const QString kBack = QStringLiteral("IMAGE_BACK_SMALL");

// Captions of the columns, in the designed order of the table; the views pick from these.
struct Caption
{
    const char* field;
    // The English source text; the macro in the table below merely marks it for translation.
    // captionOf translates it on each call, so a change of language takes effect without
    // rebuilding the table.
    const char* caption;
};

// The order counts: allItems appends the fields a view does not design in this order. A field
// missing here gets no caption from captionOf, and a sum field missing here gets no footer total.
const Caption kCaptions[] = {
    {"IMAGE_FRONT_SMALL", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Image (Front)")},
    {"IMAGE_BACK_SMALL", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Image (Back)")},
    {"STATUS_NAME", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Status")},
    {"STATUS_CUSTOM_NAME", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Status (Custom)")},
    {"NAME", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Name")},
    {"NAME_YEAR", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Name & Year")},
    {"COU_NAME", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Country")},
    {"SERIES", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Series")},
    {"ISSUED_YEAR", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Year of Issue")},
    {"DENOMINATION", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Denomination")},
    {"CURRENCY", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Currency")},
    {"MINTAGE", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Mintage")},
    {"MINT", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Mint")},
    {"DISTRIBUTION", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Distribution")},
    {"WORLD_COINS_NUMBER", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "World Coins No.")},
    {"CATALOG_NUMBER", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Catalog No.")},
    {"CATALOG_NUMBER_2", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Catalog 2 No.")},
    {"FIRST_ISSUED_YEAR", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "First Year of Issue")},
    {"FIRST_ISSUED_DATE", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "First Date of Issue")},
    {"LAST_ISSUED_YEAR", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Last Year of Issue")},
    {"LAST_ISSUED_DATE", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Last Date of Issue")},
    {"COMPOSITION", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Composition")},
    {"COMPOSITION_DETAILS", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Composition Details")},
    {"WEIGHT", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Weight")},
    {"DIAMETER", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Diameter")},
    {"EDGE", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Edge")},
    {"RIM", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Rim")},
    {"SHAPE", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Shape")},
    {"ORIENTATION", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Orientation")},
    {"MOTIF_OBVERSE", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Motif (Obverse)")},
    {"MOTIF_REVERSE", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Motif (Reverse)")},
    {"PCGS_CODE", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "PCGS Code")},
    {"CUSTOM_CODE", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Custom Code")},
    {"RARITY_SCALE", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Rarity Scale")},
    {"FIND_LOCATION", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Find Location")},
    {"INDEX_CUSTOM", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Custom Index")},
    {"INDEX_AUTO_SHOW", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Auto Index")},
    {"GROUP_NAME", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Group")},
    {"CUSTOM1", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Custom 1")},
    {"CUSTOM2", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Custom 2")},
    {"CUSTOM3", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Custom 3")},
    {"DESCRIPTION", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Description")},
    {"NOTE", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Note")},
    {"RECORD_ADDED", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Record Added")},
    {"RECORD_LAST_EDIT", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Record Last Edited")},
    {"WEB_LINK1", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Web Link 1")},
    {"WEB_LINK2", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Web Link 2")},
    {"UNIQUE_NUMBER", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Colnect No.")},
    {"SUM_QUANTITY_HAVE", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Have Qty. (SUM)")},
    {"SUM_QUANTITY_WISH", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Wish Qty. (SUM)")},
    {"SUM_QUANTITY_TRADE", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Trade Qty. (SUM)")},
    {"SUM_QUANTITY_SELL", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Sell Qty. (SUM)")},
    {"SUM_VALUE_SELL", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Sell Val. (SUM)")},
    {"SUM_VALUE_PRICE", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Price (SUM)")},
    {"SUM_VALUE_ESTIMATE_VALUE", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Est. Val. (SUM)")},
    {"SUM_VALUE_CATALOG", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Catalog Val. (SUM)")},
    {"SUM_VALUE_CATALOG_2", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Catalog Val. 2 (SUM)")},
    {"SUM_PURCHASE_SUM", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Purchase Val. (SUM)")},
    {"SUM_SALE_SUM", QT_TRANSLATE_NOOP("TZentaroCollectionListViews", "Sale Val. (SUM)")},
};

// Fixed, hidden columns every view holds.
const char* const kFixedHidden[] = {"ID", "STATUS_ID", "STATUS_CUSTOM", "IMAGE_FRONT_LARGE", "IMAGE_BACK_LARGE"};

// One item of a view: a field shown at start or not, its width (tables) or lines (cards).
struct Item
{
    const char* field;
    bool visible;
    // For the picture rows of a card this is just the designed start value; applyCardRows replaces
    // it with the line count of the chosen picture size.
    int size;           // width of a table column, lines of a card row
    bool caption = true;  // cards: the row shows its caption
};

// The designed items of each view, in order; the remaining captioned fields follow hidden.
const QList<Item>& designedItems(int view)
{
    // The lists are function statics, so the returned reference stays valid for the rest of the
    // run. This one has to come first because the picture table's list is built from it.
    static const QList<Item> details = {
        {"STATUS_NAME", true, 133}, {"STATUS_CUSTOM_NAME", false, 100}, {"NAME", true, 220},
        {"COU_NAME", true, 130}, {"SERIES", true, 130}, {"ISSUED_YEAR", true, 85}, {"DENOMINATION", true, 90},
        {"CURRENCY", true, 90}, {"MINTAGE", true, 80}, {"MINT", true, 80}, {"DISTRIBUTION", true, 90},
        {"WORLD_COINS_NUMBER", true, 90}, {"CATALOG_NUMBER", true, 90}, {"FIRST_ISSUED_YEAR", true, 85},
        {"WEIGHT", true, 60}, {"DIAMETER", true, 60}, {"EDGE", true, 90}, {"RIM", true, 70}, {"SHAPE", true, 70},
        {"ORIENTATION", true, 90}, {"GROUP_NAME", true, 90}, {"CUSTOM3", true, 90},
    };
    // The picture table is the details table with two pictures in front and narrower status
    // columns, so a column added to the details list appears in both tables.
    static const QList<Item> detailsPicture = [] {
        QList<Item> items = {{"IMAGE_FRONT_SMALL", true, 80}, {"IMAGE_BACK_SMALL", true, 80},
                             {"STATUS_NAME", true, 36}, {"STATUS_CUSTOM_NAME", false, 36}};
        // Both status columns are already in the list at 36 wide. Taking them over again would
        // make applyDesign place them twice, with the second entry winning and the width wrong.
        for (const Item& i : details)
            if (QLatin1String(i.field) != kStatus && QLatin1String(i.field) != kStatusCustom)
                items.append(i);
        return items;
    }();
    // These sizes are text lines, not pixels: the front picture starts 5 lines high and the name
    // may take 2.
    static const QList<Item> cardDetails = {
        {"IMAGE_FRONT_SMALL", true, 5}, {"IMAGE_BACK_SMALL", true, 5}, {"NAME", true, 2}, {"COU_NAME", true, 1},
        {"SERIES", true, 1}, {"ISSUED_YEAR", true, 1}, {"DENOMINATION", true, 1}, {"CURRENCY", true, 1},
        {"CATALOG_NUMBER", true, 1}, {"STATUS_NAME", true, 1, false}, {"STATUS_CUSTOM_NAME", false, 1, false},
    };
    static const QList<Item> cardPicture = {
        {"IMAGE_FRONT_SMALL", true, 4, false}, {"IMAGE_BACK_SMALL", true, 4, false}, {"NAME", true, 3, false},
        {"COU_NAME", true, 1, false}, {"ISSUED_YEAR", true, 1, false}, {"STATUS_NAME", true, 1, false},
        {"STATUS_CUSTOM_NAME", false, 1, false},
    };
    // A view number outside the named ones gets the plain details list, so a list is returned in
    // any case.
    switch (view) {
    case lvListDetailsPicture: return detailsPicture;
    case lvListCardDetails: return cardDetails;
    case lvListCardPicture: return cardPicture;
    default: return details;
    }
}

// Columns whose captions the user may rename in the settings (blank: the standard caption).
struct Renamed
{
    const char* field;
    // A pointer to the settings member, not a copy of its text, so a caption renamed later is
    // found at the next call of captionOf.
    QString TSettings::*user;
};
const Renamed kRenamed[] = {
    {"CUSTOM_CODE", &TSettings::RenameCustomCode}, {"CATALOG_NUMBER", &TSettings::RenameCatalog},
    {"CATALOG_NUMBER_2", &TSettings::RenameCatalog2}, {"CUSTOM1", &TSettings::RenameCustom1},
    {"CUSTOM2", &TSettings::RenameCustom2}, {"CUSTOM3", &TSettings::RenameCustom3},
};

// Looks for the user's own caption first, then for the translated standard one, and returns an
// empty text for a field such as ID that has neither. A user caption of blanks counts as none, and
// " Box " is returned as "Box". Without Settings the standard captions apply. The comparison is
// exact, so the field must be passed in upper case.
QString captionOf(const QString& field)
{
    if (Settings)
        for (const Renamed& r : kRenamed)
            if (field == QLatin1String(r.field) && !(Settings->*(r.user)).trimmed().isEmpty())
                return (Settings->*(r.user)).trimmed();
    for (const Caption& c : kCaptions)
        if (field == QLatin1String(c.field))
            return QCoreApplication::translate("TZentaroCollectionListViews", c.caption);
    return {};
}

// The fields of a view in designed order: its items, then every other captioned field (hidden;
// not in the card with pictures, whose rows have no captions).
QList<Item> allItems(int view)
{
    // A copy, so the fields appended below do not get into the static designed list.
    QList<Item> items = designedItems(view);
    if (view == lvListCardPicture)
        return items;
    // Appends each captioned field the view does not design, so that the user can still switch it
    // on. It starts hidden, one line high in the details card and 90 pixels wide in a table.
    for (const Caption& c : kCaptions) {
        bool known = false;
        for (const Item& i : items)
            known = known || QLatin1String(i.field) == QLatin1String(c.field);
        if (!known)
            items.append({c.field, false, view == lvListCardDetails ? 1 : 90});
    }
    return items;
}

// Row height and picture side of the picture table for sizes 0 to 2. syncAfterLayout recognises a
// size by an exact match with these values, and pictureSize tests for 100 and 130 directly, so a
// changed value must be changed there too.
const int kPictureTableSizes[3] = {80, 100, 130};
// The details card keeps its own width of 350 at each size; what grows is the widest picture
// allowed and the number of lines it takes. Size 2, for example, allows 140 pixels and 8 lines.
const int kPictureCardDetailsWidth[3] = {80, 110, 140};
const int kPictureCardDetailsLines[3] = {5, 6, 8};
// Unlike the details card, the picture card itself becomes wider with the size. Saved layouts
// carry this width, and syncAfterLayout uses it to find the size again, so the three values must
// differ.
const int kPictureCardWidth[3] = {100, 120, 160};
const int kPictureCardLines[3] = {4, 6, 8};
const int kCardDetailsWidth = 350;

bool isSumField(const QString& f) { return f.startsWith(QLatin1String("SUM_")); }

} // namespace

// ---- the status cells ----

class TZentaroStatusCellDelegate : public QStyledItemDelegate, public GridCellHitTest
{
public:
    // One delegate serves one view and one kind of status, system or custom. It belongs to the
    // owner as a child object, because a Qt item view does not take ownership of the delegates set
    // on its columns.
    TZentaroStatusCellDelegate(TZentaroCollectionListViews* owner, int view, bool custom)
        : QStyledItemDelegate(owner)
        , m_owner(owner)
        , m_view(view)
        , m_custom(custom)
    {
    }

    bool isCard() const { return m_view == lvListCardDetails || m_view == lvListCardPicture; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QList<TCustomStatusEntry>& custom = m_owner->customStatuses();
        // In a table the style first draws the cell with its background and selection. On a card
        // this step is skipped and just the caption, where there is one, and the marks are drawn.
        if (!isCard()) {
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            // This must follow initStyleOption, which fills in the text from the model; otherwise
            // the status names would show beneath the marks.
            opt.text.clear();
            opt.features &= ~QStyleOptionViewItem::HasDisplay;
            const QWidget* w = option.widget;
            (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        }
        // Without configured custom statuses the cell stays empty, but a table cell has its
        // background and selection by now.
        if (m_custom && custom.isEmpty())
            return;
        // isClickableAt and the mouse handlers ask markSpace in the same way, so a mark reacts
        // where it is painted. A change of placement belongs there, not in this method.
        const TZentaroCollectionListViews::MarkSpace space = m_owner->markSpace(m_view, m_custom, option.rect);
        const TStatusMarkGeometry& g = space.g;
        painter->save();
        // In the picture card the marks may extend up to 6 pixels past the cell on either side.
        // Intersecting with the clip already set keeps the drawing inside the area the view is
        // painting.
        QRect clip = option.rect;
        if (m_view == lvListCardPicture)
            clip.adjust(-6, 0, 6, 0);
        painter->setClipRect(clip, Qt::IntersectClip);
        // The details card shows a caption before the marks, in the text colour at 60 percent
        // opacity. It is cut off with an ellipsis 4 pixels before the caption width ends, which
        // keeps it clear of the marks.
        if (m_view == lvListCardDetails) {
            QColor captionColor = option.palette.color(QPalette::Text);
            captionColor.setAlphaF(0.6f);
            painter->setPen(captionColor);
            const QString caption = captionOf(m_custom ? kStatusCustom : kStatus) + QLatin1Char(':');
            painter->drawText(QRect(option.rect.left(), option.rect.top(), g.captionWidth - 4, option.rect.height()),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              option.fontMetrics.elidedText(caption, Qt::ElideRight, g.captionWidth - 4));
        }
        const QModelIndex row = index.sibling(index.row(), 0);
        // Marks drawn smaller come from a cache of scaled pictures (no scaling while painting).
        auto draw = [&](const QPoint& origin, const TImageList& images, int picture, bool customList) {
            // At full scale the origin from the geometry is already the place to paint, and the
            // picture is drawn unscaled.
            if (space.scale >= 1.0) {
                painter->drawPixmap(origin, images.image(picture));
                return;
            }
            // The side is at least 1 pixel, since scaling to nothing would give an empty picture.
            const int side = qMax(1, qRound(StatusMarkWidth * space.scale));
            // The key holds the list, the picture number and the side. Without the list, a system
            // and a custom mark with the same number would share one cached picture; without the
            // side, a resized column would show marks of the old size.
            const QString key = QStringLiteral("zentaro-mark-%1-%2-%3").arg(customList).arg(picture).arg(side);
            QPixmap scaled;
            if (!QPixmapCache::find(key, &scaled)) {
                scaled = images.image(picture).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                QPixmapCache::insert(key, scaled);
            }
            // Shrinks the distance from the cell's corner as well as the picture, so the gaps
            // between marks scale too. A mark 40 pixels right of the corner lands 20 pixels right
            // of it at scale 0.5. MarkSpace::toMarks does the reverse for the mouse.
            const QPoint at = space.LT + QPoint(qRound((origin.x() - space.LT.x()) * space.scale),
                                                qRound((origin.y() - space.LT.y()) * space.scale));
            painter->drawPixmap(at, scaled);
        };
        if (!m_custom) {
            // The state comes from the hidden STATUS_ID column of the same row, not from the
            // displayed names. If the data set lacks that column, the index is invalid and the
            // text empty.
            const QString ids = row.sibling(row.row(), m_owner->modelColumn(QStringLiteral("STATUS_ID")))
                                    .data(Qt::EditRole)
                                    .toString();
            const TImageList& images = ImageListStatus32();
            // The four system statuses have fixed places 1 to 4, drawn whether on or off; the
            // picture number tells the two apart. The place also gives the status digit, so place
            // 3 asks for '3'.
            for (int k = 1; k <= 4; ++k)
                draw(SystemMarkOrigin(g, space.LT, k), images,
                     StatusMarkImageIndex(QChar(u'0' + k), SystemStatusOn(ids, k)), false);
        } else {
            const QString colours = row.sibling(row.row(), m_owner->modelColumn(QStringLiteral("STATUS_CUSTOM")))
                                        .data(Qt::EditRole)
                                        .toString();
            const TImageList& images = ImageListStatusCustom32();
            const int count = int(custom.size());
            // The place n follows the user's list, while the on state is looked up by the entry's
            // colour. Reordering the list therefore moves marks without changing which are on.
            for (int n = 0; n < count; ++n) {
                const int c = custom[n].colorIndex;
                // An entry whose colour is outside 0 to 16 is left out, but its place stays free,
                // so the marks after it keep the positions the hit test expects.
                if (c < 0 || c > 16)
                    continue;
                // The image list holds an off and an on picture for each colour, side by side:
                // colour 5 uses picture 10 when off and 11 when on.
                draw(CustomMarkOrigin(g, space.LT, n, count), images, 2 * c + (CustomStatusOn(colours, c) ? 1 : 0), true);
            }
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Asks for room for four marks side by side and a height of 18, even if the hidden status
        // text would need less.
        return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(StatusMarkPitchX * 4 + 2, 18));
    }

    // Tells the grid whether a position in the cell lies on a mark. With status editing switched
    // off no position counts. The position is first converted to unscaled coordinates, because the
    // mark geometry knows nothing of the scale.
    bool isClickableAt(const QModelIndex& cell, const QRect& cellRect, const QPoint& pos) const override
    {
        Q_UNUSED(cell);
        if (!m_owner->statusEditEnabled())
            return false;
        const TZentaroCollectionListViews::MarkSpace space = m_owner->markSpace(m_view, m_custom, cellRect);
        if (!m_custom)
            return OverSystemMarks(space.g, space.LT, space.toMarks(pos));
        const int count = int(m_owner->customStatuses().size());
        const int p = CustomMarkAt(space.g, space.LT, space.toMarks(pos), count);
        // Mark positions count from 1, so a result outside 1 to the number of statuses means that
        // no mark was hit.
        return p >= 1 && p <= count;
    }

private:
    TZentaroCollectionListViews* m_owner;
    int m_view;
    bool m_custom;
};

// ---- the views ----

TZentaroCollectionListViews::TZentaroCollectionListViews(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dbgList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("lvList"));
    layout->addWidget(m_stack);
    // The picture cache must exist before the views are built, because buildView hands its loader
    // to the picture delegates.
    m_pictures = new TZentaroPictureCache(this);
    for (int v = 0; v < 4; ++v)
        buildView(v);
    tvListDetails = m_views[0];
    tvListDetailsPicture = m_views[1];
    tvListCardDetails = m_views[2];
    tvListCardPicture = m_views[3];
    // Done after the views are built, since designState reads row height, card width and footer
    // from the grid. These layouts wait for the first load, or for restoreState to merge a saved
    // one into them.
    for (int v = 0; v < 4; ++v)
        m_pending[size_t(v)] = designState(v);
    m_stack->setCurrentWidget(m_views[size_t(m_active)]);
    retranslateUi();
}

TZentaroCollectionListViews::~TZentaroCollectionListViews() = default;

QString TZentaroCollectionListViews::viewName(int AView)
{
    switch (AView) {
    case lvListDetails: return QStringLiteral("tvListDetails");
    case lvListDetailsPicture: return QStringLiteral("tvListDetailsPicture");
    case lvListCardDetails: return QStringLiteral("tvListCardDetails");
    case lvListCardPicture: return QStringLiteral("tvListCardPicture");
    default: return {};
    }
}

QString TZentaroCollectionListViews::layoutSection(int AView)
{
    // The view name is also part of the section under which a layout is saved, for example
    // "frmZentaroCollection.tvListDetails". Changing either part makes layouts saved earlier
    // impossible to find.
    return QStringLiteral("frmZentaroCollection.") + viewName(AView);
}

GridView* TZentaroCollectionListViews::view(int AView) const
{
    // A number outside 0 to 3 gives null, which setShowGridLines, showGridLines and markGeometry
    // check for.
    return AView >= 0 && AView < 4 ? m_views[size_t(AView)] : nullptr;
}

// Creates the grid with its delegates, connections and column rules. It needs no model: the column
// rules are given by field name, and the columns are laid out later by applyDesign.
void TZentaroCollectionListViews::buildView(int v)
{
    auto* grid = new GridView(m_stack);
    grid->setObjectName(viewName(v));
    m_views[size_t(v)] = grid;
    m_stack->addWidget(grid);
    const bool card = v == lvListCardDetails || v == lvListCardPicture;
    grid->setMode(card ? GridView::Cards : GridView::Table);
    grid->cardDelegate()->setCaptionWidth(120);
    grid->setCardWidth(v == lvListCardPicture ? kPictureCardWidth[0] : kCardDetailsWidth);
    if (v == lvListDetailsPicture)
        grid->setRowHeight(kPictureTableSizes[0]);
    // Each view has two neighbouring slots, system first and custom second, so view 2 uses slots 4
    // and 5. applyDesign and applyCardRows rely on the same arithmetic.
    m_statusDelegates[size_t(2 * v)] = new TZentaroStatusCellDelegate(this, v, false);
    m_statusDelegates[size_t(2 * v + 1)] = new TZentaroStatusCellDelegate(this, v, true);
    // The plain details table shows no pictures, so the slots start with view 1: front at 2 * (v -
    // 1), back one further. The back picture of view 3 is in slot 5.
    if (v != lvListDetails) {
        for (int back = 0; back < 2; ++back) {
            auto* pictures = new PictureDelegate(this);
            pictures->setLoader(m_pictures->loader());
            pictures->setMargin(2);
            pictures->setLoadingPlaceholder(QPixmap());  // a light frame until the picture is in
            // The ID column and picture field are looked up on each call, because a reset may move
            // the column and setPictureQuality may change the field. The key is empty when the
            // column is missing or the value is not a whole number, so no record number is made
            // up.
            pictures->setKeyFunction([this, back](const QModelIndex& index) {
                const int idColumn = modelColumn(QStringLiteral("ID"));
                if (idColumn < 0)
                    return QString();
                bool ok = false;
                const qint64 id = index.sibling(index.row(), idColumn).data(Qt::EditRole).toLongLong(&ok);
                return ok ? TZentaroPictureCache::key(id, back ? backPictureField() : frontPictureField()) : QString();
            });
            m_pictureDelegates[size_t(2 * (v - 1) + back)] = pictures;
        }
    }
    // The view number is bound into the handler so that onCellMoved can use the geometry of this
    // view and ignore a view that is not active.
    connect(grid, &GridView::cellMouseMoved, this,
            [this, v](const QModelIndex& cell, const QRect& rect, const QPoint& pos, const QPoint& global) {
                onCellMoved(v, cell, rect, pos, global);
            });
    connect(grid, &GridView::cellMouseLeft, this, [this] { leaveMarks(); });
    connect(grid, &GridView::cellMousePressed, this,
            [this, v](const QModelIndex& cell, const QRect& rect, const QPoint& pos, const QPoint& global,
                      Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
                onCellPressed(v, cell, rect, pos, global, button, modifiers);
            });
    // The four grids share one model and keep separate current rows. Passing on the active grid's
    // change alone keeps a hidden one from moving the page to another record.
    connect(grid, &GridView::currentRowChanged, this, [this, v](int row) {
        if (v == m_active)
            Q_EMIT currentRowChanged(row);
    });
    connect(grid, &GridView::rowActivated, this, &TZentaroCollectionListViews::rowActivated);
    // Editing in place starts switched off in both the table and the card view; setEditing turns
    // it on.
    grid->tableView()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->cardView()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(grid->tableView(), &QAbstractItemView::doubleClicked, this, [this, v](const QModelIndex& cell) {
        if (v == m_active)
            Q_EMIT cellDoubleClicked(cell, fieldAt(cell));
    });
    // On a card: the field of the card row under the mouse, none on a row's caption.
    connect(grid, &GridView::cardDoubleClicked, this, [this, v](const QModelIndex& card, const QModelIndex& cell) {
        if (v == m_active)
            Q_EMIT cellDoubleClicked(cell.isValid() ? cell : card, fieldAt(cell));
    });
    connect(grid, &GridView::sortRequested, this, &TZentaroCollectionListViews::sortRequested);
    for (const Item& i : designedItems(v))
        if (isSumField(QLatin1String(i.field)))
            grid->setColumnSortable(QLatin1String(i.field), true);
    // As in the details grid, in place the list edits none of the computed, system and sum
    // columns, nor the country's name (it follows the country chosen in the details grid).
    for (const char* key : {"COU_NAME", "NAME_YEAR", "INDEX_AUTO_SHOW", "UNIQUE_NUMBER", "RECORD_ADDED",
                            "RECORD_LAST_EDIT", "SUM_QUANTITY_HAVE", "SUM_QUANTITY_WISH", "SUM_QUANTITY_TRADE",
                            "SUM_QUANTITY_SELL", "SUM_VALUE_SELL", "SUM_VALUE_PRICE", "SUM_VALUE_ESTIMATE_VALUE",
                            "SUM_VALUE_CATALOG", "SUM_VALUE_CATALOG_2", "SUM_PURCHASE_SUM", "SUM_SALE_SUM"})
        grid->setColumnReadOnly(QLatin1String(key), true);
    // These columns show marks or pictures. CollectionHeaderSort::NeverSorts refuses the same
    // fields, so a click on their headers would give no sort key.
    grid->setColumnSortable(kStatus, false);
    grid->setColumnSortable(kStatusCustom, false);
    grid->setColumnSortable(kFront, false);
    grid->setColumnSortable(kBack, false);
}

int TZentaroCollectionListViews::modelColumn(const QString& field) const
{
    // Gives -1 while there is no model. Callers treat a negative number as a field the data set
    // does not have and skip it.
    return m_model ? m_model->columnOfField(field) : -1;
}

QString TZentaroCollectionListViews::fieldAt(const QModelIndex& cell) const
{
    if (!m_model || !cell.isValid())
        return {};
    // The column here is the model's, so the answer stays right when the user has moved the
    // columns on screen.
    return m_model->headerData(cell.column(), Qt::Horizontal, DataSetModel::FieldNameRole).toString().toUpper();
}

void TZentaroCollectionListViews::setModel(DataSetModel* model)
{
    // Drops the connections to the old model first; otherwise its resets would still run
    // onModelReset against the new one.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    for (GridView* grid : m_views) {
        grid->setModel(model);
        // This has to follow the grid's setModel, because a Qt view gets a new selection model
        // together with a new model.
        if (model && grid->selectionModel())
            model->attachSelectionModel(grid->selectionModel());
    }
    if (!model)
        return;
    // The layout has to be taken before the reset, while the old columns still exist. Without the
    // test of m_applied, a layout restored before the first load would be overwritten by grids
    // that have not taken it on yet.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // A reset may bring other columns: keep what the views show, to put it back.
        if (m_model->columnCount() > 0 && m_applied)
            for (int v = 0; v < 4; ++v)
                m_pending[size_t(v)] = m_views[size_t(v)]->layoutState();
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { onModelReset(); });
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { updateFooters(); });
    // The model may already hold columns, and no reset signal would come for those, so the first
    // layout is started by hand.
    onModelReset();
}

void TZentaroCollectionListViews::onModelReset()
{
    if (!m_model)
        return;
    const int n = m_model->columnCount();
    // A model without columns has nothing to lay out. Clearing the flag makes the next load apply
    // the pending layouts again, even if the same fields return.
    if (n == 0) {
        m_applied = false;
        return;
    }
    QStringList keys;
    for (int c = 0; c < n; ++c)
        keys << m_model->headerData(c, Qt::Horizontal, DataSetModel::FieldNameRole).toString().toUpper();
    setFieldCaptions();
    // The same fields in the same order leave the columns as the user has them, so an ordinary
    // reload refreshes just captions and footers. The order is compared too, since delegates are
    // set by column number.
    if (!m_applied || keys != m_appliedKeys) {
        m_appliedKeys = keys;
        m_applied = true;
        for (int v = 0; v < 4; ++v) {
            // The design comes first and the pending layout on top of it. The other way round the
            // design would hide and move the columns again and undo the user's layout.
            applyDesign(v);
            GridLayoutState state = m_pending[size_t(v)];
            if (!m_views[size_t(v)]->sortKey().isEmpty()) {
                // The page marked its sort before the first load: that mark stays.
                state.sortKey = m_views[size_t(v)]->sortKey();
                state.sortOrder = m_views[size_t(v)]->sortOrder();
            }
            m_views[size_t(v)]->applyLayoutState(state);
            m_views[size_t(v)]->setMode(v >= lvListCardDetails ? GridView::Cards : GridView::Table);
            // Must follow the layout: it rebuilds the card rows from the new column numbers and
            // from the visibility just applied.
            applyPictureSize(v);
        }
        // Comes after the layouts because a saved width of the custom status column may belong to
        // a different number of statuses.
        resizeCustomColumns();
    }
    updateFooters();
}

void TZentaroCollectionListViews::setFieldCaptions()
{
    DataSet* ds = m_model ? m_model->dataSet() : nullptr;
    if (!ds || m_model->columnCount() == 0)
        return;
    // The captions are stored as display labels on the data set's fields; a captioned field that
    // is not in the data set is passed over. The signal after the loop makes the headers show the
    // new labels.
    for (const Caption& c : kCaptions)
        if (Field* f = ds->findField(QLatin1String(c.field)))
            f->setDisplayLabel(captionOf(QLatin1String(c.field)));
    Q_EMIT m_model->headerDataChanged(Qt::Horizontal, 0, m_model->columnCount() - 1);
}

void TZentaroCollectionListViews::applyDesign(int v)
{
    GridView* grid = m_views[size_t(v)];
    QTableView* table = grid->tableView();
    QHeaderView* header = table->horizontalHeader();
    const int n = m_model->columnCount();
    // Silences the grid's own signals while columns are hidden and moved, so that listeners do not
    // react to half-finished layouts.
    const QSignalBlocker block(grid);
    // Starts from nothing: each column is hidden, withheld from customizing and freed of its
    // delegate. The reset of the delegate matters because after a change of fields the same number
    // may stand for another column. Columns without an item, such as ID, simply stay this way.
    for (int c = 0; c < n; ++c) {
        const QString key = grid->columnKey(c);
        grid->setColumnCustomizable(key, false);
        table->setColumnHidden(c, true);
        table->setItemDelegateForColumn(c, nullptr);
    }
    int place = 0;
    for (const Item& item : allItems(v)) {
        const QString field = QLatin1String(item.field);
        const int c = modelColumn(field);
        if (c < 0)
            continue;
        grid->setColumnCustomizable(field, true);
        table->setColumnHidden(c, !item.visible);
        // In a card view the size counts lines, so it must not be used as a width in pixels.
        if (v < lvListCardDetails)
            header->resizeSection(c, item.size);
        // Moves the column from where it now stands to the next free place. Those placed earlier
        // are to its left and do not shift again. The place advances just for fields the data set
        // has, so missing ones leave no gap.
        header->moveSection(header->visualIndex(c), place++);
        if (field == kStatus)
            table->setItemDelegateForColumn(c, m_statusDelegates[size_t(2 * v)]);
        else if (field == kStatusCustom)
            table->setItemDelegateForColumn(c, m_statusDelegates[size_t(2 * v + 1)]);
        else if (v != lvListDetails && field == kFront)
            table->setItemDelegateForColumn(c, m_pictureDelegates[size_t(2 * (v - 1))]);
        else if (v != lvListDetails && field == kBack)
            table->setItemDelegateForColumn(c, m_pictureDelegates[size_t(2 * (v - 1) + 1)]);
    }
    // The card rows read their visibility from the hidden flags set above, so this must come last.
    applyCardRows(v);
}

// Rebuilds the rows of a card from the items, the table's hidden flags and the current picture
// size. It does nothing for a table view or before columns exist, so it can be called in any
// state. The caption text is copied into the row, which is why a change of language has to come
// through here again.
void TZentaroCollectionListViews::applyCardRows(int v)
{
    if (v < lvListCardDetails || !m_model || m_model->columnCount() == 0)
        return;
    GridView* grid = m_views[size_t(v)];
    const int size = m_sizes[size_t(v)];
    QList<CardRow> rows;
    for (const Item& item : allItems(v)) {
        const QString field = QLatin1String(item.field);
        const int c = modelColumn(field);
        if (c < 0)
            continue;
        CardRow row;
        row.column = c;
        row.lines = item.size;
        row.caption = item.caption ? captionOf(field) : QString();
        // In card mode too, the hidden flags of the table decide whether a field is shown. Hidden
        // fields still get a row, marked invisible.
        row.visible = !grid->tableView()->isColumnHidden(c);
        if (field == kStatus || field == kStatusCustom) {
            row.caption.clear();  // the status cell writes its own caption
            row.delegate = m_statusDelegates[size_t(2 * v + (field == kStatusCustom ? 1 : 0))];
        } else if (field == kFront || field == kBack) {
            row.delegate = m_pictureDelegates[size_t(2 * (v - 1) + (field == kBack ? 1 : 0))];
            // The designed line count holds for the smallest picture; this takes the one of the
            // chosen size, such as 6 lines for size 1 in either card.
            row.lines = v == lvListCardDetails ? kPictureCardDetailsLines[size] : kPictureCardLines[size];
        }
        rows.append(row);
    }
    grid->cardDelegate()->setRows(rows);
    grid->syncCardRows();
    // Other line counts may change a card's height, so the cards are laid out again and not just
    // repainted.
    grid->cardView()->doItemsLayout();
    grid->cardView()->viewport()->update();
}

GridLayoutState TZentaroCollectionListViews::designState(int v) const
{
    GridLayoutState state;
    int place = 0;
    for (const Item& item : allItems(v)) {
        GridColumnState col;
        col.key = QLatin1String(item.field);
        col.visualIndex = place++;
        // A width is noted just for visible table columns. The size of a card item is a number of
        // lines and would be misread as pixels.
        col.width = v < lvListCardDetails && item.visible ? item.size : 0;
        col.visible = item.visible;
        state.columns.append(col);
    }
    // The technical columns follow last and hidden, so the layout names them as well.
    for (const char* f : kFixedHidden) {
        GridColumnState col;
        col.key = QLatin1String(f);
        col.visualIndex = place++;
        col.visible = false;
        state.columns.append(col);
    }
    const GridView* grid = m_views[size_t(v)];
    state.mode = v >= lvListCardDetails ? GridView::Cards : GridView::Table;
    state.rowHeight = grid->rowHeight();
    state.cardWidth = grid->cardWidth();
    state.footer = grid->isFooterVisible() ? 1 : 0;
    return state;
}

GridLayoutState TZentaroCollectionListViews::currentState(int v) const
{
    const GridView* grid = m_views[size_t(v)];
    // Before the first load the grid has no columns to report, so they are taken from the pending
    // layout, while row height, card width and footer come from the grid, where they can already
    // have been changed.
    if (m_applied)
        return grid->layoutState();
    GridLayoutState state = m_pending[size_t(v)];
    state.mode = v >= lvListCardDetails ? GridView::Cards : GridView::Table;
    state.rowHeight = grid->rowHeight();
    state.cardWidth = grid->cardWidth();
    state.footer = grid->isFooterVisible() ? 1 : 0;
    return state;
}

void TZentaroCollectionListViews::restoreState(int v, const GridLayoutState& AState)
{
    GridView* grid = m_views[size_t(v)];
    GridLayoutState state = AState;
    state.mode = v >= lvListCardDetails ? GridView::Cards : GridView::Table;  // a view keeps its kind
    if (m_applied) {
        grid->applyLayoutState(state);
        return;
    }
    // Before the first load: the look now, the columns with the first load.
    GridLayoutState look = state;
    // The columns do not exist yet and the sort belongs to them, so both are held back here and
    // stored in the pending layout below.
    look.columns.clear();
    look.sortKey.clear();
    grid->applyLayoutState(look);
    GridLayoutState& pending = m_pending[size_t(v)];
    // Merges by field name: a restored column replaces the pending one, a column the saved layout
    // does not know keeps its designed entry, and an unknown one is added. With NAME pending at
    // 220 and restored at 180, NAME gets 180 and the others stay as they were.
    QList<GridColumnState> merged = pending.columns;
    for (const GridColumnState& col : state.columns) {
        bool found = false;
        for (GridColumnState& have : merged)
            if (have.key.compare(col.key, Qt::CaseInsensitive) == 0) {
                have = col;
                found = true;
                break;
            }
        if (!found)
            merged.append(col);
    }
    pending.columns = merged;
    // The sort is taken over as a whole, even when empty. onModelReset still prefers a sort mark
    // set on the grid before the first load.
    pending.sortKey = state.sortKey;
    pending.sortOrder = state.sortOrder;
}

void TZentaroCollectionListViews::StoreRestoreGridLayouts(int AType, int AKind, const QString& AUserFile,
                                                          const QString& ADefaultFile)
{
    // The wait cursor is stacked by Qt and needs its matching restore at the end. Since the
    // handler below swallows errors from the files, a failed read or write still gets there.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Type 0 saves the four views to the user file. Type 1 writes the present layouts to the
        // default file and then restores the user's. Type 2 with kind 0 returns the active view to
        // the default file's layout; another kind changes no layout.
        if (AType == 0) {
            IniFile ini(AUserFile);
            for (int v = 0; v < 4; ++v)
                GridView::writeLayoutState(ini, layoutSection(v), currentState(v));
            ini.updateFile();
        } else if (AType == 1) {
            {
                // The default file must be written before the user's layouts are restored.
                // Afterwards currentState would return the user's layout, and type 2 would have no
                // design to go back to.
                IniFile designed(ADefaultFile);
                for (int v = 0; v < 4; ++v)
                    GridView::writeLayoutState(designed, layoutSection(v), currentState(v));
                designed.updateFile();
            }
            const IniFile user(AUserFile);
            for (int v = 0; v < 4; ++v) {
                GridLayoutState state;
                // The view's current layout is passed along with the read, and a view for which
                // the read reports no layout is left unchanged.
                if (GridView::readLayoutState(user, layoutSection(v), &state, currentState(v)))
                    restoreState(v, state);
            }
        } else if (AType == 2 && AKind == 0) {
            const IniFile designed(ADefaultFile);
            GridLayoutState state;
            if (GridView::readLayoutState(designed, layoutSection(m_active), &state, currentState(m_active)))
                restoreState(m_active, state);
        }
    } catch (...) {
        // A missing or unwritable file leaves the views as they are.
    }
    syncAfterLayout();
    QApplication::restoreOverrideCursor();
}

void TZentaroCollectionListViews::syncAfterLayout()
{
    // A layout holds row heights and card widths but no picture size, so the size is worked out
    // from them: a row height of 100 means size 1, a picture card width of 160 means size 2. A
    // value that matches none keeps the size known before. The details card is 350 wide at each
    // size and therefore gives no clue.
    const GridView* details = m_views[lvListDetailsPicture];
    for (int s = 0; s < 3; ++s) {
        if (details->rowHeight() == kPictureTableSizes[s])
            m_sizes[lvListDetailsPicture] = s;
        if (m_views[lvListCardPicture]->cardWidth() == kPictureCardWidth[s])
            m_sizes[lvListCardPicture] = s;
    }
    // Passes the sizes on to the delegates and rebuilds the card rows, which may have other
    // visible columns after the restore.
    for (int v = lvListDetailsPicture; v <= lvListCardPicture; ++v)
        applyPictureSize(v);
}

// ---- active view ----

void TZentaroCollectionListViews::setActiveView(int AView)
{
    if (AView < 0 || AView > 3 || AView == m_active)
        return;
    // Read before m_active changes, because currentRow asks the active view.
    const int row = currentRow();
    // Ends a hover in the old view first, so its listener is told while that view is still the
    // active one.
    leaveMarks();
    m_active = AView;
    m_stack->setCurrentWidget(m_views[size_t(AView)]);
    // m_active is already set here, so the new grid's row change passes the filter in buildView
    // and reaches the page. Without a current row the new view keeps its own.
    if (row >= 0)
        m_views[size_t(AView)]->setCurrentRow(row);
    Q_EMIT activeViewChanged(AView);
}

int TZentaroCollectionListViews::currentRow() const { return activeView()->currentRow(); }

QList<int> TZentaroCollectionListViews::selectedRows() const
{
    QList<int> rows;
    // Qt counts a row here when it is selected over its full width. The result is then sorted into
    // list order, because the selection model promises none.
    if (QItemSelectionModel* sel = activeView()->selectionModel())
        for (const QModelIndex& i : sel->selectedRows())
            rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<int> TZentaroCollectionListViews::selectedRowsInSelectionOrder() const
{
    // The selection keeps its ranges in the order they were added.
    QList<int> rows;
    // A row covered by two ranges is entered once, at its first place. Selecting row 7 and then
    // rows 2 to 3 gives 7, 2, 3, where selectedRows gives 2, 3, 7.
    if (QItemSelectionModel* sel = activeView()->selectionModel())
        for (const QItemSelectionRange& range : sel->selection())
            for (int row = range.top(); row <= range.bottom(); ++row)
                if (!rows.contains(row))
                    rows << row;
    return rows;
}

// Turns editing in place on for the active view and off for the other three. setActiveView does
// not move the edit triggers, so after a change of view this has to be called again for the new
// one to be editable.
void TZentaroCollectionListViews::setEditing(bool AOn)
{
    m_editing = AOn;
    for (int v = 0; v < int(m_views.size()); ++v) {
        GridView* grid = m_views[size_t(v)];
        const bool on = AOn && v == m_active;
        const bool card = grid->mode() == GridView::Cards;
        // A card grid also has a table view inside, but its triggers stay off and the card switch
        // below is used, so a field is edited in one place.
        grid->tableView()->setEditTriggers(on && !card ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                                             | QAbstractItemView::AnyKeyPressed
                                                       : QAbstractItemView::NoEditTriggers);
        // A card view edits the rows of its focused card, which then shows them as edit fields.
        grid->setCardEditing(on && card);
    }
}

// ---- view options ----

void TZentaroCollectionListViews::setPictureSize(int AView, int ASize)
{
    // The plain details table has no pictures and is refused along with unknown views and sizes,
    // which also keeps the index into the three-value arrays in range.
    if (AView < lvListDetailsPicture || AView > lvListCardPicture || ASize < 0 || ASize > 2)
        return;
    m_sizes[size_t(AView)] = ASize;
    GridView* grid = m_views[size_t(AView)];
    if (AView == lvListDetailsPicture) {
        // Row height and both picture columns get the same value, so the pictures have a square
        // cell. The details card needs no such step, since its outer width does not change.
        grid->setRowHeight(kPictureTableSizes[ASize]);
        grid->setColumnWidth(kFront, kPictureTableSizes[ASize]);
        grid->setColumnWidth(kBack, kPictureTableSizes[ASize]);
    } else if (AView == lvListCardPicture) {
        grid->setCardWidth(kPictureCardWidth[ASize]);
    }
    applyPictureSize(AView);
}

// Hands the remembered size to the view's two picture delegates without touching row height or
// card width. That lets syncAfterLayout call it after a restore without overwriting the restored
// dimensions.
void TZentaroCollectionListViews::applyPictureSize(int v)
{
    if (v < lvListDetailsPicture || v > lvListCardPicture)
        return;
    const int size = m_sizes[size_t(v)];
    PictureDelegate* front = m_pictureDelegates[size_t(2 * (v - 1))];
    PictureDelegate* back = m_pictureDelegates[size_t(2 * (v - 1) + 1)];
    for (PictureDelegate* d : {front, back}) {
        if (v == lvListDetailsPicture)
            d->setPictureSize(QSize(kPictureTableSizes[size], kPictureTableSizes[size]));
        // The details card limits the picture's width beside its text lines; the other two views
        // pass 0.
        d->setMaxWidth(v == lvListCardDetails ? kPictureCardDetailsWidth[size] : 0);
    }
    applyCardRows(v);
    m_views[size_t(v)]->activeView()->viewport()->update();
}

int TZentaroCollectionListViews::pictureSize(int AView) const
{
    // The picture table is asked for its actual row height, which may have been set by other means
    // than setPictureSize. A height other than 100 or 130 counts as size 0.
    if (AView == lvListDetailsPicture) {
        const int h = m_views[lvListDetailsPicture]->rowHeight();
        return h == 130 ? 2 : h == 100 ? 1 : 0;
    }
    if (AView == lvListCardDetails || AView == lvListCardPicture)
        return m_sizes[size_t(AView)];
    return 0;
}

void TZentaroCollectionListViews::setPictureQuality(int AQuality)
{
    if (AQuality != 0 && AQuality != 1)
        return;
    // Nothing is reloaded here. The picture delegates ask for the field name when they build a
    // key, so the repaint alone makes them use the small or large field.
    m_quality = AQuality;
    for (GridView* grid : m_views)
        grid->activeView()->viewport()->update();
}

QString TZentaroCollectionListViews::frontPictureField() const
{
    return m_quality == 0 ? QStringLiteral("IMAGE_FRONT_SMALL") : QStringLiteral("IMAGE_FRONT_LARGE");
}

QString TZentaroCollectionListViews::backPictureField() const
{
    return m_quality == 0 ? QStringLiteral("IMAGE_BACK_SMALL") : QStringLiteral("IMAGE_BACK_LARGE");
}

void TZentaroCollectionListViews::setShowGridLines(int AView, bool AOn)
{
    GridView* grid = view(AView);
    if (!grid)
        return;
    // In a card view the same option stands for the border around the cards, and showGridLines
    // reads it back from there.
    if (AView < lvListCardDetails) {
        grid->setShowGridLines(AOn);
    } else {
        grid->cardDelegate()->setShowBorder(AOn);
        grid->cardView()->viewport()->update();
    }
}

bool TZentaroCollectionListViews::showGridLines(int AView) const
{
    const GridView* grid = view(AView);
    if (!grid)
        return false;
    return AView < lvListCardDetails ? grid->showGridLines() : grid->cardDelegate()->showBorder();
}

void TZentaroCollectionListViews::setShowIndicator(int AView, bool AOn)
{
    // The indicator exists for the two tables; for a card view the call is ignored and
    // showIndicator returns false.
    if (AView == lvListDetails || AView == lvListDetailsPicture)
        m_views[size_t(AView)]->setShowIndicator(AOn);
}

bool TZentaroCollectionListViews::showIndicator(int AView) const
{
    return (AView == lvListDetails || AView == lvListDetailsPicture) && m_views[size_t(AView)]->showIndicator();
}

void TZentaroCollectionListViews::setCardAutoWidth(int AView, bool AOn)
{
    // The counterpart for cards: a table ignores the setting, and cardAutoWidth reports false for
    // it.
    if (AView == lvListCardDetails || AView == lvListCardPicture)
        m_views[size_t(AView)]->setCardAutoWidth(AOn);
}

bool TZentaroCollectionListViews::cardAutoWidth(int AView) const
{
    return (AView == lvListCardDetails || AView == lvListCardPicture) && m_views[size_t(AView)]->cardAutoWidth();
}

void TZentaroCollectionListViews::setFooterVisible(int AView, bool AOn)
{
    if (AView != lvListDetails && AView != lvListDetailsPicture)
        return;
    m_views[size_t(AView)]->setFooterVisible(AOn);
    // While both footers are hidden updateFooters skips its work, so the texts may be out of date
    // when one is shown again.
    updateFooters();
}

bool TZentaroCollectionListViews::footerVisible(int AView) const
{
    return (AView == lvListDetails || AView == lvListDetailsPicture) && m_views[size_t(AView)]->isFooterVisible();
}

void TZentaroCollectionListViews::updateFooters()
{
    if (!m_model || m_model->columnCount() == 0)
        return;
    // Adding up goes through the rows once for each sum column, so it is skipped while neither
    // table shows a footer.
    if (!footerVisible(lvListDetails) && !footerVisible(lvListDetailsPicture))
        return;
    const int rows = m_model->rowCount();
    const QLocale locale;
    QList<QPair<QString, QString>> texts;
    // The number of rows stands under the name column. Count and sums cover the rows in the model,
    // not items outside it.
    texts.append({QStringLiteral("NAME"), QString::number(rows)});
    for (const Caption& c : kCaptions) {
        const QString field = QLatin1String(c.field);
        if (!isSumField(field))
            continue;
        const int column = modelColumn(field);
        if (column < 0)
            continue;
        double sum = 0;
        // An empty value converts to 0 and so leaves the sum unchanged.
        for (int r = 0; r < rows; ++r)
            sum += m_model->index(r, column).data(Qt::EditRole).toDouble();
        const bool quantity = field.startsWith(QLatin1String("SUM_QUANTITY"));
        // Quantities are shown as whole numbers, amounts with two decimals in the locale's form:
        // 12.5 becomes "12.50", or "12,50" where a comma is used.
        texts.append({field, quantity ? locale.toString(qRound64(sum)) : locale.toString(sum, 'f', 2)});
    }
    // Both tables get the texts, even if just one footer is visible now.
    for (int v = lvListDetails; v <= lvListDetailsPicture; ++v)
        for (const auto& [key, text] : texts)
            m_views[size_t(v)]->setFooterText(key, text, key == QLatin1String("NAME") ? Qt::AlignLeft : Qt::AlignRight);
}

// ---- status marks ----

void TZentaroCollectionListViews::setCustomStatuses(const QList<TCustomStatusEntry>& AList)
{
    m_custom = AList;
    // The width of the custom column depends on the number of entries, so it follows each new
    // list. The repaint then lets the delegates, which read the list through the owner, show the
    // new marks.
    resizeCustomColumns();
    for (GridView* grid : m_views)
        grid->activeView()->viewport()->update();
}

void TZentaroCollectionListViews::resizeCustomColumns()
{
    if (!m_model || m_model->columnCount() == 0)
        return;
    // Counts at least one place, so that the column keeps a usable width when no custom status is
    // defined.
    const int n = qMax(1, int(m_custom.size()));
    m_views[lvListDetails]->setColumnWidth(kStatusCustom, n * StatusMarkPitchX + 2);
    // The details table puts the marks side by side, one pitch each. The picture table has taller
    // rows and gets one pitch for each started group of four: 4 statuses need one, 5 need (5 + 3)
    // / 4 = 2.
    m_views[lvListDetailsPicture]->setColumnWidth(kStatusCustom, ((n + 3) / 4) * StatusMarkPitchX + 2);
}

TStatusMarkGeometry TZentaroCollectionListViews::markGeometry(int AView) const
{
    TStatusMarkGeometry g;
    // The view number is limited to 0 to 3 to give a valid enum value. The two widths come from
    // the grid and keep their defaults when the number names no view.
    g.view = TZentaroListView(qBound(0, AView, 3));
    if (const GridView* grid = view(AView)) {
        g.captionWidth = grid->cardDelegate()->captionWidth();
        g.cardWidth = grid->cardDelegate()->cardWidth();
    }
    return g;
}

TZentaroCollectionListViews::MarkSpace TZentaroCollectionListViews::markSpace(int AView, bool ACustom,
                                                                             const QRect& ACell) const
{
    MarkSpace space;
    space.g = markGeometry(AView);
    space.LT = ACell.topLeft();
    // Must be computed while the geometry still has the real view, because the next step may
    // replace it. The system statuses count as four marks, the custom ones by the length of the
    // list.
    space.scale = StatusMarkScale(space.g, ACustom ? int(m_custom.size()) : 4, ACell.width());
    if (space.scale < 1.0)
        space.g.view = lvListDetails;  // smaller marks from the cell's left
    return space;
}

// Converts a mouse position into the coordinates of unscaled marks, the reverse of the shift in
// the delegate's paint. At scale 0.5 a point 10 pixels right of the corner becomes one 20 pixels
// right of it. At full scale the position is returned unchanged.
QPoint TZentaroCollectionListViews::MarkSpace::toMarks(const QPoint& pos) const
{
    if (scale >= 1.0)
        return pos;
    return LT + QPoint(qFloor((pos.x() - LT.x()) / scale), qFloor((pos.y() - LT.y()) / scale));
}

// Without loaded settings editing counts as off, which also stops hover and click handling.
bool TZentaroCollectionListViews::statusEditEnabled() const { return Settings && Settings->MainDataStatusEdit; }

QString TZentaroCollectionListViews::statusDisplayText(int ARow, bool ACustom) const
{
    if (!m_model)
        return {};
    const QString field = ACustom ? kStatusCustom : kStatus;
    const int column = modelColumn(field);
    // If the field is not in the data set, an invalid value is passed on, so no wrong column is
    // read.
    const QVariant names = column >= 0 ? m_model->index(ARow, column).data(Qt::EditRole) : QVariant();
    return StatusDisplayText(names, m_exporting, m_active == lvListCardDetails, captionOf(field));
}

void TZentaroCollectionListViews::onCellMoved(int AView, const QModelIndex& cell, const QRect& rect, const QPoint& pos,
                                              const QPoint& global)
{
    // Moves over a view that is not active, or with status editing off, end a running hover, so a
    // mark does not stay highlighted after the setting changes.
    if (AView != m_active || !statusEditEnabled()) {
        leaveMarks();
        return;
    }
    const QString field = fieldAt(cell);
    // Position 0 stands for no mark throughout, both in the signals and in m_hoverPosition; real
    // marks count from 1.
    int position = 0;
    bool custom = false;
    if (field == kStatus) {
        const MarkSpace space = markSpace(AView, false, rect);
        if (OverSystemMarks(space.g, space.LT, space.toMarks(pos)))
            position = SystemMarkAt(space.g, space.LT, space.toMarks(pos));
    } else if (field == kStatusCustom) {
        custom = true;
        const MarkSpace space = markSpace(AView, true, rect);
        const int count = int(m_custom.size());
        const int p = CustomMarkAt(space.g, space.LT, space.toMarks(pos), count);
        // Anything outside the configured marks is turned into 0, so the empty part of the cell
        // ends the hover.
        position = p >= 1 && p <= count ? p : 0;
    }
    if (position == 0) {
        leaveMarks();
        return;
    }
    // The mouse reports each small move. Comparing with the remembered mark sends the signal once
    // per mark entered instead of once per move.
    if (cell.row() == m_hoverRow && custom == m_hoverCustom && position == m_hoverPosition)
        return;
    m_hoverRow = cell.row();
    m_hoverCustom = custom;
    m_hoverPosition = position;
    Q_EMIT statusMarkHovered(cell.row(), custom, position, global);
}

void TZentaroCollectionListViews::leaveMarks()
{
    // Without a hover there is nothing to report, so this can be called freely from any path that
    // leaves a mark.
    if (m_hoverPosition == 0)
        return;
    const int row = m_hoverRow;
    const bool custom = m_hoverCustom;
    // The state is cleared before the signal, with row and kind kept in locals. A receiver that
    // causes another call then ends at the test above and the signal is not sent twice.
    m_hoverRow = -1;
    m_hoverPosition = 0;
    Q_EMIT statusMarkHovered(row, custom, 0, QCursor::pos());
}

void TZentaroCollectionListViews::onCellPressed(int AView, const QModelIndex& cell, const QRect& rect, const QPoint& pos,
                                                const QPoint& global, Qt::MouseButton button,
                                                Qt::KeyboardModifiers modifiers)
{
    // Clicks with Shift or Ctrl extend the selection and must not switch a status as well. Other
    // buttons and views that are not active are ignored too.
    if (AView != m_active || button != Qt::LeftButton || (modifiers & (Qt::ShiftModifier | Qt::ControlModifier))
        || !statusEditEnabled())
        return;
    const QString field = fieldAt(cell);
    int position = 0;
    bool custom = false;
    if (field == kStatus) {
        const MarkSpace space = markSpace(AView, false, rect);
        // Uses the cell rectangle of this click, so a column that was resized or scrolled since
        // the last paint still gives the right mark.
        position = SystemMarkAt(space.g, space.LT, space.toMarks(pos));
    } else if (field == kStatusCustom && !m_custom.isEmpty()) {
        custom = true;
        const MarkSpace space = markSpace(AView, true, rect);
        position = CustomMarkAt(space.g, space.LT, space.toMarks(pos), int(m_custom.size()));
    }
    if (position == 0)
        return;
    // The toggle works on the current record: make the clicked row current first.
    m_views[size_t(AView)]->setCurrentRow(cell.row());
    // Sent last, once the clicked row is current, so that a receiver working on the current record
    // changes the right one.
    Q_EMIT statusMarkClicked(cell.row(), custom, position, global);
}

// ---- pictures ----

void TZentaroCollectionListViews::setPictureDatabase(const fb::ConnectParams& AParams)
{
    // The repaint makes the visible cells ask for their pictures again, now from the new database.
    m_pictures->setDatabase(AParams);
    for (GridView* grid : m_views)
        grid->activeView()->viewport()->update();
}

void TZentaroCollectionListViews::refreshPictures()
{
    // The cache has to be emptied before the repaint; otherwise the cells would show the old
    // pictures again.
    m_pictures->clear();
    for (GridView* grid : m_views)
        grid->activeView()->viewport()->update();
}

void TZentaroCollectionListViews::setNoPicture(const QPixmap& APixmap)
{
    for (PictureDelegate* d : m_pictureDelegates)
        if (d)
            d->setPlaceholder(APixmap);
}

// ---- texts ----

void TZentaroCollectionListViews::retranslateUi()
{
    // The headers take their captions from the data set's fields, but the card rows hold copies of
    // the text. That is why the rows of both card views are rebuilt as well.
    setFieldCaptions();
    for (int v = lvListCardDetails; v <= lvListCardPicture; ++v)
        applyCardRows(v);
}

void TZentaroCollectionListViews::changeEvent(QEvent* event)
{
    // Qt sends this event when a translator is installed or removed. The base class still receives
    // it afterwards, as it does other changes.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}
