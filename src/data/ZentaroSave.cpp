#include "data/ZentaroSave.h"

#include "framework/HvxInteraction.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("TDMZentaro", text);
}

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

TZentaroSave::TZentaroSave(const QString& AFormName, std::initializer_list<DataSet*> ADataSets)
    : TZentaroSave(AFormName, std::vector<DataSet*>(ADataSets))
{
}

TZentaroSave::TZentaroSave(const QString& AFormName, const std::vector<DataSet*>& ADataSets) : m_form(AFormName)
{
    for (DataSet* ds : ADataSets)
        involve(ds);
}

TZentaroSave::~TZentaroSave()
{
    if (m_finished)
        return;
    try {
        connection().rollback();
    } catch (...) {
    }
    for (const auto& ds : m_dataSets) {
        if (!ds)
            continue;
        try {
            if (ds->isEditing())
                ds->cancel();
            ds->cancelUpdates();
        } catch (...) {
        }
    }
    finish();
}

void TZentaroSave::involve(DataSet* ADataSet)
{
    if (!ADataSet)
        return;
    for (const auto& ds : m_dataSets)
        if (ds == ADataSet)
            return;
    m_dataSets.emplace_back(ADataSet);
    if (m_frozen)
        ADataSet->disableControls();
}

Connection& TZentaroSave::connection() const
{
    if (m_conn)
        return *m_conn;
    if (!DMZentaro)
        throw DataSetError(QStringLiteral("No database module"));
    return *DMZentaro->FDConnection1;
}

QString TZentaroSave::FailureText(const QString& AFormName, const QStringList& AReconcileErrors,
                                  const QString& AExceptionMessage)
{
    if (AReconcileErrors.isEmpty())
        return AExceptionMessage;
    QString text = tr("Error at Applying Data.") + kCrLf + tr("Form: ") + AFormName + kCrLf;
    for (const QString& line : AReconcileErrors)
        text += line + kCrLf;
    return text;
}

bool TZentaroSave::run(const Steps& ASteps)
{
    m_finished = false;
    for (const auto& ds : m_dataSets)
        if (ds)
            ds->disableControls();
    m_frozen = true;
    if (DMZentaro)
        DMZentaro->FReconcileErrors.clear();

    bool ok = false;
    try {
        Connection& conn = connection();
        conn.startTransaction();
        if (ASteps) {
            ASteps(*this);
        } else {
            for (std::size_t i = 0; i < m_dataSets.size(); ++i)
                if (auto* q = qobject_cast<Query*>(m_dataSets[i].data()))
                    apply(*q);
        }
        conn.commit();
        ok = true;
    } catch (const std::exception& e) {
        fail(ExceptionMessage(e));
    } catch (...) {
        fail(tr("Unknown error"));
    }
    finish();
    return ok;
}

void TZentaroSave::apply(Query& ADataSet)
{
    involve(&ADataSet);
    // An apply on another connection would commit on its own, outside this save.
    if (ADataSet.connection() != &connection())
        throw DataSetError(QStringLiteral("%1: %2 is not on the connection of the save")
                               .arg(m_form, ADataSet.objectName()));
    if (ADataSet.applyUpdates(0) > 0)
        throw EError(ApplyErrorText(m_form, ADataSet.objectName()));
    ADataSet.commitUpdates();
}

int TZentaroSave::exec(const QString& ASQL, const QVariantList& AParams)
{
    return connection().execSQL(ASQL, AParams);
}

void TZentaroSave::fail(const QString& AMessage)
{
    // Roll back first: the rows an apply of this save wrote become pending again, so the
    // cancel below takes memory back to what the database holds.
    try {
        connection().rollback();
    } catch (...) {
    }
    const QStringList lines = DMZentaro ? DMZentaro->FReconcileErrors : QStringList();
    ShowError(FailureText(m_form, lines, AMessage));
    for (const auto& ds : m_dataSets) {
        if (!ds)
            continue;
        try {
            if (ds->isEditing())
                ds->cancel();
            ds->cancelUpdates();
        } catch (...) {
        }
    }
}

void TZentaroSave::finish()
{
    m_finished = true;
    if (DMZentaro)
        DMZentaro->FReconcileErrors.clear();
    if (reopenLookups) {
        try {
            reopenLookups();
        } catch (const std::exception& e) {
            ShowError(ExceptionMessage(e));
        }
    }
    if (m_frozen) {
        m_frozen = false;
        for (const auto& ds : m_dataSets)
            if (ds)
                ds->enableControls();
    }
}

bool PostRecord(const QString& AFormName, DataSet& ADataSet, bool ACancelUpdates)
{
    try {
        ADataSet.post();
        return true;
    } catch (const std::exception& e) {
        ShowError(tr("Error at Posting Data.") + kCrLf + tr("Form: ") + AFormName + QStringLiteral(", ")
                  + tr("DataSet: ") + ADataSet.objectName() + kCrLf + tr("Error Message: ") + ExceptionMessage(e));
        try {
            if (ADataSet.isEditing())
                ADataSet.cancel();
            if (ACancelUpdates)
                ADataSet.cancelUpdates();
        } catch (...) {
        }
        return false;
    }
}
