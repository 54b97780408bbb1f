// The report template format and the page model: what lands on which page, not how it looks.

#include "DataSetTestSupport.h"

#include "platform/data/MemDataSet.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/ReportTemplate.h"
#include "platform/ui/ReportPreview.h"

#include <QBuffer>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;

namespace {

// Runs report templates through the parser and renderer and reads the page model back: which texts
// stand on which page, where their boxes lie in millimetres and which pictures are referenced. The
// fixture fills three in-memory datasets before each of its tests; render() turns template XML
// into a document and texts() flattens one page into strings to compare. Tests that need another
// layout replace a tag in the shared list template or bring their own XML. A table of broken
// templates checks the error messages, two tests look at parser output alone, and the last one
// scrolls and zooms a preview.
QByteArray pngBytes(int w, int h)
{
    // A new QImage holds uninitialised pixels, so the fill has to cover it before saving. PNG is
    // lossless, which lets the picture test compare a painted pixel with exactly Qt::red.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Three items; the second has two quantity rows, the third one; only the first has a picture.
class ReportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fields are defined before createDataSet(), and appendRecord() below lists its values
        // in this same order.
        items.addFieldDef(QStringLiteral("ID"), DataType::Integer);
        items.addFieldDef(QStringLiteral("NAME"), DataType::String, 100);
        items.addFieldDef(QStringLiteral("NOTE"), DataType::Memo);
        items.addFieldDef(QStringLiteral("PRICE"), DataType::Float);
        items.addFieldDef(QStringLiteral("PICTURE"), DataType::Blob);
        items.createDataSet();
        items.appendRecord({1, QStringLiteral("Florin"), QString(), 2.5, pngBytes(40, 20)});
        items.appendRecord({2, QStringLiteral("Ducat"), QString(), 10.0, QVariant()});
        items.appendRecord({3, QStringLiteral("Thaler & <Son>"), QString(), 100.25, QVariant()});

        // COL_ID holds the ID of the item a row belongs to. The two rows of item 2 are not
        // neighbours (10 and 12, with 11 of item 3 between them), so the expected texts hold only
        // if rows are picked by key and not by runs.
        quantities.addFieldDef(QStringLiteral("ID"), DataType::Integer);
        quantities.addFieldDef(QStringLiteral("COL_ID"), DataType::Integer);
        quantities.addFieldDef(QStringLiteral("CONDITION"), DataType::String, 20);
        quantities.addFieldDef(QStringLiteral("QUANTITY_HAVE"), DataType::Integer);
        quantities.createDataSet();
        quantities.appendRecord({10, 2, QStringLiteral("VF"), 3});
        quantities.appendRecord({11, 3, QStringLiteral("XF"), 4});
        quantities.appendRecord({12, 2, QStringLiteral("UNC"), 5});

        captions.addFieldDef(QStringLiteral("CUSTOM1"), DataType::String, 150);
        captions.createDataSet();
        captions.appendRecord({QString()});

        // The map holds pointers, so what a test edits in a dataset after SetUp() and before
        // render() shows up in the report.
        data.dataSets.insert(QStringLiteral("items"), &items);
        data.dataSets.insert(QStringLiteral("quantities"), &quantities);
        data.dataSets.insert(QStringLiteral("captions"), &captions);
        // Locale, money pattern and date are fixed, so the expected texts do not depend on the
        // machine or the day: 2.5 prints as "2.50 EUR".
        data.locale = QLocale::c();
        data.moneyPattern = QStringLiteral(",0.00 EUR");
        data.date = QDate(2024, 5, 17);
    }

    // Uses EXPECT and not ASSERT, because gtest's fatal assertions need a function that returns
    // void. A template that does not parse gives an empty document, and the caller goes on with
    // that; callers therefore check the page count before they index into a page.
    ReportDocument render(const QByteArray& xml)
    {
        TemplateError error;
        auto tmpl = parseTemplate(xml, &error);
        EXPECT_TRUE(tmpl.has_value()) << error.text().toStdString();
        ReportDocument doc;
        if (tmpl) {
            EXPECT_EQ(renderReport(*tmpl, data, doc), RenderResult::Done);
        }
        return doc;
    }

    // Copies the strings out of the document, so the list stays valid when a temporary document
    // was passed in.
    static QStringList texts(const ReportDocument& doc, int page)
    {
        QStringList out;
        for (const Primitive* p : doc.textsInReadingOrder(page))
            out << p->text;
        return out;
    }

