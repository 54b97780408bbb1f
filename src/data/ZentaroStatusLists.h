#pragma once

// The statuses of the collection, without widgets: the status groups and the statuses (both
// rows of CON_STATUS), the lists of them the windows show, the commands that change them, and
// the toggles of one item's statuses. The collection page and the status editor both work
// through this unit; the item links (CON_COL_STA_LINK) are data/ZentaroStatusLinks.h.
//
// The toggles behind the status marks of the list views switch one status of one item on or
// off straight in the database (on the second connection, whose statements commit on their
// own) and answer the item's new status texts, which the page writes into its main-list row:
//
//   system statuses   Have, Wish, Trade, Sell, addressed by their index "1" to "4"; the texts
//                     are STATUS_ID (the indexes joined by ",") and STATUS_NAME (the names)
//   coloured statuses addressed by their row in the list of coloured statuses (from 1); the
//                     texts are STATUS_CUSTOM (the colour indexes) and STATUS_CUSTOM_NAME
//
// TZentaroStatusLists runs the commands on two cached lists of CON_STATUS, the groups and the
// statuses: add and insert a status or a group, rename, recolour, delete, move. Each command
// changes the lists in memory; then, by the way the lists were handed over,
//
//   Writing::AtOnce    the change is written at once by the save convention (data/ZentaroSave.h);
//                      a failed save leaves database and memory as they were (the collection
//                      page's Keywords/Status tab)
//   Writing::Pending   the changes stay in the lists until WriteChanges() writes them all in one
//                      save; a command that fails drops only its own half-made row (the status
//                      editor, "Save and close")
//
// Deleting a status deletes its item links in the same save, before the status goes. The
// system statuses (SYS = 1) are never renamed or deleted, and neither is a group that holds
// one: other parts of the program find Have, Wish, Trade and Sell by their index.

#include "data/ZentaroListPositions.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class Connection;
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

// A status linked to at least one item, as the filter panel offers it.
struct TStatusChoice
{
    qint64 id = 0;
    QString name;
};

class TZentaroStatusLists
{
public:
    enum class Result {
        Saved,      // changed and written (Writing::AtOnce)
        Changed,    // changed in memory, written by WriteChanges (Writing::Pending)
        Unchanged,  // a move to where the row is already: nothing to do
        Failed,     // the change or its save failed: its message was shown
        Refused,    // a system status (or a group holding one): nothing changed
        NotFound,   // no such row: nothing changed
    };
    enum class Writing { AtOnce, Pending };

    // ---- the lists of CON_STATUS, each (re)defined on the main connection of ADM and not
    // opened; the statements are this unit's, the windows set their own client order.
    // The groups (IS_GROUP = 1) by POS, and the statuses (IS_GROUP = 0) by GROUP_ID, POS, ID:
    // cached updates of CON_STATUS, a new row's ID from the table's generator.
    static void DefineGroups(TDMZentaro& ADM, Query& AList);
    static void DefineStatuses(TDMZentaro& ADM, Query& AList);
    // The coloured statuses (COLOR_INDEX <> -1) by GROUP_ID, POS, ID; no new rows.
    static void DefineColouredStatuses(TDMZentaro& ADM, Query& AList);
    // The groups that hold a status linked to an item, by POS; no new rows.
    static void DefineUsedGroups(TDMZentaro& ADM, Query& AList);
    // The statuses linked to an item (ID, NAME, GROUP_ID, POS, COLOR_INDEX, CHECKED), with the
    // number of their items REC_COUNT and NAME_SHOW, "name (count)" or, with ACountAfterDots,
    // "name ... count"; by GROUP_ID, POS, ID; no new rows.
    static void DefineUsedStatuses(TDMZentaro& ADM, Query& AList, bool ACountAfterDots);
    // The statuses linked to an item, by their group's position and their own.
    static QList<TStatusChoice> UsedStatusChoices(Connection& AConnection);

    // AGroups, AStatuses: the lists of DefineGroups and DefineStatuses, open. AFormName names
    // the saving window in the save convention's messages.
    TZentaroStatusLists(Query& AGroups, Query& AStatuses, const QString& AFormName,
                        Writing AWriting = Writing::AtOnce);

    Query& groups() const { return m_groups; }
    Query& statuses() const { return m_statuses; }
    Writing writing() const { return m_writing; }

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
    // AColorIndex below 0 stores -1 (no colour). The status list stays on the new row.
    Result AddStatus(qint64 AGroupId, const QString& AName, int AColorIndex);
    // A status inserted at the place of the status AFocusedStatusId, in its group; the
    // statuses from there on move one down.
    Result InsertStatus(qint64 AFocusedStatusId, const QString& AName, int AColorIndex = -1);
    // A group appended after the last one (POS 1 when there is none); the group list stays on
    // the new row.
    Result AddGroup(const QString& AName);
    // A group inserted at the place of the group AFocusedGroupId.
    Result InsertGroup(qint64 AFocusedGroupId, const QString& AName);
    // Renames a group (any group, also the one holding the system statuses) or a status
    // (refused for a system status); with AColorIndex the status takes that colour too.
    Result RenameGroup(qint64 AGroupId, const QString& AName);
    Result RenameStatus(qint64 AStatusId, const QString& AName, std::optional<int> AColorIndex = std::nullopt);
    // Deletes a group with all its statuses and every item link to them; the groups after it
    // move up. Refused for a group that holds a system status.
    Result DeleteGroup(qint64 AGroupId);
    // Deletes a status and its item links; the statuses after it in its group move up, and
    // the status list stays on the row that took its place. Refused for a system status.
    Result DeleteStatus(qint64 AStatusId);
    // Moves a group among the groups, or a status within its group, to the first, previous,
    // next or last place, the rows in between closing up (gaps are kept). System rows move
    // like any other.
    Result MoveGroup(qint64 AGroupId, ListPositions::Move AMove);
    Result MoveStatus(qint64 AStatusId, ListPositions::Move AMove);

    // The statuses deleted since the last write, in the order they went; their item links go
    // with the next write.
    const QList<qint64>& DeletedStatusIds() const { return m_deleted; }
    // Writes what the lists hold pending in one save: first the item links of the deleted
    // statuses, then the groups, then the statuses; AReopenLookups runs at its end. False when
    // the save failed: its message was shown, and database and lists are as they were before
    // the pending changes.
    bool WriteChanges(const std::function<void()>& AReopenLookups = {});

private:
    Result command(const std::function<void()>& AChange, const QList<qint64>& ADeletedStatuses = {});

    Query& m_groups;
    Query& m_statuses;
    QString m_form;
    Writing m_writing;
    QList<qint64> m_deleted;
};
