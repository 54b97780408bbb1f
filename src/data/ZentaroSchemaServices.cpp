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

} // namespace

void UpdateQuantityConditionIds()
{
    if (!ZentaroDatabaseOpen())
        return;
    Query& q = *DMZentaro->tabTemp;
    q.close();
    q.setConnection(DMZentaro->FDConnection1);
    q.setUpdateTable(QString());
    // Work is a row whose condition name matches a condition it does not point at yet; a name
    // that no condition carries is left as it is and asks for nothing at the next opening.
    q.setSQL(QStringLiteral("SELECT FIRST 1 Q.ID FROM CON_COLLECTION_QUANTITES Q "
                            "INNER JOIN CON_CONDITIONS C ON C.NAME = Q.CONDITION "
                            "WHERE Q.CON_ID IS DISTINCT FROM C.ID"));
    q.open();
    const bool needed = !q.isEmpty();
    q.close();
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
