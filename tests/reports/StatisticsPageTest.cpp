// The statistics page: loading, undefined rows, chart order and window, settings, refresh rule.

#include "StatisticsPageTestSupport.h"

#include "data/ZentaroStatisticsSql.h"
#include "framework/ZentaroPageHost.h"
#include "platform/data/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Translation.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QTranslator>
#include <QWheelEvent>

namespace {

// The name the page shows for rows without a value. The two leading blanks belong to it and also
// put it before the country names in the sorted lists below.
const QString Undefined = QStringLiteral("  [UNDEFINED]");

// Four items give three rows, because the blank country and the missing one fall together into the
// undefined row. The option takes that row out of the table and the chart alike.
TEST_F(StatisticsPageTest, ShowUndefinedRecordsKeepsOrRemovesTheRowWithoutAValue)
{
    addItem(1, QStringLiteral("Slovenia"));
    addItem(2, QStringLiteral("   "));
    addItem(3, QString());
    addItem(4, QStringLiteral("Austria"));
    openPage();
    ASSERT_EQ(page->cbViewBy->currentIndex(), sgCountry);
    // Sorted here because this test is about which rows are shown, not about their order.
    QStringList shown = names();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{Undefined, QStringLiteral("Austria"), QStringLiteral("Slovenia")}));
    EXPECT_TRUE(page->ChartCategories().contains(Undefined));

    page->parShowUndefined->setChecked(false);
    shown = names();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Austria"), QStringLiteral("Slovenia")}));
    EXPECT_FALSE(page->ChartCategories().contains(Undefined));
    // The footer counts the rows that are left, so it drops from three to two together with the
    // undefined row.
    EXPECT_EQ(page->tvStatisticsDetailsTable->footerText(QStringLiteral("NAME")), QStringLiteral("Count: 2"));
    // Nothing of the relabelling or removal reached the database.
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE TRIM(COALESCE(COU_NAME, '')) = ''")).toInt(), 2);
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION")).toInt(), 4);

    // The removal must not be final for the page: ticking the option again has to bring the row
    // back.
    page->parShowUndefined->setChecked(true);
    EXPECT_TRUE(names().contains(Undefined));
}

TEST_F(StatisticsPageTest, ByCountOrdersTheChartByTheBoundMeasure)
{
    // Counts: A 3 items, B 1, C 2; catalogue values: A 1, B 9, C 5.
    int id = 1;
    for (const auto& [country, items, catalog] :
         {std::tuple{"A", 3, 1.0 / 3}, std::tuple{"B", 1, 9.0}, std::tuple{"C", 2, 2.5}}) {
        // The id runs on across the countries, so each item has its own. Each gets one quantity
        // row with a quantity of 1, so A sums to 3 x 1/3 = 1, B to 9 and C to 2 x 2.5 = 5.
        for (int i = 0; i < items; ++i, ++id) {
            addItem(id, QString::fromLatin1(country));
            addQuantity(id, catalog, 1);
        }
    }
    openPage();
    page->parSortBy->setCurrentIndex(0);
    EXPECT_EQ(page->ChartCategories(), (QStringList{"C", "B", "A"})) << "by name, descending";
    page->parSortBy->setCurrentIndex(1);
    EXPECT_EQ(page->ChartCategories(), (QStringList{"A", "C", "B"})) << "by count";
    // Only the measure changes here, the sort stays by count. The chart must still reorder itself,
    // from A, C, B (3, 2, 1 items) to B, C, A (9, 5, 1 in value).
    page->cbViewByValue->setCurrentIndex(12);  // Catalog Value
    EXPECT_EQ(page->ChartSeriesField(), QStringLiteral("SUM_VALUE_CATALOG"));
    EXPECT_EQ(page->ChartSeriesText(), page->cbViewByValue->currentText());
    EXPECT_EQ(page->ChartCategories(), (QStringList{"B", "C", "A"})) << "by catalogue value";
}

