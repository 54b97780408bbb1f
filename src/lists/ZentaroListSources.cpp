/*
 * Binds the list editors to the data module: each function fills a struct of callbacks that reach
 * DMZentaroList, so the editors work through the struct and not through the module. The dataset
 * pointer in a list source is read when the function runs, while the callbacks look DMZentaroList
 * up on each call. The module must therefore exist before a source is built and stay alive as long
 * as its callbacks can run.
 */
#include "lists/ZentaroListSources.h"

#include "data/DataModuleZentaroList.h"

TZentaroListSource CountryListSource()
{
    TZentaroListSource s;
    s.list = DMZentaroList->tabCountry;
    // The filter text is dropped here: a reopen loads the country list the same way whatever text
    // the editor passes.
    s.reopen = [](const QString&) { DMZentaroList->SetDataSetCountry(true); };
    s.isUsed = [](int AID) { return DMZentaroList->IsCountryUsedInData(AID); };
    return s;
}

TZentaroListSource KeywordsListSource()
{
    TZentaroListSource s;
    s.list = DMZentaroList->tabKeywords;
    s.reopen = [](const QString&) { DMZentaroList->SetDataSetKeywords(true); };
    s.isUsed = [](int AID) { return DMZentaroList->IsKeywordUsedInData(AID); };
    return s;
}

TZentaroListSource PeopleListSource()
{
    TZentaroListSource s;
    s.list = DMZentaroList->tabPeople;
    s.reopen = [](const QString& AFilter) { DMZentaroList->SetDataSetPeople(true, AFilter); };
    s.isUsed = [](int AID) { return DMZentaroList->IsPeopleUsedInData(AID); };
    // The editor's search text may have left tabPeople filtered, so it is reopened without a
    // filter. The other three lists are loaded again as well, so that they pick up people changed
    // in the editor.
    s.afterClose = [] {
        DMZentaroList->SetDataSetPeople(true);
        DMZentaroList->SetDataSetPeopleInColl(true);
        DMZentaroList->SetDataSetPeoplePurchaseFromInColl(true);
        DMZentaroList->SetDataSetPeopleSoldToInColl(true);
    };
    return s;
}

TZentaroDefaultValuesLookups DefaultValuesLookups()
{
    TZentaroDefaultValuesLookups l;
    l.countries = [] {
        // A list that is already open is handed out as it stands, without a fresh load.
        if (!DMZentaroList->tabCountry->active())
            DMZentaroList->SetDataSetCountry(true);
        return static_cast<DataSet*>(DMZentaroList->tabCountry);
    };
    l.values = [](const QString& AColumn) -> DataSet* {
        TDMZentaroList& m = *DMZentaroList;
        using Open = void (TDMZentaroList::*)(bool);
        // Maps a column name to its dataset and the member function that opens it. The table is
        // built inside the call, so it holds the module's current dataset pointers. A further
        // column needs only a row here.
        const QHash<QString, QPair<Query*, Open>> lists = {
            {QStringLiteral("SERIES"), {m.tabSeries, &TDMZentaroList::SetDataSetSeries}},
            {QStringLiteral("DENOMINATION"), {m.tabDenomination, &TDMZentaroList::SetDataSetDenomination}},
            {QStringLiteral("CURRENCY"), {m.tabCurrency, &TDMZentaroList::SetDataSetCurrency}},
            {QStringLiteral("MINT"), {m.tabMint, &TDMZentaroList::SetDataSetMint}},
            {QStringLiteral("DISTRIBUTION"), {m.tabDistribution, &TDMZentaroList::SetDataSetDistribution}},
            {QStringLiteral("COMPOSITION"), {m.tabComposition, &TDMZentaroList::SetDataSetComposition}},
            {QStringLiteral("COMPOSITION_DETAILS"), {m.tabCompositionDetails, &TDMZentaroList::SetDataSetCompositionDetails}},
            {QStringLiteral("EDGE"), {m.tabEdge, &TDMZentaroList::SetDataSetEdge}},
            {QStringLiteral("RIM"), {m.tabRim, &TDMZentaroList::SetDataSetRim}},
            {QStringLiteral("SHAPE"), {m.tabShape, &TDMZentaroList::SetDataSetShape}},
            {QStringLiteral("ORIENTATION"), {m.tabOrientation, &TDMZentaroList::SetDataSetOrientation}},
            {QStringLiteral("MOTIF_OBVERSE"), {m.tabMotifObverse, &TDMZentaroList::SetDataSetMotifObverse}},
            {QStringLiteral("MOTIF_REVERSE"), {m.tabMotifReverse, &TDMZentaroList::SetDataSetMotifReverse}},
            {QStringLiteral("GROUP_NAME"), {m.tabGroup, &TDMZentaroList::SetDataSetGroupName}},
            {QStringLiteral("CUSTOM3"), {m.tabCustom3, &TDMZentaroList::SetDataSetCustom3}},
        };
        const auto it = lists.constFind(AColumn);
        // The caller has to expect a null result for a column that has no value list.
        if (it == lists.cend())
            return nullptr;
        if (!it->first->active())
            (m.*(it->second))(true);
        return it->first;
    };
    return l;
}
