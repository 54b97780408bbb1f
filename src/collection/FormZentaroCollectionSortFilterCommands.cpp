// The collection page's "Advanced Sort" (the sort picker), "Filter Builder", "Clear Filter" and
// the diagnostics' "Pos. Res.".

#include "collection/FormZentaroCollection.h"

#include "collection/FormZentaroListFilterBuilder.h"
#include "collection/FormZentaroMultiSelectFieldsSortGrid.h"
#include "collection/ZentaroCollectionHeaderSort.h"
#include "collection/ZentaroCollectionListViews.h"
#include "collection/ZentaroCollectionPaneSupport.h"
#include "data/ZentaroCollectionFilter.h"
#include "data/ZentaroSave.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/HvxTDI.h"
#include "platform/data/Query.h"
#include "platform/ui/CriteriaEditor.h"
#include "platform/ui/GridView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

// Runs the commands that reorder, narrow or reset the collection list, plus a printout of window
// measurements. Sorting and the filter builder ask through a dialog and change the page's fields
// only once it is accepted. The fields are then applied inside RunCommand, either by sorting the
// loaded rows or by ReadFilterState followed by SetDataSetMain, in that order.
// createSortFilterCommands must run before retranslateSortFilterCommands, which uses the actions
// and the button it creates.
std::function<int(QDialog&)> TfrmZentaroCollection::ExecSortFilterDialog = [](QDialog& ADialog) { return ADialog.exec(); };

void TfrmZentaroCollection::createSortFilterCommands()
{
    auto action = [this](QAction*& a, const char* name, const QString& symbol) {
        a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setIcon(CollectionSymbolIcon(symbol, QColor(0x2b, 0x6c, 0xb0)));
        addAction(a);
    };
    action(acnAdvancedSort, "acnAdvancedSort", QStringLiteral("\u21C5"));
    action(acnFilterBuilder, "acnFilterBuilder", QStringLiteral("\u2A01"));
    action(acnClearSearch, "acnClearSearch", QStringLiteral("\u2715"));
    acnClearSearch->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X));
    // The shortcut works while the focus is on the page or one of its children. That depends on
    // the action having been added to the page, which the lambda above does.
    acnClearSearch->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(acnAdvancedSort, &QAction::triggered, this, [this] { acnAdvancedSortExecute(); });
    connect(acnFilterBuilder, &QAction::triggered, this, [this] { acnFilterBuilderExecute(); });
    connect(acnClearSearch, &QAction::triggered, this, [this] { acnClearSearchExecute(); });
    connect(btnFilterBuilderCustomize, &QPushButton::clicked, this, [this] { btnFilterBuilderCustomizeClick(); });

    btnPosRes = new QPushButton(tsDebugged);
    btnPosRes->setObjectName(QStringLiteral("btnPosRes"));
    // If the tab has some other kind of layout, the button remains a child of the tab but no
    // layout places it.
    if (auto* layout = qobject_cast<QVBoxLayout*>(tsDebugged->layout()))
        layout->insertWidget(0, btnPosRes, 0, Qt::AlignLeft);
    connect(btnPosRes, &QPushButton::clicked, this, [this] { btnPosResClick(); });
}

void TfrmZentaroCollection::retranslateSortFilterCommands()
{
    acnAdvancedSort->setText(tr("Advanced Sort"));
    acnFilterBuilder->setText(tr("Filter Builder"));
    acnClearSearch->setText(tr("Clear Filter"));
    for (QAction* a : {acnAdvancedSort, acnFilterBuilder, acnClearSearch})
        a->setToolTip(a->text());
    // Replaces the tooltip the loop has just set, so it must come after it. The shortcut is shown
    // in the platform's notation, for example "Clear Filter (Ctrl+Alt+X)".
    acnClearSearch->setToolTip(tr("Clear Filter") + QStringLiteral(" (")
                               + acnClearSearch->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')'));
    btnPosRes->setText(tr("Pos. Res."));
}

// ---------------------------------------------------------------------------------------------
// Advanced sort

