#include "data/ZentaroSynchroExport.h"

#include "data/ZentaroDataBaseUpgrade.h"
#include "data/ZentaroSave.h"
#include "data/ZentaroSynchroFile.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxSettings.h"
#include "platform/firebird/Firebird.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ZentaroSynchroExport", text);
}

// Items per record file.
constexpr int kItemsPerFile = 100;

// The child tables whose marks make their item travel (CON_IMAGE only with the additional
// pictures).
const char* const kItemChildTables[] = {"CON_COL_STA_LINK", "CON_COL_KEY_LINK", "CON_COLLECTION_QUANTITES",
                                        "CON_COLLECTION_PURCHASES", "CON_COLLECTION_SALES"};

// The lookup lists in file order: section name and select.
struct LookupList
{
    const char* section;
    const char* select;
};
const LookupList kLookupLists[] = {
    {"CON_COUNTRY", "SELECT UNIQUE_GUID, NAME, ID FROM CON_COUNTRY WHERE ((SYS <> 1) AND (SYNC = 1)) ORDER BY ID"},
    {"CON_KEYWORDS", "SELECT UNIQUE_GUID, NAME, ID FROM CON_KEYWORDS WHERE ((SYS <> 1) AND (SYNC = 1)) ORDER BY ID"},
    {"CON_CONDITIONS", "SELECT UNIQUE_GUID, NAME, ID, SYS, SYS_INDEX, POS FROM CON_CONDITIONS WHERE (SYNC = 1) ORDER BY ID"},
    {"CON_PEOPLE", "SELECT UNIQUE_GUID, NAME, ID, ADDRESS, PHONE, EMAIL, NOTE FROM CON_PEOPLE WHERE (SYNC = 1) ORDER BY ID"},
    // Group rows (no GROUP_ID) before their members.
    {"CON_STATUS", "SELECT S.UNIQUE_GUID, S.NAME, S.ID, SG.UNIQUE_GUID AS GROUP_UNIQUE_GUID, S.GROUP_ID, S.IS_GROUP, "
                   "S.POS, S.COLOR_INDEX FROM CON_STATUS S LEFT OUTER JOIN CON_STATUS SG ON (S.GROUP_ID = SG.ID) "
                   "WHERE ((S.SYS <> 1) AND (S.SYNC = 1)) ORDER BY S.GROUP_ID NULLS FIRST, S.ID"},
};

// Section 0, the item; %1 and %2 are the two main pictures, %3 the IN condition on COL.ID.
const char kItemSelect[] =
    "SELECT COL.UNIQUE_GUID, COALESCE(COL.SYNC, 0) AS SYNC, COL.UNIQUE_NUMBER, COL.ID, COL.NAME, COL.NAME_SORT, "
    "COL.COU_ID, COU.UNIQUE_GUID AS COU_UNIQUE_GUID, COU.UNIQUE_NUMBER AS COU_UNIQUE_NUMBER, COL.COU_NAME, "
    "COL.SERIES, COL.SERIES_SORT, COL.ISSUED_YEAR, COL.DENOMINATION, COL.DENOMINATION_SORT, COL.CURRENCY, "
    "COL.MINTAGE, COL.WORLD_COINS_NUMBER, COL.WORLD_COINS_NUMBER_K, COL.CATALOG_NUMBER, COL.CATALOG_NUMBER_K, "
    "COL.COLNECT_CATALOG_NUMBER, COL.FIRST_ISSUED_YEAR, COL.FIRST_ISSUED_DATE, COL.LAST_ISSUED_YEAR, "
    "COL.LAST_ISSUED_DATE, COL.DISTRIBUTION, COL.MINT, COL.COMPOSITION, COL.COMPOSITION_DETAILS, COL.WEIGHT, "
    "COL.DIAMETER, COL.EDGE, COL.ORIENTATION, COL.RIM, COL.SHAPE, COL.MOTIF_OBVERSE, COL.MOTIF_REVERSE, "
    "COL.INDEX_CUSTOM, COL.PCGS_CODE, COL.RARITY_SCALE, COL.FIND_LOCATION, COL.GROUP_NAME, COL.CUSTOM1, "
    "COL.CUSTOM2, COL.CUSTOM3, COL.WEB_LINK1, COL.WEB_LINK2, COL.DESCRIPTION, COL.NOTE, "
    "COL.COLNECT_IMAGE_FRONT_EXISTS, COL.COLNECT_IMAGE_FRONT_URL, COL.COLNECT_IMAGE_BACK_EXISTS, "
    "COL.COLNECT_IMAGE_BACK_URL, %1, %2, COL.CATALOG_NUMBER_2, COL.CATALOG_NUMBER_2_K, COL.CUSTOM_CODE, "
    "COL.NGC_CODE, COL.COMPOSITION_SILVER, COL.COMPOSITION_GOLD, COL.COMPOSITION_PLATINUM "
    "FROM CON_COLLECTION COL LEFT OUTER JOIN CON_COUNTRY COU ON (COU.ID = COL.COU_ID) WHERE %3 ORDER BY COL.ID";