    MemDataSet items, quantities, captions;
    ReportData data;
};

// A5 is 210 mm high, so 10 mm margins leave 190 mm. Unchanged, the report needs 100 mm of that:
// title 10, header 8, items 8 + 32 + 26 with their detail bands, summary 8 and footer 8. The tests
// below swap the masterData and title tags by exact text; after a change to a tag here, a
// replace() that no longer matches would silently render the unchanged list.
const QByteArray kList = R"(<report version="1">
  <page paper="A5" margins="10"/>
  <title height="10"><text x="0" y="0" width="100" height="8">Items of [Date | date:yyyy-MM-dd]</text></title>
  <pageHeader height="8"><text x="0" y="0" width="100" height="6">Header</text></pageHeader>
  <masterData dataset="items" height="8" keepTogether="true">
    <text x="0" y="0" width="60" height="6">[items."NAME"]</text>
    <text x="60" y="0" width="40" height="6">[items."PRICE" | money]</text>
    <detail dataset="quantities">
      <header height="6"><text x="5" y="0" width="60" height="5">[captions."CUSTOM1" ?? "Condition"]</text></header>
      <data height="6"><text x="5" y="0" width="60" height="5">- [quantities."CONDITION"] x [quantities."QUANTITY_HAVE"]</text></data>
      <footer height="6"><text x="5" y="0" width="60" height="5">pieces [SUM(quantities."QUANTITY_HAVE")] in [COUNT(quantities."ID")] rows</text></footer>
    </detail>
  </masterData>
  <pageFooter height="8"><text x="0" y="0" width="100" height="6">Page [Page] of [TotalPages]</text></pageFooter>
  <summary height="8"><text x="0" y="0" width="100" height="6">Total [SUM(items."PRICE") | number:,0.00], pieces [SUM(quantities."QUANTITY_HAVE")], items [COUNT(items."ID")]</text></summary>
</report>)";

// Florin has no quantity rows and so prints neither detail header nor detail footer. An aggregate
// in the detail footer covers one item (3 + 5 = 8 in 2 rows), the same aggregate in the summary
// covers the whole report (3 + 5 + 4 = 12; prices 2.5 + 10 + 100.25 = 112.75).
TEST_F(ReportFixture, MasterRowsCarryTheirDetailRowsAndTotals)
{
    const ReportDocument doc = render(kList);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(texts(doc, 0), (QStringList{
        QStringLiteral("Items of 2024-05-17"), QStringLiteral("Header"),
        QStringLiteral("Florin"), QStringLiteral("2.50 EUR"),
        QStringLiteral("Ducat"), QStringLiteral("10.00 EUR"),
        QStringLiteral("Condition"), QStringLiteral("- VF x 3"), QStringLiteral("- UNC x 5"),
        QStringLiteral("pieces 8 in 2 rows"),
        QStringLiteral("Thaler & <Son>"), QStringLiteral("100.25 EUR"),
        QStringLiteral("Condition"), QStringLiteral("- XF x 4"), QStringLiteral("pieces 4 in 1 rows"),
        QStringLiteral("Total 112.75, pieces 12, items 3"),
        QStringLiteral("Page 1 of 1")}));
}

TEST_F(ReportFixture, CustomCaptionWinsOverTheBuiltInOne)
{
    // edit() works on the current row, so first() selects it; post() ends the edit before the
    // report reads the value.
    captions.first();
    captions.edit();
    captions.fieldByName(QStringLiteral("CUSTOM1")).setAsString(QStringLiteral("Grade"));
    captions.post();
    const QStringList all = texts(render(kList), 0);
    // Two of the three items have quantity rows, and the detail header prints once for each of
    // those.
    EXPECT_EQ(all.count(QStringLiteral("Grade")), 2);
    EXPECT_FALSE(all.contains(QStringLiteral("Condition")));
}

