// The item editor's save (one transaction for the item row and all its child rows), its save
// and close commands, and the commands of the child rows: keywords, statuses, quantity lines,
// purchases and sales with their sums.

#include "editing/FormZentaroCollectionAddSingle.h"

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroDropdownFields.h"
#include "data/ZentaroItemRules.h"
#include "data/ZentaroQuantityStatuses.h"
#include "data/ZentaroSave.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroRowDialogs.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

namespace {

const QString kID = QStringLiteral("ID");

// Builds the message in three lines: a heading, then the form and data set names, then the error
// itself. Each part is translated on its own under the dialog's context, so the texts here must
// match the translation keys letter for letter.
QString postErrorText(const QString& AForm, const QString& ADataSet, const QString& AMessage)
{
    return QCoreApplication::translate("TfrmZentaroCollectionAddSingle", "Error at Posting Data.") + QStringLiteral("\r\n")
           + QCoreApplication::translate("TfrmZentaroCollectionAddSingle", "Form: ") + AForm + QStringLiteral(", ")
           + QCoreApplication::translate("TfrmZentaroCollectionAddSingle", "DataSet: ") + ADataSet + QStringLiteral("\r\n")
           + QCoreApplication::translate("TfrmZentaroCollectionAddSingle", "Error Message: ") + AMessage;
}

// Compares the row's present value with the one it had before editing, so it must be asked before
// the row is posted.
bool differs(const Field& AField)
{
    return ItemEditorData::ValueDiffers(AField.oldValue(), AField.value());
}

QString moneyText(double AValue)
{
    return QLocale().toString(AValue, 'f', 2);
}

} // namespace

void TfrmZentaroCollectionAddSingle::PostError(const QString& ADataSetName, const QString& AMessage)
{
    ShowError(postErrorText(objectName(), ADataSetName, AMessage));
}

// ---- saving

void TfrmZentaroCollectionAddSingle::DiscardPending(bool AQuantities)
{
    // The quantity rows join only on request. When posting fails in SaveRecord they keep what
    // WriteQuantities put there, and the next save finds them again by ID.
    std::vector<DataSet*> sets{m_list, tabKeywordsAlready, tabImages, tabPurchases, tabSales};
    if (AQuantities)
        sets.push_back(tabQuantites);
    for (DataSet* d : sets)
        if (d && d->active())
            CancelChanges(*d);
}

// Carries the shown quantity lines over to the stored rows in three passes: write each filled
// line, delete the rows that no filled line keeps, then set flags 20 to 22 for the lists whose
// values changed. Nothing reaches the database here; SaveRecord applies tabQuantites later.
// Exceptions go to the caller.
void TfrmZentaroCollectionAddSingle::WriteQuantities(ItemEditorData::TViewByFlags& AFlags)
{
    MemDataSet& show = *cdsQuantitesShow;
    Query& rows = *tabQuantites;
    const DataSet::Event beforePost = show.beforePost;
    // The handler has to be off while lines are posted here. It computes CHANGED anew and would
    // overwrite the 2 that marks an emptied line.
    show.beforePost = nullptr;
    const DataSet::Bookmark mark = show.bookmark();
    // Puts the handler and the cursor back on every way out, also when a post throws. The bookmark
    // is tested first because its line may no longer exist.
    struct Restore
    {
        MemDataSet& show;
        DataSet::Event event;
        DataSet::Bookmark mark;
        ~Restore()
        {
            show.beforePost = event;
            if (show.bookmarkValid(mark))
                show.gotoBookmark(mark);
        }
    } restore{show, beforePost, mark};
    const QString changed = QStringLiteral("CHANGED");
    for (show.first(); !show.eof(); show.next()) {
        // An emptied line stays in the grid but gets the mark 2, which makes the delete pass below
        // drop its stored row. It is never written to the query itself.
        if (ItemEditorData::QuantityLineEmpty(show)) {
            show.edit();
            show.fieldByName(changed).setAsInteger(2);
            show.post();
            continue;
        }
        const QVariant id = show.fieldByName(kID).value();
        // A line without an ID is new. One whose ID is not among the rows is appended as well, so
        // its data is kept instead of overwriting whichever row happens to be current.
        if (id.isNull() || !rows.locate(kID, id))
            rows.append();
        else
            rows.edit();
        for (const char* c : {"CON_ID", "CONDITION"})
            rows.fieldByName(QString::fromLatin1(c)).setValue(show.fieldByName(QString::fromLatin1(c)).value());
        for (const QString& c : ItemEditorData::QuantityDataColumns())
            rows.fieldByName(c).setValue(show.fieldByName(c).value());
        rows.post();
        // The new row's ID goes back into its line. Without it the delete pass would find no line
        // for the row just appended and remove it again, and a second save would append it twice.
        if (id.isNull()) {
            show.edit();
            show.fieldByName(kID).setValue(rows.fieldByName(kID).value());
            show.post();
        }
    }
    // Stored rows no line keeps, or whose line is emptied, go.
    QHash<qint64, int> lineOfId;
    // Maps each stored ID to its line's mark. A new line that was left empty has no ID and is
    // passed over, as it has no stored row.
    for (show.first(); !show.eof(); show.next())
        if (!show.fieldByName(kID).isNull())
            lineOfId.insert(show.fieldByName(kID).asLargeInt(), show.fieldByName(changed).asInteger());
    rows.first();
    // A delete already brings the following row under the cursor, so next() is called only for
    // rows that stay. Calling it after a delete too would skip a row.
    while (!rows.eof()) {
        const auto it = lineOfId.constFind(rows.fieldByName(kID).asLargeInt());
        if (it == lineOfId.constEnd() || it.value() == 2)
            rows.deleteRecord();
        else
            rows.next();
    }
    // The certified-by, album and location lists follow their values.
    const std::pair<int, const char*> lists[] = {{20, "CERTIFIED_BY"}, {21, "LOCATION_ALBUM"}, {22, "LOCATION1"}};
    const QStringList& compared = ItemEditorData::QuantityComparedColumns();
    for (show.first(); !show.eof(); show.next()) {
        if (show.fieldByName(changed).asInteger() == 2)
            continue;
        // The values a line was loaded with are found by its bookmark. A line with no such entry
        // was added since, and there a list is affected only by a value that is not empty: a new
        // line with LOCATION1 filled sets flag 22, one with it blank does not.
        const auto loaded = FQuantitesLoaded.constFind(show.bookmark());
        for (const auto& [dimension, column] : lists) {
            const QVariant now = show.fieldByName(QString::fromLatin1(column)).value();
            const bool changedValue = loaded == FQuantitesLoaded.constEnd()
                                          ? !now.toString().isEmpty()
                                          : ItemEditorData::ValueDiffers(
                                                loaded.value().value(int(compared.indexOf(QString::fromLatin1(column)))), now);
            if (changedValue)
                AFlags[size_t(dimension)] = true;
        }
    }
}

