// The detail panes of the focused item: the picture pane with its name line, the marker of the
// "Images" tab, the keywords with their label and the status ticks of the Keywords / Status
// tab, and the linked series. They follow the focused item lazily: 100 ms after the user stops
// moving through the list (tmrDetails), only the pages that are visible, and again when a page
// becomes visible.

#include "collection/FormZentaroCollection.h"

#include "collection/ZentaroCollectionBottomPane.h"
#include "collection/ZentaroCollectionDetailsPane.h"
#include "collection/ZentaroCollectionStatusTab.h"
#include "data/DataModuleZentaro.h"
#include "data/ZentaroItemDetails.h"
#include "data/ZentaroItemPictures.h"
#include "data/ZentaroSave.h"
#include "data/ZentaroItemRules.h"
#include "framework/HvxFunctions.h"
#include "platform/data/Query.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

const QString kID = QStringLiteral("ID");

// Reopens a detail query for another item. A table name makes the rows updatable, keyed by ID and
// with the shared reconcile handler; an empty one leaves the key and generator columns blank. The
// parameters are a plain list, so their order must match the SQL. DMZentaro is used unchecked and
// must exist by now.
void defineDetail(Query& AQuery, const QString& ATable, const QString& AGenerator, const QString& ASQL,
                  const QVariantList& AParams)
{
    AQuery.close();
    AQuery.setUpdateTable(ATable);
    AQuery.setKeyFields(ATable.isEmpty() ? QString() : kID);
    AQuery.setGenerator(AGenerator.isEmpty() ? QString() : kID, AGenerator);
    if (!ATable.isEmpty())
        AQuery.onReconcileError = DMZentaro->reconcileHandler();
    AQuery.setConnection(DMZentaro->FDConnection1);
    AQuery.setSQL(ASQL);
    AQuery.setParams(AParams);
    AQuery.open();
}

// Whether an open detail dataset's current row belongs to the item.
bool holdsItem(const Query& AQuery, const char* AColumn, qint64 AItem)
{
    if (!AQuery.active() || AQuery.isEmpty())
        return false;
    const Field* f = AQuery.findField(QString::fromLatin1(AColumn));
    return f && !f->isNull() && f->asLargeInt() == AItem;
}

// Falls back in two steps: bytes that are empty or cannot be decoded give way to the placeholder,
// and an empty placeholder to the built-in JPEG. If that fails to decode as well, the caller gets
// a null pixmap.
QPixmap pictureOr(const QByteArray& ABytes, const QByteArray& APlaceholder)
{
    QPixmap pixmap;
    if (ABytes.isEmpty() || !pixmap.loadFromData(ABytes))
        pixmap.loadFromData(APlaceholder.isEmpty() ? CollectionNoPictureJpeg() : APlaceholder, "JPG");
    return pixmap;
}

// The picture fitted into its box, its proportions kept; the picture's own size stays readable
// as the box's property "pictureSize".
void showPicture(QLabel* ABox, const QPixmap& APicture)
{
    ABox->setProperty("pictureSize", APicture.size());
    // The box's inner size is limited to 400 x 400 and then raised to at least 60 x 120, so a box
    // not laid out yet still gives a usable size. A box of 500 x 90 gives 400 x 120, and an 800 x
    // 600 picture is then shown at 160 x 120.
    const QSize room = ABox->contentsRect().size().boundedTo(QSize(400, 400)).expandedTo(QSize(60, 120));
    ABox->setPixmap(APicture.size().width() > room.width() || APicture.size().height() > room.height()
                        ? APicture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                        : APicture);
}

} // namespace

