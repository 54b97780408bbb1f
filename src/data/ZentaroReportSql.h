#pragma once

// The statements of the report window's datasets: the main list of the items the collection page
// shows and the eight detail queries over the rows of those items.
//
// AFilter is the collection page's WHERE text (empty, or " WHERE " and conditions on COL), as
// its filter builder composes it; AOrderBy its ORDER BY text, which ReportOrderBy rebuilds from
// the sort terms the main list knows.

#include <QString>

// The detail queries, in the order the window opens them.
enum class TReportDetail {
    Qunatities,          // quantity rows with any quantity or value
    QunatitiesAll,       // every quantity row
    QunatitiesSell,      // a sale value
    QunatitiesPersonal,  // a price or an estimate
    QunatitiesAlbum,     // a quantity or a storage place
    Purchases,           // purchases with the seller's name
    Sales,               // sales with the buyer's name
    Sum,                 // per item with purchases and sales: the balance
};
constexpr int kReportDetailCount = 8;

// The main list: every item column, the display texts and the sums per item.
QString ReportMainListSQL(const QString& AFilter, const QString& AOrderBy, const QString& ADisplayFormatShow);
// The main list joins five derived tables (the status and keyword lists, the sums of the
// quantity rows, purchases and sales), which the engine reads once per item. Read in parts
// instead: the items with their display texts, in the main list's order; the status and keyword
// lists built from their links; and per sum table one grouped pass over it (COL_ID and its
// sums, for the same items). The window joins them to the items by id, which gives the main
// list's columns in its order.
//
// Whether the main list can be read in parts: its order names no column of the derived tables.
bool ReportMainListReadsInParts(const QString& AOrderBy);
// The items with every item column and the display texts.
QString ReportMainListItemsSQL(const QString& AFilter, const QString& AOrderBy, const QString& ADisplayFormatShow);
// The lists of the main list, built from their links (ReportLinkLists).
enum class TReportList {
    Statuses,  // STATUS_ID and STATUS: the system statuses
    Keywords,  // KEYWORDS
};
// The links of the items: COL_ID, LINK_ID (a status's or keyword's id), in no order.
QString ReportListLinksSQL(TReportList AList, const QString& AFilter);
// What the links point at: ID, then the listed columns named as in the main list.
QString ReportListTargetsSQL(TReportList AList);
// The grouped passes of the sums, in the order of their columns in the main list (after the
// lists): COL_ID and the sums.
QStringList ReportMainListGroupsSQL(const QString& AFilter);
// One detail query.
QString ReportDetailSQL(TReportDetail ADetail, const QString& AFilter);

// The detail statements above sort whole rows in the engine, every text at its declared length;
// on a large collection those sorts overflow the engine's sort memory into sort files and take
// minutes. The window therefore reads each detail order as a narrow statement of keys and the
// rows unsorted, and stores the rows in the order of the keys (Query::setRowOrder): the same
// rows in the same order.
//
// A detail query without its ORDER BY.
QString ReportDetailRowsSQL(TReportDetail ADetail, const QString& AFilter);
// The key (ReportDetailKeyField) of each row of a detail query, in its order when AOrdered.
QString ReportDetailKeysSQL(TReportDetail ADetail, const QString& AFilter, bool AOrdered = true);
// The quantity queries that select some of all quantity rows (all but QunatitiesAll).
bool ReportIsQuantitySelection(TReportDetail ADetail);
// Every quantity row of the items with, per selection, whether it belongs to it: ID, then
// IN_<n> (1 or 0) for each selection n (its TReportDetail value), by the selection's own
// condition.
QString ReportQuantitySelectionsSQL(const QString& AFilter);
// The column that names a row of a detail query: ID, and COL_ID for the balance per item.
QString ReportDetailKeyField(TReportDetail ADetail);
// The update table of a detail query.
QString ReportDetailUpdateTable(TReportDetail ADetail);
// The browser's ORDER BY text with the terms the report's main list can sort by: STATUS_NAME
// becomes STATUS; STATUS_CUSTOM, STATUS_CUSTOM_NAME, COLOR_INDEX_LIST and anything unknown are
// dropped. Empty when no term is left.
QString ReportOrderBy(const QString& AOrderBy);