TEST_F(ReportFixture, PageHeaderAndFooterRepeatWithPageNumbers)
{
    // A master band of 80 mm: two rows fit on an A5 page (190 mm less header and footer).
    QByteArray xml = kList;
    // The replacement drops keepTogether as well. On page one the title, the header and two bands
    // take 10 + 8 + 160 = 178 mm and the footer starts at 182, so not even one 6 mm detail band
    // fits below Ducat.
    xml.replace(R"(<masterData dataset="items" height="8" keepTogether="true">)",
                R"(<masterData dataset="items" height="80">)");
    const ReportDocument doc = render(xml);
    ASSERT_EQ(doc.pageCount(), 2);
    for (int page = 0; page < 2; ++page) {
        const QStringList all = texts(doc, page);
        // Only the first page has the title text in front of the header, which shifts the header
        // to index 1 there.
        EXPECT_EQ(all[page == 0 ? 1 : 0], QStringLiteral("Header"));
        EXPECT_EQ(all.last(), QStringLiteral("Page %1 of 2").arg(page + 1));
    }
    EXPECT_TRUE(texts(doc, 1).contains(QStringLiteral("Thaler & <Son>")));
    // The footer sits at the page's bottom margin on every page.
    const Primitive* footer = doc.textsInReadingOrder(1).back();
    // Boxes are measured from the paper's edge, not from the margin: 210 mm of paper less 10 of
    // margin and 8 of band puts the top at 192.
    EXPECT_NEAR(footer->box.top(), 210 - 10 - 8, 0.01);
}

TEST_F(ReportFixture, KeepTogetherMovesAnItemWithItsDetailsToTheNextPage)
{
    // With 55 mm of master band the second item's rows would leave the page; kept together the
    // item starts the next page, without it only its detail rows move.
    for (bool keep : {true, false}) {
        // A fresh copy for each pass, since replace() changes the string and the tag searched for
        // would be gone the second time.
        QByteArray xml = kList;
        xml.replace(R"(<masterData dataset="items" height="8" keepTogether="true">)",
                    keep ? R"(<masterData dataset="items" height="55" keepTogether="true">)"
                         : R"(<masterData dataset="items" height="55">)");
        // Title 55, header 8 and the first item 55 end at 118 of the 182 mm above the footer.
        // Ducat with its four detail bands needs 55 + 24 = 79 and only 64 are left. The band alone
        // ends at 173, but a detail header and a first row after it would end at 185.
        xml.replace(R"(<title height="10">)", R"(<title height="55">)");
        const ReportDocument doc = render(xml);
        ASSERT_GE(doc.pageCount(), 2) << keep;
        EXPECT_EQ(texts(doc, 0).contains(QStringLiteral("Ducat")), !keep) << keep;
        EXPECT_TRUE(texts(doc, 1).contains(QStringLiteral("- VF x 3"))) << keep;
    }
}

TEST_F(ReportFixture, LongNoteGrowsItsBandOntoTheNextPage)
{
    // 35 lines of note (about 140 mm) under a 60 mm title and the first item: the second
    // item's band grows past the page's end and moves to the next page whole.
    items.setRecNo(2);
    items.edit();
    items.fieldByName(QStringLiteral("NOTE")).setAsString(QStringLiteral("a line of the note\n").repeated(35));
    items.post();
    // Without page header and footer the bands have the full 190 mm. Title and first item use 68,
    // which leaves 122 for a band that needs about 146. The note starts with a height of 1 mm, so
    // nearly all of its height comes from growing.
    const QByteArray xml = R"(<report>
      <page paper="A5" margins="10"/>
      <title height="60"/>
      <masterData dataset="items" height="8" grow="true">
        <text x="0" y="0" width="40" height="6">[items."NAME"]</text>
        <text x="0" y="6" width="120" height="1" grow="true">[items."NOTE"]</text>
      </masterData>
    </report>)";
    const ReportDocument doc = render(xml);
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(texts(doc, 0).first(), QStringLiteral("Florin"));
    // Florin's note is empty and still counts: an empty text leaves its entry on the page. That is
    // also why Thaler comes at index 2 below, after Ducat and its note.
    EXPECT_EQ(texts(doc, 0).size(), 2);
    const auto second = doc.textsInReadingOrder(1);
    EXPECT_EQ(second[0]->text, QStringLiteral("Ducat"));
    EXPECT_NEAR(second[0]->box.top(), 10, 0.01);
    // Only a lower bound, because the exact height depends on the font's line spacing.
    EXPECT_GT(second[1]->box.height(), 100);
    EXPECT_EQ(second[2]->text, QStringLiteral("Thaler & <Son>"));
}

