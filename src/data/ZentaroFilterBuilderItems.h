#pragma once

// The items the filter builder offers, per list: what each condition tests (an expression over
// the main list's alias COL), its caption (a user caption of the settings where one is set)
// and the kind of its values. The years, the mintage and the Colnect number are whole numbers,
// so the editor takes only digits for them and the text compares them as numbers.

#include "framework/HvxTypes.h"
#include "platform/data/FilterCriteria.h"

#include <QList>

class TSettings;

// The items of AType in the order the builder lists them; empty for an unknown type.
QList<FilterItem> FilterBuilderItems(TFilterBuilerType AType, const TSettings& ASettings);
