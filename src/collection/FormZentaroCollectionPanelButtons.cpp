// The collection page's colour style and panel buttons: where the details grid and the
// overview's totals grid sit in their panels for the skin (their own border and indent are
// pushed outside the panel), the grids' group and caption styles, the footer of sums of the
// table views and the button that collapses the main window's navigation pane.

#include "collection/FormZentaroCollection.h"

#include "collection/ZentaroCollectionListViews.h"
#include "collection/ZentaroCollectionQuickFilterPane.h"
#include "framework/DataModuleHalvard.h"
#include "framework/HvxFunctions.h"
#include "framework/ZentaroPageHost.h"
#include "platform/ui/PropertyGrid.h"

#include <QAction>
#include <QEvent>
#include <QLayout>
#include <QSpacerItem>
#include <QToolButton>

namespace {

// Keeps a grid at an offset inside its panel: left and top, and the width and height it has
// over the panel's (its own border and indent pushed outside the panel); placed again whenever
// the panel changes size. The grid leaves the panel's layout; a spacer of its size takes its
// place there, so the panel keeps its size hint.
class TPanelPlacement : public QObject
{
public:
    explicit TPanelPlacement(QWidget* AGrid) : QObject(AGrid), m_grid(AGrid)
    {
        setObjectName(QStringLiteral("panelPlacement"));
        if (QWidget* panel = AGrid->parentWidget()) {
            if (QLayout* layout = panel->layout()) {
                const QSize hint = AGrid->sizeHint();
                layout->removeWidget(AGrid);
                layout->addItem(new QSpacerItem(hint.width(), hint.height(), QSizePolicy::Expanding, QSizePolicy::Expanding));
            }
            panel->installEventFilter(this);
        }
    }

    void place(int ALeft, int ATop, int AExtraWidth, int AExtraHeight)
    {
        m_left = ALeft;
        m_top = ATop;
        m_extraWidth = AExtraWidth;
        m_extraHeight = AExtraHeight;
        apply();
    }

    static TPanelPlacement* of(QWidget* AGrid)
    {
        auto* placement = AGrid->findChild<TPanelPlacement*>(QStringLiteral("panelPlacement"), Qt::FindDirectChildrenOnly);
        return placement ? placement : new TPanelPlacement(AGrid);
    }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::Resize && AWatched == m_grid->parentWidget())
            apply();
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    void apply()
    {
        if (QWidget* panel = m_grid->parentWidget())
            m_grid->setGeometry(m_left, m_top, panel->width() + m_extraWidth, panel->height() + m_extraHeight);
    }

    QWidget* m_grid;
    int m_left = 0, m_top = 0, m_extraWidth = 0, m_extraHeight = 0;
};

QString currentSkin()
{
    return DMHalvard ? DMHalvard->SkinController.SkinName : QString();
}

} // namespace

void TfrmZentaroCollection::SetFormColorStyle()
{
    SetCumulativeTotalLayout();
    SetDetailsLayout();
}

void TfrmZentaroCollection::SetCumulativeTotalLayout()
{
    if (!vgCumulativeTotal || !imgbtnBottomDetails)
        return;
    // Only while the bottom detail area is shown.
    if (imgbtnBottomDetails->property("Tag").toInt() != 0)
        return;
    const int S = GetSkinStyleIndex(currentSkin());
    TPanelPlacement::of(vgCumulativeTotal)->place(S - 20, -1, -S + 17, -1);
}

void TfrmZentaroCollection::SetDetailsLayout()
{
    if (!vgDetails)
        return;
    const int S = GetSkinStyleIndex(currentSkin());
    TPanelPlacement::of(vgDetails)->place(S - 20, -1, -S + 21, 2);
    const bool styled = currentSkin() == QLatin1String("Office2010Blue") && DMHalvard;
    for (PropertyGrid* grid : {vgDetails, vgCumulativeTotal}) {
        if (!grid)
            continue;
        grid->setCategoryBackground(styled ? DMHalvard->scVerticalGridGroup.background : QColor());
        grid->setHeaderBackground(styled ? DMHalvard->scCardDetails.background : QColor());
    }
}

void TfrmZentaroCollection::acnGridShowFooterExecute()
{
    // Card views have no footer.
    if (FActiveView != lvListDetails && FActiveView != lvListDetailsPicture)
        return;
    const bool on = !dbgList->footerVisible(FActiveView);
    FFooter[size_t(FActiveView)] = on;
    dbgList->setFooterVisible(FActiveView, on);
}

void TfrmZentaroCollection::imgbtnNavBarMouseDown()
{
    TZentaroPageHost* host = ZentaroPageHost();
    if (!host)
        return;
    const bool collapse = !host->NavigationPaneCollapsed();
    host->SetNavigationPaneCollapsed(collapse);
    FQuickFilterPane->showNavBarCollapsed(collapse);
}
