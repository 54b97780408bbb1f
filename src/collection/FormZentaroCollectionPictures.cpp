// Pictures in the browser: the additional pictures of the focused item as cards on the "Images"
// tab (tvImages over tabImages; a picture the catalog delivered has an orange card), the linked
// series as cards with their large front and back pictures (tvSeries over tabSeries), and the
// viewers they open (framework/ZentaroPictureViewers.h). A viewer that is not installed leaves
// its command disabled.

#include "collection/FormZentaroCollection.h"

#include "collection/ZentaroCollectionBottomPane.h"
#include "collection/ZentaroCollectionDetailsPane.h"
#include "data/DataModuleZentaro.h"
#include "data/ZentaroItemPictures.h"
#include "framework/DataModuleHalvard.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroPictureViewers.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/CardDelegate.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PictureDelegate.h"
#include "platform/ui/ThumbnailCache.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QListView>
#include <QMenu>
#include <QTableView>

namespace {

// Puts picture datasets on screen as cards and opens the viewers from them. createPictureViews
// builds the models, delegates, actions and signal connections once, and later double clicks, menu
// commands and clicks on the picture boxes end in one of the Execute, DblClick or Click handlers.
// Those handlers read the current row of the dataset behind the cards, not the card itself, so the
// dataset has to stand on the wanted row before the bytes are taken. The catalog mark of an
// additional picture decides the card's colour and also whether the high-quality version is
// offered.
const QString kIMAGE = QStringLiteral("IMAGE");
const QString kCOLNECT_ADD = QStringLiteral("COLNECT_ADD");

// Reads from the dataset's current row. A missing column and a null value both come back as an
// empty string, which the callers below use as "no item number" without checking for the column
// themselves.
QString textOf(const DataSet& ARows, const QString& AColumn)
{
    const Field* f = ARows.findField(AColumn);
    return f && !f->isNull() ? f->asString() : QString();
}

// The same rule for picture bytes: a missing column or a null gives an empty array, so a row
// without a picture still reaches the viewer call, with no data in it.
QByteArray bytesOf(const DataSet& ARows, const QString& AColumn)
{
    const Field* f = ARows.findField(AColumn);
    return f && !f->isNull() ? f->value().toByteArray() : QByteArray();
}

// A picture card row keyed by the row's ID, so the cache names it without hashing the bytes.
PictureDelegate* pictureRow(QObject* AParent, DataSetModel* AModel, const QString& AColumn, const QString& AKeyPrefix)
{
    auto* pictures = new PictureDelegate(AParent);
    // The delegates made here share one cache, so the key has to tell the tables apart: without
    // the prefix, row 12 of the images and row 12 of the series could be taken for one another.
    pictures->setCache(&ThumbnailCache::shared());
    pictures->setMargin(3);
    // For ID 12 in the series cards the key is "series:12:IMAGE_FRONT_LARGE". The ID is looked up
    // in the model at call time, so the model's column list has to contain it even though no card
    // shows it.
    pictures->setKeyFunction([AModel, AColumn, AKeyPrefix](const QModelIndex& AIndex) -> QString {
        const int id = AModel->columnOfField(QStringLiteral("ID"));
        if (id < 0)
            return QString();
        return AKeyPrefix + AIndex.sibling(AIndex.row(), id).data(Qt::EditRole).toString() + QLatin1Char(':') + AColumn;
    });
    return pictures;
}

// A left click on a picture box of the detail panel.
class TPictureClick : public QObject
{
public:
    // One filter object can be installed on several widgets; it does not tell the callback which
    // of them was clicked.
    TPictureClick(std::function<void()> AClick, QObject* AParent) : QObject(AParent), m_click(std::move(AClick)) {}

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        // The type is tested first because the cast to QMouseEvent is valid only for mouse events;
        // the order of the two conditions must stay.
        if (AEvent->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton)
            m_click();
        // The event is passed on after the callback, so the label still gets its own mouse
        // handling.
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    std::function<void()> m_click;
};

} // namespace

