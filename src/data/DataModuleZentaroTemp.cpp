/*
 * Builds the in-memory datasets behind the web coin import, the filter, the export, find and
 * replace and the picture synchronisation. The constructor runs DataModuleCreate, which defines
 * each dataset's columns and fills the seven field lists from the constant tables through
 * fillList, where captions are translated. UpdateLanguage repeats just that filling, so the column
 * definitions outlive a language change. The import buffer also feeds a running count of marked
 * rows: its before-post handler works out the change in CHECKED and its after-post handler adds it
 * to FCheckedCount.
 */
#include "data/DataModuleZentaroTemp.h"

#include "framework/HvxFunctions.h"

#include <QCoreApplication>

// Set by a constructor that finds it null and cleared by the destructor of the instance it points
// to. It does not own the module.
TDMZentaroTemp* DMZentaroTemp = nullptr;

namespace {

// Must equal the context written out in CAP: captions are registered under that name and looked up
// by fillList under this one. If the two differ, the lookup finds nothing and the English text is
// shown.
const char* const kContext = "TDMZentaroTemp";

struct ListRow
{
    const char* caption;  // English; translated when inserted
    const char* column;   // column name, or the import group's index
    int type = 0;         // ParameterType; 0: none
};

// QT_TRANSLATE_NOOP yields the untouched English literal and only marks it for the translation
// tools. The lookup waits until a list is filled, because one table has to serve every language
// chosen during the run.
#define CAP(text) QT_TRANSLATE_NOOP("TDMZentaroTemp", text)

// The second value is a two-digit key, not a column name, and lands in ParameterFieldIndex. The
// leading zero keeps the keys in numeric order when compared as text: "09" sorts before "10",
// while "9" would not.
const ListRow kImportCoinFields[] = {
    {CAP("Name"), "01"}, {CAP("Country"), "02"}, {CAP("Series"), "03"}, {CAP("World Coins No."), "04"},
    {CAP("Year of Issue"), "05"}, {CAP("Date of Issue"), "06"}, {CAP("Last Year of Issue"), "07"},
    {CAP("Last Date of Issue"), "08"}, {CAP("Denomination"), "09"}, {CAP("Currency"), "10"},
    {CAP("Distribution"), "11"}, {CAP("Composition"), "12"}, {CAP("Weight"), "13"}, {CAP("Diameter"), "14"},
    {CAP("Mint"), "15"}, {CAP("Mintage"), "16"}, {CAP("Keyword"), "17"}, {CAP("Edge"), "18"},
    {CAP("Rim"), "19"}, {CAP("Shape"), "20"}, {CAP("Orientation"), "21"}, {CAP("Image"), "22"},
    {CAP("Image (Additional)"), "23"},
};

// The one table that gives its rows a type. Columns carry the COL. qualifier where they have one,
// so Name is COL.NAME here but plain NAME in the export and replace tables, and entries cannot be
// copied between them unchanged.
const ListRow kFilterParameters[] = {
    {CAP("Name"), "COL.NAME", fptText},
    {CAP("Country"), "COU_NAME", fptDistinct},
    {CAP("Series"), "COL.SERIES", fptDistinct},
    {CAP("Mintage"), "COL.MINTAGE", fptText},
    {CAP("Denomination"), "COL.DENOMINATION", fptDistinct},
    {CAP("Currency"), "COL.CURRENCY", fptDistinct},
    {CAP("Mint"), "COL.MINT", fptDistinct},
    {CAP("Distribution"), "COL.DISTRIBUTION", fptDistinct},
    {CAP("Composition"), "COL.COMPOSITION", fptDistinct},
    {CAP("Composition Details"), "COL.COMPOSITION_DETAILS", fptDistinct},
    {CAP("Edge"), "COL.EDGE", fptDistinct},
    {CAP("Shape"), "COL.SHAPE", fptDistinct},
    {CAP("Rim"), "COL.RIM", fptDistinct},
    {CAP("Orientation"), "COL.ORIENTATION", fptDistinct},
    {CAP("World Coins No."), "COL.WORLD_COINS_NUMBER", fptText},
    {CAP("Catalog No."), "COL.CATALOG_NUMBER", fptText},
    {CAP("Catalog 2 No."), "COL.CATALOG_NUMBER_2", fptText},
    {CAP("Weight"), "COL.WEIGHT", fptText},
    {CAP("Diameter"), "COL.DIAMETER", fptText},
    {CAP("Motif (Obverse)"), "COL.MOTIF_OBVERSE", fptDistinct},
    {CAP("Motif (Reverse)"), "COL.MOTIF_REVERSE", fptDistinct},
    {CAP("PCGS Code"), "COL.PCGS_CODE", fptText},
    {CAP("Custom Code"), "COL.CUSTOM_CODE", fptText},
    {CAP("Rarity Scale"), "COL.RARITY_SCALE", fptText},
    {CAP("Find Location"), "COL.FIND_LOCATION", fptText},
    {CAP("Group"), "COL.GROUP_NAME", fptDistinct},
    {CAP("Custom 1"), "COL.CUSTOM1", fptText},
    {CAP("Custom 2"), "COL.CUSTOM2", fptText},
    {CAP("Custom 3"), "COL.CUSTOM3", fptDistinct},
    {CAP("Certified By"), "", fptLinkedList},
    {CAP("Album"), "", fptLinkedList},
    {CAP("Album Page"), "ALBUM_PAGE", fptText},
    {CAP("Location"), "", fptLinkedList},
    {CAP("Purchase Date"), "", fptDate},
    {CAP("Purchased From"), "", fptLinkedList},
    {CAP("Sale Date"), "", fptDate},
    {CAP("Sold To"), "", fptLinkedList},
    {CAP("People"), "", fptLinkedList},
    {CAP("Keyword"), "", fptLinkedList},
    {CAP("Description"), "COL.DESCRIPTION", fptText},
    {CAP("Note"), "COL.NOTE", fptText},
};

// Rows leave out the type, so it defaults to 0. Country goes through COU_ID here, whereas the
// filter table uses COU_NAME for the same caption. Captions ending in (SUM) belong to columns
// starting with SUM_, as Price (SUM) to SUM_VALUE_PRICE.
const ListRow kExportMain[] = {
    {CAP("Name"), "NAME"}, {CAP("Name & Year"), "NAME_YEAR"}, {CAP("Country"), "COU_ID"},
    {CAP("Series"), "SERIES"}, {CAP("Year of Issue"), "ISSUED_YEAR"}, {CAP("Denomination"), "DENOMINATION"},
    {CAP("Currency"), "CURRENCY"}, {CAP("Status"), "STATUS_NAME"}, {CAP("Status (Custom)"), "STATUS_CUSTOM_NAME"},
    {CAP("Mintage"), "MINTAGE"}, {CAP("World Coins No."), "WORLD_COINS_NUMBER"},
    {CAP("Catalog No."), "CATALOG_NUMBER"}, {CAP("Catalog 2 No."), "CATALOG_NUMBER_2"},
    {CAP("First Year of Issue"), "FIRST_ISSUED_YEAR"}, {CAP("First Date of Issue"), "FIRST_ISSUED_DATE"},
    {CAP("Last Year of Issue"), "LAST_ISSUED_YEAR"}, {CAP("Last Date of Issue"), "LAST_ISSUED_DATE"},
    {CAP("Distribution"), "DISTRIBUTION"}, {CAP("Mint"), "MINT"}, {CAP("Composition"), "COMPOSITION"},
    {CAP("Composition Details"), "COMPOSITION_DETAILS"}, {CAP("Weight"), "WEIGHT"}, {CAP("Diameter"), "DIAMETER"},
    {CAP("Edge"), "EDGE"}, {CAP("Shape"), "SHAPE"}, {CAP("Rim"), "RIM"}, {CAP("Orientation"), "ORIENTATION"},
    {CAP("Motif (Obverse)"), "MOTIF_OBVERSE"}, {CAP("Motif (Reverse)"), "MOTIF_REVERSE"},
    {CAP("PCGS Code"), "PCGS_CODE"}, {CAP("Custom Code"), "CUSTOM_CODE"}, {CAP("Rarity Scale"), "RARITY_SCALE"},
    {CAP("Find Location"), "FIND_LOCATION"}, {CAP("Custom Index"), "INDEX_CUSTOM"},
    {CAP("Auto Index"), "INDEX_AUTO_SHOW"}, {CAP("Group"), "GROUP_NAME"}, {CAP("Custom 1"), "CUSTOM1"},
    {CAP("Custom 2"), "CUSTOM2"}, {CAP("Custom 3"), "CUSTOM3"}, {CAP("Description"), "DESCRIPTION"},
    {CAP("Note"), "NOTE"}, {CAP("Record Added"), "RECORD_ADDED"}, {CAP("Record Last Edited"), "RECORD_LAST_EDIT"},
    {CAP("Web Link 1"), "WEB_LINK1"}, {CAP("Web Link 2"), "WEB_LINK2"}, {CAP("Keywords"), "KEYWORDS"},
    {CAP("Have Qty. (SUM)"), "SUM_QUANTITY_HAVE"}, {CAP("Wish Qty. (SUM)"), "SUM_QUANTITY_WISH"},
    {CAP("Trade Qty. (SUM)"), "SUM_QUANTITY_TRADE"}, {CAP("Sell Qty. (SUM)"), "SUM_QUANTITY_SELL"},
    {CAP("Sell Val. (SUM)"), "SUM_VALUE_SELL"}, {CAP("Price (SUM)"), "SUM_VALUE_PRICE"},
    {CAP("Est. Val. (SUM)"), "SUM_VALUE_ESTIMATE_VALUE"}, {CAP("Catalog Val. (SUM)"), "SUM_VALUE_CATALOG"},
    {CAP("Catalog Val. 2 (SUM)"), "SUM_VALUE_CATALOG_2"}, {CAP("Purchase Value (SUM)"), "SUM_PURCHASE_SUM"},
    {CAP("Sale Value (SUM)"), "SUM_SALE_SUM"},
};

const ListRow kExportQuantites[] = {
    {CAP("Condition"), "CONDITION"}, {CAP("Certified By"), "CERTIFIED_BY"},
    {CAP("Have - Quantity"), "QUANTITY_HAVE"}, {CAP("Wish - Quantity"), "QUANTITY_WISH"},
    {CAP("Trade - Quantity"), "QUANTITY_TRADE"}, {CAP("Sell - Quantity"), "QUANTITY_SELL"},
    {CAP("Sell Value"), "VALUE_SELL"}, {CAP("Catalog Value"), "VALUE_CATALOG"},
    {CAP("Catalog Value 2"), "VALUE_CATALOG_2"}, {CAP("Album"), "LOCATION_ALBUM"},
    {CAP("Album Page"), "LOCATION_ALBUM_PAGE"}, {CAP("Location"), "LOCATION1"},
};

const ListRow kExportPurchase[] = {
    {CAP("Purchase Date"), "PURCHASE_DATE"}, {CAP("Purchase Value"), "PURCHASE_VALUE"},
    {CAP("Purchase Quantity"), "PURCHASE_QUANTITY"}, {CAP("Purchase Sum"), "PURCHASE_SUM"},
    {CAP("Purchased From"), "PEO_NAME"}, {CAP("Note"), "NOTE"},
};

const ListRow kExportSales[] = {
    {CAP("Sale Date"), "SALE_DATE"}, {CAP("Sale Value"), "SALE_VALUE"}, {CAP("Sale Quantity"), "SALE_QUANTITY"},
    {CAP("Sale Sum"), "SALE_SUM"}, {CAP("Sold To"), "PEO_NAME"}, {CAP("Note"), "NOTE"},
};

// Narrower than kExportMain: Country, Mintage, the issue years and dates and the SUM_ columns are
// absent, so they are not offered for replacement.
const ListRow kFindAndReplace[] = {
    {CAP("Name"), "NAME"}, {CAP("Series"), "SERIES"}, {CAP("Denomination"), "DENOMINATION"},
    {CAP("Currency"), "CURRENCY"}, {CAP("World Coins No."), "WORLD_COINS_NUMBER"},
    {CAP("Catalog No."), "CATALOG_NUMBER"}, {CAP("Catalog 2 No."), "CATALOG_NUMBER_2"},
    {CAP("Distribution"), "DISTRIBUTION"}, {CAP("Mint"), "MINT"}, {CAP("Composition"), "COMPOSITION"},
    {CAP("Composition Details"), "COMPOSITION_DETAILS"}, {CAP("Weight"), "WEIGHT"}, {CAP("Diameter"), "DIAMETER"},
    {CAP("Edge"), "EDGE"}, {CAP("Shape"), "SHAPE"}, {CAP("Rim"), "RIM"}, {CAP("Orientation"), "ORIENTATION"},
    {CAP("Motif (Obverse)"), "MOTIF_OBVERSE"}, {CAP("Motif (Reverse)"), "MOTIF_REVERSE"},
    {CAP("PCGS Code"), "PCGS_CODE"}, {CAP("Custom Code"), "CUSTOM_CODE"}, {CAP("Rarity Scale"), "RARITY_SCALE"},
    {CAP("Find Location"), "FIND_LOCATION"}, {CAP("Custom Index"), "INDEX_CUSTOM"}, {CAP("Group"), "GROUP_NAME"},
    {CAP("Custom 1"), "CUSTOM1"}, {CAP("Custom 2"), "CUSTOM2"}, {CAP("Custom 3"), "CUSTOM3"},
    {CAP("Description"), "DESCRIPTION"}, {CAP("Note"), "NOTE"}, {CAP("Web Link 1"), "WEB_LINK1"},
    {CAP("Web Link 2"), "WEB_LINK2"},
};

#undef CAP

struct ColumnDef
{
    const char* name;
    DataType type;
    int size = 0;
};

// The web-search buffer, in column order.
const ColumnDef kImportCoinData[] = {
    {"CHECKED", DataType::Boolean}, {"ID", DataType::String, 40}, {"UNIQUE_NUMBER", DataType::String, 9},
    {"NAME", DataType::String, 200}, {"NAME_SORT", DataType::String, 200}, {"NAME_YEAR", DataType::String, 250},
    {"COU_UNIQUE_NUMBER", DataType::String, 40}, {"COU_ID", DataType::Integer}, {"COU_NAME", DataType::String, 150},
    {"SERIES", DataType::String, 200}, {"SERIES_SORT", DataType::String, 200},
    {"CATALOG_CODES", DataType::String, 200}, {"WORLD_COINS_NUMBER", DataType::String, 20},
    {"WORLD_COINS_NUMBER_K", DataType::Integer}, {"FIRST_ISSUED_DATE", DataType::String, 15},
    {"FIRST_ISSUED_YEAR", DataType::String, 4}, {"FIRST_ISSUED_DATE_SHOW", DataType::String, 15},
    {"LAST_ISSUED_DATE", DataType::String, 15}, {"LAST_ISSUED_YEAR", DataType::String, 4},
    {"LAST_ISSUED_DATE_SHOW", DataType::String, 15}, {"MINTAGE", DataType::LargeInt},
    {"DENOMINATION", DataType::String, 150}, {"DENOMINATION_SORT", DataType::Float},
    {"DENOMINATION_SHOW", DataType::String, 200}, {"CURRENCY", DataType::String, 150},
    {"DISTRIBUTION", DataType::String, 150}, {"MINT", DataType::String, 200},
    {"COMPOSITION", DataType::String, 100}, {"COMPOSITION_DETAILS", DataType::String, 200},
    {"WEIGHT", DataType::String, 50}, {"DIAMETER", DataType::String, 50}, {"EDGE", DataType::String, 100},
    {"RIM", DataType::String, 100}, {"SHAPE", DataType::String, 100}, {"ORIENTATION", DataType::String, 100},
    {"MOTIF_OBVERSE", DataType::String, 200}, {"MOTIF_REVERSE", DataType::String, 200},
    {"PCGS_CODE", DataType::String, 200}, {"RARITY_SCALE", DataType::String, 200},
    {"FIND_LOCATION", DataType::String, 200}, {"DESCRIPTION", DataType::String, 4000},
    {"IN_COLLECTION", DataType::Integer}, {"IMAGE_FRONT_EXISTS", DataType::Boolean},
    {"IMAGE_FRONT_URL", DataType::String, 500}, {"IMAGE_FRONT_SMALL", DataType::Blob},
    {"IMAGE_FRONT_LARGE", DataType::Blob}, {"IMAGE_BACK_EXISTS", DataType::Boolean},
    {"IMAGE_BACK_URL", DataType::String, 500}, {"IMAGE_BACK_SMALL", DataType::Blob},
    {"IMAGE_BACK_LARGE", DataType::Blob}, {"IMAGE_ADD_EXISTS", DataType::Boolean},
    {"IMAGE_ADD_URL", DataType::String, 500}, {"IMAGE_ADD", DataType::Blob},
    {"KEYWORDS_ID", DataType::String, 200}, {"KEYWORDS", DataType::String, 4000},
    {"NAME_EN", DataType::String, 200},
};

// The captions come from the language file and are kept as far as they fit the list.
template <size_t N>
void fillList(MemDataSet& list, const ListRow (&rows)[N])
{
    // Holds bound controls still until the function returns, so they do not follow the emptying
    // and each single append. As a local object it also ends the freeze when an exception leaves
    // the function.
    DataSet::ControlsDisabled frozen(list);
    // Lets the same function serve the first fill and a language change; without it UpdateLanguage
    // would add a second set of rows.
    list.emptyDataSet();
    const bool hasType = list.findField(QStringLiteral("ParameterType")) != nullptr;
    for (const ListRow& row : rows) {
        list.append();
        // Columns 0 and 1 are reached by position because the second has a different name in the
        // import list; makeFieldList must keep the caption first and the key second. The caption
        // is cut to its field of 50, as a translation may be longer than the English text.
        list.field(0).setAsStringCut(QCoreApplication::translate(kContext, row.caption));
        list.field(1).setAsString(QString::fromLatin1(row.column));
        // A type of 0 is not written, so the field stays as append left it. The filter row Name
        // writes 1 (fptText), while the export row Name writes nothing.
        if (hasType && row.type != 0)
            list.fieldByName(QStringLiteral("ParameterType")).setAsInteger(row.type);
        list.post();
    }
}

void clearSortBeforeClose(DataSet& ds) { ClearDataSetSort(&ds); }

} // namespace

