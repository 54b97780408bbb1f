// The collection page's display settings (money format, user captions, scroll bars, managed
// events), its view settings in General.ini with the view buttons, and its grid layouts.

#include "collection/FormZentaroCollection.h"

#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ini/IniFile.h"
#include "collection/ZentaroCollectionListViews.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PropertyGrid.h"
#include "platform/ui/Backstage.h"
#include "platform/ui/Ribbon.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// SetCurrencyFormat looks these names up with findField and skips the ones a query lacks, so one
// list serves both overviews and the main list. SUM_SALE_PURCHASE_SUM stays out because just the
// two overviews are asked for it.
const char* const kMoneySumColumns[] = {"SUM_VALUE_SELL",    "SUM_VALUE_PRICE",   "SUM_VALUE_ESTIMATE_VALUE",
                                        "SUM_VALUE_CATALOG", "SUM_VALUE_CATALOG_2", "SUM_PURCHASE_SUM",
                                        "SUM_SALE_SUM"};

// The six fields with a user caption: field, user caption, default caption, item of the
// search-field choice.
struct RenamedField
{
    // Serves twice: as the column name in tabCollectionList and as the row name in vgDetails.
    const char* field;
    // A pointer to the settings member, not a copy of its text, so a caption changed in Settings
    // shows at the next SetCustomFieldName.
    QString TSettings::*user;
    // QT_TRANSLATE_NOOP merely marks the text for translation. The lookup happens in
    // renamedCaption at each call, so it follows the language in force then.
    const char* caption;
    // A zero-based position in dbeFilterFields. Inserting or moving items in that combo means
    // changing these numbers too, or a caption lands on the wrong field.
    int searchItem;
};