TEST_F(ReportFixture, PictureIsReferencedFromTheBlobAndKeepsItsAspect)
{
    const QByteArray xml = R"(<report>
      <masterData dataset="items" height="30">
        <picture x="0" y="0" width="40" height="40" field='items."PICTURE"'/>
      </masterData>
    </report>)";
    const ReportDocument doc = render(xml);
    // One entry per item, with or without a picture; the index counts rows from 0. An empty blob
    // shows up as a null image and not as a missing entry.
    ASSERT_EQ(doc.pictures.size(), 3u);
    EXPECT_EQ(doc.pictures[0].row, 0);
    EXPECT_EQ(doc.picture(0).size(), QSize(40, 20));
    EXPECT_TRUE(doc.picture(1).isNull());
    // Painted 40 by 20 into a 40 mm square: 20 mm high, centred, red in the middle, white above.
    const QImage page = pageImage(doc, 0, 25.4);  // one dot per millimetre
    // The square covers pixels 10 to 50 both ways, and the picture fills rows 20 to 40 of it. Row
    // 30 is its middle, row 15 lies in the empty strip above.
    EXPECT_EQ(page.pixelColor(10 + 20, 10 + 20), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(10 + 20, 10 + 5), QColor(Qt::white));
}

TEST_F(ReportFixture, CancelLeavesTheDocumentAsItWas)
{
    ReportDocument doc = render(kList);
    ASSERT_EQ(doc.pageCount(), 1);
    // Set before rendering starts, so the second run has to stop by itself. The document already
    // holds a finished report, which makes a half-written result visible.
    std::atomic<bool> cancel{true};
    RenderControl control;
    control.cancel = &cancel;
    auto tmpl = parseTemplate(kList);
    ASSERT_TRUE(tmpl);
    EXPECT_EQ(renderReport(*tmpl, data, doc, control), RenderResult::Cancelled);
    EXPECT_EQ(texts(doc, 0).last(), QStringLiteral("Page 1 of 1"));
}

TEST_F(ReportFixture, NoMasterRowsGiveOnePageOfHeaders)
{
    items.emptyDataSet();
    const ReportDocument doc = render(kList);
    ASSERT_EQ(doc.pageCount(), 1);
    // The quantities dataset still holds its 12 pieces. The summary says 0 because only detail
    // rows reached through an item count towards the total.
    EXPECT_TRUE(texts(doc, 0).contains(QStringLiteral("Total 0.00, pieces 0, items 0")));
}

