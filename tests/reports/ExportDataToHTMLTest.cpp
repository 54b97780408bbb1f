// The HTML export and the picture export over a small collection: the markup written, the
// pages read, the picture files and their rule for existing files, the named settings, the
// stop, the destination checks and the folder button.

#include "../data/DataModuleZentaroTestSupport.h"

#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroExportHTML.h"
#include "platform/firebird/Firebird.h"
#include "reports/FormZentaroExportDataToHTML.h"
#include "reports/FormZentaroExportImages.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTimer>

namespace {

// The three bytes of the UTF-8 byte order mark, which index.html must start with.
const QByteArray kBom = "\xEF\xBB\xBF";

// Gives each test a new database, a connected data module and an output path below the temporary
// folder. Tests reach the exports in two ways: through the dialogs, with openHTML, openImages and
// exportHTML, or by calling the writers directly, as runHTML does, which leaves out the dialogs'
// checks and questions.
class ExportHTMLTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, because the lines below use its settings and data module.
        DataModuleTest::SetUp();
        Settings->IniExportHTMLUserSettings = Settings->UserStuffPath + QStringLiteral("ExportHTML.ini");
        Settings->BackupFolder = tempPath(QStringLiteral("backup/"));
        QDir().mkpath(Settings->BackupFolder);
        // Folder strings here end with a slash, since file names are appended to them directly.
        // The folder is not created here; the export makes it.
        out = tempPath(QStringLiteral("out/"));
        path = newDatabase();
        ASSERT_TRUE(dm->SetConnection(path));
        temp = std::make_unique<TDMZentaroTemp>();
    }
    void TearDown() override
    {
        // Released before the base class tears down, the reverse of the order in SetUp.
        temp.reset();
        DataModuleTest::TearDown();
    }

    void exec(const QString& sql, const QVariantList& params = {}) { execIn(path, sql, params); }
    // Items 1..n named "Item 00001" ...
    void addItems(int n)
    {
        // The loop runs inside the database, so thousands of items cost one statement. The id is
        // set by hand and equals the number in the name, which lets a test work out both: item 7
        // is "Item 00007" and its pictures start with 0000007.
        exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INT = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                            "INSERT INTO CON_COLLECTION (ID, NAME) VALUES (:I, 'Item ' || LPAD(:I, 5, '0')); "
                            "I = I + 1; END END")
                 .arg(n));
    }
    // Stored pictures of an item: small and large front and back (an empty array stores none).
    void setPictures(int AId, const QByteArray& AFront, const QByteArray& ABack)
    {
        // The size is appended to the bytes so that a test can see which column was exported:
        // "front1" is stored as "front1-small" and "front1-large". An empty array becomes a null
        // variant and is stored as NULL.
        auto blob = [](const QByteArray& b, const char* size) {
            return b.isEmpty() ? QVariant() : QVariant(b + size);
        };
        exec(QStringLiteral("UPDATE CON_COLLECTION SET IMAGE_FRONT_SMALL = ?, IMAGE_FRONT_LARGE = ?, "
                            "IMAGE_BACK_SMALL = ?, IMAGE_BACK_LARGE = ? WHERE ID = ?"),
             {blob(AFront, "-small"), blob(AFront, "-large"), blob(ABack, "-small"), blob(ABack, "-large"), AId});
    }

    std::unique_ptr<TfrmZentaroExportDataToHTML> openHTML(int AMainItems, int AAllItems, const QStringList& AIds = {})
    {
        auto d = std::make_unique<TfrmZentaroExportDataToHTML>();
        d->FiMainFormItems = AMainItems;
        d->FiAllItems = AAllItems;
        // The count is taken from the id list, so the two cannot disagree.
        d->FiSelectedItems = int(AIds.size());
        d->FstItemsIDs = AIds;
        d->FstExportFieldsMainForm = {QStringLiteral("NAME")};
        d->FsMainFormSortOrder = QStringLiteral(" ORDER BY COL.ID");
        d->show();
        d->dbeDestinationPath->setText(out);
        return d;
    }
    std::unique_ptr<TfrmZentaroExportImages> openImages(int AMainItems, const QStringList& AIds = {})
    {
        auto d = std::make_unique<TfrmZentaroExportImages>();
        d->FiMainFormItems = AMainItems;
        // The picture export tests make no difference between the records shown and all records,
        // so one number serves for both.
        d->FiAllItems = AMainItems;
        d->FiSelectedItems = int(AIds.size());
        d->FstItemsIDs = AIds;
        d->show();
        d->dbeDestinationPath->setText(out);
        return d;
    }

    // "Export", answering Yes when the index file of a run before is there.
    void exportHTML(TfrmZentaroExportDataToHTML& d)
    {
        // The answer is queued only when the question will come, so that none is left over for a
        // later message.
        if (QFile::exists(out + QStringLiteral("index.html")))
            messages.queueAnswer(TMsgDlgBtn::mbYes);
        d.acnExport->trigger();
    }

    // The HTML writer over a buffer.
    QString runHTML(const TExportHTMLRequest& r, QList<int>* pages = nullptr)
    {
        // The markup goes to memory, so a test can look at it without an index file.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        TExportRunSink sink;
        // Notes the running total at each report when the caller passed a list, and does nothing
        // otherwise.
        sink.pageRead = [&](int s) {
            if (pages)
                *pages << s;
        };
        ExportHTMLRun(dm->FDConnection1->attachment(), r, buffer, sink);
        return QString::fromUtf8(buffer.data());
    }
    TExportHTMLRequest htmlRequest(int ACount, const QStringList& AFields)
    {
        TExportHTMLRequest r;
        r.count = ACount;
        r.fields = AFields;
        r.orderBy = QStringLiteral(" ORDER BY COL.ID");
        // The list that turns field names into the labels written before the values.
        r.mainList = ExportFieldListOf(*temp->cdsExportFieldParametersMain);
        r.imagesFolder = out + QStringLiteral("Images/");
        // No dialog runs here to make the folder, so it has to exist before the writer puts
        // pictures into it.
        QDir().mkpath(r.imagesFolder);
        return r;
    }

    static QByteArray fileBytes(const QString& AFile)
    {
        QFile f(AFile);
        // A missing or unreadable file gives an empty array, just as an empty file does; a test
        // that must tell them apart also asks QFile::exists.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeFile(const QString& AFile, const QByteArray& ABytes)
    {
        // Makes the whole path, so a test can plant an old file before the export has created any
        // folder.
        QDir().mkpath(QFileInfo(AFile).absolutePath());
        QFile f(AFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ABytes);
    }

    QString path;
    QString out;
    std::unique_ptr<TDMZentaroTemp> temp;
};

