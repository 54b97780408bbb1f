#pragma once

// The links of the items to their statuses, CON_COL_STA_LINK: every statement the program
// runs on the table. A link written by the program gets a new braced UNIQUE_GUID; links the
// user makes are marked for the synchronisation (SYNC = 1).
//
//   StatusLinks::ItemStatuses(*DMZentaro->FDConnection1, itemId)   // in link order
//   StatusLinks::Link(DMZentaro->FDCommand2, itemId, statusId)      // committed at once
//   StatusLinks::DeleteOfStatuses(save, {12, 15})                  // inside a save

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class Connection;
class SqlCommand;
class TZentaroSave;
namespace fb {
class Attachment;
class Statement;
class Transaction;
}

namespace StatusLinks {

// A status an item is linked to. The status's columns are null for a link whose status is
// gone.
struct TLinkedStatus
{
    qint64 statusId = 0;
    QVariant name;
    bool system = false;  // SYS = 1
    QVariant sysIndex;
    QVariant colorIndex;
};

// The statuses the item is linked to, in the order the links were made, read on AConnection
// (inside its explicit transaction when one is open).
QList<TLinkedStatus> ItemStatuses(Connection& AConnection, qint64 AItemId);

// Links the item to the status, marked for the synchronisation; and removes that link. Each is
// one statement on ACommand (committed by itself unless its connection has a transaction
// open). Errors reach the caller.
void Link(SqlCommand& ACommand, qint64 AItemId, qint64 AStatusId);
void Unlink(SqlCommand& ACommand, qint64 AItemId, qint64 AStatusId);

// Inside a save: removes every link to the statuses, one statement per group of at most
// 1,500 ids. Returns the number of links removed.
int DeleteOfStatuses(TZentaroSave& ASave, const QList<qint64>& AStatusIds);

// Links written in bulk (the sample items of a new collection): the statement is prepared
// once on the attachment and runs in the caller's transaction. SYNC stays null.
class TBulkInsert
{
public:
    TBulkInsert(fb::Attachment& AAttachment, fb::Transaction& ATransaction);
    ~TBulkInsert();
    TBulkInsert(const TBulkInsert&) = delete;
    TBulkInsert& operator=(const TBulkInsert&) = delete;

    void insert(qint64 AItemId, const QVariant& AStatusId);

private:
    fb::Transaction& m_tx;
    std::unique_ptr<fb::Statement> m_insert;
};

} // namespace StatusLinks
