/*
 * Sets up a grid as cards over a dataset model and keeps the card lines and colours in step with
 * it. The constructor binds model, selection and colour rule once; applyRows then builds the lines
 * from the model's columns, and runs again after a model reset and through retranslate. Grid and
 * model are held as plain pointers, with the grid as parent, so the model must outlive its use
 * here.
 */
#include "cloudsync/ZentaroSynchroCards.h"

#include "framework/DataModuleHalvard.h"
#include "framework/HvxFunctionsUi.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/CardDelegate.h"
#include "platform/ui/GridView.h"

#include <QFontMetrics>
#include <QListView>

#include <algorithm>

TZentaroSynchroCards::TZentaroSynchroCards(GridView* AGrid, DataSetModel* AModel, Lines ALines,
                                           std::function<QColor(int)> AColourOf)
    : QObject(AGrid), m_grid(AGrid), m_model(AModel), m_lines(ALines)
{
    AGrid->setModel(AModel);
    AModel->attachSelectionModel(AGrid->selectionModel());
    AGrid->setMode(GridView::Cards);
    AGrid->setCardWidth(330);
    AGrid->setCardAutoWidth(true);
    AGrid->setScrollbarMode(GetScrollbarMode());
    // An invalid colour from AColourOf means the row has none of its own, and the current row
    // decides. The lambda keeps its own copy of AColourOf.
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
    // The colour depends on currentRow, so the card left and the card entered both need painting.
    connect(AGrid, &GridView::currentRowChanged, this, [AGrid] { AGrid->cardView()->viewport()->update(); });
    applyRows();
}

void TZentaroSynchroCards::retranslate()
{
    applyRows();
}

void TZentaroSynchroCards::applyRows()
{
    // Field and caption of each line; an empty caption lets the value span the card.
    QList<QPair<QString, QString>> lines;
    if (m_lines == Lines::Paired)
        lines = {{QStringLiteral("DATABASE_NAME"), tr("Database Name")},
                 {QStringLiteral("SOURCE"), tr("Source")},
                 {QStringLiteral("LAST_SYNC_EXPORT"), tr("Last Synchro Date")},
                 {QStringLiteral("LAST_SYNC_IMPORT"), tr("Last Import Date")},
                 {QStringLiteral("DATABASE_UNIQUE_GUID"), tr("Database ID")},
                 {QStringLiteral("STATUS_INFO"), QString()}};
    else
        lines = {{QStringLiteral("DatabaseName"), tr("Database Name")},
                 {QStringLiteral("Source"), tr("Source")},
                 {QStringLiteral("SynchroDate"), tr("Synchro Date")},
                 {QStringLiteral("DatabaseGUID"), tr("Database ID")}};
    // The captions' column: wide enough for the longest caption of the language shown.
    const QFontMetrics metrics(m_grid->cardView()->font());
    // 140 is the least width: a caption measuring 150 with its colon gives 162, one measuring 100
    // gives 112 and leaves 140.
    int captionWidth = 140;
    QList<CardRow> cards;
    for (const auto& [field, caption] : std::as_const(lines)) {
        if (!caption.isEmpty())
            captionWidth = std::max(captionWidth, metrics.horizontalAdvance(caption + QLatin1Char(':')) + 12);
        // A field the model lacks drops its line, though its caption has already counted for the
        // width.
        const int column = m_model->columnOfField(field);
        if (column < 0)
            continue;
        CardRow row;
        row.column = column;
        row.caption = caption;
        cards.append(row);
    }
    m_grid->cardDelegate()->setCaptionWidth(captionWidth);
    m_grid->cardDelegate()->setRows(cards);
    m_grid->cardView()->doItemsLayout();
}