// The chunk of item N of the "Item 0000N" collection, small pictures in images.
QString chunk(const QString& images, int n, bool tableStart, bool rowStart, bool rowEnd, bool tableEnd)
{
    // The number in file names has seven digits and the one in item names five: item 3 gives
    // 0000003_F.jpg and "Item 00003".
    const QString index = QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0'));
    QString s;
    if (tableStart)
        s += "<table border=\"0\">\r\n";
    if (rowStart)
        s += "<tr>\r\n";
    s += "  <td valign=\"top\" width=\"100\">\r\n";
    s += "    <img src=\"" + images + index + "_F.jpg\" width=\"100\">\r\n";
    s += "    <img src=\"" + images + index + "_B.jpg\" width=\"100\"></td>\r\n";
    s += "  <td valign=\"top\" width=\"300\">\r\n";
    s += QStringLiteral("    Name: Item %1<br>\r\n").arg(n, 5, 10, QLatin1Char('0'));
    if (rowEnd)
        s += "</td>\r\n";
    if (tableEnd)
        s += "</table>\r\n";
    // Every chunk ends with an empty line, after the table's end tag where there is one.
    return s + "\r\n";
}

} // namespace

// ---- the markup

TEST_F(ExportHTMLTest, SevenItemsInRowsOfTheColumnCount)
{
    addItems(7);
    const QString images = out + QStringLiteral("Images/");
    struct Case { int columns; QList<int> rowEnds; };  // the items that end a row
    // With three columns items 1, 4 and 7 start a row and only 3 and 6 end one, since item 7
    // leaves its row unfilled. With one column each item does both.
    const Case cases[] = {
        {3, {3, 6}},
        {1, {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        auto d = openHTML(7, 7);
        d->dbeColumnCount->setValue(c.columns);
        // The second round finds the index file of the first, which is why the export goes through
        // the helper that answers the question.
        exportHTML(*d);
        QString expected;
        // Builds the whole expected file. (n - 1) % columns is 0 for the first item of a row: with
        // 3 columns 0 / 3 for item 1, 3 / 3 for item 4 and 6 / 3 for item 7 leave no remainder.
        for (int n = 1; n <= 7; ++n)
            expected += chunk(images, n, n == 1, (n - 1) % c.columns == 0, c.rowEnds.contains(n), n == 7);
        const QByteArray bytes = fileBytes(out + QStringLiteral("index.html"));
        ASSERT_TRUE(bytes.startsWith(kBom)) << c.columns;
        // mid(3) skips the byte order mark, and the rest must match to the last line end.
        EXPECT_EQ(QString::fromUtf8(bytes.mid(3)), expected) << c.columns;
        EXPECT_EQ(d->result(), QDialog::Accepted);
        // The last message is taken because the second round also shows the overwrite question.
        EXPECT_EQ(messages.shown().last().text, "7 Records exported to \"" + out + "index.html\"");
    }
}

TEST_F(ExportHTMLTest, FieldLinesAreWrittenAsTheyAre)
{
    // One record with markup, an ampersand, inner quotes, a country name and a NULL note, so that
    // each case below needs only a different field list or option.
    exec(QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME, SERIES, COU_NAME, NOTE) "
                        "VALUES (1, '<b>x</b> & y', 'Say \"hi\"', 'Germany', NULL)"));
    struct Case
    {
        QStringList fields;
        int qualifier;  // 1 double quote, 3 none
        bool fieldNames, emptyFields;
        QStringList lines;
    };
    // Values go out without HTML escaping. With double quotes as qualifier, inner quotes are
    // doubled, so Say "hi" becomes "Say ""hi""". COU_ID prints the country's name and not an id. A
    // NULL note gives no line unless empty fields are wanted, and then only its label is left.
    const Case cases[] = {
        {{"NAME"}, 3, true, false, {"    Name: <b>x</b> & y<br>"}},
        {{"NAME", "SERIES"}, 1, true, false, {"    \"Name\": \"<b>x</b> & y\"<br>", "    \"Series\": \"Say \"\"hi\"\"\"<br>"}},
        {{"COU_ID"}, 3, true, false, {"    Country: Germany<br>"}},
        {{"NAME"}, 3, false, false, {"    <b>x</b> & y<br>"}},
        // A field the export list does not name has no label.
        {{"NAME_SORT", "NOTE"}, 3, true, false, {"    sorted<br>"}},
        {{"NOTE"}, 3, true, true, {"    Note: <br>"}},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("UPDATE CON_COLLECTION SET NAME_SORT = 'sorted'"));
        TExportHTMLRequest r = htmlRequest(1, c.fields);
        r.qualifier = ExportQualifierChar(c.qualifier);
        r.fieldNames = c.fieldNames;
        r.emptyFields = c.emptyFields;
        const QString html = runHTML(r);
        const qsizetype open = html.indexOf(QStringLiteral("  <td valign=\"top\" width=\"300\">\r\n"));
        // Without the cell the index would be -1 and the cut below would start at a wrong place.
        ASSERT_GE(open, 0);
        QStringList lines = html.mid(open).split(QStringLiteral("\r\n"));
        lines = lines.mid(1, lines.indexOf(QStringLiteral("</table>")) - 1);
        EXPECT_EQ(lines, c.lines) << c.fields.join(',').toStdString();
    }
}

