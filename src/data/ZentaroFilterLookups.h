#pragma once

// The lookup lists of the filter panels' parameter filters (the collection page's and the
// statistics page's): for a parameter's own name ("Country", "Series", ...) the list of
// TDMZentaroList that offers its values and the column of it that holds the value.

#include <QString>

class Query;

// The parameter's lookup list, or null for a parameter without one (or without a list module).
Query* FilterParameterList(const QString& AParameter);
// The column of that list holding the shown value ("NAME" for the lists read by id); empty for
// a parameter without a list ("Album Page" answers its quantity column).
QString FilterParameterListField(const QString& AParameter);

// The change mark of a lookup list (its tag, three decimal digits, 111 after every open): each
// digit tells one consumer that the list was reopened since it last built its items from it
// (2: the statistics page's check editors, 3: the collection page's check editors). Answers whether digit ADigit (1 .. 3) was "1" and sets it
// to "0"; the other digits stay.
bool TakeListChangeMark(Query& AList, int ADigit);
