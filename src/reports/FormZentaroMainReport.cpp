/*
 * Renders report templates over the collection's data into pages, previews them, and prints or
 * exports them. The caller sets the filter and the order before showing the window; the first show
 * starts a timer that scans the template folders, opens the datasets and previews the first
 * template. Preview parses the chosen file into m_template, PrepareReport renders that into
 * m_document, and the previews, the printer and the exports read their pages from there. Long work
 * runs on the window's own thread behind a Stop box: progress callbacks process events, and the
 * Stop click sets m_stop, to which the running job holds a pointer.
 */
#include "reports/FormZentaroMainReport.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroDataSetOpenThread.h"
#include "data/ZentaroReportLists.h"
#include "data/ZentaroReportSql.h"
#include "framework/HvxFileDialogs.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/DataModuleHalvard.h"
#include "framework/HvxWaitBoxes.h"
#include "framework/ZentaroOpenUrl.h"
#include "framework/ZentaroReportWindow.h"
#include "platform/data/Connection.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportRenderer.h"
#include "platform/ui/Backstage.h"
#include "platform/ui/ReportExportXlsx.h"
#include "platform/ui/ReportPreview.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/ScrollbarMode.h"
#include "reports/FormZentaroExportDialog.h"
#include "reports/FormZentaroReportEditor.h"
#include "reports/ZentaroReportList.h"
#include "reports/ZentaroReportOds.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <map>

namespace {

// The names the templates know the datasets by, letter for letter.
const char* const kMainDataSetName = "frDBDataset";
// Entry i belongs to the TReportDetail with number i and to detailQueries[i]; PrepareReport pairs
// them by position alone. Moving an entry would hand a template the rows of another list, and
// leaving one out would put a null pointer at the end.
const char* const kDetailNames[kReportDetailCount] = {
    "frDBDatasetQunatities", "frDBDatasetQunatitiesAll", "frDBDatasetQunatitiesSell",
    "frDBDatasetQunatitiesPersonal", "frDBDatasetQunatitiesAlbum", "frDBDatasetPurchases",
    "frDBDatasetSales", "frDBDatasetSum"};
const char* const kCustomFieldsName = "frDBCustomFieldsNames";
const char* const kAuthor = "Zentaro 2023";

} // namespace

// ---------------------------------------------------------------------------------------------
// The Stop box