TEST_F(ExportHTMLTest, PagesOfAThousandGiveOneTableEachAndEveryItemOnce)
{
    addItems(2500);
    QList<int> pages;
    const QString html = runHTML(htmlRequest(2500, {"NAME"}), &pages);
    // The callback gets the number of records read so far: 0 at the start, then a total after each
    // page. The last page holds only 500.
    EXPECT_EQ(pages, (QList<int>{0, 1000, 2000, 2500}));
    // Each page opens a table and a row of its own, so 2500 items make three tables.
    EXPECT_EQ(html.count(QStringLiteral("<table border=\"0\">\r\n<tr>\r\n")), 3);
    EXPECT_EQ(html.count(QStringLiteral("</table>\r\n")), 3);
    QSet<QString> names;
    for (const QString& line : html.split(QStringLiteral("\r\n")))
        if (line.startsWith(QStringLiteral("    Name: ")))
            names.insert(line);
    // 2500 different names among 2500 name lines means that no item is missing at a page border
    // and none is written twice.
    EXPECT_EQ(names.size(), 2500);
    EXPECT_EQ(html.count(QStringLiteral("    Name: ")), 2500);
}

// ---- picture files

TEST_F(ExportHTMLTest, HTMLPictureFilesHoldTheStoredBytesOrNothing)
{
    addItems(2);
    setPictures(1, "front1", "back1");
    // The size choice sets both the column the bytes come from and the width in the tag.
    struct Case { bool large; const char* suffix; const char* width; };
    const Case cases[] = {{false, "-small", "100"}, {true, "-large", "150"}};
    for (const Case& c : cases) {
        auto d = openHTML(2, 2);
        (c.large ? d->rbPar62 : d->rbPar61)->setChecked(true);
        exportHTML(*d);
        const QString images = out + QStringLiteral("Images/");
        // The second round finds the small pictures of the first, so the "-large" ending also
        // shows that existing files were replaced.
        EXPECT_EQ(fileBytes(images + "0000001_F.jpg"), QByteArray("front1") + c.suffix);
        EXPECT_EQ(fileBytes(images + "0000001_B.jpg"), QByteArray("back1") + c.suffix);
        // An item without pictures: two empty files and both tags.
        for (const char* name : {"0000002_F.jpg", "0000002_B.jpg"}) {
            // Asked separately, because fileBytes would return the same empty array for a file
            // that was never made.
            EXPECT_TRUE(QFile::exists(images + name)) << name;
            EXPECT_TRUE(fileBytes(images + name).isEmpty()) << name;
        }
        const QString html = QString::fromUtf8(fileBytes(out + "index.html"));
        for (const char* name : {"0000002_F.jpg", "0000002_B.jpg"})
            EXPECT_TRUE(html.contains("<img src=\"" + images + name + "\" width=\"" + c.width + "\">")) << name;
    }
}

