#pragma once

// An in-memory dataset from field definitions, with no database.
//
//   MemDataSet cds;
//   cds.addFieldDef("ParameterName", DataType::String, 50);
//   cds.createDataSet();
//   cds.addIndex("Index1", "ParameterName");
//   cds.setIndexName("Index1");
//
// Changes are accepted as they are posted (no change log) unless setLogChanges(true).

#include "platform/data/DataSet.h"

class MemDataSet : public DataSet
{
    Q_OBJECT

public:
    explicit MemDataSet(QObject* parent = nullptr);

    // ---- field definitions (take effect at the next createDataSet / open)
    void addFieldDef(const QString& name, DataType type, int size = 0, bool required = false);
    void addFieldDef(const FieldDef& def);
    void clearFieldDefs();
    const std::vector<FieldDef>& fieldDefs() const { return m_defs; }

    // Builds the fields from the definitions and opens the dataset empty.
    void createDataSet();
    // Removes every row; the dataset stays open.
    void emptyDataSet();

protected:
    void doOpen() override;

private:
    std::vector<FieldDef> m_defs;
};