// Sections 1 to 6: the item's key and the row's order (GROUP_COL_ID, SORT_1, SORT_2, not
// written), then the section's fields; %1 is the IN condition on the item key. The rows are put
// in order here, not by the engine: its sort copies the wide rows (texts of 4,000 characters)
// several times and took most of the export's time.
const char* const kChildSelects[] = {
    // 1 keyword links
    "SELECT L.COL_ID AS GROUP_COL_ID, L.ID AS SORT_1, L.ID AS SORT_2, L.UNIQUE_GUID, COALESCE(L.SYNC, 0) AS SYNC, L.KEY_ID, K.UNIQUE_NUMBER, K.NAME "
    "FROM CON_COL_KEY_LINK L LEFT OUTER JOIN CON_KEYWORDS K ON (K.ID = L.KEY_ID) WHERE %1",
    // 2 status links
    "SELECT L.COL_ID AS GROUP_COL_ID, L.ID AS SORT_1, L.ID AS SORT_2, L.UNIQUE_GUID, COALESCE(L.SYNC, 0) AS SYNC, L.STA_ID, "
    "S.UNIQUE_GUID AS STA_UNIQUE_GUID, S.NAME "
    "FROM CON_COL_STA_LINK L LEFT OUTER JOIN CON_STATUS S ON (S.ID = L.STA_ID) WHERE %1",
    // 3 quantities: empty quantities and values are written 0
    "SELECT Q.COL_ID AS GROUP_COL_ID, Q.ID AS SORT_1, Q.ID AS SORT_2, Q.UNIQUE_GUID, COALESCE(Q.SYNC, 0) AS SYNC, Q.ID, Q.COL_ID, Q.CONDITION, "
    "C.UNIQUE_GUID AS CON_UNIQUE_GUID, Q.CERTIFIED_BY, COALESCE(Q.QUANTITY_HAVE, 0) AS QUANTITY_HAVE, "
    "COALESCE(Q.QUANTITY_WISH, 0) AS QUANTITY_WISH, COALESCE(Q.QUANTITY_TRADE, 0) AS QUANTITY_TRADE, "
    "COALESCE(Q.QUANTITY_SELL, 0) AS QUANTITY_SELL, COALESCE(Q.VALUE_SELL, CAST(0 AS FLOAT)) AS VALUE_SELL, "
    "COALESCE(Q.VALUE_PRICE, CAST(0 AS FLOAT)) AS VALUE_PRICE, "
    "COALESCE(Q.VALUE_ESTIMATE_VALUE, CAST(0 AS FLOAT)) AS VALUE_ESTIMATE_VALUE, "
    "COALESCE(Q.VALUE_CATALOG, CAST(0 AS FLOAT)) AS VALUE_CATALOG, "
    "COALESCE(Q.VALUE_CATALOG_2, CAST(0 AS FLOAT)) AS VALUE_CATALOG_2, Q.LOCATION_ALBUM, Q.LOCATION_ALBUM_PAGE, "
    "Q.LOCATION1, Q.NOTE "
    "FROM CON_COLLECTION_QUANTITES Q LEFT OUTER JOIN CON_CONDITIONS C ON (C.ID = Q.CON_ID) WHERE %1",
    // 4 purchases
    "SELECT P.COL_ID AS GROUP_COL_ID, P.ID AS SORT_1, P.ID AS SORT_2, P.UNIQUE_GUID, COALESCE(P.SYNC, 0) AS SYNC, P.ID, P.COL_ID, P.PURCHASE_DATE, "
    "P.PURCHASE_VALUE, P.PURCHASE_QUANTITY, P.PURCHASE_SUM, P.NOTE, P.PEO_ID, PE.UNIQUE_GUID AS PEO_UNIQUE_GUID, "
    "PE.NAME AS PEO_NAME, P.CON_ID, C.UNIQUE_GUID AS CON_UNIQUE_GUID, P.CERTIFICAT_NO "
    "FROM CON_COLLECTION_PURCHASES P LEFT OUTER JOIN CON_PEOPLE PE ON (PE.ID = P.PEO_ID) "
    "LEFT OUTER JOIN CON_CONDITIONS C ON (C.ID = P.CON_ID) WHERE %1",
    // 5 sales
    "SELECT P.COL_ID AS GROUP_COL_ID, P.ID AS SORT_1, P.ID AS SORT_2, P.UNIQUE_GUID, COALESCE(P.SYNC, 0) AS SYNC, P.ID, P.COL_ID, P.SALE_DATE, "
    "P.SALE_VALUE, P.SALE_QUANTITY, P.SALE_SUM, P.NOTE, P.PEO_ID, PE.UNIQUE_GUID AS PEO_UNIQUE_GUID, "
    "PE.NAME AS PEO_NAME, P.CON_ID, C.UNIQUE_GUID AS CON_UNIQUE_GUID, P.CERTIFICAT_NO "
    "FROM CON_COLLECTION_SALES P LEFT OUTER JOIN CON_PEOPLE PE ON (PE.ID = P.PEO_ID) "
    "LEFT OUTER JOIN CON_CONDITIONS C ON (C.ID = P.CON_ID) WHERE %1",
    // 6 additional pictures; %2 limits them to the catalog's own without the option
    "SELECT I.COL_ID AS GROUP_COL_ID, I.POS AS SORT_1, I.ID AS SORT_2, I.UNIQUE_GUID, COALESCE(I.SYNC, 0) AS SYNC, "
    "I.ID, I.COL_ID, I.NAME, I.NOTES, I.PRIMAR, I.POS, I.IMAGE FROM CON_IMAGE I WHERE %1%2",
};