TEST_F(ExportHTMLTest, SkipKeepsAnOldPictureFileAndOverwriteReplacesIt)
{
    addItems(1);
    setPictures(1, "new", "new");
    const QString front = out + QStringLiteral("Images/0000001_F.jpg");
    struct Case { bool skip; QByteArray kept; };
    const Case cases[] = {{true, "old"}, {false, "new-small"}};
    for (const Case& c : cases) {
        // The old file is planted anew in each round, so both rules start from the same state.
        writeFile(front, "old");
        auto html = openHTML(1, 1);
        (c.skip ? html->rbPar42 : html->rbPar41)->setChecked(true);
        exportHTML(*html);
        // Skipping must leave the old bytes in place although the database holds a different
        // picture.
        EXPECT_EQ(fileBytes(front), c.kept) << "HTML, skip " << c.skip;

        writeFile(tempPath("pictures/0000001_F.jpg"), "old");
        auto images = openImages(1);
        // This path has no closing slash, and the file must still be found inside the folder.
        images->dbeDestinationPath->setText(tempPath("pictures"));
        (c.skip ? images->rbPar42 : images->rbPar41)->setChecked(true);
        images->acnExport->trigger();
        EXPECT_EQ(fileBytes(tempPath("pictures/0000001_F.jpg")), c.kept) << "pictures, skip " << c.skip;
    }
}

TEST_F(ExportHTMLTest, PictureExportWritesOnlyStoredPictures)
{
    addItems(3);
    setPictures(1, "f1", "b1");
    // Item 2 has only a front and item 3 has nothing, so three items make three files. Unlike the
    // HTML export, this one creates no empty files.
    setPictures(2, "f2", QByteArray());
    struct Case { bool large; const char* suffix; };
    const Case cases[] = {{false, "-small"}, {true, "-large"}};
    for (const Case& c : cases) {
        // A folder for each size, so that the listing below holds just the files of this round.
        const QString folder = tempPath(c.large ? "large/" : "small/");
        auto d = openImages(3);
        d->dbeDestinationPath->setText(folder);
        (c.large ? d->rbPar62 : d->rbPar61)->setChecked(true);
        d->acnExport->trigger();
        // entryList sorts by name, which puts the back of item 1 before its front.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files),
                  (QStringList{"0000001_B.jpg", "0000001_F.jpg", "0000002_F.jpg"}));
        EXPECT_EQ(fileBytes(folder + "0000001_F.jpg"), QByteArray("f1") + c.suffix);
        EXPECT_EQ(fileBytes(folder + "0000001_B.jpg"), QByteArray("b1") + c.suffix);
        EXPECT_EQ(fileBytes(folder + "0000002_F.jpg"), QByteArray("f2") + c.suffix);
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_EQ(messages.shown().last().text, "3 Records exported to \"" + folder + "\"");
    }
}