// Expects the panes, tabs and datasets to exist already. The menu actions have to be created
// before the two calls at the end, since EnableImagesAdditionalActions uses them without a null
// check.
void TfrmZentaroCollection::createPictureViews()
{
    // ---- the picture boxes: a click shows the item's large pictures side by side
    auto* click = new TPictureClick([this] { ImageClick(); }, this);
    // Front and back share the filter, so a click on either box opens the same pair of pictures.
    for (QLabel* box : {dbeImageFront, dbeImageBack}) {
        box->installEventFilter(click);
        box->setCursor(Qt::PointingHandCursor);
    }

    // ---- the additional pictures
    tvImages = FDetailsPane->tvImages;
    dsImages = new DataSetModel(tabImages, this);
    dsImages->setObjectName(QStringLiteral("dsImages"));
    dsImages->setReadOnly(true);
    // ID is listed for the cache key built in pictureRow; the card itself gets a single row, the
    // picture.
    dsImages->setColumns({kIMAGE, QStringLiteral("ID"), QStringLiteral("POS"), kCOLNECT_ADD});
    tvImages->setModel(dsImages);
    tvImages->setMode(GridView::Cards);
    tvImages->setCardWidth(120);
    tvImages->cardView()->setObjectName(QStringLiteral("tvImagesCards"));
    // The default QColor is an invalid colour, which stands for a card without a colour of its
    // own. It is also the answer while DMHalvard does not exist.
    tvImages->cardDelegate()->setCardColour([this](const QModelIndex& AIndex) {
        return tvImagesStylesGetContentStyle(AIndex.row()) && DMHalvard ? DMHalvard->scGridImageAdditionalOrange.background
                                                                        : QColor();
    });
    PictureDelegate* imagePicture = pictureRow(this, dsImages, kIMAGE, QStringLiteral("image:"));
    // The card row refers to its column by index, so it is worked out again after a model reset.
    // While the model has no IMAGE column the earlier rows are left as they are.
    auto imageRows = [this, imagePicture] {
        const int column = dsImages->columnOfField(kIMAGE);
        if (column < 0)
            return;
        CardRow row;
        row.column = column;
        row.lines = 7;
        row.delegate = imagePicture;
        tvImages->cardDelegate()->setRows({row});
        tvImages->cardView()->doItemsLayout();
    };
    connect(dsImages, &QAbstractItemModel::modelReset, this, imageRows);
    // Called once by hand as well, because the model may have been filled before the signal was
    // connected.
    imageRows();
    connect(tvImages, &GridView::rowActivated, this, [this] { tvImagesDblClick(); });

    acnImageAddShow = new QAction(this);
    acnImageAddShow->setObjectName(QStringLiteral("acnImageAddShow"));
    connect(acnImageAddShow, &QAction::triggered, this, [this] { acnImageAddShowExecute(); });
    acnImageAddShowInHQ = new QAction(this);
    acnImageAddShowInHQ->setObjectName(QStringLiteral("acnImageAddShowInHQ"));
    connect(acnImageAddShowInHQ, &QAction::triggered, this, [this] { acnImageAddShowInHQExecute(); });
    PopupMenuImagesAdditional = new QMenu(this);
    PopupMenuImagesAdditional->setObjectName(QStringLiteral("PopupMenuImagesAdditional"));
    PopupMenuImagesAdditional->addActions({acnImageAddShow, acnImageAddShowInHQ});
    tvImages->cardView()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The actions are brought up to date right before the menu opens, so they match the row that
    // is current at that moment. A scroll area reports the position in viewport coordinates, which
    // is why the viewport does the mapping.
    connect(tvImages->cardView(), &QWidget::customContextMenuRequested, this, [this](const QPoint& APos) {
        EnableImagesAdditionalActions();
        PopupMenuImagesAdditional->popup(tvImages->cardView()->viewport()->mapToGlobal(APos));
    });

    // ---- the linked series
    tvSeries = new GridView(tsSeries);
    tvSeries->setObjectName(QStringLiteral("tvSeries"));
    dsSeries = new DataSetModel(tabSeries, this);
    dsSeries->setObjectName(QStringLiteral("dsSeries"));
    dsSeries->setReadOnly(true);
    dsSeries->setColumns({QStringLiteral("IMAGE_FRONT_LARGE"), QStringLiteral("IMAGE_BACK_LARGE"),
                          QStringLiteral("NAME_YEAR"), QStringLiteral("ID")});
    tvSeries->setModel(dsSeries);
    tvSeries->setMode(GridView::Cards);
    tvSeries->setCardWidth(170);
    tvSeries->cardView()->setObjectName(QStringLiteral("tvSeriesCards"));
    // tvSeriesDblClick looks only at the current row of tabSeries, so the selection in the cards
    // and that row have to go together.
    dsSeries->attachSelectionModel(tvSeries->selectionModel());
    // Front and back use the same prefix and the same row ID; the column name at the end of the
    // key keeps them apart, as in "series:5:IMAGE_FRONT_LARGE" and "series:5:IMAGE_BACK_LARGE".
    PictureDelegate* seriesFront = pictureRow(this, dsSeries, QStringLiteral("IMAGE_FRONT_LARGE"), QStringLiteral("series:"));
    PictureDelegate* seriesBack = pictureRow(this, dsSeries, QStringLiteral("IMAGE_BACK_LARGE"), QStringLiteral("series:"));
    auto seriesRows = [this, seriesFront, seriesBack] {
        QList<CardRow> rows;
        // The list order is the order on the card: one line of name, then three lines each for
        // front and back, seven in total. The null pointer is cast so that the three tuples have
        // the same type, which the braced list needs.
        for (const auto& [name, delegate, lines] :
             {std::tuple{"NAME_YEAR", static_cast<PictureDelegate*>(nullptr), 1}, std::tuple{"IMAGE_FRONT_LARGE", seriesFront, 3},
              std::tuple{"IMAGE_BACK_LARGE", seriesBack, 3}}) {
            // Unlike the image cards, a column that is missing here drops just its own row and the
            // others are still shown.
            const int column = dsSeries->columnOfField(QString::fromLatin1(name));
            if (column < 0)
                return;
            CardRow row;
            row.column = column;
            row.lines = lines;
            row.delegate = delegate;
            rows.append(row);
        }
        tvSeries->cardDelegate()->setRows(rows);
        tvSeries->cardView()->doItemsLayout();
    };
    connect(dsSeries, &QAbstractItemModel::modelReset, this, seriesRows);
    seriesRows();
    connect(tvSeries, &GridView::rowActivated, this, [this] { tvSeriesDblClick(); });
    // The cards take the room right of the focused series item's facts.
    if (auto* grid = qobject_cast<QGridLayout*>(tsSeries->layout())) {
        // The cards span the height of the existing grid: with four rows of facts they cover rows
        // 0 to 3. The span is kept at 1 or more.
        grid->addWidget(tvSeries, 0, 2, grid->rowCount() > 0 ? grid->rowCount() : 1, 1);
        grid->setColumnStretch(1, 1);
        // Against the stretch of 1 for the facts column, the cards get three parts of four of the
        // width these two share by stretch.
        grid->setColumnStretch(2, 3);
    }
    EnableImagesAdditionalActions();
    retranslatePictureViews();
}