TEST_F(StatisticsPageTest, MaxItemsPerPageShowsAWindowThatTheWheelMoves)
{
    // The number is padded to two digits so that the order by name is also the order by number.
    // Without the zero "Country 9" would come before "Country 14" in the descending chart.
    for (int i = 0; i < 15; ++i)
        addItem(i + 1, QStringLiteral("Country %1").arg(i, 2, 10, QLatin1Char('0')));
    openPage();
    page->parItemsPerPage->setCurrentIndex(1);  // 10
    ASSERT_EQ(page->ChartCategories().size(), 10);
    EXPECT_EQ(page->ChartCategories().constFirst(), QStringLiteral("Country 14"));

    // One turn of the wheel and the step it must cause. The size of the step is one category
    // however large the delta is; only the direction differs.
    struct Turn
    {
        int delta;
        Qt::KeyboardModifiers modifiers;
        Qt::MouseButtons buttons;
        int move;  // +1 down, -1 up
    };
    // An upward turn normally moves the window up, but down when Ctrl or the left button is held
    // or the delta is 480. Starting from 0, the first category goes through 1, 2, 1, 0, 1, 2, 3
    // and 2.
    const Turn turns[] = {
        {-120, Qt::NoModifier, Qt::NoButton, +1},   {-120, Qt::NoModifier, Qt::NoButton, +1},
        {120, Qt::NoModifier, Qt::NoButton, -1},    {240, Qt::NoModifier, Qt::NoButton, -1},
        {120, Qt::ControlModifier, Qt::NoButton, +1}, {120, Qt::NoModifier, Qt::LeftButton, +1},
        {480, Qt::NoModifier, Qt::NoButton, +1},    {360, Qt::NoModifier, Qt::NoButton, -1},
    };
    QWidget elsewhere;  // a wheel over any window of the program
    int expected = 0;
    for (const Turn& t : turns) {
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, t.delta), t.buttons, t.modifiers,
                          Qt::NoScrollPhase, false);
        // sendEvent delivers the event before it returns, so the new position can be read at once.
        QApplication::sendEvent(&elsewhere, &wheel);
        // With 15 categories and 10 shown, the window can start anywhere from 0 to 15 - 10 = 5.
        expected = qBound(0, expected + t.move, 5);
        EXPECT_EQ(page->ChartFirst(), expected) << "delta " << t.delta;
    }
    EXPECT_EQ(page->ChartCategories().size(), 10);

    page->parItemsPerPage->setCurrentIndex(0);  // all
    EXPECT_EQ(page->ChartCategories().size(), 15);
}

// A main window that shows a modal editor.
class ModalHost : public TZentaroPageHost
{
public:
    TZentaroHomeRequests HomeRequests() const override { return {}; }
    void ClearHomeRequests() override {}
    bool CommandEnabled(const QString&) const override { return false; }
    bool TriggerCommand(const QString&) override { return false; }
    Ribbon* PageRibbon() const override { return nullptr; }
    QWidget* ProgressStrip() const override { return nullptr; }
    void SetStatusPanelText(int, const QString&) override {}
    // The one answer that matters here. The other methods offer nothing, so the page meets a host
    // without ribbon, progress strip or commands.
    bool ShowModalActive() const override { return true; }
};

// The same plain turn of -120 moves the window by one in the test above. There are again 15
// categories with 10 shown, so there is room to move and a first category of 0 means that the turn
// was ignored.
TEST_F(StatisticsPageTest, TheWheelLeavesTheChartAloneWhileAModalEditorIsOpen)
{
    for (int i = 0; i < 15; ++i)
        addItem(i + 1, QStringLiteral("Country %1").arg(i));
    openPage();
    page->parItemsPerPage->setCurrentIndex(1);
    ModalHost host;
    SetZentaroPageHost(&host);
    QWidget elsewhere;
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&elsewhere, &wheel);
    // The host is a local object behind a global pointer, so it is taken out again before the
    // check and before it goes out of scope.
    SetZentaroPageHost(nullptr);
    EXPECT_EQ(page->ChartFirst(), 0);
}

TEST_F(StatisticsPageTest, TheStoredViewSortAndItemsSurviveARestartAndAnUnknownViewLeavesTheBarDiagram)
{
    {
        // The block ends the life of this ini object before the page is opened. Sort 1 and items 4
        // are valid choices, while view 7 lies outside the diagrams 0 to 3.
        IniFile ini(Settings->IniGeneralUserSettings);
        ini.writeInteger(QStringLiteral("Statistics"), QStringLiteral("SORT"), 1);
        ini.writeInteger(QStringLiteral("Statistics"), QStringLiteral("ITEMS"), 4);
        ini.writeInteger(QStringLiteral("Statistics"), QStringLiteral("VIEW"), 7);
        ini.updateFile();
    }
    addItem(1, QStringLiteral("Slovenia"));
    openPage();
    EXPECT_EQ(page->parSortBy->currentIndex(), 1);
    EXPECT_EQ(page->parItemsPerPage->currentIndex(), 4);
    EXPECT_EQ(page->ActiveDiagram(), 0);
    EXPECT_TRUE(page->acnViewBar->isChecked());
    // Destroying the page is what stores its settings, so the file is read only afterwards. The
    // default of -1 tells a missing key from a stored 0: the view must have been written back as 0
    // in place of 7.
    page.reset();
    const IniFile ini(Settings->IniGeneralUserSettings);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Statistics"), QStringLiteral("VIEW"), -1), 0);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Statistics"), QStringLiteral("SORT"), -1), 1);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Statistics"), QStringLiteral("ITEMS"), -1), 4);

    // The second round uses a valid view that is not the bar diagram, so a page that always
    // started with bars would fail.
    openPage();
    page->acnViewLine->trigger();
    page.reset();
    openPage();
    EXPECT_EQ(page->ActiveDiagram(), 2);
    EXPECT_TRUE(page->acnViewLine->isChecked());
}

