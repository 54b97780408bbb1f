#pragma once

// The report window ("Print Preview") as the collection page sees it: the page hands over the
// WHERE and ORDER BY texts of its list and the window previews, prints and exports those items.
// The shell installs the window at start-up (installReportWindow in
// reports/FormZentaroMainReport.h); without it a page offers no preview.
//
//   if (ZentaroReportWindowInstalled())
//       ShowZentaroReportWindow(this, where, orderBy);   // modal

#include <functional>

class QString;
class QWidget;

using TZentaroReportWindowOpener =
    std::function<void(QWidget* AParent, const QString& AMainFormFilter, const QString& AMainOrderBy)>;

// Installs the opener; an empty one uninstalls.
void SetZentaroReportWindow(TZentaroReportWindowOpener AOpener);
bool ZentaroReportWindowInstalled();
// Shows the window modally over the items of the filter, in the order given.
void ShowZentaroReportWindow(QWidget* AParent, const QString& AMainFormFilter, const QString& AMainOrderBy);
