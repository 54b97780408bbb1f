#pragma once

// The status and keyword lists of the report window's main list, built from the links.
//
// As derived tables of the main list the engine builds each item's list once per item, which on
// a large collection takes longer than the rest of the list together. The window reads the
// links and their targets once instead and builds the lists here, as the derived tables give
// them: an item's targets in the order of their ids, the values joined with ",", NULL values
// left out (NULL when none is left); an item whose links reach no target has no list (NULL).

#include "platform/data/Query.h"

// links: COL_ID and LINK_ID (the target's id), see ReportListLinksSQL; targets: ID, then the
// listed columns as named in the main list, see ReportListTargetsSQL. The lists by item id.
Query::JoinedColumns ReportLinkLists(const DataSet& links, const DataSet& targets);
