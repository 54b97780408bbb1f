// Printing the collection page's list: the print link compriGridListLink1 with its designed
// settings, bound to the list view shown (dbgList) or to the cumulative overview
// (dbgCumulative); the print commands; the status cells printed as words; and the pictures of the
// printed pages ("Export to JPG Image", "Export to BMP Image").

#include "collection/FormZentaroCollection.h"

#include "collection/ZentaroCollectionListViews.h"
#include "collection/ZentaroStatusMarks.h"
#include "data/DataModuleZentaro.h"
#include "data/ZentaroItemPictures.h"
#include "data/ZentaroSave.h"
#include "framework/HvxFileDialogs.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxWaitBoxes.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/firebird/Firebird.h"
#include "platform/ui/GridPrintLink.h"
#include "platform/ui/GridView.h"

#include <QAction>
#include <QBuffer>
#include <QImageReader>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QPainter>
#include <QTabWidget>
#include <QTextOption>

// Prints and exports the collection through one print link that is made on first use and then kept
// by the page. Each command binds the link to a grid, adjusts its settings and hands it to the
// preview or walks its pages; changes stay on the link for the next command. While it works, the
// link calls back for status texts and for pictures, and the picture source lives only as long as
// the command, so it must be unhooked before the command ends. The preview itself is a replaceable
// function, so the print commands do not depend on a particular window.
std::function<void(ui::GridPrintLink&, QWidget*)> TfrmZentaroCollection::ShowPrintPreview =
    [](ui::GridPrintLink& ALink, QWidget* AParent) { ALink.preview(AParent); };

namespace {

// The designed settings of the link.
void designedSettings(ui::GridPrintSettings& ASettings)
{
    // Starting from a default object clears whatever the settings held before, so the result
    // depends only on the lines below.
    ASettings = ui::GridPrintSettings();
    ASettings.paper = QPageSize::A4;
    ASettings.orientation = QPageLayout::Landscape;
    ASettings.margins = QMarginsF(12.7, 12.7, 12.7, 12.7);
    ASettings.header = 6.35;
    ASettings.footer = 6.35;
    ASettings.fontFamily = QStringLiteral("Segoe UI");
    ASettings.fontPixels = 11;
    ASettings.cardSpacing = 0;
    ASettings.cardShadow = false;
    ASettings.autoWidth = true;
    // These flags are starting values: the print commands set headers, footers and orientation
    // themselves, while ExportViewPages takes them as the link last had them.
    ASettings.showHeaders = false;
    ASettings.showFooters = false;
    ASettings.showCaption = false;
}

// The pictures of the printed rows: the bytes read in one go per column when the link first
// asks, each picture decoded when its page is painted (laying out needs none of them).
class TPrintPictures
{
public:
    // Keeps a reference to the list and no copy, so the list must outlive this object and its rows
    // must keep their order while pages are painted.
    TPrintPictures(const DataSet& AList) : m_list(AList) {}

