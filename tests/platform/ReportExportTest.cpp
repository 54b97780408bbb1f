// The exports of a prepared report's page model: the shared step into rows and columns and
// each format's file, read back the way its reader would.

#include "platform/data/MemDataSet.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPainter.h"
#include "platform/ui/ReportExportXlsx.h"
#include "reports/ZentaroReportOds.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "support/ZipMembers.h"

using namespace report;

namespace {

// Two pages: a caption row, an item row whose name needs escaping and quoting, a picture beside
// it and the page number; the second page one row. Column edges differ by less than a
// millimetre where they are meant to be one column.
class ReportExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to write
        // into a directory that was not created.
        ASSERT_TRUE(dir.isValid());
        pictures.addFieldDef(QStringLiteral("PICTURE"), DataType::Blob);
        pictures.createDataSet();
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The PNG is encoded through the buffer straight into this byte array, which then becomes
        // the blob of the dataset's only record.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        pictures.appendRecord({png});

        doc.page.width = 148;
        doc.page.height = 210;
        const int plain = doc.fontIndex({QStringLiteral("Arial"), 10});
        const int bold = doc.fontIndex({QStringLiteral("Arial"), 10, true});
        // The entry keeps the address of the fixture's dataset, and picture primitives refer to it
        // by its index, 0, in this list.
        doc.pictures.push_back({&pictures, 0, 0});
        // The pages have to exist before the lambda below is used, because it indexes them without
        // growing the vector.
        doc.pages.resize(2);
        auto text = [&](int page, double x, double y, const QString& t, int font) {
            Primitive p;
            p.kind = ObjectKind::Text;
            p.box = QRectF(x, y, 40, 5);
            p.text = t;
            p.font = font;
            doc.pages[size_t(page)].items.push_back(p);
        };
        text(0, 10, 10, QStringLiteral("Name"), bold);
        text(0, 60, 10, QStringLiteral("Price"), bold);
        // The left edge is 0.4 mm off the caption's 10, yet this text has to end up in the first
        // column. The price beside it sits 0.3 mm lower and still has to share its row.
        text(0, 10.4, 20, QStringLiteral("Crown; \"A\" & <B>"), plain);
        text(0, 60, 20.3, QStringLiteral("1.50 \u20ac"), plain);
        Primitive picture;
        picture.kind = ObjectKind::Picture;
        // The picture's left edge at 110 would make a third column if pictures counted; the tests
        // expect two columns, so only texts shape the grid.
        picture.box = QRectF(110, 20, 20, 10);
        picture.picture = 0;
        doc.pages[0].items.push_back(picture);
        Primitive line;
        line.kind = ObjectKind::Line;
        line.box = QRectF(10, 30, 120, 0);
        doc.pages[0].items.push_back(line);
        text(0, 10, 190, QStringLiteral("Page 1 of 2"), plain);
        text(1, 60, 20, QStringLiteral("Ducat"), plain);
        text(1, 10, 190, QStringLiteral("Page 2 of 2"), plain);
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // The page list and the control stay at their defaults, which exports the whole document
    // without a stop. The job points at the fixture's document, so it must not outlive the test.
    // The creator set here is what the XML, XLSX, RTF and ODS tests search for in their files.
    ExportJob job(ExportFormat format) const
    {
        ExportJob j;
        j.doc = &doc;
        j.filter = DefaultExportFilter(format);
        j.filter.Creator = QStringLiteral("Zentaro 2023");
        return j;
    }

    // Members are destroyed in reverse order, so the document goes before the dataset it points
    // at, and the temporary directory with the exported files goes last.
    QTemporaryDir dir;
    MemDataSet pictures;
    ReportDocument doc;
};