TfrmZentaroDlgMsgWithStopButton::TfrmZentaroDlgMsgWithStopButton(QWidget* AOwner)
    : QDialog(AOwner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmZentaroDlgMsgWithStopButton"));
    setFixedSize(390, 149);
    lblStatus = new QLabel(tr("Loading ..."), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    QFont font = lblStatus->font();
    font.setItalic(true);
    font.setPixelSize(16);
    lblStatus->setFont(font);
    lblStatus->setStyleSheet(QStringLiteral("color: white;"));
    btnStop = new QPushButton(tr("Stop"), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 18);
    layout->addWidget(lblStatus, 1, Qt::AlignCenter);
    layout->addWidget(btnStop, 0, Qt::AlignRight);
}

void TfrmZentaroDlgMsgWithStopButton::BindStop(QAction* AAction)
{
    // The caption is copied once, when the box is bound. The click goes through the action, so the
    // box needs to know nothing of the window's stop flag.
    btnStop->setText(AAction->text());
    connect(btnStop, &QPushButton::clicked, AAction, &QAction::trigger);
}

void TfrmZentaroDlgMsgWithStopButton::showEvent(QShowEvent* event)
{
    SetControlHints(this);
    if (parentWidget()) {
        const QRect owner = parentWidget()->frameGeometry();
        // rect() starts at 0,0, so its centre is half the size of the box. For an owner centred at
        // 800,500 the 390 by 149 box has its centre at 194,74 and is moved to 606,426.
        move(owner.center() - rect().center());
    }
    QDialog::showEvent(event);
}

void TfrmZentaroDlgMsgWithStopButton::paintEvent(QPaintEvent*)
{
    // The stretched background: a white box with a band of the program's blue.
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    QLinearGradient band(0, 0, 0, height());
    band.setColorAt(0, QColor(0x2b, 0x57, 0x9a));
    band.setColorAt(1, QColor(0x1e, 0x3f, 0x73));
    p.fillRect(rect().adjusted(8, 8, -8, -8), band);
}

// ---------------------------------------------------------------------------------------------
// The window

TfrmZentaroMainReport::TfrmZentaroMainReport(QWidget* AOwner)
    : QDialog(AOwner, Qt::Window)
{
    setObjectName(QStringLiteral("frmZentaroMainReport"));
    // A replaceable hook: the exports call it after success and test it for empty first, so it may
    // be cleared to open nothing.
    openExportedFile = [](const QString& path) { OpenUrl(QUrl::fromLocalFile(path)); };
    // The order matters: BuildLayout creates the controls and datasets that the following calls
    // use without testing for null, and the actions get their captions only in RetranslateUi.
    BuildLayout();
    ApplySkin();
    InitReportList();
    SetScrollbarMode();
    RetranslateUi();
    resize(1000, 720);
}

TfrmZentaroMainReport::~TfrmZentaroMainReport()
{
    // The dataset is a child of the window and still exists here; Qt deletes the children only
    // after this body has run.
    if (cdsReportList->active())
        ClearDataSetSort(cdsReportList);
}

void TfrmZentaroMainReport::BuildLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ribbon = new Ribbon(this);
    ribbon->setObjectName(QStringLiteral("dxRibbon1"));
    ribbon->applicationButton()->hide();
    layout->addWidget(ribbon);

    // Creates the action, stores it in the member and adds it to the window itself, so that its
    // shortcut works wherever the focus is in the window and not only through a menu.
    auto action = [this](QAction*& target, const char* name) {
        target = new QAction(this);
        target->setObjectName(QString::fromLatin1(name));
        addAction(target);
        return target;
    };
    action(acnPrint, "acnPrint");
    action(acnPrintDialog, "acnPrintDialog");
    action(acnExportPDF, "acnExportPDF");
    action(acnExportJPEG, "acnExportJPEG");
    action(acnExportBMP, "acnExportBMP");
    // The object name differs from the member's name; code that looks the action up by name has to
    // ask for acnExportGIF.
    action(acnExportPNG, "acnExportGIF");
    action(acnPageWidth, "acnPageWidth");
    action(acnWholePage, "acnWholePage");
    action(acn100Percent, "acn100Percent");
    action(acnZoomIn, "acnZoomIn");
    action(acnZoomOut, "acnZoomOut");
    action(acnFirstPage, "acnFirstPage");
    action(acnPriorPage, "acnPriorPage");
    action(acnNextPage, "acnNextPage");
    action(acnLastPage, "acnLastPage");
    action(acnEditPreview, "acnEditPreview");
    action(acnThumbnails, "acnThumbnails");
    action(acnClosePrintPreview, "acnClosePrintPreview");
    action(acnCancel, "acnCancel");
    acnThumbnails->setCheckable(true);
    acnPrint->setShortcut(QKeySequence::Print);

    mnuExport = new QMenu(this);
    mnuExport->setObjectName(QStringLiteral("mnuExport"));
    // The submenu in its order; the spreadsheet of Open Document is not written yet.
    action(acnExportXLS, "acnExportXLS");
    action(acnExportRTF, "acnExportRTF");
    action(acnExportXML, "acnExportXML");
    action(acnExportHTML, "acnExportHTML");
    action(acnExportTXT, "acnExportTXT");
    action(acnExportCSV, "acnExportCSV");
    action(acnExportDBF, "acnExportDBF");
    action(acnExportODT, "acnExportODT");
    action(acnExportODS, "acnExportODS");
    for (QAction* a : {acnExportPDF, acnExportXLS, acnExportRTF, acnExportXML, acnExportHTML, acnExportTXT, acnExportCSV,
                       acnExportDBF, acnExportODT, acnExportODS})
        mnuExport->addAction(a);
    mnuExport->addSeparator();
    mnuExport->addAction(acnExportJPEG);
    mnuExport->addAction(acnExportBMP);
    mnuExport->addAction(acnExportPNG);

    mnuZoom = new QMenu(this);
    mnuZoom->setObjectName(QStringLiteral("mnuZoom"));
    // The factors give both the captions and the zoom: 1.5 becomes "150%" and 0.75 becomes "75%".
    // The loop's limit of 7 is the length of this array and has to change with it.
    const double zooms[] = {5, 2, 1.5, 1, 0.75, 0.5, 0.25};
    for (int tag = 0; tag < 7; ++tag) {
        QAction* item = mnuZoom->addAction(QStringLiteral("%1%").arg(int(zooms[tag] * 100)));
        item->setObjectName(QStringLiteral("acnZoom%1").arg(int(zooms[tag] * 100)));
        item->setData(tag);
        // z is copied into the lambda because the array is gone by the time the item is clicked.
        connect(item, &QAction::triggered, this, [this, z = zooms[tag]] { frxPreview->setZoom(z); });
    }

    RibbonTab* tab = ribbon->addTab(QStringLiteral("tabEdit"), tr("Edit"));
    RibbonGroup* output = tab->addGroup(QStringLiteral("rgOutput"), tr("Output"));
    output->addLargeButton(acnPrint);
    output->addLargeButton(acnPrintDialog);
    output->addSeparator();
    output->addMenuButton(QStringLiteral("btnExport"), tr("Export"), QIcon(), mnuExport);
    RibbonGroup* zoom = tab->addGroup(QStringLiteral("rgZoom"), tr("Zoom"));
    zoom->addLargeButton(acn100Percent);
    zoom->addLargeButton(acnWholePage);
    zoom->addLargeButton(acnPageWidth);
    zoom->addSeparator();
    zoom->addSmallButton(acnZoomIn);
    zoom->addSmallButton(acnZoomOut);
    zoom->addMenuButton(QStringLiteral("btnZoom"), tr("Zoom"), QIcon(), mnuZoom);
    RibbonGroup* navigation = tab->addGroup(QStringLiteral("rgNavigation"), tr("Navigation"));
    navigation->addLargeButton(acnFirstPage);
    navigation->addLargeButton(acnPriorPage);
    navigation->addLargeButton(acnNextPage);
    navigation->addLargeButton(acnLastPage);
    RibbonGroup* preview = tab->addGroup(QStringLiteral("rgPreview"), tr("Preview"));
    preview->addLargeButton(acnEditPreview);
    preview->addSeparator();
    preview->addLargeButton(acnThumbnails);
    preview->addSeparator();
    preview->addLargeButton(acnClosePrintPreview);
    ribbon->setCurrentTab(tab);

    auto* chooser = new QGroupBox(this);
    chooser->setObjectName(QStringLiteral("gbChooseReport"));
    auto* chooserLayout = new QHBoxLayout(chooser);
    lcbReportList = new QComboBox(chooser);
    lcbReportList->setObjectName(QStringLiteral("lcbReportList"));
    lcbReportList->setMaxVisibleItems(25);
    // The width follows the minimum of 40 characters set below and not the longest report name,
    // which would otherwise widen the window.
    lcbReportList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lcbReportList->setMinimumContentsLength(40);
    chooserLayout->addWidget(lcbReportList);
    chooserLayout->addStretch(1);
    layout->addWidget(chooser);

    pnlPreview = new QStackedWidget(this);
    pnlPreview->setObjectName(QStringLiteral("pnlPreview"));
    lblChoose = new QLabel(pnlPreview);
    lblChoose->setAlignment(Qt::AlignCenter);
    lblChoose->setAutoFillBackground(true);
    QPalette white = lblChoose->palette();
    white.setColor(QPalette::Window, Qt::white);
    lblChoose->setPalette(white);
    auto* splitter = new QSplitter(pnlPreview);
    // A second preview of the same m_document at a fifth of the size. It stays hidden until
    // acnThumbnails is checked, and a click on one of its pages moves the main preview there.
    thumbnails = new ReportPreview(splitter);
    thumbnails->setObjectName(QStringLiteral("frxThumbnails"));
    thumbnails->setZoom(0.2);
    thumbnails->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    thumbnails->setMinimumWidth(150);
    thumbnails->hide();
    frxPreview = new ReportPreview(splitter);
    frxPreview->setObjectName(QStringLiteral("frxPreview"));
    splitter->addWidget(thumbnails);
    splitter->addWidget(frxPreview);
    splitter->setStretchFactor(1, 1);
    // The label becomes page 0 and the splitter page 1. Preview switches by that number, so the
    // two must be added in this order.
    pnlPreview->addWidget(lblChoose);
    pnlPreview->addWidget(splitter);
    layout->addWidget(pnlPreview, 1);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("dxRibbonStatusBar1"));
    auto* pageLabel = new QLabel(status);
    pageLabel->setObjectName(QStringLiteral("lblPage"));
    lblPageNumber = new QLabel(status);
    lblPageNumber->setObjectName(QStringLiteral("edtPageNumber"));
    auto* ofLabel = new QLabel(status);
    ofLabel->setObjectName(QStringLiteral("lblOf"));
    lblPageCount = new QLabel(status);
    lblPageCount->setObjectName(QStringLiteral("edtPageCount"));
    auto* pagesLabel = new QLabel(status);
    pagesLabel->setObjectName(QStringLiteral("lblPages"));
    for (QLabel* l : {pageLabel, lblPageNumber, ofLabel, lblPageCount, pagesLabel})
        status->addWidget(l);
    layout->addWidget(status);

    cdsReportList = new MemDataSet(this);
    cdsReportList->setObjectName(QStringLiteral("cdsReportList"));
    cdsCustomFieldsNames = new MemDataSet(this);
    cdsCustomFieldsNames->setObjectName(QStringLiteral("cdsCustomFieldsNames"));
    tabCollectionList = new Query(this);
    tabCollectionList->setObjectName(QStringLiteral("tabCollectionList"));
    // In the order of kDetailNames and of TReportDetail, since detailQueries is indexed by the
    // detail's number.
    const char* const queryNames[kReportDetailCount] = {
        "tabQunatities", "tabQunatitiesAll", "tabQunatitiesSell", "tabQunatitiesPersonal",
        "tabQunatitiesAlbum", "tabPurchases", "tabSales", "tabSum"};
    for (const char* name : queryNames) {
        auto* q = new Query(this);
        q->setObjectName(QString::fromLatin1(name));
        detailQueries.push_back(q);
    }

    // The timer lets showEvent return and the window appear before the lengthy loading starts.
    tmrFormShow = new QTimer(this);
    tmrFormShow->setSingleShot(true);
    tmrFormShow->setInterval(1);
    connect(tmrFormShow, &QTimer::timeout, this, &TfrmZentaroMainReport::FillOnShow);
    // Starting a running timer again restarts it, so several quick changes of the selection end in
    // one preview of the last one.
    tmrPreview = new QTimer(this);
    tmrPreview->setSingleShot(true);
    tmrPreview->setInterval(10);
    connect(tmrPreview, &QTimer::timeout, this, [this] {
        // An exception must not leave a slot called from Qt's event loop, so it is turned into a
        // message here.
        try {
            Preview();
        } catch (const std::exception& e) {
            ShowError(ExceptionMessage(e));
        }
    });
    connect(lcbReportList, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Record numbers start at 1 and the list index at 0: choosing entry 0 goes to record 1.
        // This holds because LoadReportList fills both in the same order.
        if (index >= 0 && cdsReportList->active() && cdsReportList->recordCount() > index)
            cdsReportList->setRecNo(index + 1);
        tmrPreview->start();
    });

    connect(frxPreview, &ReportPreview::pageChanged, this, &TfrmZentaroMainReport::UpdatePageStatus);
    connect(thumbnails, &ReportPreview::pageClicked, frxPreview, &ReportPreview::setCurrentPage);
    connect(acnPrint, &QAction::triggered, this, [this] { Print(false); });
    connect(acnPrintDialog, &QAction::triggered, this, [this] { Print(true); });
    connect(acnPageWidth, &QAction::triggered, this, [this] { frxPreview->setZoomMode(ReportPreview::ZoomMode::PageWidth); });
    connect(acnWholePage, &QAction::triggered, this, [this] { frxPreview->setZoomMode(ReportPreview::ZoomMode::WholePage); });
    connect(acn100Percent, &QAction::triggered, this, [this] { frxPreview->setZoom(1.0); });
    connect(acnZoomIn, &QAction::triggered, this, &TfrmZentaroMainReport::ZoomIn);
    connect(acnZoomOut, &QAction::triggered, this, &TfrmZentaroMainReport::ZoomOut);
    connect(acnFirstPage, &QAction::triggered, frxPreview, &ReportPreview::firstPage);
    connect(acnPriorPage, &QAction::triggered, frxPreview, &ReportPreview::priorPage);
    connect(acnNextPage, &QAction::triggered, frxPreview, &ReportPreview::nextPage);
    connect(acnLastPage, &QAction::triggered, frxPreview, &ReportPreview::lastPage);
    connect(acnThumbnails, &QAction::toggled, thumbnails, &QWidget::setVisible);
    connect(acnClosePrintPreview, &QAction::triggered, this, &QDialog::reject);
    // Only raises the flag. Rendering, printing and exporting hold its address in their control
    // object, and ExportImages tests it page by page.
    connect(acnCancel, &QAction::triggered, this, [this] { m_stop = true; });
    connect(acnEditPreview, &QAction::triggered, this, &TfrmZentaroMainReport::EditPreview);
    connect(acnExportPDF, &QAction::triggered, this, [this] {
        ExportAction(tr("PDF file (*.pdf)"), QStringLiteral(".pdf"),
                     [this](const QString& path) { return ExportPdf(path); }, true);
    });
    // The filters of the resource module with the action's settings: opened afterwards or not,
    // the creator written into the file.
    struct ModelExport
    {
        QAction* action;
        report::ReportExportFilter TDMHalvard::*filter;
        report::ExportFormat format;
        bool openAfter;
        bool creator;
    };
    const ModelExport modelExports[] = {
        {acnExportXLS, &TDMHalvard::frxXLSExport, report::ExportFormat::Xlsx, true, false},
        {acnExportRTF, &TDMHalvard::frxRTFExport, report::ExportFormat::Rtf, true, true},
        {acnExportXML, &TDMHalvard::frxXMLExport, report::ExportFormat::Xml, true, true},
        {acnExportHTML, &TDMHalvard::frxHTMLExport, report::ExportFormat::Html, true, false},
        {acnExportTXT, &TDMHalvard::frxSimpleTextExport, report::ExportFormat::Text, true, false},
        {acnExportCSV, &TDMHalvard::frxCSVExport, report::ExportFormat::Csv, false, false},
        {acnExportDBF, &TDMHalvard::frxDBFExport, report::ExportFormat::Dbf, false, false},
        {acnExportODT, &TDMHalvard::frxODTExport, report::ExportFormat::Odt, true, true},
        {acnExportODS, &TDMHalvard::frxODSExport, report::ExportFormat::Ods, true, true},
    };
    // Each entry is copied into its lambda, because the array lives only until the end of this
    // method.
    for (const ModelExport& e : modelExports)
        connect(e.action, &QAction::triggered, this, [this, e] {
            // Works on a copy, so the changes for this export do not reach the shared filter in
            // DMHalvard. Without that module the default filter of the format takes its place.
            report::ReportExportFilter filter = DMHalvard ? DMHalvard->*e.filter : report::DefaultExportFilter(e.format);
            filter.OpenAfterExport = e.openAfter;
            if (e.creator)
                filter.Creator = QString::fromLatin1(kAuthor);
            ExportReport(filter);
        });
    connect(acnExportJPEG, &QAction::triggered, this, [this] {
        ExportAction(tr("JPEG image (*.jpg)"), QStringLiteral(".jpg"),
                     [this](const QString& path) { return ExportImages(path, "JPEG"); }, false);
    });
    connect(acnExportBMP, &QAction::triggered, this, [this] {
        ExportAction(tr("BMP image (*.bmp)"), QStringLiteral(".bmp"),
                     [this](const QString& path) { return ExportImages(path, "BMP"); }, false);
    });
    connect(acnExportPNG, &QAction::triggered, this, [this] {
        ExportAction(tr("PNG image (*.png)"), QStringLiteral(".png"),
                     [this](const QString& path) { return ExportImages(path, "PNG"); }, false);
    });
}

