#pragma once

// The header-click rule shared by the lists that sort by several columns: three lists of sort
// keys (all keys in priority order, the ascending ones, the descending ones) follow a click on a
// column's header.
//
// A plain click makes the column the only key and turns its direction (ascending first); a
// Shift-click adds it as the last key, or turns the direction of a key already there without
// changing the keys' order. Keys compare without regard to letter case.
//
//   TSortLists lists{FSortFields, FSortAscFields, FSortDescFields};
//   ApplySortClick(lists, key, shift);

#include <QString>
#include <QStringList>

struct TSortLists
{
    QStringList fields;  // the keys in priority order
    QStringList asc;     // those sorted ascending
    QStringList desc;    // those sorted descending
};

// A header click on the column of key AKey (AAdd: Shift was held). An empty key changes nothing.
void ApplySortClick(TSortLists& ALists, const QString& AKey, bool AAdd);