// Returns true when the caller may go on: the item is stored, nothing had changed, or the user
// chose to drop the changes. False means the question was dismissed or a step failed. The order
// matters: derived columns and status texts must be in the item row before it is posted, and all
// sets must be posted before the transaction applies them. With AAskIfUnchanged false it saves
// without asking or testing for changes.
bool TfrmZentaroCollectionAddSingle::SaveRecord(bool AAskIfUnchanged, bool ANavigating)
{
    Query* listPtr = m_list;
    if (!listPtr || !listPtr->active() || !DMZentaro)
        return true;
    Query& list = *listPtr;
    // Child rows live in their own data sets, so a change there does not show in the item row and
    // is tracked by these flags.
    const bool anyChildChanged =
        FbImagesChanged || FbKeywordsChanged || FbStatusChanged || FbQuantitesChanged || FbPurchasesChanged || FbSalesChanged;

    // 1. The question.
    if (AAskIfUnchanged) {
        if (!anyChildChanged && !IsRecordChanged(&list)) {
            // Ends an edit that changed nothing, so that no edit state is left behind for the
            // caller.
            if (list.isEditing())
                list.cancel();
            return true;
        }
        // When moving from item to item the question can be switched off in the settings; the
        // changes are then saved without asking. Outside navigation it is always asked.
        if (!ANavigating || Settings->ConformationEditingOneByOne) {
            const TModalResult answer = AskQuestion(tr("Do you want to save your changes?"));
            // Dismissing the question is neither yes nor no: everything stays as it is, and false
            // keeps the caller from moving on or closing.
            if (answer == TMsgDlgBtn::mbNone)
                return false;
            // The flags are lowered only after the discard has succeeded. If it throws, they stay
            // up and the caller is held back.
            if (answer == TMsgDlgBtn::mbNo) {
                try {
                    DiscardPending(true);
                    FbImagesChanged = FbKeywordsChanged = FbStatusChanged = FbQuantitesChanged = FbPurchasesChanged =
                        FbSalesChanged = false;
                } catch (const std::exception&) {
                    return false;
                }
                return true;
            }
        }
    }

    // 2. The item row's derived columns.
    ItemEditorData::TViewByFlags flags{};
    const qint64 id = itemId();
    // The row may be untouched when only child rows changed, but the derived columns below still
    // have to be written to it.
    if (!list.isEditing())
        list.edit();
    Field& countryName = list.fieldByName(QStringLiteral("COU_NAME"));
    const QString shownCountry = dbeCountryName->currentText();
    // The country is compared by the text shown in the box. A stored null and an empty box count
    // as the same, so an item without a country is not marked as changed.
    if (ItemEditorData::ValueDiffers(countryName.oldValue(), shownCountry)
        && !(countryName.oldValue().isNull() && shownCountry.isEmpty())) {
        countryName.setAsString(shownCountry);
        flags[0] = true;
    }
    // A flag's index is the number of a view-by dimension. Those from 1 to 19 that have a column
    // in the item row are compared here; 20 to 22 come from WriteQuantities, and 23 to 26 are set
    // after it.
    for (int d = 1; d < 20; ++d) {
        const QString column = ItemEditorData::ViewByColumn(d);
        if (!column.isEmpty() && differs(list.fieldByName(column)))
            flags[size_t(d)] = true;
    }
    // Set after the loop on purpose, so that for dimension 5 the keyword flag decides and not a
    // column of the item row.
    flags[5] = FbKeywordsChanged;
    auto text = [&list](const char* AColumn) { return list.fieldByName(QString::fromLatin1(AColumn)).asString(); };
    // NAME_YEAR is put together from the name and both issue years, so it is rebuilt when one of
    // its sources changed. Where the query lacks the column, the step is skipped.
    if (differs(list.fieldByName(QStringLiteral("NAME"))) || flags[3] || flags[4])
        if (Field* nameYear = list.findField(QStringLiteral("NAME_YEAR")))
            nameYear->setAsString(ItemRules::StoredNameYear(text("NAME"), text("FIRST_ISSUED_YEAR"), text("LAST_ISSUED_YEAR")));
    if (flags[6])
        list.fieldByName(QStringLiteral("DENOMINATION_SORT")).setValue(DropdownFields::DenominationSortValue(text("DENOMINATION")));
    // The keys are computed at every save, changed or not, so a key can't lag behind its number.
    for (const auto& [number, key] : {std::pair{"WORLD_COINS_NUMBER", "WORLD_COINS_NUMBER_K"},
                                      std::pair{"CATALOG_NUMBER", "CATALOG_NUMBER_K"},
                                      std::pair{"CATALOG_NUMBER_2", "CATALOG_NUMBER_2_K"}})
        if (Field* k = list.findField(QString::fromLatin1(key)))
            k->setValue(ItemRules::CatalogNumberKey(text(number)));
    // Gathers whether anything changed that RECORD_LAST_COLNECT_DATA_EDIT keeps track of. An edit
    // to other columns alone, or to quantities, purchases or sales, leaves that time as it was.
    bool outside = flags[0] || flags[1] || flags[3] || flags[4] || flags[6] || flags[7] || flags[8] || flags[9] || flags[10];
    for (const char* c : {"NAME", "WORLD_COINS_NUMBER", "FIRST_ISSUED_DATE", "LAST_ISSUED_DATE", "WEIGHT", "DIAMETER",
                          "MINTAGE", "EDGE", "SHAPE", "RIM", "ORIENTATION"})
        outside = outside || differs(list.fieldByName(QString::fromLatin1(c)));
    // A picture counts only where its EXISTS column is 0 and a small image is present. With
    // COLNECT_IMAGE_FRONT_EXISTS at 1, a replaced front picture does not move the time by itself;
    // neither does a removed one.
    if (FbImagesChanged)
        for (const auto& [flag, picture] : {std::pair{"COLNECT_IMAGE_FRONT_EXISTS", "IMAGE_FRONT_SMALL"},
                                            std::pair{"COLNECT_IMAGE_BACK_EXISTS", "IMAGE_BACK_SMALL"}})
            outside = outside
                      || (list.fieldByName(QString::fromLatin1(flag)).asInteger() == 0
                          && !list.fieldByName(QString::fromLatin1(picture)).isNull());
    outside = outside || FbKeywordsChanged;
    if (outside)
        list.fieldByName(QStringLiteral("RECORD_LAST_COLNECT_DATA_EDIT")).setAsDateTime(QDateTime::currentDateTime());

    // 3. Status texts.
    if (FbStatusChanged) {
        // The item row holds its statuses a second time as text, built from the whole status list.
        // This has to come before the row is posted; the links themselves are written in the
        // transaction.
        const ItemEditorData::TStatusTexts t = ItemEditorData::StatusTexts(*tabStatusList);
        const std::pair<const char*, QString> texts[] = {{"STATUS_ID", t.FStatusId},
                                                         {"STATUS_NAME", t.FStatusName},
                                                         {"STATUS_CUSTOM", t.FStatusCustom},
                                                         {"STATUS_CUSTOM_NAME", t.FStatusCustomName}};
        for (const auto& [column, value] : texts)
            if (Field* f = list.findField(QString::fromLatin1(column)))
                f->setAsString(value);
    }

    // 4. Quantity rows into their query.
    if (FbQuantitesChanged) {
        // A failure here comes before the item row is posted, so everything is discarded,
        // including the quantity rows written so far. The shown lines are a separate data set and
        // keep the user's input.
        try {
            WriteQuantities(flags);
        } catch (const std::exception& e) {
            PostError(tabQuantites->objectName(), ExceptionMessage(e));
            DiscardPending(true);
            return false;
        }
    }
    flags[23] = FbQuantitesChanged;
    flags[24] = FbPurchasesChanged;
    flags[25] = FbSalesChanged;
    // Dimension 26 draws on purchases and sales together, so a change to either sets it.
    flags[26] = FbPurchasesChanged || FbSalesChanged;

    // 5. Posting.
    DataSet::ControlsDisabled frozen{tabKeywordsAlready, tabImages, tabPurchases, tabSales, cdsQuantitesShow};
    QString failing;
    try {
        // Names the data set being worked on, so that the single handler below can say which one
        // failed.
        failing = list.objectName();
        if (list.isEditing())
            list.post();
        for (Query* q : {tabKeywordsAlready, tabImages}) {
            failing = q->objectName();
            if (q->active() && q->isEditing())
                q->post();
        }
        for (Query* q : {tabPurchases, tabSales}) {
            failing = q->objectName();
            if (!q->active())
                continue;
            // Settles a row still being edited while its afterPost handler is in place. The
            // handler is taken off only for the pass that follows.
            q->checkBrowseMode();
            // Every row again, so that each carries the quantity rule and its synchronisation mark.
            const DataSet::Event afterPost = q->afterPost;
            // Otherwise the handler would run once for each row of the pass, though the user has
            // changed nothing in them.
            q->afterPost = nullptr;
            struct Restore
            {
                Query* q;
                DataSet::Event e;
                ~Restore() { q->afterPost = e; }
            } restore{q, afterPost};
            for (q->first(); !q->eof(); q->next()) {
                q->edit();
                q->post();
            }
        }
    } catch (const std::exception& e) {
        // Nothing has been written to the database yet, so dropping the pending changes is enough
        // and there is no transaction to undo.
        PostError(failing, ExceptionMessage(e));
        DiscardPending(false);
        return false;
    }

    // 6. Writing, in one transaction.
    try {
        // All six data sets are handed over at the start, although tabQuantites is applied only if
        // its flag is up.
        TZentaroSave save(objectName(), {&list, tabKeywordsAlready, tabImages, tabPurchases, tabSales, tabQuantites});
        // The item row is applied first, because the child rows and status links refer to it by
        // its ID. An exception thrown in here ends the whole save and is reported by the handlers
        // below.
        save.run([&](TZentaroSave& s) {
            s.apply(list);
            s.apply(*tabKeywordsAlready);
            s.apply(*tabImages);
            s.apply(*tabPurchases);
            s.apply(*tabSales);
            if (FbStatusChanged) {
                // The links are replaced as a whole instead of being compared: with three statuses
                // ticked, one delete is followed by three inserts, each with a new GUID. Both run
                // in the same transaction, so the item can't be left stored without its links.
                s.exec(ItemEditorData::DeleteStatusLinksSQL(), {id});
                const int checked = tabStatusList->fieldIndex(QStringLiteral("CHECKED"));
                const int statusId = tabStatusList->fieldIndex(kID);
                // Reads the list by row index, so the cursor of the status list stays where it is.
                for (int row = 0; row < tabStatusList->recordCount(); ++row)
                    if (tabStatusList->valueAt(row, checked).toInt() == 1)
                        s.exec(ItemEditorData::InsertStatusLinkSQL(), {NewGuidText(), id, tabStatusList->valueAt(row, statusId)});
            }
            if (FbQuantitesChanged)
                s.apply(*tabQuantites);
        });
    } catch (const EError& e) {
        // The change flags are still up at this point, as they are lowered only after the commit.
        // A further save therefore takes the same steps again.
        ShowError(e.message());
        return false;
    } catch (const std::exception& e) {
        ShowError(ExceptionMessage(e));
        return false;
    }

    // 7. After the commit.
    RunCommand([&] { ItemEditorData::ReopenLookups(flags); });
    // Set when the save touched the dimension the main window is grouped by, and never lowered
    // here, so it stands for all saves made while the dialog is open.
    if (ItemEditorData::ConcernsViewBy(flags, FiViewBy))
        FChanged = true;
    // For each kind: the flag for unsaved changes, the one that remembers a change was saved, and
    // the data set whose sums on the main window must be computed again. Keywords and statuses
    // have no such sums.
    const std::tuple<bool*, bool*, const char*> kinds[] = {
        {&FbKeywordsChanged, &FFinalKeywordsChanged, nullptr},
        {&FbStatusChanged, &FFinalStatusChanged, nullptr},
        {&FbQuantitesChanged, &FFinalQuantitesChanged, "tabQuantites"},
        {&FbPurchasesChanged, &FFinalPurchasesChanged, "tabPurchases"},
        {&FbSalesChanged, &FFinalSalesChanged, "tabSales"},
    };
    for (const auto& [unsaved, saved, pageSet] : kinds) {
        if (!*unsaved)
            continue;
        *saved = true;
        *unsaved = false;
        // The callback is optional. Each call has its own RunCommand, and by now both flags are
        // settled, so the sums have no part in whether the item counts as saved.
        if (pageSet && FCalculateDataSetMainSums)
            RunCommand([&, set = pageSet] { FCalculateDataSetMainSums(QString::fromLatin1(set), true); });
    }
    if (FbImagesChanged) {
        FFinalImagesChanged = true;
        FbImagesChanged = false;
    }
    return true;
}

