#pragma once

// The database cards of the cloud windows: a GridView in card mode over a dataset model, one
// "caption value" line per row given, the selected card in TDMHalvard's light blue, the others
// white, unless a colour of the window's own applies (the wizard's partners not in the cloud).

#include <QColor>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

class DataSetModel;
class GridView;

class TZentaroSynchroCards : public QObject
{
    Q_OBJECT

public:
    TZentaroSynchroCards(GridView* AGrid, DataSetModel* AModel, std::function<QColor(int)> AColourOf = {});

    // The card's lines: field name and caption (an empty caption: the value spans the card).
    void setRows(const QList<QPair<QString, QString>>& ARows);

private:
    void applyRows();

    GridView* m_grid;
    DataSetModel* m_model;
    QList<QPair<QString, QString>> m_rows;
};