    // Looks in three places in turn: decoded images, bytes waiting to be decoded, and the database
    // for a column not read so far. Any input it cannot serve, such as a row out of range or a
    // field that is no picture field, gives a null image.
    QImage picture(int ARow, const QString& AKey)
    {
        if (!IsItemPictureField(AKey) || !DMZentaro || !DMZentaro->FDConnection1)
            return {};
        const int id = m_list.fieldIndex(QStringLiteral("ID"));
        if (id < 0 || ARow < 0 || ARow >= m_list.recordCount())
            return {};
        if (!m_read.contains(AKey)) {
            // Noted before the read is tried, so a column that fails is not queried again for
            // every printed cell.
            m_read.insert(AKey);
            QList<qint64> ids;
            // Collects the IDs of the whole list, not just of the row asked for; that turns one
            // query per cell into one read per column.
            for (int r = 0; r < m_list.recordCount(); ++r)
                ids << m_list.valueAt(r, id).toLongLong();
            try {
                fb::Attachment& attachment = DMZentaro->FDConnection1->attachment();
                const TZentaroTransaction tx(attachment, fb::TxMode::ReadOnly);
                const QHash<qint64, QByteArray> bytes = ReadPictureColumn(attachment, *tx, AKey, ids);
                for (auto it = bytes.cbegin(); it != bytes.cend(); ++it)
                    m_bytes.insert(key(it.key(), AKey), it.value());
            } catch (const std::exception&) {
                // A picture that cannot be read prints as an empty cell.
            }
        }
        // Item 42 has the key "42/IMAGE_FRONT_SMALL". Going by ID and not by row, two printed rows
        // of the same item share one picture.
        const QString k = key(m_list.valueAt(ARow, id).toLongLong(), AKey);
        // Null images are stored here too, so a missing or unreadable picture is not decoded a
        // second time.
        if (const auto found = m_images.constFind(k); found != m_images.cend())
            return *found;
        // Taking the bytes out of the map frees them once this picture is decoded; a later request
        // is answered from m_images. The local array has to live until the reader is done, because
        // the buffer works directly on it.
        QByteArray bytes = m_bytes.take(k);
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        // Small enough for the page: a JPEG decodes much faster at a reduced size.
        const QSize size = reader.size();
        // A picture of 800 by 600 is read as 200 by 150. One that fits into 200 by 200 already
        // keeps its size and is not enlarged.
        if (size.isValid() && (size.width() > 200 || size.height() > 200))
            reader.setScaledSize(size.scaled(200, 200, Qt::KeepAspectRatio));
        const QImage image = reader.read();
        m_images.insert(k, image);
        return image;
    }

private:
    static QString key(qint64 AId, const QString& AField) { return QString::number(AId) + QLatin1Char('/') + AField; }
    const DataSet& m_list;
    QSet<QString> m_read;
    QHash<QString, QByteArray> m_bytes;
    QHash<QString, QImage> m_images;
};

} // namespace

