// Times the many-item edits of the collection page on a collection made by zentaro_fill
// --browser: the first page of N items (1000 by default) is selected; then
//   - "Edit Multi Coins" writes Weight, Note and World Coins No. into all of them,
//   - "Edit Multi Quantities" sets the "have" quantity of the condition UNC on all of them
//     (edited where an item has such a row, added where not), with the statuses following the
//     quantities.
// The dialogs are stand-ins that answer as a user ticking those fields would. The file is
// changed: use a copy.
//
//   bench_multi_edit <database.fdb> [--items N] [--script FILE]
//
// --script writes an isql-fb script with the statements both edits amount to for the next N
// items (one UPDATE per item, one quantity row per item), for the engine's own time.

#include "collection/FormZentaroCollection.h"
#include "collection/ZentaroCollectionListViews.h"
#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroSave.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroMultiEditDialogs.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

using TPairs = QList<std::pair<QString, QString>>;

const TPairs kItemValues = {{QStringLiteral("WEIGHT"), QStringLiteral("5.5 g")},
                            {QStringLiteral("NOTE"), QStringLiteral("bench note")},
                            {QStringLiteral("WORLD_COINS_NUMBER"), QStringLiteral("KM# 123a")}};
const TPairs kQuantityValues = {{QStringLiteral("QUANTITY_HAVE"), QStringLiteral("2")}};

template <typename Base>
class Answers : public Base
{
public:
    explicit Answers(const TPairs& APairs) : m_pairs(APairs) {}
    bool Exec() override { return true; }
    QList<int> TickedTags() const override
    {
        QList<int> tags;
        for (int t = 0; t < m_pairs.size(); ++t)
            tags << t;
        return tags;
    }
    QString GetFieldName(int ATag) const override { return m_pairs.value(ATag).first; }
    QString GetEditValue(int ATag) const override { return m_pairs.value(ATag).second; }

private:
    TPairs m_pairs;
};

class ItemsAnswers : public Answers<TZentaroMultiEditDialog>
{
public:
    ItemsAnswers() : Answers(kItemValues) {}
    bool RemoveImagesFront() const override { return false; }
    bool RemoveImagesBack() const override { return false; }
    bool RemoveImagesAdditional() const override { return false; }
};

class QuantityAnswers : public Answers<TZentaroMultiEditQuantityDialog>
{
public:
    QuantityAnswers(QVariant ACondition, QString AName)
        : Answers(kQuantityValues), m_condition(std::move(ACondition)), m_name(std::move(AName))
    {
    }
    bool EditExisting() const override { return true; }
    QVariant ConditionId() const override { return m_condition; }
    QString ConditionName() const override { return m_name; }
    bool ChangeStatuses() const override { return true; }
    void SetChangeStatuses(bool) override {}
    void SetMultiAddText(const QString&) override {}
    QString CertifiedByText() const override { return {}; }
    QString AlbumText() const override { return {}; }
    QString Location1Text() const override { return {}; }

private:
    QVariant m_condition;
    QString m_name;
};

double timed(const std::function<void()>& AWork)
{
    QElapsedTimer timer;
    timer.start();
    AWork();
    return timer.nsecsElapsed() / 1e6;
}

