/*
 * Copies chosen rows of the web-search buffer into cached item, keyword-link and picture datasets
 * and stores the three in one save. InsertCheckedRecords drives it: it notes the chosen rows,
 * appends an item for each, and lets WriteCatalogRecord and the two insert helpers fill in the
 * data. Those read whatever row the buffer stands on, so it has to be positioned first. The item's
 * new key ties the datasets together, so it is read before links and pictures are added.
 * SystemKeywordIds and PrepareInsertKeywords supply the keyword map and link dataset a job needs.
 */
#include "data/ZentaroCatalogInsert.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroItemDetails.h"
#include "data/ZentaroKeywordLinks.h"
#include "data/ZentaroSave.h"
#include "framework/HvxFunctions.h"
#include "platform/data/Query.h"

#include <QCoreApplication>
#include <QDate>

#include <vector>

namespace {

QString tr(const char* AText)
{
    // The context string has to match the one in the translation files; without a match Qt returns
    // the English text unchanged.
    return QCoreApplication::translate("TZentaroCatalogInsert", AText);
}

const QString kID = QStringLiteral("ID");

// Whether a buffer value is blank: null, or a text that is empty when trimmed.
bool blank(const Field& AField)
{
    return AField.isNull() || AField.asString().trimmed().isEmpty();
}

// A text into its item column, cut to the column's width.
void putText(DataSet& AList, const char* AColumn, const QString& AValue)
{
    AList.fieldByName(QString::fromLatin1(AColumn)).setAsStringCut(AValue);
}

// The buffer's text column into the item's column of the same name when the flag is on and the
// value is not blank.
void copyText(DataSet& AList, const DataSet& ABuffer, const char* AColumn, bool AFlag)
{
    const Field& from = ABuffer.fieldByName(QString::fromLatin1(AColumn));
    // A blank source value leaves the item's column alone, so a default filled in when the row was
    // appended survives.
    if (AFlag && !blank(from))
        putText(AList, AColumn, from.asString());
}

QString recordName(const DataSet& ABuffer)
{
    return ABuffer.fieldByName(QStringLiteral("NAME")).asString().trimmed();
}

// A year text as number; EError naming the record when it is none.
int yearOf(const DataSet& ABuffer, const char* AColumn)
{
    const QString text = ABuffer.fieldByName(QString::fromLatin1(AColumn)).asString().trimmed();
    bool ok = false;
    const int year = text.toInt(&ok);
    // toInt accepts only a text that is a number as a whole, so "1999 (2)" raises here instead of
    // storing 0 or half a value. An empty text would fail too, which is why callers test for blank
    // first.
    if (!ok)
        throw EError(tr("The year \"%1\" of the record \"%2\" is not a number.").arg(text, recordName(ABuffer)));
    return year;
}

// A date column: written only when the trimmed text is longer than a year; it must be a
// "yyyy-mm-dd" date.
void copyDate(DataSet& AList, const DataSet& ABuffer, const char* AColumn, bool AFlag)
{
    const QString text = ABuffer.fieldByName(QString::fromLatin1(AColumn)).asString().trimmed();
    // "1999" has 4 characters and is passed over as a bare year. "1999-05" has 7, goes on to the
    // date parse and raises, because the day is missing.
    if (!AFlag || text.length() <= 4)
        return;
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        throw EError(tr("The date \"%1\" of the record \"%2\" is not a valid date (yyyy-mm-dd).")
                         .arg(text, recordName(ABuffer)));
    AList.fieldByName(QString::fromLatin1(AColumn)).setAsDate(date);
}

// The main pictures of one side: the flag always, the address and both pictures when the
// catalog had them.
void copySide(DataSet& AList, const DataSet& ABuffer, const QString& ASide)
{
    const bool exists = ABuffer.fieldByName(QStringLiteral("IMAGE_%1_EXISTS").arg(ASide)).asBoolean();
    // The flag and the address gain the prefix COLNECT_ in the item: IMAGE_FRONT_EXISTS becomes
    // COLNECT_IMAGE_FRONT_EXISTS. The picture columns below have the same name on both sides.
    AList.fieldByName(QStringLiteral("COLNECT_IMAGE_%1_EXISTS").arg(ASide)).setAsInteger(exists ? 1 : 0);
    if (!exists)
        return;
    AList.fieldByName(QStringLiteral("COLNECT_IMAGE_%1_URL").arg(ASide))
        .setAsStringCut(ABuffer.fieldByName(QStringLiteral("IMAGE_%1_URL").arg(ASide)).asString());
    for (const char* size : {"SMALL", "LARGE"}) {
        const QString column = QStringLiteral("IMAGE_%1_%2").arg(ASide, QString::fromLatin1(size));
        const Field& picture = ABuffer.fieldByName(column);
        // A null picture is left out, so the item's column keeps what it has.
        if (!picture.isNull())
            AList.fieldByName(column).setAsBytes(picture.asBytes());
    }
}

// The keyword links of the new item: each "|"-separated number that is a system keyword.
void insertKeywords(const TCatalogInsertJob& AJob, qint64 AItemId)
{
    const QString ids = AJob.buffer->fieldByName(QStringLiteral("KEYWORDS_ID")).asString().trimmed();
    if (!AJob.fields.FbKeywords || ids.isEmpty())
        return;
    Query& links = *AJob.keywords;
    for (const QString& part : ids.split(QLatin1Char('|'))) {
        // A number missing from the map is skipped without an error: with 12 and 7 known,
        // "12|99|7" gives two links.
        const auto match = AJob.keywordIds.constFind(part.trimmed());
        if (match == AJob.keywordIds.cend())
            continue;
        // Only the two ends of the link are set here. UNIQUE_GUID and SYNC come from the
        // afterInsert handler that PrepareInsertKeywords installs.
        links.append();
        links.fieldByName(QStringLiteral("COL_ID")).setAsLargeInt(AItemId);
        links.fieldByName(QStringLiteral("KEY_ID")).setAsLargeInt(*match);
        links.post();
    }
}

// An empty picture dataset over CON_IMAGE, for when the browser has no item to show pictures of.
void openEmptyImages(Query& AImages)
{
    AImages.close();
    AImages.setUpdateTable(QStringLiteral("CON_IMAGE"));
    AImages.setKeyFields(kID);
    AImages.setGenerator(QString(), QString());
    AImages.onReconcileError = DMZentaro->reconcileHandler();
    AImages.setConnection(DMZentaro->FDConnection1);
    AImages.setSQL(ItemDetails::ImagesSQL());
    // Bound to -1 in place of an item's ID, the query returns no rows but still provides the
    // columns that append needs.
    AImages.setParams({-1});
    AImages.open();
}

// The additional picture of the new item, when it is chosen and the catalog had one.
void insertAdditionalPicture(const TCatalogInsertJob& AJob, qint64 AItemId)
{
    const DataSet& buffer = *AJob.buffer;
    if (!AJob.fields.FbImageAdditional || !buffer.fieldByName(QStringLiteral("IMAGE_ADD_EXISTS")).asBoolean())
        return;
    Query& images = *AJob.images;
    // The job's own opener gets the first try. It may leave the dataset closed, and then the empty
    // one is opened instead. Once open, the dataset stays open for the following records of the
    // same insert.
    if (!images.active() && AJob.openImages)
        AJob.openImages();
    if (!images.active())
        openEmptyImages(images);
    images.append();
    // The dataset may have been opened for the item shown in the browser, so the new owner is
    // written explicitly.
    images.fieldByName(QStringLiteral("COL_ID")).setAsLargeInt(AItemId);
    images.fieldByName(QStringLiteral("UNIQUE_GUID")).setAsString(NewGuidText());
    images.fieldByName(QStringLiteral("PRIMAR")).setAsInteger(0);
    images.fieldByName(QStringLiteral("COLNECT_ADD")).setAsInteger(1);
    images.fieldByName(QStringLiteral("COLNECT_ADD_URL")).setAsStringCut(buffer.fieldByName(QStringLiteral("IMAGE_ADD_URL")).asString());
    images.fieldByName(QStringLiteral("IMAGE")).setAsBytes(buffer.fieldByName(QStringLiteral("IMAGE_ADD")).asBytes());
    images.fieldByName(QStringLiteral("POS")).setAsInteger(1);
    images.fieldByName(QStringLiteral("SYNC")).setAsInteger(1);
    images.post();
}

} // namespace