// DataModuleCreate runs before the global pointer is set, so nothing it calls may go through
// DMZentaroTemp. A further instance is fully built too, but leaves the pointer at the one already
// there.
TDMZentaroTemp::TDMZentaroTemp(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DMZentaroTemp"));
    DataModuleCreate();
    if (!DMZentaroTemp)
        DMZentaroTemp = this;
}

TDMZentaroTemp::~TDMZentaroTemp()
{
    DataModuleDestroy();
    // Destroying a second instance must leave the first one reachable. The datasets are children
    // of this object, so QObject deletes them after this body has ended.
    if (DMZentaroTemp == this)
        DMZentaroTemp = nullptr;
}

MemDataSet* TDMZentaroTemp::makeDataSet(const char* name)
{
    auto* ds = new MemDataSet(this);
    ds->setObjectName(QString::fromLatin1(name));
    return ds;
}

// Makes an empty list of three columns for fillList. withFieldIndex picks the name and width of
// the second: 2 for keys such as "23", 50 for column names such as SUM_VALUE_ESTIMATE_VALUE.
MemDataSet* TDMZentaroTemp::makeFieldList(const char* name, bool withFieldIndex)
{
    MemDataSet* list = makeDataSet(name);
    list->addFieldDef(QStringLiteral("ParameterName"), DataType::String, 50);
    if (withFieldIndex)
        list->addFieldDef(QStringLiteral("ParameterFieldIndex"), DataType::String, 2);
    else
        list->addFieldDef(QStringLiteral("ParameterFieldName"), DataType::String, 50);
    list->addFieldDef(QStringLiteral("ParameterType"), DataType::Integer);
    list->createDataSet();
    // With Index1 active the rows are read by caption, not in table order. A language change can
    // therefore reorder a list, so an entry should be found by its key in the second column and
    // not by its row position.
    list->addIndex(QStringLiteral("Index1"), QStringLiteral("ParameterName"));
    list->setIndexName(QStringLiteral("Index1"));
    return list;
}