// ---- save and close commands

void TfrmZentaroCollectionAddSingle::CommitFocusedValue()
{
    // Many editors hand over their value only when they lose the focus, which a shortcut or
    // toolbar button does not bring about. The focus is therefore sent to dbeTempEdit and back. It
    // has to run before SaveRecord, or the last value typed could be missing from the row.
    QWidget* focused = QApplication::focusWidget();
    // A hidden widget can't take the focus, so the edit is shown just for this moment.
    dbeTempEdit->setVisible(true);
    dbeTempEdit->setFocus();
    dbeTempEdit->setVisible(false);
    // The focus returns only to a widget of this dialog that can still take it. Otherwise it goes
    // to the name, so that it doesn't stay where hiding the edit happened to send it.
    if (focused && focused != dbeTempEdit && isAncestorOf(focused) && focused->isEnabled() && focused->isVisible())
        focused->setFocus();
    else
        dbeName->setFocus();
    // Covers line edits the user has typed in whose modified mark is still set; their handlers are
    // made to run as if Enter had been pressed.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        if (edit->isModified())
            Q_EMIT edit->editingFinished();
}

void TfrmZentaroCollectionAddSingle::acnSaveExecute()
{
    CommitFocusedValue();
    // Remembered to tell two failures apart. When a new item's insert is discarded, the cursor
    // falls back to another row and the ID differs; when an existing item fails, the ID is the
    // same and editing can go on.
    const qint64 before = itemId();
    const bool saved = SaveRecord(false, false);
    Query* list = m_list;
    if (!saved && (!list || itemId() != before)) {
        // The new item was not stored: nothing is left to edit.
        FCancel = true;
        done(QDialog::Rejected);
        return;
    }
    RunCommand([&] {
        if (list && list->active() && !list->isEmpty() && !list->isEditing())
            list->edit();
        LoadDetailDataSets();
    });
    RefreshLookupTexts();
}