// Runs at the end of construction and again at each language change.
void TfrmZentaroMainReport::RetranslateUi()
{
    setWindowTitle(tr("Print Preview"));
    acnPrint->setText(tr("Print"));
    acnPrintDialog->setText(tr("Print Dialog"));
    acnExportPDF->setText(tr("PDF file..."));
    acnExportXLS->setText(tr("Excel (XLSX) file..."));
    acnExportRTF->setText(tr("RTF (Word) file..."));
    acnExportXML->setText(tr("XML file..."));
    acnExportHTML->setText(tr("HTML file..."));
    acnExportTXT->setText(tr("Simple Text (TXT) file..."));
    acnExportCSV->setText(tr("CSV file..."));
    acnExportDBF->setText(tr("dBase (DBF) file..."));
    acnExportODT->setText(tr("Open Document Text (ODT) file..."));
    acnExportODS->setText(tr("Open Document Spreadsheet (ODS) file..."));
    acnExportJPEG->setText(tr("JPEG image..."));
    acnExportBMP->setText(tr("BMP image..."));
    acnExportPNG->setText(tr("PNG image..."));
    acnPageWidth->setText(tr("Page Width"));
    acnWholePage->setText(tr("Whole Page"));
    acn100Percent->setText(tr("100 Percent"));
    acnZoomIn->setText(tr("Zoom In"));
    acnZoomOut->setText(tr("Zoom Out"));
    acnFirstPage->setText(tr("First Page"));
    acnPriorPage->setText(tr("Previous Page"));
    acnNextPage->setText(tr("Next Page"));
    acnLastPage->setText(tr("Last Page"));
    acnEditPreview->setText(tr("Edit Preview"));
    acnThumbnails->setText(tr("Thumbnails"));
    acnClosePrintPreview->setText(tr("Close Print Preview"));
    acnCancel->setText(tr("Cancel"));
    // The group box and three of the labels have no member pointer. They are found by the object
    // names given in BuildLayout; with a changed name the caption would silently stay as it was.
    if (auto* box = findChild<QGroupBox*>(QStringLiteral("gbChooseReport")))
        box->setTitle(tr("Choose the report"));
    lblChoose->setText(tr("Choose the report and click Preview"));
    if (auto* l = findChild<QLabel*>(QStringLiteral("lblPage")))
        l->setText(tr("Page:"));
    if (auto* l = findChild<QLabel*>(QStringLiteral("lblOf")))
        l->setText(tr("of"));
    if (auto* l = findChild<QLabel*>(QStringLiteral("lblPages")))
        l->setText(tr("Pages"));
}

