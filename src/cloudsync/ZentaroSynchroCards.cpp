#include "cloudsync/ZentaroSynchroCards.h"

#include "framework/DataModuleHalvard.h"
#include "framework/HvxFunctionsUi.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/CardDelegate.h"
#include "platform/ui/GridView.h"

#include <QListView>

TZentaroSynchroCards::TZentaroSynchroCards(GridView* AGrid, DataSetModel* AModel, std::function<QColor(int)> AColourOf)
    : QObject(AGrid), m_grid(AGrid), m_model(AModel)
{
    AGrid->setModel(AModel);
    AModel->attachSelectionModel(AGrid->selectionModel());
    AGrid->setMode(GridView::Cards);
    AGrid->setCardWidth(330);
    AGrid->setCardAutoWidth(true);
    AGrid->setScrollbarMode(GetScrollbarMode());
    AGrid->cardDelegate()->setCaptionWidth(140);
    AGrid->cardDelegate()->setCardColour([AGrid, AColourOf](const QModelIndex& AIndex) {
        if (AColourOf) {
            const QColor special = AColourOf(AIndex.row());
            if (special.isValid())
                return special;
        }
        if (!DMHalvard)
            return QColor();
        return AIndex.row() == AGrid->currentRow() ? DMHalvard->scBlueLight.background : DMHalvard->scWhite.background;
    });
    connect(AModel, &QAbstractItemModel::modelReset, this, &TZentaroSynchroCards::applyRows);
    connect(AGrid, &GridView::currentRowChanged, this, [AGrid] { AGrid->cardView()->viewport()->update(); });
}

void TZentaroSynchroCards::setRows(const QList<QPair<QString, QString>>& ARows)
{
    m_rows = ARows;
    applyRows();
}

void TZentaroSynchroCards::applyRows()
{
    QList<CardRow> cards;
    for (const auto& [field, caption] : std::as_const(m_rows)) {
        const int column = m_model->columnOfField(field);
        if (column < 0)
            continue;
        CardRow row;
        row.column = column;
        row.caption = caption;
        cards.append(row);
    }
    m_grid->cardDelegate()->setRows(cards);
    m_grid->cardView()->doItemsLayout();
}