TEST_F(ReportFixture, PdfNamesTheAuthorInItsMetadata)
{
    // Removes the directory with the PDF at the end of the test; the file object is declared later
    // and so is closed first.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    QString error;
    ASSERT_TRUE(writePdf(render(kList), path, QStringLiteral("Zentaro 2023"), &error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The search runs over the raw bytes, so it needs the metadata block to stand uncompressed in
    // the file.
    EXPECT_TRUE(pdf.contains("<rdf:li>Zentaro 2023</rdf:li>"));
}

// A template that must be refused, with the words its error has to contain. Matching a part leaves
// the rest of the message free to change.
struct BadTemplate
{
    const char* xml;
    const char* message;   // a part of the message
};

class TemplateValidation : public ::testing::TestWithParam<BadTemplate> {};

TEST_P(TemplateValidation, NamesWhatIsWrong)
{
    TemplateError error;
    EXPECT_FALSE(parseTemplate(GetParam().xml, &error).has_value());
    EXPECT_TRUE(error.text().contains(QString::fromUtf8(GetParam().message))) << error.text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Report, TemplateValidation, ::testing::Values(
    BadTemplate{"", "Line 1"},
    BadTemplate{"<report><title height='5'>", "Line 1"},
    BadTemplate{"<sheet/>", "not <report>"},
    BadTemplate{"<report version='2'/>", "version 2"},
    BadTemplate{"<report><band/></report>", "<band> is not a band"},
    BadTemplate{"<report><title/></report>", "needs the attribute \"height\""},
    BadTemplate{"<report><title height='5' colour='red'/></report>", "no attribute \"colour\""},
    BadTemplate{"<report><title height='five'/></report>", "not a length"},
    BadTemplate{"<report><title height='5'/><title height='5'/></report>", "appears twice"},
    BadTemplate{"<report><page paper='B7'/></report>", "paper \"B7\""},
    BadTemplate{"<report><page margins='200'/></report>", "no room"},
    BadTemplate{"<report><title height='500'/></report>", "higher than the room"},
    BadTemplate{"<report><masterData height='5'/></report>", "\"dataset\""},
    BadTemplate{"<report><masterData dataset='a b' height='5'/></report>", "not a dataset name"},
    BadTemplate{"<report><masterData dataset='a' height='5'><detail dataset='b'/></masterData></report>", "no <data> band"},
    BadTemplate{"<report><title height='5'><circle/></title></report>", "<circle> is not an object"},
    BadTemplate{"<report>\n<title height='5'>\n<text x='0' y='0' width='1' height='1'>[a.\"B\"</text></title></report>", "Line 3"},
    BadTemplate{"<report><title height='5'><text x='0' y='0' width='1' height='1'>[a.B]</text></title></report>", "quoted"},
    BadTemplate{"<report><title height='5'><text x='0' y='0' width='1' height='1'>[a.\"B\" | colour]</text></title></report>", "unknown format"},
    BadTemplate{"<report><title height='5'><text x='0' y='0' width='1' height='1'>[SUM(a.\"B\"]</text></title></report>", "closing parenthesis"},
    BadTemplate{"<report><title height='5'><text x='0' y='0' width='1' height='1'><b/></text></title></report>", "text only"},
    BadTemplate{"<report><title height='5'><picture x='0' y='0' width='1' height='1' field='Page'/></title></report>", "DataSet.\"FIELD\""}));

TEST(ReportTemplate, NewTemplateIsA4PortraitWithArial13Pixels)
{
    auto tmpl = parseTemplate(newTemplateXml());
    ASSERT_TRUE(tmpl);
    EXPECT_EQ(tmpl->page.width, 210);
    EXPECT_EQ(tmpl->page.height, 297);
    EXPECT_EQ(tmpl->page.marginLeft, 10);
    EXPECT_EQ(tmpl->page.fontFamily, QStringLiteral("Arial"));
    // 13 pixels at 96 dots per inch are 13 * 72 / 96 = 9.75 points.
    EXPECT_DOUBLE_EQ(tmpl->page.fontSize, 9.75);
}

// "[[" stands for one literal bracket, and a lone "]" outside an expression is plain text. Inside
// quotes a "]" does not end the expression and a doubled quote stands for one, so the input splits
// into literal, expression, literal.
TEST(ReportTemplate, TextPartsKeepLiteralsQuotesAndDoubledBrackets)
{
    auto parts = parseText(QStringLiteral("a [[b] [x.\"N]\" ?? \"say \"\"hi\"\"\"] c"));
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 3u);
    EXPECT_EQ((*parts)[0].literal, QStringLiteral("a [b] "));
    const Expression& e = (*parts)[1].expression;
    ASSERT_EQ(e.alternatives.size(), 2u);
    EXPECT_EQ(e.alternatives[0].field, QStringLiteral("N]"));
    EXPECT_EQ(e.alternatives[1].literal, QStringLiteral("say \"hi\""));
    EXPECT_EQ((*parts)[2].literal, QStringLiteral(" c"));
}

} // namespace

// ---- the preview's zoom steps

namespace {

TEST_F(ReportFixture, ZoomStepsKeepThePlaceOrReturnToThePageTop)
{
    QByteArray xml = kList;
    // Bands of 150 mm allow one item per page, so page index 1 has a page before and after it and
    // the view can scroll past its top.
    xml.replace(R"(<masterData dataset="items" height="8" keepTogether="true">)",
                R"(<masterData dataset="items" height="150">)");
    const ReportDocument doc = render(xml);
    ASSERT_GE(doc.pageCount(), 3);
    ReportPreview preview;
    preview.resize(600, 400);
    preview.setDocument(&doc);
    struct Case
    {
        double from, to;
        bool atTop;
    };
    for (const Case& c : {Case{0.5, 0.75, false}, Case{0.25, 0.5, true}, Case{1.0, 1.25, false}}) {
        preview.setZoom(c.from);
        preview.setCurrentPage(1);
        preview.verticalScrollBar()->setValue(preview.verticalScrollBar()->value() + 60);
        // The expected value is the same before and after a zoom step, so the offset is a place on
        // the page and not a distance in screen pixels.
        const double offset = preview.offsetInPage();
        // Makes sure the scroll really left the page top; otherwise keeping the place and
        // returning to the top would look alike.
        ASSERT_GT(offset, 5) << c.from;
        preview.zoomBy(0.25);
        EXPECT_DOUBLE_EQ(preview.zoom(), c.to);
        EXPECT_EQ(preview.currentPage(), 1) << c.from;
        if (c.atTop)
            EXPECT_TRUE(preview.offsetInPage() <= 0 && preview.offsetInPage() > -5) << c.from;  // the gap above the page
        else
            EXPECT_NEAR(preview.offsetInPage(), offset, 0.5) << c.from;
    }
}

} // namespace