// The item key of each child select.
const char* const kChildKeys[] = {"L.COL_ID", "L.COL_ID", "Q.COL_ID", "P.COL_ID", "P.COL_ID", "I.COL_ID"};

// The main pictures of section 0: as stored with the option, else empty where the catalog
// server holds them (a catalog item whose side came from the catalog).
QString mainPicture(const char* side, bool AMainImages)
{
    const QString column = QStringLiteral("COL.IMAGE_%1_LARGE").arg(QLatin1String(side));
    if (AMainImages)
        return column + QStringLiteral(" AS IMAGE_%1_LARGE").arg(QLatin1String(side));
    return QStringLiteral("IIF (COL.COLNECT_IMAGE_%1_EXISTS = 1, IIF (COALESCE(COL.UNIQUE_NUMBER, 0) <> 0, null, %2), %2) "
                          "AS IMAGE_%1_LARGE")
        .arg(QLatin1String(side), column);
}

// "AColumn IN (?, ?, ...)" with one parameter per item of a page.
QString pageInCondition(const char* AColumn)
{
    QStringList marks;
    for (int i = 0; i < kItemsPerFile; ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("%1 IN (%2)").arg(QLatin1String(AColumn), marks.join(QStringLiteral(", ")));
}

// The stamp of one export: the network time, the local clock when there is none.
QString exportStamp()
{
    QDateTime now = GetInternetTime();
    if (IsZeroDateTime(now) || !now.isValid())
        now = QDateTime::currentDateTime();
    return DateTimeToCompactText(now);
}

// A name taken from the machine facts, fit to stand as a file name in the work folder.
QString fileNameOf(QString AName)
{
    for (QChar& c : AName)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20)
            c = u'_';
    return AName;
}

// The rows of one child section for the items of a page, rendered, by item, in order.
using SectionRows = QHash<qint64, QList<QByteArray>>;