TEST_F(StatisticsPageTest, TheChartActionsAreCheckedAsTheActiveDiagram)
{
    openPage();
    const std::array<QAction*, 4> actions{page->acnViewBar, page->acnViewColumn, page->acnViewLine, page->acnViewPie};
    // Goes through all four diagrams, with the bar diagram last so that it too is reached from
    // another one. After each trigger the other three actions must be unchecked.
    for (int chosen : {3, 1, 2, 0}) {
        actions[size_t(chosen)]->trigger();
        EXPECT_EQ(page->ActiveDiagram(), chosen);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(actions[size_t(i)]->isChecked(), i == chosen) << "chosen " << chosen << ", action " << i;
    }
}

TEST_F(StatisticsPageTest, ActivationReloadsAfterADatabaseSwitchOnly)
{
    addItem(1, QStringLiteral("Slovenia"));
    openPage();
    ASSERT_EQ(names(), QStringList{QStringLiteral("Slovenia")});
    // Written behind the page's back, so the list stays at one country until something makes the
    // page reload.
    addItem(2, QStringLiteral("Austria"));
    page->FormActivate(false);
    EXPECT_EQ(names(), QStringList{QStringLiteral("Slovenia")}) << "same database: no reload";
    page->FormActivate(true);
    EXPECT_EQ(names().size(), 2) << "forced";

    const QString other = newDatabase(QStringLiteral("other.fdb"));
    execIn(other, QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME, COU_NAME) VALUES (1, 'x', 'Malta')"));
    ASSERT_TRUE(dm->SetConnection(other));
    // No force is needed this time: the connection now leads to another file, and that alone must
    // make the page reload.
    page->FormActivate(false);
    EXPECT_EQ(names(), QStringList{QStringLiteral("Malta")});
    // The page keeps the file name without its folder.
    EXPECT_EQ(page->FDatabaseName, QStringLiteral("other.fdb"));
}

TEST_F(StatisticsPageTest, ThePeopleGroupingsShowThePeopleViewWithTheirBands)
{
    addItem(1, QStringLiteral("Slovenia"));
    exec(QStringLiteral("INSERT INTO CON_PEOPLE (ID, NAME) VALUES (5, 'Ana')"));
    exec(QStringLiteral("INSERT INTO CON_COLLECTION_PURCHASES (COL_ID, PEO_ID, PURCHASE_QUANTITY, PURCHASE_SUM) VALUES (1, 5, 2, 7)"));
    openPage();
    page->cbViewBy->setCurrentIndex(sgPurchasedFrom);
    EXPECT_EQ(page->ShownTableView(), page->tvStatisticsDetailsPeopleTable);
    // isHidden tells whether the widget itself was hidden, whatever the state of its parents, so
    // the check holds wherever the two boxes sit.
    EXPECT_TRUE(page->cbViewByValue->isHidden());
    EXPECT_FALSE(page->cbViewByPeopleValue->isHidden());
    QStringList bands;
    for (const GridBand& b : page->tvStatisticsDetailsPeopleTable->bands())
        bands << b.caption;
    EXPECT_EQ(bands, (QStringList{"View By", "Purchase"}));
    // A sale measure is no column of "Purchased From": every category shows 0.
    page->cbViewByPeopleValue->setCurrentIndex(4);
    EXPECT_EQ(page->ChartValues(), QList<double>{0.0});
    // The purchase has quantity 2 and sum 7, so the value also shows that the sum was charted and
    // not the quantity.
    page->cbViewByPeopleValue->setCurrentIndex(2);
    EXPECT_EQ(page->ChartValues(), QList<double>{7.0});

    page->cbViewBy->setCurrentIndex(sgCountry);
    EXPECT_EQ(page->ShownTableView(), page->tvStatisticsDetailsTable);
    EXPECT_EQ(page->tvStatisticsDetailsTable->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Country"));
}

} // namespace

namespace {

// Notes each text that is looked up in the page's context while it is installed. The null string
// it returns means no translation, so the lookup goes on and the page keeps its source texts.
class RecordingTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (context && source && QByteArray(context) == "TfrmZentaroStatistics")
            asked.insert(QString::fromUtf8(source));
        return QString();
    }
    // QTranslator counts itself as empty when no file is loaded, which is the case here; this one
    // must take part in lookups all the same.
    bool isEmpty() const override { return false; }
    // Mutable because translate is const. As a set it holds a text once however often the page
    // asks for it.
    mutable QSet<QString> asked;
};

TEST_F(StatisticsPageTest, EveryTextOfThePageHasItsGerman)
{
    RecordingTranslator recorder;
    // Installed before the page is created, so that the texts fetched during construction are
    // recorded too. The people grouping is chosen afterwards to bring in the texts of that view.
    QCoreApplication::installTranslator(&recorder);
    openPage();
    page->cbViewBy->setCurrentIndex(sgPeople);
    QCoreApplication::removeTranslator(&recorder);
    // Without a lower bound the loop below would pass on an empty set, for instance if the context
    // name no longer matched.
    ASSERT_GE(recorder.asked.size(), 80);
    text::LanguageFile file;
    ASSERT_TRUE(file.load(QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil")));
    for (const QString& source : std::as_const(recorder.asked))
        EXPECT_TRUE(file.contains(10, QStringLiteral("TfrmZentaroStatistics"), source)) << source.toStdString();
}

} // namespace