// Needs the three panes, both tab controls and the timers to exist already, as it copies label
// pointers from the former and connects to the latter. A second call would replace the queries and
// connect the signals twice.
void TfrmZentaroCollection::createDetailDataSets()
{
    for (auto [q, name] : {std::pair{&tabKeywords, "tabKeywords"}, std::pair{&tabImages, "tabImages"},
                           std::pair{&tabImagesAdditional, "tabImagesAdditional"}, std::pair{&tabSeries, "tabSeries"},
                           std::pair{&tabTemp, "tabTemp"}}) {
        *q = new Query(this);
        (*q)->setObjectName(QString::fromLatin1(name));
    }
    tabImages->setLazyBlobs(false);
    tabSeries->setLazyBlobs(true);
    // A new keyword link gets its own GUID and the item focused at the moment of the insert, so
    // the focus must not move between choosing the item and inserting.
    tabKeywords->afterInsert = [this](DataSet& d) {
        d.fieldByName(QStringLiteral("UNIQUE_GUID")).setAsString(NewGuidText());
        d.fieldByName(QStringLiteral("COL_ID")).setAsLargeInt(focusedItemId());
    };
    tabKeywords->beforePost = [](DataSet& d) { d.fieldByName(QStringLiteral("SYNC")).setAsInteger(1); };
    // KEY_NAME comes along for display and is kept out of the updates of CON_COL_KEY_LINK. The
    // mark is set after each open, as SetDataSetKeywords reopens the query for each item.
    tabKeywords->afterOpen = [](DataSet& d) {
        if (Field* f = d.findField(QStringLiteral("KEY_NAME")))
            f->setInUpdate(false);
    };
    tabSeries->afterScroll = [this](DataSet&) { ShowLinkedSeriesDetails(false); };

    dblNameYear = FDetailsPane->dblNameYear;
    tvImages = FDetailsPane->tvImages;
    labAssignedKeywords = FStatusTab->labAssignedKeywords;
    labName = FBottomPane->labName;
    labDenomination = FBottomPane->labDenomination;
    labCurrency = FBottomPane->labCurrency;
    labWorldCoinsNo = FBottomPane->labWorldCoinsNo;
    labCatalogNo = FBottomPane->labCatalogNo;

    connect(tmrDetails, &QTimer::timeout, this, &TfrmZentaroCollection::tmrDetailsTimer);
    connect(tmrDetailsCountryValidate, &QTimer::timeout, this, &TfrmZentaroCollection::tmrDetailsCountryValidateTimer);
    connect(tmrDetailsKeyDown, &QTimer::timeout, this, &TfrmZentaroCollection::tmrDetailsKeyDownTimer);
    connect(PC1, &QTabWidget::currentChanged, this, [this] { PC1Change(); });
    connect(PC2, &QTabWidget::currentChanged, this, [this] { PC2Change(); });
    ShowNoItemDetails();
}

// The pictures and the additional images are looked after whichever pages are open, the rest only
// for the current page of PC1 and of PC2. The image and series setters skip their query when the
// item's rows are still loaded.
void TfrmZentaroCollection::tmrDetailsTimer()
{
    tmrDetails->stop();
    if (!tabCollectionList->active() || FMultiEditTable)
        return;
    ++FDetailLoads;
    RunCommand([this] {
        ShowFocusedPictures();
        // Comes before MarkImagesTab, which decides on the marker from the rows read by this call.
        SetDataSetImagesAdditional();
        MarkImagesTab();
        if (PC1->currentWidget() == tsImages) {
            SetDataSetImages();
        } else if (PC1->currentWidget() == tsKeywords) {
            // Read afresh on each tick, even for the same item, whereas PC1Change skips the
            // keywords and ticks when the item's keyword rows are already loaded.
            SetDataSetKeywords();
            SetStatusDetails();
        }
        if (PC2->currentWidget() == tsSeries) {
            SetDataSetSeries();
        } else if (PC2->currentWidget() == tsQuantites) {
            SetDataSetQuantites();
        } else if (PC2->currentWidget() == tsPurchases || PC2->currentWidget() == tsSales) {
            SetDataSetPurchases();
            SetDataSetSales();
            CalculateSums();
        }
        // The cumulative overview follows the filter, not the focused item.
    });
}

