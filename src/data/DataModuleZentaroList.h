#pragma once

// The lookup lists: one query (with its item model `ds...`) per list that editors, pickers,
// filters and drop-down editors show, all on the main connection of the database module.
//
//   reference lists the user keeps     tabCountry, tabKeywords, tabPeople, tabCondition
//                                      (cached updates, ID from the table's generator; a new
//                                      row gets a UNIQUE_GUID at insert and SYNC = 1 at post)
//   rows of the catalog server         tabCountrySys, tabKeywordsSys, tabStatusSys
//   subsets used by the collection     tabCountryInColl, tabKeywordsInColl, tabPeopleInColl,
//                                      tabPeoplePurchaseFromInColl, tabPeopleSoldToInColl
//   distinct values of item columns    tabSeries, tabDenomination, tabCurrency, ... (the value is
//                                      the key; no empty values, each value once)
//
// Each list is (re)defined by its own SetDataSet routine, which opens it when asked; windows
// call it after they changed data that feeds the list. Opening a list sets its tag, the change
// mark, to 111: one flag digit per consumer that rebuilds its items from the list, each reset
// by that consumer alone.
//
// The module also answers whether a reference row is still used, copies changed country and
// condition names into the rows that hold them, switches the names of the system rows to the
// user-interface language and brings the catalog server's countries and keywords up to date.
//
// The single instance: the program block creates it after the database module; `DMZentaroList`
// points to it. A module created while none exists becomes `DMZentaroList`. It needs the
// database module (DMZentaro) for its whole life.

#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"

#include <QObject>
#include <QString>

class TDMZentaro;
class TZentaroSave;
class TZentaroTransaction;

class TDMZentaroList : public QObject
{
    Q_OBJECT

public:
    // The value of the change mark after every open.
    static constexpr int kChangeMarkAll = 111;

    explicit TDMZentaroList(QObject* parent = nullptr);
    ~TDMZentaroList() override;

    // ---- lists (owned; object names are the component names)
    Query* tabCountry = nullptr;
    Query* tabKeywords = nullptr;
    Query* tabPeople = nullptr;
    Query* tabCondition = nullptr;
    Query* tabCountrySys = nullptr;
    Query* tabKeywordsSys = nullptr;
    Query* tabStatusSys = nullptr;
    Query* tabCountryInColl = nullptr;
    Query* tabKeywordsInColl = nullptr;
    Query* tabPeopleInColl = nullptr;
    Query* tabPeoplePurchaseFromInColl = nullptr;
    Query* tabPeopleSoldToInColl = nullptr;
    Query* tabConditionInColl = nullptr;
    Query* tabAlbum = nullptr;
    Query* tabLocation1 = nullptr;
    Query* tabCertifiedBy = nullptr;
    Query* tabSeries = nullptr;
    Query* tabDenomination = nullptr;
    Query* tabCurrency = nullptr;
    Query* tabDistribution = nullptr;
    Query* tabMint = nullptr;
    Query* tabComposition = nullptr;
    Query* tabCompositionDetails = nullptr;
    Query* tabEdge = nullptr;
    Query* tabRim = nullptr;
    Query* tabShape = nullptr;
    Query* tabOrientation = nullptr;
    Query* tabMotifObverse = nullptr;
    Query* tabMotifReverse = nullptr;
    Query* tabGroup = nullptr;
    Query* tabCustom3 = nullptr;
    // Scratch queries of the module's own work.
    Query* tabTemp = nullptr;
    Query* tabTemp2 = nullptr;

    // ---- item models ("data sources"), one per list
    DataSetModel* dsCountry = nullptr;
    DataSetModel* dsKeywords = nullptr;
    DataSetModel* dsPeople = nullptr;
    DataSetModel* dsCondition = nullptr;
    DataSetModel* dsCountrySys = nullptr;
    DataSetModel* dsKeywordsSys = nullptr;
    DataSetModel* dsStatusSys = nullptr;
    DataSetModel* dsCountryInColl = nullptr;
    DataSetModel* dsKeywordsInColl = nullptr;
    DataSetModel* dsPeopleInColl = nullptr;
    DataSetModel* dsPeoplePurchaseFromInColl = nullptr;
    DataSetModel* dsPeopleSoldToInColl = nullptr;
    DataSetModel* dsConditionInColl = nullptr;
    DataSetModel* dsAlbum = nullptr;
    DataSetModel* dsLocation1 = nullptr;
    DataSetModel* dsCertifiedBy = nullptr;
    DataSetModel* dsSeries = nullptr;
    DataSetModel* dsDenomination = nullptr;
    DataSetModel* dsCurrency = nullptr;
    DataSetModel* dsDistribution = nullptr;
    DataSetModel* dsMint = nullptr;
    DataSetModel* dsComposition = nullptr;
    DataSetModel* dsCompositionDetails = nullptr;
    DataSetModel* dsEdge = nullptr;
    DataSetModel* dsRim = nullptr;
    DataSetModel* dsShape = nullptr;
    DataSetModel* dsOrientation = nullptr;
    DataSetModel* dsMotifObverse = nullptr;
    DataSetModel* dsMotifReverse = nullptr;
    DataSetModel* dsGroup = nullptr;
    DataSetModel* dsCustom3 = nullptr;

