// The collection page's keyword and status assignment: the keyword and status pickers for the
// focused item or the selected items, and the ticks of the Keywords / Status tab that link or
// unlink a status at once. The link tables are written through data/ZentaroKeywordLinks.h, each
// assignment in one transaction; the loaded rows follow in memory after the commit.

#include "collection/FormZentaroCollection.h"

#include "collection/FormZentaroMultiSelectKeywords.h"
#include "collection/FormZentaroMultiSelectStatus.h"
#include "collection/ZentaroCollectionListViews.h"
#include "collection/ZentaroCollectionSelectionRun.h"
#include "collection/ZentaroCollectionStatusTree.h"
#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroKeywordLinks.h"
#include "data/ZentaroSave.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxWaitBoxes.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QDateTime>
#include <QHash>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

// The pickers are run through this replaceable function, not by calling exec() directly, so a
// caller can put in its own answer for the modal loop. Whatever is put here must return
// QDialog::Accepted for the assignment to go on; any other value leaves the links as they are.
std::function<int(QDialog&)> TfrmZentaroCollection::ExecAssignDialog = [](QDialog& ADialog) { return ADialog.exec(); };

// Gives the IDs in the order the rows were selected, not in list order. A closed list gives an
// empty result, and the callers treat fewer than two IDs as "use the focused item".
QList<qint64> TfrmZentaroCollection::SelectedItemIds() const
{
    QList<qint64> ids;
    const Query& list = *tabCollectionList;
    if (!list.active())
        return ids;
    const int idField = list.fieldIndex(QStringLiteral("ID"));
    // A row number outside the loaded records is dropped, so the result may be shorter than the
    // selection.
    for (int row : dbgList->selectedRowsInSelectionOrder())
        if (row >= 0 && row < list.recordCount())
            ids << list.valueAt(row, idField).toLongLong();
    return ids;
}

// Needs labAssignedKeywords, tvStatusGroup and tmrStatusListCheck to exist already. The texts are
// left to retranslateAssignCommands, which is called at the end and can be called again for
// another language.
void TfrmZentaroCollection::createAssignCommands()
{
    acnEditKeywords = new QAction(this);
    acnEditKeywords->setObjectName(QStringLiteral("acnEditKeywords"));
    addAction(acnEditKeywords);
    connect(acnEditKeywords, &QAction::triggered, this, [this] { EditKeywords(); });
    acnEditStatus = new QAction(this);
    acnEditStatus->setObjectName(QStringLiteral("acnEditStatus"));
    addAction(acnEditStatus);
    connect(acnEditStatus, &QAction::triggered, this, [this] { EditStatuses(); });

    // "Edit..." beside the keyword line of the Keywords / Status tab.
    btnKeywordsEdit = new QToolButton(this);
    btnKeywordsEdit->setObjectName(QStringLiteral("btnKeywordsEdit"));
    btnKeywordsEdit->setAutoRaise(true);
    connect(btnKeywordsEdit, &QToolButton::clicked, this, [this] { EditKeywords(); });
    if (auto* box = qobject_cast<QBoxLayout*>(labAssignedKeywords->parentWidget()->layout())) {
        // The position has to be read before the label is removed, because afterwards the layout
        // no longer knows it. The new line then goes in at the same index, so the neighbours keep
        // their order.
        const int at = box->indexOf(labAssignedKeywords);
        if (at >= 0) {
            box->removeWidget(labAssignedKeywords);
            auto* line = new QHBoxLayout;
            line->setContentsMargins(0, 0, 0, 0);
            // Stretch 1 against 0 gives the label all the spare width, while the button keeps its
            // own size at the top when the keywords wrap over several lines.
            line->addWidget(labAssignedKeywords, 1);
            line->addWidget(btnKeywordsEdit, 0, Qt::AlignTop);
            box->insertLayout(at, line);
        }
    }

    // The ticks of the status grid link and unlink: the assignment runs 1 ms after the last
    // change, so a quick second change applies only the tick's last state.
    tvStatusGroup->setChecksEditable(true);
    connect(tvStatusGroup, &TCollectionStatusTreeModel::checkChanged, this,
            [this](qint64 AId, bool AChecked) { tvStatusListCHECKEDPropertiesEditValueChanged(AId, AChecked); });
    connect(tmrStatusListCheck, &QTimer::timeout, this, [this] { tmrStatusListCheckTimer(); });
    retranslateAssignCommands();
}

