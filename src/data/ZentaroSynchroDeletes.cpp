#include "data/ZentaroSynchroDeletes.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroSynchroExport.h"
#include "data/ZentaroSynchroFile.h"

namespace {

QString ofParent(const char* AParent)
{
    return QStringLiteral("(SELECT ID FROM %1 WHERE UNIQUE_GUID = ?)").arg(QLatin1String(AParent));
}

QString deleteByGuid(const QString& ATable)
{
    return QStringLiteral("DELETE FROM %1 WHERE (UNIQUE_GUID = ?)").arg(ATable);
}

// The tables whose rows go alone, by their own GUID.
const char* const kPlainTables[] = {
    "CON_COLLECTION_QUANTITES", "CON_COLLECTION_PURCHASES", "CON_COLLECTION_SALES", "CON_COL_KEY_LINK",
    "CON_COL_STA_LINK", "CON_IMAGE", "CON_QUANTITES",
};

// The table a statement writes: the word after DELETE FROM or UPDATE.
QString writtenTable(const QString& AStatement)
{
    const QStringList words = AStatement.split(u' ', Qt::SkipEmptyParts);
    if (words.size() > 2 && words[0] == QLatin1String("DELETE"))
        return words[2];
    return words.size() > 1 ? words[1] : QString();
}

} // namespace

QStringList SynchroDeleteStatements(const QString& ATable)
{
    if (ATable == QLatin1String("CON_COLLECTION")) {
        const QString item = ofParent("CON_COLLECTION");
        QStringList statements;
        for (const char* child : {"CON_COLLECTION_QUANTITES", "CON_COLLECTION_PURCHASES", "CON_COLLECTION_SALES",
                                  "CON_COL_KEY_LINK", "CON_COL_STA_LINK", "CON_IMAGE"})
            statements << QStringLiteral("DELETE FROM %1 WHERE COL_ID = %2").arg(QLatin1String(child), item);
        statements << deleteByGuid(ATable);
        return statements;
    }
    if (ATable == QLatin1String("CON_COUNTRY"))
        return {QStringLiteral("UPDATE CON_COLLECTION SET COU_ID = NULL, COU_NAME = '' WHERE COU_ID = ") + ofParent("CON_COUNTRY"),
                deleteByGuid(ATable)};
    if (ATable == QLatin1String("CON_KEYWORDS"))
        return {QStringLiteral("DELETE FROM CON_COL_KEY_LINK WHERE KEY_ID = ") + ofParent("CON_KEYWORDS"),
                deleteByGuid(ATable)};
    if (ATable == QLatin1String("CON_STATUS"))
        return {QStringLiteral("DELETE FROM CON_COL_STA_LINK WHERE STA_ID = ") + ofParent("CON_STATUS"),
                deleteByGuid(ATable)};
    if (ATable == QLatin1String("CON_PEOPLE"))
        return {QStringLiteral("UPDATE CON_COLLECTION_PURCHASES SET PEO_ID = NULL WHERE PEO_ID = ") + ofParent("CON_PEOPLE"),
                QStringLiteral("UPDATE CON_COLLECTION_SALES SET PEO_ID = NULL WHERE PEO_ID = ") + ofParent("CON_PEOPLE"),
                deleteByGuid(ATable)};
    if (ATable == QLatin1String("CON_CONDITIONS"))
        return {QStringLiteral("UPDATE CON_COLLECTION_QUANTITES SET CON_ID = NULL, CONDITION = '' WHERE CON_ID = ")
                    + ofParent("CON_CONDITIONS"),
                QStringLiteral("DELETE FROM CON_QUANTITES WHERE CON_ID = ") + ofParent("CON_CONDITIONS"),
                deleteByGuid(ATable)};
    for (const char* table : kPlainTables) {
        if (ATable == QLatin1String(table))
            return {deleteByGuid(QLatin1String(table))};
    }
    return {};
}

bool ApplySynchroDeletes(const QList<QByteArray>& ALines, TSynchroExportSink* AProgress)
{
    if (AProgress) {
        AProgress->setProgressMaximum(int(ALines.size()));
        AProgress->setProgressPosition(0);
        AProgress->processEvents();
    }
    QStringList written;
    try {
        for (const QByteArray& line : ALines) {
            const std::optional<TSynchroDeleteLine> parsed = ParseSynchroDeleteLine(line);
            // An empty GUID names no row.
            if (parsed && !parsed->guid.isEmpty()) {
                // Every statement is committed by itself (no explicit transaction is open).
                for (const QString& statement : SynchroDeleteStatements(parsed->table)) {
                    if (DMZentaro->FDCommand1.execute(statement, {parsed->guid}) > 0) {
                        const QString table = writtenTable(statement);
                        if (!written.contains(table))
                            written << table;
                    }
                }
            }
            if (AProgress) {
                AProgress->stepProgress();
                AProgress->processEvents();
            }
        }
    } catch (...) {
        DMZentaro->AnnounceTablesChanged(written);
        throw;
    }
    DMZentaro->AnnounceTablesChanged(written);
    return true;
}