// Closes the dialog in both cases: with Accepted when the item is stored, with Rejected when it is
// not. In the second case the item row's edit is cancelled first, as SaveRecord leaves it open on
// some of its ways out.
void TfrmZentaroCollectionAddSingle::acnSaveCloseExecute()
{
    CommitFocusedValue();
    focusNextChild();
    FCancel = false;
    FOK = false;
    if (SaveRecord(false, false)) {
        FOK = true;
        done(QDialog::Accepted);
    } else {
        FCancel = true;
        if (m_list && m_list->isEditing())
            m_list->cancel();
        done(QDialog::Rejected);
    }
}

void TfrmZentaroCollectionAddSingle::acnSaveNewExecute()
{
    CommitFocusedValue();
    SaveRecord(false, false);
    RunCommand([&] {
        if (m_list && m_list->active()) {
            // The current row must be out of edit mode before a new one is inserted.
            m_list->checkBrowseMode();
            m_list->insert();
        }
        // The child data sets still hold the rows of the item before, so they are loaded again for
        // the new one.
        LoadDetailDataSets();
    });
    RefreshLookupTexts();
    dbeName->setFocus();
}

void TfrmZentaroCollectionAddSingle::acnCancelCloseExecute()
{
    // Must be set before close(), which leads through closeEvent and reject() to FormCloseQuery.
    // With the flag up, that cancels the edit without asking.
    FCancel = true;
    close();
}