ui::GridPrintLink& TfrmZentaroCollection::compriGridListLink1()
{
    // Created once; later calls return the same link with whatever grid and settings the last
    // command left on it.
    if (!FPrintLink) {
        FPrintLink = std::make_unique<ui::GridPrintLink>();
        designedSettings(FPrintLink->settings);
        FPrintLink->setGrid(dbgList->activeView());
        FPrintLink->pictureKeys = {QStringLiteral("IMAGE_FRONT_SMALL"), QStringLiteral("IMAGE_BACK_SMALL"),
                                   QStringLiteral("IMAGE_FRONT_LARGE"), QStringLiteral("IMAGE_BACK_LARGE")};
        // Every text cell may wrap onto several lines; a status cell is as high as its words.
        FPrintLink->onInitializeCell = [this](ui::GridPrintCell& ACell) {
            ACell.multiLine = true;
            // With no painter the link is still measuring, so the words set here determine the
            // cell's height. The overview grid is left out because PrintStatusText reads rows of
            // the collection list.
            if (ACell.key == QLatin1String("STATUS_NAME") && FPrintLink->grid() != dbgCumulative && !ACell.painter)
                ACell.text = PrintStatusText(dbgList->activeViewIndex(), ACell.row);
        };
        // Paints the status words itself when a painter is present. Cells of other columns, cells
        // of the overview and blank texts return early and are left to the link.
        auto drawStatus = [this](ui::GridPrintCell& ACell, bool ACard) {
            if (ACell.key != QLatin1String("STATUS_NAME") || FPrintLink->grid() == dbgCumulative)
                return;
            const QString text = PrintStatusText(dbgList->activeViewIndex(), ACell.row);
            if (text.trimmed().isEmpty() || !ACell.painter)
                return;
            // Clears the cell first, so that nothing painted there earlier shows through the
            // words.
            ACell.painter->fillRect(ACell.rect, Qt::white);
            QTextOption option(Qt::AlignLeft | Qt::AlignTop);
            // In a card the status has to stay on one line; in a table it may break anywhere, to
            // fit a narrow column.
            option.setWrapMode(ACard ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
            // Save and restore keep the clipping to this cell; otherwise it would also cut off
            // whatever is painted next.
            ACell.painter->save();
            ACell.painter->setClipRect(ACell.rect, Qt::IntersectClip);
            ACell.painter->drawText(ACell.rect.adjusted(3, 2, -3, 0), text, option);
            ACell.painter->restore();
            // Marks the cell as finished for the link.
            ACell.done = true;
        };
        // Both callbacks copy drawStatus, since they are called long after this function's local
        // variables are gone.
        FPrintLink->onCustomDrawCell = [drawStatus](ui::GridPrintCell& ACell) { drawStatus(ACell, false); };
        FPrintLink->onCustomDrawCardRowDataCell = [drawStatus](ui::GridPrintCell& ACell) { drawStatus(ACell, true); };
    }
    return *FPrintLink;
}

// Gives the words for one status cell, depending on the view. With English words "Have,Trade"
// becomes "H/ T" in the details table and stays "Have/ Trade" in views without a rule of their
// own. An unknown column or a row out of range gives an empty text.
QString TfrmZentaroCollection::PrintStatusText(int AView, int ARow) const
{
    const int column = tabCollectionList->fieldIndex(QStringLiteral("STATUS_NAME"));
    if (column < 0 || ARow < 0 || ARow >= tabCollectionList->recordCount())
        return {};
    const QVariant value = tabCollectionList->valueAt(ARow, column);
    QString text;
    const QString names = value.isNull() ? QString() : value.toString();
    switch (AView) {
    case lvListDetails:
        if (!names.isEmpty()) {
            text = names;
            // The system statuses by their first letters.
            for (const char* word : {"Have", "Wish", "Trade", "Sell"}) {
                // The stored names are matched in the current language, so the shortening follows
                // the translation; an empty translation is skipped, as replacing an empty string
                // would insert text throughout.
                const QString translated = tr(word);
                if (!translated.isEmpty())
                    text.replace(translated, translated.left(1));
            }
        }
        break;
    case lvListCardDetails:
        // A card prints its label along with the value: without a status only " Status" remains,
        // with one a colon and 15 spaces stand between the two.
        text = QStringLiteral(" ") + tr("Status");
        if (!names.isEmpty())
            text += QStringLiteral(":") + QString(15, QLatin1Char(' ')) + names;
        break;
    default:
        text = names;
        break;
    }
    // Runs after the switch, so the separator changes for every view alike.
    text.replace(QLatin1Char(','), QStringLiteral("/ "));
    return text;
}

void TfrmZentaroCollection::acnPrintCurrentViewExecute()
{
    ui::GridPrintLink& link = compriGridListLink1();
    GridView* view = dbgList->activeView();
    if (!view)
        return;
    // Bound again on each print, because the user may have switched views and the cumulative
    // command leaves the link on the overview.
    link.setGrid(view);
    link.settings.cardAutoWidth = false;
    link.settings.showHeaders = true;
    link.settings.showFooters = false;
    const int active = dbgList->activeViewIndex();
    if (active == lvListDetails || active == lvListDetailsPicture) {
        link.settings.orientation = QPageLayout::Landscape;
        // The printed footer follows the footer the user sees in this view; the other views print
        // without one, in portrait.
        link.settings.showFooters = dbgList->footerVisible(active);
    } else {
        link.settings.orientation = QPageLayout::Portrait;
    }
    TPrintPictures pictures(*tabCollectionList);
    // The callback refers to a local object while the link lives on with the page. It must
    // therefore be cleared below, before this function returns.
    link.picture = [&pictures](int ARow, const QString& AKey) { return pictures.picture(ARow, AKey); };
    RunCommand([&] { ShowPrintPreview(link, this); });
    link.picture = nullptr;
}

void TfrmZentaroCollection::acnPrintCurrentViewCumulativeExecute()
{
    if (!tabCumulative || !dbgCumulative)
        return;
    // The overview may never have been opened, so its data is loaded first; if that fails nothing
    // is printed.
    if (!tabCumulative->active() && !RunCommand([this] { SetDataSetCumulative(); }))
        return;
    ui::GridPrintLink& link = compriGridListLink1();
    // The link stays bound to the overview afterwards, which makes a following export write the
    // overview's pages.
    link.setGrid(dbgCumulative);
    link.settings.showHeaders = true;
    link.settings.showFooters = true;
    link.settings.orientation = QPageLayout::Landscape;
    RunCommand([&] { ShowPrintPreview(link, this); });
}

// Builds the pattern for numbered files: "list.jpg" and "list" both become "list%d.jpg" in a JPEG
// export. Another extension is swapped for the exported one, so "list.png" gives "list%d.jpg" too.
// The folder is kept.
QString TfrmZentaroCollection::ExportPagesFileMask(const QString& AFileName, const QString& AExtension)
{
    const QFileInfo info(AFileName);
    QString name = info.fileName();
    const QString extension = info.suffix().trimmed();
    const QString replacement = QStringLiteral("%d") + AExtension;
    if (!extension.isEmpty())
        name.replace(QLatin1Char('.') + extension, replacement);
    else
        name += replacement;
    return info.dir().filePath(name);
}

QString TfrmZentaroCollection::ExportPageFileName(const QString& AMask, int APage)
{
    // A plain replacement: a "%" of the user's name stays what it is.
    QString name = AMask;
    // The page number belongs to the last "%d", which the mask function appended after the name:
    // for page 3, "100%done%d.jpg" becomes "100%done3.jpg". A mask without one is returned
    // unchanged.
    const qsizetype at = name.lastIndexOf(QStringLiteral("%d"));
    if (at >= 0)
        name.replace(at, 2, QString::number(APage));
    return name;
}

void TfrmZentaroCollection::ExportViewPages(bool ABmp)
{
    const QString extension = ABmp ? QStringLiteral(".bmp") : QStringLiteral(".jpg");
    const QString filter = ABmp ? tr("BMP Files (*.bmp)") : tr("JPEG Files (*.jpg)");
    const QString chosen = FileDialogs().getSaveFileName(tr("Save As"), QDir::homePath(), filter);
    if (chosen.isEmpty())
        return;
    const QString mask = ExportPagesFileMask(chosen, extension);
    ui::GridPrintLink& link = compriGridListLink1();
    // Bound to the list, the link prints the view shown now; bound to the overview it stays.
    if (link.grid() != dbgCumulative)
        link.setGrid(dbgList->activeView());
    // Declared outside the block so that the wait box is destroyed before the closing message
    // appears.
    bool done = false;
    {
        const std::unique_ptr<HvxWaitBox> box = WaitUi().showStatus(tr("Exporting Records..."));
        done = RunCommand([&] {
            runExport([&] {
                TPrintPictures pictures(*tabCollectionList);
                link.picture = [&pictures](int ARow, const QString& AKey) { return pictures.picture(ARow, AKey); };
                // Clears the callback however the export ends, including by an exception. It is
                // declared after the pictures and so destroyed before them; the link never holds a
                // callback to a dead object.
                struct Forget
                {
                    ui::GridPrintLink& l;
                    ~Forget() { l.picture = nullptr; }
                } forget{link};
                // The page count is meaningful only after the report has been rebuilt for the grid
                // bound above.
                link.rebuildReport();
                for (int page = 0; page < link.pageCount(); ++page) {
                    // Pages count from 0 in the link and from 1 in the file names.
                    const QString file = ExportPageFileName(mask, page + 1);
                    // Asked for each file that exists. Any answer but yes skips that page and goes
                    // on with the next.
                    if (QFileInfo::exists(file) &&
                        AskConfirmation(tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(file).fileName()))
                            != TMsgDlgBtn::mbYes)
                        continue;
                    // JPEG is written at quality 90, BMP with Qt's default. A failed save throws
                    // and ends the export; pages written before it stay on disk.
                    if (!link.pageImage(page, 150.0).save(file, ABmp ? "BMP" : "JPG", ABmp ? -1 : 90))
                        throw std::runtime_error(tr("Could not create file: %1").arg(file).toStdString());
                    if (box)
                        box->refresh();
                }
            });
        });
    }
    if (done)
        ShowInformation(tr("Export successfully completed."));
}
