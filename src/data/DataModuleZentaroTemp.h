#pragma once

// The working datasets: in-memory datasets that live for the whole run and never touch the
// database file.
//
//   cdsImportCoinData          the web-search buffer the catalog search writes found records into
//   cdsImportCoinFields        the 23 field groups a web import or update may take ("01".."23")
//   cdsFilterParameters        the 41 filterable item fields with their SQL column and type
//   cdsExportFieldParameters*  the exportable columns of items, holdings, purchases and sales
//   cdsFindAndReplaceFieldParameters  the item text columns find and replace works on
//   cdsSynchroDataImage        the picture buffer of the cloud synchronisation
//
// Every field list has the columns ParameterName (the caption in the active user-interface
// language), ParameterFieldName (the column; ParameterFieldIndex in the import list) and
// ParameterType, and is read in the order of its captions (the client index "Index1").
// UpdateLanguage refills every list with the captions of a newly chosen language.
//
// The single instance: the main window creates the module while it starts; `DMZentaroTemp`
// points to it. A module created while none exists becomes `DMZentaroTemp`.

#include "platform/data/DataSetModel.h"
#include "platform/data/MemDataSet.h"

#include <QObject>
#include <QString>
#include <QStringList>

// The filter parameter types of cdsFilterParameters.
enum TFilterParameterType {
    fptText = 1,        // a typed value
    fptDistinct = 2,    // a value of the column's distinct values
    fptDate = 3,        // a date
    fptLinkedList = 4,  // a value of another table's list; the filter composes the join
};

class TDMZentaroTemp : public QObject
{
    Q_OBJECT

public:
    explicit TDMZentaroTemp(QObject* parent = nullptr);
    ~TDMZentaroTemp() override;

    // ---- components (owned; object names are the component names)
    MemDataSet* cdsImportCoinData = nullptr;
    DataSetModel* dsImportCoinData = nullptr;
    MemDataSet* cdsImportCoinFields = nullptr;
    MemDataSet* cdsFilterParameters = nullptr;
    MemDataSet* cdsExportFieldParametersMain = nullptr;
    MemDataSet* cdsExportFieldParametersQuantites = nullptr;
    MemDataSet* cdsExportFieldParametersPurchase = nullptr;
    MemDataSet* cdsExportFieldParametersSales = nullptr;
    MemDataSet* cdsFindAndReplaceFieldParameters = nullptr;
    MemDataSet* cdsSynchroDataImage = nullptr;

    // ---- public fields
    // Rows of the web-search buffer whose CHECKED is true, counted as marks change; never
    // below 0. The web-import review sets it to the number of checked rows when it opens.
    int FCheckedCount = 0;
    // The running catalog search continues a stopped one.
    bool FbQAPIResume = false;
    // Progress counters of the catalog search.
    int FiQAPIYearCount = 0;
    int FiQAPIDetailsCount = 0;
    // Item numbers collected by the catalog search.
    QStringList FstQAPIImportRecordList;
    // The parameters of the last catalog search.
    QString FImportDataFromWebParamsCountry;
    QString FImportDataFromWebParamsKeyword;
    QString FImportDataFromWebParamsYear;
    bool FImportDataFromWebParamsAdditionalImage = true;

    // ---- operations
    // (Re)defines the web-search buffer: its 56 columns, empty.
    void CreateImportCoinData();
    // Each empties its list and inserts its rows in their order, captions in the active
    // language.
    void InsertImportCoinFields();
    void InsertFilterParameters();
    void InsertExportFieldParametersMain();
    void InsertExportFieldParametersQuantites();
    void InsertExportFieldParametersPurchase();
    void InsertExportFieldParametersSales();
    void InsertFindAndReplaceFieldParameters();
    // Refills the seven field lists with the captions of the active language.
    void UpdateLanguage();

private:
    void DataModuleCreate();
    void DataModuleDestroy();
    MemDataSet* makeDataSet(const char* name);
    MemDataSet* makeFieldList(const char* name, bool withFieldIndex);
    void cdsImportCoinDataBeforePost(DataSet& ADataSet);
    void cdsImportCoinDataAfterPost(DataSet& ADataSet);

    // The mark change of the row being posted: +1, -1 or 0.
    int m_pendingCheckChange = 0;
};

// The single working-datasets module (null before the main window created it).
extern TDMZentaroTemp* DMZentaroTemp;