    // ---- list definitions: (re)define the query, open it when AOpen is set
    void SetDataSetCountry(bool AOpen);
    void SetDataSetKeywords(bool AOpen);
    // AFilterString: people whose name, address, phone, e-mail or note holds the text (leading
    // blanks dropped, letter case ignored); blank: everyone.
    void SetDataSetPeople(bool AOpen, const QString& AFilterString = QString());
    void SetDataSetCondition(bool AOpen);
    void SetDataSetCountrySys(bool AOpen);
    void SetDataSetKeywordsSys(bool AOpen);
    void SetDataSetStatusSys(bool AOpen);
    void SetDataSetCountryInColl(bool AOpen);
    void SetDataSetKeywordsInColl(bool AOpen);
    void SetDataSetPeopleInColl(bool AOpen);
    void SetDataSetPeoplePurchaseFromInColl(bool AOpen);
    void SetDataSetPeopleSoldToInColl(bool AOpen);
    void SetDataSetConditionInColl(bool AOpen);
    void SetDataSetAlbum(bool AOpen);
    void SetDataSetLocation1(bool AOpen);
    void SetDataSetCertifiedBy(bool AOpen);
    void SetDataSetSeries(bool AOpen);
    void SetDataSetDenomination(bool AOpen);
    void SetDataSetCurrency(bool AOpen);
    void SetDataSetDistribution(bool AOpen);
    void SetDataSetMint(bool AOpen);
    void SetDataSetComposition(bool AOpen);
    void SetDataSetCompositionDetails(bool AOpen);
    void SetDataSetEdge(bool AOpen);
    void SetDataSetRim(bool AOpen);
    void SetDataSetShape(bool AOpen);
    void SetDataSetOrientation(bool AOpen);
    void SetDataSetMotifObverse(bool AOpen);
    void SetDataSetMotifReverse(bool AOpen);
    void SetDataSetGroupName(bool AOpen);
    void SetDataSetCustom3(bool AOpen);

    // Defines every list after a database was opened: the reference and system lists open,
    // the in-collection and distinct-value lists closed. Nothing while no database is open.
    void SetDataSetApplicationStart();
    // Reopens every in-collection and distinct-value list (and the condition list) that is
    // open, after item data changed in bulk; closed lists stay closed.
    void SetDataSetTagsDoDefault();

    // Opens several distinct-value lists of item columns (the lists of SetDataSetSeries ...
    // SetDataSetCustom3 and of the holding columns: album, location, certified by, conditions in
    // holdings) with one pass over each table instead of one per list; the lists hold what their
    // own routines give. Other lists in AList are opened by their routines.
    void OpenValueListsTogether(const QList<Query*>& ALists);

    // Whether the reference row with that ID is used by any item (holding, purchase, sale...).
    bool IsCountryUsedInData(int AID);
    bool IsKeywordUsedInData(int AID);
    bool IsPeopleUsedInData(int AID);
    bool IsConditionUsedInData(int AID);

    // Copies changed country names into COU_NAME of the items. Failures are rolled back silently.
    void UpdateCountryInCollection();
    // Inside a save: the items of the country ACountryId take its name AName.
    static void CopyCountryNameToItems(TZentaroSave& ASave, int ACountryId, const QVariant& AName);
    // Defines the quantity columns' template (CON_QUANTITES by POS) on the main connection of
    // ADM: cached updates, ID from the table's generator, a new row's UNIQUE_GUID at insert and
    // SYNC = 1 at post. Does not open.
    static void DefineQuantityTemplate(TDMZentaro& ADM, Query& AList);
    // Copies changed condition names into the holdings and the quantity-column rows. Failures
    // are rolled back silently.
    void UpdateConditionsInQuantities();

    // Switches the names of the system statuses, countries and keywords to the active
    // user-interface language, records the language in COM_DATABASE, then runs the forced
    // lookup update.
    void UpdateLanguage();

    // Brings the system countries and keywords and their names in the lookup language up to
    // date with the catalog server: at most once a day unless AForcedUpdate. Does nothing when
    // the server cannot be reached; a request that fails, an error status and a reply that is
    // empty or cannot be read raise EHttpError (nothing is written then, and the day is not
    // stamped, so the next opening tries again).
    void QAPIUpdateLookupData(bool AForcedUpdate);

private:
    Query* makeList(const char* name, DataSetModel** model);
    void defineList(Query& AList, const QString& AUpdateTable, const QString& AKeyField,
                    const QString& AGenerator, bool AReconcile, const QString& ASQL, bool AOpen,
                    const QVariantList& AParams = {});
    void defineDistinct(Query& AList, const QString& ATable, const QString& AColumn, bool AOpen);
    bool anyRow(const QString& ASQL, int AID);
    void updateNamesFromReference(TZentaroTransaction& ATransaction, const QString& ASelect, const QString& AUpdate);
    void updateSysLanguage(const QString& ATable, const QString& ALanguageTable, const QString& ACode);
    static void setRowEvents(Query& AList);
    // The table and column of a distinct-value list opened by OpenValueListsTogether; false for
    // other lists.
    bool valueListColumn(const Query* AList, QString& ATable, QString& AColumn) const;
    void openDistinctFromOnePass(const QString& ATable, const QList<QPair<Query*, QString>>& ALists);
    using Setter = void (TDMZentaroList::*)(bool);
    Setter setterOf(const Query* AList) const;
};

// The single lookup-list module (null before the program block created it).
extern TDMZentaroList* DMZentaroList;