void TfrmZentaroCollection::ShowFocusedPictures()
{
    const qint64 item = focusedItemId();
    if (item <= 0) {
        ShowNoItemDetails();
        return;
    }
    std::optional<TItemPanePictures> pictures;
    if (DMZentaro && DMZentaro->FDConnection1)
        pictures = ReadPanePictures(*DMZentaro->FDConnection1, item);
    const TItemPanePictures shown = pictures.value_or(TItemPanePictures{});
    showPicture(dbeImageFront, pictureOr(shown.front, FMSNoPicture));
    showPicture(dbeImageBack, pictureOr(shown.back, FMSNoPicture));
    auto text = [this](const char* column) {
        const Field* f = tabCollectionList->findField(QString::fromLatin1(column));
        return f ? f->asString() : QString();
    };
    dblNameYear->setText(ItemRules::NameYearLabel(text("NAME"), text("FIRST_ISSUED_YEAR"), text("LAST_ISSUED_YEAR")));
}

void TfrmZentaroCollection::ShowNoItemDetails()
{
    const QPixmap placeholder = pictureOr(QByteArray(), FMSNoPicture);
    for (QLabel* box : {dbeImageFront, dbeImageBack})
        if (box)
            showPicture(box, placeholder);
    if (dblNameYear)
        dblNameYear->setText(tr("Name & Year"));
    if (tabSeries)
        ShowLinkedSeriesDetails(true);
}

bool TfrmZentaroCollection::ImagesTabMarked() const
{
    return tabImagesAdditional && tabImagesAdditional->active() && !tabImagesAdditional->isEmpty();
}

void TfrmZentaroCollection::MarkImagesTab()
{
    if (bInDrawTab)
        return;
    bInDrawTab = true;
    const int index = PC1->indexOf(tsImages);
    const bool marked = ImagesTabMarked();
    PC1->setTabText(index, marked ? tr("Images") + QStringLiteral("  ") : tr("Images"));
    QTabBar* bar = PC1->tabBar();
    if (marked) {
        auto* mark = qobject_cast<QLabel*>(bar->tabButton(index, QTabBar::RightSide));
        if (!mark) {
            mark = new QLabel(QStringLiteral("!"), bar);
            mark->setObjectName(QStringLiteral("labImagesMarker"));
            QFont font = mark->font();
            font.setBold(true);
            font.setPointSize(12);
            mark->setFont(font);
            mark->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
            bar->setTabButton(index, QTabBar::RightSide, mark);
        }
    } else if (bar->tabButton(index, QTabBar::RightSide)) {
        // Taking the button off the tab only hides it, so it has to be deleted separately;
        // deleteLater waits until the event loop is back in control.
        QWidget* old = bar->tabButton(index, QTabBar::RightSide);
        bar->setTabButton(index, QTabBar::RightSide, nullptr);
        old->deleteLater();
    }
    bInDrawTab = false;
}

// Reopens the keyword links and shows their names in one line, in the order of the query: rows
// Silver and Rare give "Silver, Rare". Without a focused item, or for one without keywords, the
// list stays empty and the label and its tooltip are cleared.
void TfrmZentaroCollection::SetDataSetKeywords()
{
    const qint64 item = focusedItemId();
    QStringList names;
    if (item <= 0) {
        tabKeywords->close();
    } else {
        const DataSet::ControlsDisabled frozen(*tabKeywords);
        defineDetail(*tabKeywords, QStringLiteral("CON_COL_KEY_LINK"), QString(), ItemDetails::KeywordsSQL(), {item});
        const int f = tabKeywords->fieldIndex(QStringLiteral("KEY_NAME"));
        for (int row = 0; row < tabKeywords->recordCount(); ++row)
            names << tabKeywords->valueAt(row, f).toString();
    }
    const QString text = names.join(QStringLiteral(", "));
    labAssignedKeywords->setText(text);
    labAssignedKeywords->setToolTip(text);
}

void TfrmZentaroCollection::SetDataSetImages()
{
    const qint64 item = focusedItemId();
    if (item <= 0) {
        tabImages->close();
        return;
    }
    // Spares the query when the tab is opened again for the same item. An item without images is
    // queried each time, as an empty dataset never counts as held.
    if (holdsItem(*tabImages, "COL_ID", item))
        return;
    const DataSet::ControlsDisabled frozen(*tabImages);
    defineDetail(*tabImages, QStringLiteral("CON_IMAGE"), QString(), ItemDetails::ImagesSQL(), {item});
}

