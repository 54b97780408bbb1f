// Times the item editor on a large collection: one item is given 30 keyword links, 50
// additional pictures of 150 KB, 20 quantity lines and 200 purchases; the editor is shown on it
// (every child set loaded, the quantity template merged), then saved after a change of its note
// and again after a change of its mint (which reopens the mint's value list). The file is
// changed: use a copy.
//
//   bench_item_editor <database.fdb> [--runs N] [--script FILE]
//
// --script writes an isql-fb script with the statements the editor's load reads, for the
// engine's own time.

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroItemDetails.h"
#include "data/ZentaroItemEditorData.h"
#include "data/ZentaroSave.h"
#include "editing/FormZentaroCollectionAddSingle.h"
#include "framework/HvxSettings.h"
#include "platform/data/Query.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

// Clears the item's existing child rows before inserting, so a second run on the same file
// measures the same amount of data instead of adding to it. Every statement goes through one
// transaction, which is committed only at the end.
void prepareItem(qint64 AId)
{
    TZentaroTransaction tx(*DMZentaro->FDConnection1);
    for (const QString& statement : ItemDetails::ItemChildRowsDeleteSQL())
        tx.exec(statement, {AId});
    for (int k = 1; k <= 30; ++k) {
        // A keyword row is added only if the name is not there yet, since keywords are shared
        // between items and outlive the deletion above. RDB$DATABASE has exactly one row, so the
        // SELECT yields one row or none.
        const QString name = QStringLiteral("Bench Keyword %1").arg(k);
        tx.exec(QStringLiteral("INSERT INTO CON_KEYWORDS (NAME, NAME_EN, SYS) SELECT ?, ?, 0 FROM RDB$DATABASE "
                               "WHERE NOT EXISTS (SELECT 1 FROM CON_KEYWORDS WHERE NAME = ?)"),
                {name, name, name});
        // The link takes its KEY_ID by looking the name up, so it works for a new and for an
        // existing keyword. The GUID is built from k padded to 12 digits: k = 7 ends in
        // 000000000007.
        tx.exec(QStringLiteral("INSERT INTO CON_COL_KEY_LINK (COL_ID, KEY_ID, UNIQUE_GUID) SELECT ?, ID, ? FROM CON_KEYWORDS "
                               "WHERE NAME = ?"),
                {AId, QStringLiteral("{B0000000-0000-0000-0000-%1}").arg(k, 12, 10, QLatin1Char('0')), name});
    }
    // The array starts uninitialized and the loop gives each byte a random value from 0 to 255.
    // All 50 rows share these 153,600 bytes, about 7.7 MB in total; they are not a decodable
    // picture.
    QByteArray picture(150 * 1024, Qt::Uninitialized);
    for (char& c : picture)
        c = char(QRandomGenerator::global()->bounded(256));
    for (int p = 1; p <= 50; ++p)
        tx.exec(QStringLiteral("INSERT INTO CON_IMAGE (COL_ID, POS, IMAGE) VALUES (?, ?, ?)"), {AId, p, picture});
    for (int q = 1; q <= 20; ++q)
        tx.exec(QStringLiteral("INSERT INTO CON_COLLECTION_QUANTITES (COL_ID, CONDITION, QUANTITY_HAVE, VALUE_PRICE) "
                               "VALUES (?, ?, ?, ?)"),
                {AId, QStringLiteral("Bench %1").arg(q), q, 2.5 * q});
    for (int p = 1; p <= 200; ++p)
        tx.exec(QStringLiteral("INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, PURCHASE_QUANTITY, PURCHASE_VALUE, "
                               "PURCHASE_SUM, SYNC) VALUES (?, 1, ?, ?, 1)"),
                {AId, double(p), double(p)});
    tx.commitAndAnnounce();
}

