#pragma once

// The texts of the collection browser's main list: its WHERE text (status tree, "View by"
// list, advanced filter panel, search box, filter builder), its ORDER BY text, the page window
// and the statement of the page and of its count. Pure functions over one plain state, which
// the collection page fills from its controls and a saved filter can fill as well.
//
// Safety: every text that comes from the user or from a list enters as a quoted literal with
// its quotes doubled (CollectionQuotedStr); ids enter as numbers and an id that is no number is
// left out; column names come from fixed lists here, never from the state's texts. A sort key
// that is not a known column of the main list is dropped.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// One of the panel's three parameter filters.
struct TCollectionParameterFilter
{
    // The parameter's own name ("Country", "Album Page", "Custom 1", ...), the user's own
    // caption already mapped back (CollectionParameterName).
    QString parameter;
    // The free-text editor is the visible input (else the value check-combo is).
    bool freeTextVisible = false;
    QString freeText;
    // The checked values found in the parameter's lookup list: the row ids for "Country",
    // "Keyword", "Purchased From", "Sold To" and "People", the values themselves otherwise.
    QStringList checkedValues;
};

// The advanced filter panel's choice lists.
enum TCollectionYearKind { cykIssued = 0, cykFirstIssued = 1, cykLastIssued = 2 };
enum TCollectionDateKind { cdkFirstIssued = 0, cdkLastIssued = 1, cdkPurchase = 2, cdkSale = 3, cdkAdded = 4, cdkLastEdit = 5 };
enum TCollectionOperator { coEqual = 0, coGreater = 1, coLess = 2, coNotEqual = 3 };
enum TCollectionSearchMode { csmBeginsWith = 1, csmContains = 2, csmWhole = 3 };

struct TCollectionFilterState
{
    // ---- status tree (rows: -1 "all", -2 "undefined", else status ids)
    bool statusListOpen = false;
    QList<qint64> statusChecked;  // the checked rows, in the list's order

    // ---- "View by" list
    int viewByIndex = -1;          // the dimension (0 "Country" .. 26 "People"), -1: none
    QStringList viewByChecked;     // the IDs of the checked rows, in the list's order
    QString allWord = QStringLiteral("all");              // the translated "all" row ID
    QString undefinedWord = QStringLiteral("undefined");  // the translated "undefined" row ID

    // ---- advanced filter panel
    int yearKind = cykIssued;
    QString yearFrom, yearTo;
    int date1Kind = cdkFirstIssued;
    QDate date1;
    int date2Kind = cdkFirstIssued;
    QDate date2;
    int value1Kind = 0, value1Operator = coEqual;
    std::optional<double> value1;
    int value2Kind = 0, value2Operator = coEqual;
    std::optional<double> value2;
    int quantityKind = 0, quantityOperator = coEqual;
    std::optional<qint64> quantity;
    QList<qint64> panelStatusIds;  // the ticked statuses of the panel's status choice
    std::array<TCollectionParameterFilter, 3> parameters;
    bool sortCatalogNoAsInteger = false;  // catalogue-number parameters match "contains"

    // ---- search box
    QString searchText;
    QString searchPrompt = QStringLiteral("Search Records");  // the translated prompt
    int searchField = 0;                   // 0 all fields, 1 "Name" .. 19 "Colnect No."
    int searchMode = csmContains;

    // ---- filter builder
    bool builderEnabled = false;
    QString builderText;
};

// A text literal: the text in single quotes, every single quote inside doubled.
QString CollectionQuotedStr(const QString& AText);

// The six groups of the WHERE text, each empty when it does not restrict.
QString CollectionStatusCondition(const TCollectionFilterState& AState);       // status tree
QString CollectionViewByCondition(const TCollectionFilterState& AState);       // "View by" list
QString CollectionPanelConditions(const TCollectionFilterState& AState);       // panel inputs
QString CollectionPanelStatusCondition(const TCollectionFilterState& AState);  // panel status choice
QString CollectionSearchCondition(const TCollectionFilterState& AState);       // search box
// " WHERE " and the present groups joined by " AND "; empty when nothing restricts.
QString BuildWhereClause(const TCollectionFilterState& AState);
// Whether any input of the panel or the search box holds something (FMainFilterActive).
bool CollectionMainFilterActive(const TCollectionFilterState& AState);

// The parameter's own name for a caption shown under the user's own caption ("<caption> -
// C1" and so on); any other caption unchanged (trimmed).
struct TCollectionRenames
{
    QString customCode, catalog, catalog2, custom1, custom2, custom3;
};
QString CollectionParameterName(const QString& ACaption, const TCollectionRenames& ARenames);
// The column of a parameter's free-text condition; empty for a parameter that has none.
QString CollectionParameterField(const QString& AParameter);
// The parameters' own names, in the order of the filter parameter list.
QStringList CollectionParameterNames();
// Whether the parameter's checked values are row ids.
bool CollectionParameterByID(const QString& AParameter);

// The SQL term of a sort key of the main list, or empty for an unknown key. The key is
// trimmed and upper-cased; COU_ID sorts by COU_NAME.
QString CollectionSortTerm(const QString& AKey);
// " ORDER BY " and the terms of the known keys joined by ","; " DESC " after a key that the
// descending list holds (letter case ignored). Empty when no key is known.
QString BuildOrderByClause(const QStringList& ASortFields, const QStringList& ASortDescFields);

// The page window: From items skipped, the items up to To - 1 shown.
struct TCollectionPageWindow
{
    int from = 0;
    int to = 0;
    int recCountView = 0;  // the items on the page
};
// Clamps the editors' window (From >= 0, To >= From), returns to 0 .. APageSize when the
// count dropped below From, and counts the items of the page.
TCollectionPageWindow CollectionPageWindow(int AFrom, int ATo, int ARecCount, int APageSize);

// The statement of one page of the main list.
// AOrderRows false: a statement that picks its window first (a later page, or a sort by a
// computed column) leaves the page's rows unordered, for a caller that sorts them itself by
// the same keys: the engine's sort of 1000 joined rows at their full width costs more than the
// rest of the statement.
QString CollectionMainSQL(const QString& AWhere, const QString& AOrderBy, const TCollectionPageWindow& AWindow,
                          bool AOrderRows = true);
// Whether the rows of a page hold the value a known sort key sorts by in a column of their own
// (COU_ID: COU_NAME), so that the rows can be sorted on the client by it.
bool CollectionSortKeyHasColumn(const QString& AKey);
// The count of the filtered items.
QString CollectionCountSQL(const QString& AWhere);
// The keys of up to ALimit filtered items, in no order. When fewer match, the keys are the
// count and the whole first page at once.
QString CollectionFirstIdsSQL(const QString& AWhere, int ALimit);
// The page statement for exactly the items AIds (every filtered item, when they all fit the
// page), in the order of AOrderBy: the items are read by their keys and only they are sorted,
// instead of walking the sort's index over every item in search of the few that match. No
// ids: the page's columns without rows.
QString CollectionItemsPageSQL(const QList<qint64>& AIds, const QString& AOrderBy);