std::function<void(const QString& AStep)> CatalogInsertStepTrace;

void TraceCatalogInsertStep(const QString& AStep)
{
    if (CatalogInsertStepTrace)
        CatalogInsertStepTrace(AStep);
}

QHash<QString, qint64> SystemKeywordIds(const DataSet& AKeywordsSys)
{
    QHash<QString, qint64> ids;
    const int number = AKeywordsSys.fieldIndex(QStringLiteral("UNIQUE_NUMBER"));
    const int id = AKeywordsSys.fieldIndex(kID);
    // A closed dataset or a missing column gives an empty map, with which insertKeywords adds no
    // links at all.
    if (!AKeywordsSys.active() || number < 0 || id < 0)
        return ids;
    for (int row = 0; row < AKeywordsSys.recordCount(); ++row) {
        const QVariant value = AKeywordsSys.valueAt(row, number);
        // Keys are trimmed because insertKeywords looks up trimmed parts. If a number occurs
        // twice, the later row wins.
        if (!value.isNull())
            ids.insert(value.toString().trimmed(), AKeywordsSys.valueAt(row, id).toLongLong());
    }
    return ids;
}

void PrepareInsertKeywords(Query& AKeywords)
{
    // Closed first, since the settings below are meant for the next open.
    AKeywords.close();
    AKeywords.setUpdateTable(QStringLiteral("CON_COL_KEY_LINK"));
    AKeywords.setKeyFields(kID);
    AKeywords.setGenerator(QString(), QString());
    AKeywords.onReconcileError = DMZentaro->reconcileHandler();
    AKeywords.setConnection(DMZentaro->FDConnection1);
    AKeywords.setSQL(KeywordLinks::EmptyLinksSQL());
    // Runs on each append, so every link gets a GUID of its own. InsertCheckedRecords closes and
    // reopens this dataset after a commit and relies on the settings made here.
    AKeywords.afterInsert = [](DataSet& ds) {
        ds.fieldByName(QStringLiteral("UNIQUE_GUID")).setAsString(NewGuidText());
        ds.fieldByName(QStringLiteral("SYNC")).setAsInteger(1);
    };
    AKeywords.open();
}