// Decides whether the dialog may close. A cancel drops the edit, a finished save needs nothing
// more, and in all other cases SaveRecord asks about changes; its false keeps the window open.
bool TfrmZentaroCollectionAddSingle::FormCloseQuery()
{
    CommitFocusedValue();
    if (FCancel) {
        if (m_list && m_list->isEditing())
            m_list->cancel();
        return true;
    }
    if (FOK)
        return true;
    return SaveRecord(true, false);
}

void TfrmZentaroCollectionAddSingle::closeEvent(QCloseEvent* event)
{
    // The close box goes through reject(), as Escape does; the window stays when it refuses.
    QDialog::closeEvent(event);
}

// Escape, the close box and the cancel command all end here. It calls QDialog::done itself because
// QDialog::reject would give Rejected even when FOK is set.
void TfrmZentaroCollectionAddSingle::reject()
{
    if (!FormCloseQuery())
        return;
    if (m_list && m_list->isEditing())
        m_list->cancel();
    QDialog::done(FOK ? QDialog::Accepted : QDialog::Rejected);
}

// ---- keywords

void TfrmZentaroCollectionAddSingle::acnKeywordsAddExecute()
{
    Query& links = *tabKeywordsAlready;
    if (!links.active())
        return;
    // Remembered by keyword, not by row, because the rows are deleted and created anew below.
    const QVariant focused = links.isEmpty() ? QVariant() : links.fieldByName(QStringLiteral("KEY_ID")).value();
    QStringList ids;
    const int keyId = links.fieldIndex(QStringLiteral("KEY_ID"));
    for (int row = 0; row < links.recordCount(); ++row)
        ids << links.valueAt(row, keyId).toString().trimmed();
    QList<QPair<qint64, QString>> selected;
    // If the selection is cancelled, the links and the flag stay untouched.
    if (PickZentaroKeywords(this, ids, selected)) {
        RunCommand([&] {
            // Every link is replaced, also those of keywords that stay.
            links.first();
            while (!links.isEmpty())
                links.deleteRecord();
            for (const auto& [id, name] : selected) {
                links.append();
                links.fieldByName(QStringLiteral("KEY_ID")).setAsLargeInt(id);
                links.fieldByName(QStringLiteral("KEY_NAME")).setAsString(name);
                links.post();
            }
            FbKeywordsChanged = true;
        });
    }
    // Goes back to the keyword that was current, or to the first one if it is no longer linked.
    if (focused.isNull() || !links.locate(QStringLiteral("KEY_ID"), focused))
        links.first();
}