QString quoted(const QString& AText)
{
    return QLatin1Char('\'') + QString(AText).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the many-item edits on selected items."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("A copy of a collection made by zentaro_fill."));
    const QCommandLineOption itemsOption(QStringLiteral("items"), QStringLiteral("Items selected."), QStringLiteral("N"),
                                         QStringLiteral("1000"));
    const QCommandLineOption scriptOption(QStringLiteral("script"), QStringLiteral("isql-fb script to write."),
                                          QStringLiteral("FILE"));
    parser.addOptions({itemsOption, scriptOption});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString path = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    const int items = std::max(1, parser.value(itemsOption).toInt());

    Settings->PageSize = items;
    TDMZentaro dm;
    if (!dm.SetConnection(path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    TDMZentaroList lists;
    QVariant conditionId;
    QString conditionName;
    {
        Query q;
        q.setConnection(DMZentaro->FDConnection1);
        q.setSQL(QStringLiteral("SELECT FIRST 1 ID, NAME FROM CON_CONDITIONS ORDER BY POS"));
        q.open();
        if (!q.isEmpty()) {
            conditionId = q.fieldByName(QStringLiteral("ID")).asLargeInt();
            conditionName = q.fieldByName(QStringLiteral("NAME")).asString().trimmed();
        }
    }
    SetZentaroMultiEditDialogs([](QWidget*) { return std::make_unique<ItemsAnswers>(); },
                               [&](QWidget*) { return std::make_unique<QuantityAnswers>(conditionId, conditionName); });

    TfrmZentaroCollection page;
    page.resize(1200, 800);
    page.SetDataSetMain(true, -1);
    page.UpdateMultiEditCommands();
    Query& list = *page.tabCollectionList;
    std::printf("items %d, rows on the page %d, condition %s\n", page.FRecCount, list.recordCount(),
                qPrintable(conditionName));
    // Every row of the page is selected (again before each edit: a reload clears the selection).
    const auto selectPage = [&] {
        GridView* view = page.dbgList->activeView();
        view->selectionModel()->select(QItemSelection(page.dsCollectionList->index(0, 0),
                                                      page.dsCollectionList->index(list.recordCount() - 1, 0)),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return static_cast<long long>(page.SelectedItemIds().size());
    };

    long long selected = selectPage();
    std::printf("Edit Multi Coins, 3 columns to %lld items: %.1f ms\n", selected,
                timed([&] { page.acnEditMultiExecute(); }));
    page.chkQuantitesChangeStatuses->setChecked(true);
    selected = selectPage();
    std::printf("Edit Multi Quantities with the status rule, %lld items: %.1f ms\n", selected,
                timed([&] { page.acnEditMultiQuantitesExecute(); }));
    SetZentaroMultiEditDialogs({}, {});
    // Where the time goes: the status rule alone, once more over the same items (the statuses
    // are then already right, so only the reads and the statements of the rule run).
    selectPage();
    const QList<qint64> ids = page.SelectedItemIds();
    std::printf("  status rule alone, %lld items: %.1f ms\n", static_cast<long long>(ids.size()), timed([&] {
                    for (qint64 id : ids)
                        page.SetQuantitesChangeStatusesByID(QString::number(id));
                }));

    if (parser.isSet(scriptOption)) {
        QFile file(parser.value(scriptOption));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        QTextStream out(&file);
        // The next items (after the page), as the two edits write them.
        Query next;
        next.setConnection(DMZentaro->FDConnection1);
        next.setSQL(QStringLiteral("SELECT FIRST %1 SKIP %1 ID FROM CON_COLLECTION ORDER BY ID").arg(items));
        next.open();
        for (next.first(); !next.eof(); next.next()) {
            const qint64 id = next.fieldByName(QStringLiteral("ID")).asLargeInt();
            out << "UPDATE CON_COLLECTION SET WEIGHT = " << quoted(kItemValues[0].second)
                << ", NOTE = " << quoted(kItemValues[1].second) << ", WORLD_COINS_NUMBER = "
                << quoted(kItemValues[2].second)
                << ", WORLD_COINS_NUMBER_K = 123, RECORD_LAST_COLNECT_DATA_EDIT = CURRENT_TIMESTAMP, "
                   "RECORD_LAST_EDIT = CURRENT_TIMESTAMP, SYNC = 1 WHERE ID = "
                << id << ";\n";
        }
        out << "COMMIT;\n";
        for (next.first(); !next.eof(); next.next()) {
            const qint64 id = next.fieldByName(QStringLiteral("ID")).asLargeInt();
            out << "INSERT INTO CON_COLLECTION_QUANTITES (UNIQUE_GUID, COL_ID, CON_ID, CONDITION, QUANTITY_HAVE, SYNC) "
                   "VALUES ("
                << quoted(NewGuidText()) << ", " << id << ", " << conditionId.toLongLong() << ", "
                << quoted(conditionName) << ", 2, 1);\n";
        }
        out << "COMMIT;\n";
    }
    return 0;
}
