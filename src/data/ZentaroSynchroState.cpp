#include "data/ZentaroSynchroState.h"

#include "data/DataModuleZentaro.h"
#include "platform/data/Connection.h"
#include "platform/firebird/Firebird.h"

namespace {

// The child tables of the items, each with COL_ID.
const QStringList& itemChildTables()
{
    static const QStringList tables = {QStringLiteral("CON_COL_STA_LINK"), QStringLiteral("CON_COL_KEY_LINK"),
                                       QStringLiteral("CON_COLLECTION_QUANTITES"),
                                       QStringLiteral("CON_COLLECTION_PURCHASES"), QStringLiteral("CON_COLLECTION_SALES")};
    return tables;
}

} // namespace

bool HasSynchroLookupChanges(fb::Attachment& AAttachment)
{
    static const char* const counts[] = {
        "SELECT COUNT(ID) AS REC_COUNT FROM CON_COUNTRY WHERE ((SYS <> 1) AND (SYNC = 1))",
        "SELECT COUNT(ID) AS REC_COUNT FROM CON_KEYWORDS WHERE ((SYS <> 1) AND (SYNC = 1))",
        "SELECT COUNT(ID) AS REC_COUNT FROM CON_CONDITIONS WHERE (SYNC = 1)",
        "SELECT COUNT(ID) AS REC_COUNT FROM CON_PEOPLE WHERE (SYNC = 1)",
        "SELECT COUNT(ID) AS REC_COUNT FROM CON_STATUS S WHERE ((SYS <> 1) AND (SYNC = 1))",
    };
    for (const char* sql : counts)
        if (AAttachment.queryValue(QString::fromLatin1(sql)).toLongLong() > 0)
            return true;
    return false;
}

bool HasSynchroLookupChanges()
{
    if (!ZentaroDatabaseOpen())
        return false;
    return HasSynchroLookupChanges(DMZentaro->FDConnection1->attachment());
}

bool SynchroRowsWaiting(fb::Attachment& AAttachment, bool AAddImages)
{
    if (HasSynchroLookupChanges(AAttachment))
        return true;
    // One short statement per table, stopping at the first marked row: the tables have no
    // index on SYNC, and one statement testing the child tables per item (C.ID IN (...))
    // probes five indexes for every item, which takes seconds on a large collection.
    if (!AAttachment.queryValue(QStringLiteral("SELECT FIRST 1 ID FROM CON_COLLECTION WHERE SYNC = 1")).isNull())
        return true;
    QStringList children = itemChildTables();
    if (AAddImages)
        children << QStringLiteral("CON_IMAGE");
    // The table names come from the fixed list above.
    for (const QString& table : std::as_const(children))
        if (!AAttachment
                 .queryValue(QStringLiteral("SELECT FIRST 1 T.COL_ID FROM %1 T WHERE T.SYNC = 1 AND EXISTS "
                                            "(SELECT 1 FROM CON_COLLECTION C WHERE C.ID = T.COL_ID)")
                                 .arg(table))
                 .isNull())
            return true;
    return false;
}

const QStringList& SynchroStateTables()
{
    static const QStringList tables = QStringList{QStringLiteral("CON_COUNTRY"), QStringLiteral("CON_KEYWORDS"),
                                                  QStringLiteral("CON_CONDITIONS"), QStringLiteral("CON_PEOPLE"),
                                                  QStringLiteral("CON_STATUS"), QStringLiteral("CON_COLLECTION")}
        + itemChildTables() + QStringList{QStringLiteral("CON_IMAGE")};
    return tables;
}
