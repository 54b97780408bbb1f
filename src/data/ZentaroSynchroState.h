#pragma once

// The synchronisation question: is anything marked for the cloud synchronisation (SYNC = 1)?
// Asked on any attachment to the collection, also on a worker thread's own.

#include <QStringList>

namespace fb {
class Attachment;
}

// Whether a row of the synchronised lookup lists (own countries and keywords, conditions,
// people, own statuses) is marked: the lookup file of the synchronisation has rows to carry.
// The main window's synchronisation state and the export ask it.
bool HasSynchroLookupChanges(fb::Attachment& AAttachment);
// The same on the main connection of the database module; false without an open database.
bool HasSynchroLookupChanges();

// Whether a marked lookup row, a marked item, or a marked row of an existing item's link and
// child tables is waiting; with AAddImages also the items' additional pictures (CON_IMAGE).
bool SynchroRowsWaiting(fb::Attachment& AAttachment, bool AAddImages);

// The tables the question reads (CON_IMAGE among them): a write to any other table cannot
// change its answer.
const QStringList& SynchroStateTables();