TEST_F(ExportHTMLTest, AskAnswersDecideEachExistingFileAndAllAnswersSwitchTheOption)
{
    addItems(3);
    for (int id = 1; id <= 3; ++id)
        setPictures(id, "new", "new");
    const QString folder = tempPath("ask/");
    struct Case
    {
        // The answers are used in the order of the questions, front before back and item by item.
        // The six byte arrays are the wanted contents in that order, and shownAfter names the
        // radio button that must be checked at the end.
        QList<TMsgDlgBtn> answers;
        int asked;
        QByteArray f1, b1, f2, b2, f3, b3;
        QRadioButton* TfrmZentaroExportImages::*shownAfter;
    };
    // In the first case the answers Yes, No, No, Yes, No, No meet f1, b1, f2, b2, f3 and b3, so
    // only f1 and b2 become new.
    const Case cases[] = {
        // front and back of one item are asked about separately
        {{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbNo},
         6, "new-small", "old", "old", "new-small", "old", "old", &TfrmZentaroExportImages::rbPar43},
        // No to All: nothing more is asked, every later existing file stays
        {{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNoToAll}, 2, "new-small", "old", "old", "old", "old", "old",
         &TfrmZentaroExportImages::rbPar42},
        // Yes to All: every later existing file is replaced without asking
        {{TMsgDlgBtn::mbNo, TMsgDlgBtn::mbYesToAll}, 2, "old", "new-small", "new-small", "new-small", "new-small",
         "new-small", &TfrmZentaroExportImages::rbPar41},
    };
    for (const Case& c : cases) {
        // All six files must exist in each round, since a missing one would be written without a
        // question and shift the answers.
        for (const char* name : {"0000001_F.jpg", "0000001_B.jpg", "0000002_F.jpg", "0000002_B.jpg", "0000003_F.jpg",
                                 "0000003_B.jpg"})
            writeFile(folder + name, "old");
        // The messages of the round before must go, because the count below covers this round
        // alone.
        messages.clear();
        for (TMsgDlgBtn a : c.answers)
            messages.queueAnswer(a);
        auto d = openImages(3);
        d->dbeDestinationPath->setText(folder);
        d->rbPar43->setChecked(true);
        d->acnExport->trigger();
        // One more than the questions, for the closing report: No to All gives two questions and
        // three messages.
        ASSERT_EQ(messages.shown().size(), c.asked + 1);
        const auto& first = messages.shown()[0];
        EXPECT_EQ(first.type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(first.buttons, TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo | TMsgDlgBtn::mbNoToAll | TMsgDlgBtn::mbYesToAll);
        EXPECT_EQ(first.text, "File \"'" + folder + "0000001_F.jpg'\" already exists, do you want to overwrite it?");
        EXPECT_EQ(messages.shown()[1].text, "File \"'" + folder + "0000001_B.jpg'\" already exists, do you want to overwrite it?");
        const QByteArray got[] = {fileBytes(folder + "0000001_F.jpg"), fileBytes(folder + "0000001_B.jpg"),
                                  fileBytes(folder + "0000002_F.jpg"), fileBytes(folder + "0000002_B.jpg"),
                                  fileBytes(folder + "0000003_F.jpg"), fileBytes(folder + "0000003_B.jpg")};
        const QByteArray want[] = {c.f1, c.b1, c.f2, c.b2, c.f3, c.b3};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(got[i], want[i]) << "file " << i << " after " << c.answers.size() << " answers";
        // An answer for all moves the dialog's own choice to skip or overwrite, while single
        // answers leave it on ask.
        EXPECT_TRUE(((*d).*(c.shownAfter))->isChecked());
    }
}

TEST_F(ExportHTMLTest, PictureExportReadsPagesOrderedByIdAndEachItemOnce)
{
    addItems(2500);
    // Only the small front is filled, so each item makes exactly one file.
    exec(QStringLiteral("UPDATE CON_COLLECTION SET IMAGE_FRONT_SMALL = 'x'"));
    QList<int> pages;
    TExportRunSink sink;
    sink.pageRead = [&](int s) { pages << s; };
    TExportImagesRequest r;
    r.count = 2500;
    r.folder = tempPath("many/");
    // The writer is called without its dialog, so the test makes the folder itself.
    QDir().mkpath(r.folder);
    const TExportRunResult result = ExportImagesRun(dm->FDConnection1->attachment(), r, sink);
    EXPECT_EQ(pages, (QList<int>{0, 1000, 2000, 2500}));
    // File names come from the ids, so an item exported twice would overwrite its own file and the
    // number of files would not show it; the item count does.
    EXPECT_EQ(result.items, 2500);
    EXPECT_EQ(QDir(r.folder).entryList(QDir::Files).size(), 2500);
}

// ---- choices, settings and checks

TEST_F(ExportHTMLTest, SelectedRecordsExportExactlyTheHandedIds)
{
    addItems(3200);
    QStringList ids;
    // The odd ids from 3 to 3199 are 1599 records. They need more than one page of 1000, and the
    // gaps between them show whether others slip in.
    for (int i = 3; i <= 3200; i += 2)
        ids << QString::number(i);
    ASSERT_GT(ids.size(), 1500);
    auto d = openHTML(3200, 3200, ids);
    // The choice for selected records is open only because ids were handed over; the dialog
    // without ids at the end of this test has it disabled.
    ASSERT_TRUE(d->rbPar13->isEnabled());
    d->rbPar13->setChecked(true);
    d->acnExport->trigger();
    const QString html = QString::fromUtf8(fileBytes(out + "index.html"));
    // The count catches missing or extra records; the two checks after it look at a number that
    // was left out and at the last one handed over.
    EXPECT_EQ(html.count(QStringLiteral("    Name: ")), ids.size());
    EXPECT_FALSE(html.contains(QStringLiteral("Item 00002<br>")));
    EXPECT_TRUE(html.contains(QStringLiteral("Item 03199<br>")));

    auto none = openImages(5);
    EXPECT_FALSE(none->rbPar13->isEnabled());
}

TEST_F(ExportHTMLTest, NamedSettingsRoundTripAndOutsideSortEntriesAreDropped)
{
    addItems(3);
    auto d = openHTML(3, 3);
    // The choices made here differ from button to button and from box to box, so a swapped or lost
    // value would show after loading.
    d->rbPar12->setChecked(true);
    d->rbPar23->click();
    d->rbPar32->click();
    d->rbPar42->setChecked(true);
    d->rbPar51->setChecked(true);
    d->chkIncludeFieldNames->setChecked(false);
    d->chkIncludeEmptyFields->setChecked(true);
    d->dbeColumnCount->setValue(4);
    d->dbeIndexFilename->setText(QStringLiteral("coins.html"));
    // The fields are handed over after rbPar23 was clicked, since that click puts in the default
    // custom fields.
    d->TakeMainFields({"NAME", "SERIES"}, 60);
    d->TakeSortFields({"NAME DESC ", "ISSUED_YEAR"});
    d->SaveSettings(QStringLiteral("Mine"));

    const IniFile ini(Settings->IniExportHTMLUserSettings);
    const QStringList keys = ini.keys(QStringLiteral("Mine"));
    EXPECT_EQ(keys, (QStringList{"DESTINATION_PATH", "INDEX_FILENAME", "COLUMN_COUNT", "PARAMETERS_CHECKED",
                                 "FIELDS_EXPORT", "FIELDS_EXPORT_QUANTITIES", "FIELDS_EXPORT_PURCHASES",
                                 "FIELDS_EXPORT_SALES", "FIELDS_SORT"}));
    // The first five digits are the buttons chosen in groups 1 to 5, here 12, 23, 32, 42 and 51.
    // The sixth and seventh are the boxes for field names, off, and for empty fields, on.
    EXPECT_EQ(ini.readString("Mine", "PARAMETERS_CHECKED"), "23221010");
    EXPECT_EQ(ini.readString("Mine", "FIELDS_EXPORT"), "NAME,SERIES");
    // Entries are joined with commas, and one that contains spaces is put in quotes, which keeps
    // the space at the end of "NAME DESC ".
    EXPECT_EQ(ini.readString("Mine", "FIELDS_SORT"), "\"NAME DESC \",ISSUED_YEAR");

    // A second dialog with its own defaults loads the section, so the values can only have come
    // from the file.
    auto back = openHTML(3, 3);
    back->LoadSettings(QStringLiteral("Mine"));
    EXPECT_TRUE(back->rbPar12->isChecked());
    EXPECT_TRUE(back->rbPar23->isChecked());
    EXPECT_TRUE(back->rbPar32->isChecked());
    EXPECT_TRUE(back->rbPar42->isChecked());
    EXPECT_TRUE(back->rbPar51->isChecked());
    EXPECT_FALSE(back->chkIncludeFieldNames->isChecked());
    EXPECT_TRUE(back->chkIncludeEmptyFields->isChecked());
    EXPECT_EQ(back->dbeColumnCount->value(), 4);
    EXPECT_EQ(back->dbeIndexFilename->text(), "coins.html");
    EXPECT_EQ(back->dbeDestinationPath->text(), out);
    EXPECT_EQ(back->FstExportFieldsCustom, (QStringList{"NAME", "SERIES"}));
    EXPECT_EQ(back->FstSortFieldsCustom, (QStringList{"NAME DESC ", "ISSUED_YEAR"}));
    // Compares the options as a whole, besides the controls looked at one by one.
    EXPECT_EQ(back->Options(), d->Options());

    // A sort entry that is no known key is dropped and the export runs; "3" for the records
    // without handed ids takes the browser's records.
    {
        // The block closes this editor before the next dialog reads the file; the changes are
        // written by updateFile().
        IniFile edit(Settings->IniExportHTMLUserSettings);
        edit.writeString("Mine", "FIELDS_SORT", "NAME; DROP TABLE X,\"ISSUED_YEAR DESC \"");
        edit.writeString("Mine", "PARAMETERS_CHECKED", "33211100");
        edit.writeString("Mine", "DESTINATION_PATH", out);
        ASSERT_TRUE(edit.updateFile());
    }
    auto loaded = openHTML(3, 3);
    loaded->LoadSettings(QStringLiteral("Mine"));
    EXPECT_TRUE(loaded->rbPar11->isChecked());
    EXPECT_EQ(loaded->FstSortFieldsCustom, (QStringList{"ISSUED_YEAR DESC "}));
    messages.clear();
    // Goes to coins.html, the index name still stored in the section, so there is no existing file
    // to ask about.
    loaded->acnExport->trigger();
    EXPECT_EQ(loaded->result(), QDialog::Accepted) << messages.texts().join('\n').toStdString();
    // Three items with one name line each make 3; with empty fields written, the series would
    // double that.
    EXPECT_EQ(fileBytes(out + "coins.html").count("<br>"), 3);  // the empty series are left out
}

TEST_F(ExportHTMLTest, StopLeavesWholeFilesAndSaysSo)
{
    addItems(300);
    exec(QStringLiteral("UPDATE CON_COLLECTION SET IMAGE_FRONT_SMALL = 'front-small', IMAGE_BACK_SMALL = 'back-small'"));
    auto d = openHTML(300, 300);
    // The timer has to be set first, because trigger() returns only when the export is over. Its
    // zero delay lets the stop arrive as soon as the export handles events.
    QTimer::singleShot(0, d.get(), [&] { d->acnStop->trigger(); });
    d->acnExport->trigger();
    const QByteArray bytes = fileBytes(out + "index.html");
    const int items = int(bytes.count("    Name: "));
    // How far the export gets depends on timing, so the test fixes only the limits: something was
    // written, but not everything.
    EXPECT_GT(items, 0);
    EXPECT_LT(items, 300);
    // The last finished item ends with its empty line, and the table is still closed after it, so
    // a stopped page is complete markup.
    EXPECT_TRUE(bytes.endsWith("\r\n\r\n</table>\r\n\r\n")) << bytes.right(40).toStdString();
    const QStringList files = QDir(out + "Images").entryList(QDir::Files);
    // Two files for each item in the page: the stop falls between items and never between a front
    // and its back.
    EXPECT_EQ(files.size(), 2 * items);
    for (const QString& f : files)
        EXPECT_EQ(fileBytes(out + "Images/" + f), f.endsWith("_F.jpg") ? "front-small" : "back-small") << f.toStdString();
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_TRUE(messages.shown().last().text.contains("stopped")) << messages.shown().last().text.toStdString();
    EXPECT_TRUE(messages.shown().last().text.contains(QString::number(items)));
    // A stopped export does not count as accepted, although its files stay.
    EXPECT_NE(d->result(), QDialog::Accepted);

    auto images = openImages(300);
    images->dbeDestinationPath->setText(tempPath("stopped"));
    QTimer::singleShot(0, images.get(), [&] { images->acnStop->trigger(); });
    images->acnExport->trigger();
    const int written = int(QDir(tempPath("stopped")).entryList(QDir::Files).size());
    EXPECT_GT(written, 0);
    // 300 items with front and back would make 600 files.
    EXPECT_LT(written, 600);
    EXPECT_TRUE(messages.shown().last().text.contains("stopped"));
}

TEST_F(ExportHTMLTest, DestinationChecksWriteNothing)
{
    addItems(1);
    struct Case { const char* folder; const char* message; };
    // Blanks count as an empty path, so the first two cases give the same message. In the third
    // the parent is missing too, and the export creates only the last folder of a path.
    const Case cases[] = {
        {"", "Could not create folder: ''"},
        {"  ", "Could not create folder: ''"},
        {"missing/deeper", "Could not create folder: '%1missing/deeper/'"},
    };
    for (const Case& c : cases) {
        // Only the entry with a slash is put below the temporary folder; the blank ones must reach
        // the dialog as they are.
        const QString folder = QString::fromLatin1(c.folder).contains('/') ? tempPath(c.folder) : QString::fromLatin1(c.folder);
        const QString text = QString::fromLatin1(c.message).arg(tempDir() + "/");
        messages.clear();
        auto html = openHTML(1, 1);
        html->dbeDestinationPath->setText(folder);
        html->acnExport->trigger();
        auto images = openImages(1);
        images->dbeDestinationPath->setText(folder);
        images->acnExport->trigger();
        // One warning from each dialog and nothing more, so neither went on to export.
        ASSERT_EQ(messages.shown().size(), 2) << c.folder;
        EXPECT_EQ(messages.shown()[0].text, text);
        EXPECT_EQ(messages.shown()[1].text, text);
        EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtWarning);
    }
    EXPECT_FALSE(QFile::exists(tempPath("missing")));
    // An empty folder in front of the file name would have put the index into the working
    // directory.
    EXPECT_FALSE(QFile::exists(QStringLiteral("index.html")));

    // An existing index file is kept when the question is not answered with Yes.
    writeFile(out + "index.html", "mine");
    messages.clear();
    messages.queueAnswer(TMsgDlgBtn::mbNo);
    auto d = openHTML(1, 1);
    d->acnExport->trigger();
    EXPECT_EQ(fileBytes(out + "index.html"), "mine");
    EXPECT_EQ(messages.shown()[0].text, "File \"'" + out + "index.html'\" already exists, do you want to overwrite it?");
    // The question comes before anything is made, so a No leaves even the picture folder
    // uncreated.
    EXPECT_FALSE(QFile::exists(out + "Images"));
}