// The null checks allow a call before createPictureViews has made the actions.
void TfrmZentaroCollection::retranslatePictureViews()
{
    if (acnImageAddShow)
        acnImageAddShow->setText(tr("Show image"));
    if (acnImageAddShowInHQ)
        acnImageAddShowInHQ->setText(tr("Show image in HQ"));
}

// Takes a row counted from 0 and answers whether the catalog delivered that picture. An inactive
// table, a row out of range, a missing column and a null all mean no; a value of " 1 " still
// counts, since it is trimmed first. The enabling of the high-quality command and the double click
// rely on the same answer.
bool TfrmZentaroCollection::tvImagesStylesGetContentStyle(int ARow) const
{
    if (!tabImages || !tabImages->active() || ARow < 0 || ARow >= tabImages->recordCount())
        return false;
    const int f = tabImages->fieldIndex(kCOLNECT_ADD);
    if (f < 0)
        return false;
    const QVariant value = tabImages->valueAt(ARow, f);
    return !value.isNull() && value.toString().trimmed() == QLatin1String("1");
}

void TfrmZentaroCollection::EnableImagesAdditionalActions()
{
    // The later conditions are evaluated only when this is true, which keeps tabImages from being
    // used while it is null or closed.
    const bool picture = tabImages && tabImages->active() && !tabImages->isEmpty();
    acnImageAddShow->setEnabled(picture && ZentaroPictureViewerInstalled());
    // The catalog's high-quality version exists only for a picture the catalog delivered.
    acnImageAddShowInHQ->setEnabled(picture && ZentaroPictureViewerInstalled()
                                    && tvImagesStylesGetContentStyle(tabImages->currentRow())
                                    && !textOf(*tabCollectionList, QStringLiteral("UNIQUE_NUMBER")).isEmpty());
}

