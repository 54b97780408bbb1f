#pragma once

// The status check list of a quick filter (the collection page's and the statistics page's):
// the used status groups with the in-memory group "System" (ID 0), and the used statuses with
// their counts and the in-memory rows "all" (ID -1, checked) and "undefined" (ID -2). The
// column CHECKED lives in memory only; nothing of it is ever written.
//
// The tick rules: ticking "all" clears the other ticks, ticking another row clears "all", and
// clearing the last tick ticks "all" again; clearing "all" alone ticks it again and changes
// nothing.

#include <QString>
#include <QVariant>

#include <functional>

class Field;
class Query;
class TDMZentaro;

struct TStatusFilterListTexts
{
    QString system = QStringLiteral("System");
    QString all = QStringLiteral("all");
    QString undefined = QStringLiteral("undefined");
};

// Reopens both lists (groups on the main connection, statuses with "name (count)" or, with
// ACountAfterDots, "name ... count"). With ALocate the ticks of the statuses still listed and
// the current row are kept (when a remembered tick was found, "all" is unticked). Answers
// false when ticks were remembered and none of them is listed any more. The controls of both
// lists are disabled meanwhile.
bool ReloadStatusFilterLists(TDMZentaro& ADM, Query& AGroups, Query& AList, bool ALocate, bool ACountAfterDots,
                             const TStatusFilterListTexts& ATexts);

// Settles the ticks after the current row of AList changed its tick (AAllKey: the key of the
// "all" row, AIsAll tells it by its ID field). Answers whether the list must be applied again;
// the current row is kept.
bool SettleStatusTicks(Query& AList, const QVariant& AAllKey, const std::function<bool(const Field&)>& AIsAll);