// A list has to be made before its Insert method runs, because fillList works on the dataset
// behind the pointer. Each call makes new dataset objects, so this belongs in the constructor
// only.
void TDMZentaroTemp::DataModuleCreate()
{
    FstQAPIImportRecordList.clear();

    cdsImportCoinData = makeDataSet("cdsImportCoinData");
    dsImportCoinData = new DataSetModel(cdsImportCoinData, this);
    dsImportCoinData->setObjectName(QStringLiteral("dsImportCoinData"));
    // Gives an inserted row a definite false instead of an unset value. The row adds nothing to
    // the count until it is posted with CHECKED true.
    cdsImportCoinData->afterInsert = [](DataSet& ds) { ds.fieldByName(QStringLiteral("CHECKED")).setAsBoolean(false); };
    // The two post handlers form a pair that passes the change through m_pendingCheckChange; with
    // one missing, FCheckedCount would stop following the marks. CreateImportCoinData assigns no
    // handlers, so its later calls rely on those set here.
    cdsImportCoinData->beforePost = [this](DataSet& ds) { cdsImportCoinDataBeforePost(ds); };
    cdsImportCoinData->afterPost = [this](DataSet& ds) { cdsImportCoinDataAfterPost(ds); };
    cdsImportCoinData->beforeClose = clearSortBeforeClose;
    CreateImportCoinData();

    cdsImportCoinFields = makeFieldList("cdsImportCoinFields", true);
    InsertImportCoinFields();
    cdsFilterParameters = makeFieldList("cdsFilterParameters", false);
    InsertFilterParameters();
    cdsExportFieldParametersMain = makeFieldList("cdsExportFieldParametersMain", false);
    InsertExportFieldParametersMain();
    cdsExportFieldParametersQuantites = makeFieldList("cdsExportFieldParametersQuantites", false);
    InsertExportFieldParametersQuantites();
    cdsExportFieldParametersPurchase = makeFieldList("cdsExportFieldParametersPurchase", false);
    InsertExportFieldParametersPurchase();
    cdsExportFieldParametersSales = makeFieldList("cdsExportFieldParametersSales", false);
    InsertExportFieldParametersSales();
    cdsFindAndReplaceFieldParameters = makeFieldList("cdsFindAndReplaceFieldParameters", false);
    InsertFindAndReplaceFieldParameters();

    FImportDataFromWebParamsCountry.clear();
    FImportDataFromWebParamsKeyword.clear();
    FImportDataFromWebParamsYear.clear();
    FImportDataFromWebParamsAdditionalImage = true;

    cdsSynchroDataImage = makeDataSet("cdsSynchroDataImage");
    cdsSynchroDataImage->addFieldDef(QStringLiteral("UNIQUE_NUMBER"), DataType::String, 50);
    for (const char* picture : {"IMAGE_FRONT_SMALL", "IMAGE_FRONT_LARGE", "IMAGE_BACK_SMALL", "IMAGE_BACK_LARGE"})
        cdsSynchroDataImage->addFieldDef(QString::fromLatin1(picture), DataType::Blob);
    cdsSynchroDataImage->beforeClose = clearSortBeforeClose;
    cdsSynchroDataImage->createDataSet();
}