void TfrmZentaroMainReport::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    QDialog::changeEvent(event);
}

void TfrmZentaroMainReport::ApplySkin()
{
    ribbon->setColorScheme(Settings->SkinName);
    ribbon->setRibbonStyle(Settings->SkinStyle);
}

void TfrmZentaroMainReport::InitReportList()
{
    pnlPreview->setCurrentWidget(lblChoose);
    // The order of the two fields is relied on: LoadReportList appends its records by position,
    // name first and path second.
    cdsReportList->addFieldDef(QStringLiteral("NAME"), DataType::String, 500);
    cdsReportList->addFieldDef(QStringLiteral("FILE_PATH"), DataType::String, 4000);
    cdsReportList->createDataSet();
}

void TfrmZentaroMainReport::SetScrollbarMode()
{
    if (auto* view = qobject_cast<QAbstractScrollArea*>(lcbReportList->view()))
        ui::applyScrollbarMode(view, GetScrollbarMode(-1));
}

void TfrmZentaroMainReport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window can be shown again after being hidden; the flag keeps the list and the datasets
    // from being loaded a second time.
    if (!m_filled) {
        m_filled = true;
        tmrFormShow->start();
    }
}

void TfrmZentaroMainReport::FillOnShow()
{
    tmrFormShow->stop();
    FfrmZentaroDlgLoading = WaitUi().showLoading();
    SetBusy(true);
    try {
        LoadReportList();
        OpenReportDataSets();
        // The window is enabled and the loading box removed before Preview, because PrepareReport
        // shows its own Stop box and switches the busy state itself.
        SetBusy(false);
        FfrmZentaroDlgLoading.reset();
        // Preview is called directly, so a request still waiting in the timer is dropped; the
        // report would be rendered twice otherwise.
        tmrPreview->stop();
        Preview();
    } catch (const std::exception& e) {
        // The same clean-up as above, done before the message so that it does not appear over the
        // loading box and a disabled window. When loading failed, no preview is attempted.
        SetBusy(false);
        FfrmZentaroDlgLoading.reset();
        tmrPreview->stop();
        ShowError(ExceptionMessage(e));
    }
}