void TfrmZentaroCollection::SetDataSetImagesAdditional()
{
    const qint64 item = focusedItemId();
    if (item <= 0) {
        tabImagesAdditional->close();
        return;
    }
    // The tag is compared instead of a row, so an item without additional images also counts as
    // loaded. It is set only after a successful open.
    if (tabImagesAdditional->active() && tabImagesAdditional->tag() == item)
        return;
    defineDetail(*tabImagesAdditional, QStringLiteral("CON_IMAGE"), QString(), ItemDetails::ImagesAdditionalSQL(), {item});
    // The item these rows belong to, also when it has none.
    tabImagesAdditional->setTag(int(item));
}

void TfrmZentaroCollection::SetDataSetSeries()
{
    const qint64 item = focusedItemId();
    if (item <= 0) {
        tabSeries->close();
        ShowLinkedSeriesDetails(true);
        return;
    }
    const QVariant country = tabCollectionList->fieldByName(QStringLiteral("COU_ID")).value();
    const QString series = tabCollectionList->fieldByName(QStringLiteral("SERIES")).asString();
    // Item, country and series name must all match, so an edit of COU_ID or SERIES reads the
    // series again. The test looks at the current row: after a move to another item of the series
    // it fails, and the query runs anew.
    if (holdsItem(*tabSeries, "ID", item) && tabSeries->fieldByName(QStringLiteral("COU_ID")).value() == country
        && tabSeries->fieldByName(QStringLiteral("SERIES")).asString() == series)
        return;
    // The handler is off during the reopening and the jump to the first row, so the labels are
    // filled once at the end rather than at each move.
    DataSet::Event scroll = tabSeries->afterScroll;
    tabSeries->afterScroll = nullptr;
    // Puts the handler back if opening the query throws; without it the labels would no longer
    // follow the series rows.
    struct Restore
    {
        Query* q;
        DataSet::Event e;
        ~Restore() { q->afterScroll = e; }
    } restore{tabSeries, scroll};
    // Country 7 with series "Euro" queries by that pair; if either is missing, the query is made
    // for the item's own ID instead. A country of blanks counts as missing, while the series only
    // has to be non-empty.
    if (!country.isNull() && !country.toString().trimmed().isEmpty() && !series.isEmpty())
        defineDetail(*tabSeries, QString(), QString(), ItemDetails::SeriesSQL(), {country, series});
    else
        defineDetail(*tabSeries, QString(), QString(), ItemDetails::SeriesOfItemSQL(), {item});
    tabSeries->first();
    tabSeries->afterScroll = scroll;
    ShowLinkedSeriesDetails(false);
}

void TfrmZentaroCollection::ShowLinkedSeriesDetails(bool AClear)
{
    const std::array<std::pair<QLabel*, const char*>, 5> labels = {{{labName, "NAME"},
                                                                    {labDenomination, "DENOMINATION"},
                                                                    {labCurrency, "CURRENCY"},
                                                                    {labWorldCoinsNo, "WORLD_COINS_NUMBER"},
                                                                    {labCatalogNo, "CATALOG_NUMBER"}}};
    const bool fill = !AClear && tabSeries && tabSeries->active() && !tabSeries->isEmpty();
    for (const auto& [label, column] : labels) {
        if (!label)
            continue;
        const Field* f = fill ? tabSeries->findField(QString::fromLatin1(column)) : nullptr;
        label->setText(f ? f->asString() : QString());
    }
}