void TfrmZentaroCollection::tvImagesDblClick()
{
    if (!tabImages->active() || tabImages->isEmpty() || !ZentaroPictureViewerInstalled())
        return;
    // The row marked in the cards wins; without one the dataset's own current row is used. Card
    // rows count from 0 and record numbers from 1, so card 0 becomes record 1.
    const int row = tvImages->currentRow() >= 0 ? tvImages->currentRow() : tabImages->currentRow();
    if (row >= 0 && row < tabImages->recordCount())
        tabImages->setRecNo(row + 1);
    // Has to follow the move above, or the mark would be read from the previously current picture.
    const bool fromCatalog = tvImagesStylesGetContentStyle(tabImages->currentRow());
    // An empty item number is handed over unless the picture came from the catalog and the setting
    // asks for high quality.
    const QString itemNumber = fromCatalog && Settings->AlwaysShowHighQualityImages
                                   ? textOf(*tabCollectionList, QStringLiteral("UNIQUE_NUMBER"))
                                   : QString();
    // An exception from the viewer ends here as a log line and does not travel back through Qt's
    // signal delivery.
    try {
        ShowZentaroPicture(bytesOf(*tabImages, kIMAGE), textOf(*tabCollectionList, QStringLiteral("NAME_YEAR")), this,
                           itemNumber);
    } catch (const std::exception& e) {
        qWarning("Picture viewer: %s", e.what());
    }
}

void TfrmZentaroCollection::acnImageAddShowExecute()
{
    // Goes through the double click's path, so this command also follows the
    // AlwaysShowHighQualityImages setting.
    tvImagesDblClick();
}

void TfrmZentaroCollection::acnImageAddShowInHQExecute()
{
    if (!tabImages->active() || tabImages->isEmpty() || !ZentaroPictureViewerInstalled())
        return;
    try {
        // Hands over the item number whatever the setting says, which is the difference from the
        // plain command. The row is not moved here, and whether the picture came from the catalog
        // is checked where the action is enabled.
        ShowZentaroPicture(bytesOf(*tabImages, kIMAGE), textOf(*tabCollectionList, QStringLiteral("NAME_YEAR")), this,
                           textOf(*tabCollectionList, QStringLiteral("UNIQUE_NUMBER")));
    } catch (const std::exception& e) {
        qWarning("Picture viewer: %s", e.what());
    }
}

void TfrmZentaroCollection::tvSeriesDblClick()
{
    // A pair of pictures needs the double viewer, which has its own installed check, separate from
    // that of the single one.
    if (!tabSeries->active() || tabSeries->isEmpty() || !ZentaroPictureDoubleViewerInstalled())
        return;
    try {
        // The number comes from the linked series row, not from the focused item of the list as in
        // the other handlers. UNIQUE_NUMBER is read straight from the dataset, so it need not be
        // among the model's columns.
        ShowZentaroPictureDouble(bytesOf(*tabSeries, QStringLiteral("IMAGE_FRONT_LARGE")),
                                 bytesOf(*tabSeries, QStringLiteral("IMAGE_BACK_LARGE")),
                                 textOf(*tabSeries, QStringLiteral("NAME_YEAR")), this,
                                 Settings->AlwaysShowHighQualityImages ? textOf(*tabSeries, QStringLiteral("UNIQUE_NUMBER"))
                                                                       : QString());
    } catch (const std::exception& e) {
        qWarning("Picture viewer: %s", e.what());
    }
}

void TfrmZentaroCollection::ImageClick()
{
    if (!tabCollectionList->active() || tabCollectionList->isEmpty() || !ZentaroPictureDoubleViewerInstalled())
        return;
    try {
        // The list's rows carry no picture bytes: the pair is read on demand.
        std::optional<TItemLargePictures> pictures;
        // Without a connection the optional stays empty and the click does nothing, the same as
        // when no pair is found for the focused item.
        if (DMZentaro && DMZentaro->FDConnection1)
            pictures = ReadLargePictures(*DMZentaro->FDConnection1, focusedItemId());
        if (!pictures)
            return;
        ShowZentaroPictureDouble(pictures->front, pictures->back, textOf(*tabCollectionList, QStringLiteral("NAME_YEAR")),
                                 this,
                                 Settings->AlwaysShowHighQualityImages
                                     ? textOf(*tabCollectionList, QStringLiteral("UNIQUE_NUMBER"))
                                     : QString());
    } catch (const std::exception& e) {
        qWarning("Picture viewer: %s", e.what());
    }
}
