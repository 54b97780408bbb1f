#pragma once

// The five derived tables of the collection browser's page statement (statuses, custom
// statuses, quantity sums Q, purchase sum P, sale sum S), each a left outer join on COL.ID, for
// every statement that shows the same computed columns as the main list (the exports).
// Defined beside the page statement in ZentaroCollectionFilter.cpp.

#include <QString>

QString CollectionMainJoins();