void TDMZentaroTemp::DataModuleDestroy()
{
    FstQAPIImportRecordList.clear();
}

void TDMZentaroTemp::CreateImportCoinData()
{
    // The old columns are dropped before the new ones are added, so a repeated call ends with one
    // set of columns and not with each name twice.
    cdsImportCoinData->close();
    cdsImportCoinData->clearFieldDefs();
    for (const ColumnDef& column : kImportCoinData)
        cdsImportCoinData->addFieldDef(QString::fromLatin1(column.name), column.type, column.size);
    cdsImportCoinData->createDataSet();
    // A change noted before a post that then failed could still be pending here; the fresh buffer
    // must not inherit it.
    m_pendingCheckChange = 0;
}

// Runs before the post, while the Edit state and the old value can still be read. It only records
// the change; nothing is counted until the after-post handler runs for the stored row.
void TDMZentaroTemp::cdsImportCoinDataBeforePost(DataSet& ADataSet)
{
    // The count follows changes of the mark only, so posting a row again for another column
    // leaves it as it is.
    const Field& checked = ADataSet.fieldByName(QStringLiteral("CHECKED"));
    // An inserted row has no earlier mark and is taken as unmarked before. Inserting a marked row
    // thus gives +1, unmarking an existing row gives -1, and editing the NAME of a marked row
    // gives 0.
    const bool before = ADataSet.state() == DataSet::State::Edit && checked.oldValue().toBool();
    const bool after = checked.asBoolean();
    m_pendingCheckChange = before == after ? 0 : (after ? 1 : -1);
}