void TfrmZentaroCollectionAddSingle::acnKeywordsRemoveExecute()
{
    Query& links = *tabKeywordsAlready;
    if (!links.active() || links.isEmpty())
        return;
    // The flag goes up only if the delete went through; RunCommand returns false when it failed.
    if (RunCommand([&] { links.deleteRecord(); }))
        FbKeywordsChanged = true;
}

void TfrmZentaroCollectionAddSingle::acnKeywordsEditExecute()
{
    OpenZentaroListWindow(TZentaroListWindow::Keywords, this);
}

// ---- statuses

void TfrmZentaroCollectionAddSingle::SetStatusChecked(qint64 AStatusId, bool AChecked)
{
    // Sets one status in the list and then its tick in the grid, so both agree whether the call
    // came from a click or from the quantity lines. An unknown ID changes nothing.
    Query& statuses = *tabStatusList;
    if (!statuses.active() || !statuses.locate(kID, QVariant(AStatusId)))
        return;
    statuses.edit();
    statuses.fieldByName(QStringLiteral("CHECKED")).setAsInteger(AChecked ? 1 : 0);
    statuses.post();
    FbStatusChanged = true;
    // The grid follows (also when the tick came from elsewhere).
    m_statusModelFilling = true;
    // m_statusModelFilling is up during this loop because setCheckState makes the model report a
    // changed item just as a click does. The search doesn't stop at the first match, so a status
    // listed in several groups is ticked in each.
    for (int g = 0; g < dsStatus->rowCount(); ++g) {
        QStandardItem* group = dsStatus->item(g);
        for (int s = 0; s < group->rowCount(); ++s)
            if (QStandardItem* item = group->child(s); item->isCheckable() && item->data(Qt::UserRole + 1).toLongLong() == AStatusId)
                item->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
    }
    m_statusModelFilling = false;
}

// Derives four statuses from the quantity lines and sets or clears each of them, so a tick made by
// hand on one of the four is overwritten.
void TfrmZentaroCollectionAddSingle::SetQuantityStatusChecks()
{
    if (!cdsQuantitesShow->active() || !tabStatusList->active())
        return;
    const QVariant pos = cdsQuantitesShow->isEmpty() ? QVariant() : cdsQuantitesShow->fieldByName(QStringLiteral("POS")).value();
    const QuantityStatuses::TFlags kinds = QuantityStatuses::FlagsOfRows(*cdsQuantitesShow);
    // The flags count from 0 and SYS_INDEX from 1: kinds[2] decides the status whose SYS_INDEX is
    // 3. An index that is not in the list is passed over.
    for (int k = 0; k < 4; ++k) {
        const QVariant id = tabStatusList->lookup(QStringLiteral("SYS_INDEX"), QVariant(k + 1), kID);
        if (!id.isNull())
            SetStatusChecked(id.toLongLong(), kinds[size_t(k)]);
    }
    FbStatusChanged = true;
    if (!pos.isNull())
        cdsQuantitesShow->locate(QStringLiteral("POS"), pos);
}

// ---- quantity lines

void TfrmZentaroCollectionAddSingle::cdsQuantitesShowBeforePost(DataSet& ADataSet)
{
    // Sets the line's mark: 1 if it is new or differs from its loaded values, 0 if it is the same.
    // A value changed and then changed back gives 0 again, but FbQuantitesChanged stays up once
    // raised.
    bool changed = ADataSet.state() == DataSet::State::Insert;
    const auto loaded = FQuantitesLoaded.constFind(ADataSet.bookmark());
    if (loaded == FQuantitesLoaded.constEnd()) {
        changed = true;
    } else if (!changed) {
        const QVariantList now = ItemEditorData::ComparedValues(ADataSet);
        for (int i = 0; i < now.size(); ++i)
            if (ItemEditorData::ValueDiffers(loaded.value().value(i), now.at(i)))
                changed = true;
    }
    ADataSet.fieldByName(QStringLiteral("CHANGED")).setAsInteger(changed ? 1 : 0);
    if (changed)
        FbQuantitesChanged = true;
}

void TfrmZentaroCollectionAddSingle::cdsQuantitesShowAfterPost(DataSet&)
{
    // Put off until the post is over, because SetQuantityStatusChecks reads all lines and moves
    // the cursor of this same data set. With the dialog as context, the call is dropped if the
    // dialog is destroyed first.
    if (chkQuantitesChangeStatuses->isChecked())
        QTimer::singleShot(0, this, [this] { SetQuantityStatusChecks(); });
}