// Expects AList to be in the middle of an append and ABuffer to stand on the record. It does not
// post, so the caller can still add to the row or abandon it.
void WriteCatalogRecord(DataSet& AList, const DataSet& ABuffer, const TZentaroImportFieldFlags& AFields,
                        const TCatalogCodeMapping& AMapping)
{
    auto from = [&ABuffer](const char* AColumn) -> const Field& {
        return ABuffer.fieldByName(QString::fromLatin1(AColumn));
    };
    if (AFields.FbName) {
        if (!blank(from("NAME")))
            putText(AList, "NAME", TrimAndCut(from("NAME").asString(), 200));
        // Looked up with findField because the list may lack this column; it is then skipped.
        if (Field* nameYear = AList.findField(QStringLiteral("NAME_YEAR")))
            nameYear->setAsStringCut(from("NAME_YEAR").asString().trimmed());
    }
    {
        bool ok = false;
        // Not tied to a field flag. A text that is no whole number leaves the column untouched
        // instead of raising.
        const qint64 number = from("UNIQUE_NUMBER").asString().trimmed().toLongLong(&ok);
        if (ok)
            AList.fieldByName(QStringLiteral("UNIQUE_NUMBER")).setAsLargeInt(number);
    }
    // StoreCatalogRecord sets COU_ID to -1 for a country number it cannot find; such a record gets
    // neither country ID nor name.
    if (AFields.FbCountry && !from("COU_ID").isNull() && from("COU_ID").asInteger() != -1) {
        AList.fieldByName(QStringLiteral("COU_ID")).setAsInteger(from("COU_ID").asInteger());
        putText(AList, "COU_NAME", from("COU_NAME").asString());
    }
    copyText(AList, ABuffer, "SERIES", AFields.FbSeries);
    putText(AList, "COLNECT_CATALOG_NUMBER", from("CATALOG_CODES").asString());
    if (AFields.FbWorldCoinsNo && !blank(from("WORLD_COINS_NUMBER"))) {
        putText(AList, "WORLD_COINS_NUMBER", from("WORLD_COINS_NUMBER").asString());
        // A stored -1, meaning that no usable number was found, is copied like any other value;
        // only null is left out.
        if (!from("WORLD_COINS_NUMBER_K").isNull())
            AList.fieldByName(QStringLiteral("WORLD_COINS_NUMBER_K")).setAsInteger(from("WORLD_COINS_NUMBER_K").asInteger());
    }
    // The mapping receives the list row and not the buffer, so the catalogue codes and the world
    // coins number have to be in the row before this call.
    ApplyCatalogCodeMapping(AList, AMapping);
    if (AFields.FbIssuedYear && !blank(from("FIRST_ISSUED_YEAR"))) {
        const int year = yearOf(ABuffer, "FIRST_ISSUED_YEAR");
        // One source year fills two item columns: "1999" sets both ISSUED_YEAR and
        // FIRST_ISSUED_YEAR to 1999.
        AList.fieldByName(QStringLiteral("ISSUED_YEAR")).setAsInteger(year);
        AList.fieldByName(QStringLiteral("FIRST_ISSUED_YEAR")).setAsInteger(year);
    }
    copyDate(AList, ABuffer, "FIRST_ISSUED_DATE", AFields.FbIssuedDate);
    if (AFields.FbLastIssuedYear && !blank(from("LAST_ISSUED_YEAR")))
        AList.fieldByName(QStringLiteral("LAST_ISSUED_YEAR")).setAsInteger(yearOf(ABuffer, "LAST_ISSUED_YEAR"));
    copyDate(AList, ABuffer, "LAST_ISSUED_DATE", AFields.FbLastIssuedDate);
    copyText(AList, ABuffer, "CURRENCY", AFields.FbCurrency);
    copyText(AList, ABuffer, "MINT", AFields.FbMint);
    copyText(AList, ABuffer, "DISTRIBUTION", AFields.FbDistribution);
    copyText(AList, ABuffer, "COMPOSITION", AFields.FbComposition);
    copyText(AList, ABuffer, "WEIGHT", AFields.FbWeight);
    copyText(AList, ABuffer, "DIAMETER", AFields.FbDiameter);
    copyText(AList, ABuffer, "EDGE", AFields.FbEdge);
    copyText(AList, ABuffer, "RIM", AFields.FbRim);
    copyText(AList, ABuffer, "SHAPE", AFields.FbShape);
    copyText(AList, ABuffer, "ORIENTATION", AFields.FbOrientation);
    if (AFields.FbDenomination && !blank(from("DENOMINATION"))) {
        putText(AList, "DENOMINATION", from("DENOMINATION").asString());
        if (!from("DENOMINATION_SORT").isNull())
            AList.fieldByName(QStringLiteral("DENOMINATION_SORT")).setAsFloat(from("DENOMINATION_SORT").asFloat());
    }
    if (AFields.FbMintage && !blank(from("MINTAGE")))
        AList.fieldByName(QStringLiteral("MINTAGE")).setAsLargeInt(from("MINTAGE").asLargeInt());
    copyText(AList, ABuffer, "DESCRIPTION", AFields.FbDescription);
    // Both sides are copied whatever the field choice says; only the additional picture has a
    // flag, tested in insertAdditionalPicture.
    copySide(AList, ABuffer, QStringLiteral("FRONT"));
    copySide(AList, ABuffer, QStringLiteral("BACK"));
}

