// The working datasets: the web-search buffer, the field lists and their languages.

#include "data/DataModuleZentaroTemp.h"
#include "framework/HvxSettings.h"
#include "platform/text/Translation.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The path is built from a directory compiled into the test, so the working directory of the run
// does not matter. absoluteFilePath does not check that the file exists; the assertion on
// loadAllFromFile does that.
QString shippedLanguageFile()
{
    return QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil");
}

// Walks the dataset with its own cursor, in the order of the active index, and leaves it at the
// end. A caller must therefore locate a row again before it reads fields. An empty dataset gives
// an empty list.
QStringList column(DataSet& ds, const QString& field)
{
    QStringList values;
    ds.first();
    while (!ds.eof()) {
        values << ds.fieldByName(field).asString();
        ds.next();
    }
    return values;
}

// Compares neighbours with DataSet::compareText instead of a plain QString comparison. Equal
// captions side by side pass, and so does a list of fewer than two rows. Like column, it leaves
// the cursor at the end.
bool sortedByCaption(DataSet& ds)
{
    const QStringList captions = column(ds, "ParameterName");
    for (int i = 1; i < captions.size(); ++i)
        if (DataSet::compareText(captions[i - 1], captions[i]) > 0)
            return false;
    return true;
}

} // namespace

TEST(DataModuleZentaroTemp, FieldListsHoldTheirRowsInCaptionOrder)
{
    TDMZentaroTemp dm;
    // Building the module has already set the global pointer to this instance.
    EXPECT_EQ(DMZentaroTemp, &dm);
    struct Case { MemDataSet* list; int rows; };
    const Case cases[] = {
        {dm.cdsImportCoinFields, 23}, {dm.cdsFilterParameters, 41}, {dm.cdsExportFieldParametersMain, 57},
        {dm.cdsExportFieldParametersQuantites, 12}, {dm.cdsExportFieldParametersPurchase, 6},
        {dm.cdsExportFieldParametersSales, 6}, {dm.cdsFindAndReplaceFieldParameters, 32},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.list->recordCount(), c.rows) << c.list->objectName().toStdString();
        EXPECT_EQ(c.list->indexName(), "Index1");
        EXPECT_TRUE(sortedByCaption(*c.list)) << c.list->objectName().toStdString();
    }

    // The filter list in caption order, not in the order of insertion.
    EXPECT_EQ(column(*dm.cdsFilterParameters, "ParameterName").mid(0, 4),
              (QStringList{"Album", "Album Page", "Catalog 2 No.", "Catalog No."}));
    ASSERT_TRUE(dm.cdsFilterParameters->locate("ParameterName", "Country"));
    EXPECT_EQ(dm.cdsFilterParameters->fieldByName("ParameterFieldName").asString(), "COU_NAME");
    EXPECT_EQ(dm.cdsFilterParameters->fieldByName("ParameterType").asInteger(), fptDistinct);
    ASSERT_TRUE(dm.cdsFilterParameters->locate("ParameterName", "Sale Date"));
    EXPECT_EQ(dm.cdsFilterParameters->fieldByName("ParameterFieldName").asString(), "");
    EXPECT_EQ(dm.cdsFilterParameters->fieldByName("ParameterType").asInteger(), fptDate);

    ASSERT_TRUE(dm.cdsImportCoinFields->locate("ParameterName", "Image (Additional)"));
    EXPECT_EQ(dm.cdsImportCoinFields->fieldByName("ParameterFieldIndex").asString(), "23");

    // Both money lists offer the note under the same caption.
    for (MemDataSet* list : {dm.cdsExportFieldParametersPurchase, dm.cdsExportFieldParametersSales}) {
        ASSERT_TRUE(list->locate("ParameterFieldName", "NOTE"));
        EXPECT_EQ(list->fieldByName("ParameterName").asString(), "Note");
    }
    // Here the caption Country belongs to COU_ID, while the filter list above ties it to COU_NAME,
    // so a caption alone does not identify a column across the lists.
    ASSERT_TRUE(dm.cdsExportFieldParametersMain->locate("ParameterFieldName", "COU_ID"));
    EXPECT_EQ(dm.cdsExportFieldParametersMain->fieldByName("ParameterName").asString(), "Country");

    // Refilling does not add rows.
    dm.UpdateLanguage();
    EXPECT_EQ(dm.cdsFilterParameters->recordCount(), 41);
}

