#pragma once

// What the item editor and the collection page ask of each other and of the lists' editors,
// behind seams of their own: the page opens the editor on its list row, and the editor opens
// the list editors and the keyword picker. The shell installs every opener at start, where the
// editor is created once for the run; an opener not installed leaves its command disabled.
//
//   if (ZentaroItemEditorInstalled()) {
//       TZentaroItemEditorHandOver h;  h.tabCollectionList = list;  h.FiViewBy = 3;  ...
//       const TZentaroItemEditorResult r = OpenZentaroItemEditor(this, h);
//       if (r.FChanged) ... reload
//   }

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class Query;

// The page's state handed to the item editor before it shows.
struct TZentaroItemEditorHandOver
{
    // The page's list, already in insert state (add, clone) or edit state (edit): the editor
    // edits this row, never a copy.
    Query* tabCollectionList = nullptr;
    int FiViewBy = 0;              // the page's "View by" dimension, 0 .. 26
    bool FClone = false;           // opened to clone the item FSourceID
    QString FSourceID;
    bool FQuantitesChangeStatuses = false;  // "Change statuses depending on quantities"
    // Recomputes the page's focused row's sums after the named child set of the page changed
    // ("tabQuantites", "tabPurchases", "tabSales").
    std::function<void(const QString& ADataSetName, bool ARefresh)> CalculateDataSetMainSums;
};

// What the editor reports when it closed.
struct TZentaroItemEditorResult
{
    bool FOK = false;  // closed after a successful save
    bool FChanged = false;
    bool FFinalKeywordsChanged = false;
    bool FFinalStatusChanged = false;
    bool FFinalQuantitesChanged = false;
    bool FFinalPurchasesChanged = false;
    bool FFinalSalesChanged = false;
    bool FFinalImagesChanged = false;
    bool FQuantitesChangeStatuses = false;  // the check box as the user left it
};

using TZentaroItemEditorOpener =
    std::function<TZentaroItemEditorResult(QWidget* AParent, const TZentaroItemEditorHandOver& AHandOver)>;

// Installs the editor's opener (an empty one uninstalls it).
void SetZentaroItemEditor(TZentaroItemEditorOpener AOpener);
bool ZentaroItemEditorInstalled();
// Shows the editor modally over AParent; without an opener nothing is shown.
TZentaroItemEditorResult OpenZentaroItemEditor(QWidget* AParent, const TZentaroItemEditorHandOver& AHandOver);

// The list editors a window opens from a button beside a pick list.
enum class TZentaroListWindow { Country, Keywords, People, Condition, Quantities };
inline constexpr int ZentaroListWindowCount = 5;
// Shows the list editor modally over AParent; true when it ended with OK.
using TZentaroListWindowOpener = std::function<bool(QWidget* AParent)>;
void SetZentaroListWindowOpener(TZentaroListWindow AWindow, TZentaroListWindowOpener AOpener);
bool ZentaroListWindowInstalled(TZentaroListWindow AWindow);
bool OpenZentaroListWindow(TZentaroListWindow AWindow, QWidget* AParent);

// The keyword multi-select dialog: AKeyIDs (keyword ID texts) start selected; on OK ASelected
// holds the selected keywords (ID, NAME) in the dialog's order and the answer is true.
using TZentaroKeywordPicker =
    std::function<bool(QWidget* AParent, const QStringList& AKeyIDs, QList<QPair<qint64, QString>>& ASelected)>;
void SetZentaroKeywordPicker(TZentaroKeywordPicker APicker);
bool ZentaroKeywordPickerInstalled();
bool PickZentaroKeywords(QWidget* AParent, const QStringList& AKeyIDs, QList<QPair<qint64, QString>>& ASelected);
