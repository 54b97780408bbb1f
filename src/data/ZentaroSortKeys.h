#pragma once

// The stored sort keys of the items (NAME_SORT, SERIES_SORT) after a change of the list of words
// that names drop at their start when they are sorted.
//
// The keys of a collection reflect one word list, the one in force when they were last
// rewritten. OmitWordChanges compares that list with a new one; RewriteSortKeys carries the
// difference into the database: for an added word W every item whose NAME (SERIES) begins with
// W and a blank gets the rest of the name, trimmed, as NAME_SORT (SERIES_SORT); for a removed word
// such items get their whole NAME (SERIES) back. Letter case is ignored, as the columns'
// collation does. A name that is the word alone keeps its whole name as key, as the sort-key
// rule of the item editor does (GetSortName).
//
// The whole rewrite is one transaction: either every key follows the new list, or (after any
// failure) the keys stay as they were and the error goes to the caller.

#include <QString>
#include <QStringList>

#include <functional>

class Connection;

struct TOmitWordChanges
{
    QStringList added;    // in the new list, not in the old one (new list's order and spelling)
    QStringList removed;  // in the old list, not in the new one (old list's order and spelling)
    bool isEmpty() const { return added.isEmpty() && removed.isEmpty(); }
};

// The words added and removed between two lists, compared without regard to letter case; a word
// listed twice counts once; blank words are ignored, the others are taken trimmed.
TOmitWordChanges OmitWordChanges(const QStringList& oldWords, const QStringList& newWords);

// The statements of the rewrite, the added words first: for the words without a blank two in all
// (names, then series: the first word of each name is looked up in the list, so one scan serves
// every word), and two more for each word that holds a blank. Each word enters as a quoted
// literal with its quotes doubled.
QStringList SortKeyRewriteStatements(const TOmitWordChanges& changes);

// Runs the rewrite on the connection in one transaction of its own (the connection must have no
// explicit transaction open). AProgress, when set, is called before each statement with its
// number (from 0) and the count. Throws the engine's error after rolling back.
void RewriteSortKeys(Connection& AConnection, const TOmitWordChanges& AChanges,
                     const std::function<void(int, int)>& AProgress = {});