void TfrmZentaroMainReport::SetBusy(bool busy)
{
    m_busy = busy;
    // Disables the direct children one by one and leaves out dialogs, or the button of the Stop
    // box, itself a child of this window, could not be clicked. Actions are not widgets and stay
    // enabled, which acnCancel needs in order to be triggered.
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !qobject_cast<QDialog*>(w))
            w->setEnabled(!busy);
}

void TfrmZentaroMainReport::LoadReportList()
{
    // Clearing and filling the list would emit currentIndexChanged and start the preview timer.
    // With the signals blocked, the caller has to see to the preview, as FillOnShow and
    // EditPreview do.
    const QSignalBlocker blocker(lcbReportList);
    cdsReportList->emptyDataSet();
    lcbReportList->clear();
    const auto entries = ScanReportFolders(SystemReportsFolder(), Settings->UserReporsPath);
    for (const auto& entry : entries) {
        cdsReportList->appendRecord({entry.name, entry.filePath});
        lcbReportList->addItem(entry.name, entry.filePath);
    }
    cdsReportList->first();
    // With no templates the index is -1, which Preview takes as "no report" and shows an empty
    // document.
    lcbReportList->setCurrentIndex(entries.empty() ? -1 : 0);
}

bool TfrmZentaroMainReport::DataSetsReady() const
{
    // The main list alone decides. If OpenReportDataSets returned early for lack of a connection
    // it is not open, and PrepareReport then renders without any dataset.
    return tabCollectionList->active();
}

