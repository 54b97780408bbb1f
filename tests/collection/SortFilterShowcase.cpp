// Not checks: show the sort picker, the filter builder with a nested AND / OR group, and the
// table with pictures at a picture size, over the sample collection.
//
//   screenshot out.png 14 -- build/tests/test_collection --gtest_also_run_disabled_tests
//       --gtest_filter='SortFilterShowcase.*SortPicker'   (one line)
// ZENTARO_PICTURE_SIZE (0 small, 1 medium, 2 large) chooses the size of the third.

#include "../data/DataBaseTestSupport.h"
#include "../data/DataModuleZentaroTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "collection/FormZentaroListFilterBuilder.h"
#include "collection/FormZentaroMultiSelectFieldsSortGrid.h"
#include "collection/ZentaroCollectionListViews.h"
#include "framework/DataModuleHalvard.h"
#include "platform/data/Query.h"
#include "platform/ui/CriteriaEditor.h"
#include "platform/ui/GridView.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

// Each case builds the sample database, opens the collection page over it, brings one dialog or
// view into a known state and then holds it on screen. openSample() has to come first, since it
// creates the page that the cases use as parent or show directly. run() comes last: it blocks in
// the event loop until a timer quits the application, which keeps dialogs that live on the stack
// of a case alive while they are shown.
class SortFilterShowcase : public DataModuleTest
{
protected:
    // Settings and connection are in place before the page is created. The wait then keeps
    // handling events for up to 10 seconds, until the page reports itself shown and its list tab
    // active; the cases work on the list right after this.
    void openSample()
    {
        if (!DMHalvard)
            halvard = std::make_unique<TDMHalvard>();
        const QString path = dbPath("sample.fdb");
        CreateDatabaseOptions options;
        options.facts = NewDatabaseFacts::make();
        options.lookupSeedFile = sourceResourceFile("DatabaseInfo.dat");
        options.sampleFile = sourceResourceFile("SampleData.dat");
        CreateDatabaseFile(path, options);
        Settings->PageSize = 1000;
        Settings->SortName = true;
        Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
        ASSERT_TRUE(dm->SetConnection(path));
        page = std::make_unique<TfrmZentaroCollection>();
        page->setWindowTitle(QStringLiteral("Zentaro"));
        page->resize(1400, 800);
        page->move(0, 0);
        page->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow && page->tabCollectionList->active(); }, 10000));
    }
    void run(QWidget* AShown)
    {
        const QString grab = qEnvironmentVariable("ZENTARO_GRAB");
        // AShown is the timer's context, so the picture is dropped if the widget is gone by then.
        // The three seconds leave it time to paint.
        if (!grab.isEmpty())
            QTimer::singleShot(3000, AShown, [AShown, grab] { AShown->grab().save(grab); });
        // An unset variable counts as 0 and gives 10 seconds; ZENTARO_SHOW_MS=5000 gives 15.
        QTimer::singleShot(qEnvironmentVariableIntValue("ZENTARO_SHOW_MS") + 10000, qApp, &QApplication::quit);
        QApplication::exec();
    }

    // Filled only when no DMHalvard exists yet. It stands before page because members are
    // destroyed in reverse order, so the page goes first.
    std::unique_ptr<TDMHalvard> halvard;
    std::unique_ptr<TfrmZentaroCollection> page;
};

TEST_F(SortFilterShowcase, DISABLED_SortPicker)
{
    openSample();
    page->SetActiveListView(lvListDetails);
    TfrmZentaroMultiSelectFieldsSortGrid picker(page.get());
    picker.FGridView = page->dbgList->tvListDetails;
    picker.FSortFields = {QStringLiteral("COU_NAME"), QStringLiteral("ISSUED_YEAR"), QStringLiteral("NAME_SORT")};
    // Names those of the sort fields that run downwards; the year is the only one here.
    picker.FSortDescFields = {QStringLiteral("ISSUED_YEAR")};
    picker.show();
    picker.move(420, 120);
    picker.tvFieldList->setCurrentRow(1);
    run(&picker);
}