TEST_F(ReportExportTest, TextsBecomeRowsAndColumnsSharedAcrossPages)
{
    const TextGrid grid = MakeTextGrid(doc);
    ASSERT_EQ(grid.columnCount(), 2);
    ASSERT_EQ(grid.pages.size(), 2u);
    // Each row is padded with empty strings to the full column count, so a cell's position alone
    // tells its column. The line and the picture add no rows.
    const std::vector<QStringList> first = {{QStringLiteral("Name"), QStringLiteral("Price")},
                                            {QStringLiteral("Crown; \"A\" & <B>"), QStringLiteral("1.50 \u20ac")},
                                            {QStringLiteral("Page 1 of 2"), QString()}};
    EXPECT_EQ(grid.pages[0].rows, first);
    // Page 2's text at 60 mm lands in the second column, as on page 1.
    const std::vector<QStringList> second = {{QString(), QStringLiteral("Ducat")}, {QStringLiteral("Page 2 of 2"), QString()}};
    EXPECT_EQ(grid.pages[1].rows, second);
    // Rows are summed over the pages: three on the first and two on the second.
    EXPECT_EQ(grid.rowCount(), 5);

    // The page list holds zero-based indexes. The grid then has one entry, and that entry still
    // carries the document's index 1, not its own position 0.
    const TextGrid onlySecond = MakeTextGrid(doc, {1});
    ASSERT_EQ(onlySecond.pages.size(), 1u);
    EXPECT_EQ(onlySecond.pages[0].page, 1);
}

TEST_F(ReportExportTest, PageListsAreReadOrRefused)
{
    struct Case
    {
        const char* text;
        bool ok;
        std::vector<int> pages;
    };
    // The text counts pages from 1 and the result from 0, so " 1 - 3 , 5" gives 0, 1, 2, 4, with
    // blanks ignored. Empty text is accepted and gives an empty list. With five pages, 0 and 6 are
    // out of range; a descending range, a letter and a trailing comma are refused too, each with
    // an empty list.
    for (const Case& c : {Case{"", true, {}}, Case{"2", true, {1}}, Case{" 1 - 3 , 5", true, {0, 1, 2, 4}},
                          Case{"0", false, {}}, Case{"6", false, {}}, Case{"3-2", false, {}}, Case{"a", false, {}},
                          Case{"1,", false, {}}}) {
        // Starting from the opposite of the expected value makes the case fail if the parser
        // leaves the flag untouched.
        bool ok = !c.ok;
        EXPECT_EQ(ParsePageList(QString::fromLatin1(c.text), 5, &ok), c.pages) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST_F(ReportExportTest, CsvQuotesWhatNeedsItAndKeepsTheColumns)
{
    QString error;
    ASSERT_TRUE(WriteCsv(job(ExportFormat::Csv), path("r.csv"), &error)) << error.toStdString();
    // The semicolon is the separator, so the text holding one is quoted and its inner quotes are
    // doubled. An empty cell still gets its separator, as in "Page 1 of 2;" and ";Ducat". The
    // pages follow one another with no mark between them.
    EXPECT_EQ(QString::fromUtf8(fileBytes(path("r.csv"))),
              QStringLiteral("Name;Price\r\n\"Crown; \"\"A\"\" & <B>\";1.50 \u20ac\r\nPage 1 of 2;\r\n;Ducat\r\nPage 2 of 2;\r\n"));
}

TEST_F(ReportExportTest, TextPutsEachRowOnALineAndBreaksBetweenPages)
{
    ExportJob j = job(ExportFormat::Text);
    j.pages = {0, 1};
    ASSERT_TRUE(WriteText(j, path("r.txt"), nullptr));
    // Exactly two parts means a form feed stands between the pages and none follows the last one.
    const QStringList pages = QString::fromUtf8(fileBytes(path("r.txt"))).split(u'\f');
    ASSERT_EQ(pages.size(), 2);
    const QStringList lines = pages[0].split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Name"))) << lines[0].toStdString();
    // The second column starts at the same character on every line (25 mm after the first).
    EXPECT_EQ(lines[0].indexOf(QStringLiteral("Price")), 25);
    // The columns start at 10 and 60 mm, so 25 characters for those 50 mm comes to 2 mm a
    // character. The 16 characters of the first cell fit in that width and do not push the price
    // along.
    EXPECT_EQ(lines[1].indexOf(QStringLiteral("1.50")), 25);
    // The match is exact: an empty last cell leaves no trailing blanks on the line.
    EXPECT_EQ(lines[2], QStringLiteral("Page 1 of 2"));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Ducat")));
}

TEST_F(ReportExportTest, HtmlEscapesEveryTextAndEmbedsThePicture)
{
    ASSERT_TRUE(WriteHtml(job(ExportFormat::Html), path("r.html"), nullptr));
    const QString html = QString::fromUtf8(fileBytes(path("r.html")));
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("Crown; &quot;A&quot; &amp; &lt;B&gt;")));
    // The unescaped form would be read as a bold tag and vanish from the visible text.
    EXPECT_FALSE(html.contains(QStringLiteral("<B>")));
    EXPECT_TRUE(html.contains(QStringLiteral("1.50 \u20ac")));
    EXPECT_EQ(html.count(QStringLiteral("class=\"page\"")), 2);
    // The dataset holds a PNG, but the page is expected to carry it re-encoded as JPEG, inline, so
    // the HTML needs no second file.
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"data:image/jpeg;base64,")));
}

