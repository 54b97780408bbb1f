#pragma once

// The database cards of the cloud windows: a GridView in card mode over a dataset model, one
// "caption value" line per field, the selected card in TDMHalvard's light blue, the others
// white, unless a colour of the window's own applies (the wizard's partners not in the cloud).
// Two sets of lines: the wizard's paired databases, and the cloud's databases as "Select
// Database" and "Manage Cloud Databases" list them.

#include <QColor>
#include <QObject>

#include <functional>

class DataSetModel;
class GridView;

class TZentaroSynchroCards : public QObject
{
    Q_OBJECT

public:
    enum class Lines {
        Paired,  // DATABASE_NAME, SOURCE, LAST_SYNC_EXPORT, LAST_SYNC_IMPORT, DATABASE_UNIQUE_GUID, STATUS_INFO
        Cloud,   // DatabaseName, Source, SynchroDate, DatabaseGUID
    };

    TZentaroSynchroCards(GridView* AGrid, DataSetModel* AModel, Lines ALines, std::function<QColor(int)> AColourOf = {});

    // The captions in the active language (the window calls it on a language change).
    void retranslate();

private:
    void applyRows();

    GridView* m_grid;
    DataSetModel* m_model;
    Lines m_lines;
};
