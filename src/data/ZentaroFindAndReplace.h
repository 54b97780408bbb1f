#pragma once

// Find and replace over the text columns of many items at once, the data side of "Find And
// Replace" (collection/FormZentaroCollectionFindAndReplace.h).
//
// A run has three steps, each its own call, so that the window can show progress between them:
//   TZentaroFindAndReplace run;
//   if (run.Open(request) == 0) ...nothing selected...;       // the candidates, on FDConnection2
//   const int changed = run.Replace(progress);                // in memory; -1 when stopped
//   if (changed > 0) run.Save(formName);                      // one transaction, or EError
//
// Selection: every item of the scope in which one ticked column matches the pattern
// case-insensitively (COLLATE UNICODE_CI LIKE), the pattern bound as a parameter: "%" F "%"
// (contains), F "%" (starts with) or "%" F (ends with). "%" and "_" in F act as wildcards there.
// Replacement: in each ticked column every occurrence of F written exactly so (same letters, same
// case; "%" and "_" are plain characters) becomes R, left to right without overlaps. A record
// counts once however many of its columns changed.
//
// A changed record is marked for synchronisation (SYNC 1) and stamped with today's date
// (RECORD_LAST_EDIT); a changed name, series, denomination or catalogue number gets its sort
// columns recomputed by the rules an item save follows (NAME_SORT, SERIES_SORT,
// DENOMINATION_SORT, the "_K" keys), so sorting and the numeric catalogue search stay right.
//
// All changes of a run are written in one transaction on the second connection, or none: a
// refused row (a replacement longer than its column) rolls the whole run back; a stopped run
// writes nothing. A committed save announces CON_COLLECTION (TDMZentaro::TablesChanged).

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Connection;
class Query;

enum class TFindReplaceType {
    Contains,    // "%A%"
    StartsWith,  // "A%"
    EndsWith,    // "%A"
};

enum class TFindReplaceScope {
    MainFormRecords,  // the items of the browser's filter (its WHERE text; empty: all)
    AllRecords,
    SelectedRecords,  // the items whose ids are given
};

struct TFindAndReplaceRequest
{
    QString findText;     // trimmed by the routine
    QString replaceText;  // trimmed by the routine
    TFindReplaceType type = TFindReplaceType::Contains;
    TFindReplaceScope scope = TFindReplaceScope::MainFormRecords;
    // The browser's WHERE text over the alias COL, beginning with WHERE, or empty.
    QString mainFormFilter;
    // The selected items' ids as decimal text (texts that are no whole number are left out).
    QStringList itemIds;
    // The ticked columns, in list order; only columns of FindAndReplaceColumns() are used.
    QStringList fields;
};

namespace FindAndReplace {

// The item text columns find and replace may change, in the order of the field list.
const QStringList& Columns();
// The LIKE pattern of the find text.
QString Pattern(const QString& AFindText, TFindReplaceType AType);
// The statement that selects the candidates: ID, SYNC, RECORD_LAST_EDIT, the ticked columns and
// the sort columns derived from them; one "?" per ticked column, each bound to the pattern.
// Empty when no usable column is ticked.
QString SelectSql(const TFindAndReplaceRequest& ARequest);
// AText with every exact occurrence of AFind replaced by AReplace, left to right.
QString ReplaceExact(const QString& AText, const QString& AFind, const QString& AReplace);

} // namespace FindAndReplace

class TZentaroFindAndReplace
{
public:
    // Called after every row of a run with the rows done, the row count and the records
    // changed so far; returning false stops the run.
    using Progress = std::function<bool(int ADone, int ATotal, int AChanged)>;

    // AConnection: the connection of the item query (default: DMZentaro->FDConnection2).
    explicit TZentaroFindAndReplace(Connection* AConnection = nullptr);
    ~TZentaroFindAndReplace();
    TZentaroFindAndReplace(const TZentaroFindAndReplace&) = delete;
    TZentaroFindAndReplace& operator=(const TZentaroFindAndReplace&) = delete;

    // Opens the candidates of ARequest; returns their count. Raises on an engine error.
    int Open(const TFindAndReplaceRequest& ARequest);
    // Replaces in memory; returns the records changed, or -1 when AProgress stopped the run
    // (the changes are then dropped).
    int Replace(const Progress& AProgress = {});
    // Writes the changed records in one transaction on the query's connection. Raises EError
    // with the save convention's text when a row is refused (by the engine, or by Replace for a
    // text longer than its column); nothing is written then and the changes are dropped.
    void Save(const QString& AFormName);
    // Drops pending changes and closes the item query.
    void Close();

    // The item query (tabCollectionList of the window).
    Query& query() const { return *m_query; }
    int changedCount() const { return m_changed; }

private:
    std::unique_ptr<Query> m_query;
    Connection* m_conn = nullptr;
    TFindAndReplaceRequest m_request;
    QStringList m_fields;
    QStringList m_refused;  // the reconcile lines of texts too long for their columns
    int m_changed = 0;
};