// The statement of a child section, prepared once for the export: the IN list holds one
// parameter per item of a page.
QString childSelect(int ASection, bool AAddImages)
{
    QString sql = QString::fromLatin1(kChildSelects[ASection - 1]).arg(pageInCondition(kChildKeys[ASection - 1]));
    if (ASection == 6)
        sql = sql.arg(AAddImages ? QString() : QStringLiteral(" AND (COALESCE(I.COLNECT_ADD, 0) = 1)"));
    return sql;
}

// Binds the items of a page to the parameters of the IN list; a short last page repeats its
// last item.
void bindPage(fb::Statement& AStatement, const QList<qint64>& APage)
{
    for (int i = 0; i < kItemsPerFile; ++i)
        AStatement.bind(i, APage.value(i, APage.last()));
}

SectionRows readSection(fb::Statement& st, fb::Transaction& ATx, const QList<qint64>& APage)
{
    const QVector<fb::ColumnInfo> columns = st.columns().mid(3);
    struct Row
    {
        qint64 item, first, second;
        QByteArray text;
    };
    bindPage(st, APage);
    std::vector<Row> rows;
    st.open(ATx);
    while (st.fetch()) {
        QVariantList row = st.row();
        Row r;
        r.item = row.takeFirst().toLongLong();
        r.first = row.takeFirst().toLongLong();
        r.second = row.takeFirst().toLongLong();
        r.text = SynchroRecordRowToText(row, columns);
        rows.push_back(std::move(r));
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return std::tie(a.item, a.first, a.second) < std::tie(b.item, b.first, b.second);
    });
    SectionRows out;
    for (Row& r : rows)
        out[r.item].append(std::move(r.text));
    return out;
}

void writeJoined(TSynchroFileWriter& AWriter, const QList<QByteArray>& ARows)
{
    for (qsizetype i = 0; i < ARows.size(); ++i) {
        if (i > 0)
            AWriter.write(SynchroRowSeparator);
        AWriter.write(ARows[i]);
    }
}

// Opens a file and writes its header; nothing (and AResult failed) when either fails.
std::unique_ptr<TSynchroFileWriter> beginFile(const QString& APath, const QByteArray& AHeader, TSynchroExportResult& AResult)
{
    try {
        auto writer = std::make_unique<TSynchroFileWriter>(APath);
        writer->writeLine(QByteArrayView(AHeader));
        return writer;
    } catch (const ESynchroFileError& e) {
        AResult.failed = true;
        AResult.failure = QString::fromUtf8(e.what());
        QFile::remove(APath);
        return nullptr;
    }
}

} // namespace

QList<qint64> ChangedSynchroItemIds(fb::Attachment& AAttachment, bool AWithImages)
{
    auto tx = AAttachment.startTransaction(fb::TxMode::ReadOnly);
    std::vector<qint64> ids;
    auto collect = [&](const QString& sql) {
        for (const QVariantList& row : AAttachment.queryRows(sql, {}, tx.get()))
            ids.push_back(row.value(0).toLongLong());
    };
    collect(QStringLiteral("SELECT ID FROM CON_COLLECTION WHERE SYNC = 1"));
    QStringList tables;
    for (const char* table : kItemChildTables)
        tables << QString::fromLatin1(table);
    if (AWithImages)
        tables << QStringLiteral("CON_IMAGE");
    // Table names from the fixed list above; a marked row of an item that is gone counts not.
    for (const QString& table : std::as_const(tables))
        collect(QStringLiteral("SELECT DISTINCT T.COL_ID FROM %1 T JOIN CON_COLLECTION C ON (C.ID = T.COL_ID) "
                               "WHERE T.SYNC = 1")
                    .arg(table));
    tx->commit();
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return QList<qint64>(ids.begin(), ids.end());
}

int GetSynchroRecordCount(fb::Attachment& AAttachment, bool AWithImages)
{
    return int(ChangedSynchroItemIds(AAttachment, AWithImages).size());
}

int GetSynchroDeleteLogCount(fb::Attachment& AAttachment)
{
    return AAttachment.queryValue(QStringLiteral("SELECT COUNT(ID) AS REC_COUNT FROM CON_SYNC_DELETE_LOG")).toInt();
}