TCatalogInsertResult InsertCheckedRecords(const TCatalogInsertJob& AJob)
{
    TCatalogInsertResult result;
    DataSet& buffer = *AJob.buffer;
    Query& list = *AJob.list;

    // The chosen rows, taken before anything is written: marks and filters cannot change them.
    std::vector<DataSet::Bookmark> chosen;
    chosen.reserve(size_t(buffer.recordCount()));
    {
        const DataSet::ControlsDisabled frozen(buffer);
        for (buffer.first(); !buffer.eof(); buffer.next())
            chosen.push_back(buffer.bookmark());
    }
    // With nothing chosen, no save is started and the result keeps its defaults, 0 inserted and
    // firstId -1.
    if (chosen.empty())
        return result;

    if (AJob.status)
        AJob.status(tr("Inserting Records..."));
    // The new items' keys in one block: a committed generator fetch per row would cost a forced
    // write each.
    const int generatorBlock = list.generatorBlock();
    // For 30 chosen rows the block is 31 keys, so the appends below need no further fetch.
    list.setGeneratorBlock(int(chosen.size()) + 1);
    // The destructor puts the old block size back on every way out, exceptions included; otherwise
    // later single appends in the browser would reserve a large block too.
    struct RestoreBlock
    {
        Query& list;
        int size;
        ~RestoreBlock() { list.setGeneratorBlock(size); }
    } restoreBlock{list, generatorBlock};
    bool cancelled = false;
    std::vector<DataSet*> dataSets{&list, AJob.keywords, AJob.images};
    TZentaroSave save(AJob.formName, dataSets);
    save.commitRunner = AJob.commitRunner;
    TraceCatalogInsertStep(QStringLiteral("collect"));
    try {
        save.run([&](TZentaroSave& s) {
            int done = 0;
            for (DataSet::Bookmark row : chosen) {
                // A row that can no longer be reached is skipped and not counted, so the inserted
                // count may be lower than the number chosen.
                if (!buffer.gotoBookmark(row))
                    continue;
                list.append();
                if (Field* newSort = list.findField(QStringLiteral("NEW_SORT")))
                    newSort->setAsInteger(1);
                // The key is already set after append, before any post; the links and the picture
                // need it as their COL_ID.
                const qint64 id = list.fieldByName(kID).asLargeInt();
                if (result.firstId < 0)
                    result.firstId = id;
                WriteCatalogRecord(list, buffer, AJob.fields, AJob.mapping);
                insertKeywords(AJob, id);
                insertAdditionalPicture(AJob, id);
                // The item is posted after its links and picture. That works because posts only
                // reach the cache; the order in the database is decided by the apply loop below.
                list.post();
                ++done;
                // Asked after the row is complete. Throwing out of the save's callback is what
                // makes it roll back the rows collected so far.
                if (AJob.progress && !AJob.progress(done)) {
                    cancelled = true;
                    throw ECatalogInsertCancelled();
                }
            }
            result.inserted = done;
            if (AJob.status)
                AJob.status(tr("Saving Records..."));
            // Items go first, because links and pictures refer to them through COL_ID.
            for (Query* q : {&list, AJob.keywords, AJob.images}) {
                // The picture dataset is still closed when it was not open before and no record
                // brought an additional picture.
                if (!q->active())
                    continue;
                q->onApplyProgress = AJob.saveProgress;
                TraceCatalogInsertStep(QStringLiteral("apply ") + q->objectName());
                try {
                    s.apply(*q);
                } catch (...) {
                    // The datasets outlive this call, so the job's callback is taken off on
                    // failure as well as on success.
                    q->onApplyProgress = nullptr;
                    throw;
                }
                q->onApplyProgress = nullptr;
            }
            // Only announces the commit, which the save carries out after this callback returns.
            TraceCatalogInsertStep(QStringLiteral("commit"));
        });
        TraceCatalogInsertStep(QStringLiteral("committed"));
    } catch (const EError&) {
        // ECatalogInsertCancelled is not an EError, so a cancel reaches this handler only if the
        // save passed it on as one. The flag then turns it back into the type the caller expects.
        if (cancelled)
            throw ECatalogInsertCancelled();
        throw;
    }

    // Runs the empty query again, so the links just stored leave memory and the next insert starts
    // with none.
    AJob.keywords->close();
    AJob.keywords->open();
    AJob.images->close();
    list.locate(kID, result.firstId);

    if (AJob.markInCollection) {
        const DataSet::ControlsDisabled frozen(buffer);
        const bool filtered = buffer.filtered();
        // With the filter off, setting IN_COLLECTION cannot push a row out of view while it is
        // being edited, and chosen rows that the filter hides are reached too.
        buffer.setFiltered(false);
        for (DataSet::Bookmark row : chosen)
            if (buffer.gotoBookmark(row)) {
                buffer.edit();
                buffer.fieldByName(QStringLiteral("IN_COLLECTION")).setAsInteger(1);
                buffer.post();
            }
        buffer.setFiltered(filtered);
    }
    return result;
}
