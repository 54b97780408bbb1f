// The statistics table's exports: XLSX, HTML and XML of the view shown.

#include "StatisticsPageTestSupport.h"

#include "data/ZentaroStatisticsSql.h"

#include <QComboBox>
#include <QFile>
#include <QXmlStreamReader>

#include "support/ZipMembers.h"

namespace {

// The text of one member of a zip archive.
class StatisticsExportTest : public StatisticsPageTest
{
protected:
    // Three items over two distinct countries, so a view grouped by country has two rows, which is
    // the "Count: 2" looked for in the workbook. The markup in the first country name and the
    // ampersand in the person's name make each export prove its escaping.
    void fill()
    {
        addItem(1, QStringLiteral("<script>x</script>"));
        addItem(2, QStringLiteral("Slovenia"));
        addItem(3, QStringLiteral("Slovenia"));
        // 1234.5 times 2 gives the 2,469.00 EUR expected in the workbook next to the single
        // 1,234.50 EUR.
        addQuantity(2, 1234.5, 2);
        exec(QStringLiteral("INSERT INTO CON_PEOPLE (ID, NAME) VALUES (5, 'Ana & Bo')"));
        // Ties item 1 to person 5, so the people view has a row to export.
        exec(QStringLiteral("INSERT INTO CON_COLLECTION_SALES (COL_ID, PEO_ID, SALE_QUANTITY, SALE_SUM) VALUES (1, 5, 1, 3)"));
    }
};

TEST_F(StatisticsExportTest, TheWorkbookHoldsTheCaptionsAndTheDisplayedValues)
{
    // The part before the semicolon formats positive values, the part after it negative ones. The
    // comma asks for thousands separators, hence 1,234.50 EUR.
    Settings->DisplayFormatShow = QStringLiteral(",0.00 EUR;-,0.00 EUR");
    fill();
    openPage();
    page->SetCurrencyFormat();
    ScriptedSaveDialogs dialogs;
    dialogs.answer = tempPath(QStringLiteral("stat.xlsx"));
    page->acnExportViewXLSX->trigger();
    ASSERT_TRUE(QFile::exists(dialogs.answer));
    EXPECT_EQ(dialogs.filters, QStringList{QStringLiteral("Excel Workbook (*.xlsx)")});
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("Export successfully completed.")));
    // Both members are searched as one, so a text is found whether it sits in the shared table or
    // in the sheet itself. They are raw XML, hence the escaped form of the script tag below.
    const QByteArray strings = zipMember(dialogs.answer, "xl/sharedStrings.xml") + zipMember(dialogs.answer, "xl/worksheets/sheet1.xml");
    for (const char* text : {"Country", "Catalog Value", "Slovenia", "&lt;script&gt;x&lt;/script&gt;", "1,234.50 EUR",
                             "2,469.00 EUR", "Count: 2"})
        EXPECT_TRUE(strings.contains(text)) << text;
}

TEST_F(StatisticsExportTest, WithThePeopleViewShownOnlyThePeopleColumnsAreWritten)
{
    fill();
    openPage();
    page->cbViewBy->setCurrentIndex(sgSoldTo);
    const QString file = tempPath(QStringLiteral("people.xml"));
    // Calling the export directly bypasses the save dialog; 1 writes XML here and 0 writes XLSX
    // further down.
    page->ExportTable(1, file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    QStringList keys;
    QStringList cells;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("Column"))
            keys << xml.attributes().value(QStringLiteral("key")).toString();
        else if (xml.name() == QLatin1String("Cell"))
            cells << xml.readElementText();
    }
    // atEnd() is also true after a parse error, so a malformed file would end the loop quietly
    // with partial lists.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(keys, (QStringList{"NAME", "REC_COUNT", "SUM_SALE_QUANTITY_SUM", "SUM_SALE_SUM"}));
    // The reader has already decoded entities, so the name is compared with a plain ampersand.
    EXPECT_TRUE(cells.contains(QStringLiteral("Ana & Bo"))) << cells.join(QLatin1Char('|')).toStdString();

    const QString xlsx = tempPath(QStringLiteral("people.xlsx"));
    page->ExportTable(0, xlsx);
    const QByteArray strings = zipMember(xlsx, "xl/sharedStrings.xml") + zipMember(xlsx, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(strings.contains("Sale Value"));
    EXPECT_FALSE(strings.contains("Have Qty.")) << "a column of the main view";
}

TEST_F(StatisticsExportTest, TheHtmlTableDeclaresUtf8AndEscapesEveryText)
{
    fill();
    openPage();
    ScriptedSaveDialogs dialogs;
    dialogs.answer = tempPath(QStringLiteral("index.html"));
    page->acnExportViewHTML->trigger();
    // Stops the test here if no dialog opened, since constFirst() needs a non-empty list.
    ASSERT_EQ(dialogs.starts.size(), 1);
    EXPECT_TRUE(dialogs.starts.constFirst().endsWith(QStringLiteral("index.html")));
    const QByteArray html = fileBytes(dialogs.answer);
    EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">"));
    EXPECT_TRUE(html.contains("&lt;script&gt;x&lt;/script&gt;"));
    EXPECT_FALSE(html.contains("<script>"));
    EXPECT_EQ(html.count("<table>"), 1);
}

TEST_F(StatisticsExportTest, ACancelledDialogWritesNothing)
{
    fill();
    openPage();
    ScriptedSaveDialogs dialogs;
    page->acnExportViewXML->trigger();
    // Shows that the export got as far as asking for a file, so the absence of messages comes from
    // the cancel and not from an action that never ran.
    EXPECT_EQ(dialogs.starts.size(), 1);
    EXPECT_TRUE(messages.texts().isEmpty());
}

} // namespace
