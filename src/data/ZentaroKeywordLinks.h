#pragma once

// The links of the items to their keywords, CON_COL_KEY_LINK, and the assignment of keywords
// and statuses to many items at once: every statement these commands run on the link tables.
// A link written here gets a new braced UNIQUE_GUID and SYNC 1; an item whose links changed gets
// its edit dates (RECORD_LAST_EDIT, RECORD_LAST_COLNECT_DATA_EDIT) and keeps its own SYNC.
// Everything runs inside the caller's TZentaroTransaction, which commits and then announces the
// tables (data/ZentaroSave.h); ids enter as bound numbers, id lists through SqlIdList.
//
//   TZentaroTransaction tx(*DMZentaro->FDConnection1);
//   KeywordLinks::ReplaceItemKeywords(tx, itemId, {7, 3});
//   tx.commitAndAnnounce();
//
//   TLinkChoice choice;  choice.add = {7};  choice.remove = {3};
//   const QList<qint64> changed = KeywordLinks::AssignToItems(tx, ids, choice, progress);

#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

class Connection;
class TZentaroTransaction;

// What a many-item assignment does: with removeExisting every link of the items goes first (and
// remove is not looked at); then the items are linked to add; remove is unlinked. Ids in
// neither list keep each item's link as it is.
struct TLinkChoice
{
    QList<qint64> add;
    QList<qint64> remove;
    bool removeExisting = false;
    bool isEmpty() const { return add.isEmpty() && remove.isEmpty() && !removeExisting; }
};

// Called after each item with the items done and the count; false stops the assignment, which
// then raises EAssignmentStopped (the caller's transaction rolls back).
using TAssignProgress = std::function<bool(int ADone, int ACount)>;

class EAssignmentStopped : public std::runtime_error
{
public:
    EAssignmentStopped() : std::runtime_error("The assignment was stopped.") {}
};

namespace KeywordLinks {

struct TKeyword
{
    qint64 id = 0;
    QString name;
};

// Every keyword of CON_KEYWORDS (the pickers' list), in no particular order.
QList<TKeyword> AllKeywords(Connection& AConnection);

// The keyword ids of an item, in link order (read inside AConnection's open transaction, when
// one is open).
QList<qint64> ItemKeywordIds(Connection& AConnection, qint64 AItemId);

// One item: every link goes and the item is linked anew to AKeywordIds (each once, in their
// order), also to keywords it had, so every link is new; the item gets its edit dates.
void ReplaceItemKeywords(TZentaroTransaction& ATransaction, qint64 AItemId, const QList<qint64>& AKeywordIds);

// Many items (AItemIds in their order): the items whose links changed, in that order; they got
// their edit dates.
QList<qint64> AssignToItems(TZentaroTransaction& ATransaction, const QList<qint64>& AItemIds,
                            const TLinkChoice& AChoice, const TAssignProgress& AProgress = {});

// The statement of a dataset of new links: every column of CON_COL_KEY_LINK, no row.
QString EmptyLinksSQL();

} // namespace KeywordLinks

namespace StatusAssignment {

// One item: its status links replaced by links to AStatusIds (each once), each a new link.
// The item row is not written (a status never marks the item for synchronisation).
void ReplaceItemStatuses(TZentaroTransaction& ATransaction, qint64 AItemId, const QList<qint64>& AStatusIds);

// Many items: as the keyword form, on CON_COL_STA_LINK; the item rows are not written. The items
// whose links changed.
QList<qint64> AssignToItems(TZentaroTransaction& ATransaction, const QList<qint64>& AItemIds,
                            const TLinkChoice& AChoice, const TAssignProgress& AProgress = {});

// The bulk tick of the Keywords / Status tab: links every item of AItemIds to the status (items
// that have it already are skipped), or unlinks them all. Answers the links inserted or deleted.
int LinkItems(TZentaroTransaction& ATransaction, const QList<qint64>& AItemIds, qint64 AStatusId);
int UnlinkItems(TZentaroTransaction& ATransaction, const QList<qint64>& AItemIds, qint64 AStatusId);

// The in-memory status columns of a loaded row. STATUS_ID holds the system indexes ("1,3"),
// STATUS_CUSTOM the colour indexes ("4,12,7"). Adding leaves a text that holds the index already
// as it is; removing takes out every occurrence.
QString AddSystemIndex(const QString& AStatusId, const QString& AIndex);
QString RemoveSystemIndex(const QString& AStatusId, const QString& AIndex);
QString AddColorIndex(const QString& AStatusCustom, const QString& AColor);
QString RemoveColorIndex(const QString& AStatusCustom, const QString& AColor);

} // namespace StatusAssignment
