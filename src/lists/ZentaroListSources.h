#pragma once

// The lookup-list module's lists as the editors take them. The main window opens an editor
// with its source:
//
//   TfrmZentaroListCountry dlg(CountryListSource(), this);    // or TfrmZentaroListCountry dlg(this);
//   TfrmZentaroListKeywords dlg(KeywordsListSource(), this);
//   TfrmZentaroListPeople dlg(PeopleListSource(), this);
//   TfrmZentaroDefaultValues dlg(DefaultValuesLookups(), this);
//
// Each needs DMZentaroList (and so DMZentaro).

#include "lists/FormZentaroDefaultValues.h"
#include "lists/ZentaroListEditor.h"

// tabCountry: SetDataSetCountry, IsCountryUsedInData.
TZentaroListSource CountryListSource();
// tabKeywords: SetDataSetKeywords, IsKeywordUsedInData.
TZentaroListSource KeywordsListSource();
// tabPeople: SetDataSetPeople with the search text, IsPeopleUsedInData; closing reloads every
// people list unfiltered.
TZentaroListSource PeopleListSource();
// tabCountry and the distinct-value lists of the item columns, opened on first use.
TZentaroDefaultValuesLookups DefaultValuesLookups();