void TfrmZentaroCollection::resortLoadedRows()
{
    // Rebuilds the key lists from the fields on each call, dropping keys without a sort term or
    // without a column in the list. The order of FSortFields is kept, as it decides which key
    // sorts first.
    QStringList keys, desc;
    for (const QString& k : std::as_const(FSortFields)) {
        const QString upper = k.trimmed().toUpper();
        if (CollectionSortTerm(upper).isEmpty())
            continue;
        // For COU_ID the column looked for is COU_NAME, yet the key handed to the sort remains
        // COU_ID.
        if (tabCollectionList->findField(upper == QLatin1String("COU_ID") ? QStringLiteral("COU_NAME") : upper)) {
            keys << upper;
            if (FSortDescFields.contains(k, Qt::CaseInsensitive))
                desc << upper;
        }
    }
    SortDataSet(tabCollectionList, keys, desc);
}

void TfrmZentaroCollection::acnAdvancedSortExecute()
{
    QList<TfrmZentaroMultiSelectFieldsSortGrid::TSortRow> rows;
    TCollectionSortSettings settings;
    {
        // The picker is destroyed at the end of this block, so its rows and settings are copied
        // out before the list is sorted or read again.
        TfrmZentaroMultiSelectFieldsSortGrid picker(this);
        picker.FGridView = dbgList->tvListDetails;
        picker.FSortFields = FSortFields;
        picker.FSortDescFields = FSortDescFields;
        if (ExecSortFilterDialog(picker) != QDialog::Accepted)
            return;
        rows = picker.SelectedRows();
        settings = picker.FSortSettings;
    }
    // Reached only after the dialog was accepted, so cancelling keeps the old order. Accepting
    // with no rows leaves all three lists empty.
    FSortFields.clear();
    FSortAscFields.clear();
    FSortDescFields.clear();
    for (const auto& row : std::as_const(rows)) {
        const QString key = TfrmZentaroMultiSelectFieldsSortGrid::SortKey(row.field, settings);
        // The first row for a key wins. If TITLE comes first ascending and later again descending,
        // only the ascending one is kept.
        if (key.isEmpty() || FSortFields.contains(key, Qt::CaseInsensitive))
            continue;
        // Each key goes into FSortFields, which holds the precedence, and into exactly one of the
        // two direction lists.
        FSortFields << key;
        (row.descending ? FSortDescFields : FSortAscFields) << key;
    }
    RunCommand([this] {
        if (!tabCollectionList->active())
            return;
        // Sorting in memory is right only when the page holds every item. With 250 items and rows
        // 1 to 100 loaded, the first 100 in the new order may include items that are not on the
        // page.
        if (!CollectionHeaderSort::AllItemsLoaded(FRecCount, dbeParItemsFrom->value(), dbeParItemsTo->value())) {
            // Not every filtered item is on the page: the page is read again in the new order.
            QCoreApplication::processEvents();
            ReloadScope scope(*this);
            ReadFilterState();
            SetDataSetMain(true, -1);
            return;
        }
        resortLoadedRows();
    });
    // Both views are marked, whichever is in use, and also when the list was not active and
    // nothing was sorted.
    HighlightSortColumns(dbgList->tvListDetails, FSortFields);
    HighlightSortColumns(dbgList->tvListDetailsPicture, FSortFields);
    SetNumberOfRecordsCaption(true);
}

// ---------------------------------------------------------------------------------------------
// Filter builder

void TfrmZentaroCollection::btnFilterBuilderCustomizeClick()
{
    acnFilterBuilder->trigger();
}