void TDMZentaroTemp::cdsImportCoinDataAfterPost(DataSet&)
{
    // The lower bound matters because FCheckedCount is public and can be set from outside: with
    // the count at 0 and -1 pending, it stays 0 instead of falling to -1.
    FCheckedCount = std::max(0, FCheckedCount + m_pendingCheckChange);
    m_pendingCheckChange = 0;
}

// Each of these seven methods pairs one dataset with one table. The table's length reaches
// fillList as a template argument, so a new table row needs no change here.
void TDMZentaroTemp::InsertImportCoinFields() { fillList(*cdsImportCoinFields, kImportCoinFields); }
void TDMZentaroTemp::InsertFilterParameters() { fillList(*cdsFilterParameters, kFilterParameters); }
void TDMZentaroTemp::InsertExportFieldParametersMain() { fillList(*cdsExportFieldParametersMain, kExportMain); }
void TDMZentaroTemp::InsertExportFieldParametersQuantites() { fillList(*cdsExportFieldParametersQuantites, kExportQuantites); }
void TDMZentaroTemp::InsertExportFieldParametersPurchase() { fillList(*cdsExportFieldParametersPurchase, kExportPurchase); }
void TDMZentaroTemp::InsertExportFieldParametersSales() { fillList(*cdsExportFieldParametersSales, kExportSales); }
void TDMZentaroTemp::InsertFindAndReplaceFieldParameters() { fillList(*cdsFindAndReplaceFieldParameters, kFindAndReplace); }

// Call it after the new translator is installed, since the captions are fetched during this call.
// The lists are emptied on the way, so a current row has to be looked up again afterwards. A new
// field list needs its Insert call here as well as in DataModuleCreate.
void TDMZentaroTemp::UpdateLanguage()
{
    InsertImportCoinFields();
    InsertFilterParameters();
    InsertExportFieldParametersMain();
    InsertExportFieldParametersQuantites();
    InsertExportFieldParametersPurchase();
    InsertExportFieldParametersSales();
    InsertFindAndReplaceFieldParameters();
}