void TfrmZentaroCollection::retranslateAssignCommands()
{
    // Allows a call before createAssignCommands has run. One pointer is enough to test, since the
    // two actions and the button are created together.
    if (!acnEditKeywords)
        return;
    acnEditKeywords->setText(tr("Edit Keyword"));
    acnEditStatus->setText(tr("Edit Status"));
    btnKeywordsEdit->setText(tr("Edit..."));
    btnKeywordsEdit->setToolTip(tr("Edit Keyword"));
}

namespace {

// The loaded rows of the items are changed in memory after a committed write: as computed or
// stored-already values, so they neither become pending nor mark the item for synchronisation.
// The focused row stays focused and the detail panes do not follow the walk.
class TLoadedRowsPatch
{
public:
    // ASelection: the shown view's selection, which stays quiet while the walk moves the
    // current row (the caller selects again afterwards).
    TLoadedRowsPatch(Query& AList, bool& AFlag, QItemSelectionModel* ASelection)
        : m_list(AList), m_flag(AFlag), m_afterScroll(AList.afterScroll), m_frozen(AList),
          m_mark(AList.bookmark()), m_logging(AList.logChanges()), m_quiet(ASelection)
    {
        // The handler, the bookmark and the logging state were copied in the initialiser list,
        // before these lines change them and before any row is moved. The destructor gives back
        // those copies.
        m_list.afterScroll = nullptr;
        m_list.setLogChanges(false);
        // The flag is the caller's: FKeywordsChange for the keyword dates, FStatusChange for the
        // status marks. It stays raised for as long as the patch object lives, so keep that scope
        // short.
        m_flag = true;
    }
    ~TLoadedRowsPatch()
    {
        m_flag = false;
        m_list.setLogChanges(m_logging);
        // The jump back comes before the scroll handler is restored, so it triggers no scroll
        // event either. The bookmark is tested first, because the list may have been closed or the
        // row may be gone by now.
        if (m_list.active() && m_list.bookmarkValid(m_mark))
            m_list.gotoBookmark(m_mark);
        m_list.afterScroll = m_afterScroll;
    }
    // A copy would restore the list a second time, from its own destructor, so copying is ruled
    // out.
    TLoadedRowsPatch(const TLoadedRowsPatch&) = delete;
    TLoadedRowsPatch& operator=(const TLoadedRowsPatch&) = delete;

    // Runs AChange on the row of each loaded item of AIds.
    void run(const QList<qint64>& AIds, const std::function<void(DataSet&)>& AChange)
    {
        for (qint64 id : AIds) {
            // An assigned item that is not among the loaded rows is passed over. Its links are
            // already committed, and there is no row in memory to bring up to date.
            if (!m_list.locate(QStringLiteral("ID"), QVariant(id)))
                continue;
            m_list.edit();
            try {
                AChange(m_list);
                m_list.post();
            } catch (...) {
                // Takes the row out of its edit state before the exception travels on to the
                // surrounding RunCommand. Rows posted earlier in the walk keep their new values.
                m_list.cancel();
                throw;
            }
        }
    }

private:
    Query& m_list;
    bool& m_flag;
    // Members are initialised in this order, whatever the order in the constructor's list, and
    // destroyed in reverse. Moving one changes when the list is frozen and released relative to
    // the bookmark and the selection.
    DataSet::Event m_afterScroll;
    DataSet::ControlsDisabled m_frozen;
    DataSet::Bookmark m_mark;
    bool m_logging;
    // QSignalBlocker accepts a null object, so a page without an active view can still be patched.
    QSignalBlocker m_quiet;
};

QString fieldText(const DataSet& ARow, const char* AField)
{
    // A list opened without this column reads as empty text, and setFieldText skips such a column
    // in the same way, so the patches work with differing column sets.
    const Field* f = ARow.findField(QString::fromLatin1(AField));
    return f ? f->asString() : QString();
}

void setFieldText(DataSet& ARow, const char* AField, const QString& AText)
{
    if (Field* f = ARow.findField(QString::fromLatin1(AField)))
        f->setAsString(AText);
}

} // namespace