namespace {

// The name of the condition a line names by its key (the text the quantity dialog's condition
// editor shows).
QString conditionName(const DataSet& ALine)
{
    // Keeps the text already in the line when there is no key, no list module, or no condition
    // with that key, so a known text is not replaced by an empty one.
    const QVariant key = ALine.fieldByName(QStringLiteral("CON_ID")).value();
    if (key.isNull() || !DMZentaroList)
        return ALine.fieldByName(QStringLiteral("CONDITION")).asString();
    // The list is opened on first need; a lookup in a closed list could not find the name.
    if (!DMZentaroList->tabCondition->active())
        DMZentaroList->SetDataSetCondition(true);
    const QVariant name = DMZentaroList->tabCondition->lookup(kID, key, QStringLiteral("NAME"));
    return name.isNull() ? ALine.fieldByName(QStringLiteral("CONDITION")).asString() : name.toString();
}

} // namespace

void TfrmZentaroCollectionAddSingle::acnQuantitesAddExecute()
{
    if (!ZentaroRowDialogInstalled() || !cdsQuantitesShow->active())
        return;
    MemDataSet& show = *cdsQuantitesShow;
    // Counted before the append so that the new line is not included: with three lines present,
    // the new one gets POS 4.
    const int lines = show.recordCount();
    show.append();
    if (!RunZentaroRowDialog(TZentaroRowDialog::Quantity, show, this)) {
        show.cancel();
        return;
    }
    try {
        DataSet::ControlsDisabled frozen(show);
        // The dialog edits the key CON_ID, so the text in CONDITION is brought into line with it
        // before posting. The post then runs cdsQuantitesShowBeforePost, which marks the line as
        // changed.
        show.fieldByName(QStringLiteral("CONDITION")).setAsString(conditionName(show));
        show.fieldByName(QStringLiteral("POS")).setAsInteger(lines + 1);
        show.post();
    } catch (const std::exception& e) {
        PostError(show.objectName(), ExceptionMessage(e));
        show.cancel();
    }
}

void TfrmZentaroCollectionAddSingle::acnQuantitesEditExecute()
{
    if (!ZentaroRowDialogInstalled() || !cdsQuantitesShow->active() || cdsQuantitesShow->isEmpty())
        return;
    MemDataSet& show = *cdsQuantitesShow;
    // POS is left alone when editing; otherwise the steps are those of adding a line, and leaving
    // the dialog without confirming cancels the edit.
    show.edit();
    if (!RunZentaroRowDialog(TZentaroRowDialog::Quantity, show, this)) {
        show.cancel();
        return;
    }
    try {
        DataSet::ControlsDisabled frozen(show);
        show.fieldByName(QStringLiteral("CONDITION")).setAsString(conditionName(show));
        show.post();
    } catch (const std::exception& e) {
        PostError(show.objectName(), ExceptionMessage(e));
        show.cancel();
    }
}

void TfrmZentaroCollectionAddSingle::acnQuantitesDeleteExecute()
{
    MemDataSet& show = *cdsQuantitesShow;
    if (!show.active() || show.isEmpty())
        return;
    try {
        DataSet::ControlsDisabled frozen(show);
        const int pos = show.fieldByName(QStringLiteral("POS")).asInteger();
        show.deleteRecord();
        // The lines after it move up, each posted so its mark is computed again.
        QList<DataSet::Bookmark> later;
        // The lines are noted first and changed afterwards, so that no post happens in the middle
        // of the walk. Deleting POS 2 of four lines turns 3 into 2 and 4 into 3, and the numbers
        // stay without gaps.
        for (show.first(); !show.eof(); show.next())
            if (show.fieldByName(QStringLiteral("POS")).asInteger() > pos)
                later << show.bookmark();
        for (DataSet::Bookmark mark : later) {
            show.gotoBookmark(mark);
            show.edit();
            show.fieldByName(QStringLiteral("POS")).setAsInteger(show.fieldByName(QStringLiteral("POS")).asInteger() - 1);
            show.post();
        }
        show.first();
        // Needed when the last line is deleted: no other line is posted then, so the handler does
        // not raise the flag. The stored row goes at the next save, when WriteQuantities finds no
        // line with its ID.
        FbQuantitesChanged = true;
    } catch (const std::exception& e) {
        PostError(show.objectName(), ExceptionMessage(e));
        if (show.isEditing())
            show.cancel();
    }
}

void TfrmZentaroCollectionAddSingle::acnQuantitesCutomizeExecute()
{
    OpenZentaroListWindow(TZentaroListWindow::Quantities, this);
}

// ---- purchases and sales

void TfrmZentaroCollectionAddSingle::acnPurchaseAddExecute(bool APurchases)
{
    runMoneyRowDialog(APurchases, false);
}

void TfrmZentaroCollectionAddSingle::acnPurchaseEditExecute(bool APurchases)
{
    runMoneyRowDialog(APurchases, true);
}