void TfrmZentaroMainReport::OpenReportDataSets()
{
    if (!DMZentaro || !DMZentaro->FDConnection1 || !DMZentaro->FDConnection1->connected())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor gives the cursor back on each way out, including an exception from a query.
    struct Restore
    {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // A query that fails ends the filling with its message, whether it opened here or on a
    // worker: a report of partial data would be worse than none.
    HvxWaitBox* box = FfrmZentaroDlgLoading.get();
    // Two ways to the same main list. If the order allows it, the items are read by a plain
    // statement and the lists and sums are joined in memory; otherwise one statement delivers it
    // all.
    if (ReportMainListReadsInParts(FsMainOrderBy)) {
        // The lists and sums per item are read in one pass each and joined to the items by id:
        // as derived tables of the main list the engine builds them once per item.
        auto openQuery = [box](Query& q, const QString& sql) {
            q.setConnection(DMZentaro->FDConnection1);
            q.setSQL(sql);
            OpenDataSetWaiting(q, box);
        };
        // Collects one set of columns for each list and each sum statement, all keyed by the
        // item's id, before the main query is defined.
        std::vector<Query::JoinedColumns> joined;
        for (const TReportList list : {TReportList::Statuses, TReportList::Keywords}) {
            Query links;
            Query targets;
            openQuery(links, ReportListLinksSQL(list, FsMainFormFilter));
            openQuery(targets, ReportListTargetsSQL(list));
            joined.push_back(ReportLinkLists(links, targets));
        }
        for (const QString& sql : ReportMainListGroupsSQL(FsMainFormFilter)) {
            Query group;
            openQuery(group, sql);
            joined.push_back(Query::columnsByKey(group, QStringLiteral("COL_ID")));
        }
        DMZentaro->DefineDataSet(*tabCollectionList, QStringLiteral("CON_COLLECTION"), QString(),
                                 ReportMainListItemsSQL(FsMainFormFilter, FsMainOrderBy, Settings->DisplayFormatShow));
        // Joined by the item's ID, and before the query is opened. The sets are moved out of the
        // vector, which is not used again.
        for (Query::JoinedColumns& columns : joined)
            tabCollectionList->joinColumns(QStringLiteral("ID"), std::move(columns));
        OpenDataSetWaiting(*tabCollectionList, box);
    } else {
        // Ordered by a sum or a list: the engine's statement whole.
        DMZentaro->DefineDataSet(*tabCollectionList, QStringLiteral("CON_COLLECTION"), QString(),
                                 ReportMainListSQL(FsMainFormFilter, FsMainOrderBy, Settings->DisplayFormatShow));
        OpenDataSetWaiting(*tabCollectionList, box);
    }

    // The detail orders are read as narrow statements of keys and the wide rows unsorted, then
    // stored in the keys' order: the engine sorts whole rows, every text at its declared length,
    // and on a large collection the quantity rows spill into sort files for minutes. The four
    // quantity selections share the rows of "all quantity rows", in its order, so the quantity
    // rows are read and held once.
    auto readKeys = [box](const QString& sql, const QString& field) {
        // Returns the key column in the order in which the statement delivers it; that order later
        // becomes the order of the wide rows. The field reference is fetched once and reads the
        // current record on each pass of the loop.
        Query keys;
        keys.setConnection(DMZentaro->FDConnection1);
        keys.setSQL(sql);
        OpenDataSetWaiting(keys, box);
        QList<qint64> values;
        values.reserve(keys.recordCount());
        const Field& key = keys.fieldByName(field);
        for (keys.first(); !keys.eof(); keys.next())
            values.append(key.value().toLongLong());
        return values;
    };
    const auto detailQuery = [this](TReportDetail detail) -> Query& { return *detailQueries[size_t(detail)]; };
    // "All quantity rows" first: the selections take their rows from it.
    std::vector<TReportDetail> details{TReportDetail::QunatitiesAll};
    // Adds the remaining details in the order of their numbers; "all quantity rows" stands at the
    // front already and is skipped.
    for (int i = 0; i < kReportDetailCount; ++i)
        if (TReportDetail(i) != TReportDetail::QunatitiesAll)
            details.push_back(TReportDetail(i));
    // Holds the row ids of each quantity selection. It is empty until the first selection comes up
    // in the loop, and the later ones reuse what that pass has read.
    std::map<TReportDetail, QSet<qint64>> selections;
    // The selections let go of the rows they share before all quantity rows are read again.
    for (int i = 0; i < kReportDetailCount; ++i)
        if (ReportIsQuantitySelection(TReportDetail(i)))
            detailQuery(TReportDetail(i)).close();
    for (const TReportDetail detail : details) {
        Query& q = detailQuery(detail);
        const QString keyField = ReportDetailKeyField(detail);
        if (ReportIsQuantitySelection(detail)) {
            if (selections.empty()) {
                // One pass over all quantity rows tells each selection's rows.
                Query flags;
                flags.setConnection(DMZentaro->FDConnection1);
                flags.setSQL(ReportQuantitySelectionsSQL(FsMainFormFilter));
                OpenDataSetWaiting(flags, box);
                const Field& id = flags.fieldByName(QStringLiteral("ID"));
                std::vector<std::pair<TReportDetail, const Field*>> columns;
                // The flag column carries the detail's number: a selection with number 3 is read
                // from IN_3. A row flagged 1 in two columns enters both sets.
                for (int i = 0; i < kReportDetailCount; ++i)
                    if (ReportIsQuantitySelection(TReportDetail(i)))
                        columns.emplace_back(TReportDetail(i), &flags.fieldByName(QStringLiteral("IN_%1").arg(i)));
                // Besides reserving room, the access creates an entry for each selection. The map
                // is therefore no longer empty even if no row matches, and the flags are not read
                // again for the next selection.
                for (const auto& [selection, field] : columns)
                    selections[selection].reserve(flags.recordCount());
                for (flags.first(); !flags.eof(); flags.next())
                    for (const auto& [selection, field] : columns)
                        if (field->value().toInt() == 1)
                            selections[selection].insert(id.value().toLongLong());
            }
            DMZentaro->DefineDataSet(q, ReportDetailUpdateTable(detail), QString(), ReportDetailRowsSQL(detail, FsMainFormFilter));
            // Takes the rows listed in the set from the already open "all quantity rows" query,
            // which is why that one has to come first in details.
            q.openSharing(detailQuery(TReportDetail::QunatitiesAll), keyField, selections[detail]);
        } else if (detail == TReportDetail::Sum) {
            // Narrow rows, one per item: the engine sorts them at no cost.
            DMZentaro->DefineDataSet(q, ReportDetailUpdateTable(detail), QString(), ReportDetailSQL(detail, FsMainFormFilter));
            OpenDataSetWaiting(q, box);
        } else {
            // The keys are read first and handed over before the opening. With the keys 7, 3, 9
            // and rows delivered as 3, 7, 9, the rows end up as 7, 3, 9.
            const QList<qint64> order = readKeys(ReportDetailKeysSQL(detail, FsMainFormFilter), keyField);
            DMZentaro->DefineDataSet(q, ReportDetailUpdateTable(detail), QString(), ReportDetailRowsSQL(detail, FsMainFormFilter));
            q.setRowOrder(keyField, order);
            OpenDataSetWaiting(q, box);
        }
        q.addIndex(QStringLiteral("COL_ID"), QStringLiteral("COL_ID"));
    }
    // Closed and stripped of its field definitions first, since a second call would otherwise
    // define the same fields again. It is then built anew with a single record, holding the user's
    // own names for the renamed fields.
    cdsCustomFieldsNames->close();
    cdsCustomFieldsNames->clearFieldDefs();
    for (const char* name : {"CUSTOM1", "CUSTOM2", "CUSTOM3", "CATALOG", "CATALOG2", "CUSTOM_CODE"})
        cdsCustomFieldsNames->addFieldDef(QString::fromLatin1(name), DataType::String, 150);
    cdsCustomFieldsNames->createDataSet();
    cdsCustomFieldsNames->append();
    const std::pair<const char*, QString> captions[] = {
        {"CUSTOM_CODE", Settings->RenameCustomCode}, {"CATALOG", Settings->RenameCatalog},
        {"CATALOG2", Settings->RenameCatalog2}, {"CUSTOM1", Settings->RenameCustom1},
        {"CUSTOM2", Settings->RenameCustom2}, {"CUSTOM3", Settings->RenameCustom3}};
    // The values are set by field name, so the order of this list need not match the order of the
    // definitions above.
    for (const auto& [field, value] : captions)
        cdsCustomFieldsNames->fieldByName(QString::fromLatin1(field)).setAsString(value.trimmed());
    cdsCustomFieldsNames->post();
}

bool TfrmZentaroMainReport::Preview()
{
    // A waiting request is met by this call. The old template, its error and its file name go
    // first, so a failure below cannot leave the previous report in place.
    tmrPreview->stop();
    m_template.reset();
    m_templateError.clear();
    m_loadedFile.clear();
    const int index = lcbReportList->currentIndex();
    if (index >= 0) {
        const QString path = lcbReportList->itemData(index).toString();
        QFile file(path);
        // A template that is gone leaves the report empty.
        if (file.open(QIODevice::ReadOnly)) {
            // Remembered before parsing: a template that cannot be parsed still counts as the
            // loaded file, and EditPreview can open its text for repair.
            m_loadedFile = path;
            report::TemplateError error;
            auto tmpl = report::parseTemplate(file.readAll(), &error);
            if (tmpl)
                m_template = std::make_unique<report::ReportTemplate>(std::move(*tmpl));
            else
                m_templateError = error.text();
        }
    }
    // Page 1 is the splitter with the previews; page 0, the request to choose a report, is left
    // here.
    pnlPreview->setCurrentIndex(1);
    // Rendered even without a template, which empties the preview. The error message below
    // therefore appears over an empty preview and not over the pages of the previous report.
    const bool prepared = PrepareReport();
    if (!m_templateError.isEmpty())
        ShowError(tr("The report \"%1\" cannot be read.\n%2").arg(QFileInfo(m_loadedFile).fileName(), m_templateError));
    // A cancelled rendering keeps the zoom and the thumbnails as they were.
    if (prepared) {
        frxPreview->setZoomMode(ReportPreview::ZoomMode::PageWidth);
        thumbnails->setVisible(acnThumbnails->isChecked());
    }
    return prepared;
}

void TfrmZentaroMainReport::ShowStopBox()
{
    // Each call needs its FreeStopBox on each way out, or the window stays disabled.
    FfrmZentaroDlgMsgWithStopButton = new TfrmZentaroDlgMsgWithStopButton(this);
    FfrmZentaroDlgMsgWithStopButton->BindStop(acnCancel);
    SetBusy(true);
    FfrmZentaroDlgMsgWithStopButton->show();
    // The work that follows does not return to the event loop at once, so the box is drawn
    // immediately instead of waiting for a paint event.
    FfrmZentaroDlgMsgWithStopButton->repaint();
}

void TfrmZentaroMainReport::FreeStopBox()
{
    // Deleting a null pointer does nothing, so a call without a box only enables the window again.
    delete FfrmZentaroDlgMsgWithStopButton.data();
    FfrmZentaroDlgMsgWithStopButton = nullptr;
    SetBusy(false);
}

bool TfrmZentaroMainReport::PrepareReport()
{
    // No template means an empty document, and this counts as success: the caller gets true
    // although nothing was rendered.
    if (!m_template) {
        m_document.clear();
        frxPreview->setDocument(&m_document);
        thumbnails->setDocument(&m_document);
        UpdatePageStatus(frxPreview->currentPage(), 0);
        return true;
    }
    report::ReportData data;
    // If the data could not be opened, the template is rendered with no datasets instead of with
    // closed ones.
    if (DataSetsReady()) {
        data.dataSets.insert(QString::fromLatin1(kMainDataSetName), tabCollectionList);
        for (int i = 0; i < kReportDetailCount; ++i)
            data.dataSets.insert(QString::fromLatin1(kDetailNames[i]), detailQueries[size_t(i)]);
        data.dataSets.insert(QString::fromLatin1(kCustomFieldsName), cdsCustomFieldsNames);
    }
    data.moneyPattern = Settings->DisplayFormatShow;
    // Cleared before each run, since the flag keeps its value from an earlier Stop and would
    // cancel this rendering at once.
    m_stop = false;
    ShowStopBox();
    report::RenderControl control;
    control.cancel = &m_stop;
    // Processing events here is what lets the Stop click through during the rendering. The other
    // controls are disabled by then, so they cannot start a second job inside this one.
    control.progress = [this](int, int) {
        QCoreApplication::processEvents();
        if (onProgressStep)
            onProgressStep();
    };
    // The preview lets go of the pages while they are made anew.
    report::RenderResult result = report::RenderResult::Cancelled;
    try {
        result = report::renderReport(*m_template, data, m_document, control);
    } catch (...) {
        // The box must go and the window be enabled before the exception travels on; the handlers
        // further up only show the message.
        FreeStopBox();
        throw;
    }
    FreeStopBox();
    // The document is filled in place and keeps its address, so the previews have to be told that
    // its contents changed.
    frxPreview->documentChanged();
    thumbnails->documentChanged();
    frxPreview->setDocument(&m_document);
    thumbnails->setDocument(&m_document);
    return result == report::RenderResult::Done;
}

void TfrmZentaroMainReport::UpdatePageStatus(int page, int count)
{
    const QLocale locale;
    // Pages are counted from 0 inside and from 1 for the user: page 0 of 12 is shown as 1 and 12.
    // An empty document shows 0 for both.
    lblPageNumber->setText(locale.toString(count > 0 ? page + 1 : 0));
    lblPageCount->setText(locale.toString(count));
}

void TfrmZentaroMainReport::ZoomIn()
{
    frxPreview->zoomBy(0.25);
}

void TfrmZentaroMainReport::ZoomOut()
{
    frxPreview->zoomBy(-0.25);
}

void TfrmZentaroMainReport::Print(bool withDialog)
{
    // Without pages there is nothing to print, and neither the dialog nor the Stop box appears.
    if (m_document.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(lcbReportList->currentText());
    if (withDialog) {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    m_stop = false;
    ShowStopBox();
    report::PaintControl control;
    control.cancel = &m_stop;
    control.progress = [this](int, int) {
        QCoreApplication::processEvents();
        if (onProgressStep)
            onProgressStep();
    };
    const bool printed = report::paintPages(printer, m_document, control);
    FreeStopBox();
    // A print that was stopped or failed leaves the preview as it is; only a complete one has the
    // report rendered again.
    if (printed)
        PrepareAgain();
}

bool TfrmZentaroMainReport::ExportPdf(const QString& APath)
{
    m_stop = false;
    ShowStopBox();
    report::PaintControl control;
    control.cancel = &m_stop;
    control.progress = [this](int, int) {
        QCoreApplication::processEvents();
        if (onProgressStep)
            onProgressStep();
    };
    QString error;
    const bool ok = report::writePdf(m_document, APath, QString::fromLatin1(kAuthor), &error, control);
    FreeStopBox();
    // After a Stop the result is false too, but the user asked for that, so no error is shown. The
    // false result keeps ExportAction from opening the file.
    if (!ok && !m_stop)
        ShowError(error);
    return ok;
}

bool TfrmZentaroMainReport::ExportImages(const QString& APath, const char* AFormat)
{
    // One picture per page: the first under the chosen name, the others numbered after it.
    const QFileInfo info(APath);
    m_stop = false;
    ShowStopBox();
    bool ok = true;
    for (int i = 0; i < m_document.pageCount() && ok; ++i) {
        // Events are processed before the flag is tested, so a Stop click made during the previous
        // page takes effect before the next one is drawn. Pictures already written stay on the
        // disk.
        QCoreApplication::processEvents();
        if (onProgressStep)
            onProgressStep();
        if (m_stop) {
            ok = false;
            break;
        }
        // The page number goes between the base name and the extension: a report of three pages
        // saved as "coins.jpg" gives coins.jpg, coins.2.jpg and coins.3.jpg. completeBaseName
        // keeps earlier dots, so "my.list.jpg" continues with my.list.2.jpg.
        const QString path = i == 0 ? APath
                                    : info.dir().filePath(QStringLiteral("%1.%2.%3").arg(info.completeBaseName()).arg(i + 1).arg(info.suffix()));
        // A page that cannot be saved ends the loop through ok, so one message appears and not one
        // for each remaining page.
        ok = report::pageImage(m_document, i, 150).save(path, AFormat, 90);
        if (!ok && !m_stop)
            ShowError(tr("The file \"%1\" cannot be written.").arg(path));
    }
    FreeStopBox();
    return ok;
}

bool TfrmZentaroMainReport::ExportReport(const report::ReportExportFilter& AFilter)
{
    if (m_document.isEmpty())
        return false;
    TfrmZentaroExportDialog dialog(AFilter, lcbReportList->currentText() + AFilter.DefaultExt, m_document.pageCount(),
                                   frxPreview->currentPage(), this);
    // A hook may take the place of exec. It has to accept the dialog itself, because the result is
    // read right after it.
    if (onExportDialogShown)
        onExportDialogShown(dialog);
    else
        dialog.exec();
    if (dialog.result() != QDialog::Accepted)
        return false;
    // The job only points to the document and to the control object below, so both have to outlive
    // the writer called in the switch.
    report::ExportJob job;
    job.doc = &m_document;
    job.pages = dialog.Pages();
    job.filter = dialog.Settings();
    const QString path = dialog.FileName();

    m_stop = false;
    ShowStopBox();
    report::PaintControl control;
    control.cancel = &m_stop;
    control.progress = [this](int, int) {
        QCoreApplication::processEvents();
        if (onProgressStep)
            onProgressStep();
    };
    job.control = &control;
    QString error;
    bool ok = false;
    // The writers share one signature and report through ok and error. A format not listed leaves
    // ok false and the error empty, so the export ends without a message.
    switch (job.filter.Format) {
    case report::ExportFormat::Xlsx: ok = report::WriteXlsx(job, path, &error); break;
    case report::ExportFormat::Rtf: ok = report::WriteRtf(job, path, &error); break;
    case report::ExportFormat::Xml: ok = report::WriteSpreadsheetXml(job, path, &error); break;
    case report::ExportFormat::Html: ok = report::WriteHtml(job, path, &error); break;
    case report::ExportFormat::Text: ok = report::WriteText(job, path, &error); break;
    case report::ExportFormat::Csv: ok = report::WriteCsv(job, path, &error); break;
    case report::ExportFormat::Dbf: ok = report::WriteDbf(job, path, &error); break;
    case report::ExportFormat::Odt: ok = report::WriteOdt(job, path, &error); break;
    case report::ExportFormat::Ods: ok = report::WriteOds(job, path, &error); break;
    default: break;
    }
    FreeStopBox();
    if (!ok) {
        // A failure without a text, as for a format not listed above, is passed over silently.
        if (!error.isEmpty())
            ShowError(error);
        return false;
    }
    if (job.filter.OpenAfterExport && openExportedFile)
        openExportedFile(path);
    PrepareAgain();
    return true;
}

void TfrmZentaroMainReport::ExportAction(const QString& filter, const QString& suffix,
                                         const std::function<bool(const QString&)>& write, bool openAfter)
{
    QString path = FileDialogs().getSaveFileName(QString(), lcbReportList->currentText() + suffix, filter);
    // An empty path means that the file dialog was cancelled.
    if (path.isEmpty())
        return;
    // The suffix is added only to a name without any extension. For ".jpg", "coins" becomes
    // "coins.jpg", while "coins.JPG" and "coins.jpeg" stay as typed.
    if (!path.endsWith(suffix, Qt::CaseInsensitive) && QFileInfo(path).suffix().isEmpty())
        path += suffix;
    // The write functions show their own errors, so a failure or a Stop simply ends here: nothing
    // is opened and the preview is not renewed.
    if (!write(path))
        return;
    if (openAfter && openExportedFile)
        openExportedFile(path);
    PrepareAgain();
}

void TfrmZentaroMainReport::PrepareAgain()
{
    // Renders from the template in memory without reading the file again. If this rendering is
    // stopped, the zoom stays as it was.
    if (PrepareReport())
        frxPreview->setZoomMode(ReportPreview::ZoomMode::PageWidth);
}

void TfrmZentaroMainReport::EditPreview()
{
    FbNewReport = false;
    FbReportChanged = false;
    // The text of a new template is the starting point and remains so if no report is loaded or
    // its file can no longer be opened.
    QByteArray xml = report::newTemplateXml();
    if (!m_loadedFile.isEmpty()) {
        QFile file(m_loadedFile);
        if (file.open(QIODevice::ReadOnly))
            xml = file.readAll();
    }
    TfrmZentaroReportEditor editor(m_loadedFile, xml, Settings->UserReporsPath, this);
    editor.onPreview = [this](const QByteArray& text) {
        // The editor's text, shown without being saved.
        auto tmpl = report::parseTemplate(text);
        // Text that cannot be parsed leaves the last preview as it was, without a message from
        // here.
        if (!tmpl)
            return;
        // Replaces only the template in memory; m_loadedFile still names the saved file.
        m_template = std::make_unique<report::ReportTemplate>(std::move(*tmpl));
        if (PrepareReport())
            frxPreview->setZoomMode(ReportPreview::ZoomMode::PageWidth);
    };
    if (onEditorShown)
        onEditorShown(editor);
    else
        editor.exec();
    FbNewReport = editor.FbNewReport;
    FbReportChanged = editor.FbReportChanged;
    if (FbNewReport) {
        // The reload selects entry 0 with signals blocked. The new report is then looked up by its
        // path, which the list keeps as the entry's data.
        LoadReportList();
        const int index = lcbReportList->findData(editor.FileName());
        if (index >= 0) {
            // setCurrentIndex emits nothing if the index stays the same. A new report that sorts
            // to entry 0 is selected already, so the preview timer is started by hand; at entry 4
            // the change of index starts it.
            if (index == lcbReportList->currentIndex())
                tmrPreview->start();
            lcbReportList->setCurrentIndex(index);
        }
    } else {
        // The template as saved (what the editor previewed unsaved goes).
        Preview();
    }
}

void installReportWindow()
{
    // Registers a function that creates and runs the window, so callers can open it through the
    // framework without knowing this class.
    SetZentaroReportWindow([](QWidget* AParent, const QString& AFilter, const QString& AOrderBy) {
        // Created without owner, sized within the caller, shown modally, freed.
        TfrmZentaroMainReport window(nullptr);
        // Slightly smaller than the caller's top-level window: 1200 by 800 gives 1165 by 765.
        // Without a parent the size from the constructor stays.
        if (AParent)
            window.resize(AParent->window()->size() - QSize(35, 35));
        // The filter and the order must be set before exec, since showing the window starts the
        // loading that reads them.
        window.FsMainFormFilter = AFilter;
        window.FsMainOrderBy = AOrderBy;
        window.setWindowModality(Qt::ApplicationModal);
        window.exec();
    });
}
