// Times the item editor's "Next" through the 1000 rows of one list page of a large collection:
// each step asks the save routine (nothing changed: no question, no write), moves the list,
// puts the row into edit state and loads the item's keyword links, pictures, statuses,
// quantities merged with the template, purchases and sales. With --changed N the note of each
// of the first N items is changed before its step, so that step also saves the item (the
// question is off, as by default). The file is changed only with --changed: use a copy then.
//
//   bench_item_editor_next <database.fdb> [--changed N] [--script FILE]
//
// --script writes an isql-fb script with the statements the 1000 loads read, for the engine's
// own time.

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroItemDetails.h"
#include "data/ZentaroItemEditorData.h"
#include "editing/FormZentaroCollectionAddSingle.h"
#include "framework/HvxSettings.h"
#include "platform/data/Query.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

struct TFigures
{
    double median = 0, p90 = 0, max = 0, total = 0;
};

TFigures figures(QList<double> AValues)
{
    TFigures f;
    if (AValues.isEmpty())
        return f;
    std::sort(AValues.begin(), AValues.end());
    f.median = AValues.at(AValues.size() / 2);
    f.p90 = AValues.at(std::min<qsizetype>(AValues.size() - 1, AValues.size() * 9 / 10));
    f.max = AValues.last();
    for (double v : AValues)
        f.total += v;
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the item editor's Next through one list page."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("collection file"));
    QCommandLineOption changedOption(QStringLiteral("changed"), QStringLiteral("steps that save a changed note first"),
                                     QStringLiteral("N"), QStringLiteral("0"));
    QCommandLineOption scriptOption(QStringLiteral("script"), QStringLiteral("isql script of the loads' statements"),
                                    QStringLiteral("FILE"));
    parser.addOption(changedOption);
    parser.addOption(scriptOption);
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(1);
    const int changed = std::max(0, parser.value(changedOption).toInt());

    TDMZentaro dm;
    if (!dm.SetConnection(parser.positionalArguments().at(0))) {
        std::fprintf(stderr, "cannot open the collection\n");
        return 1;
    }
    TDMZentaroList lists;
    lists.SetDataSetApplicationStart();
    Settings->ConformationEditingOneByOne = false;

    // One page of the list, as the collection page holds it: every item column and the
    // display columns.
    Query list;
    list.setObjectName(QStringLiteral("tabCollectionList"));
    dm.DefineDataSet(list, QStringLiteral("CON_COLLECTION"), QStringLiteral("CON_COLLECTION_ID_GEN"),
                     QStringLiteral("SELECT FIRST 1000 COL.*, COALESCE(COL.NAME, '') || '  (' || "
                                    "COALESCE(CAST(COL.FIRST_ISSUED_YEAR AS VARCHAR(4)), '') || ' - ' || "
                                    "COALESCE(CAST(COL.LAST_ISSUED_YEAR AS VARCHAR(4)), '') || ')' AS NAME_YEAR, "
                                    "RIGHT('0000000' || COL.ID, 7) AS INDEX_AUTO_SHOW, CAST(0 AS INT) AS NEW_SORT "
                                    "FROM CON_COLLECTION COL ORDER BY COL.ID"));
    list.open();
    if (list.recordCount() < 2) {
        std::fprintf(stderr, "the collection holds too few items\n");
        return 1;
    }

    if (parser.isSet(scriptOption)) {
        QFile file(parser.value(scriptOption));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
            return 1;
        QTextStream out(&file);
        out << "SET LIST OFF;\nSET HEADING OFF;\nSET STATS OFF;\nOUTPUT /dev/null;\n";
        const int idField = list.fieldIndex(QStringLiteral("ID"));
        for (int row = 1; row < list.recordCount(); ++row) {
            const QString id = list.valueAt(row, idField).toString();
            for (QString sql : {ItemDetails::KeywordsSQL(), ItemDetails::ImagesSQL(), ItemEditorData::StatusGroupsSQL(),
                                ItemEditorData::StatusListSQL(), ItemDetails::StatusLinksSQL(), ItemDetails::QuantityTemplateSQL(),
                                ItemDetails::QuantitiesByIdSQL(), ItemDetails::PurchasesSQL(), ItemDetails::SalesSQL()})
                out << sql.replace(QLatin1Char('?'), id) << ";\n";
        }
        out << "OUTPUT;\n";
    }

    TfrmZentaroCollectionAddSingle editor;
    editor.resize(1040, 780);
    list.first();
    list.edit();
    editor.SetValuesDefault();
    editor.SetDataSource(&list);
    editor.EnableCommands();
    editor.show();
    app.processEvents();

    QList<double> plain, saving;
    QElapsedTimer t;
    for (int step = 1; step < list.recordCount(); ++step) {
        const bool change = step <= changed;
        if (change)
            list.fieldByName(QStringLiteral("NOTE")).setAsString(QStringLiteral("Bench next %1").arg(step));
        t.start();
        editor.acnNext->trigger();
        app.processEvents();
        (change ? saving : plain) << double(t.nsecsElapsed()) / 1e6;
        if (list.recNo() != step + 1) {
            std::fprintf(stderr, "the editor did not move to row %d\n", step + 1);
            return 1;
        }
    }
    const TFigures p = figures(plain), s = figures(saving);
    std::printf("Next without a change: %lld steps, median %.2f ms, 90%% %.2f ms, max %.2f ms, total %.0f ms\n",
                static_cast<long long>(plain.size()), p.median, p.p90, p.max, p.total);
    if (!saving.isEmpty())
        std::printf("Next saving a changed note: %lld steps, median %.2f ms, 90%% %.2f ms, max %.2f ms\n",
                    static_cast<long long>(saving.size()), s.median, s.p90, s.max);
    editor.hide();
    return 0;
}
