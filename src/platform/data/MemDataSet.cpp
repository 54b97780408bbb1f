/*
 * Keeps rows in memory under its own list of field definitions, which doOpen() turns into the live
 * fields at every open, starting with no rows.
 */
#include "platform/data/MemDataSet.h"

MemDataSet::MemDataSet(QObject* parent) : DataSet(parent)
{
    setLogChanges(false);
}

void MemDataSet::addFieldDef(const QString& name, DataType type, int size, bool required)
{
    FieldDef d;
    d.name = name;
    d.type = type;
    d.size = size;
    d.required = required;
    addFieldDef(d);
}

void MemDataSet::addFieldDef(const FieldDef& def)
{
    // Names clash regardless of case: after "Id", adding "ID" throws and leaves the list as it
    // was.
    for (const auto& d : m_defs)
        if (d.name.compare(def.name, Qt::CaseInsensitive) == 0)
            throw DataSetError(QStringLiteral("Duplicate field name '%1'").arg(def.name));
    m_defs.push_back(def);
}

void MemDataSet::clearFieldDefs() { m_defs.clear(); }

void MemDataSet::createDataSet()
{
    close();
    open();
}

void MemDataSet::doOpen()
{
    if (m_defs.empty())
        throw DataSetError(QStringLiteral("%1: No fields defined").arg(objectName().isEmpty() ? QStringLiteral("MemDataSet") : objectName()));
    setFieldDefsInternal(m_defs);
    clearRows();
}

void MemDataSet::emptyDataSet()
{
    if (!active())
        return;
    // An edit still in progress is dropped before its row goes.
    cancel();
    clearRows();
    rebuildView();
}
