// The collection page's export and print commands: the hand-over to the export windows, the
// exports of the shown list view, the print link with its status texts and its page pictures,
// the saving of pictures, the sample-data file, the skin geometry and the footer command.

#include "CollectionTestSupport.h"
#include "../support/ScriptedMessageService.h"

#include "collection/FormZentaroCollection.h"
#include "collection/ZentaroCollectionListViews.h"
#include "collection/ZentaroCollectionQuickFilterPane.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroDataBaseManagment.h"
#include "data/ZentaroSampleDataExport.h"
#include "framework/DataModuleHalvard.h"
#include "framework/HvxFileDialogs.h"
#include "framework/ZentaroExportWindows.h"
#include "framework/ZentaroPageHost.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/GridPrintLink.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PropertyGrid.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QXmlStreamReader>

#include "support/ZipMembers.h"

namespace {

// The encoded bytes themselves matter here: tests compare exported files and imported fields with
// this very array, not with decoded pixels.
QByteArray jpeg(int ASize, QColor AColour)
{
    QImage image(ASize, ASize, QImage::Format_RGB32);
    image.fill(AColour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Answers the file dialogs with fixed names and records what they were asked.
class ScriptedDialogs : public HvxFileDialogs
{
public:
    // The object installs itself for its own lifetime. The destructor sets the hook to null and
    // not to an earlier object, so two of these must not overlap.
    ScriptedDialogs() { SetFileDialogs(this); }
    ~ScriptedDialogs() override { SetFileDialogs(nullptr); }
    QString getOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString getSaveFileName(const QString&, const QString& AStart, const QString& AFilter) override
    {
        starts << AStart;
        filters << AFilter;
        return answer;
    }
    QString getExistingDirectory(const QString&, const QString& AStart) override
    {
        starts << AStart;
        return folder;
    }
    // An empty answer acts as a cancelled dialog, so a test has to set answer or folder before it
    // triggers a command that needs a name.
    QString answer;
    QString folder;
    // Filled by the save dialog and the folder dialog alike, while filters grows only with save
    // dialogs; the two lists need not match index by index.
    QStringList starts;
    QStringList filters;
};

class CollectionExportCommandsTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        Settings->PageSize = 1000;
        Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
        path = newDatabase();
        {
            auto att = attach(path);
            ids = FillCollectionFixture(*att);
            // The sample file names countries and keywords by these numbers and not by their IDs,
            // which lets the import test find them again under other IDs in a second database.
            att->execute(QStringLiteral("UPDATE CON_COUNTRY SET UNIQUE_NUMBER = 99501 WHERE ID = 9001"));
            att->execute(QStringLiteral("UPDATE CON_COUNTRY SET UNIQUE_NUMBER = 99502 WHERE ID = 9002"));
            att->execute(QStringLiteral("UPDATE CON_KEYWORDS SET UNIQUE_NUMBER = 99601 WHERE ID = 9201"));
            att->execute(QStringLiteral("UPDATE CON_KEYWORDS SET UNIQUE_NUMBER = 99602 WHERE ID = 9202"));
            // Small and large hold the same bytes, so the expected value does not depend on which
            // is used. The back stays empty, which the picture-saving test relies on.
            att->execute(QStringLiteral("UPDATE CON_COLLECTION SET IMAGE_FRONT_SMALL = ?, IMAGE_FRONT_LARGE = ? WHERE ID = 1"),
                         {front, front});
            // The length 22 must be given because the first byte is zero; without it the array
            // would end up empty. The content is no valid picture, so only an unchanged copy can
            // match later.
            att->execute(QStringLiteral("INSERT INTO CON_IMAGE (COL_ID, NAME, POS, IMAGE, COLNECT_ADD) VALUES (1, 'own', 1, ?, 0)"),
                         {QByteArray("\x00\x01 own picture bytes \xff", 22)});
        }
        ASSERT_TRUE(dm->SetConnection(path));
        // Created before the page and released after it in TearDown, so it is there for as long as
        // the page lives.
        lists = std::make_unique<TDMZentaroList>();
        openPage();
    }
    void TearDown() override
    {
        // The installed openers capture this fixture, so they must be gone before it is destroyed.
        // The loop also runs after tests that installed none.
        for (int w = 0; w < ZentaroExportWindowCount; ++w)
            SetZentaroExportWindowOpener(TZentaroExportWindow(w), nullptr);
        page.reset();
        lists.reset();
        DataModuleTest::TearDown();
    }
    void openPage()
    {
        page = std::make_unique<TfrmZentaroCollection>();
        page->resize(1200, 700);
        page->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow && page->tabCollectionList->active(); }, 10000));
    }
    // The outer loop runs over the IDs, not the rows, so records are selected in the order given:
    // {4, 1, 2} is later expected back as "4", "1", "2". The old selection is dropped first, and
    // an ID not in the list selects nothing.
    void select(const QList<qint64>& AItems)
    {
        Query& list = *page->tabCollectionList;
        GridView* view = page->dbgList->activeView();
        view->selectionModel()->clearSelection();
        const int idField = list.fieldIndex(QStringLiteral("ID"));
        for (qint64 id : AItems)
            for (int row = 0; row < list.recordCount(); ++row)
                if (list.valueAt(row, idField).toLongLong() == id)
                    view->selectionModel()->select(page->dsCollectionList->index(row, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Installs stand-ins of the three export windows that record their hand-over.
    void installWindows()
    {
        // The window number w is captured by value, so each opener writes to its own slot. The
        // hand-over is copied there and can be read after the command has returned.
        for (int w = 0; w < ZentaroExportWindowCount; ++w)
            SetZentaroExportWindowOpener(TZentaroExportWindow(w), [this, w](QWidget*, const TZentaroExportHandOver& AHandOver) {
                handOvers[w] = AHandOver;
                ++opened[w];
            });
    }
    // Reads the status text by row number, without moving the focused record. An ID that is not in
    // the list gives an empty string, the same as an item without a status.
    QString statusOf(qint64 AId)
    {
        const Query& list = *page->tabCollectionList;
        for (int row = 0; row < list.recordCount(); ++row)
            if (list.valueAt(row, list.fieldIndex(QStringLiteral("ID"))).toLongLong() == AId)
                return list.valueAt(row, list.fieldIndex(QStringLiteral("STATUS_NAME"))).toString();
        return {};
    }
    // Adds ACount items named "Bulk n" with a long text in SERIES.
    void addItems(int ACount)
    {
        // IDs start at 1000, away from the fixture's. The number is padded to three digits, so i =
        // 7 gives "Bulk 007". The page does not see the rows until its list is read again.
        auto att = attach(path);
        for (int i = 0; i < ACount; ++i)
            att->execute(QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME, SERIES, ISSUED_YEAR) VALUES (?, ?, ?, 2001)"),
                         {QVariant(1000 + i), QVariant(QStringLiteral("Bulk %1").arg(i, 3, 10, QLatin1Char('0'))),
                          QVariant(QStringLiteral("A rather long series name that wraps onto a second line in print %1").arg(i))});
    }

    // Initialised with the fixture object, so it is ready when SetUp stores it, and it later
    // serves as the expected value.
    QByteArray front = jpeg(120, QColor(200, 120, 40));
    QString path;
    CollectionFixtureIds ids;
    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<TfrmZentaroCollection> page;
    // Both arrays are indexed by the number of the export window. A slot keeps the last hand-over,
    // and opened counts the calls since the start of the test.
    TZentaroExportHandOver handOvers[ZentaroExportWindowCount];
    int opened[ZentaroExportWindowCount] = {};
};

TEST_F(CollectionExportCommandsTest, EachExportWindowReceivesTheCountsTheSelectionAndItsOwnFieldLists)
{
    // Has to be checked before installWindows, as the command depends on an opener being present.
    EXPECT_FALSE(page->acnExportDataToTXT->isEnabled()) << "no window installed in this test program";
    installWindows();
    // Sorting by a known column gives the hand-overs something definite to carry: an ORDER BY text
    // for the text and HTML windows, the plain field name for the image window.
    page->tvListOnColumnHeaderClick(QStringLiteral("ISSUED_YEAR"), false);
    // The bottom grids of the focused item have their columns.
    ASSERT_TRUE(page->tabCollectionList->locate(QStringLiteral("ID"), QVariant(1)));
    // These three loads give the bottom grids their columns; the text export below is expected to
    // pass on non-empty lists for all three.
    page->SetDataSetQuantites();
    page->SetDataSetPurchases();
    page->SetDataSetSales();

    // One selected record is the edge case: it is counted as 1, yet no ID list is handed over.
    // With the three records selected further down, count and IDs are both filled.
    select({3});
    page->acnExportDataToTXTExecute();
    const TZentaroExportHandOver& txt = handOvers[int(TZentaroExportWindow::ExportDataToTXT)];
    ASSERT_EQ(opened[0], 1);
    EXPECT_EQ(txt.FiAllItems, 4);
    EXPECT_EQ(txt.FiMainFormItems, 4);
    EXPECT_EQ(txt.FiSelectedItems, 1);
    EXPECT_TRUE(txt.FstItemsIDs.isEmpty()) << "one selected record is no choice of items";
    EXPECT_EQ(txt.FsMainFormFilter, page->BuildWhereClause());
    EXPECT_EQ(txt.FsMainFormSortOrder, page->BuildOrderByClause());
    EXPECT_TRUE(txt.FstExportFieldsMainForm.contains(QStringLiteral("NAME")));
    EXPECT_EQ(txt.FstExportFieldsMainForm, page->dbgList->activeView()->visibleColumns());
    EXPECT_FALSE(txt.FstExportFieldsQuantitiesMainForm.isEmpty());
    EXPECT_FALSE(txt.FstExportFieldsPurchasesMainForm.isEmpty());
    EXPECT_FALSE(txt.FstExportFieldsSalesMainForm.isEmpty());
    EXPECT_EQ(txt.FstExportFieldsQuantitiesMainForm, page->dbgQuantites->visibleColumns());

    // Selected out of numeric order, so the check on FstItemsIDs also proves that the order of
    // selection is kept.
    select({4, 1, 2});
    page->acnExportDataToHTMLExecute();
    const TZentaroExportHandOver& html = handOvers[int(TZentaroExportWindow::ExportDataToHTML)];
    EXPECT_EQ(html.FiSelectedItems, 3);
    EXPECT_EQ(html.FstItemsIDs, (QStringList{"4", "1", "2"}));
    EXPECT_FALSE(html.FstExportFieldsMainForm.isEmpty());
    EXPECT_FALSE(html.FsMainFormSortOrder.isEmpty());
    EXPECT_TRUE(html.FstExportFieldsQuantitiesMainForm.isEmpty());
    EXPECT_TRUE(html.FstExportFieldsPurchasesMainForm.isEmpty());
    EXPECT_TRUE(html.FstExportFieldsSalesMainForm.isEmpty());

    // The selection is still the one made for HTML. This window gets the sort fields as a list of
    // names, so the ORDER BY text and the field list have to be empty.
    page->acnExportImagesExecute();
    const TZentaroExportHandOver& images = handOvers[int(TZentaroExportWindow::ExportImages)];
    EXPECT_EQ(images.FstItemsIDs, (QStringList{"4", "1", "2"}));
    EXPECT_EQ(images.FstMainFormSortFields, QStringList{QStringLiteral("ISSUED_YEAR")});
    EXPECT_TRUE(images.FsMainFormSortOrder.isEmpty());
    EXPECT_TRUE(images.FstExportFieldsMainForm.isEmpty());
}

TEST_F(CollectionExportCommandsTest, TheGridExportsWriteThePageAsShownAndReloadStaleStatusesFirst)
{
    ScriptedMessageService messages;
    ScriptedDialogs dialogs;
    // Fixes the view to be exported, so the result does not depend on the one the page opened
    // with.
    page->SetActiveListView(lvListDetails);

    // XML: every row of the page, the status names joined by "/ ".
    dialogs.answer = tempPath(QStringLiteral("view.xml"));
    page->acnExportViewXML->trigger();
    EXPECT_EQ(dialogs.filters.value(0), QStringLiteral("XML Document (*.xml)"));
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("Export successfully completed.")));
    QFile xmlFile(dialogs.answer);
    ASSERT_TRUE(xmlFile.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&xmlFile);
    int rows = 0;
    QStringList cells;
    // Row elements are only counted, and the loop then meets their cells. Reading a cell's text
    // moves the reader past its end tag. Broken XML also ends the loop, because atEnd() turns true
    // on an error.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("Row"))
            ++rows;
        else if (xml.name() == QLatin1String("Cell"))
            cells << xml.readElementText();
    }
    EXPECT_EQ(rows, page->tabCollectionList->recordCount());
    const QString delta = statusOf(4);
    // Without a comma the replacement below would change nothing and the check would prove
    // nothing. A text "A,B" has to appear in the file as "A/ B".
    ASSERT_TRUE(delta.contains(QLatin1Char(','))) << delta.toStdString();
    EXPECT_TRUE(cells.contains(QString(delta).replace(QLatin1Char(','), QStringLiteral("/ "))))
        << cells.join(QLatin1Char('|')).toStdString();
    // The page and its grid both carry an export state, and both must be back to normal once the
    // command is done.
    EXPECT_FALSE(page->FbExport);
    EXPECT_FALSE(page->dbgList->exporting());

    // XLSX: the names are text cells.
    dialogs.answer = tempPath(QStringLiteral("view"));
    page->acnExportViewXLSX->trigger();
    const QString xlsx = tempPath(QStringLiteral("view.xlsx"));
    ASSERT_TRUE(QFile::exists(xlsx)) << "the extension is added";
    // A workbook may keep its texts in the shared table or in the sheet itself, so both parts are
    // searched together. The apostrophe may be written plainly or as an XML entity.
    const QByteArray strings = zipMember(xlsx, "xl/sharedStrings.xml") + zipMember(xlsx, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(strings.contains("Beta O&apos;Brien") || strings.contains("Beta O'Brien")) << strings.constData();
    EXPECT_TRUE(strings.contains("1990"));

    // HTML proposes index.html.
    dialogs.answer = tempPath(QStringLiteral("page.html"));
    page->acnExportViewHTML->trigger();
    EXPECT_TRUE(dialogs.starts.last().endsWith(QStringLiteral("index.html")));
    EXPECT_TRUE(fileBytes(dialogs.answer).contains("Gamma"));

    // Stale status columns: the list is read again first.
    attach(path)->execute(QStringLiteral("UPDATE CON_COLLECTION SET NAME = 'Renamed' WHERE ID = 3"));
    // The row was changed directly in the database, so the page still holds the old name.
    // "Renamed" can reach the file only if this flag makes the command read the list again, and
    // the flag must be cleared afterwards.
    page->FbExportRefreshMainDataSet = true;
    page->acnExportViewHTML->trigger();
    EXPECT_FALSE(page->FbExportRefreshMainDataSet);
    EXPECT_TRUE(fileBytes(dialogs.answer).contains("Renamed"));

    // A cancelled dialog ends the command quietly.
    messages.clear();
    dialogs.answer.clear();
    page->acnExportViewXML->trigger();
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(CollectionExportCommandsTest, PageFileNamesPutThePageNumberInPlaceOfTheExtension)
{
    // The chosen extension is dropped and the page number goes in front of the new one, unpadded:
    // "coins.png" with ".jpg" and page 12 would give "coins12.jpg". Percent signs belong to the
    // name and must not act as placeholders, so "100%.png" becomes "100%1.jpg" and "%s%n" passes
    // through unchanged.
    const struct
    {
        const char* chosen;
        const char* extension;
        int page;
        const char* file;
    } cases[] = {
        {"/out/coins.png", ".jpg", 1, "/out/coins1.jpg"},
        {"/out/coins", ".jpg", 2, "/out/coins2.jpg"},
        {"/out/coins.jpg", ".bmp", 3, "/out/coins3.bmp"},
        {"/out/100%.png", ".jpg", 1, "/out/100%1.jpg"},
        {"/out/%s%n.jpg", ".jpg", 12, "/out/%s%n12.jpg"},
    };
    for (const auto& c : cases) {
        const QString mask = TfrmZentaroCollection::ExportPagesFileMask(QString::fromUtf8(c.chosen), QString::fromLatin1(c.extension));
        EXPECT_EQ(TfrmZentaroCollection::ExportPageFileName(mask, c.page), QString::fromUtf8(c.file)) << c.chosen;
    }
    // A single picture gets no number, but its extension is likewise replaced, or added if there
    // is none.
    EXPECT_EQ(TfrmZentaroCollection::ExportImageFileName(QStringLiteral("/out/pic.png")), QStringLiteral("/out/pic.jpg"));
    EXPECT_EQ(TfrmZentaroCollection::ExportImageFileName(QStringLiteral("/out/pic")), QStringLiteral("/out/pic.jpg"));
}

TEST_F(CollectionExportCommandsTest, ThePrintLinkPrintsTheStatusesAsWordsPerView)
{
    const QString delta = statusOf(4);  // Have and Wish
    const QStringList names = delta.split(QLatin1Char(','));
    ASSERT_EQ(names.size(), 2);
    const QString joined = names.join(QStringLiteral("/ "));
    // The short form takes the first letter of each name, so "Have" and "Wish" would give "H/ W".
    const QString letters = names[0].left(1) + QStringLiteral("/ ") + names[1].left(1);
    int deltaRow = -1, gammaRow = -1;
    const Query& list = *page->tabCollectionList;
    // Printing is addressed by row, and an item's row depends on the sort order, so both rows are
    // looked up by ID.
    for (int row = 0; row < list.recordCount(); ++row) {
        const qint64 id = list.valueAt(row, list.fieldIndex(QStringLiteral("ID"))).toLongLong();
        if (id == 4)
            deltaRow = row;
        if (id == 3)
            gammaRow = row;
    }
    // The plain details view prints letters, the other views whole names. The card details view
    // also puts the caption into the text: a colon and 15 spaces stand before the names, and with
    // no status only " Status" remains, without the colon.
    const struct
    {
        int view;
        int row;
        QString text;
    } cases[] = {
        {lvListDetails, deltaRow, letters},
        {lvListDetailsPicture, deltaRow, joined},
        {lvListCardDetails, deltaRow, QStringLiteral(" Status:") + QString(15, QLatin1Char(' ')) + joined},
        {lvListCardPicture, deltaRow, joined},
        {lvListDetails, gammaRow, QString()},
        {lvListCardDetails, gammaRow, QStringLiteral(" Status")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(page->PrintStatusText(c.view, c.row), c.text) << c.view << " row " << c.row;
}

TEST_F(CollectionExportCommandsTest, JpgExportWritesOnePictureFilePerPrintedPageOfTheLinksGrid)
{
    addItems(120);
    page->reloadListFromControls();
    // The fixture's 4 items plus the 120 added ones; the rows were written past the page, hence
    // the reload.
    ASSERT_EQ(page->tabCollectionList->recordCount(), 124);
    ScriptedMessageService messages;
    ScriptedDialogs dialogs;
    page->SetActiveListView(lvListDetails);
    ui::GridPrintLink* previewed = nullptr;
    // The hook is a static member and not part of this page, so its old value is kept and put back
    // in the last line of the test.
    const auto savedPreview = TfrmZentaroCollection::ShowPrintPreview;
    // Stands in for the preview window: it notes the link and builds the report, which makes the
    // page count available. Each print command calls it again, so previewed follows the latest
    // one.
    TfrmZentaroCollection::ShowPrintPreview = [&](ui::GridPrintLink& ALink, QWidget*) {
        previewed = &ALink;
        ALink.rebuildReport();
    };
    page->acnPrintCurrentView->trigger();
    ASSERT_NE(previewed, nullptr);
    EXPECT_EQ(previewed->grid(), page->dbgList->tvListDetails);
    EXPECT_EQ(previewed->settings.orientation, QPageLayout::Landscape);
    EXPECT_TRUE(previewed->settings.showHeaders);
    const int pages = previewed->pageCount();
    // With more than two pages the first and last file names below are different files.
    ASSERT_GT(pages, 2) << "long series names wrap, so rows take two lines";

    const QDir out(tempPath(QStringLiteral("pages")));
    QDir().mkpath(out.path());
    // Both names lead to the same files, coins1.jpg and so on. The second round therefore meets
    // existing files, needs one Yes for each page, and must leave the number of files as it was.
    for (const char* name : {"coins.png", "coins"}) {
        dialogs.answer = out.filePath(QString::fromLatin1(name));
        page->acnExportViewJPG->trigger();
        QStringList files = out.entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(files.size(), pages) << name;
        EXPECT_TRUE(files.contains(QStringLiteral("coins1.jpg")));
        EXPECT_TRUE(files.contains(QStringLiteral("coins%1.jpg").arg(pages)));
        EXPECT_FALSE(QImage(out.filePath(QStringLiteral("coins1.jpg"))).isNull());
        // The second round replaces the files: the question is answered Yes.
        for (int i = 0; i < pages; ++i)
            messages.queueAnswer(TMsgDlgBtn::mbYes);
    }

    // After "Print Cumulative View" the pictures are the overview's pages.
    page->acnPrintCurrentViewCumulative->trigger();
    // The link now holds the overview grid. The picture export follows the link and not the list
    // on screen, so its file count has to match the overview's pages.
    EXPECT_EQ(previewed->grid(), page->dbgCumulative);
    const int overviewPages = previewed->pageCount();
    const QDir cumulative(tempPath(QStringLiteral("cumulative")));
    QDir().mkpath(cumulative.path());
    // The percent sign right before the page number yields "sums%1.bmp", which looks like a
    // QString placeholder; it has to reach the disk as it stands.
    dialogs.answer = cumulative.filePath(QStringLiteral("sums%.bmp"));
    page->acnExportViewBMP->trigger();
    EXPECT_EQ(cumulative.entryList(QDir::Files).size(), overviewPages);
    EXPECT_TRUE(QFile::exists(cumulative.filePath(QStringLiteral("sums%1.bmp"))));
    TfrmZentaroCollection::ShowPrintPreview = savedPreview;
}

TEST_F(CollectionExportCommandsTest, SaveImageWritesOnlyThePicturesThereAreAndAdditionalOnesByteForByte)
{
    ScriptedMessageService messages;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(page->tabCollectionList->locate(QStringLiteral("ID"), QVariant(1)));
    // The chosen extension gives way to a side mark and .jpg, so "front.png" becomes
    // "front_F.jpg". Equal bytes show that the stored picture is written without being encoded
    // again.
    dialogs.answer = tempPath(QStringLiteral("front.png"));
    page->acnExportImageMain->trigger();
    EXPECT_TRUE(dialogs.starts.last().contains(QStringLiteral("Image_")));
    EXPECT_EQ(fileBytes(tempPath(QStringLiteral("front_F.jpg"))), front);
    // Item 1 has no back picture, so the command must not leave an empty file for that side.
    EXPECT_FALSE(QFile::exists(tempPath(QStringLiteral("front_B.jpg"))));

    // Reads the additional pictures of the focused item 1, from which the next command takes its
    // bytes.
    page->SetDataSetImages();
    ASSERT_TRUE(page->tabImages->active());
    ASSERT_GT(page->tabImages->recordCount(), 0);
    dialogs.answer = tempPath(QStringLiteral("extra"));
    page->acnExportImageAdditional->trigger();
    EXPECT_EQ(fileBytes(tempPath(QStringLiteral("extra.jpg"))), QByteArray("\x00\x01 own picture bytes \xff", 22));
}

TEST_F(CollectionExportCommandsTest, TheSampleFileCarriesThePageIntoANewDatabase)
{
    ScriptedMessageService messages;
    ScriptedDialogs dialogs;
    dialogs.folder = tempPath(QStringLiteral("sample"));
    // The folder has to exist beforehand; with a missing one the command reports an error, as the
    // next test shows.
    QDir().mkpath(dialogs.folder);
    page->btnDebugExport->click();
    const QByteArray text = fileBytes(dialogs.folder + QStringLiteral("/SampleData.dat"));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(text.count("-----\r\n"), page->tabCollectionList->recordCount());
    EXPECT_EQ(text.count('\n'), text.count("\r\n")) << "every line ends with CR LF";

    // The records as the reader joins them: 38 fields.
    QList<QStringList> records;
    QString record;
    // A long field runs over several lines, so lines are joined without a separator until "-----"
    // closes the record, and only then is it split at the semicolons. The text ends with a line
    // break, so the last piece is empty and adds nothing.
    for (const QByteArray& line : text.split('\n')) {
        // Splitting at LF leaves the CR at the end of each line; it has to go before the
        // comparison with "-----".
        const QString l = QString::fromUtf8(line).chopped(line.endsWith('\r') ? 1 : 0);
        if (l == QLatin1String("-----")) {
            records << record.split(QLatin1Char(';'));
            record.clear();
        } else {
            record += l;
        }
    }
    ASSERT_EQ(records.size(), 4);
    for (const QStringList& r : records) {
        // Must be an ASSERT, as the checks below index up to field 37.
        ASSERT_EQ(r.size(), 38);
        if (r[0] == QLatin1String("Gamma")) {
            EXPECT_TRUE(r[2].isEmpty()) << "no country";
            for (int f : {33, 34, 36, 37})
                EXPECT_TRUE(r[f].isEmpty()) << f;
        }
        // The country appears by its unique number 99501 and not by its ID 9001, and the date in
        // year-month-day form. Base64 contains no semicolon, so the picture survives the split
        // into fields.
        if (r[0] == QLatin1String("Alpha")) {
            EXPECT_EQ(r[2], QStringLiteral("99501"));
            EXPECT_EQ(r[15], QStringLiteral("1990-03-01"));
            EXPECT_EQ(QByteArray::fromBase64(r[33].toLatin1()), front);
        }
    }
    // Takes the first line of the wrapped picture text and looks for it in the file. At 76
    // characters a line, each full line carries 57 bytes.
    EXPECT_TRUE(text.contains(SampleDataBase64Lines(front).split('\r').first())) << "pictures in lines of 76";
    for (const QByteArray& line : text.split('\n'))
        EXPECT_LE(line.size(), 200);

    // Read into a new database: the same items, keywords, statuses and pictures.
    const QString other = newDatabase(QStringLiteral("other.fdb"));
    auto att = attach(other);
    // The same unique numbers as in the source, but other IDs. The imported Alpha must therefore
    // point to 7001 and 7201, which shows that the import matches by number.
    att->execute(QStringLiteral("INSERT INTO CON_COUNTRY (ID, NAME, SYS, UNIQUE_NUMBER) VALUES (7001, 'Countria', 0, 99501)"));
    att->execute(QStringLiteral("INSERT INTO CON_KEYWORDS (ID, NAME, SYS, UNIQUE_NUMBER) VALUES (7201, 'K1', 0, 99601)"));
    EXPECT_EQ(ImportSampleData(*att, dialogs.folder + QStringLiteral("/SampleData.dat")), 4);
    const QVariantList alpha = att->queryRows(QStringLiteral(
        "SELECT COU_ID, IMAGE_FRONT_SMALL, FIRST_ISSUED_DATE, CATALOG_NUMBER FROM CON_COLLECTION WHERE NAME = 'Alpha'")).value(0);
    // If no row is named Alpha, value(0) returns an empty list, and this check stops the test
    // before the fields are read.
    ASSERT_EQ(alpha.size(), 4);
    EXPECT_EQ(alpha[0].toLongLong(), 7001);
    EXPECT_EQ(alpha[1].toByteArray(), front);
    EXPECT_EQ(alpha[2].toDate(), QDate(1990, 3, 1));
    EXPECT_EQ(alpha[3].toString(), QStringLiteral("KM# 12"));
    EXPECT_EQ(att->queryValue(QStringLiteral("SELECT COUNT(*) FROM CON_COL_KEY_LINK L JOIN CON_COLLECTION C ON C.ID = L.COL_ID "
                                             "WHERE C.NAME = 'Alpha' AND L.KEY_ID = 7201")).toInt(), 1);
    // Counts the link rows of one item by its name, because the import gives items their own IDs
    // in the new database.
    const auto statusCount = [&](const char* AName) {
        return att->queryValue(QStringLiteral("SELECT COUNT(*) FROM CON_COL_STA_LINK L JOIN CON_COLLECTION C ON C.ID = L.COL_ID "
                                              "WHERE C.NAME = '%1'").arg(QLatin1String(AName))).toInt();
    };
    EXPECT_EQ(statusCount("Delta"), 2);
    EXPECT_EQ(statusCount("Gamma"), 0);
}

TEST_F(CollectionExportCommandsTest, AnUncreatableSampleFileIsReportedByName)
{
    ScriptedMessageService messages;
    ScriptedDialogs dialogs;
    // This folder is never created, so the file cannot be either. Comparing the whole message list
    // also rules out a success message after the error.
    dialogs.folder = tempPath(QStringLiteral("missing/folder"));
    page->btnDebugExport->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Could not create file: SampleData.dat")});
}

TEST_F(CollectionExportCommandsTest, TheSkinPlacesTheDetailsGridAndSetsItsStyles)
{
    // The variable is not used again by name; it keeps the object alive while the lines below
    // change the skin through DMHalvard.
    const auto halvard = std::make_unique<TDMHalvard>();
    // The extra width is always one more than the shift to the left. With x = -20 and a width 21
    // above the panel's, the right edge lies one pixel beyond the panel. Top and bottom also reach
    // one pixel past it, by y = -1 and a height 2 greater.
    const struct
    {
        const char* skin;
        int left;
        int extraWidth;
        bool styled;
    } cases[] = {
        {"Office2010Blue", -20, 21, true},
        {"Office2007Blue", -17, 18, false},
        {"Lilian", -15, 16, false},
    };
    QWidget* panel = page->vgDetails->parentWidget();
    for (const auto& c : cases) {
        DMHalvard->SkinController.SkinName = QString::fromLatin1(c.skin);
        page->SetFormColorStyle();
        EXPECT_EQ(page->vgDetails->x(), c.left) << c.skin;
        EXPECT_EQ(page->vgDetails->y(), -1) << c.skin;
        EXPECT_EQ(page->vgDetails->width() - panel->width(), c.extraWidth) << c.skin;
        EXPECT_EQ(page->vgDetails->height() - panel->height(), 2) << c.skin;
        // An invalid background means that the skin sets none. Going from the styled skin to the
        // others also checks that its colours are removed again.
        for (PropertyGrid* grid : {page->vgDetails, page->vgCumulativeTotal}) {
            EXPECT_EQ(grid->categoryBackground().isValid(), c.styled) << c.skin;
            EXPECT_EQ(grid->headerBackground().isValid(), c.styled) << c.skin;
        }
    }
    // The place holds when the panel changes size.
    page->resize(1300, 760);
    QTest::qWait(20);
    // The loop ended on "Lilian", so its extra width of 16 still applies at the new panel size.
    EXPECT_EQ(page->vgDetails->width() - panel->width(), 16);
    DMHalvard->SkinController.SkinName = QStringLiteral("Office2010Blue");
}

TEST_F(CollectionExportCommandsTest, TheFooterCommandTogglesTableViewsOnlyAndTwiceRestores)
{
    page->SetActiveListView(lvListDetails);
    // The starting state is read and not assumed, so the test holds whether the footer is on or
    // off at first.
    const bool before = page->dbgList->footerVisible(lvListDetails);
    page->acnGridShowFooterExecute();
    EXPECT_NE(page->dbgList->footerVisible(lvListDetails), before);
    page->acnGridShowFooterExecute();
    EXPECT_EQ(page->dbgList->footerVisible(lvListDetails), before);

    page->SetActiveListView(lvListCardDetails);
    // In a card view the command must do nothing: no footer appears there, and the setting of the
    // table view stays as it was.
    page->acnGridShowFooterExecute();
    EXPECT_FALSE(page->dbgList->footerVisible(lvListCardDetails));
    EXPECT_EQ(page->dbgList->footerVisible(lvListDetails), before);
}

} // namespace

namespace {

TEST_F(CollectionExportCommandsTest, ALanguageChangeEmptiesTheSearchAndReloadsTheListOnce)
{
    page->dbeFilterString->setText(QStringLiteral("Alpha"));
    // The search cuts the list to one row, so that the return to 4 rows can be seen.
    page->dbeFilterStringPropertiesButtonClick(0);
    ASSERT_EQ(page->tabCollectionList->recordCount(), 1);
    int loads = 0;
    // Connected only after the search has loaded its result, so the counter covers the language
    // change alone. Clearing the search and reloading must not each cause a load.
    QObject::connect(page.get(), &TfrmZentaroCollection::MainListLoaded, [&loads] { ++loads; });
    page->LanguageChanged();
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(page->FFilterString.isEmpty());
    EXPECT_EQ(page->tabCollectionList->recordCount(), 4);
}

} // namespace

namespace {

// The main window as the pane button sees it: only its navigation pane.
class NavigationPaneHost : public TZentaroPageHost
{
public:
    TZentaroHomeRequests HomeRequests() const override { return {}; }
    void ClearHomeRequests() override {}
    bool CommandEnabled(const QString&) const override { return false; }
    bool TriggerCommand(const QString&) override { return false; }
    Ribbon* PageRibbon() const override { return nullptr; }
    QWidget* ProgressStrip() const override { return nullptr; }
    void SetStatusPanelText(int, const QString&) override {}
    // The page reads this state to decide which way to switch, and the setter below stores the
    // answer, so two clicks lead back to the start.
    bool NavigationPaneCollapsed() const override { return collapsed; }
    void SetNavigationPaneCollapsed(bool ACollapsed) override { collapsed = ACollapsed; }
    bool collapsed = false;
};

TEST_F(CollectionExportCommandsTest, ThePaneButtonCollapsesAndExpandsTheNavigationPane)
{
    NavigationPaneHost host;
    // Installed after the page was opened in SetUp, so the button must look up the host when
    // clicked. It is removed at the end because it lives only as long as this test.
    SetZentaroPageHost(&host);
    page->imgbtnNavBar->click();
    EXPECT_TRUE(host.collapsed);
    page->imgbtnNavBar->click();
    EXPECT_FALSE(host.collapsed);
    SetZentaroPageHost(nullptr);
}

} // namespace

namespace {

TEST_F(CollectionExportCommandsTest, TheStatusBoxClosesToItsCaptionAndItsHandleShowsOnlyWhileOpen)
{
    TZentaroCollectionQuickFilterPane* pane = page->quickFilterPane();
    pane->show();
    // The argument determines the open height: 96 gives 215 and 120 gives 224.
    pane->InitStatusBox(96);
    ASSERT_EQ(pane->gbViewByStatus->height(), 215);
    // isHidden() tells whether the handle itself was hidden, regardless of whether the windows
    // around it are on screen.
    EXPECT_FALSE(pane->spQuickFilter->isHidden());
    pane->imgbtnStatus->click();
    EXPECT_EQ(pane->gbViewByStatus->height(), 21);
    EXPECT_TRUE(pane->spQuickFilter->isHidden());
    // Opening again must restore the full 215 and not keep the closed height of 21.
    pane->imgbtnStatus->click();
    EXPECT_EQ(pane->gbViewByStatus->height(), 215);
    EXPECT_FALSE(pane->spQuickFilter->isHidden());
    // A second call while the box is open must apply the new height at once.
    pane->InitStatusBox(120);
    EXPECT_EQ(pane->gbViewByStatus->height(), 224);
}

} // namespace