// Adds or edits a purchase or a sale; both take the same steps and differ only in the data set,
// the dialog and the flag. The row is stored with the item, not here.
void TfrmZentaroCollectionAddSingle::runMoneyRowDialog(bool APurchases, bool AEdit)
{
    const TZentaroRowDialog dialog = APurchases ? TZentaroRowDialog::Purchase : TZentaroRowDialog::Sale;
    Query& rows = *moneyRows(APurchases);
    if (!ZentaroRowDialogInstalled() || !rows.active() || (AEdit && rows.isEmpty()))
        return;
    try {
        // A row still open from editing in the grid is settled first, so that cancelling the
        // dialog undoes only what was done in the dialog.
        rows.checkBrowseMode();
        if (AEdit)
            rows.edit();
        else
            rows.append();
    } catch (const std::exception& e) {
        PostError(rows.objectName(), ExceptionMessage(e));
        CancelChanges(rows);
        return;
    }
    if (!RunZentaroRowDialog(dialog, rows, this)) {
        rows.cancel();
        return;
    }
    try {
        DataSet::ControlsDisabled frozen(rows);
        rows.post();
        (APurchases ? FbPurchasesChanged : FbSalesChanged) = true;
    } catch (const std::exception& e) {
        PostError(rows.objectName(), ExceptionMessage(e));
        CancelChanges(rows);
    }
}

void TfrmZentaroCollectionAddSingle::acnPurchaseDeleteExecute(bool APurchases)
{
    Query& rows = *moneyRows(APurchases);
    if (!rows.active() || rows.isEmpty())
        return;
    try {
        rows.checkBrowseMode();
        rows.deleteRecord();
        (APurchases ? FbPurchasesChanged : FbSalesChanged) = true;
    } catch (const std::exception& e) {
        PostError(rows.objectName(), ExceptionMessage(e));
        CancelChanges(rows);
    }
    // The totals must lose the deleted row's share. After a failed delete they are computed just
    // the same, from the rows as they then stand.
    CalculateSums();
}

void TfrmZentaroCollectionAddSingle::moneySumEdited(bool APurchases)
{
    if (APurchases)
        UpdatePurchaseSum();
    else
        UpdateSaleSum();
}

namespace {

// Shared by purchases and sales, whose columns differ only in the prefix: PURCHASE_ gives
// PURCHASE_QUANTITY, PURCHASE_VALUE and PURCHASE_SUM. Errors go through AError, since a free
// function can't call the form's PostError.
void updateMoneyRowSum(Query& ARows, const QString& APrefix, const std::function<void(const QString&, const QString&)>& AError)
{
    if (!ARows.active() || ARows.isEmpty())
        return;
    try {
        // Posts what was just typed first, so the sum is taken from the new quantity and value.
        // The sum is then written in a second edit of the same row.
        if (ARows.isEditing())
            ARows.post();
        const double sum = ItemEditorData::MoneyRowSum(ARows.fieldByName(APrefix + QStringLiteral("QUANTITY")).value(),
                                                       ARows.fieldByName(APrefix + QStringLiteral("VALUE")).value());
        ARows.edit();
        ARows.fieldByName(APrefix + QStringLiteral("SUM")).setAsFloat(sum);
        ARows.post();
    } catch (const std::exception& e) {
        AError(ARows.objectName(), ExceptionMessage(e));
        CancelChanges(ARows);
    }
}

} // namespace

void TfrmZentaroCollectionAddSingle::UpdatePurchaseSum()
{
    updateMoneyRowSum(*tabPurchases, QStringLiteral("PURCHASE_"),
                      [this](const QString& d, const QString& m) { PostError(d, m); });
}

void TfrmZentaroCollectionAddSingle::UpdateSaleSum()
{
    updateMoneyRowSum(*tabSales, QStringLiteral("SALE_"), [this](const QString& d, const QString& m) { PostError(d, m); });
}

// Fills the total fields and the footers of both grids from the rows as they now stand, including
// those not yet saved.
void TfrmZentaroCollectionAddSingle::CalculateSums()
{
    const ItemEditorData::TMoneySums s = ItemEditorData::MoneySums(*tabPurchases, *tabSales);
    dbePurchaseSUM->setText(moneyText(s.FPurchaseSum));
    dbeSaleSUM->setText(moneyText(s.FSaleSum));
    dbeSUM->setText(moneyText(s.FSum));
    dbePurchaseAVG->setText(moneyText(s.FPurchaseAvg));
    dbeSaleAVG->setText(moneyText(s.FSaleAvg));
    for (const auto& [grid, rows, prefix] : {std::tuple{dbgPurchased, tabPurchases, "PURCHASE_"}, std::tuple{dbgSales, tabSales, "SALE_"}}) {
        const bool purchases = rows == tabPurchases;
        grid->setFooterText(QString::fromLatin1(prefix) + QStringLiteral("SUM"), moneyText(purchases ? s.FPurchaseSum : s.FSaleSum));
        double quantity = 0;
        // The index is -1 if the column is missing; the loop is then skipped and the footer shows
        // 0.
        const int f = rows->fieldIndex(QString::fromLatin1(prefix) + QStringLiteral("QUANTITY"));
        for (int row = 0; f >= 0 && rows->active() && row < rows->recordCount(); ++row)
            quantity += rows->valueAt(row, f).toDouble();
        // Shown as a whole number, with a fraction cut off: quantities 2 and 3 give 5, while 1.5
        // and 2 give 3.
        grid->setFooterText(QString::fromLatin1(prefix) + QStringLiteral("QUANTITY"), QLocale().toString(qint64(quantity)));
    }
}
