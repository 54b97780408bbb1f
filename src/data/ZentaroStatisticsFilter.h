#pragma once

// The statistics page's quick filter as one WHERE text over the item table COL: the status
// list, the filter panel's inputs (years, dates, values, quantity, three parameter filters),
// the panel's status choice and the search box, in that order, joined by " AND ".
//
// A pure function over a plain state that the page fills from its controls. The conditions the
// collection browser writes the same way (years, dates, values, quantity, the parameter
// filters, both status blocks) come from data/ZentaroCollectionFilter.h; this unit writes what
// is the page's own: the block order, the search block with its 18 fields and three patterns,
// the album-page sub-select and the catalogue-number pattern, and the mapping of the captions
// the page shows (translated, or the user's own) back to the parameters.
//
// Safety: every text from the user or from a list enters quoted with its quotes doubled; ids
// are whole numbers; columns come from fixed lists. "%" and "_" typed by the user stay
// wildcards of LIKE.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// One row of the filter parameter list (cdsFilterParameters): the caption in the interface
// language, the parameter's own (English) name, the column and the type (1 text, 2 distinct
// values, 3 date, 4 linked list).
struct TStatisticsFilterParameter
{
    QString name;
    QString own;
    QString fieldName;
    int type = 1;
};

// One parameter filter of the panel as shown.
struct TStatisticsParameterInput
{
    QString caption;          // the combo's shown text
    bool textVisible = false; // the free-text editor is the one shown
    QString text;             // the free-text editor's text
    bool checkVisible = true; // the check editor is the one shown
    QStringList checked;      // the descriptions of the checked items, in item order
    // The parameter's list (GetFilterLookupDataSet): its values and their ids, row by row.
    QStringList listValues;
    QList<qint64> listIds;
};

struct TStatisticsFilterState
{
    // ---- status list (rows in the list's order; -1 "all", -2 "undefined")
    bool statusListOpen = false;
    QList<qint64> statusChecked;

    // ---- search box
    QString searchText;
    int searchField = 0;  // 0 all fields, 1 "Name" .. 18 "Colnect No."
    QString placeholder = QStringLiteral("Filter Records");

    // ---- panel
    int yearKind = 0;
    QString yearFrom, yearTo;  // the editors' shown texts
    int date1Kind = 0, date2Kind = 1;
    QDate date1, date2;        // invalid: empty
    int value1Kind = 0, value1Operator = 0;
    int value2Kind = 3, value2Operator = 0;
    std::optional<double> value1, value2;
    int quantityKind = 0, quantityOperator = 0;
    std::optional<qint64> quantity;
    QList<qint64> statusEditorIds;  // the tags of the status editor's checked items
    std::array<TStatisticsParameterInput, 3> parameters;
    bool sortCatalogNoAsInteger = false;

    // ---- the user's own captions (TSettings RenameCustomCode .. RenameCustom3)
    QString renameCustomCode, renameCatalog, renameCatalog2, renameCustom1, renameCustom2, renameCustom3;
    // ---- the filter parameter list in the active language
    QList<TStatisticsFilterParameter> catalogue;
};

struct TStatisticsWhere
{
    QString text;  // empty or " WHERE " and the blocks
    // The parameter check editors whose checked values all vanished from their lists: the page
    // clears them.
    std::array<bool, 3> clearChecks{false, false, false};
    // Some panel input holds a value (after the clearing above): FMainFilterActive.
    bool mainFilterActive = false;
};

TStatisticsWhere BuildStatisticsWhere(const TStatisticsFilterState& AState);

// The search block alone (empty for no search).
QString StatisticsSearchCondition(const QString& AText, int AField, const QString& APlaceholder);

// The parameter's own name of a caption: the user's captions mapped back, then the catalogue
// row of that name; empty when the caption is in no row.
QString StatisticsParameterOwnName(const TStatisticsFilterState& AState, const QString& ACaption);

// The rows of the filter parameter list (cdsFilterParameters of TDMZentaroTemp) in its order,
// each with its own name found among the parameters' names.
class DataSet;
QList<TStatisticsFilterParameter> StatisticsFilterCatalogue(const DataSet& AList);
