// The collection page's export commands: the hand-over to the export windows of the reports
// folder ("TXT...", "HTML...", "Export Images...") and to the report window ("Print Preview"),
// the exports of the shown list view (HTML, XLSX, XML), the saving of the focused item's pictures
// and the sample-data file of the diagnostics tab.

#include "collection/FormZentaroCollection.h"

#include "collection/ZentaroCollectionBottomPane.h"
#include "collection/ZentaroCollectionListViews.h"
#include "collection/ZentaroCollectionPaneSupport.h"
#include "data/DataModuleZentaro.h"
#include "data/ZentaroItemPictures.h"
#include "data/ZentaroSampleDataExport.h"
#include "data/ZentaroSave.h"
#include "framework/HvxFileDialogs.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxWaitBoxes.h"
#include "framework/ZentaroPageHost.h"
#include "framework/ZentaroPictureFileNames.h"
#include "framework/ZentaroReportWindow.h"
#include "framework/ZentaroWindowOpeners.h"
#include "platform/data/Query.h"
#include "platform/ui/GridExport.h"
#include "platform/ui/GridView.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>

namespace {

// The folder the last export was saved in (the dialogs open there again).
QString& lastExportFolder()
{
    // Lasts until the program ends and is not stored. Callers set it through the returned
    // reference, and all collection pages share it.
    static QString folder;
    return folder;
}

// The last folder is used only while it still exists, else the home folder. The test for an empty
// name is needed because QDir takes an empty path as the working folder, which does exist.
QString startFolder()
{
    const QString& last = lastExportFolder();
    return !last.isEmpty() && QDir(last).exists() ? last : QDir::homePath();
}

// The chosen name with AExtension, unless it already ends with it.
QString withExtension(const QString& AFile, const QString& AExtension)
{
    // Only the part after the last dot counts, in upper or lower case: coins.XLSX stays as it is,
    // while coins.2 becomes coins.2.xlsx. AExtension is given without its dot.
    return QFileInfo(AFile).suffix().compare(AExtension, Qt::CaseInsensitive) == 0 ? AFile
                                                                                  : AFile + QLatin1Char('.') + AExtension;
}

// Opens a window through the page host where there is one and directly otherwise. Callers pass
// lambdas that refer to their local variables, so AWindow has to run before this returns.
void runPageWindow(const std::function<void()>& AWindow)
{
    if (TZentaroPageHost* host = ZentaroPageHost()) {
        // A download box of a running catalog search steps aside first.
        host->HideCatalogSearchBox();
        host->RunPageWindow(AWindow);
    } else {
        AWindow();
    }
}

// One row of the table from which the actions are made, named and translated. The action is a
// pointer to a member of the page, so the loops can fill or read it; the text is kept
// untranslated, and the symbol is read as UTF-8.
struct TExportCommand
{
    QAction* TfrmZentaroCollection::*action;
    const char* name;
    const char* text;
    const char* symbol;
};

// A row added to this table gives an action with name, icon and text, but no behaviour: its
// handler is connected separately in createExportCommands. The translation macros only mark the
// texts; the context must stay TfrmZentaroCollection, under which tr looks them up.
const TExportCommand kExportCommands[] = {
    {&TfrmZentaroCollection::acnExportDataToTXT, "acnExportDataToTXT", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "TXT..."),
     "\u2263"},
    {&TfrmZentaroCollection::acnExportDataToHTML, "acnExportDataToHTML",
     QT_TRANSLATE_NOOP("TfrmZentaroCollection", "HTML..."), "\u2317"},
    {&TfrmZentaroCollection::acnExportImages, "acnExportImages",
     QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Export Images..."), "\u25A3"},
    {&TfrmZentaroCollection::acnExportViewXLSX, "acnExportViewXLSX",
     QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Export to Excel (*.xlsx)"), "X"},
    {&TfrmZentaroCollection::acnExportViewXML, "acnExportViewXML", QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Export to XML"),
     "\u2039\u203A"},
    {&TfrmZentaroCollection::acnExportViewHTML, "acnExportViewHTML",
     QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Export to HTML"), "\u2317"},
    {&TfrmZentaroCollection::acnExportViewJPG, "acnExportViewJPG",
     QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Export to JPG Image"), "J"},
    {&TfrmZentaroCollection::acnExportViewBMP, "acnExportViewBMP",
     QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Export to BMP Image"), "B"},
    {&TfrmZentaroCollection::acnPrintCurrentView, "acnPrintCurrentView",
     QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Print Current View"), "\u2399"},
    {&TfrmZentaroCollection::acnPrintCurrentViewCumulative, "acnPrintCurrentViewCumulative",
     QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Print Cumulative View"), "\u2211"},
    {&TfrmZentaroCollection::acnExportImageMain, "acnExportImageMain",
     QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Save image as..."), "\u21E9"},
    {&TfrmZentaroCollection::acnExportImageAdditional, "acnExportImageAdditional",
     QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Save image as..."), "\u21E9"},
};

} // namespace

// Makes the actions before anything else, as the connections, the enabled states and the menus
// need the pointers that the loop fills. PC2, acnShowDetailsBottom and the bottom pane must exist
// already, since their signals are connected at the end.
void TfrmZentaroCollection::createExportCommands()
{
    const QColor colour(0x5f, 0x6b, 0x78);
    for (const TExportCommand& c : kExportCommands) {
        QAction*& a = this->*c.action;
        a = new QAction(this);
        a->setObjectName(QString::fromLatin1(c.name));
        a->setIcon(CollectionSymbolIcon(QString::fromUtf8(c.symbol), colour));
        addAction(a);
    }
    connect(acnExportDataToTXT, &QAction::triggered, this, [this] { acnExportDataToTXTExecute(); });
    connect(acnExportDataToHTML, &QAction::triggered, this, [this] { acnExportDataToHTMLExecute(); });
    connect(acnExportImages, &QAction::triggered, this, [this] { acnExportImagesExecute(); });
    connect(acnExportViewXLSX, &QAction::triggered, this, [this] { acnExportViewXLSXExecute(); });
    connect(acnExportViewXML, &QAction::triggered, this, [this] { acnExportViewXMLExecute(); });
    connect(acnExportViewHTML, &QAction::triggered, this, [this] { acnExportViewHTMLExecute(); });
    connect(acnExportViewJPG, &QAction::triggered, this, [this] { acnExportViewJPGExecute(); });
    connect(acnExportViewBMP, &QAction::triggered, this, [this] { acnExportViewBMPExecute(); });
    connect(acnPrintCurrentView, &QAction::triggered, this, [this] { acnPrintCurrentViewExecute(); });
    connect(acnPrintCurrentViewCumulative, &QAction::triggered, this, [this] { acnPrintCurrentViewCumulativeExecute(); });
    connect(acnExportImageMain, &QAction::triggered, this, [this] { acnExportImageMainExecute(); });
    connect(acnExportImageAdditional, &QAction::triggered, this, [this] { acnExportImageAdditionalExecute(); });
    // Asked once, so the export windows must be installed before this runs for their commands to
    // be enabled.
    acnExportDataToTXT->setEnabled(ZentaroExportWindowInstalled(TZentaroExportWindow::ExportDataToTXT));
    acnExportDataToHTML->setEnabled(ZentaroExportWindowInstalled(TZentaroExportWindow::ExportDataToHTML));
    acnExportImages->setEnabled(ZentaroExportWindowInstalled(TZentaroExportWindow::ExportImages));

    // The picture pane's pop-up menu, and the additional pictures' one.
    for (QLabel* picture : {dbeImageFront, dbeImageBack})
        if (picture) {
            // With this policy the label shows its own actions as its menu. Both labels share one
            // action, which saves front and back whichever picture was clicked.
            picture->setContextMenuPolicy(Qt::ActionsContextMenu);
            picture->addAction(acnExportImageMain);
        }
    if (PopupMenuImagesAdditional) {
        PopupMenuImagesAdditional->addSeparator();
        PopupMenuImagesAdditional->addAction(acnExportImageAdditional);
    }

    // "Export" of the diagnostics tab.
    btnDebugExport = new QPushButton(tsDebugged);
    btnDebugExport->setObjectName(QStringLiteral("btnDebugExport"));
    if (QLayout* layout = tsDebugged ? tsDebugged->layout() : nullptr)
        layout->addWidget(btnDebugExport);
    connect(btnDebugExport, &QPushButton::clicked, this, [this] { btnDebugExportClick(); });

    retranslateExportCommands();
    SetFormColorStyle();
    // The totals grid of the overview is placed again whenever the bottom area changes.
    connect(PC2, &QTabWidget::currentChanged, this, [this] { SetCumulativeTotalLayout(); });
    connect(acnShowDetailsBottom, &QAction::triggered, this, [this] { SetCumulativeTotalLayout(); });
    connect(FBottomPane, &TZentaroCollectionBottomPane::collapseRequested, this, [this] { SetCumulativeTotalLayout(); });
}

// Can be called again after a change of language, and also before the actions exist, as missing
// ones are passed over.
void TfrmZentaroCollection::retranslateExportCommands()
{
    for (const TExportCommand& c : kExportCommands)
        if (QAction* a = this->*c.action) {
            a->setText(tr(c.text));
            a->setToolTip(tr(c.text));
        }
    if (btnDebugExport)
        btnDebugExport->setText(tr("Export"));
}

// ---- the hand-over

QStringList TfrmZentaroCollection::VisibleFieldsOf(const GridView* AView)
{
    return AView ? AView->visibleColumns() : QStringList();
}

QStringList TfrmZentaroCollection::SortedFieldsOfListView() const
{
    GridView* view = dbgList->activeView();
    if (!view)
        return {};
    // The table views mark their sorted columns; a card view takes those of its own rows.
    const QStringList sorted = (view == dbgList->tvListDetailsPicture ? dbgList->tvListDetailsPicture
                                                                       : dbgList->tvListDetails)
                                   ->tintedColumns();
    // Follows the column order of the view, not the order of sorting, and leaves hidden columns
    // out. With YEAR and NAME sorted and the columns NAME, MINT, YEAR shown, the result is NAME,
    // YEAR.
    QStringList fields;
    for (const QString& key : view->columnKeys())
        if (sorted.contains(key) && view->isColumnVisible(key))
            fields << key;
    return fields;
}

// Gathers what an export window starts with. The picture export gets the sorted columns by name;
// the other two get a finished sort clause and the visible columns, and only the text export also
// the visible columns of the quantities, purchases and sales grids.
TZentaroExportHandOver TfrmZentaroCollection::ExportHandOver(TZentaroExportWindow AWindow)
{
    TZentaroExportHandOver handOver;
    ReadFilterState();
    if (AWindow != TZentaroExportWindow::ExportImages) {
        handOver.FsMainFormSortOrder = BuildOrderByClause();
        handOver.FstExportFieldsMainForm = VisibleFieldsOf(dbgList->activeView());
    } else {
        handOver.FstMainFormSortFields = SortedFieldsOfListView();
    }
    if (AWindow == TZentaroExportWindow::ExportDataToTXT) {
        handOver.FstExportFieldsQuantitiesMainForm = VisibleFieldsOf(dbgQuantites);
        handOver.FstExportFieldsPurchasesMainForm = VisibleFieldsOf(dbgPurchased);
        handOver.FstExportFieldsSalesMainForm = VisibleFieldsOf(dbgSales);
    }
    // The selected ids are passed on as texts from two upwards: 4 and 9 give both, 4 alone gives
    // an empty list.
    const TZentaroWindowHandOver counts = WindowHandOver();
    handOver.FiAllItems = counts.FiAllItems;
    handOver.FiMainFormItems = counts.FiMainFormItems;
    handOver.FiSelectedItems = counts.FiSelectedItems;
    handOver.FsMainFormFilter = counts.FsMainFormFilter;
    // One selected record is the focused one, not a choice of items.
    if (counts.FstRecSelectedIDs.size() >= 2)
        for (qint64 id : counts.FstRecSelectedIDs)
            handOver.FstItemsIDs << QString::number(id);
    return handOver;
}

namespace {
// Common path of the three export windows. The data is gathered under an hourglass in a block of
// its own, so the cursor is normal again when the window opens; if gathering fails, no window
// opens.
void openExportWindow(TfrmZentaroCollection& APage, TZentaroExportWindow AWindow)
{
    if (!ZentaroExportWindowInstalled(AWindow))
        return;
    TZentaroExportHandOver handOver;
    {
        THourglass hourglass;
        if (!RunCommand([&] { handOver = APage.ExportHandOver(AWindow); }))
            return;
    }
    runPageWindow([&] { OpenZentaroExportWindow(AWindow, &APage, handOver); });
}
} // namespace

void TfrmZentaroCollection::acnExportDataToTXTExecute()
{
    openExportWindow(*this, TZentaroExportWindow::ExportDataToTXT);
}

void TfrmZentaroCollection::acnExportDataToHTMLExecute()
{
    openExportWindow(*this, TZentaroExportWindow::ExportDataToHTML);
}

void TfrmZentaroCollection::acnExportImagesExecute()
{
    openExportWindow(*this, TZentaroExportWindow::ExportImages);
}

void TfrmZentaroCollection::acnPrintPreviewExecute()
{
    if (!ZentaroReportWindowInstalled())
        return;
    QString where, orderBy;
    if (!RunCommand([&] {
            ReadFilterState();
            where = BuildWhereClause();
            orderBy = BuildOrderByClause();
        }))
        return;
    // The list keeps still while the window reads the same items.
    const DataSet::ControlsDisabled frozen(*tabCollectionList);
    runPageWindow([&] { ShowZentaroReportWindow(this, where, orderBy); });
}

// ---- exports of the shown list view

void TfrmZentaroCollection::runExport(const std::function<void()>& AWork)
{
    if (FbExportRefreshMainDataSet) {
        // Status changes left the list's status columns stale: it is read again first.
        FbExportRefreshMainDataSet = false;
        ReloadScope scope(*this);
        ReadFilterState();
        SetDataSetMain(true, -1);
    }
    // Sets both export marks for the time of the work and clears them in its destructor, so an
    // error in AWork does not leave the page in export mode. It is made after the reload above,
    // which therefore runs in normal mode.
    struct ExportState
    {
        TfrmZentaroCollection& page;
        ExportState(TfrmZentaroCollection& APage) : page(APage)
        {
            page.FbExport = true;
            page.dbgList->setExporting(true);
        }
        ~ExportState()
        {
            page.FbExport = false;
            page.dbgList->setExporting(false);
        }
    } state(*this);
    AWork();
}

// AFormat is 0 for HTML, 1 for XLSX and 2 for XML. It picks the entry in both arrays below and the
// writer in the switch, so a new format needs all three and a wider range check.
void TfrmZentaroCollection::ExportView(int AFormat)
{
    GridView* view = dbgList->activeView();
    if (!view || AFormat < 0 || AFormat > 2)
        return;
    static const char* const filters[] = {QT_TR_NOOP("HTML file (*.html)"), QT_TR_NOOP("Excel Workbook (*.xlsx)"),
                                          QT_TR_NOOP("XML Document (*.xml)")};
    static const char* const extensions[] = {"html", "xlsx", "xml"};
    // HTML proposes the name index.html; the other formats pass just the folder, so the user types
    // the name.
    const QString start =
        AFormat == 0 ? QDir(startFolder()).filePath(QStringLiteral("index.html")) : startFolder();
    QString file = FileDialogs().getSaveFileName(tr("Save As"), start, tr(filters[AFormat]));
    if (file.isEmpty())
        return;
    file = withExtension(file, QLatin1String(extensions[AFormat]));
    lastExportFolder() = QFileInfo(file).absolutePath();

    // The view is not repainted while its cells are read; Resume turns painting on again on each
    // way out.
    view->setUpdatesEnabled(false);
    struct Resume
    {
        GridView* v;
        ~Resume() { v->setUpdatesEnabled(true); }
    } resume{view};
    // Declared outside the block so that the hourglass and the wait box are gone before the
    // closing message is shown.
    bool done = false;
    {
        THourglass hourglass;
        const std::unique_ptr<HvxWaitBox> box = WaitUi().showStatus(tr("Exporting Records..."));
        // RunCommand surrounds runExport, so the export marks are reset before its result is
        // known. The message of success appears only when that result is true.
        done = RunCommand([&] {
            runExport([&] {
                // The cells as shown: the status columns give their names, the pictures nothing.
                const ui::GridCellText text = [this](int ARow, const QString& AKey, const QString& AShown) {
                    if (AKey == QLatin1String("STATUS_NAME"))
                        return dbgList->statusDisplayText(ARow, false);
                    if (AKey == QLatin1String("STATUS_CUSTOM_NAME"))
                        return dbgList->statusDisplayText(ARow, true);
                    if (AKey.startsWith(QLatin1String("IMAGE_")))
                        return QString();
                    return AShown;
                };
                switch (AFormat) {
                case 0: ui::WriteGridHtml(*view, file, windowTitle(), text); break;
                case 1: ui::WriteGridXlsx(*view, file, QString(), text); break;
                default: ui::WriteGridXml(*view, file, text); break;
                }
            });
        });
    }
    if (done)
        ShowInformation(tr("Export successfully completed."));
}

// ---- the focused item's pictures

QString TfrmZentaroCollection::ExportImageFileName(const QString& AFileName)
{
    return PictureSaveFileName(AFileName);
}

namespace {

// Asks before an existing file is replaced; true when the file may be written.
bool mayOverwrite(const QString& AFile)
{
    if (!QFileInfo::exists(AFile))
        return true;
    return AskConfirmation(QCoreApplication::translate("TfrmZentaroCollection", "%1 already exists.\nDo you want to replace it?")
                               .arg(QFileInfo(AFile).fileName())) == TMsgDlgBtn::mbYes;
}

// QSaveFile writes to a temporary file and puts it in place only on commit, so an existing picture
// survives a failed write. The checks run in order: a failed open or a short write skips the
// commit and raises the error with the file's name.
void writeBytes(const QString& AFile, const QByteArray& ABytes)
{
    QSaveFile file(AFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size() || !file.commit())
        throw std::runtime_error(
            QCoreApplication::translate("TfrmZentaroCollection", "Could not create file: %1").arg(AFile).toStdString());
}

// Built from the current row of the list: an INDEX_AUTO_SHOW of 12 gives Image_12, a missing
// column Image_ alone.
QString imageBaseName(const DataSet& AList)
{
    QString index;
    if (const Field* f = AList.findField(QStringLiteral("INDEX_AUTO_SHOW")))
        index = f->asString();
    return QCoreApplication::translate("TfrmZentaroCollection", "Image") + QLatin1Char('_') + index;
}

} // namespace

// Saves both sides of the focused item under one chosen name, from which PictureSideFileName makes
// two. The pictures are read again from the database, since the labels may hold scaled copies.
void TfrmZentaroCollection::acnExportImageMainExecute()
{
    const qint64 item = focusedItemId();
    if (item <= 0 || !DMZentaro || !DMZentaro->FDConnection1)
        return;
    const QString proposed = QDir(startFolder()).filePath(imageBaseName(*tabCollectionList) + QStringLiteral(".jpg"));
    const QString chosen = FileDialogs().getSaveFileName(tr("Save image as..."), proposed, tr("JPEG Files (*.jpg)"));
    if (chosen.isEmpty())
        return;
    lastExportFolder() = QFileInfo(chosen).absolutePath();
    const QString file = ExportImageFileName(chosen);
    RunCommand([&] {
        const std::optional<TItemPanePictures> pictures = ReadPanePictures(*DMZentaro->FDConnection1, item);
        if (!pictures)
            return;
        // The dialog saw only the chosen name, so each derived name gets its own question.
        // Declining the front still leaves the back to be saved.
        const QString front = PictureSideFileName(file, true);
        const QString back = PictureSideFileName(file, false);
        // An empty picture writes no file.
        if (!pictures->front.isEmpty() && mayOverwrite(front))
            writeBytes(front, pictures->front);
        if (!pictures->back.isEmpty() && mayOverwrite(back))
            writeBytes(back, pictures->back);
    });
}

// Saves the current row of tabImages, so it needs the images dataset open and standing on a row.
void TfrmZentaroCollection::acnExportImageAdditionalExecute()
{
    if (!tabImages || !tabImages->active() || tabImages->recordCount() == 0 || tabImages->eof())
        return;
    // The record number keeps the proposals of one item apart: picture 3 of the item shown as 12
    // gives Image_12_3.jpg.
    const QString proposed = QDir(startFolder()).filePath(imageBaseName(*tabCollectionList) + QLatin1Char('_') +
                                                          QString::number(tabImages->recNo()) + QStringLiteral(".jpg"));
    const QString chosen = FileDialogs().getSaveFileName(tr("Save image as..."), proposed, tr("JPEG Files (*.jpg)"));
    if (chosen.isEmpty())
        return;
    lastExportFolder() = QFileInfo(chosen).absolutePath();
    const QString file = ExportImageFileName(chosen);
    RunCommand([&] {
        // The stored bytes as they are.
        const QByteArray bytes = tabImages->fieldByName(QStringLiteral("IMAGE")).asBytes();
        if (mayOverwrite(file))
            writeBytes(file, bytes);
    });
}

// ---- the sample-data file

void TfrmZentaroCollection::btnDebugExportClick()
{
    if (!tabCollectionList->active() || !DMZentaro || !DMZentaro->FDConnection1)
        return;
    // Held from before the folder is chosen until the file is written, so the list stays still
    // while its ids are collected.
    const DataSet::ControlsDisabled frozen(*tabCollectionList);
    const QString folder = FileDialogs().getExistingDirectory(tr("Export"), QCoreApplication::applicationDirPath());
    if (folder.isEmpty())
        return;
    // The file covers the items in the list as loaded, in its row order. Should the ID column be
    // missing, the index is negative and the loop does not run, so the ids stay empty.
    QList<qint64> ids;
    const int id = tabCollectionList->fieldIndex(QStringLiteral("ID"));
    for (int row = 0; id >= 0 && row < tabCollectionList->recordCount(); ++row)
        ids << tabCollectionList->valueAt(row, id).toLongLong();
    QSaveFile file(QDir(folder).filePath(SampleDataExportFileName()));
    if (!file.open(QIODevice::WriteOnly)) {
        ShowWarning(tr("Could not create file") + QStringLiteral(": ") + SampleDataExportFileName());
        return;
    }
    // The commit runs only after the data was written. If WriteSampleData fails, the second half
    // is not evaluated: the temporary file is dropped, a file from an earlier export stays, and
    // this warning is not shown on top.
    if (RunCommand([&] { WriteSampleData(*DMZentaro->FDConnection1, ids, file); }) && !file.commit())
        ShowWarning(tr("Could not create file") + QStringLiteral(": ") + SampleDataExportFileName());
}