TEST_F(SortFilterShowcase, DISABLED_FilterBuilder)
{
    openSample();
    TfrmZentaroListFilterBuilder dialog(fbtMain, page.get());
    FilterCriteria& c = dialog.FilterBuilder->criteria();
    c.root().add(FilterNode::condition(QStringLiteral("COL.NAME"), FilterOperator::Contains, QStringLiteral("Euro")));
    // add() returns the node inside the tree, so conditions added through the reference land in
    // the shown filter and not in a copy.
    FilterNode& any = c.root().add(FilterNode::group(FilterJoin::Or));
    any.add(FilterNode::condition(QStringLiteral("COL.ISSUED_YEAR"), FilterOperator::Between, QStringLiteral("1999"),
                                  QStringLiteral("2002")));
    any.add(FilterNode::condition(QStringLiteral("COL.COU_NAME"), FilterOperator::Equals, QStringLiteral("Austria")));
    FilterNode& both = any.add(FilterNode::group(FilterJoin::And));
    both.add(FilterNode::condition(QStringLiteral("COL.RECORD_ADDED"), FilterOperator::GreaterOrEqual,
                                   QStringLiteral("2024-01-01")));
    both.add(FilterNode::condition(QStringLiteral("COL.MINTAGE"), FilterOperator::Greater, QStringLiteral("1000000")));
    // The criteria were changed behind the editor's back, so it has to rebuild its rows before one
    // can be selected.
    dialog.FilterBuilder->refresh();
    // The path counts from 0 at each level: entry 1 of the root is the Or group, its entry 2 the
    // And group, and entry 1 of that the MINTAGE condition.
    dialog.FilterBuilder->setCurrentPath({1, 2, 1});
    dialog.show();
    dialog.move(420, 120);
    run(&dialog);
}

TEST_F(SortFilterShowcase, DISABLED_BuilderBar)
{
    openSample();
    const auto saved = TfrmZentaroCollection::ExecSortFilterDialog;
    // Takes the place of running the dialog: it fills in the filter and answers Accepted, so the
    // page goes on as if a user had pressed OK. The cast to a reference throws if another kind of
    // dialog arrives.
    TfrmZentaroCollection::ExecSortFilterDialog = [](QDialog& ADialog) {
        auto& dialog = dynamic_cast<TfrmZentaroListFilterBuilder&>(ADialog);
        FilterNode& any = dialog.FilterBuilder->criteria().root().add(FilterNode::group(FilterJoin::Or));
        // The blank after the 1 matters: "1 Euro" begins this way, "10 Euro" does not.
        any.add(FilterNode::condition(QStringLiteral("COL.NAME"), FilterOperator::BeginsWith, QStringLiteral("1 ")));
        any.add(FilterNode::condition(QStringLiteral("COL.ISSUED_YEAR"), FilterOperator::Less, QStringLiteral("1970")));
        return int(QDialog::Accepted);
    };
    page->acnFilterBuilder->trigger();
    // Put back before the page is held on screen, so dialogs opened by hand there run as usual.
    TfrmZentaroCollection::ExecSortFilterDialog = saved;
    run(page.get());
}

TEST_F(SortFilterShowcase, DISABLED_TableWithPictures)
{
    openSample();
    page->SetActiveListView(lvListDetailsPicture);
    // Keeps the index inside the array below: 7 becomes 2, -1 becomes 0, and an unset variable
    // gives 0, the small size.
    const int size = qBound(0, qEnvironmentVariableIntValue("ZENTARO_PICTURE_SIZE"), 2);
    QAction* sizes[] = {page->acnGridPictureSmall, page->acnGridPictureMedium, page->acnGridPictureLarge};
    page->SetButtons(0);
    sizes[size]->trigger();
    run(page.get());
}

} // namespace