TEST_F(ReportExportTest, SpreadsheetXmlParsesWithASheetPerPage)
{
    ASSERT_TRUE(WriteSpreadsheetXml(job(ExportFormat::Xml), path("r.xml"), nullptr));
    QXmlStreamReader xml(fileBytes(path("r.xml")));
    QStringList sheets;
    std::vector<QStringList> rows;   // of the first sheet
    QString author;
    // Cells are collected only while one Worksheet start has been seen, that is, within the first
    // sheet. A Row opens a list, a Cell adds an empty string and Data fills it, so a cell without
    // Data stays empty and keeps its column.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"Worksheet")
            sheets << xml.attributes().value(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"), QStringLiteral("Name")).toString();
        else if (xml.name() == u"Author")
            author = xml.readElementText();
        else if (sheets.size() == 1 && xml.name() == u"Row")
            rows.emplace_back();
        else if (sheets.size() == 1 && xml.name() == u"Cell")
            rows.back() << QString();
        else if (sheets.size() == 1 && xml.name() == u"Data")
            rows.back().back() = xml.readElementText();
    }
    // A parse error also ends the loop above, so it has to be ruled out before the collected
    // values mean anything.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(sheets, (QStringList{QStringLiteral("Page 1"), QStringLiteral("Page 2")}));
    EXPECT_EQ(author, QStringLiteral("Zentaro 2023"));
    ASSERT_EQ(rows.size(), 3u);
    // The reader has resolved the entities, so the cell compares equal to the original text.
    EXPECT_EQ(rows[1], (QStringList{QStringLiteral("Crown; \"A\" & <B>"), QStringLiteral("1.50 \u20ac")}));
}

TEST_F(ReportExportTest, XlsxHoldsPageOnesValuesInItsFirstSheet)
{
    QString error;
    ASSERT_TRUE(WriteXlsx(job(ExportFormat::Xlsx), path("r.xlsx"), &error)) << error.toStdString();
    const QString strings = QString::fromUtf8(zipMember(path("r.xlsx"), "xl/sharedStrings.xml"));
    // XML text may hold a double quote either as it is or as an entity, so both spellings are
    // accepted. The bytes e2 82 ac are the euro sign in UTF-8.
    for (const char* value : {"Name", "Price", "Crown; \"A\" &amp; &lt;B&gt;", "1.50 \xe2\x82\xac", "Page 1 of 2"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(value)) || strings.contains(QString::fromUtf8(value).replace(u'"', QStringLiteral("&quot;"))))
            << value;
    EXPECT_FALSE(zipMember(path("r.xlsx"), "xl/worksheets/sheet2.xml").isEmpty());
    EXPECT_TRUE(zipMember(path("r.xlsx"), "docProps/core.xml").contains("Zentaro 2023"));
}