void TfrmZentaroCollection::acnFilterBuilderExecute()
{
    const std::unique_ptr<TfrmZentaroListFilterBuilder> dialog = TfrmZentaroListFilterBuilder::CreateType(fbtMain);
    // The dialog opens with the conditions of the last accepted filter; an empty stream leaves it
    // as created.
    if (!FmsFilterBuilder.isEmpty())
        dialog->FilterBuilder->loadFromStream(FmsFilterBuilder);
    if (ExecSortFilterDialog(*dialog) != QDialog::Accepted)
        return;
    const QString text = dialog->FilterBuilder->filterText().trimmed();
    // An unchanged filter ends here, so neither the rows nor the enabling switch are touched.
    if (text == FFilterBuilderText.trimmed())
        return;
    // The lambda refers to the local dialog and text, so RunCommand has to finish with it before
    // this method returns.
    RunCommand([&] {
        ReloadScope scope(*this);
        panFilterBuilder->show();
        {
            // Set here, not by the user: the switch's own reload stays out.
            const QSignalBlocker block(chkFilterBuilderEnabled);
            chkFilterBuilderEnabled->setChecked(true);
        }
        labFilterBuilderText->setText(dialog->FilterBuilder->filterCaption().trimmed());
        labFilterBuilderText->setToolTip(labFilterBuilderText->text());
        labFilterBuilderText->show();
        // The text is what the next run is compared with, the stream is what the dialog is filled
        // from; both must be replaced together, and before ReadFilterState.
        FFilterBuilderText = text;
        FmsFilterBuilder = dialog->FilterBuilder->saveToStream();
        ReadFilterState();
        SetDataSetMain(true, -1);
    });
    SetNumberOfRecordsCaption(true);
}

// ---------------------------------------------------------------------------------------------
// Clear Filter

void TfrmZentaroCollection::acnClearSearchExecute()
{
    // The builder's panel counts as a filter as long as it has not been hidden, even when its
    // switch is off. Clearing then takes the full path below, which also removes the builder's
    // conditions.
    if (!FMainFilterActive && !FQuickFilterActive && panFilterBuilder->isHidden()) {
        // Nothing filters: the inputs are emptied, nothing is read again.
        ResetSearch();
        FFilterString.clear();
        return;
    }
    // Everything that filters is emptied before ReadFilterState, so that the reload works from the
    // cleared inputs.
    RunCommand([this] {
        ReloadScope scope(*this);
        ResetSearch();
        FFilterString.clear();
        FFilterBuilderText.clear();
        FmsFilterBuilder.clear();
        panFilterBuilder->hide();
        {
            // Blocked for the same reason as in the filter builder: the one reload below covers
            // all the changes.
            const QSignalBlocker block(chkFilterBuilderEnabled);
            chkFilterBuilderEnabled->setChecked(false);
        }
        labFilterBuilderText->clear();
        if (FQuickFilterActive)
            ClearViewByChecks();
        ReadFilterState();
        SetDataSetMain(true, -1);
        // Comes last, after the quick-filter ticks are cleared and the rows are read.
        ApplyViewByStatusChecks();
    });
    SetNumberOfRecordsCaption(true);
}

// ---------------------------------------------------------------------------------------------
// Diagnostics

void TfrmZentaroCollection::btnPosResClick()
{
    // Without a main form, the window that contains this page is measured instead.
    QWidget* main = HvxTDIMainFormWidget();
    if (!main)
        main = window();
    const QScreen* screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    // Without any screen the size is invalid and both screen lines print -1.
    const QSize desktop = screen ? screen->size() : QSize();
    DebugLine(QString());
    DebugLine(main->isMaximized() ? QStringLiteral("Maximized") : QStringLiteral("Normal"));
    // frameGeometry() includes the window's title bar and borders, while width() and height()
    // further down cover only the area inside them. Left and Top refer to the outer frame as well.
    DebugLine(QStringLiteral("Width: ") + QString::number(main->frameGeometry().width()));
    DebugLine(QStringLiteral("Height: ") + QString::number(main->frameGeometry().height()));
    DebugLine(QStringLiteral("Client Width: ") + QString::number(main->width()));
    DebugLine(QStringLiteral("Client Height: ") + QString::number(main->height()));
    DebugLine(QStringLiteral("Left: ") + QString::number(main->frameGeometry().left()));
    DebugLine(QStringLiteral("Top: ") + QString::number(main->frameGeometry().top()));
    DebugLine(QStringLiteral("Screen Width: ") + QString::number(desktop.width()));
    DebugLine(QStringLiteral("Screen Height: ") + QString::number(desktop.height()));
}
