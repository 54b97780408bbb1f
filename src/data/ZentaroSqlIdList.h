#pragma once

// Id lists written into statement text. Values go into statements as bound parameters; a list
// of ids for an IN condition is the one exception, written here and nowhere else: only whole
// numbers enter, and no IN list holds more than the engine takes (1,500 values).
//
//   for (const QString& ids : SqlIdList::Groups(statusIds))         // one statement per group
//       s.exec(QStringLiteral("DELETE FROM ... WHERE STA_ID IN (%1)").arg(ids));
//   where += SqlIdList::InCondition(QStringLiteral("STA_ID"), statusIds);   // one condition

#include <QList>
#include <QString>
#include <QStringList>

namespace SqlIdList {

// The most values the engine takes in one IN list.
inline constexpr int MaxIdsPerList = 1500;

// The texts of AValues that are whole numbers (digits with an optional leading minus, blanks
// around them allowed), as numbers, in their order; every other text is left out.
QList<qint64> WholeNumbers(const QStringList& AValues);

// The ids in groups of at most AGroupSize (at most MaxIdsPerList, at least 1), in their
// order, each group written "1,2,3" for one IN list. No ids: no groups.
QStringList Groups(const QList<qint64>& AIds, int AGroupSize = MaxIdsPerList);

// "AColumn IN (1,2,3)" for up to MaxIdsPerList ids; for more, one IN list per group joined by
// OR in parentheses: "(AColumn IN (...) OR AColumn IN (...))". Empty for no ids. AColumn
// comes from the program's own fixed texts, never from outside.
QString InCondition(const QString& AColumn, const QList<qint64>& AIds);

} // namespace SqlIdList