// Takes the list by value, so sorting leaves the caller's order alone. An even count gives the
// upper of the two middle values: 4 runs pick index 2, as 5 runs do. An empty list gives 0.
double median(QList<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    return AValues.isEmpty() ? 0 : AValues.at(AValues.size() / 2);
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A value set
    // by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the item editor's load and save on one large item."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("collection file (changed)"));
    QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("runs of each step"), QStringLiteral("N"),
                                  QStringLiteral("5"));
    QCommandLineOption scriptOption(QStringLiteral("script"), QStringLiteral("isql script of the load's statements"),
                                    QStringLiteral("FILE"));
    parser.addOption(runsOption);
    parser.addOption(scriptOption);
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        // showHelp ends the process with code 1, so the code below can rely on exactly one path.
        parser.showHelp(1);
    }
    // Text that is not a number converts to 0 and is raised to one run.
    const int runs = std::max(1, parser.value(runsOption).toInt());

    TDMZentaro dm;
    if (!dm.SetConnection(parser.positionalArguments().at(0))) {
        std::fprintf(stderr, "cannot open the collection\n");
        return 1;
    }
    TDMZentaroList lists;
    lists.SetDataSetApplicationStart();

    Query list;
    list.setObjectName(QStringLiteral("tabCollectionList"));
    dm.DefineDataSet(list, QStringLiteral("CON_COLLECTION"), QStringLiteral("CON_COLLECTION_ID_GEN"),
                     QStringLiteral("SELECT FIRST 1000 * FROM CON_COLLECTION ORDER BY ID"));
    list.open();
    list.first();
    const qint64 id = list.fieldByName(QStringLiteral("ID")).asLargeInt();
    prepareItem(id);

    if (parser.isSet(scriptOption)) {
        QFile file(parser.value(scriptOption));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
            return 1;
        QTextStream out(&file);
        out << "SET LIST OFF;\nSET HEADING OFF;\nSET STATS OFF;\nOUTPUT /dev/null;\n";
        // Puts the item's ID in place of every question mark, so with ID 42 "= ?" becomes "= 42".
        // The text is taken by value because replace changes it in place.
        auto bound = [id](QString sql) { return sql.replace(QLatin1Char('?'), QString::number(id)) + QStringLiteral(";\n"); };
        for (const QString& sql : {ItemDetails::KeywordsSQL(), ItemDetails::ImagesSQL(), ItemEditorData::StatusGroupsSQL(),
                                   ItemEditorData::StatusListSQL(), ItemDetails::StatusLinksSQL(),
                                   ItemDetails::QuantityTemplateSQL(), ItemDetails::QuantitiesByIdSQL(),
                                   ItemDetails::PurchasesSQL(), ItemDetails::SalesSQL()})
            out << bound(sql);
        out << "OUTPUT;\n";
    }

    TfrmZentaroCollectionAddSingle editor;
    editor.resize(1040, 780);
    QList<double> opens, noteSaves, mintSaves;
    for (int run = 0; run < runs; ++run) {
        // The row is put into edit state before the editor is bound to it, and the note below is
        // set in that same state.
        list.first();
        list.edit();
        editor.SetValuesDefault();
        editor.SetDataSource(&list);
        QElapsedTimer t;
        t.start();
        editor.show();
        // Handles the events that show() queued, so their work counts in the opening time.
        app.processEvents();
        opens << double(t.nsecsElapsed()) / 1e6;

        // The run number makes the text differ from the previous run's, so each save has a real
        // change to write.
        list.fieldByName(QStringLiteral("NOTE")).setAsString(QStringLiteral("Bench note %1").arg(run));
        t.restart();
        const bool noteSaved = editor.SaveRecord(false, false);
        noteSaves << double(t.nsecsElapsed()) / 1e6;

        // Edit state is requested again because the save above came in between. The timer restarts
        // after the field is set, so only SaveRecord is measured.
        list.edit();
        list.fieldByName(QStringLiteral("MINT")).setAsString(QStringLiteral("Bench Mint %1").arg(run));
        t.restart();
        const bool mintSaved = editor.SaveRecord(false, false);
        mintSaves << double(t.nsecsElapsed()) / 1e6;
        if (!noteSaved || !mintSaved) {
            std::fprintf(stderr, "a save failed\n");
            return 1;
        }
        // Hidden so that the next run's show() takes effect; on a visible window it would do
        // nothing.
        editor.hide();
    }
    std::printf("open the editor (load every child set): %.1f ms median of %d\n", median(opens), runs);
    std::printf("save after a note change: %.1f ms\n", median(noteSaves));
    std::printf("save after a mint change (mint list reopened): %.1f ms\n", median(mintSaves));
    return 0;
}