void TfrmZentaroCollection::reselectItems(const QList<qint64>& AIds)
{
    // Walking the rows moved the current row, which selects that row alone: the items stay
    // selected, in their order, for the next command.
    GridView* view = dbgList->activeView();
    const Query& list = *tabCollectionList;
    // With fewer than two items there is nothing to rebuild: the bookmark of the patch has already
    // brought the current row back.
    if (!view || !view->selectionModel() || !list.active() || AIds.size() < 2)
        return;
    // One pass maps each ID to its row, so the list is not searched again for every item. With IDs
    // 3, 7, 9 in rows 0, 1, 2 and AIds {9, 3}, row 2 is added to the selection first and row 0
    // second.
    QHash<qint64, int> rows;
    const int idField = list.fieldIndex(QStringLiteral("ID"));
    for (int row = 0; row < list.recordCount(); ++row)
        rows.insert(list.valueAt(row, idField).toLongLong(), row);
    // One change of the selection for all of them.
    QItemSelection items;
    for (qint64 id : AIds)
        if (const auto it = rows.constFind(id); it != rows.constEnd())
            items.select(dsCollectionList->index(it.value(), 0), dsCollectionList->index(it.value(), 0));
    // Rows widens each column 0 index to its whole row, and ClearAndSelect drops the single row
    // that the walk left selected.
    view->selectionModel()->select(items, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// May return null when no view is active; reselectItems and TLoadedRowsPatch both allow for that.
QItemSelectionModel* TfrmZentaroCollection::activeSelection() const
{
    GridView* view = dbgList->activeView();
    return view ? view->selectionModel() : nullptr;
}

void TfrmZentaroCollection::patchKeywordDates(const QList<qint64>& AIds)
{
    if (!tabCollectionList->active() || AIds.isEmpty())
        return;
    // The clock is read once, so all rows patched by one assignment carry the same time.
    const QDateTime now = QDateTime::currentDateTime();
    TLoadedRowsPatch patch(*tabCollectionList, FKeywordsChange, activeSelection());
    patch.run(AIds, [&now](DataSet& row) {
        if (Field* f = row.findField(QStringLiteral("RECORD_LAST_COLNECT_DATA_EDIT")))
            f->setValue(now);
    });
}

// Runs after a failed or stopped assignment as well as after a saved one, so that the keyword
// displays are read again in either case.
void TfrmZentaroCollection::afterKeywordAssignment()
{
    RunCommand([this] {
        SetDataSetKeywords();
        if (DMZentaroList)
            DMZentaroList->SetDataSetKeywordsInColl(true);
        // The number is a position in cbViewBy, so inserting or moving entries there means
        // changing this test too.
        if (cbViewBy->currentIndex() == 5)
            RefrestDataSetFilteredBy(true);
    });
}

void TfrmZentaroCollection::EditKeywords()
{
    if (!tabCollectionList->active() || tabCollectionList->isEmpty())
        return;
    // Pending edits are applied before the selection is read and the picker opens. The later patch
    // puts rows of this same list into edit and posts them, so no unfinished edit should be
    // waiting there.
    if (FDetailsEdit || FMainGridEdit)
        ApplyMainDataSet();
    const QList<qint64> ids = SelectedItemIds();
    if (ids.size() < 2)
        EditKeywordsSingle();
    else
        EditKeywordsMulti(ids);
}

// Works on the focused item, not on the selection. The item's present links are handed to the
// picker, and the accepted choice replaces them as a whole.
void TfrmZentaroCollection::EditKeywordsSingle()
{
    const qint64 item = focusedItemId();
    if (item <= 0)
        return;
    QStringList given;
    std::unique_ptr<TfrmZentaroMultiSelectKeywords> picker;
    if (!RunCommand([&] {
            for (qint64 id : KeywordLinks::ItemKeywordIds(*DMZentaro->FDConnection1, item))
                given << QString::number(id);
            picker = TfrmZentaroMultiSelectKeywords::CreateListID(given, 0);
        }))
        return;
    // The dialog runs outside any transaction, so none stays open while the user is choosing.
    // Cancelling returns before anything is written or refreshed.
    if (ExecAssignDialog(*picker) != QDialog::Accepted)
        return;
    // The choice is copied out because the picker is destroyed on the next line. An empty choice
    // is still written, since here it means that the item is to have no keywords.
    const QList<qint64> chosen = picker->IdsWith(1);
    picker.reset();
    const bool saved = RunCommand([&] {
        TZentaroTransaction tx(*DMZentaro->FDConnection1);
        KeywordLinks::ReplaceItemKeywords(tx, item, chosen);
        tx.commitAndAnnounce();
    });
    // The patch has its own RunCommand: if it fails, the links are committed all the same, and the
    // refresh below still runs.
    if (saved)
        RunCommand([&] { patchKeywordDates({item}); });
    afterKeywordAssignment();
}

// The picker starts without given keywords. Each one can be marked to add (1) or to remove (0),
// and RemoveExisting asks for the old links to be dropped; keywords with neither mark are left out
// of the choice.
void TfrmZentaroCollection::EditKeywordsMulti(const QList<qint64>& AIds)
{
    std::unique_ptr<TfrmZentaroMultiSelectKeywords> picker;
    if (!RunCommand([&] { picker = TfrmZentaroMultiSelectKeywords::CreateListID({}, 1); }))
        return;
    if (ExecAssignDialog(*picker) != QDialog::Accepted)
        return;
    TLinkChoice choice;
    choice.add = picker->IdsWith(1);
    choice.remove = picker->IdsWith(0);
    choice.removeExisting = picker->RemoveExisting();
    picker.reset();
    if (!choice.isEmpty()) {
        QList<qint64> changed;
        bool stopped = false;
        const bool saved = RunCommand([&] {
            TZentaroCollectionSelectionRun run(*this, int(AIds.size()));
            try {
                TZentaroTransaction tx(*DMZentaro->FDConnection1);
                // run.Step() is called through this callback during the assignment, and its result
                // decides whether the work goes on. A stop arrives below as EAssignmentStopped,
                // after the transaction has been unwound.
                changed = KeywordLinks::AssignToItems(tx, AIds, choice, [&run](int, int) { return run.Step(); });
                run.SetStatus(tr("Saving Records..."));
                tx.commitAndAnnounce();
                run.Finish();
            } catch (const EAssignmentStopped&) {
                stopped = true;  // the transaction rolled back: nothing changed
            }
        });
        // Both tests are needed. A stop is caught inside the lambda, so RunCommand still reports
        // success, and only stopped tells that nothing was committed.
        if (saved && !stopped)
            RunCommand([&] { patchKeywordDates(changed); });
        reselectItems(AIds);
    }
    afterKeywordAssignment();
    dbgList->setFocus();
}

void TfrmZentaroCollection::EditStatuses()
{
    if (!tabCollectionList->active() || tabCollectionList->isEmpty())
        return;
    if (FDetailsEdit || FMainGridEdit)
        ApplyMainDataSet();
    const QList<qint64> ids = SelectedItemIds();
    // Both variants return true only after a commit, so a cancelled, stopped or failed assignment
    // skips the reload of the list.
    const bool done = ids.size() < 2 ? EditStatusesSingle() : EditStatusesMulti(ids);
    if (done)
        refreshAfterStatusAssignment();
}

bool TfrmZentaroCollection::EditStatusesSingle()
{
    const qint64 item = focusedItemId();
    if (item <= 0)
        return false;
    TfrmZentaroMultiSelectStatus picker(this);
    picker.FID = QString::number(item);
    picker.FListType = 0;
    if (ExecAssignDialog(picker) != QDialog::Accepted)
        return false;
    // Closed before its lists were read: nothing was chosen.
    if (!picker.Loaded())
        return false;
    // One pass fills two pairs of lists. A system status adds its sysIndex and name, a status with
    // a colorIndex other than -1 its colour and name, and a status with both goes into both. A
    // system status with index 3 and no colour plus a plain one with colour 5 give STATUS_ID "3"
    // and STATUS_CUSTOM "5".
    QStringList sysIndexes, sysNames, colorIndexes, colorNames;
    QList<qint64> statusIds;
    for (const auto& s : picker.StatusesWith(1)) {
        statusIds << s.id;
        if (s.system) {
            sysIndexes << s.sysIndex.trimmed();
            sysNames << s.name.trimmed();
        }
        if (s.colorIndex != -1) {
            colorIndexes << QString::number(s.colorIndex);
            colorNames << s.name.trimmed();
        }
    }
    const bool saved = RunCommand([&] {
        TZentaroTransaction tx(*DMZentaro->FDConnection1);
        StatusAssignment::ReplaceItemStatuses(tx, item, statusIds);
        tx.commitAndAnnounce();
    });
    if (!saved)
        return false;
    RunCommand([&] {
        // The picker held the item's full set of statuses, so the texts are overwritten here and
        // not merged as in EditStatusesMulti.
        TLoadedRowsPatch patch(*tabCollectionList, FStatusChange, activeSelection());
        patch.run({item}, [&](DataSet& row) {
            setFieldText(row, "STATUS_ID", sysIndexes.join(QLatin1Char(',')));
            setFieldText(row, "STATUS_NAME", sysNames.join(QLatin1Char(',')));
            setFieldText(row, "STATUS_CUSTOM", colorIndexes.join(QLatin1Char(',')));
            setFieldText(row, "STATUS_CUSTOM_NAME", colorNames.join(QLatin1Char(',')));
        });
    });
    return true;
}

bool TfrmZentaroCollection::EditStatusesMulti(const QList<qint64>& AIds)
{
    TfrmZentaroMultiSelectStatus picker(this);
    picker.FListType = 1;
    if (ExecAssignDialog(picker) != QDialog::Accepted)
        return false;
    // Closed before its lists were read: nothing was chosen.
    if (!picker.Loaded())
        return false;
    FbExportRefreshMainDataSet = true;
    // The full entries are kept beside the plain IDs in choice: the links need only the ID, but
    // the patch below needs sysIndex and colorIndex.
    const auto add = picker.StatusesWith(1);
    const auto remove = picker.StatusesWith(0);
    TLinkChoice choice;
    for (const auto& s : add)
        choice.add << s.id;
    for (const auto& s : remove)
        choice.remove << s.id;
    choice.removeExisting = picker.RemoveExisting();
    if (choice.isEmpty())
        return false;
    bool stopped = false;
    const bool saved = RunCommand([&] {
        TZentaroCollectionSelectionRun run(*this, int(AIds.size()));
        try {
            TZentaroTransaction tx(*DMZentaro->FDConnection1);
            StatusAssignment::AssignToItems(tx, AIds, choice, [&run](int, int) { return run.Step(); });
            run.SetStatus(tr("Saving Records..."));
            tx.commitAndAnnounce();
            run.Finish();
        } catch (const EAssignmentStopped&) {
            stopped = true;
        }
    });
    // The selection is put back here too, so the user can repeat the command on the same items.
    if (!saved || stopped) {
        reselectItems(AIds);
        return false;
    }
    // The marks of the loaded items follow at once. An index is appended only when the text
    // does not hold it yet, so a later untick of that status takes its mark off.
    RunCommand([&] {
        TLoadedRowsPatch patch(*tabCollectionList, FStatusChange, activeSelection());
        patch.run(AIds, [&](DataSet& row) {
            // An empty choice has returned above, so reaching this with nothing to add or remove
            // means that only RemoveExisting was ticked. The items then have no status left and
            // all four texts are cleared.
            if (choice.add.isEmpty() && choice.remove.isEmpty()) {
                for (const char* f : {"STATUS_ID", "STATUS_NAME", "STATUS_CUSTOM", "STATUS_CUSTOM_NAME"})
                    setFieldText(row, f, QString());
                return;
            }
            // With removeExisting the texts are built from nothing. For a stored "1,3" and an
            // added system index 4, only 4 remains; without it, 4 joins 1 and 3.
            QString sys = choice.removeExisting ? QString() : fieldText(row, "STATUS_ID");
            QString colors = choice.removeExisting ? QString() : fieldText(row, "STATUS_CUSTOM");
            for (const auto& s : add) {
                if (s.system)
                    sys = StatusAssignment::AddSystemIndex(sys, s.sysIndex);
                if (s.colorIndex != -1)
                    colors = StatusAssignment::AddColorIndex(colors, QString::number(s.colorIndex));
            }
            // Removing is pointless after removeExisting, since the texts then hold only what was
            // just added.
            if (!choice.removeExisting)
                for (const auto& s : remove) {
                    if (s.system)
                        sys = StatusAssignment::RemoveSystemIndex(sys, s.sysIndex);
                    if (s.colorIndex != -1)
                        colors = StatusAssignment::RemoveColorIndex(colors, QString::number(s.colorIndex));
                }
            setFieldText(row, "STATUS_ID", sys);
            setFieldText(row, "STATUS_CUSTOM", colors);
        });
    });
    reselectItems(AIds);
    dbgList->setFocus();
    return true;
}

void TfrmZentaroCollection::refreshAfterStatusAssignment()
{
    RunCommand([this] {
        // When the status view does not take over the refresh, the main list is loaded again. The
        // filter state is read first, so that the reload works with the current settings.
        if (!SetViewByStatusGrid(true)) {
            ReloadScope scope(*this);
            ReadFilterState();
            SetDataSetMain(true, -1);
        }
        SetStatusDetails();
        SetStatusFilter();
    });
    dbgList->update();
}

void TfrmZentaroCollection::tvStatusListCHECKEDPropertiesEditValueChanged(qint64 AStatusId, bool AChecked)
{
    FStatusListCheckId = AStatusId;
    FStatusListCheckValue = AChecked;
    // The tick shows at once; it stays display state (the links are the truth).
    if (tabStatusList->active() && tabStatusList->locate(QStringLiteral("ID"), QVariant(AStatusId))) {
        const bool logging = tabStatusList->logChanges();
        // Change logging is off around the post, so the tick does not become a pending change of
        // the status list.
        tabStatusList->setLogChanges(false);
        tabStatusList->edit();
        tabStatusList->fieldByName(QStringLiteral("CHECKED")).setAsInteger(AChecked ? 1 : 0);
        tabStatusList->post();
        tabStatusList->setLogChanges(logging);
    }
    // Stopping and starting again measures the interval from the latest change, not from the
    // first.
    tmrStatusListCheck->stop();
    tmrStatusListCheck->start();
}

void TfrmZentaroCollection::tmrStatusListCheckTimer()
{
    // Makes the timer fire once for each tick; otherwise it would link or unlink again at every
    // interval.
    tmrStatusListCheck->stop();
    if (!tabCollectionList->active() || tabCollectionList->isEmpty() || FStatusListCheckId <= 0)
        return;
    // The status list may have moved to another row since the tick. SYS, SYS_INDEX and COLOR_INDEX
    // below are read from the current row, so it has to be the ticked status.
    if (!tabStatusList->active() || !tabStatusList->locate(QStringLiteral("ID"), QVariant(FStatusListCheckId)))
        return;
    THourglass hourglass;
    FbExportRefreshMainDataSet = true;
    // Status and tick are taken into locals, so the write and the patch below use the same pair
    // even if the members change meanwhile.
    const qint64 status = FStatusListCheckId;
    const bool link = FStatusListCheckValue;
    const bool system = tabStatusList->fieldByName(QStringLiteral("SYS")).asInteger() == 1;
    const QString sysIndex = tabStatusList->fieldByName(QStringLiteral("SYS_INDEX")).asString().trimmed();
    const QVariant colorValue = tabStatusList->fieldByName(QStringLiteral("COLOR_INDEX")).value();
    // A null colour becomes "-1", the mark for "no colour", so a single comparison below covers
    // both cases.
    const QString color = colorValue.isNull() ? QStringLiteral("-1") : colorValue.toString().trimmed();

    QList<qint64> ids = SelectedItemIds();
    if (ids.size() < 2)
        ids = {focusedItemId()};
    std::unique_ptr<HvxWaitBox> box;
    if (ids.size() > 1)
        box = WaitUi().showStatus(tr("Editing Records..."));

    const bool saved = RunCommand([&] {
        TZentaroTransaction tx(*DMZentaro->FDConnection2);
        if (link)
            StatusAssignment::LinkItems(tx, ids, status);
        else
            StatusAssignment::UnlinkItems(tx, ids, status);
        tx.commitAndAnnounce();
    });
    RunCommand([&] {
        if (!saved) {
            SetStatusDetails();  // the tick shows the links again
            return;
        }
        // A reload brings the new marks with it, so the rows are patched only when the list was
        // not reloaded here, and only for a status that shows a mark at all.
        if (!SetViewByStatusGrid(true)) {
            ReloadScope scope(*this);
            ReadFilterState();
            SetDataSetMain(true, -1);
        } else if (system || color != QLatin1String("-1")) {
            TLoadedRowsPatch patch(*tabCollectionList, FStatusChange, activeSelection());
            patch.run(ids, [&](DataSet& row) {
                if (system) {
                    const QString now = fieldText(row, "STATUS_ID");
                    setFieldText(row, "STATUS_ID", link ? StatusAssignment::AddSystemIndex(now, sysIndex)
                                                        : StatusAssignment::RemoveSystemIndex(now, sysIndex));
                } else {
                    const QString now = fieldText(row, "STATUS_CUSTOM");
                    setFieldText(row, "STATUS_CUSTOM", link ? StatusAssignment::AddColorIndex(now, color)
                                                            : StatusAssignment::RemoveColorIndex(now, color));
                }
            });
        }
        SetStatusFilter();
    });
    // The walk or the reload may have reduced the selection to one row. For a single item this
    // call returns at once.
    reselectItems(ids);
    dbgList->update();
}
