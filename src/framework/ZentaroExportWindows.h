#pragma once

// The export windows of the reports folder as the collection page sees them: "Export to Text
// File", "Export to HTML" and "Export Images". The page fills one hand-over with its state and
// asks for a window by its kind; the reports folder installs the openers at start-up
// (installExportWindows in reports/ZentaroExportWindows.h). A command whose window has no opener
// stays disabled.
//
//   if (ZentaroExportWindowInstalled(TZentaroExportWindow::ExportDataToTXT))
//       OpenZentaroExportWindow(TZentaroExportWindow::ExportDataToTXT, this, handOver);

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

enum class TZentaroExportWindow {
    ExportDataToTXT,   // "TXT..."
    ExportDataToHTML,  // "HTML..."
    ExportImages,      // "Export Images..."
};
inline constexpr int ZentaroExportWindowCount = 3;

// The page's state as the export windows receive it. Each window takes the fields it has; the
// page leaves empty what a window does not take (the sort order for the picture export, the
// bottom grids' fields for all but the text export).
struct TZentaroExportHandOver
{
    int FiAllItems = 0;            // items of the collection
    int FiMainFormItems = 0;       // items that satisfy the page's filter
    int FiSelectedItems = 0;       // selected records of the shown list view
    QString FsMainFormFilter;      // the WHERE text of the main list
    QString FsMainFormSortOrder;   // the ORDER BY text of the main list
    QStringList FstItemsIDs;       // the selected items' ids, in selection order, when two or more
    QStringList FstExportFieldsMainForm;             // visible columns / card rows of the list view
    QStringList FstExportFieldsQuantitiesMainForm;   // visible columns of the quantities grid
    QStringList FstExportFieldsPurchasesMainForm;    // ... of the purchases grid
    QStringList FstExportFieldsSalesMainForm;        // ... of the sales grid
    QStringList FstMainFormSortFields;               // the sorted columns of the list view
};

using TZentaroExportWindowOpener = std::function<void(QWidget* AParent, const TZentaroExportHandOver& AHandOver)>;

// Installs the opener of a window; an empty one uninstalls it.
void SetZentaroExportWindowOpener(TZentaroExportWindow AWindow, TZentaroExportWindowOpener AOpener);
bool ZentaroExportWindowInstalled(TZentaroExportWindow AWindow);
// Shows the window modally over AParent; nothing without an opener.
void OpenZentaroExportWindow(TZentaroExportWindow AWindow, QWidget* AParent, const TZentaroExportHandOver& AHandOver);
