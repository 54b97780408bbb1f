#pragma once

// Statuses of the items and the status lists of the collection page, without widgets.
//
// The toggles behind the status marks of the list views switch one status of one item on or
// off straight in the database (on the second connection, each statement in a transaction of
// its own, announced after its commit) and answer the item's new status texts, which the page writes into its main-list row:
//
//   system statuses   Have, Wish, Trade, Sell, addressed by their index "1" to "4"; the texts
//                     are STATUS_ID (the indexes joined by ",") and STATUS_NAME (the names)
//   coloured statuses addressed by their row in the list of coloured statuses (from 1); the
//                     texts are STATUS_CUSTOM (the colour indexes) and STATUS_CUSTOM_NAME
//
// TZentaroStatusLists runs the commands of the Keywords/Status tab on the page's two cached
// lists of CON_STATUS, the groups and the statuses: add and insert a status or a group,
// rename, delete. Each command changes the lists in memory and writes them at once by the
// save convention (data/ZentaroSave.h); a failed save leaves database and memory as they
// were and raises EError. The system statuses (SYS = 1) are never renamed or deleted, and neither is a group
// that holds one: other parts of the program find Have, Wish, Trade and Sell by their index.

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class DataSet;
class Query;
class TDMZentaro;

// The new status texts of an item after a toggle.
struct TStatusTexts
{
    QString ids;
    QString names;

    friend bool operator==(const TStatusTexts&, const TStatusTexts&) = default;
};

// Whether AMark is the index of a system status: one digit "1" to "4".
bool IsSystemStatusMark(const QString& AMark);

// Switches system status AMark of the item AItemId: removes its link when the item has it,
// else links it (with a new braced UNIQUE_GUID and SYNC = 1). The new texts list the item's
// other system statuses in the order they were linked, each trimmed, and, after a link was
// added, AMark and the status's name last. Nothing happens (nullopt) for a mark that is no
// system index, an item id of 0 or less, or when no status has that index. Errors of the
// statements reach the caller.
std::optional<TStatusTexts> ToggleSystemStatusLink(TDMZentaro& ADM, qint64 AItemId, const QString& AMark);

// Switches the coloured status at row APosition (from 1) of ACustomList (the coloured
// statuses with ID, NAME, COLOR_INDEX) for the item AItemId, leaving ACustomList on that row.
// The new texts list the colour indexes and names of the item's other coloured statuses and,
// after a link was added, the switched one last. nullopt, with nothing changed, when the list
// is closed or has fewer than APosition rows, APosition is below 1, the item id is 0 or less
// or the row has no ID.
std::optional<TStatusTexts> ToggleCustomStatusLink(TDMZentaro& ADM, qint64 AItemId, DataSet& ACustomList,
                                                   int APosition);

class TZentaroStatusLists
{
public:
    // What a command did. A failed save is no result: it raises EError by the save convention,
    // with database and lists as they were.
    enum class Result {
        Saved,     // changed and written
        Refused,   // a system status (or a group holding one): nothing changed
        NotFound,  // no such row: nothing changed
    };

    // AGroups: the groups (IS_GROUP = 1) by POS; AStatuses: the statuses (IS_GROUP = 0); both
    // cached-update queries of CON_STATUS on the main connection with the generator of ID.
    // AFormName names the saving window in the save convention's messages.
    TZentaroStatusLists(Query& AGroups, Query& AStatuses, const QString& AFormName);

    Query& groups() const { return m_groups; }
    Query& statuses() const { return m_statuses; }

    // The row events every status list needs: a new row gets a braced UNIQUE_GUID, every post
    // sets SYNC = 1, AAfterApply (when given) runs after every apply, and after every open the
    // in-memory tick column CHECKED is taken out of the written columns.
    static void InstallRowEvents(Query& AList, std::function<void()> AAfterApply = {});

    // Whether the status AStatusId is a system status; whether a status of the group
    // AGroupId is one.
    bool IsSystemStatus(qint64 AStatusId) const;
    bool GroupHoldsSystemStatuses(qint64 AGroupId) const;
    // The group of a status (0 when it is not found).
    qint64 GroupOfStatus(qint64 AStatusId) const;

    // A status appended to the group: POS after the group's last, 1 in an empty group.
    // AColorIndex below 0 stores -1 (no colour).
    Result AddStatus(qint64 AGroupId, const QString& AName, int AColorIndex);
    // A status inserted at the place of the status AFocusedStatusId, in its group; the
    // statuses from there on move one down. The new status has no colour.
    Result InsertStatus(qint64 AFocusedStatusId, const QString& AName);
    // A group appended after the last one (POS 1 when there is none).
    Result AddGroup(const QString& AName);
    // A group inserted at the place of the group AFocusedGroupId.
    Result InsertGroup(qint64 AFocusedGroupId, const QString& AName);
    // Renames a group (any group, also the one holding the system statuses) or a status
    // (refused for a system status).
    Result RenameGroup(qint64 AGroupId, const QString& AName);
    Result RenameStatus(qint64 AStatusId, const QString& AName);
    // Deletes a group with all its statuses and every item link to them; the groups after it
    // move up. Refused for a group that holds a system status.
    Result DeleteGroup(qint64 AGroupId);
    // Deletes a status and its item links; the statuses after it in its group move up, and
    // the status list stays on the row that took its place. Refused for a system status.
    Result DeleteStatus(qint64 AStatusId);

private:
    Result save(const std::function<void()>& AChange, const QString& ALinkDeleteIds = QString());

    Query& m_groups;
    Query& m_statuses;
    QString m_form;
};