TSynchroExportResult ExportSynchroFiles(fb::Attachment& AAttachment, const TSynchroExportOptions& AOptions,
                                        TSynchroExportSink& ASink)
{
    TSynchroExportResult result;
    if (ASink.canceled()) {
        result.canceled = true;
        return result;
    }
    const QDir folder(AOptions.workFolder);
    const QByteArray header = SynchroHeaderLine(TSynchroFileFacts::current(ReadDatabaseVersion(AAttachment))).toUtf8();
    result.stamp = exportStamp();
    const QString base = result.stamp + u' ' + fileNameOf(QFileInfo(AAttachment.params().database).completeBaseName());

    // The source file.
    {
        const QString computer = AOptions.computerName.isNull() ? Settings->ComputerName : AOptions.computerName;
        const QString os = AOptions.osName.isNull() ? Settings->OSName : AOptions.osName;
        const QString source = GetSynchroSourceName(computer, os);
        const QString path = folder.filePath(fileNameOf(source) + QLatin1String(SynchroSourceFileExt));
        auto writer = beginFile(path, header, result);
        if (!writer)
            return result;
        try {
            writer->writeLine(QStringLiteral("Source:") + source);
            writer->close();
        } catch (const ESynchroFileError& e) {
            result.failed = true;
            result.failure = QString::fromUtf8(e.what());
            return result;
        }
        result.files << path;
    }

    auto tx = AAttachment.startTransaction(fb::TxMode::ReadOnly);
    try {
        if (AOptions.lookups) {
            ASink.setProgressMaximum(6);
            ASink.setProgressPosition(0);
            ASink.setCaption(tr("Exporting Lookup Data..."));
            ASink.processEvents();
            const QString path = folder.filePath(base + QLatin1String(SynchroLookupFileExt));
            auto writer = beginFile(path, header, result);
            if (!writer)
                return result;
            result.files << path;
            bool any = false;
            for (const LookupList& list : kLookupLists) {
                fb::Statement st(AAttachment, QString::fromLatin1(list.select), tx.get());
                st.open(*tx);
                bool first = true;
                while (st.fetch()) {
                    if (first) {
                        writer->writeLine(QByteArrayView(QByteArray(QByteArray(SynchroSectionMark) + list.section + SynchroTerminator)));
                        first = false;
                        any = true;
                    }
                    if (ASink.canceled()) {
                        writer->close();
                        result.canceled = true;
                        return result;
                    }
                    writer->writeLine(QByteArrayView(QByteArray(SynchroLookupRowToText(st.row(), st.columns()) + SynchroTerminator)));
                    ++result.lookupRows;
                }
                ASink.stepProgress();
                ASink.processEvents();
            }
            ASink.setProgressPosition(6);
            writer->close();
            if (!any) {
                QFile::remove(path);
                result.files.removeLast();
            }
        }

        if (AOptions.records) {
            ASink.setProgressMaximum(AOptions.recordCount);
            ASink.setProgressPosition(0);
            ASink.setCaption(tr("Exporting Records..."));
            ASink.processEvents();
            const QList<qint64> ids = ChangedSynchroItemIds(AAttachment, AOptions.addImages);
            const QString itemSelect = QString::fromLatin1(kItemSelect)
                                           .arg(mainPicture("FRONT", AOptions.mainImages),
                                                mainPicture("BACK", AOptions.mainImages));
            int fileNumber = 0;
            // One statement per section, prepared once and run for every page.
            std::vector<std::unique_ptr<fb::Statement>> children;
            for (int s = 1; s <= 6; ++s)
                children.push_back(std::make_unique<fb::Statement>(AAttachment, childSelect(s, AOptions.addImages), tx.get()));
            fb::Statement st(AAttachment, itemSelect.arg(pageInCondition("COL.ID")), tx.get());
            for (qsizetype from = 0; from < ids.size(); from += kItemsPerFile) {
                const QList<qint64> page = ids.mid(from, kItemsPerFile);
                SectionRows sections[6];
                for (int s = 1; s <= 6; ++s)
                    sections[s - 1] = readSection(*children[s - 1], *tx, page);
                bindPage(st, page);
                st.open(*tx);
                std::unique_ptr<TSynchroFileWriter> writer;
                while (st.fetch()) {
                    if (!writer) {
                        ++fileNumber;
                        const QString path = folder.filePath(
                            base + (fileNumber == 1 ? QString() : QStringLiteral("_%1").arg(fileNumber))
                            + QLatin1String(SynchroRecordFileExt));
                        writer = beginFile(path, header, result);
                        if (!writer)
                            return result;
                        result.files << path;
                    }
                    if (ASink.canceled()) {
                        writer->close();
                        result.canceled = true;
                        return result;
                    }
                    const qint64 item = st.value(3).toLongLong();
                    // The line goes out in its pieces: its pictures are copied no further.
                    writer->write(SynchroRecordRowToText(st.row(), st.columns()));
                    writer->write(SynchroSectionSeparator);
                    for (int s = 1; s <= 5; ++s) {
                        writeJoined(*writer, sections[s - 1].value(item));
                        writer->write(SynchroSectionSeparator);
                    }
                    const auto pictures = sections[5].constFind(item);
                    if (AOptions.addImages || pictures != sections[5].cend()) {
                        if (pictures != sections[5].cend())
                            writeJoined(*writer, *pictures);
                        writer->write(SynchroSectionSeparator);
                    }
                    writer->write(SynchroTerminator);
                    writer->endLine();
                    ++result.records;
                    ASink.stepProgress();
                    ASink.processEvents();
                }
                if (writer)
                    writer->close();
            }
        }

        if (AOptions.deleteLog) {
            fb::Statement st(AAttachment,
                             QStringLiteral("SELECT TABLE_NAME, RECORD_UNIQUE_GUID FROM CON_SYNC_DELETE_LOG ORDER BY ID"),
                             tx.get());
            st.open(*tx);
            std::unique_ptr<TSynchroFileWriter> writer;
            while (st.fetch()) {
                if (!writer) {
                    const QString path = folder.filePath(base + QLatin1String(SynchroDeleteFileExt));
                    writer = beginFile(path, header, result);
                    if (!writer)
                        return result;
                    result.files << path;
                }
                if (ASink.canceled()) {
                    writer->close();
                    result.canceled = true;
                    return result;
                }
                writer->writeLine(QByteArrayView(QByteArray(SynchroRecordRowToText(st.row(), st.columns()) + SynchroTerminator)));
            }
            if (writer)
                writer->close();
        }
    } catch (const ESynchroFileError& e) {
        // A line that could not be written: the files so far stay in the work folder.
        result.failed = true;
        result.failure = QString::fromUtf8(e.what());
    }
    tx->commit();
    return result;
}

