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
// One detail query.
QString ReportDetailSQL(TReportDetail ADetail, const QString& AFilter);
// The update table of a detail query.
QString ReportDetailUpdateTable(TReportDetail ADetail);
// The browser's ORDER BY text with the terms the report's main list can sort by: STATUS_NAME
// becomes STATUS; STATUS_CUSTOM, STATUS_CUSTOM_NAME, COLOR_INDEX_LIST and anything unknown are
// dropped. Empty when no term is left.
QString ReportOrderBy(const QString& AOrderBy);