TEST(DataModuleZentaroTemp, ListsFollowTheLanguage)
{
    TDMZentaroTemp dm;
    const QList<MemDataSet*> lists = {dm.cdsImportCoinFields, dm.cdsFilterParameters, dm.cdsExportFieldParametersMain,
                                      dm.cdsExportFieldParametersQuantites, dm.cdsExportFieldParametersPurchase,
                                      dm.cdsExportFieldParametersSales, dm.cdsFindAndReplaceFieldParameters};
    // The English captions have to be read before the language changes, since they are the keys by
    // which the language file is searched. They are joined in the order of lists, which the slice
    // further down relies on.
    QStringList english;
    for (MemDataSet* list : lists)
        english << column(*list, "ParameterName");

    text::LanguageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.loadAllFromFile(shippedLanguageFile()));
    for (const QString& caption : english)
        EXPECT_TRUE(dispatcher.file().contains(10, "TDMZentaroTemp", caption)) << "no German for " << caption.toStdString();

    // The language must be active while UpdateLanguage runs, because that is when the captions are
    // translated and stored in the rows.
    dispatcher.setActiveLanguage(10);
    dm.UpdateLanguage();
    dispatcher.setActiveLanguage(1);  // the lists keep the captions they were filled with

    for (MemDataSet* list : lists)
        EXPECT_TRUE(sortedByCaption(*list)) << list->objectName().toStdString();
    // The row is found by its field name, which is the same in both languages, whereas the caption
    // is not.
    ASSERT_TRUE(dm.cdsFilterParameters->locate("ParameterFieldName", "COU_NAME"));
    EXPECT_EQ(dm.cdsFilterParameters->fieldByName("ParameterName").asString(), "Land");
    ASSERT_TRUE(dm.cdsExportFieldParametersSales->locate("ParameterFieldName", "PEO_NAME"));
    EXPECT_EQ(dm.cdsExportFieldParametersSales->fieldByName("ParameterName").asString(), "Verkauft an");
    // Re-sorted by the German captions.
    const QStringList german = column(*dm.cdsFilterParameters, "ParameterName");
    // In english the 23 import captions come first, so the 41 filter captions start at position
    // 23.
    EXPECT_NE(german, english.mid(23, 41));
    EXPECT_LT(german.indexOf("Album"), german.indexOf("Land"));
}

TEST(DataModuleZentaroTemp, SearchBufferColumnsAndCheckedCount)
{
    TDMZentaroTemp dm;
    MemDataSet& buffer = *dm.cdsImportCoinData;
    // An assertion, since field(55) below needs the last of the 56 columns to be there.
    ASSERT_EQ(buffer.fieldCount(), 56);
    EXPECT_EQ(buffer.field(0).fieldName(), "CHECKED");
    EXPECT_EQ(buffer.field(0).dataType(), DataType::Boolean);
    EXPECT_EQ(buffer.field(55).fieldName(), "NAME_EN");
    EXPECT_EQ(buffer.fieldByName("MINTAGE").dataType(), DataType::LargeInt);
    EXPECT_EQ(buffer.fieldByName("DENOMINATION_SORT").dataType(), DataType::Float);
    EXPECT_EQ(buffer.fieldByName("IMAGE_ADD").dataType(), DataType::Blob);
    EXPECT_EQ(buffer.fieldByName("DESCRIPTION").size(), 4000);
    EXPECT_EQ(dm.cdsSynchroDataImage->fieldCount(), 5);
    EXPECT_TRUE(dm.FImportDataFromWebParamsAdditionalImage);
    EXPECT_TRUE(dm.FImportDataFromWebParamsCountry.isEmpty());

    // A new row starts unchecked; the count follows the marks.
    buffer.append();
    EXPECT_FALSE(buffer.fieldByName("CHECKED").asBoolean());
    // This second check tells a stored false from a null.
    EXPECT_FALSE(buffer.fieldByName("CHECKED").isNull());
    buffer.fieldByName("ID").setAsString("a");
    buffer.post();
    EXPECT_EQ(dm.FCheckedCount, 0);

    buffer.append();
    buffer.fieldByName("ID").setAsString("b");
    buffer.fieldByName("CHECKED").setAsBoolean(true);
    buffer.post();
    // Row b was marked before its first post, so an inserted row counts just as an edited one
    // does.
    EXPECT_EQ(dm.FCheckedCount, 1);

    // The first row is a, still unchecked, so its mark takes the count from 1 to 2.
    buffer.first();
    buffer.edit();
    buffer.fieldByName("CHECKED").setAsBoolean(true);
    buffer.post();
    EXPECT_EQ(dm.FCheckedCount, 2);

    // Posting a checked row again for another column does not count it twice.
    buffer.edit();
    buffer.fieldByName("NAME").setAsString("renamed");
    buffer.post();
    EXPECT_EQ(dm.FCheckedCount, 2);

    buffer.edit();
    buffer.fieldByName("CHECKED").setAsBoolean(false);
    buffer.post();
    EXPECT_EQ(dm.FCheckedCount, 1);

    // Unchecking when the count was reset stays at 0.
    dm.FCheckedCount = 0;
    // Row b is still checked in the data, so without a lower limit unchecking it would take the
    // count from 0 to -1.
    ASSERT_TRUE(buffer.locate("ID", "b"));
    buffer.edit();
    buffer.fieldByName("CHECKED").setAsBoolean(false);
    buffer.post();
    EXPECT_EQ(dm.FCheckedCount, 0);

    // Recreating the buffer empties it; a sorted buffer closes without its index.
    buffer.addIndex("ByName", "NAME");
    buffer.setIndexName("ByName");
    // The reference buffer is used again after this call, so the module has to rebuild the same
    // dataset object and not put a new one in its place.
    dm.CreateImportCoinData();
    EXPECT_EQ(buffer.recordCount(), 0);
    EXPECT_EQ(buffer.fieldCount(), 56);
}