TEST_F(ReportExportTest, RtfHoldsTheTextsInReadingOrderThePictureAndAPageBreak)
{
    ASSERT_TRUE(WriteRtf(job(ExportFormat::Rtf), path("r.rtf"), nullptr));
    const QByteArray rtf = fileBytes(path("r.rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("{\\author Zentaro 2023}"));
    // RTF writes the euro sign as its decimal code, 0x20AC = 8364, followed by a question mark for
    // readers without Unicode support.
    const qsizetype name = rtf.indexOf("Name"), crown = rtf.indexOf("Crown; \"A\" & <B>"), euro = rtf.indexOf("1.50 \\u8364?");
    EXPECT_LT(name, crown);
    EXPECT_LT(crown, euro);
    EXPECT_GT(rtf.indexOf("\\jpegblip"), euro);
    // Two pages need one break between them and none after the last. The newline in the pattern
    // keeps longer control words that begin the same way from being counted.
    EXPECT_EQ(rtf.count("\\page\n"), 1);
    EXPECT_LT(rtf.indexOf("Page 1 of 2"), rtf.indexOf("\\page\n"));
    EXPECT_GT(rtf.indexOf("Ducat"), rtf.indexOf("\\page\n"));
    // Every RTF group has to be closed. The fixture's texts contain no braces, so a plain count is
    // enough.
    EXPECT_EQ(rtf.count('{'), rtf.count('}'));
}

TEST_F(ReportExportTest, DbfHasARecordPerRowAndCharacterFields)
{
    ASSERT_TRUE(WriteDbf(job(ExportFormat::Dbf), path("r.dbf"), nullptr));
    const QByteArray dbf = fileBytes(path("r.dbf"));
    // The smallest possible header is 32 bytes, two field descriptors of 32 each and a terminator,
    // 97 in all. The check must stop the test here because the reads below use fixed offsets.
    ASSERT_GT(dbf.size(), 32 + 2 * 32 + 1);
    // Reads a little-endian 16-bit number; 0x61 0x00 gives 97. The cast to uchar keeps a byte of
    // 0x80 or more from turning negative where char is signed.
    auto u16 = [&](int at) { return int(uchar(dbf[at])) | int(uchar(dbf[at + 1])) << 8; };
    EXPECT_EQ(dbf[0], 0x03);
    EXPECT_EQ(u16(4), 5);   // records
    const int header = u16(8), record = u16(10);
    EXPECT_EQ(header, 32 + 2 * 32 + 1);
    EXPECT_EQ(dbf.mid(32, 4), QByteArray("COL1"));
    EXPECT_EQ(dbf[32 + 11], 'C');
    // Within a descriptor the type stands at byte 11 and the field length at byte 16; the second
    // descriptor starts at 64.
    const int width1 = uchar(dbf[32 + 16]), width2 = uchar(dbf[64 + 16]);
    // The extra byte is the deletion flag that precedes the fields of each record.
    EXPECT_EQ(record, 1 + width1 + width2);
    EXPECT_EQ(dbf[header - 1], 0x0D);
    // After the header and five records comes a single end-of-file byte, 0x1A.
    EXPECT_EQ(dbf.size(), header + 5 * record + 1);
    EXPECT_EQ(dbf.back(), 0x1A);
    const QByteArray first = dbf.mid(header, record);
    // A blank as deletion flag marks a live record; the values are padded on the right to their
    // field widths.
    EXPECT_EQ(first, ' ' + QByteArray("Name").leftJustified(width1, ' ') + QByteArray("Price").leftJustified(width2, ' '));
    EXPECT_EQ(dbf.mid(header + record + 1, width1).trimmed(), QByteArray("Crown; \"A\" & <B>"));
}

TEST_F(ReportExportTest, OdtHoldsPageOnesValuesInItsContent)
{
    ASSERT_TRUE(WriteOdt(job(ExportFormat::Odt), path("r.odt"), nullptr));
    const QString content = QString::fromUtf8(zipMember(path("r.odt"), "content.xml"));
    ASSERT_FALSE(content.isEmpty());
    for (const char* value : {"Name", "Crown; &quot;A&quot; &amp; &lt;B&gt;", "1.50 \xe2\x82\xac", "Page 1 of 2", "Ducat"})
        EXPECT_TRUE(content.contains(QString::fromUtf8(value)) || content.contains(QString::fromUtf8(value).replace(QStringLiteral("&quot;"), QStringLiteral("\""))))
            << value;
    EXPECT_TRUE(content.contains(QStringLiteral("draw:image")));
}

TEST_F(ReportExportTest, OdsIsASpreadsheetOfPageOnesValues)
{
    ExportJob j = job(ExportFormat::Ods);
    j.filter.Creator = QStringLiteral("Zentaro 2023");
    ASSERT_TRUE(WriteOds(j, path("r.ods"), nullptr));
    EXPECT_FALSE(QFile::exists(path("r.ods.part")));
    // The format's signature: "mimetype" first and stored, so its text stands at byte 38.
    const QByteArray bytes = fileBytes(path("r.ods"));
    // A ZIP local header takes 30 bytes, followed by the member's name. With the 8 letters of
    // "mimetype" and no extra field, the content begins at 30 + 8 = 38.
    EXPECT_EQ(bytes.mid(30, 8), QByteArray("mimetype"));
    EXPECT_EQ(bytes.mid(38, 46), QByteArray("application/vnd.oasis.opendocument.spreadsheet"));
    EXPECT_TRUE(zipMember(path("r.ods"), "META-INF/manifest.xml").contains("content.xml"));
    EXPECT_TRUE(zipMember(path("r.ods"), "meta.xml").contains("Zentaro 2023"));

    // content.xml parsed: a table per page, page 1's texts in its cells.
    QXmlStreamReader xml(zipMember(path("r.ods"), "content.xml"));
    // Paragraphs are gathered only while a single table has been seen, so the cells are those of
    // the first page, and "Ducat" from the second must be absent.
    QStringList tables, cells;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"table")
            tables << xml.attributes().value(QStringLiteral("table:name")).toString();
        else if (xml.name() == u"p" && tables.size() == 1)
            cells << xml.readElementText();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(tables, (QStringList{QStringLiteral("Page 1"), QStringLiteral("Page 2")}));
    for (const char* value : {"Name", "Crown; \"A\" & <B>", "1.50 \xe2\x82\xac", "Page 1 of 2"})
        EXPECT_TRUE(cells.contains(QString::fromUtf8(value))) << value;
    EXPECT_FALSE(cells.contains(QStringLiteral("Ducat")));
}

TEST_F(ReportExportTest, AStoppedOdsExportLeavesAnEarlierFileAsItWas)
{
    {
        // The inner scope closes the file, which flushes its content to disk before the export
        // runs.
        QFile old(path("r.ods"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an earlier export");
    }
    // The flag is raised before the writer starts, so the export has to notice it on its own. It
    // is declared ahead of the control that points at it.
    std::atomic<bool> stop{true};
    PaintControl control;
    control.cancel = &stop;
    ExportJob j = job(ExportFormat::Ods);
    j.control = &control;
    QString error;
    EXPECT_FALSE(WriteOds(j, path("r.ods"), &error));
    // False with an empty message means stopped; a real failure returns false with a text, as the
    // unwritable file below shows.
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(fileBytes(path("r.ods")), QByteArray("an earlier export"));
    EXPECT_FALSE(QFile::exists(path("r.ods.part")));
}

TEST_F(ReportExportTest, AStopEndsEveryWriterWithoutAMessage)
{
    std::atomic<bool> stop{true};
    PaintControl control;
    control.cancel = &stop;
    using Writer = bool (*)(const ExportJob&, const QString&, QString*);
    // One function pointer type holds all the writers, so they must share the same signature. A
    // new format needs an entry here to be covered.
    const std::pair<ExportFormat, Writer> writers[] = {
        {ExportFormat::Csv, WriteCsv}, {ExportFormat::Text, WriteText}, {ExportFormat::Html, WriteHtml},
        {ExportFormat::Xml, WriteSpreadsheetXml}, {ExportFormat::Rtf, WriteRtf}, {ExportFormat::Dbf, WriteDbf},
        {ExportFormat::Odt, WriteOdt}, {ExportFormat::Xlsx, WriteXlsx}, {ExportFormat::Ods, WriteOds}};
    for (const auto& [format, write] : writers) {
        ExportJob j = job(format);
        j.control = &control;
        QString error;
        const QString file = path("stopped") + j.filter.DefaultExt;
        EXPECT_FALSE(write(j, file, &error)) << j.filter.DefaultExt.toStdString();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_FALSE(QFile::exists(file)) << j.filter.DefaultExt.toStdString();
    }
}

TEST_F(ReportExportTest, AnUnwritableFileGivesAMessage)
{
    QString error;
    // The directory "missing" is never created, and the writer is expected to report that instead
    // of creating it.
    EXPECT_FALSE(WriteCsv(job(ExportFormat::Csv), dir.filePath(QStringLiteral("missing/r.csv")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot be written"))) << error.toStdString();
}

} // namespace