// Turns the status links of the focused item into ticks. The linked ids are first copied into a
// set and tabTemp is closed again; then the status list is compared row by row. Without a focused
// item or a CHECKED column, the ticks stay as they are.
void TfrmZentaroCollection::SetStatusDetails()
{
    const qint64 item = focusedItemId();
    if (item <= 0 || !tabStatusList->active() || !tabStatusList->findField(QStringLiteral("CHECKED")))
        return;
    const DataSet::ControlsDisabled frozen{tabStatusList, tabTemp};
    defineDetail(*tabTemp, QString(), QString(), ItemDetails::StatusLinksSQL(), {item});
    QSet<qint64> linked;
    // The first column of StatusLinksSQL has to be the status id, since it is matched below with
    // ID of the status list.
    for (int row = 0; row < tabTemp->recordCount(); ++row)
        linked.insert(tabTemp->valueAt(row, 0).toLongLong());
    tabTemp->close();
    // The ticks are display state: written without logging, they never leave the status rows
    // pending, so no save of the status list writes them (nor marks the statuses for
    // synchronisation).
    const bool logging = tabStatusList->logChanges();
    DataSet::Event beforePost = tabStatusList->beforePost;
    tabStatusList->beforePost = nullptr;
    tabStatusList->setLogChanges(false);
    const DataSet::Bookmark current = tabStatusList->bookmark();
    const int checked = tabStatusList->fieldIndex(QStringLiteral("CHECKED"));
    const int id = tabStatusList->fieldIndex(kID);
    try {
        // Only rows whose tick differs are posted. With links to 2 and 5, and statuses 1, 2 and 3
        // ticked 1, 1 and 0, just status 1 is written, to 0.
        for (int row = 0; row < tabStatusList->recordCount(); ++row) {
            const int want = linked.contains(tabStatusList->valueAt(row, id).toLongLong()) ? 1 : 0;
            if (tabStatusList->valueAt(row, checked).toInt() == want)
                continue;
            // Record numbers start at 1, the rows of valueAt at 0.
            tabStatusList->setRecNo(row + 1);
            tabStatusList->edit();
            tabStatusList->field(checked).setAsInteger(want);
            tabStatusList->post();
        }
    } catch (...) {
        // Logging and the handler must come back before the error goes on; otherwise later edits
        // of the statuses would go unlogged and skip the handler.
        tabStatusList->setLogChanges(logging);
        tabStatusList->beforePost = beforePost;
        throw;
    }
    tabStatusList->setLogChanges(logging);
    tabStatusList->beforePost = beforePost;
    if (tabStatusList->bookmarkValid(current))
        tabStatusList->gotoBookmark(current);
}

void TfrmZentaroCollection::PC1Change()
{
    RunCommand([this] {
        if (PC1->currentWidget() == tsImages) {
            SetDataSetImages();
        } else if (PC1->currentWidget() == tsKeywords) {
            if (!holdsItem(*tabKeywords, "COL_ID", focusedItemId())) {
                SetDataSetKeywords();
                SetStatusDetails();
            }
        }
    });
}

void TfrmZentaroCollection::PC2Change()
{
    RunCommand([this] {
        if (FBottomPane->isCollapsed())
            SetBottomDetailCollapsed(false);
        if (PC2->currentWidget() == tsSeries) {
            SetDataSetSeries();
        } else if (PC2->currentWidget() == tsQuantites) {
            SetDataSetQuantites();
        } else if (PC2->currentWidget() == tsPurchases || PC2->currentWidget() == tsSales) {
            SetDataSetPurchases();
            SetDataSetSales();
            CalculateSums();
        } else if (PC2->currentWidget() == tsCumulative) {
            // The overview is read by its own timer, and only when one of its two datasets is
            // closed. Stop and start begin the wait anew, so quick tab changes lead to one run.
            if (!tabCumulative->active() || !tabCumulativeTotal->active()) {
                tmrCumulative->stop();
                tmrCumulative->start();
            }
        }
    });
}

void TfrmZentaroCollection::tmrDetailsCountryValidateTimer()
{
    tmrDetailsCountryValidate->stop();
    // The country row of the details grid edits COU_ID; the name follows the country list.
    if (!tabCollectionList->active() || !tabCollectionList->isEditing())
        return;
    const TMainListChanges changes = MainListChanges(*tabCollectionList);
    if (changes.columns.contains(QStringLiteral("COU_ID")))
        DeriveMainListColumns(*tabCollectionList, TMainListChanges{{QStringLiteral("COU_ID")}, false});
}

// Started by Enter in the details grid. It fires from the event loop, after the key itself has
// been handled. A pending edit is posted, which saves it; with nothing pending the edit mode is
// just switched off.
void TfrmZentaroCollection::tmrDetailsKeyDownTimer()
{
    tmrDetailsKeyDown->stop();
    if (tabCollectionList->active() && tabCollectionList->isEditing())
        RunCommand([this] { tabCollectionList->post(); });
    else
        SetDetailsEditing(false);
}
