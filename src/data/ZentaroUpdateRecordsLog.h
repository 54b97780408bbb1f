#pragma once

// The change logs of "Update Records" (CON_UPDATE_RECORDS_LOG): one row per run that changed
// items, with its date, the number of items updated and the log text. The wizard reads the
// newest row; the log viewer lists them all, newest first.

#include <QDate>

#include <optional>

class Connection;
class Query;

struct TUpdateLogNewest
{
    QDate date;
    int count = 0;
};

// The newest stored run, or nothing when no run was stored.
std::optional<TUpdateLogNewest> NewestUpdateLog(Connection& AConnection);

// Opens AQuery on AConnection with every stored run, newest first (read only: the viewer never
// stores anything).
void OpenUpdateLogList(Query& AQuery, Connection& AConnection);
