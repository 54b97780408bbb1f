// The collection page's filter state: what the filter panel and the quick filters hold, read
// into FFilterState; the panel's active colours; the caption of the active quick filters; the
// open states of the filter panel and the bottom pane.

#include "collection/FormZentaroCollection.h"

#include "collection/ZentaroCollectionBottomPane.h"
#include "collection/ZentaroCollectionFilterPanel.h"
#include "collection/ZentaroCollectionQuickFilterPane.h"
#include "framework/HvxSettings.h"
#include "platform/data/Query.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSplitter>

// Draws the picture in memory and returns it as encoded JPEG bytes, so no image file is needed.
QByteArray CollectionNoPictureJpeg()
{
    // A plain coin outline on white, 175 x 175.
    QImage image(175, 175, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 4));
    p.setBrush(QColor(0xF2, 0xF2, 0xF2));
    // Both circles share the centre of the image: 22.5 + 130 / 2 and 37.5 + 100 / 2 are each 87.5,
    // half of 175. A changed size needs a matching offset.
    p.drawEllipse(QRectF(22.5, 22.5, 130, 130));
    p.setPen(QPen(QColor(0xD8, 0xD8, 0xD8), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(37.5, 37.5, 100, 100));
    // Painting ends before the image is encoded, so the painter no longer holds the image when
    // save() reads it.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

// Refreshes FFilterState in place from the two check lists, the panel and the settings. The same
// object is reused on each call, so the lists are cleared before they are filled; otherwise ticks
// from the previous call would remain.
void TfrmZentaroCollection::ReadFilterState()
{
    TCollectionFilterState& s = FFilterState;
    // Status tree: the ticked rows in the tree's order.
    s.statusListOpen = tabViewByStatusList->active();
    s.statusChecked.clear();
    // A closed list leaves statusChecked empty, just as an open list without ticks does;
    // statusListOpen tells the two cases apart.
    if (s.statusListOpen) {
        const int id = tabViewByStatusList->fieldIndex(QStringLiteral("ID"));
        const int checked = tabViewByStatusList->fieldIndex(QStringLiteral("CHECKED"));
        for (int row = 0; row < tabViewByStatusList->recordCount(); ++row)
            if (tabViewByStatusList->valueAt(row, checked).toInt() == 1)
                s.statusChecked << tabViewByStatusList->valueAt(row, id).toLongLong();
    }
    // "View by" list.
    s.viewByIndex = GetViewByIndex();
    s.viewByChecked.clear();
    // The words are stored in the current language because the "view by" list marks its special
    // rows by these translated words, not by numbers.
    s.allWord = tr("all");
    s.undefinedWord = tr("undefined");
    // The ids are kept as text here, unlike the numeric status ids, since an id can be a word. If
    // ID or CHECKED is missing, the list stays empty.
    if (tabFilteredBy->active()) {
        const int id = tabFilteredBy->fieldIndex(QStringLiteral("ID"));
        const int checked = tabFilteredBy->fieldIndex(QStringLiteral("CHECKED"));
        if (id >= 0 && checked >= 0)
            for (int row = 0; row < tabFilteredBy->recordCount(); ++row)
                if (tabFilteredBy->valueAt(row, checked).toInt() == 1)
                    s.viewByChecked << tabFilteredBy->valueAt(row, id).toString();
    }
    // Panel: advanced inputs, search field and mode, filter builder.
    FFilterPanel->readInputs(s);
    s.sortCatalogNoAsInteger = Settings->SortCatalogNoAsInteger;
    // Search box: the text of the last search.
    s.searchText = FFilterString;
    s.builderText = FFilterBuilderText;
}

// Uses FFilterState as it was last filled, so after a change in the controls ReadFilterState() has
// to run first for the state's part of the answer to be current.
void TfrmZentaroCollection::SetMainFilterActive()
{
    // What the last built filter holds counts too (a filter set without the controls).
    FMainFilterActive = FFilterPanel->inputsActive() || CollectionMainFilterActive(FFilterState);
    FFilterPanel->showActive(FMainFilterActive);
}

int TfrmZentaroCollection::GetViewByIndex() const
{
    return FQuickFilterPane->GetViewByIndex();
}

// Builds the caption from the ticked rows of both lists and derives FQuickFilterActive from it.
// With Mint and Proof ticked in the status list, and France ticked under a "view by" choice of
// Country, the text is "Status: Mint, Proof; Country: France". A list that is closed, has no ticks
// or has its "all" row ticked adds nothing. FMainFilterActive is read as it stands, so
// SetMainFilterActive() belongs before this call when the main filter has changed.
void TfrmZentaroCollection::ApplyViewByStatusChecks()
{
    QString text;
    if (tabViewByStatusList->active()) {
        QStringList names;
        bool all = false;
        const int id = tabViewByStatusList->fieldIndex(QStringLiteral("ID"));
        const int checked = tabViewByStatusList->fieldIndex(QStringLiteral("CHECKED"));
        const int name = tabViewByStatusList->fieldIndex(QStringLiteral("NAME"));
        for (int row = 0; row < tabViewByStatusList->recordCount(); ++row) {
            if (tabViewByStatusList->valueAt(row, checked).toInt() != 1)
                continue;
            const qint64 rowId = tabViewByStatusList->valueAt(row, id).toLongLong();
            // Id -1 is the "all" row. It overrides every other tick: names already collected are
            // dropped by the test after the loop, so the remaining rows need no look.
            if (rowId == -1) {
                all = true;
                break;
            }
            // Id -2 is the row for coins without a status; it is shown by the translated word
            // instead of its NAME.
            if (rowId == -2)
                names << tr("undefined");
            else
                names << tabViewByStatusList->valueAt(row, name).toString();
        }
        if (!all && !names.isEmpty())
            text = tr("Status") + QStringLiteral(": ") + names.join(QStringLiteral(", "));
    }
    QString viewBy;
    if (tabFilteredBy->active()) {
        QStringList names;
        bool all = false;
        const int id = tabFilteredBy->fieldIndex(QStringLiteral("ID"));
        const int checked = tabFilteredBy->fieldIndex(QStringLiteral("CHECKED"));
        const int name = tabFilteredBy->fieldIndex(QStringLiteral("NAME"));
        if (id >= 0 && checked >= 0 && name >= 0)
            for (int row = 0; row < tabFilteredBy->recordCount(); ++row) {
                if (tabFilteredBy->valueAt(row, checked).toInt() != 1)
                    continue;
                const QString rowId = tabFilteredBy->valueAt(row, id).toString();
                // In this list the "all" row is known by its translated word in ID, so the rows
                // must have been filled in the language now in use.
                if (rowId == tr("all")) {
                    all = true;
                    break;
                }
                // The "undefined" row by the word, without its parentheses.
                names << (rowId == tr("undefined") ? tr("undefined") : tabFilteredBy->valueAt(row, name).toString());
            }
        if (!all && !names.isEmpty())
            viewBy = cbViewBy->currentText() + QStringLiteral(": ") + names.join(QStringLiteral(", "));
    }
    // The separator is added only when both parts exist, so a single part stands without a leading
    // "; ".
    if (!viewBy.isEmpty())
        text = text.isEmpty() ? viewBy : text + QStringLiteral("; ") + viewBy;
    FQuickFilterActive = !text.isEmpty();
    FFilterPanel->showQuickFilterCaption(text, viewBy, FQuickFilterActive || FMainFilterActive);
    // Runs after the caption has been handed to the panel, because the label's visibility depends
    // on the caption text.
    SetFilterActiveLabel();
    SetFilterCaptionColor();
}

void TfrmZentaroCollection::SetFilterActiveLabel()
{
    labFilterActive->setVisible(FMainFilterActive || !labFilterCaption->text().isEmpty());
}

void TfrmZentaroCollection::SetFilterCaptionColor()
{
    // An expanded panel turns the caption red even when no main filter is active.
    FFilterPanel->setCaptionRed(FMainFilterActive || FilterPanelExpanded());
}

// Puts both lists back to their neutral state, with only the "all" row ticked. The caption and
// FQuickFilterActive are not updated here; that takes a call of ApplyViewByStatusChecks().
void TfrmZentaroCollection::ClearViewByChecks()
{
    for (Query* list : {tabViewByStatusList, tabFilteredBy}) {
        if (!list->active())
            continue;
        const int id = list->fieldIndex(QStringLiteral("ID"));
        const int checked = list->fieldIndex(QStringLiteral("CHECKED"));
        if (id < 0 || checked < 0)
            continue;
        // Lives until the end of this pass, so attached controls stay frozen while the cursor
        // walks the rows and until the bookmark has restored the user's row.
        DataSet::ControlsDisabled frozen(*list);
        const DataSet::Bookmark mark = list->bookmark();
        for (list->first(); !list->eof(); list->next()) {
            const QVariant rowId = list->field(id).value();
            const bool all = list == tabViewByStatusList ? rowId.toLongLong() == -1 : rowId.toString() == tr("all");
            // Only rows whose tick differs are written. A ticked row 5 goes from 1 to 0 and an
            // unticked "all" row from 0 to 1, while rows already right are not edited or posted.
            if (list->field(checked).asInteger() != (all ? 1 : 0)) {
                list->edit();
                list->field(checked).setAsInteger(all ? 1 : 0);
                list->post();
            }
        }
        list->gotoBookmark(mark);
    }
    // The status tree is refilled once both lists are done, so that it shows the new ticks.
    fillStatusTree();
}

void TfrmZentaroCollection::SetFilterOptions(const QString& AParFilter1, const QString& AParFilter2, const QString& AParFilter3)
{
    FFilterPanel->SetFilterOptions(AParFilter1, AParFilter2, AParFilter3);
}

void TfrmZentaroCollection::InitFilterParameters()
{
    FFilterPanel->InitFilterParameters();
}

void TfrmZentaroCollection::ShowFilterParameterEditor(QComboBox* ACombo, bool AFocus)
{
    FFilterPanel->ShowFilterParameterEditor(ACombo, AFocus);
}

void TfrmZentaroCollection::FillFilterParameterCheckList(TCollectionCheckCombo* ACheck)
{
    FFilterPanel->FillFilterParameterCheckList(ACheck);
}

void TfrmZentaroCollection::SetFilterHints()
{
    FFilterPanel->SetFilterHints();
}

bool TfrmZentaroCollection::FilterPanelExpanded() const
{
    return FFilterPanel->expanded();
}

void TfrmZentaroCollection::acnAdvancedSearchExecute()
{
    FFilterPanel->toggleExpanded();
    // The action's check mark is read back from the panel instead of being flipped separately, so
    // the two cannot drift apart.
    acnAdvancedSearch->setChecked(FilterPanelExpanded());
    if (dbeFilterString->isVisible() && dbeFilterString->isEnabled())
        dbeFilterString->setFocus();
    // The colour depends on the expanded state, which has just changed.
    SetFilterCaptionColor();
}

void TfrmZentaroCollection::gbViewByStatusResize()
{
    FQuickFilterPane->gbViewByStatusResize();
}

void TfrmZentaroCollection::SetBottomDetailCollapsed(bool ACollapsed)
{
    FBottomPane->setCollapsed(splBottomDetail, ACollapsed);
    // Runs the same update as a move of the splitter, so the flag and the action follow a collapse
    // made from code too.
    splBottomDetailMoved();
}

void TfrmZentaroCollection::splBottomDetailMoved()
{
    // The pane itself is asked for its state, and the flag and the check mark are both derived
    // from that one answer.
    const bool collapsed = FBottomPane->isCollapsed();
    FBottomPane->showCollapsed(collapsed);
    FDetailsBottomVisible = !collapsed;
    acnShowDetailsBottom->setChecked(!collapsed);
}
