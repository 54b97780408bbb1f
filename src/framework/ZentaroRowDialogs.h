#pragma once

// The dialogs that add or edit one row of an item's child data, as the pages of other folders
// see them: one holding row ("Add Quantity"), one purchase ("Add Purchase") or one sale
// ("Add Sale"). The dialogs live in editing/ (installRowDialogWindows in
// editing/ZentaroRowDialogWindows.h installs them at start-up); a page asks whether they are
// installed before it offers a command that needs one, and a call without them shows nothing
// and answers false.
//
// A dialog owns no data: it edits the current row of the caller's dataset, which the caller
// has put into insert or edit state, and posts nothing. The calling protocol:
//   1. post a pending edit of the dataset;
//   2. insert a row (add) or edit the current one (edit);
//   3. RunZentaroRowDialog(...): true when the user confirmed the row with OK;
//   4. OK: post the row (with the dataset's controls disabled); a refused post is shown
//      ("Error at Posting Data." ..., PostRecord in data/ZentaroSave.h), the row cancelled and
//      the dataset's cached changes discarded. Anything else: cancel the row.
//
//   rows.insert();
//   if (!RunZentaroRowDialog(TZentaroRowDialog::Purchase, rows, this))
//       rows.cancel();
//   else
//       ...post with guard, save...
//
// The datasets' own row rules (a new GUID, SYNC = 1, the quantity rule of purchases and sales)
// are the caller's: they live in its dataset events.

#include <QString>

#include <functional>

class DataSet;
class QWidget;

enum class TZentaroRowDialog {
    Quantity,  // columns of CON_COLLECTION_QUANTITES (CON_ID, CERTIFIED_BY, the four quantities, ...)
    Purchase,  // columns of CON_COLLECTION_PURCHASES (PURCHASE_DATE, PURCHASE_QUANTITY, ...)
    Sale,      // columns of CON_COLLECTION_SALES (SALE_DATE, SALE_QUANTITY, ...)
};

// Shows ADialog modally over AParent on the current row of ARows. AMultiAddText, when not
// empty, is shown at the top of the purchase and sale dialogs (labMultiAdd: the row is added
// to many items at once; the row then starts empty and OK needs at least one entry).
using TZentaroRowDialogRunner =
    std::function<bool(TZentaroRowDialog ADialog, DataSet& ARows, QWidget* AParent, const QString& AMultiAddText)>;

// Installs the dialogs; an empty runner uninstalls them.
void SetZentaroRowDialogRunner(TZentaroRowDialogRunner ARunner);
bool ZentaroRowDialogInstalled();
// Runs the installed dialog; false (and nothing shown) without one.
bool RunZentaroRowDialog(TZentaroRowDialog ADialog, DataSet& ARows, QWidget* AParent,
                         const QString& AMultiAddText = QString());