void SetSynchroFlags(fb::Attachment& AAttachment, bool AAfterExport)
{
    static const char* const tables[] = {"CON_COLLECTION", "CON_COLLECTION_QUANTITES", "CON_COLLECTION_PURCHASES",
                                         "CON_COLLECTION_SALES", "CON_COL_KEY_LINK", "CON_COL_STA_LINK", "CON_IMAGE",
                                         "CON_COUNTRY", "CON_KEYWORDS", "CON_STATUS", "CON_QUANTITES", "CON_PEOPLE",
                                         "CON_CONDITIONS"};
    TZentaroTransaction tx(AAttachment);
    for (const char* t : tables) {
        const QString table = QString::fromLatin1(t);
        if (AAfterExport) {
            // SYNC = 1 is the same set of rows as COALESCE(SYNC, 0) = 1, and the index serves it.
            tx.exec(QStringLiteral("UPDATE %1 SET SYNC = 0 WHERE (SYNC = 1)").arg(table));
        } else {
            const bool own = table == u"CON_COUNTRY" || table == u"CON_KEYWORDS" || table == u"CON_STATUS";
            tx.exec(QStringLiteral("UPDATE %1 SET SYNC = 1 WHERE (COALESCE(SYNC, 0) = 0)%2")
                        .arg(table, own ? QStringLiteral(" AND (SYS <> 1)") : QString()));
        }
    }
    tx.commitAndAnnounce();
}

void ClearSynchroDeleteLog(fb::Attachment& AAttachment)
{
    TZentaroTransaction tx(AAttachment);
    tx.exec(QStringLiteral("DELETE FROM CON_SYNC_DELETE_LOG"));
    tx.commitAndAnnounce();
}