TEST_F(ExportHTMLTest, PictureReferencesArePercentEncodedFullPaths)
{
    addItems(1);
    // Set before openHTML, which copies it into the dialog. The name holds a space and three
    // characters with a meaning in a URL.
    out = tempPath(QStringLiteral("Coins #1?%/"));
    auto d = openHTML(1, 1);
    d->acnExport->trigger();
    ASSERT_EQ(d->result(), QDialog::Accepted) << messages.texts().join('\n').toStdString();
    const QString html = QString::fromUtf8(fileBytes(out + "index.html"));
    const QString encoded = ExportHTMLImageSource(out);
    // The space becomes %20, # becomes %23, ? becomes %3F and % becomes %25, while the slashes
    // stay as separators.
    EXPECT_TRUE(encoded.endsWith(QStringLiteral("/Coins%20%231%3F%25/")));
    EXPECT_TRUE(html.contains("<img src=\"" + encoded + "Images/0000001_F.jpg\""));
    // Only the reference in the page is encoded; the file on disk keeps the plain folder name.
    EXPECT_TRUE(QFile::exists(out + "Images/0000001_F.jpg"));
}

TEST_F(ExportHTMLTest, TheFolderButtonStartsAtTheTypedFolderElseTheBackupFolder)
{
    ScriptedFileDialogs dialogs;
    dialogs.folderAnswer = tempPath("chosen");
    // The first case needs a folder that exists, because a typed path that does not is passed
    // over.
    QDir().mkpath(out);
    struct Case { QString typed; QString start; };
    // An existing folder is used as the start; a missing one and an empty text both lead to the
    // backup folder.
    const Case cases[] = {{out, out}, {tempPath("nothere"), Settings->BackupFolder}, {QString(), Settings->BackupFolder}};
    for (const Case& c : cases) {
        dialogs.folders.clear();
        auto html = openHTML(1, 1);
        html->dbeDestinationPath->setText(c.typed);
        html->dbeDestinationPathButton->click();
        auto images = openImages(1);
        images->dbeDestinationPath->setText(c.typed);
        images->dbeDestinationPathButton->click();
        // One entry for each dialog, in the order the buttons were clicked.
        EXPECT_EQ(dialogs.folders, (QStringList{c.start, c.start})) << c.typed.toStdString();
        EXPECT_EQ(html->dbeDestinationPath->text(), dialogs.folderAnswer);
        EXPECT_EQ(images->dbeDestinationPath->text(), dialogs.folderAnswer);
    }
    dialogs.folderAnswer.clear();  // cancelled: the text stays
    auto html = openHTML(1, 1);
    html->dbeDestinationPathButton->click();
    // The empty answer must not replace the path that openHTML typed in.
    EXPECT_EQ(html->dbeDestinationPath->text(), out);
}