const RenamedField kRenamedFields[] = {
    {"CUSTOM_CODE", &TSettings::RenameCustomCode, QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Custom Code"), 10},
    {"CATALOG_NUMBER", &TSettings::RenameCatalog, QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Catalog No."), 12},
    {"CATALOG_NUMBER_2", &TSettings::RenameCatalog2, QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Catalog 2 No."), 13},
    {"CUSTOM1", &TSettings::RenameCustom1, QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Custom 1"), 15},
    {"CUSTOM2", &TSettings::RenameCustom2, QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Custom 2"), 16},
    {"CUSTOM3", &TSettings::RenameCustom3, QT_TRANSLATE_NOOP("TfrmZentaroCollection", "Custom 3"), 17},
};

// A caption made of spaces counts as none: "  " trims to empty and gives the translated default,
// while " Grade " gives "Grade".
QString renamedCaption(const RenamedField& f)
{
    const QString user = (Settings->*(f.user)).trimmed();
    return user.isEmpty() ? QCoreApplication::translate("TfrmZentaroCollection", f.caption).trimmed() : user;
}


} // namespace

// ---------------------------------------------------------------------------------------------
// Display settings

void TfrmZentaroCollection::SetCurrencyFormat()
{
    const QString format = Settings->DisplayFormatShow;
    // The cumulative overview and its totals (with the sales less the purchases).
    for (Query* overview : {tabCumulative, tabCumulativeTotal}) {
        // An overview that is missing or closed is skipped, so a format changed meanwhile reaches
        // it when this runs again with the query open.
        if (!overview || !overview->active())
            continue;
        for (const char* name : kMoneySumColumns)
            if (Field* f = overview->findField(QString::fromLatin1(name)))
                f->setDisplayFormat(format);
        if (Field* f = overview->findField(QStringLiteral("SUM_SALE_PURCHASE_SUM")))
            f->setDisplayFormat(format);
    }
    // Comes before the test on the main list, so the bottom grids get the format even while
    // tabCollectionList is closed.
    SetBottomGridsCurrencyFormat();
    if (!tabCollectionList->active())
        return;
    for (const char* name : kMoneySumColumns)
        if (Field* f = tabCollectionList->findField(QString::fromLatin1(name)))
            f->setDisplayFormat(format);
}

// Pushes each caption to every place that shows the field: list column, details row and
// search-field choice, plus the two "by" choices for CUSTOM3. Each target is tested by itself, so
// the call works while the list is closed or a control is not there yet.
void TfrmZentaroCollection::SetCustomFieldName()
{
    for (const RenamedField& f : kRenamedFields) {
        const QString caption = renamedCaption(f);
        const QString field = QString::fromLatin1(f.field);
        if (tabCollectionList->active())
            if (Field* column = tabCollectionList->findField(field))
                column->setDisplayLabel(caption);
        if (vgDetails && vgDetails->rowNames().contains(field))
            vgDetails->setCaption(field, caption);
        // The item is renamed only if the combo is already long enough: item 17 needs at least 18
        // entries. A combo filled later needs another call.
        if (dbeFilterFields && f.searchItem < dbeFilterFields->count())
            dbeFilterFields->setItemText(f.searchItem, caption);
        // Item 19 is the CUSTOM3 entry in both this combo and cbCumulativeBy, so the two must keep
        // that position in common. The count test holds off until 20 items are there.
        if (cbViewBy && qstrcmp(f.field, "CUSTOM3") == 0 && cbViewBy->count() > 19)
            cbViewBy->setItemText(19, caption);
        if (cbCumulativeBy && qstrcmp(f.field, "CUSTOM3") == 0 && cbCumulativeBy->count() > 19)
            cbCumulativeBy->setItemText(19, caption);
    }
}

void TfrmZentaroCollection::SetScrollbarMode()
{
    const ui::ScrollbarMode mode = GetScrollbarMode(Settings->ScrollbarMode);
    // The main list keeps a scroll bar mode per view, so the four views are set one by one,
    // whichever is active.
    for (int view = 0; view < 4; ++view)
        dbgList->view(view)->setScrollbarMode(mode);
    // These grids may still be null; one created later gets the mode at the next call.
    for (GridView* grid : {dbgQuantites, dbgPurchased, dbgSales, dbgCumulative})
        if (grid)
            grid->setScrollbarMode(mode);
    if (vgCumulativeTotal)
        ui::applyScrollbarMode(vgCumulativeTotal, mode);
}

void TfrmZentaroCollection::MngGridEvents(bool AEnable)
{
    // The flag is read by handlers elsewhere on the page too: cbViewByPropertiesEditValueChanged
    // returns at once while it is off.
    FGridEvents = AEnable;
    // The details grid follows the main list only while the events are on.
    vgDetails->setSourceModel(AEnable ? dsCollectionList : nullptr);
    // With no current row the list may answer a negative number; qMax turns it into row 0, so the
    // details grid is never given a negative row.
    if (AEnable)
        vgDetails->setSourceRow(qMax(0, dbgList->currentRow()));
    // (The change handler of cbCumulativeBy runs only while the events are on.)
}

// ---------------------------------------------------------------------------------------------
// The list views

void TfrmZentaroCollection::SetActiveListView(int AView)
{
    // The checked range protects the array accesses below, which use AView as an index without
    // further tests.
    if (AView < 0 || AView > 3)
        return;
    // Must be set before applyGridLines runs, since that method takes the view to change from
    // FActiveView and not from a parameter.
    FActiveView = AView;
    dbgList->setActiveView(AView);
    // The order of this list is the view number: position 0 belongs to view 0 and so on. The check
    // marks and the ribbon icon below both rely on it.
    const QList<QAction*> views = {btnCollectionGridViewDetail, btnCollectionGridViewDetailPicture,
                                   btnCollectionGridViewCardDetailPicture, btnCollectionGridViewCardPicture};
    for (int i = 0; i < views.size(); ++i)
        views[i]->setChecked(i == AView);
    if (FRibbon)
        if (QToolButton* sub = FRibbon->button(QStringLiteral("btnCollectionTableView")))
            sub->setIcon(views[AView]->icon());
    // Passes the stored value back in, so nothing changes in FGridLines; the call is made for its
    // effect on the grid.
    applyGridLines(FGridLines[size_t(AView)]);
    // Views 0 and 1 have an indicator and a footer, views 2 and 3 are cards with an automatic
    // width. Each pair has its own two-entry array, hence the offset: view 3 reads
    // FCardAutoWidth[1].
    if (AView <= 1) {
        dbgList->setShowIndicator(AView, FIndicator[size_t(AView)]);
        dbgList->setFooterVisible(AView, FFooter[size_t(AView)]);
    } else {
        dbgList->setCardAutoWidth(AView, FCardAutoWidth[size_t(AView - 2)]);
    }
    // View 0 has no picture size, so the array starts at view 1: view 1 reads entry 0 and view 3
    // reads entry 2.
    if (AView >= 1)
        dbgList->setPictureSize(AView, FPictureSize[size_t(AView - 1)]);
}

// Records the choice for the active view alone; the other views keep theirs and get it back when
// SetActiveListView switches to them.
void TfrmZentaroCollection::applyGridLines(bool AOn)
{
    if (FActiveView >= 0 && FActiveView <= 3)
        FGridLines[size_t(FActiveView)] = AOn;
    if (FActiveView >= 0 && FActiveView <= 3)
        dbgList->setShowGridLines(FActiveView, AOn);
}

// Takes the view as a parameter instead of using the active one, which lets ApplyViewSettings set
// the sizes of views 1 to 3 in a row. Sizes run from 0 to 2; anything else leaves both the field
// and the grid as they were.
void TfrmZentaroCollection::applyPictureSize(int AView, int ASize)
{
    if (ASize < 0 || ASize > 2 || AView < 1 || AView > 3)
        return;
    FPictureSize[size_t(AView - 1)] = ASize;
    dbgList->setPictureSize(AView, ASize);
}

void TfrmZentaroCollection::applyPictureQuality(int AQuality)
{
    if (AQuality == 0 || AQuality == 1) {
        FPictureQuality = AQuality;
        dbgList->setPictureQuality(AQuality);
    }
}

void TfrmZentaroCollection::SetDetailsVisible(bool AVisible)
{
    FDetailsVisible = AVisible;
    panRightDetail->setVisible(AVisible);
    acnShowDetail->setChecked(AVisible);
}

void TfrmZentaroCollection::SetDetailsBottomVisible(bool AVisible)
{
    // The bottom pane is never hidden: "shown" is open, otherwise it keeps its tab row.
    SetBottomDetailCollapsed(!AVisible);
}

void TfrmZentaroCollection::acnShowDetailsBottomExecute()
{
    // One toggle with the arrow, by the arrow's tag: 0 open, 1 collapsed.
    switch (imgbtnBottomDetails->property("Tag").toInt()) {
    case 0: SetBottomDetailCollapsed(true); break;
    case 1: SetBottomDetailCollapsed(false); break;
    // Triggering a checkable action has already flipped its mark, so with an unexpected tag the
    // mark is set back to the pane's real state. A missing tag reads as 0 and takes the collapse
    // branch.
    default: acnShowDetailsBottom->setChecked(FDetailsBottomVisible); break;
    }
}

// ---------------------------------------------------------------------------------------------
// View settings

TCollectionViewSettings TfrmZentaroCollection::ViewSettings() const
{
    // The counterpart of ApplyViewSettings: a setting added to one has to be added to the other,
    // and to the ini reading and writing, or it is lost between sessions.
    TCollectionViewSettings v;
    v.details = FDetailsVisible;
    v.detailsBottom = FDetailsBottomVisible;
    v.card1AutoWidth = FCardAutoWidth[0];
    v.card2AutoWidth = FCardAutoWidth[1];
    for (size_t i = 0; i < 4; ++i)
        v.gridLines[i] = FGridLines[i];
    v.indicator[0] = FIndicator[0];
    v.indicator[1] = FIndicator[1];
    v.sortFields = FSortFields;
    v.sortAscFields = FSortAscFields;
    v.sortDescFields = FSortDescFields;
    // An active view outside 0 to 3 is stored as 0, so the file always receives a number that
    // SetActiveListView accepts.
    v.view = FActiveView >= 0 && FActiveView <= 3 ? FActiveView : 0;
    v.picture1Size = FPictureSize[0];
    v.picture2Size = FPictureSize[1];
    v.picture3Size = FPictureSize[2];
    v.pictureQuality = FPictureQuality;
    v.quantitiesHideEmptyRecords = FQuantitiesHideEmpty;
    v.quantitiesChangeStatuses = FQuantitiesChangeStatuses;
    return v;
}

void TfrmZentaroCollection::ApplyViewSettings(const TCollectionViewSettings& v)
{
    SetDetailsVisible(v.details);
    SetDetailsBottomVisible(v.detailsBottom);
    // These assignments just fill the fields. The grid sees them when SetActiveListView runs at
    // the end, which is why the view is chosen last.
    FCardAutoWidth = {v.card1AutoWidth, v.card2AutoWidth};
    for (size_t i = 0; i < 4; ++i)
        FGridLines[i] = v.gridLines[i];
    FIndicator = {v.indicator[0], v.indicator[1]};
    FSortFields = v.sortFields;
    FSortAscFields = v.sortAscFields;
    FSortDescFields = v.sortDescFields;
    // A size or quality outside the table changes nothing.
    applyPictureSize(1, v.picture1Size);
    applyPictureSize(2, v.picture2Size);
    applyPictureSize(3, v.picture3Size);
    applyPictureQuality(v.pictureQuality);
    FQuantitiesHideEmpty = v.quantitiesHideEmptyRecords;
    FQuantitiesChangeStatuses = v.quantitiesChangeStatuses;
    // The quantity options are set without running their handlers.
    for (auto [box, on] : {std::pair{chkQuantitesHide, FQuantitiesHideEmpty},
                           std::pair{chkQuantitesChangeStatuses, FQuantitiesChangeStatuses}}) {
        if (!box)
            continue;
        // Lives for one pass of the loop, so each box sends its signals again as soon as its own
        // mark is set.
        const QSignalBlocker blocker(box);
        box->setChecked(on);
    }
    // The four view buttons go up, the chosen one down; another value leaves the designed
    // view with no button down.
    for (QAction* a : {btnCollectionGridViewDetail, btnCollectionGridViewDetailPicture,
                       btnCollectionGridViewCardDetailPicture, btnCollectionGridViewCardPicture})
        a->setChecked(false);
    // Carries out the stored grid lines, indicator and card width for the chosen view. The other
    // views receive theirs when they are first shown.
    if (v.view >= 0 && v.view <= 3)
        SetActiveListView(v.view);
}

// AMode 0 saves and 1 loads; other values do nothing.
void TfrmZentaroCollection::LoadSaveViewSettings(int AMode)
{
    if (AMode != 0 && AMode != 1)
        return;
    const QString path = Settings->IniGeneralUserSettings;
    if (AMode == 1) {
        if (path.isEmpty()) {
            // Without a settings file the page still gets a defined state, the default values of
            // TCollectionViewSettings, rather than keeping whatever it showed.
            ApplyViewSettings(TCollectionViewSettings());
            return;
        }
        const IniFile ini(path);
        ApplyViewSettings(ReadCollectionViewSettings(ini));
        return;
    }
    if (path.isEmpty())
        return;
    IniFile ini(path);
    WriteCollectionViewSettings(ini, ViewSettings());
    ini.updateFile();
}

void TfrmZentaroCollection::SetButtons(int ARefreshType)
{
    // Only -1 and 0 refresh the buttons; callers with another refresh type leave them untouched.
    if (ARefreshType != -1 && ARefreshType != 0)
        return;
    auto set = [](QAction* a, bool enabled, bool down) {
        a->setEnabled(enabled);
        a->setChecked(down);
    };
    auto sizes = [this](bool large, bool medium, bool small) {
        acnGridPictureLarge->setChecked(large);
        acnGridPictureMedium->setChecked(medium);
        acnGridPictureSmall->setChecked(small);
    };
    switch (FActiveView) {
    case 0:
    case 1: {
        const size_t v = size_t(FActiveView);
        // Of the two table views, just view 1 has pictures. In view 0 the size marks keep their
        // last state and the actions are disabled further down.
        FPictureSizeMenuEnabled = FActiveView == 1;
        set(acnShowGridLines, true, FGridLines[v]);
        set(acnAutoWidth, false, false);
        set(acnShowIndicator, true, FIndicator[v]);
        set(acnGridShowFooter, true, FFooter[v]);
        if (FActiveView == 1) {
            // The mark is derived from the row height, not from the stored size: 130 marks large,
            // 100 medium and 80 small. Another height leaves all three unmarked, so a changed
            // height in CollectionPictureRowHeight must be changed here as well.
            const int height = CollectionPictureRowHeight(FPictureSize[0]);
            sizes(height == 130, height == 100, height == 80);
        }
        break;
    }
    case 2:
    case 3: {
        const size_t v = size_t(FActiveView);
        FPictureSizeMenuEnabled = true;
        set(acnShowGridLines, true, FGridLines[v]);
        set(acnAutoWidth, true, FCardAutoWidth[v - 2]);
        set(acnShowIndicator, false, false);
        set(acnGridShowFooter, false, false);
        // Cards measure the picture in lines, with a separate function per view. Large is 8 and
        // medium 6 in both, but small is 5 lines in view 2 and 4 in view 3.
        const int lines = FActiveView == 2 ? CollectionCardDetailsPictureLines(FPictureSize[1])
                                           : CollectionCardPicturePictureLines(FPictureSize[2]);
        sizes(lines == 8, lines == 6, lines == (FActiveView == 2 ? 5 : 4));
        break;
    }
    default:
        break;
    }
    // Runs for every view, after the switch has decided the flag; an active view outside 0 to 3
    // keeps the flag from before.
    for (QAction* a : {acnGridPictureLarge, acnGridPictureMedium, acnGridPictureSmall})
        a->setEnabled(FPictureSizeMenuEnabled);
    if (FRibbon)
        if (QToolButton* sub = FRibbon->button(QStringLiteral("btnCollectionImageSize")))
            sub->setEnabled(FPictureSizeMenuEnabled);
    acnGridPictureQualitySmall->setChecked(FPictureQuality == 0);
    acnGridPictureQualityLarge->setChecked(FPictureQuality == 1);
}

// ---------------------------------------------------------------------------------------------
// Grid layouts

void TfrmZentaroCollection::StoreRestoreGridLayouts(int AType, int AKind)
{
    THourglass hourglass;
    // The four list views; the bottom grids and the cumulative overview join with their
    // panes. A missing or unwritable file leaves the views as they are.
    try {
        // Has its own try block, so a failure here does not keep the bottom grids and the
        // cumulative overview from being handled.
        dbgList->StoreRestoreGridLayouts(AType, AKind, Settings->IniGridUserSettings, Settings->IniGridUserSettingsDefault);
    } catch (const std::exception& e) {
        qWarning("Grid layout not stored or restored: %s", e.what());
    }
    StoreRestoreBottomGridLayouts(AType, AKind);
    // The cumulative overview: stored and restored with the list views; its designed layout
    // comes back with every restore of the designed layouts.
    try {
        const QString section = QStringLiteral("tvCumulative");
        if (dbgCumulative && AType == 0) {
            // Type 0 stores the current layout in the user's file.
            IniFile ini(Settings->IniGridUserSettings);
            dbgCumulative->saveLayout(ini, section);
            ini.updateFile();
        } else if (dbgCumulative && AType == 1) {
            {
                // Type 1 first records the layout the grid has now as the designed one, then
                // applies the user's. In the reverse order the user's layout would be saved as the
                // designed one, so this type belongs to a moment when the grid is still as
                // designed.
                IniFile designed(Settings->IniGridUserSettingsDefault);
                dbgCumulative->saveLayout(designed, section);
                designed.updateFile();
            }
            dbgCumulative->restoreLayout(IniFile(Settings->IniGridUserSettings), section);
        } else if (dbgCumulative && AType == 2) {
            // Type 2 reads what an earlier type 1 wrote, and leaves the user's file unchanged.
            dbgCumulative->restoreLayout(IniFile(Settings->IniGridUserSettingsDefault), section);
        }
    } catch (const std::exception& e) {
        qWarning("Grid layout not stored or restored: %s", e.what());
    }
}
