#include "data/ZentaroSchemaServices.h"

#include "data/DataModuleZentaro.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/HvxWaitBoxes.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ZentaroDataBaseManagment", text);
}

const char* const kConditionPairIndex = "IDX_CON_COLLECTION_QUANTITES04";

} // namespace

bool QuantityConditionIdsStale(Connection& AConnection)
{
    // Work is a row whose condition name matches a condition it does not point at yet; a name
    // that no condition carries is left as it is and asks for nothing at the next opening.
    static const QString plain = QStringLiteral(
        "SELECT FIRST 1 1 FROM CON_COLLECTION_QUANTITES Q INNER JOIN CON_CONDITIONS C ON C.NAME = Q.CONDITION "
        "WHERE Q.CON_ID IS DISTINCT FROM C.ID");
    // The same question in four parts that each look up (condition id, name) pairs in the index
    // on both columns, so a collection whose rows are all in order costs a few hundred page
    // reads instead of a pass over every quantity row:
    //   a row without a condition id, named after a condition;
    //   a row pointing at one condition, named after another;
    //   a row pointing at an id between two conditions' ids, named after a condition;
    //   a row pointing below the lowest or above the highest condition id, named after one.
    static const QString indexed = QStringLiteral(
        "SELECT FIRST 1 1 FROM ("
        "SELECT 1 AS W FROM CON_CONDITIONS C WHERE EXISTS (SELECT 1 FROM CON_COLLECTION_QUANTITES Q "
        "WHERE Q.CON_ID IS NULL AND Q.CONDITION = C.NAME) "
        "UNION ALL "
        "SELECT 1 FROM CON_CONDITIONS D CROSS JOIN CON_CONDITIONS C WHERE C.ID <> D.ID AND EXISTS ("
        "SELECT 1 FROM CON_COLLECTION_QUANTITES Q WHERE Q.CON_ID = D.ID AND Q.CONDITION = C.NAME) "
        "UNION ALL "
        "SELECT 1 FROM (SELECT D.ID AS LO, (SELECT MIN(N.ID) FROM CON_CONDITIONS N WHERE N.ID > D.ID) AS HI "
        "FROM CON_CONDITIONS D) G WHERE G.HI > G.LO + 1 AND EXISTS (SELECT 1 FROM CON_COLLECTION_QUANTITES Q "
        "WHERE Q.CON_ID > G.LO AND Q.CON_ID < G.HI "
        "AND EXISTS (SELECT 1 FROM CON_CONDITIONS C WHERE C.NAME = Q.CONDITION)) "
        "UNION ALL "
        "SELECT 1 FROM CON_COLLECTION_QUANTITES Q WHERE (Q.CON_ID < (SELECT MIN(ID) FROM CON_CONDITIONS) "
        "OR Q.CON_ID > (SELECT MAX(ID) FROM CON_CONDITIONS)) "
        "AND EXISTS (SELECT 1 FROM CON_CONDITIONS C WHERE C.NAME = Q.CONDITION))");
    // Without the index (a file whose index could not be made) the parts would each read every
    // row: the plain join then costs less.
    const bool useIndex = AConnection.execSQLScalar(QStringLiteral(
                              "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ? "
                              "AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0"),
                                                    {QString::fromLatin1(kConditionPairIndex)})
                              .toInt()
        > 0;
    return !AConnection.execSQLScalar(useIndex ? indexed : plain).isNull();
}

void UpdateQuantityConditionIds()
{
    if (!ZentaroDatabaseOpen())
        return;
    const bool needed = QuantityConditionIdsStale(*DMZentaro->FDConnection1);
    if (!needed)
        return;

    THourglass hourglass;
    auto box = WaitUi().showStatus(tr("Updating Database..."));
    box->refresh();
    struct Finally
    {
        ~Finally()
        {
            try {
                DMZentaro->SetDataSetDatabaseInfo();
            } catch (...) {
            }
        }
    } reopenInfo;
    DMZentaro->FDScript1.setConnection(DMZentaro->FDConnection1);
    DMZentaro->FDScript1.execute(QStringLiteral(
        "MERGE INTO CON_COLLECTION_QUANTITES Q USING CON_CONDITIONS C ON C.NAME = Q.CONDITION "
        "WHEN MATCHED AND Q.CON_ID IS DISTINCT FROM C.ID THEN UPDATE SET Q.CON_ID = C.ID;"));
}

void UpdateDatabaseLastRun()
{
    if (!DMZentaro)
        return;
    Query& q = *DMZentaro->tabDatabaseInfo;
    if (!q.active() || q.isEmpty())
        return;
    q.first();
    const int version = TDMZentaro::ExpectedDatabaseVersion();
    const Field& stored = q.fieldByName(QStringLiteral("DATABASE_LAST_RUN_VERSION"));
    if (!stored.isNull() && stored.asInteger() == version)
        return;
    q.edit();
    q.fieldByName(QStringLiteral("DATABASE_LAST_RUN")).setAsDate(QDate::currentDate());
    q.fieldByName(QStringLiteral("DATABASE_LAST_RUN_VERSION")).setAsInteger(version);
    q.post();
    // A refused stamp is tried again at the next opening; memory keeps what the database holds.
    const qsizetype lines = DMZentaro->FReconcileErrors.size();
    if (q.applyUpdates(0) > 0) {
        q.cancelUpdates();
        while (DMZentaro->FReconcileErrors.size() > lines)
            DMZentaro->FReconcileErrors.removeLast();
        return;
    }
    q.commitUpdates();
}

void MngDatabaseDeleteTriggers(bool AActive)
{
    if (!ZentaroDatabaseOpen())
        return;
    Query& q = *DMZentaro->tabSynchroParameters;
    if (!q.active() || q.isEmpty())
        return;
    q.first();
    const int wanted = AActive ? 1 : 0;
    if (q.fieldByName(QStringLiteral("DELETE_TRIGGERS_ACTIVE")).asInteger() == wanted)
        return;
    q.edit();
    q.fieldByName(QStringLiteral("DELETE_TRIGGERS_ACTIVE")).setAsInteger(wanted);
    q.post();
    if (q.applyUpdates(0) > 0) {
        // The flag keeps its old value, in the database and in memory.
        q.cancelUpdates();
        throw EError(ApplyErrorText(QStringLiteral("MngDatabaseDeleteTriggers"), q.objectName()));
    }
    q.commitUpdates();
}
